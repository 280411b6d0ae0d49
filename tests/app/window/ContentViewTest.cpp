/*
 * Drives the main window's content area through an AppFixture: the sidebar model's rows for a
 * given project history, the routing between sidebar selection and the shown page, keyboard and
 * mouse handling in the list, and the recent-project menu with its reveal, remove and trash
 * actions. Tests set the store's projects, start the app, then act through the navigation, the
 * list view or the menu, and compare pages, rows and the fake platform's recorded calls. The
 * helpers flatten the sidebar into readable strings and start a repair job that stays running
 * until its hold is released, so a record can be shown as busy.
 */
#include "app/state/AIRepairModel.hpp"
#include "app/state/JobCenter.hpp"
#include "app/state/ProjectStore.hpp"
#include "app/window/ContentView.hpp"
#include "app/window/MainWindow.hpp"
#include "app/window/PageLayout.hpp"
#include "app/window/Pages.hpp"
#include "app/window/Sidebar.hpp"
#include "app/window/SidebarModel.hpp"
#include "tests/app/AppTest.hpp"
#include "tests/app/fakes/AppFixture.hpp"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace tovrane::app;
using namespace tovrane::app::test;

// Registers the record vector so that QTest data columns can carry it.
Q_DECLARE_METATYPE(std::vector<ProjectRecord>)

namespace {

using AI = ProjectRecord::AIRecord;

// Each row as "text symbol (badge)", "# header", or "" for the gap.
QStringList rows(const SidebarModel& model) {
  QStringList lines;
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex index = model.index(row);
    const QString text = index.data().toString();
    // Headers show only their text after "# ", without symbol or badge.
    if (index.data(SidebarModel::HeaderRole).toBool()) {
      lines << QStringLiteral("# ") + text;
      continue;
    }
    // The gap has no text and stays an empty line; other rows gain their symbol name.
    QString line = text.isEmpty() ? QString() : text + QLatin1Char(' ') + index.data(SidebarModel::SymbolRole).toString();
    // A badge of zero is left out, so only counts above zero appear in parentheses.
    if (const int badge = index.data(SidebarModel::BadgeRole).toInt()) {
      line += QStringLiteral(" (%1)").arg(badge);
    }
    lines << line;
  }
  return lines;
}

QString placeholderTitle(const ContentView& content) {
  const auto* placeholder = qobject_cast<const PagePlaceholder*>(content.page());
  // Empty when the shown page is not a placeholder, so tests can compare against one placeholder
  // title.
  return placeholder == nullptr ? QString() : placeholder->title();
}

// Menu actions are found by object name, so the tests do not depend on their visible text.
QAction* menuItem(QMenu& menu, const char* name) { return menu.findChild<QAction*>(QString::fromUtf8(name)); }

// A record whose output folder exists.
ProjectRecord present(const QString& name) {
  ProjectRecord record = historyRecord(name, temporaryHome() + QStringLiteral("/present/") + name + "-Android");
  // The folder is created under the temporary home, so the menu sees the output as present.
  QDir().mkpath(record.outputPath);
  return record;
}

// Starts a repair of record's folder that runs until hold is released.
void startHeldRepair(AppFixture& fixture, const ProjectRecord& record, const std::shared_ptr<Hold>& hold) {
  // Queues a scripted repair for the fake engine whose one event waits on hold.
  fixture.engine.repairs.push_back({{{milliseconds(0), repair_event::Usage{}, hold}}});
  AIRepairModel& repair = fixture.services().jobs.repair(record.outputPath.toStdString(), record.name);
  repair.setBackend(Backend::api);
  repair.start();
  // Waits until the repair has reached the hold, so the job is running before the caller builds
  // the menu or removes the record.
  QTRY_VERIFY(hold->reached());
}

}  // namespace

class ContentViewTest : public QObject {
  Q_OBJECT

