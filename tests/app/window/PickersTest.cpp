#include "app/window/Pickers.hpp"

#include "app/cards/AIRepairCard.hpp"
#include "app/cards/DeviceTestCard.hpp"
#include "app/state/DeviceTestModel.hpp"
#include "app/state/JobCenter.hpp"
#include "app/state/ToolLookup.hpp"
#include "app/window/PageLayout.hpp"
#include "app/window/SettingsPage.hpp"
#include "app/window/WarningsSection.hpp"
#include "tests/app/AppTest.hpp"
#include "tests/app/fakes/FakeUpdates.hpp"
#include "tests/app/fakes/PageServices.hpp"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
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
// what it decides, which neither the wheel nor the page keys may change. A
// radio group (radio buttons, segments, chips) is reached at one of its
// buttons, `name`, and names the others.
struct PickerCase {
  std::function<std::unique_ptr<QWidget>(Pages&)> page;
  const char* name;
  std::function<QString(Pages&, QWidget& picker)> state;
  std::vector<const char*> others = {};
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
      // The radio groups: where converted projects go, which provider the
      // card asks first, which warnings the project's page lists.
      {"output folder",
       {[](Pages& pages) { return pages.settingsPage(); }, "outputNextTo",
        [](Pages&, QWidget&) {
          const QVariant stored = QSettings(QStringLiteral("TovraneAndroid")).value(QStringLiteral("outputMode"));
          return stored.isValid() ? QStringLiteral("stored ") + stored.toString() : QStringLiteral("none stored");
        },
        {"outputCustom"}}},
      {"card's first provider",
       {[](Pages& pages) {
          pages.repair().setBackend(Backend::api);
          return pages.repairCard();
        },
        "preferred_claude",
        [](Pages& pages, QWidget&) { return QString::fromUtf8(rawValue(pages.repair().preferred())); },
        {"preferred_gemini", "preferred_openAI", "preferred_local", "preferred_claudeCode"}}},
      {"warnings filter",
       {[](Pages&) {
          return Pages::scrolling(new WarningsSection({{"A.swift", "Modifier .x wird ignoriert", ".x"},
                                                       {"B.swift", "View Foo fehlt", "Foo()"},
                                                       {"C.swift", "Etwas anderes", "x"}}));
        },
        "chip Alle",
        [](Pages&, QWidget& chip) {
          QWidget* section = &chip;
          while (qobject_cast<WarningsSection*>(section) == nullptr) section = section->parentWidget();
          return static_cast<WarningsSection*>(section)->filter().value_or(QStringLiteral("Alle"));
        },
        {"chip Modifier", "chip Views", "chip Sonstiges"}}},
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

// What the user did with the picker before the wheel turns or a key comes.
enum class Way {
  none,
  // The program moved the focus there.
  program,
  tab,
  // A click opened its list (a spin box has none), closed again unchanged.
  clickedAndClosed,
  // A click opened its list, and the keys chose the next entry there (a
  // spin box, which has no list: the Up key after the click).
  clickedAndChose,
  // The same as clickedAndClosed; then, the pointer resting above the picker, a notch scrolled the page and brought
  // the picker under it.
  scrolledUnderPointer,
  // The same click; then one on the page's background beside the picker.
  backgroundClicked,
};

}  // namespace

// Before the rows read it.
Q_DECLARE_METATYPE(Way)

