#include "app/window/Pickers.hpp"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QScrollBar>
#include <QSignalBlocker>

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

// Set on a picker while the user gave it its focus (a click, Tab, a
// shortcut) or worked it with the keys, not while only the program moved it there.
const char* const focusFromUser = "tovraneFocusFromUser";

bool isPicker(const QObject* object) {
  return qobject_cast<const QComboBox*>(object) != nullptr || qobject_cast<const QAbstractSpinBox*>(object) != nullptr ||
         (qobject_cast<const QAbstractSlider*>(object) != nullptr && qobject_cast<const QScrollBar*>(object) == nullptr);
}

// The picker that is widget or holds it within its window (a spin box's text field).
QWidget* pickerHolding(QObject* object) {
  for (auto* widget = qobject_cast<QWidget*>(object); widget != nullptr; widget = widget->parentWidget()) {
    if (isPicker(widget)) {
      return widget;
    }
    if (widget->isWindow()) {
      break;
    }
  }
  return nullptr;
}

// Whether the focus comes back for this reason to where it was: the window
// was in the background, or a pop-up (the picker's own list) or the menu
// bar had the keys for a while.
bool focusReturns(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
         reason == Qt::MenuBarFocusReason;
}

bool byUser(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason;
}

// Sees every event of the application; acts only on those of pickers.
class WheelGuard final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Polish:
        // Qt gives a picker the focus when the wheel turns over it, before
        // any filter sees the turn; a click and Tab still do.
        if (isPicker(watched)) {
          auto* picker = static_cast<QWidget*>(watched);
          if ((picker->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
            picker->setFocusPolicy(Qt::StrongFocus);
          }
        }
        break;
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
        // Also when the picker had the focus already, which sends no focus event.
        if (QWidget* picker = pickerHolding(watched)) {
          picker->setProperty(focusFromUser, true);
        }
        break;
      case QEvent::FocusIn:
        // Each time the picker comes by the focus anew; only the wheel asks,
        // and only while it has the focus, so losing it needs no mark.
        if (isPicker(watched)) {
          const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
          if (!focusReturns(reason)) {
            watched->setProperty(focusFromUser, byUser(reason));
          }
        }
        break;
      case QEvent::Wheel:
        if (isPicker(watched) &&
            (!static_cast<QWidget*>(watched)->hasFocus() || !watched->property(focusFromUser).toBool())) {
          // Ignored, the turn goes on to the picker's parents, up to the page's scroll area.
          event->ignore();
          return true;
        }
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

void leaveWheelToPages(QApplication& application) {
  const QString name = QStringLiteral("pickerWheelGuard");
  if (application.findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr) {
    return;
  }
  auto* guard = new WheelGuard(&application);
  guard->setObjectName(name);
  application.installEventFilter(guard);
}

}  // namespace tovrane::app