 private slots:
  void sidebarFollowsTheHistory_data() {
    QTest::addColumn<std::vector<ProjectRecord>>("records");
    QTest::addColumn<QStringList>("expected");
    // Every expected list begins with the two fixed entries and ends with the gap and the settings
    // entry.
    const QStringList top{QStringLiteral("Übersicht square.grid.2x2"),
                          QStringLiteral("Neue Umwandlung plus.square.on.square")};
    const QStringList bottom{QString(), QStringLiteral("Einstellungen gearshape")};
    // An empty history hides both the Zuletzt header and the count badge.
    QTest::newRow("empty: no section, no badge") << std::vector<ProjectRecord>{}
                                                 << top + QStringList{"Projekte folder"} + bottom;
    QTest::newRow("one record") << history(1)
                                << top + QStringList{"Projekte folder (1)", "# Zuletzt", "App 1 app.dashed"} + bottom;
    // Ten records give the badge 10 but list only six of them, App 1 to App 6.
    QTest::newRow("ten records: the six newest")
        << history(10)
        << top +
               QStringList{"Projekte folder (10)", "# Zuletzt", "App 1 app.dashed", "App 2 app.dashed",
                           "App 3 app.dashed", "App 4 app.dashed", "App 5 app.dashed", "App 6 app.dashed"} +
               bottom;
    // Only compiled == true earns the seal symbol; false, unset and a record without AI data all
    // keep the plain app symbol.
    const auto withAI = [](const char* name, std::optional<bool> compiled) {
      return historyRecord(QString::fromUtf8(name), QStringLiteral("/nirgends"), AI{.compiled = compiled});
    };
    QTest::newRow("a seal only for a compiled project")
        << std::vector<ProjectRecord>{withAI("Kompiliert", true), withAI("Fehler", false),
                                      withAI("Ohne Prüfung", std::nullopt),
                                      historyRecord(QStringLiteral("Ohne KI"), QStringLiteral("/nirgends"))}
        << top +
               QStringList{"Projekte folder (4)", "# Zuletzt", "Kompiliert checkmark.seal", "Fehler app.dashed",
                           "Ohne Prüfung app.dashed", "Ohne KI app.dashed"} +
               bottom;
  }
  void sidebarFollowsTheHistory() {
    QFETCH(std::vector<ProjectRecord>, records);
    QFETCH(QStringList, expected);
    AppFixture fixture;
    MainWindow& window = fixture.app->start();
    const SidebarModel& model = window.content().sidebar().model();
    // The tester watches the model through the store change below and fails the test on any
    // inconsistency; const_cast is needed because it takes a non-const model.
    QAbstractItemModelTester tester(const_cast<SidebarModel*>(&model),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    fixture.services().store.setProjects(records);
    QCOMPARE(rows(model), expected);
    // Headers and the gap cannot be chosen.
    for (int row = 0; row < model.rowCount(); ++row) {
      // A row has no flags exactly when it leads to no page.
      QCOMPARE(model.flags(model.index(row)) == Qt::NoItemFlags, !model.pageAt(row).has_value());
    }
  }

  // The detail area shows the selected page, the placeholder for an unknown
  // record, and keeps its page while the history changes under it.
  void routesTheSelection() {
    AppFixture fixture;
    std::vector<ProjectRecord> records = history(10);
    fixture.services().store.setProjects(records);
    ContentView& content = fixture.app->start().content();
    QListView& list = *content.sidebar().list();
    const auto selectedRow = [&list] {
      const QModelIndexList chosen = list.selectionModel()->selectedIndexes();
      return chosen.isEmpty() ? -1 : chosen.constFirst().row();
    };
    QCOMPARE(content.navigation().page(), Page::overview());
    // At start the overview page is shown and its row, the first, is selected.
    QCOMPARE(selectedRow(), 0);

    // Guarded pages: a page made after another was deleted may take its address.
    QPointer<QWidget> overview = content.page();
    // Removing the oldest record must not rebuild the overview; the guarded pointer shows the same
    // widget still exists.
    fixture.services().store.remove(records[9].id);
    QVERIFY(overview);
    QCOMPARE(content.page(), overview.data());

    content.navigation().setPage(Page::project(records[1].id));
    // Switching pages deletes the overview later, hence the QTRY wait on the guard.
    QTRY_VERIFY(overview.isNull());
    QPointer<QWidget> detail = content.page();
    QVERIFY(placeholderTitle(content) != QStringLiteral("Projekt nicht gefunden"));
    // records[1] sits at row 5: two top entries, Projekte, the header, records[0] at 4, then it.
    // Once records[0] is removed it moves up to row 4 while its page widget stays.
    QCOMPARE(selectedRow(), 5);
    fixture.services().store.remove(records[0].id);
    QVERIFY(detail);
    QCOMPARE(content.page(), detail.data());
    QCOMPARE(selectedRow(), 4);

    // A record older than the six newest has no row, but its page.
    content.navigation().setPage(Page::project(records[8].id));
    // records[8] lies beyond the six listed rows, so nothing is selected, yet its page opens.
    QCOMPARE(selectedRow(), -1);
    QVERIFY(placeholderTitle(content) != QStringLiteral("Projekt nicht gefunden"));

    // Gone from the history: the placeholder; back again: the page.
    fixture.services().store.setProjects({});
    QCOMPARE(placeholderTitle(content), QStringLiteral("Projekt nicht gefunden"));
    QCOMPARE(qobject_cast<PagePlaceholder*>(content.page())->symbol(), QStringLiteral("questionmark.folder"));
    fixture.services().store.setProjects(records);
    QVERIFY(placeholderTitle(content) != QStringLiteral("Projekt nicht gefunden"));
    // An id never stored also gives the not-found placeholder.
    content.navigation().setPage(Page::project(QUuid::createUuid()));
    QCOMPARE(placeholderTitle(content), QStringLiteral("Projekt nicht gefunden"));

    // A click on a row selects its page.
    list.selectionModel()->setCurrentIndex(list.model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(content.navigation().page(), Page::projects());
  }

  // Up and down walk the rows that can be chosen, past the header and the gap.
  void arrowKeysWalkTheList() {
    AppFixture fixture;
    const std::vector<ProjectRecord> records = history(2);
    fixture.services().store.setProjects(records);
    ContentView& content = fixture.app->start().content();
    QListView& list = *content.sidebar().list();
    list.setFocus();
    // From the overview, Down skips the Zuletzt header and the gap: convert, projects, both
    // records, then settings.
    const std::vector<Page> down{Page::convert(), Page::projects(), Page::project(records[0].id),
                                 Page::project(records[1].id), Page::settings()};
    for (const Page& page : down) {
      QTest::keyClick(&list, Qt::Key_Down);
      QCOMPARE(content.navigation().page(), page);
    }
    // Up from settings skips the gap back to the last record.
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(content.navigation().page(), Page::project(records[1].id));
  }

  // After a click in the sidebar, the page keys scroll the page shown beside
  // it; they pick no row (the last one being "Einstellungen").
  void pageKeysInTheSidebarScrollThePage() {
    AppFixture fixture;
    ProjectRecord record = historyRecord(QStringLiteral("Notizen"), temporaryHome() + QStringLiteral("/Notizen-Android"));
    // Sixty warnings make the project page tall enough to scroll; the wait below ensures more than
    // two page steps, so the PageDown steps stay within range.
    for (int index = 0; index < 60; ++index) {
      record.warnings.push_back({"Notes.swift", "Unbekannte Funktion 'f" + std::to_string(index) + "'", "f()"});
    }
    fixture.services().store.setProjects({record});
    MainWindow& window = fixture.app->start();
    ContentView& content = window.content();
    content.navigation().setPage(Page::project(record.id));
    QListView& list = *content.sidebar().list();
    list.setFocus(Qt::MouseFocusReason);
    QScrollArea* page = ScrollingPage::of(content.page());
    QVERIFY(page);
    QScrollBar& bar = *page->verticalScrollBar();
    QTRY_VERIFY(bar.maximum() > 2 * bar.pageStep());
    // Expected scroll values are read before any key: End reaches the maximum, Home zero, each
    // PageDown adds one page step and PageUp takes one away.
    const std::pair<Qt::Key, int> steps[] = {{Qt::Key_End, bar.maximum()},
                                            {Qt::Key_Home, 0},
                                            {Qt::Key_PageDown, bar.pageStep()},
                                            {Qt::Key_PageDown, 2 * bar.pageStep()},
                                            {Qt::Key_PageUp, bar.pageStep()}};
    for (const auto& [key, value] : steps) {
      QTest::keyClick(&list, key);
      // The page stays the same after each key, so no row was picked.
      QCOMPARE(content.navigation().page(), Page::project(record.id));
      QCOMPARE(bar.value(), value);
    }
  }

  // A right-click on a recent project opens its menu and nothing else; a left-click opens its page.
  void rightClickOpensOnlyTheMenu() {
    AppFixture fixture;
    const std::vector<ProjectRecord> records = history(2);
    fixture.services().store.setProjects(records);
    MainWindow& window = fixture.app->start();
    // The window must be exposed before clicks are sent through its window handle.
    QVERIFY(QTest::qWaitForWindowExposed(&window, test::patienceMs));
    ContentView& content = window.content();
    QListView& list = *content.sidebar().list();
    // The second record's row, found through the model; its centre, mapped into window
    // coordinates, is where both clicks land.
    const QModelIndex row = list.model()->index(*content.sidebar().model().rowOf(Page::project(records[1].id)), 0);
    // Through the window, as the system delivers a click: the press, then the menu request.
    const QPoint at = list.viewport()->mapTo(&window, list.visualRect(row).center());
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, at);
    // The popup may appear after the press has been handled, hence the wait.
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("recentMenu"));
    // The right-click changed neither the page nor the selection.
    QCOMPARE(content.navigation().page(), Page::overview());
    QVERIFY(!list.selectionModel()->isSelected(row));
    // Closed so that the left-click reaches the list rather than the popup.
    QApplication::activePopupWidget()->close();

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(content.navigation().page(), Page::project(records[1].id));
  }

