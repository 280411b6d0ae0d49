#include "app/cards/GuideView.hpp"
#include "app/platform/Dialogs.hpp"
#include "app/state/AIRepairModel.hpp"
#include "app/state/AppPaths.hpp"
#include "app/state/JobCenter.hpp"
#include "app/state/ProjectHistoryFile.hpp"
#include "app/state/ProjectStore.hpp"
#include "app/window/ContentView.hpp"
#include "app/window/JobsToolbarButton.hpp"
#include "app/window/MainWindow.hpp"
#include "app/window/PageLayout.hpp"
#include "app/window/Sidebar.hpp"
#include "app/window/SidebarModel.hpp"
#include "core/support/Json.hpp"
#include "tests/app/AppTest.hpp"
#include "tests/app/fakes/AppFixture.hpp"
#include "tests/app/state/StoreFiles.hpp"

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <optional>

using namespace tovrane::app;
using namespace tovrane::app::test;

namespace {

QAction* action(const QWidget& window, const char* name) {
  return window.findChild<QAction*>(QString::fromUtf8(name));
}

// "text (shortcut)" for each item of a menu, "—" for a separator.
QStringList items(const QMenuBar& bar, const char* menu) {
  QStringList lines;
  for (const QAction* item : bar.findChild<QMenu*>(QString::fromUtf8(menu))->actions()) {
    if (item->isSeparator()) {
      lines << QStringLiteral("—");
      continue;
    }
    const QString keys = item->shortcut().toString();
    lines << (keys.isEmpty() ? item->text() : item->text() + QStringLiteral(" (") + keys + QLatin1Char(')'));
  }
  return lines;
}

QStringList recentNames(const MainWindow& window) {
  QStringList names;
  const SidebarModel& model = window.content().sidebar().model();
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.pageAt(row) && model.pageAt(row)->kind == Page::Kind::project) {
      names << model.index(row).data().toString();
    }
  }
  return names;
}

// The box in which quitting waits for the history to be saved, if one is open.
QWidget* waitingBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String("waitingBox")) return widget;
  }
  return nullptr;
}

bool guideShown(const MainWindow& window) {
  return window.content().guide() != nullptr && window.content().guide()->isVisible();
}

void finishGuide(const MainWindow& window) {
  GuideView* guide = window.content().guide();
  for (int step = 0; step < 3; ++step) {
    QTest::keyClick(guide, Qt::Key_Return);
  }
}

// A repair of folder that checks for a cancel between many short steps, for
// far longer than any test waits (ten minutes).
AIRepairModel& startRepair(AppFixture& fixture, const char* folder) {
  RepairScript script;
  script.events.assign(120000, {milliseconds(5), repair_event::Usage{}});
  fixture.engine.repairs.push_back(script);
  AIRepairModel& repair = fixture.services().jobs.repair(folder, QStringLiteral("Wetter"));
  repair.setBackend(Backend::api);
  repair.start();
  return repair;
}

// A change of the history that is not saved: `other`, another instance,
// holds the folder's lock from now on.
void leaveAChangeUnsaved(ProjectStore& store, std::optional<LockHolder>& other) {
  other.emplace();
  QVERIFY(other->holds());
  store.setProjects({historyRecord(QStringLiteral("Wetter"), QStringLiteral("/p/Wetter-Android"))});
  store.save();
  QVERIFY(store.saveError());
}

}  // namespace

class TovraneAndroidAppTest : public QObject {
  Q_OBJECT

 private slots:
  void windowKeepsItsMinimumSize() {
    AppFixture fixture;
    MainWindow& window = fixture.app->start();
    QVERIFY(QTest::qWaitForWindowExposed(&window, test::patienceMs));
    window.resize(700, 500);
    QCOMPARE(window.size(), QSize(980, 680));
    test::capture(&window, QStringLiteral("main-window-smallest"));
  }

