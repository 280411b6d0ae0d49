#pragma once
// A request of the user's to show or open something outside the application
// that the desktop did not carry out: no file manager, no program for the
// file, no browser, no Android Studio that starts. The title and text are
// German; the text says what did not open and where to find it by hand.
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

class QWidget;

namespace tovrane::app {

class Dialogs;

class OpenError {
 public:
  // The file manager did not show the folder.
  static OpenError folderNotShown(const QString& folder);
  // No program opened the conversion's report.
  static OpenError reportNotOpened(const QString& report);
  // No browser opened the page.
  static OpenError pageNotOpened(const QUrl& page);
  // Android Studio did not start with the project folder, nor did its download page open.
  static OpenError studioNotOpened(const QString& folder, const QUrl& downloadPage);

  const QString& title() const { return title_; }
  const QString& text() const { return text_; }

 private:
  OpenError(QString title, QString text) : title_(std::move(title)), text_(std::move(text)) {}

  QString title_;
  QString text_;
};

// Tells the failure, if there is one, in a box over parent's window.
void tellIfNotOpened(Dialogs& dialogs, QWidget* parent, const std::optional<OpenError>& failure);

}  // namespace tovrane::app