  void recentMenuStates_data() {
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("jobRuns");
    QTest::addColumn<bool>("revealEnabled");
    QTest::addColumn<bool>("trashEnabled");
    // Reveal needs the folder; trash needs the folder and no job working on it; removing from the
    // list is always allowed.
    QTest::newRow("output present") << true << false << true << true;
    QTest::newRow("output missing") << false << false << false << false;
    QTest::newRow("a job works on it") << true << true << true << false;
  }
  void recentMenuStates() {
    QFETCH(bool, folderExists);
    QFETCH(bool, jobRuns);
    QFETCH(bool, revealEnabled);
    QFETCH(bool, trashEnabled);
    AppFixture fixture;
    Holds holds;
    // A missing folder is simulated by a path under /nirgends that the test never creates.
    const ProjectRecord record =
        folderExists ? present(QStringLiteral("Wetter")) : historyRecord(QStringLiteral("Wetter"), "/nirgends/W-Android");
    fixture.services().store.setProjects({record});
    Sidebar& sidebar = fixture.app->start().content().sidebar();
    if (jobRuns) {
      startHeldRepair(fixture, record, holds.make());
    }
    // The test owns the returned menu and deletes it through unique_ptr.
    std::unique_ptr<QMenu> menu(sidebar.recentMenu(record));
    QStringList items;
    for (const QAction* action : menu->actions()) {
      // Separators show as a dash, so the separator's place is compared along with the texts.
      items << (action->isSeparator() ? QStringLiteral("—") : action->text());
    }
    QCOMPARE(items, (QStringList{"Im Dateimanager zeigen", "—", "Aus Liste entfernen",
                                 "Entfernen und Android-Ordner in den Papierkorb"}));
    QCOMPARE(menuItem(*menu, "revealAction")->isEnabled(), revealEnabled);
    QVERIFY(menuItem(*menu, "removeAction")->isEnabled());
    QCOMPARE(menuItem(*menu, "trashAction")->isEnabled(), trashEnabled);
    // Only the trash action is marked destructive.
    QVERIFY(markedDestructive(*menuItem(*menu, "trashAction")));
    QVERIFY(!markedDestructive(*menuItem(*menu, "removeAction")));
    // Triggering a disabled action does nothing, so with the folder missing no reveal call is
    // recorded.
    menuItem(*menu, "revealAction")->trigger();
    QCOMPARE(fixture.platform.calls.filter(QStringLiteral("reveal")),
             revealEnabled ? QStringList{"reveal " + record.outputPath} : QStringList{});
    QCOMPARE(fixture.dialogs.warnings, QStringList{});
    // Without a file manager the folder is named, to find by hand.
    fixture.platform.opensSucceed = false;
    menuItem(*menu, "revealAction")->trigger();
    QCOMPARE(fixture.dialogs.warnings, revealEnabled ? QStringList{"Ordner nicht gezeigt: Der Ordner ließ sich nicht im "
                                                                   "Dateimanager zeigen.\nDu findest ihn unter:\n" +
                                                                   record.outputPath}
                                                     : QStringList{});
  }