  void menusOfTheWindow() {
    AppFixture fixture;
    // Without the automatic checks, whose silent result could come last.
    MainWindow& window = fixture.app->openWindow();
    QCOMPARE(items(*window.menuBar(), "fileMenu"),
             (QStringList{"Neues Fenster (Ctrl+N)", "Fenster schließen (Ctrl+W)", "—", "Beenden (Ctrl+Q)"}));
    QCOMPARE(items(*window.menuBar(), "helpMenu"), (QStringList{"Über TovraneAndroid", "Nach Updates suchen …"}));

    // The check's outcome is reported: checking, then what the feed said.
    Updater& updater = fixture.services().updater;
    QStringList states;
    connect(&updater, &Updater::stateChanged, &updater, [&] { states << describe(updater.state()); });
    action(window, "checkForUpdatesAction")->trigger();
    QCOMPARE(states, QStringList{"checking"});
    QTRY_COMPARE(states, (QStringList{"checking", "upToDate"}));
  }

  // Every window shows the one history; each has its own selection.
  void windowsShareTheHistoryNotTheSelection() {
    AppFixture fixture;
    MainWindow& first = fixture.app->start();
    action(first, "newWindowAction")->trigger();
    QCOMPARE(fixture.app->windows().size(), std::size_t(2));
    MainWindow& second = *fixture.app->windows().back();

    const ProjectRecord record = historyRecord(QStringLiteral("Wetter"), QStringLiteral("/p/Wetter-Android"));
    fixture.services().store.setProjects({record});
    first.content().navigation().setPage(Page::project(record.id));
    QCOMPARE(recentNames(second), QStringList{"Wetter"});
    QCOMPARE(second.content().navigation().page(), Page::overview());

    second.content().remove(record, false);
    QCOMPARE(recentNames(first), QStringList{});
    QCOMPARE(first.content().navigation().page(), Page::project(record.id));
  }

  // A history that cannot be saved is told once, over the window, naming the
  // file; the records stay in the window and the next change saves them.
  void aFailedSaveIsToldOverTheWindow() {
    AppFixture fixture;
    MainWindow& window = fixture.app->start();
    ProjectStore& store = fixture.services().store;
    {
      const FileSizeLimit full(16);
      store.setProjects({historyRecord(QStringLiteral("Wetter"), QStringLiteral("/p/Wetter-Android"))});
      store.save();
      store.save();
    }
    QCOMPARE(fixture.dialogs.warnings.size(), 1);
    QVERIFY2(fixture.dialogs.warnings[0].startsWith(QStringLiteral("Speichern fehlgeschlagen: „") +
                                                     appFile("projekte.json") + QStringLiteral("“")),
             qPrintable(fixture.dialogs.warnings[0]));
    QCOMPARE(recentNames(window), QStringList{"Wetter"});

    emit fixture.services().jobs.keysNotSaved(QStringLiteral("Schlüssel nicht gespeichert."));
    QCOMPARE(fixture.dialogs.warnings.size(), 2);
    QCOMPARE(fixture.dialogs.warnings[1], QStringLiteral("Speichern fehlgeschlagen: Schlüssel nicht gespeichert."));
  }

