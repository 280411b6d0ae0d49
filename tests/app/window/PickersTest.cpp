#include "app/window/Pickers.hpp"

#include "app/cards/AIRepairCard.hpp"
#include "app/cards/DeviceTestCard.hpp"
#include "app/state/DeviceTestModel.hpp"
#include "app/state/JobCenter.hpp"
#include "app/state/ToolLookup.hpp"
#include "app/window/PageLayout.hpp"
#include "app/window/SettingsPage.hpp"
#include "tests/app/AppTest.hpp"
#include "tests/app/fakes/FakeUpdates.hpp"
#include "tests/app/fakes/PageServices.hpp"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QWheelEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <map>

using namespace tovrane::app;
using namespace tovrane::app::test;

namespace {

const std::filesystem::path demo = "/p/Demo-Android";

// The pages that hold pickers, on fakes, with Claude Code found: the
// settings page, and the two cards of a project's detail page in a
// scrolling page of their own.
struct Pages {
  Pages() {
    services.engine.claudeCodePath = "/usr/local/bin/claude";
    services.engine.iosSimulator = true;
    tools.refresh();
  }

  std::unique_ptr<QWidget> settingsPage() {
    return std::make_unique<SettingsPage>(*services.store, services.settings, services.dialogs, *updates.updater,
                                          tools, services.engine, [] {}, tovrane::Host::system(), StudioSearch{});
  }
  // The blocks in a page that scrolls, with room above them for the pointer
  // to rest in and room below them to scroll into.
  static std::unique_ptr<QWidget> scrolling(QWidget* block) {
    auto page = std::make_unique<ScrollingPage>(12);
    auto* above = new QWidget;
    above->setFixedHeight(200);
    page->add(above);
    page->add(block);
    auto* room = new QWidget;
    room->setFixedHeight(2000);
    page->add(room);
    return page;
  }
  AIRepairModel& repair() { return jobs.repair(demo, QStringLiteral("Demo")); }
  std::unique_ptr<QWidget> repairCard() {
    const AIRepairCard::Services cardServices{services.engine, services.platform, launcher, services.dialogs,
                                              services.clock};
    return scrolling(new AIRepairCard(repair(), cardServices, 3, {}));
  }
  DeviceTestModel& devices() { return jobs.devices(demo); }
  // With the Xcode project at hand, so that the iPhone column lists its simulators too.
  std::unique_ptr<QWidget> deviceCard() {
    const QString xcodeProject = temporaryHome() + QStringLiteral("/Demo");
    QDir().mkpath(xcodeProject);
    return scrolling(new DeviceTestCard(devices(), tools, demo, xcodeProject.toStdString()));
  }

