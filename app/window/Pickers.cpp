#include "app/window/Pickers.hpp"

#include "app/window/PageLayout.hpp"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOption>

namespace tovrane::app {

void setPickerEntries(QComboBox* picker, const QStringList& texts, const QStringList& ids, const QString& selection) {
  const QSignalBlocker blocker(picker);
  QStringList shownTexts;
  QStringList shownIds;
  for (int index = 0; index < picker->count(); ++index) {
    shownTexts.append(picker->itemText(index));
    shownIds.append(picker->itemData(index).toString());
  }
  if (texts != shownTexts || ids != shownIds) {
    picker->clear();
    for (qsizetype index = 0; index < texts.size() && index < ids.size(); ++index) {
      picker->addItem(texts[index], ids[index]);
    }
  }
  picker->setCurrentIndex(static_cast<int>(ids.indexOf(selection)));
}

namespace {

bool isPicker(const QObject* object) {
  return qobject_cast<const QComboBox*>(object) != nullptr || qobject_cast<const QAbstractSpinBox*>(object) != nullptr ||
         (qobject_cast<const QAbstractSlider*>(object) != nullptr && qobject_cast<const QScrollBar*>(object) == nullptr);
}

bool isPageKey(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) {
    return false;
  }
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// Keys that change no control and only go with another key: Shift+Tab
// begins with Shift alone.
bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      return true;
    default:
      return false;
  }
}

// A key for the control that holds its window's focus when its page has
// scrolled it out of view, so that the user would not see it change: the
// page, when there is one. (Not for the parents the key goes on to.) Tab
// and Shift+Tab go on from the control, as from one in view.
ScrollingPage* pageHiding(QObject* receiver, const QEvent* event) {
  if (event->type() != QEvent::KeyPress || !receiver->isWidgetType()) {
    return nullptr;
  }
  const int key = static_cast<const QKeyEvent*>(event)->key();
  const auto* control = static_cast<const QWidget*>(receiver);
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab || isModifierKey(key) ||
      control->window()->focusWidget() != control) {
    return nullptr;
  }
  ScrollingPage* page = ScrollingPage::around(control);
  return page != nullptr && page->hides(*control) ? page : nullptr;
}

// Sees every event of the application; acts only on those of pickers, and
// on keys for controls out of view.
class ScrollGuard final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (ScrollingPage* page = pageHiding(watched, event)) {
      // Scrolling away says no more about the control than a click beside it.
      page->setFocus(Qt::OtherFocusReason);
      const auto* key = static_cast<const QKeyEvent*>(event);
      QKeyEvent forPage(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                        static_cast<quint16>(key->count()));
      QCoreApplication::sendEvent(page, &forPage);
      return true;
    }
    if (!isPicker(watched)) {
      return false;
    }
    if (event->type() == QEvent::Polish) {
      // Qt gives a picker the focus when the wheel turns over it, before
      // any filter sees the turn; a click and Tab still do.
      auto* picker = static_cast<QWidget*>(watched);
      if ((picker->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
        picker->setFocusPolicy(Qt::StrongFocus);
      }
    } else if (event->type() == QEvent::Wheel || isPageKey(event)) {
      // Ignored, the event goes on to the picker's parents, up to the
      // page's scroll area, which scrolls. Focus is no sign that the user
      // aims at the picker: a click that opened its list leaves it there,
      // and the page's scrolling then brings the picker under the pointer.
      event->ignore();
      return true;
    }
    return false;
  }
};

// Rings every picker that has the focus, as the app's own controls are
// ringed, in the highlight colour and two wide: the base style's thin
// outline is hard to see, and it draws one only after Tab.
class FocusFramingStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if ((option->state & State_HasFocus) && isPicker(widget)) {
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing);
      painter->setPen(QPen(option->palette.color(QPalette::Highlight), 2));
      painter->setBrush(Qt::NoBrush);
      painter->drawRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 3, 3);
      painter->restore();
    }
  }
};

}  // namespace

void leaveScrollingToPages(QApplication& application) {
  const QString name = QStringLiteral("pickerScrollGuard");
  if (application.findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr) {
    return;
  }
  auto* guard = new ScrollGuard(&application);
  guard->setObjectName(name);
  application.installEventFilter(guard);
}

QStyle* framingFocusedPickers(QStyle* base) { return new FocusFramingStyle(base); }

}  // namespace tovrane::app