  // Removing keeps the page unless the record's own page was showing; the
  // folder goes to the Trash only when asked, present and free of jobs.
  void removeFromTheMenu_data() {
    QTest::addColumn<bool>("trash");
    QTest::addColumn<bool>("showing");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("jobRuns");
    QTest::addColumn<bool>("trashed");
    // trashed holds only when trash is asked, the folder exists and no job runs; removal from the
    // list happens in every row.
    QTest::newRow("from the list, its page showing") << false << true << true << false << false;
    QTest::newRow("to the Trash, another page showing") << true << false << true << false << true;
    QTest::newRow("to the Trash, its page showing") << true << true << true << false << true;
    QTest::newRow("to the Trash, folder gone") << true << false << false << false << false;
    QTest::newRow("to the Trash while a job runs") << true << false << true << true << false;
  }
  void removeFromTheMenu() {
    QFETCH(bool, trash);
    QFETCH(bool, showing);
    QFETCH(bool, folderExists);
    QFETCH(bool, jobRuns);
    QFETCH(bool, trashed);
    AppFixture fixture;
    Holds holds;
    const ProjectRecord other = historyRecord(QStringLiteral("Notizen"), QStringLiteral("/nirgends/N-Android"));
    const ProjectRecord record =
        folderExists ? present(QStringLiteral("Wetter")) : historyRecord(QStringLiteral("Wetter"), "/nirgends/W-Android");
    fixture.services().store.setProjects({record, other});
    ContentView& content = fixture.app->start().content();
    // showing chooses whether the removed record's own page or the other record's page is on
    // screen during removal.
    const Page before = showing ? Page::project(record.id) : Page::project(other.id);
    content.navigation().setPage(before);
    if (jobRuns) {
      startHeldRepair(fixture, record, holds.make());
    }
    content.remove(record, trash);
    QCOMPARE(fixture.platform.calls.filter(QStringLiteral("trash")),
             trashed ? QStringList{"trash " + record.outputPath} : QStringList{});
    // Removing the shown record falls back to the projects page; otherwise the page is kept.
    QCOMPARE(content.navigation().page(), showing ? Page::projects() : before);
    QCOMPARE(fixture.services().store.projects(), std::vector<ProjectRecord>{other});
    // The record is gone from the sidebar rows as well.
    QCOMPARE(rows(content.sidebar().model()).filter(QStringLiteral("Wetter")), QStringList{});
  }