  PageServices services;
  UpdaterRig updates{std::make_shared<FakeInstaller>((temporaryHome() + QStringLiteral("/updates")).toStdString())};
  ToolLookup tools{services.engine, services.workers};
  RecordingLauncher launcher;
  JobCenter jobs{JobServices{services.engine, services.workers, services.settings, services.platform, tools,
                             services.clock, [] { return nullptr; }}};
};

// One picker of the table: the page that holds it, its name there, and
// what it decides, which the wheel must leave alone unless the user gave
// the picker the focus.
struct PickerCase {
  std::function<std::unique_ptr<QWidget>(Pages&)> page;
  const char* name;
  std::function<QString(Pages&, QWidget& picker)> state;
};

QString storedDefault(Pages& pages) {
  const std::optional<Backend> stored = pages.services.settings.defaultBackend();
  return stored ? QStringLiteral("stored ") + QString::fromUtf8(rawValue(*stored)) : QStringLiteral("none stored");
}

const std::map<QString, PickerCase>& pickerCases() {
  static const std::map<QString, PickerCase> cases{
      {"default back-end",
       {[](Pages& pages) { return pages.settingsPage(); }, "defaultBackend",
        [](Pages& pages, QWidget&) { return storedDefault(pages); }}},
      // The card's back-end, the stored default, and whether the card still
      // follows the default: one stored from now on reaches it.
      {"card's back-end",
       {[](Pages& pages) { return pages.repairCard(); }, "backendPicker",
        [](Pages& pages, QWidget&) {
          AIRepairModel& model = pages.repair();
          const QString shown = QString::fromUtf8(rawValue(model.backend()));
          const QString stored = storedDefault(pages);
          pages.services.settings.setDefaultBackend(Backend::codex);
          model.followDefaultBackend();
          const bool follows = model.backend() == Backend::codex;
          // Back to nothing stored, which the card follows again unless it chose.
          QSettings(QStringLiteral("TovraneAndroid")).remove(QStringLiteral("defaultBackend"));
          model.followDefaultBackend();
          return shown + QStringLiteral(", ") + stored +
                 (follows ? QStringLiteral(", follows the default") : QStringLiteral(", chosen on the card"));
        }}},
      {"local model",
       {[](Pages& pages) {
          pages.services.engine.localInstalled = true;
          pages.services.engine.localRunning = true;
          pages.services.engine.localModels = {{"llama3.1:8b", 4.9}, {"qwen2.5-coder:7b", 4.68}, {"phi4:14b", 9.1}};
          pages.services.settings.setUseLocalModel(true);
          pages.services.settings.setLocalModel(QStringLiteral("qwen2.5-coder:7b"));
          pages.repair().setBackend(Backend::api);
          return pages.repairCard();
        },
        "localModelPicker", [](Pages& pages, QWidget&) { return pages.repair().localModel(); }}},
      {"Android device",
       {[](Pages& pages) {
          pages.services.engine.android = {{"Pixel_7", "Pixel 7", TestDevice::Kind::android, "API 34"},
                                           {"Pixel_8", "Pixel 8", TestDevice::Kind::android, "API 35"},
                                           {"Pixel_9", "Pixel 9", TestDevice::Kind::android, "API 35"}};
          pages.services.settings.setAndroidDevice(QStringLiteral("Pixel_8"));
          return pages.deviceCard();
        },
        "androidPicker", [](Pages& pages, QWidget&) { return pages.devices().androidID(); }}},
      {"iPhone simulator",
       {[](Pages& pages) {
          pages.services.engine.ios = {{"UDID-15", "iPhone 15", TestDevice::Kind::ios, "iOS 17.5"},
                                       {"UDID-16", "iPhone 16", TestDevice::Kind::ios, "iOS 18.1"},
                                       {"UDID-16e", "iPhone 16e", TestDevice::Kind::ios, "iOS 18.3"}};
          pages.services.settings.setIosDevice(QStringLiteral("UDID-16"));
          return pages.deviceCard();
        },
        "iosPicker", [](Pages& pages, QWidget&) { return pages.devices().iosID(); }}},
      // Any other picker in a page: a spin box stands for them.
      {"spin box",
       {[](Pages&) {
          auto* box = new QSpinBox;
          box->setObjectName(QStringLiteral("number"));
          box->setValue(5);
          return Pages::scrolling(box);
        },
        "number", [](Pages&, QWidget& picker) { return QString::number(static_cast<QSpinBox&>(picker).value()); }}},
  };
  return cases;
}

// What the user did with the picker before the wheel turns over it.
enum class Way {
  none,
  // The program moved the focus there.
  program,
  tab,
  // A click opened its list (a spin box has none), closed again unchanged.
  clickedAndClosed,
  // The same; then, the pointer resting above the picker, a notch scrolled the page and brought the picker under it.
  scrolledUnderPointer,
  // The same click; then one on the page's background beside the picker.
  backgroundClicked,
};

// Turns the wheel one notch towards the user at inWindow, as the window
// system delivers it: to what lies there, whose parents get it when it declines.
void turnWheelAt(QWidget& window, const QPoint& inWindow) {
  QWidget* under = window.childAt(inWindow);
  QVERIFY(under);
  const QPointF position = under->mapFrom(&window, inWindow);
  QWheelEvent turn(position, under->mapToGlobal(position), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&turn);
  qApp->notify(under, &turn);
}

// Clicks at inWindow, as the window system delivers it: to what lies there
// (a spin box's text field, a drop-down, a page's background).
void clickAt(QWidget& window, const QPoint& inWindow) {
  QWidget* under = window.childAt(inWindow);
  QVERIFY(under);
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&window, inWindow));
}

bool isOrHolds(const QWidget& widget, const QWidget* other) {
  return other == &widget || widget.isAncestorOf(other);
}

// Where in its window the middle of widget is.
QPoint middleOf(const QWidget& widget) { return widget.mapTo(widget.window(), widget.rect().center()); }

}  // namespace

Q_DECLARE_METATYPE(Way)