  // A repair started from a window goes on when that window closes, and its
  // result reaches the history.
  void aRepairOutlivesItsWindow() {
    AppFixture fixture;
    Holds holds;
    MainWindow& first = fixture.app->start();
    MainWindow& second = fixture.app->openWindow();
    const ProjectRecord record = historyRecord(QStringLiteral("Wetter"), QStringLiteral("/p/Wetter-Android"));
    ProjectStore& store = fixture.services().store;
    store.setProjects({record});

    const auto hold = holds.make();
    RepairScript script;
    script.events = {{milliseconds(0), repair_event::Usage{}, hold}};
    AIRepairResult result;
    result.remainingPlaceholders = 1;
    result.compiled = true;
    script.outcome = result;
    fixture.engine.repairs.push_back(script);
    AIRepairModel& repair = fixture.services().jobs.repair("/p/Wetter-Android", record.name);
    // As the detail page's card hands it over: it writes to the store, not to the page.
    repair.setOnFinish([&store, id = record.id](const AIRepairResult& result, Backend, int resolved) {
      store.updateAI(id, ProjectRecord::AIRecord{.fixed = resolved, .remaining = result.remainingPlaceholders,
                                                 .compiled = result.compiled});
    });
    repair.setBackend(Backend::api);
    repair.start();
    QTRY_VERIFY(hold->reached());

    action(first, "closeWindowAction")->trigger();
    QVERIFY(!first.isVisible());
    QCOMPARE(fixture.app->windows(), std::vector<MainWindow*>{&second});
    hold->release();
    QTRY_VERIFY(store.projects().front().ai.has_value());
    QCOMPARE(store.projects().front().ai->compiled, std::optional<bool>(true));
    QCOMPARE(recentNames(second), QStringList{"Wetter"});
    QCOMPARE(second.content().sidebar().model().index(4).data(SidebarModel::SymbolRole).toString(),
             QStringLiteral("checkmark.seal"));
  }