  // A failed move to the Trash still removes the record.
  void aFailedTrashStillRemoves() {
    AppFixture fixture;
    // The fake platform's trash fails; the call is still made once and the record is removed all
    // the same.
    fixture.platform.trashSucceeds = false;
    const ProjectRecord record = present(QStringLiteral("Wetter"));
    fixture.services().store.setProjects({record});
    ContentView& content = fixture.app->start().content();
    std::unique_ptr<QMenu> menu(content.sidebar().recentMenu(record));
    menuItem(*menu, "trashAction")->trigger();
    QCOMPARE(fixture.platform.calls.filter(QStringLiteral("trash")).size(), 1);
    QVERIFY(fixture.services().store.projects().empty());
  }

  // A job's folder opens the newest record written there; an unknown one nothing.
  void openingAJobsProjectPicksTheNewest() {
    AppFixture fixture;
    const ProjectRecord newer = historyRecord(QStringLiteral("Wetter"), QStringLiteral("/p/Wetter-Android"));
    // Both records share one folder; the test expects newer's page, not older's, to open for it.
    const ProjectRecord older = historyRecord(QStringLiteral("Wetter alt"), QStringLiteral("/p/Wetter-Android"));
    fixture.services().store.setProjects({historyRecord(QStringLiteral("Andere"), QStringLiteral("/p/A-Android")),
                                          newer, older});
    ContentView& content = fixture.app->start().content();
    content.openJobProject("/p/Wetter-Android");
    QCOMPARE(content.navigation().page(), Page::project(newer.id));
    // A folder with no record leaves the shown page as it was.
    content.openJobProject("/p/Entfernt-Android");
    QCOMPARE(content.navigation().page(), Page::project(newer.id));
  }
};

TOVRANE_APP_TEST(ContentViewTest)
#include "ContentViewTest.moc"
