/*
 * Helpers for the app's widget tests: saving screenshots, asking a widget tree for children by
 * object name and visibility, sending a folder drop, sizing a widget until its height settles, and
 * listing the Tab focus chain and focusable widgets that lack names. Others check whether an
 * action's icon uses the brand colour and give fixed values for the environment. Each works only
 * on what it is handed and keeps no state.
 */
#include "tests/app/AppTest.hpp"

#include "app/state/Brand.hpp"
#include "app/window/LineLimitedLabel.hpp"
#include "tests/support/BuildPaths.hpp"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>
#include <QtTest>

namespace tovrane::app::test {

void capture(QWidget* widget, const QString& name) {
  // Screens go to a folder under the build's binary directory, created when missing; a failed save
  // is reported through QVERIFY2 with the path.
  const QString folder = QString::fromUtf8(testsupport::binaryDir) + QStringLiteral("/screens");
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
  QVERIFY2(widget->grab().save(path), qPrintable(QStringLiteral("could not save ") + path));
}

bool shownIn(const QWidget& root, const char* name) {
  const QWidget* widget = root.findChild<QWidget*>(QString::fromUtf8(name));
  // isVisibleTo(&root) measures visibility against root, so the check also holds before root
  // itself is shown.
  return widget != nullptr && widget->isVisibleTo(&root);
}

int visibleCount(const QWidget& root, const QString& name) {
  int count = 0;
  // Counts every descendant of that object name that would show with root, not just the first one
  // found.
  for (const QWidget* widget : root.findChildren<QWidget*>(name)) {
    count += widget->isVisibleTo(&root) ? 1 : 0;
  }
  return count;
}

QString labelText(const QWidget& root, const char* name) {
  const auto* label = root.findChild<QLabel*>(QString::fromUtf8(name));
  // "(none)" tells a missing label apart from an empty one in test messages.
  if (label == nullptr) {
    return QStringLiteral("(none)");
  }
  // For a LineLimitedLabel the result is its fullText() rather than text().
  if (const auto* cut = dynamic_cast<const LineLimitedLabel*>(label)) {
    return cut->fullText();
  }
  return label->text();
}

bool activate(QWidget& window) {
  window.show();
  window.activateWindow();
  // False when the window does not become active within patienceMs.
  return QTest::qWaitForWindowActive(&window, patienceMs);
}

void dropFolder(QWidget* zone, const QString& folder) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(folder)});
  // Enter and drop are sent synchronously with sendEvent, so the stack-held mime data outlives
  // both events.
  QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(zone, &enter);
  QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(zone, &drop);
}

void showAtWidth(QWidget& widget, int width) {
  // A window manager would size a window it manages in its own time, after
  // (and so against) the resizes below: this one is left to the test alone.
  if (widget.isWindow() && !widget.windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) {
    widget.setWindowFlag(Qt::X11BypassWindowManagerHint);
  }
  widget.show();
  // Wrapped and cut texts settle their height after a resize or two.
  for (int round = 0; round < 3; ++round) {
    // The height comes from the layout's height for that width, so the widget must have a layout.
    widget.resize(width, widget.layout()->totalHeightForWidth(width));
    QCoreApplication::processEvents();
  }
}

namespace {
bool takesTabFocus(const QWidget* widget) {
  // A widget counts when its policy includes Tab focus and it is visible within its window and
  // enabled.
  return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(widget->window()) && widget->isEnabled();
}
}  // namespace

QStringList focusChain(QWidget* root) {
  QStringList chain;
  QWidget* first = root;
  // Steps from root to the first widget that takes Tab focus; coming back round to root means none
  // does, so the list is empty.
  while (first && !takesTabFocus(first)) {
    first = first->nextInFocusChain();
    if (first == root) {
      return chain;
    }
  }
  QWidget* widget = first;
  do {
    // The focus chain spans the whole window; only descendants of root are listed, by object name,
    // until the walk returns to the first one.
    if (takesTabFocus(widget) && root->isAncestorOf(widget)) {
      chain.append(widget->objectName());
    }
    widget = widget->nextInFocusChain();
  } while (widget && widget != first);
  return chain;
}

QStringList unnamedInteractiveWidgets(QWidget* root) {
  QStringList unnamed;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    // A picker's pop-up list is a window of its own, outside the Tab order.
    if (takesTabFocus(widget) && widget->window() == root->window() &&
        (widget->objectName().isEmpty() || widget->accessibleName().isEmpty())) {
      // Each offender is listed as its class name and object name, for a widget missing either its
      // object name or its accessible name.
      unnamed.append(QString::fromUtf8(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName());
    }
  }
  return unnamed;
}

bool markedDestructive(const QAction& action) {
  // The icon is drawn at 16 by 16; any nearly opaque pixel (alpha above 200) whose RGB equals the
  // brand colour's exactly marks the action.
  const QImage symbol = action.icon().pixmap(16, 16).toImage();
  for (int y = 0; y < symbol.height(); ++y) {
    for (int x = 0; x < symbol.width(); ++x) {
      const QColor pixel = symbol.pixelColor(x, y);
      if (pixel.alpha() > 200 && pixel.rgb() == Brand::swift().rgb()) return true;
    }
  }
  return false;
}

QString temporaryHome() { return QDir::homePath(); }

QDateTime fixedNow() {
  // A fixed UTC moment, so output that depends on the time is the same on every run.
  return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);
}

}  // namespace tovrane::app::test