  // The guide opens in every window until it is finished once; "Anleitung" opens it again.
  void guideOpensUntilFinishedOnce() {
    AppFixture fixture(false);
    MainWindow& first = fixture.app->start();
    QTRY_VERIFY(guideShown(first));
    MainWindow& second = fixture.app->openWindow();
    QTRY_VERIFY(guideShown(second));

    // Closing a window over its open guide leaves it unseen.
    first.close();
    QVERIFY(!Settings().guideSeen());
    finishGuide(second);
    QVERIFY(!guideShown(second));
    QVERIFY(Settings().guideSeen());

    MainWindow& third = fixture.app->openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&third, test::patienceMs));
    QTest::qWait(20);
    QVERIFY(!guideShown(third));
    third.findChild<QToolButton*>(QStringLiteral("guideButton"))->click();
    QVERIFY(guideShown(third));
    QCOMPARE(third.content().guide()->step(), 0);
    QCOMPARE(third.content().guide()->parentWidget(), &third);
    finishGuide(third);
    QVERIFY(!guideShown(third));
    QVERIFY(Settings().guideSeen());
  }

  // Quitting while jobs run asks first; keeping the app changes nothing,
  // quitting cancels the repairs and ends.
  void quitAsksWhileJobsRun() {
    AppFixture fixture;
    MainWindow& window = fixture.app->start();
    QSignalSpy ended(fixture.app.get(), &TovraneAndroidApp::ended);
    JobCenter& jobs = fixture.services().jobs;
    startRepair(fixture, "/p/Wetter-Android");
    QTRY_COMPARE(jobs.running().size(), std::size_t(1));

    fixture.dialogs.confirmations = {false};
    action(window, "quitAction")->trigger();
    // Closing the last window is quitting too.
    fixture.dialogs.confirmations = {false};
    window.close();
    QCOMPARE(fixture.dialogs.calls, (QStringList{"confirm TovraneAndroid beenden? / Beenden",
                                                 "confirm TovraneAndroid beenden? / Beenden"}));
    QCOMPARE(fixture.dialogs.questions.first(),
             QStringLiteral("Es läuft noch 1 Prozess. Beim Beenden wird er abgebrochen."));
    QCOMPARE(ended.count(), 0);
    QVERIFY(window.isVisible());
    QCOMPARE(jobs.running().size(), std::size_t(1));

    startRepair(fixture, "/p/Notizen-Android");
    QTRY_COMPARE(jobs.running().size(), std::size_t(2));
    fixture.dialogs.confirmations = {true};
    QVERIFY(fixture.app->quit(&window));
    QCOMPARE(fixture.dialogs.questions.last(),
             QStringLiteral("Es laufen noch 2 Prozesse. Beim Beenden werden sie abgebrochen."));
    QCOMPARE(ended.count(), 1);
    QVERIFY(fixture.app->endedCleanly());
    QVERIFY(!window.isVisible());
    QCOMPARE(fixture.engine.calls().filter(QStringLiteral("cancel")),
             (QStringList{"cancel", "cancel", "cancelDeviceRuns"}));
    QVERIFY(jobs.running().empty());
  }

  // Without jobs nothing is asked: closing the last window ends the app, another one does not.
  void closingTheLastWindowEnds() {
    AppFixture fixture;
    MainWindow& first = fixture.app->start();
    MainWindow& second = fixture.app->openWindow();
    QSignalSpy ended(fixture.app.get(), &TovraneAndroidApp::ended);
    first.close();
    QCOMPARE(ended.count(), 0);
    second.close();
    QCOMPARE(ended.count(), 1);
    QVERIFY(fixture.dialogs.calls.isEmpty());
  }

  // Quitting never ends with changes of the history unsaved without the
  // user's say. While another instance holds the folder's lock, a box says
  // so and the app tries on, the process still there: Escape, closing the
  // box and "Warten" wait on. The box closes by itself once the changes are
  // saved, or the user quits without them. Through the real dialogs, so
  // that a box that went with the process would not be seen.
  void quittingWaitsUntilTheHistoryIsSaved_data() {
    QTest::addColumn<bool>("giveUp");
    QTest::newRow("the lock is given back") << false;
    QTest::newRow("quit without saving") << true;
  }
  void quittingWaitsUntilTheHistoryIsSaved() {
    QFETCH(bool, giveUp);
    WidgetDialogs dialogs;
    AppFixture fixture(dialogs);
    MainWindow& window = fixture.app->start();
    QSignalSpy ended(fixture.app.get(), &TovraneAndroidApp::ended);
    std::optional<LockHolder> other;
    leaveAChangeUnsaved(fixture.services().store, other);

    // Looked at while quit() waits in the box.
    QStringList seen;
    QTimer look;
    look.setInterval(20);
    connect(&look, &QTimer::timeout, this, [&] {
      QWidget* box = waitingBox();
      if (box == nullptr || !box->isVisible()) return;
      look.stop();
      seen << (ended.isEmpty() ? QStringLiteral("waiting") : QStringLiteral("ended"));
      seen << (box->parentWidget() == &window && window.isVisible() ? QStringLiteral("over the window")
                                                                    : QStringLiteral("without the window"));
      seen << labelText(*box, "waitingTitle") << labelText(*box, "waitingText");
      auto* wait = box->findChild<QPushButton*>(QStringLiteral("waitButton"));
      auto* quit = box->findChild<QPushButton*>(QStringLiteral("giveUpButton"));
      seen << wait->text() + QLatin1String(wait->isDefault() ? " (default)" : "") << quit->text();
      if (!giveUp) capture(box, QStringLiteral("quit-waits-for-the-history"));
      QTest::keyClick(box, Qt::Key_Escape);
      box->close();
      wait->click();
      seen << (box->isVisible() && ended.isEmpty() ? QStringLiteral("still waiting") : QStringLiteral("gone"));
      if (giveUp) {
        quit->click();
      } else {
        other.reset();
      }
    });
    look.start();
    QVERIFY(fixture.app->quit(nullptr));

    QCOMPARE(seen, (QStringList{QStringLiteral("waiting"), QStringLiteral("over the window"),
                                QStringLiteral("Verlauf noch nicht gespeichert"),
                                QStringLiteral("„") + appFile("projekte.json") +
                                    QStringLiteral("“ konnte nicht gespeichert werden: Ein anderes laufendes "
                                                   "TovraneAndroid sperrt den Ordner gerade.\n\nTovraneAndroid "
                                                   "versucht es weiter und beendet sich, sobald die letzten "
                                                   "Änderungen am Verlauf gespeichert sind. Ohne Speichern gehen "
                                                   "sie verloren."),
                                QStringLiteral("Warten (default)"), QStringLiteral("Ohne Speichern beenden"),
                                QStringLiteral("still waiting")}));
    QCOMPARE(ended.count(), 1);
    QVERIFY(waitingBox() == nullptr || !waitingBox()->isVisible());
    QVERIFY(!window.isVisible());
    QCOMPARE(contentOf(appFile("projekte.json")).contains("Wetter"), !giveUp);
  }

  // While quitting waits for the history to be saved, its box says why the
  // latest try failed: the lock freed, then the disk full, then saved. The
  // window stays behind the box until then.
  void theQuitBoxTellsWhyTheLatestSaveFailed() {
    AppFixture fixture;
    MainWindow& window = fixture.app->start();
    std::optional<LockHolder> other;
    leaveAChangeUnsaved(fixture.services().store, other);

    std::optional<FileSizeLimit> full;
    fixture.dialogs.whileWaiting = {[] {},
                                    [&] {
                                      QVERIFY(other->release());
                                      full.emplace(8);
                                    },
                                    [&] { full.reset(); }};
    QVERIFY(fixture.app->quit(&window));
    QCOMPARE(fixture.dialogs.calls, QStringList{"waitUntil Verlauf noch nicht gespeichert / Ohne Speichern beenden"});
    const QString file =
        QStringLiteral("„") + appFile("projekte.json") + QStringLiteral("“ konnte nicht gespeichert werden: ");
    const QString onQuit = QStringLiteral("\n\nTovraneAndroid versucht es weiter und beendet sich, sobald die letzten "
                                          "Änderungen am Verlauf gespeichert sind. Ohne Speichern gehen sie verloren.");
    const QString locked = file + QStringLiteral("Ein anderes laufendes TovraneAndroid sperrt den Ordner gerade.") + onQuit;
    QCOMPARE(fixture.dialogs.waitTexts, (QStringList{locked, locked, file + QStringLiteral("Datei zu groß.") + onQuit}));
    QCOMPARE(fixture.dialogs.waitParents, (QStringList{"mainWindow shown", "mainWindow shown", "mainWindow shown"}));
    QVERIFY(!window.isVisible());
    QVERIFY(contentOf(appFile("projekte.json")).contains("Wetter"));
  }

  // A history that cannot be read whole is told over the first window when
  // the app starts: what could not be read, what is shown, where the file
  // was kept.
  void aHistoryNotReadWholeIsToldAtStart() {
    WidgetDialogs dialogs;
    tovrane::json::Json file = tovrane::json::Json::parse(
        *encodeProjectHistory({historyRecord(QStringLiteral("Wetter"), QStringLiteral("/p/Wetter-Android"))}));
    file.push_back(tovrane::json::Json::object({{"id", 7}}));
    AppFixture fixture(dialogs, [&file] {
      QDir(AppPaths::folder()).removeRecursively();
      QVERIFY(putFile(appFile("projekte.json"), QByteArray::fromStdString(file.dump(2))));
    });
    MainWindow& window = fixture.app->start();
    QVERIFY(QTest::qWaitForWindowExposed(&window, test::patienceMs));
    QCOMPARE(recentNames(window), QStringList{"Wetter"});
    auto* box = window.findChild<QMessageBox*>();
    QVERIFY(box != nullptr && box->isVisible());
    // The title stands in the box too, not only in a title bar that a Linux desktop may not draw.
    QCOMPARE(box->windowTitle(), QStringLiteral("Verlauf nicht vollständig gelesen"));
    QCOMPARE(box->text(), QStringLiteral("<b>Verlauf nicht vollständig gelesen</b>"));
    QCOMPARE(box->informativeText(), QStringLiteral("„") + appFile("projekte.json") +
                              QStringLiteral("“ enthält einen Eintrag, der sich nicht lesen lässt (Eintrag 2.id: "
                                             "erwartet Text, gefunden ganze Zahl). Der übrige Eintrag wird angezeigt. "
                                             "Die Datei liegt unverändert unter „") +
                              appFile("projekte.json.bak") + QStringLiteral("“."));
    QCOMPARE(contentOf(appFile("projekte.json.bak")), QByteArray::fromStdString(file.dump(2)));
    capture(box, QStringLiteral("history-not-read-whole"));
  }

  // Tab goes through the sidebar (list, the banner's button, "Anleitung"),
  // the toolbar's jobs button, then the page, also when they were made later.
  void focusGoesSidebarToolbarPage() {
    AppFixture fixture;
    Settings().setAutoUpdate(false);
    tovrane::fakes::FakeReply newer;
    newer.body = feed(999, "http://127.0.0.1:9/none", "00");
    fixture.feed.on("/version.json", newer);
    MainWindow& window = fixture.app->start();
    fixture.services().updater.check(false);
    QTRY_COMPARE(describe(fixture.services().updater.state()), QStringLiteral("available"));
    window.content().navigation().setPage(Page::settings());
    auto* pageButton = new QPushButton(QStringLiteral("Prüfen"), window.content().page());
    pageButton->setObjectName(QStringLiteral("pageButton"));
    pageButton->setAccessibleName(pageButton->text());
    pageButton->show();
    // The page's own controls (the settings page's), then the button made after them.
    const QStringList page = test::focusChain(window.content().page());
    QCOMPARE(page.last(), QStringLiteral("pageButton"));
    QCOMPARE(test::focusChain(&window),
             (QStringList{"sidebarList", "installUpdateButton", "guideButton", "jobsButton"} + page));
    QCOMPARE(test::unnamedInteractiveWidgets(&window), QStringList{});
  }

  // Tab goes once round the whole window, in the order of its Tab chain,
  // and comes back to where it began; Shift+Tab goes the same way back. On
  // every page, the project's page with its repair card in each of its
  // views, made after the page (as when a run starts or ends), and without
  // its cards when the Android folder is gone. A page shows the control that
  // Tab gives the focus, also when it comes from outside the page, scrolled
  // to its bottom.
  void tabGoesRoundTheWholeWindow_data() {
    QTest::addColumn<QString>("page");
    for (const char* page : {"overview", "projects", "convert", "settings", "project, no folder",
                             "project, card with Codex", "project, card with the API ladder",
                             "project, card running", "project, card done", "project, card failed",
                             "project, scrolled to its bottom"}) {
      QTest::newRow(page) << QString::fromUtf8(page);
    }
  }
  void tabGoesRoundTheWholeWindow() {
    QFETCH(QString, page);
    AppFixture fixture;
    Holds holds;
    fixture.engine.codexPath = "/usr/local/bin/codex";
    fixture.engine.ladderTiers = {ModelTier::ladder(AIProvider::gemini).front()};
    MainWindow& window = fixture.app->start();
    std::vector<ProjectRecord> records = history(3);
    ProjectRecord& shown = records[0];
    QDir().mkpath(shown.outputPath);
    shown.unsupported = 3;
    shown.warnings = {{"A.swift", "Modifier .x wird ignoriert", ".x"}, {"B.swift", "View Foo fehlt", "Foo()"}};
    const bool scrolled = page == QLatin1String("project, scrolled to its bottom");
    for (int more = 0; scrolled && more < 40; ++more) {
      shown.warnings.push_back({"C.swift", "View Bar" + std::to_string(more) + " fehlt", "Bar()"});
    }
    if (page == QLatin1String("project, no folder")) QDir(shown.outputPath).removeRecursively();
    fixture.services().store.setProjects(records);
    Navigation& navigation = window.content().navigation();
    if (page == QLatin1String("overview")) navigation.setPage(Page::overview());
    if (page == QLatin1String("projects")) navigation.setPage(Page::projects());
    if (page == QLatin1String("convert")) navigation.setPage(Page::convert());
    if (page == QLatin1String("settings")) navigation.setPage(Page::settings());
    if (page.startsWith(QLatin1String("project,"))) navigation.setPage(Page::project(shown.id));
    AIRepairModel& repair = fixture.services().jobs.repair(shown.outputPath.toStdString(), shown.name);
    repair.setBackend(page.endsWith(QLatin1String("Codex")) ? Backend::codex : Backend::api);
    if (page.endsWith(QLatin1String("running"))) {
      fixture.engine.repairs.push_back({{{milliseconds(0), repair_event::Usage{}, holds.make()}}});
      repair.start();
    }
    if (page.endsWith(QLatin1String("done"))) {
      AIRepairResult result;
      result.remainingPlaceholders = 2;
      result.compiled = false;
      fixture.engine.repairs.push_back({{}, result});
      repair.start();
      QTRY_VERIFY(std::holds_alternative<repair_phase::Done>(repair.phase()));
    }
    if (page.endsWith(QLatin1String("failed"))) repair.setPhase(repair_phase::Failed{QStringLiteral("kaputt")});
    QCoreApplication::processEvents();
    if (scrolled) {
      QScrollArea* area = ScrollingPage::of(window.content().page());
      QVERIFY(area != nullptr && area->verticalScrollBar()->maximum() > 0);
      area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    }

    const QStringList chain = test::focusChain(&window);
    QCOMPARE(chain.first(), QStringLiteral("sidebarList"));
    window.content().sidebar().list()->setFocus(Qt::TabFocusReason);
    // The keys go where the window sends them, to its focus widget; active or not.
    QStringList unseen;
    const auto walk = [&window, &chain, &unseen](Qt::Key key) {
      QStringList walked{window.focusWidget()->objectName()};
      for (qsizetype step = 0; step < chain.size() && window.focusWidget() != nullptr; ++step) {
        QTest::keyClick(window.focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focused = window.focusWidget();
        walked << (focused != nullptr ? focused->objectName() : QStringLiteral("(none)"));
        const ScrollingPage* holder = focused != nullptr ? ScrollingPage::around(focused) : nullptr;
        if (holder != nullptr && holder->hides(*focused)) unseen << focused->objectName();
      }
      return walked;
    };
    QCOMPARE(walk(Qt::Key_Tab), chain + QStringList{chain.first()});
    QStringList back{chain.first()};
    for (qsizetype at = chain.size() - 1; at >= 0; --at) back << chain[at];
    QCOMPARE(walk(Qt::Key_Backtab), back);
    QCOMPARE(unseen, QStringList{});
    if (scrolled) {
      // Into the page from the toolbar, the page at its bottom: the page's first control shows, ringed.
      QScrollArea* area = ScrollingPage::of(window.content().page());
      area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
      window.findChild<QWidget*>(QStringLiteral("jobsButton"))->setFocus(Qt::TabFocusReason);
      QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
      QCOMPARE(window.focusWidget()->objectName(), chain[chain.indexOf(QStringLiteral("jobsButton")) + 1]);
      QVERIFY(!ScrollingPage::around(window.focusWidget())->hides(*window.focusWidget()));
      test::capture(&window, QStringLiteral("tab-into-a-page-scrolled-to-its-bottom"));
    }
    // Every page has controls of its own after the toolbar's.
    QVERIFY(chain.indexOf(QStringLiteral("jobsButton")) < chain.size() - 1);
  }

  void capturesTheWindow() {
    AppFixture fixture;
    MainWindow& window = fixture.app->start();
    QVERIFY(QTest::qWaitForWindowExposed(&window, test::patienceMs));
    test::capture(&window, QStringLiteral("main-window-empty-history"));
    std::vector<ProjectRecord> records = history(10);
    records[0].name = QStringLiteral("Wetter – ein Name, der für die Seitenleiste zu lang ist");
    records[1].ai = ProjectRecord::AIRecord{.compiled = true};
    fixture.services().store.setProjects(records);
    window.content().navigation().setPage(Page::project(records[1].id));
    test::capture(&window, QStringLiteral("main-window-full-history"));
  }
};

TOVRANE_APP_TEST(TovraneAndroidAppTest)
#include "TovraneAndroidAppTest.moc"