namespace {

// How a row names each way.
constexpr std::pair<Way, const char*> wayNames[] = {
    {Way::none, "without focus"},
    {Way::program, "focus moved there by the program"},
    {Way::tab, "reached with Tab"},
    {Way::clickedAndClosed, "clicked and closed"},
    {Way::clickedAndChose, "clicked and chose"},
    {Way::scrolledUnderPointer, "clicked and closed, then the page scrolled it under the pointer"},
    {Way::backgroundClicked, "clicked, then the background clicked"},
};

const char* nameOf(Way way) {
  for (const auto& [each, name] : wayNames) {
    if (each == way) return name;
  }
  return "";
}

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

// One picker of the table on its page, in an active window 720 × 320: its
// entries there and the one chosen neither the first nor the last, shown
// with room for a notch of the wheel above it, nothing focused until the
// user reached it in the way of the row.
// A row's key: Ctrl pressed alone, then Tab.
constexpr int ctrlThenTab = -1;

struct ShownPicker {
  const PickerCase* c = nullptr;
  std::unique_ptr<QWidget> page;
  QScrollArea* area = nullptr;
  QScrollBar* bar = nullptr;
  QWidget* control = nullptr;
  int notch = 0;
  Way way = Way::none;
};

// Whether widget is a button of a radio group: a radio button, a segment,
// a chip; a check box is a toggle of its own.
bool inGroup(const QWidget& widget) {
  const auto* button = qobject_cast<const QAbstractButton*>(&widget);
  return button != nullptr && button->isCheckable() && qobject_cast<const QCheckBox*>(&widget) == nullptr;
}

// Whether widget is the one its window gives the keys to. Unlike hasFocus,
// this does not change while a window manager takes the window's activation
// away and back in its own time (as it may after a popup closes).
bool holdsFocus(const QWidget& widget) { return widget.window()->focusWidget() == &widget; }

// Does what way says to the shown picker; it then has the focus, unless
// the way took it away again or never gave it.
void reach(ShownPicker& shown, Way way) {
  QWidget& control = *shown.control;
  switch (way) {
    case Way::none:
      return;
    case Way::program:
      control.setFocus(Qt::OtherFocusReason);
      break;
    case Way::tab:
      control.setFocus(Qt::TabFocusReason);
      break;
    case Way::clickedAndClosed:
    case Way::clickedAndChose:
    case Way::scrolledUnderPointer:
    case Way::backgroundClicked: {
      clickAt(*shown.page, middleOf(control));
      auto* list = qobject_cast<QComboBox*>(&control);
      // A radio group's button chose with the click.
      if (way == Way::clickedAndChose && !inGroup(control)) {
        // The keys go to the open list, or to the spin box that has none.
        QWidget* keys = list != nullptr ? static_cast<QWidget*>(list->view()) : &control;
        QVERIFY(keys->isVisible());
        QTest::keyClick(keys, list != nullptr ? Qt::Key_Down : Qt::Key_Up);
        if (list != nullptr) QTest::keyClick(keys, Qt::Key_Return);
      } else if (list != nullptr) {
        list->hidePopup();
      }
      if (list != nullptr) {
        // The list closed; the window is active again after it.
        QVERIFY(!list->view()->isVisible());
        QVERIFY(activate(*shown.page));
      }
      break;
    }
  }
  QVERIFY(holdsFocus(control));
  if (way == Way::backgroundClicked) {
    // In the page's margin, level with the picker.
    const QPoint beside(shown.area->widget()->mapTo(shown.page.get(), QPoint(4, 0)).x(), middleOf(control).y());
    QCOMPARE(shown.page->childAt(beside), shown.area->widget());
    clickAt(*shown.page, beside);
    QVERIFY(!holdsFocus(control));
  }
}

// Shows the picker of the current row and reaches it in the row's way.
void showPicker(Pages& pages, ShownPicker& shown) {
  QFETCH(QString, picker);
  QFETCH(Way, way);
  shown.way = way;
  QTRY_VERIFY(pages.tools.known());
  shown.c = &pickerCases().at(picker);
  shown.page = shown.c->page(pages);
  shown.page->resize(720, 320);
  // Active, as a user's window is: focus changes reach the widgets.
  QVERIFY(activate(*shown.page));
  shown.area = shown.page->findChild<QScrollArea*>();
  if (shown.area == nullptr) shown.area = qobject_cast<QScrollArea*>(shown.page.get());
  QVERIFY(shown.area);
  shown.bar = shown.area->verticalScrollBar();
  shown.control = shown.page->findChild<QWidget*>(QString::fromUtf8(shown.c->name));
  QVERIFY(shown.control);
  if (auto* list = qobject_cast<QComboBox*>(shown.control)) {
    QTRY_COMPARE(list->count(), 3);
    QVERIFY(list->currentIndex() >= 0 && list->currentIndex() < 2);
  }
  shown.notch = std::min(shown.bar->singleStep() * QApplication::wheelScrollLines(), shown.bar->pageStep());
  shown.area->ensureWidgetVisible(shown.control, 0, shown.notch + 20);
  QCoreApplication::processEvents();
  // The window gave its first control the focus; the user's last click went elsewhere.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  reach(shown, shown.way);
}

// Rows for every picker of the table reached in each of ways, each with
// every one of keys when there are any.
void addPickerRows(std::initializer_list<Way> ways, std::initializer_list<std::pair<const char*, Qt::Key>> keys = {},
                   bool groups = true) {
  QTest::addColumn<QString>("picker");
  QTest::addColumn<Way>("way");
  if (keys.size() > 0) QTest::addColumn<int>("key");
  for (const auto& [picker, c] : pickerCases()) {
    if (!groups && !c.others.empty()) continue;
    for (const Way way : ways) {
      if (keys.size() == 0) QTest::addRow("%s, %s", qPrintable(picker), nameOf(way)) << picker << way;
      for (const auto& [keyName, key] : keys) {
        QTest::addRow("%s, %s, then %s", qPrintable(picker), nameOf(way), keyName) << picker << way << int(key);
      }
    }
  }
}

// Keys that change the picker, given the focus: towards an entry it can
// still reach; among radio buttons the arrow chooses the next one, among
// segments and chips it goes there and Space chooses it.
void changeByKeys(QWidget& control) {
  // Keys go to the control with the focus.
  control.setFocus(Qt::OtherFocusReason);
  if (const auto* list = qobject_cast<const QComboBox*>(&control)) {
    QTest::keyClick(&control, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
  } else if (qobject_cast<const QRadioButton*>(&control) != nullptr) {
    QTest::keyClick(&control, Qt::Key_Down);
  } else if (inGroup(control)) {
    QTest::keyClick(&control, Qt::Key_Right);
    QTest::keyClick(control.window()->focusWidget(), Qt::Key_Space);
  } else {
    QTest::keyClick(&control, Qt::Key_Up);
  }
}

// A letter that would choose another entry of a drop-down; any other picker
// has no entries to choose by letter.
char changingLetter(const QWidget& control) {
  if (const auto* list = qobject_cast<const QComboBox*>(&control)) {
    for (int index = 0; index < list->count(); ++index) {
      const QString text = list->itemText(index);
      if (index != list->currentIndex() && !text.isEmpty() && text.front().isLetter()) {
        return text.front().toLower().toLatin1();
      }
    }
  }
  return 'a';
}

// The part of two pictures of one size in which they differ.
QRect changedPart(const QImage& one, const QImage& other) {
  QRect changed;
  for (int y = 0; y < one.height(); ++y) {
    for (int x = 0; x < one.width(); ++x) {
      if (one.pixel(x, y) != other.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    }
  }
  return changed;
}

}  // namespace

// No picker changes by the wheel or the page keys, however the user came
// to it: they scroll the page. The other keys still change it, and a
// picker with the focus shows it.
class PickersTest : public QObject {
  Q_OBJECT

 private slots:
  // Every picker and every radio group on the pages and cards of the table
  // has rows of its own.
  void theTableHoldsEveryPickerOfItsPages() {
    QSet<QString> inTable;
    QSet<QString> onPages;
    for (const auto& [unused, c] : pickerCases()) {
      inTable.insert(QString::fromUtf8(c.name));
      for (const char* other : c.others) inTable.insert(QString::fromUtf8(other));
      Pages pages;
      QTRY_VERIFY(pages.tools.known());
      const std::unique_ptr<QWidget> page = c.page(pages);
      for (const QWidget* widget : page->findChildren<QWidget*>()) {
        const bool picker = qobject_cast<const QComboBox*>(widget) != nullptr ||
                            qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
                            (qobject_cast<const QAbstractSlider*>(widget) != nullptr &&
                             qobject_cast<const QScrollBar*>(widget) == nullptr) ||
                            inGroup(*widget);
        if (picker) onPages.insert(widget->objectName());
      }
    }
    QCOMPARE(onPages, inTable);
  }

  void wheelChangesAPickerOnlyWithTheUsersFocus_data() {
    addPickerRows({Way::none, Way::program, Way::tab, Way::clickedAndClosed, Way::clickedAndChose,
                   Way::scrolledUnderPointer, Way::backgroundClicked});
  }
  void wheelChangesAPickerOnlyWithTheUsersFocus() {
    Pages pages;
    ShownPicker shown;
    showPicker(pages, shown);
    if (QTest::currentTestFailed()) return;
    QWidget& control = *shown.control;
    QScrollBar* bar = shown.bar;
    const QString before = shown.c->state(pages, control);
    QPoint pointer = middleOf(control);
    if (shown.way == Way::scrolledUnderPointer) {
      pointer -= QPoint(0, shown.notch);
      QVERIFY(!isOrHolds(control, shown.page->childAt(pointer)));
      const int value = bar->value();
      turnWheelAt(*shown.page, pointer);
      QCOMPARE(bar->value(), value + shown.notch);
      QVERIFY(isOrHolds(control, shown.page->childAt(pointer)));
    }

    const int scrolled = bar->value();
    QVERIFY(scrolled < bar->maximum());
    turnWheelAt(*shown.page, pointer);
    QCoreApplication::processEvents();
    QCOMPARE(shown.c->state(pages, control), before);
    QVERIFY(bar->value() > scrolled);

    // Keys change it as ever.
    changeByKeys(control);
    QVERIFY2(shown.c->state(pages, control) != before, qPrintable(before));
  }

  // Page Down and Page Up go to the picker that holds the focus, which a
  // click leaves there: they scroll the page by a page (as far as it goes)
  // and leave the picker's choice alone.
  void pageKeysScrollThePageAndNeverChangeAPicker_data() {
    addPickerRows({Way::clickedAndClosed, Way::clickedAndChose, Way::tab},
                  {{"Page Down", Qt::Key_PageDown}, {"Page Up", Qt::Key_PageUp}});
  }
  void pageKeysScrollThePageAndNeverChangeAPicker() {
    QFETCH(int, key);
    Pages pages;
    ShownPicker shown;
    showPicker(pages, shown);
    if (QTest::currentTestFailed()) return;
    QWidget& control = *shown.control;
    const QString before = shown.c->state(pages, control);
    // The picker in view, with room to scroll the way of the key: for Page
    // Up, at the top of the view.
    QScrollBar* bar = shown.bar;
    if (key == Qt::Key_PageUp) bar->setValue(control.mapTo(shown.area->widget(), QPoint(0, 0)).y());
    const int scrolled = bar->value();
    const int room = key == Qt::Key_PageDown ? bar->maximum() - scrolled : scrolled;
    QVERIFY(room > 0);

    QTest::keyClick(&control, Qt::Key(key));
    QCoreApplication::processEvents();
    QCOMPARE(shown.c->state(pages, control), before);
    const int moved = std::min(bar->pageStep(), room);
    QCOMPARE(bar->value(), scrolled + (key == Qt::Key_PageDown ? moved : -moved));
    // The focus stays; with the picker in view again, the other keys change it as ever.
    QVERIFY(holdsFocus(control));
    shown.area->ensureWidgetVisible(&control);
    changeByKeys(control);
    QVERIFY2(shown.c->state(pages, control) != before, qPrintable(before));
  }

  // A picker or a radio group's button that the page has scrolled out of
  // view, by the wheel or by the page keys, takes no key: the page takes the
  // focus, as a click on its background does, and the key, whose arrows
  // scroll it. Nothing changes that the user cannot see. Tab and Shift+Tab
  // (which begins with Shift alone) go on to the control they reach from
  // one in view, which the page then shows; a modifier key alone moves
  // nothing.
  void keysNeverChangeAPickerScrolledOutOfView_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("byWheel");
    QTest::addColumn<int>("key");  // 0: a letter that would choose another entry
    const std::pair<const char*, int> keys[] = {
        {"Up", Qt::Key_Up},   {"Down", Qt::Key_Down},        {"Home", Qt::Key_Home},
        {"End", Qt::Key_End}, {"a letter", 0},               {"Space", Qt::Key_Space},
        {"Tab", Qt::Key_Tab}, {"Shift+Tab", Qt::Key_Backtab}, {"Ctrl alone, then Tab", ctrlThenTab}};
    for (const auto& [picker, unused] : pickerCases()) {
      for (const bool byWheel : {true, false}) {
        for (const auto& [keyName, key] : keys) {
          QTest::addRow("%s, clicked and closed, scrolled out of view by %s, then %s", qPrintable(picker),
                        byWheel ? "the wheel" : "Page Down", keyName)
              << picker << Way::clickedAndClosed << byWheel << key;
        }
      }
    }
  }
  void keysNeverChangeAPickerScrolledOutOfView() {
    QFETCH(bool, byWheel);
    QFETCH(int, key);
    Pages pages;
    ShownPicker shown;
    showPicker(pages, shown);
    if (QTest::currentTestFailed()) return;
    QWidget& control = *shown.control;
    QScrollBar* bar = shown.bar;
    const QString before = shown.c->state(pages, control);
    QWidget* viewport = shown.area->viewport();
    const auto outOfView = [&] {
      return !QRect(control.mapTo(viewport, QPoint(0, 0)), control.size()).intersects(viewport->rect());
    };
    // Where Tab or Shift+Tab goes from the control in view.
    const bool back = key == Qt::Key_Backtab;
    QWidget* reached = nullptr;
    if (key == Qt::Key_Tab || back || key == ctrlThenTab) {
      QVERIFY(holdsFocus(control));
      QTest::keyClick(&control, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
      // The control itself where it is the only one of its page.
      reached = control.window()->focusWidget();
      QVERIFY(reached != nullptr);
      control.setFocus(Qt::OtherFocusReason);
      shown.area->ensureWidgetVisible(&control, 0, shown.notch + 20);
      QCoreApplication::processEvents();
    }
    // The wheel turns over the page's margin; the page key goes where the window sends keys.
    const QPoint margin(shown.area->widget()->mapTo(shown.page.get(), QPoint(4, 0)).x(),
                        viewport->mapTo(shown.page.get(), viewport->rect().center()).y());
    for (int turn = 0; turn < 40 && !outOfView(); ++turn) {
      if (byWheel) {
        turnWheelAt(*shown.page, margin);
      } else {
        QTest::keyClick(control.window()->focusWidget(), Qt::Key_PageDown);
      }
    }
    QVERIFY(outOfView());
    // Scrolling it away left it the focus, and its choice.
    QVERIFY(holdsFocus(control));
    QCOMPARE(shown.c->state(pages, control), before);
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0 && scrolled < bar->maximum());

    QWidget* keys = control.window()->focusWidget();
    if (reached != nullptr) {
      // As a keyboard sends them: a modifier goes first, alone.
      if (key != Qt::Key_Tab) {
        QTest::keyPress(keys, back ? Qt::Key_Shift : Qt::Key_Control);
        QCOMPARE(control.window()->focusWidget(), &control);
      }
      if (back) QTest::keyClick(control.window()->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      if (key != Qt::Key_Tab) {
        QTest::keyRelease(control.window()->focusWidget(), back ? Qt::Key_Shift : Qt::Key_Control);
      }
      if (!back) QTest::keyClick(control.window()->focusWidget(), Qt::Key_Tab);
      QCoreApplication::processEvents();
      QCOMPARE(control.window()->focusWidget(), reached);
      QCOMPARE(shown.c->state(pages, control), before);
      if (reached != &control && shown.area->widget()->isAncestorOf(reached)) {
        const QRect placed(reached->mapTo(viewport, QPoint(0, 0)), reached->size());
        QVERIFY((placed & viewport->rect()).height() * 2 >= std::min(placed.height(), viewport->height()));
      }
      return;
    }
    if (key == 0) {
      QTest::keyClick(keys, changingLetter(control));
    } else {
      QTest::keyClick(keys, Qt::Key(key));
    }
    QCoreApplication::processEvents();
    QCOMPARE(shown.c->state(pages, control), before);
    if (auto* list = qobject_cast<QComboBox*>(&control)) QVERIFY(!list->view()->isVisible());
    QCOMPARE(control.window()->focusWidget(), shown.area);
    if (key == Qt::Key_Up) {
      QVERIFY(bar->value() < scrolled);
    } else if (key == Qt::Key_Down) {
      QVERIFY(bar->value() > scrolled);
    } else {
      QCOMPARE(bar->value(), scrolled);
    }
    if (key == Qt::Key_Down && !byWheel) {
      // Back in view: its choice as it was, the focus on the page.
      shown.area->ensureWidgetVisible(&control);
      const QRegularExpression notLetters(QStringLiteral("[^A-Za-z]+"));
      const QString name = QString::fromUtf8(QTest::currentDataTag()).replace(notLetters, QStringLiteral("-"));
      capture(shown.page.get(), QStringLiteral("picker-out-of-view-") + name);
    }
  }

  // However the picker got the focus, a frame round it shows it.
  // (A radio group's buttons show the focus as the platform draws them.)
  void aFocusedPickerShowsItsFocus_data() {
    addPickerRows({Way::program, Way::tab, Way::clickedAndClosed, Way::clickedAndChose}, {}, false);
  }
  void aFocusedPickerShowsItsFocus() {
    Pages pages;
    ShownPicker shown;
    showPicker(pages, shown);
    if (QTest::currentTestFailed()) return;
    QWidget& control = *shown.control;
    // The ring is drawn only while the window is active.
    QVERIFY(activate(*shown.page));
    QTRY_VERIFY(control.hasFocus());
    const QImage focused = control.grab().toImage();
    if (shown.way == Way::clickedAndClosed) {
      const QRegularExpression notLetters(QStringLiteral("[^A-Za-z]+"));
      const QString name = QString::fromUtf8(QTest::currentDataTag()).replace(notLetters, QStringLiteral("-"));
      capture(shown.page.get(), QStringLiteral("picker-focused-") + name);
    }
    // The page takes the focus, as a click on its background does.
    shown.area->setFocus(Qt::MouseFocusReason);
    QVERIFY(!holdsFocus(control));
    const QImage unfocused = control.grab().toImage();
    QCOMPARE(focused.size(), unfocused.size());
    // Round the picker, not only a caret in its text.
    const QRect changed = changedPart(focused, unfocused);
    QVERIFY2(changed.width() >= focused.width() * 3 / 4 && changed.height() >= focused.height() * 3 / 4,
             qPrintable(QStringLiteral("changed %1×%2 of %3×%4")
                            .arg(changed.width())
                            .arg(changed.height())
                            .arg(focused.width())
                            .arg(focused.height())));
  }
};

TOVRANE_APP_TEST(PickersTest)
#include "PickersTest.moc"