// No picker changes by the wheel however the user came to it: the wheel
// scrolls the page. Keys still change it.
class PickersTest : public QObject {
  Q_OBJECT

 private slots:
  void wheelChangesAPickerOnlyWithTheUsersFocus_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<Way>("way");
    const std::pair<const char*, Way> ways[] = {
        {"without focus", Way::none},
        {"focus moved there by the program", Way::program},
        {"reached with Tab", Way::tab},
        {"clicked and closed", Way::clickedAndClosed},
        {"clicked and closed, then the page scrolled it under the pointer", Way::scrolledUnderPointer},
        {"clicked, then the background clicked, then the wheel over it", Way::backgroundClicked}};
    for (const auto& [picker, unused] : pickerCases()) {
      for (const auto& [name, way] : ways) {
        QTest::addRow("%s, %s", qPrintable(picker), name) << picker << way;
      }
    }
  }
  void wheelChangesAPickerOnlyWithTheUsersFocus() {
    QFETCH(QString, picker);
    QFETCH(Way, way);
    const PickerCase& c = pickerCases().at(picker);
    Pages pages;
    QTRY_VERIFY(pages.tools.known());
    const std::unique_ptr<QWidget> page = c.page(pages);
    page->resize(720, 320);
    // Active, as a user's window is: focus changes reach the widgets.
    QVERIFY(activate(*page));
    auto* area = page->findChild<QScrollArea*>();
    if (area == nullptr) area = qobject_cast<QScrollArea*>(page.get());
    QVERIFY(area);
    QScrollBar* bar = area->verticalScrollBar();
    auto* control = page->findChild<QWidget*>(QString::fromUtf8(c.name));
    QVERIFY(control);
    // Its entries are there and the one chosen is neither the first nor the last.
    if (auto* list = qobject_cast<QComboBox*>(control)) {
      QTRY_COMPARE(list->count(), 3);
      QVERIFY(list->currentIndex() >= 0 && list->currentIndex() < 2);
    }
    // Shown with room for a notch of the wheel above it.
    const int notch = std::min(bar->singleStep() * QApplication::wheelScrollLines(), bar->pageStep());
    area->ensureWidgetVisible(control, 0, notch + 20);
    QCoreApplication::processEvents();

    // The window gave its first control the focus; the user's last click went elsewhere.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    switch (way) {
      case Way::none:
        break;
      case Way::program:
        control->setFocus(Qt::OtherFocusReason);
        break;
      case Way::tab:
        control->setFocus(Qt::TabFocusReason);
        break;
      case Way::clickedAndClosed:
      case Way::scrolledUnderPointer:
      case Way::backgroundClicked:
        clickAt(*page, middleOf(*control));
        // A drop-down list opens its list, closed here unchanged; the window is active again after it.
        if (auto* list = qobject_cast<QComboBox*>(control)) {
          list->hidePopup();
          QVERIFY(activate(*page));
        }
        QVERIFY(control->hasFocus());
        break;
    }
    if (way == Way::backgroundClicked) {
      // In the page's margin, level with the picker.
      const QPoint beside(area->widget()->mapTo(page.get(), QPoint(4, 0)).x(), middleOf(*control).y());
      QCOMPARE(page->childAt(beside), area->widget());
      clickAt(*page, beside);
      QVERIFY(!control->hasFocus());
    }
    const QString before = c.state(pages, *control);
    QPoint pointer = middleOf(*control);
    if (way == Way::scrolledUnderPointer) {
      pointer -= QPoint(0, notch);
      QVERIFY(!isOrHolds(*control, page->childAt(pointer)));
      const int value = bar->value();
      turnWheelAt(*page, pointer);
      QCOMPARE(bar->value(), value + notch);
      QVERIFY(isOrHolds(*control, page->childAt(pointer)));
    }

    const int scrolled = bar->value();
    QVERIFY(scrolled < bar->maximum());
    turnWheelAt(*page, pointer);
    QCoreApplication::processEvents();
    QCOMPARE(c.state(pages, *control), before);
    QVERIFY(bar->value() > scrolled);

    // Keys change it as ever.
    QTest::keyClick(control, qobject_cast<QComboBox*>(control) ? Qt::Key_Down : Qt::Key_Up);
    QVERIFY2(c.state(pages, *control) != before, qPrintable(before));
  }
};

TOVRANE_APP_TEST(PickersTest)
#include "PickersTest.moc"
