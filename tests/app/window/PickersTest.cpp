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
    tools.refresh();
  }

  std::unique_ptr<QWidget> settingsPage() {
    return std::make_unique<SettingsPage>(*services.store, services.settings, services.dialogs, *updates.updater,
                                          tools, services.engine, [] {}, tovrane::Host::system(), StudioSearch{});
  }
  // The blocks in a page that scrolls, with room below them to scroll into.
  static std::unique_ptr<QWidget> scrolling(QWidget* block) {
    auto page = std::make_unique<ScrollingPage>(12);
    page->add(block);
    auto* room = new QWidget;
    room->setFixedHeight(2000);
    page->add(room);
    return page;
  }
  AIRepairModel& repair() { return jobs.repair(demo, QStringLiteral("Demo")); }
  std::unique_ptr<QWidget> repairCard() {
    const AIRepairCard::Services cardServices{services.engine, services.platform, launcher, services.clock};
    return scrolling(new AIRepairCard(repair(), cardServices, 3, {}));
  }
  DeviceTestModel& devices() { return jobs.devices(demo); }
  std::unique_ptr<QWidget> deviceCard() { return scrolling(new DeviceTestCard(devices(), tools, demo, demo)); }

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

// How the picker came by its focus, if it has it.
enum class Focus { none, program, click, tab };

// Turns the wheel one notch towards the user over the middle of widget, as
// the window system delivers it: to what lies under the pointer, whose
// parents get it when it declines.
void turnWheelOver(QWidget& widget) {
  QWidget* window = widget.window();
  const QPoint inWindow = widget.mapTo(window, widget.rect().center());
  QWidget* under = window->childAt(inWindow);
  QVERIFY(under == &widget || widget.isAncestorOf(under));
  const QPointF position = under->mapFrom(window, inWindow);
  QWheelEvent turn(position, under->mapToGlobal(position), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&turn);
  qApp->notify(under, &turn);
}

}  // namespace

Q_DECLARE_METATYPE(Focus)

// A picker takes the wheel only when the user gave it the focus; otherwise
// the wheel scrolls the page and changes no setting.
class PickersTest : public QObject {
  Q_OBJECT

 private slots:
  void wheelChangesAPickerOnlyWithTheUsersFocus_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<Focus>("focus");
    QTest::addColumn<bool>("takesWheel");
    const std::pair<const char*, Focus> ways[] = {{"without focus", Focus::none},
                                                  {"focus moved there by the program", Focus::program},
                                                  {"clicked", Focus::click},
                                                  {"reached with Tab", Focus::tab}};
    for (const auto& [picker, unused] : pickerCases()) {
      for (const auto& [way, focus] : ways) {
        QTest::addRow("%s, %s", qPrintable(picker), way)
            << picker << focus << (focus == Focus::click || focus == Focus::tab);
      }
    }
  }
  void wheelChangesAPickerOnlyWithTheUsersFocus() {
    QFETCH(QString, picker);
    QFETCH(Focus, focus);
    QFETCH(bool, takesWheel);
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
    auto* control = page->findChild<QWidget*>(QString::fromUtf8(c.name));
    QVERIFY(control);
    // Its entries are there and the one chosen is neither the first nor the last.
    if (auto* list = qobject_cast<QComboBox*>(control)) {
      QTRY_COMPARE(list->count(), 3);
      QVERIFY(list->currentIndex() >= 0 && list->currentIndex() < 2);
    }
    area->ensureWidgetVisible(control);
    QCoreApplication::processEvents();
    const int scrolled = area->verticalScrollBar()->value();
    QVERIFY(scrolled < area->verticalScrollBar()->maximum());

    // The window gave its first control the focus; the user's last click went elsewhere.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    switch (focus) {
      case Focus::none:
        break;
      case Focus::program:
        control->setFocus(Qt::OtherFocusReason);
        break;
      case Focus::click:
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        // A drop-down list opens its list, closed here unchanged; the window is active again after it.
        if (auto* list = qobject_cast<QComboBox*>(control)) {
          list->hidePopup();
          QVERIFY(activate(*page));
        }
        break;
      case Focus::tab:
        control->setFocus(Qt::TabFocusReason);
        break;
    }
    QCOMPARE(control->hasFocus(), focus != Focus::none);
    const QString before = c.state(pages, *control);

    turnWheelOver(*control);
    QCoreApplication::processEvents();
    if (takesWheel) {
      QVERIFY2(c.state(pages, *control) != before, qPrintable(before));
      QCOMPARE(area->verticalScrollBar()->value(), scrolled);
    } else {
      QCOMPARE(c.state(pages, *control), before);
      QVERIFY(area->verticalScrollBar()->value() > scrolled);
    }
  }
};

TOVRANE_APP_TEST(PickersTest)
#include "PickersTest.moc"
