#include "app/window/Pickers.hpp"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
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

bool isPicker(const QObject* object) {
  return qobject_cast<const QComboBox*>(object) != nullptr || qobject_cast<const QAbstractSpinBox*>(object) != nullptr ||
         (qobject_cast<const QAbstractSlider*>(object) != nullptr && qobject_cast<const QScrollBar*>(object) == nullptr);
}

// Sees every event of the application; acts only on those of pickers.
class WheelGuard final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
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
    } else if (event->type() == QEvent::Wheel) {
      // Ignored, the turn goes on to the picker's parents, up to the page's
      // scroll area. Focus is no sign that the user aims at the picker: it
      // stays, unseen, after a click that chose, and the page's scrolling
      // then brings the picker under the pointer.
      event->ignore();
      return true;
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
