#pragma once
// The modal questions the application asks, behind a seam so that tests can
// answer them without a window system.
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace tovrane::app {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A folder the user picked, or nullopt when the panel was cancelled.
  virtual std::optional<QString> pickFolder(QWidget* parent, const QString& title) = 0;
  // Asks before something is destroyed or ended: title is the question,
  // text what it means. True only when the user chose the button labelled
  // confirmLabel; the keys' default is to keep things as they are.
  virtual bool confirm(QWidget* parent, const QString& title, const QString& text,
                       const QString& confirmLabel) = 0;
  // Tells the user of a failure and returns at once; the message stays
  // until dismissed, its text selectable.
  virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
  // Shows a box while the wait goes on, trying `again` every retryInterval
  // (it may itself wait briefly): it answers nullopt once done, else why
  // not yet, which the box then shows in place of what it showed (text at
  // first). The box closes by itself once done. title says what is
  // awaited, the texts why and what giving up costs. Waiting is the
  // default, also on Escape and when the box is closed: only the button
  // giveUpLabel ends the wait. True when done.
  virtual bool waitUntil(QWidget* parent, const QString& title, const QString& text, const QString& giveUpLabel,
                         const std::function<std::optional<QString>()>& again) = 0;

  static constexpr std::chrono::milliseconds retryInterval{250};
};

class WidgetDialogs final : public Dialogs {
 public:
  std::optional<QString> pickFolder(QWidget* parent, const QString& title) override;
  bool confirm(QWidget* parent, const QString& title, const QString& text, const QString& confirmLabel) override;
  void warn(QWidget* parent, const QString& title, const QString& text) override;
  bool waitUntil(QWidget* parent, const QString& title, const QString& text, const QString& giveUpLabel,
                 const std::function<std::optional<QString>()>& again) override;
};

}  // namespace tovrane::app
