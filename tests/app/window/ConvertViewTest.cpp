/*
 * Drives ConvertView through its drop zone, folder chooser, running view and failure view, sending
 * Qt drag and drop events straight to the zone widget and wiring the page to the PageServices
 * fakes. Scripted conversions are queued in services.engine.conversions before the page is built.
 * Each one steps through ConversionStage values, and a Hold attached to a step stops the worker
 * there until the test releases it, so the running view can be inspected mid-run. Outcomes are
 * read from the store's project records, the engine, platform and dialog call logs, and the
 * navigation page. The last test swaps the fake engine for CoreEngine on a copied example project.
 */
#include "app/state/ConversionModel.hpp"
#include "app/state/CoreEngine.hpp"
#include "app/window/ConvertView.hpp"
#include "tests/app/AppTest.hpp"
#include "tests/app/fakes/PageServices.hpp"
#include "tests/support/BuildPaths.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>

using namespace tovrane::app;
using namespace tovrane::app::test;
namespace fs = std::filesystem;

namespace {

// The exact text the failure view must show for a dropped single file or non-local address;
// refusedItemsShowTheFailureAndTryAgain compares it verbatim.
const QString notAFolder = QStringLiteral("Bitte einen Ordner reinziehen – nicht eine einzelne Datei.");

// Folders "Alpha", "Beta", "Gamma" and a file "Main.swift" in a temporary folder.
struct Projects {
  // The temporary folder is removed with this object, so each test gets fresh, empty project
  // folders.
  Projects() {
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      fs::create_directories(root / name);
    }
    // Main.swift is the local item that exists but is not a folder, used to provoke the refusal.
    std::ofstream(root / "Main.swift") << "print(1)\n";
  }
  // Builds a local file URL for an entry under root; the entry need not exist, as the URL is only
  // text.
  QUrl url(const char* name) const { return QUrl::fromLocalFile(QString::fromStdString((root / name).string())); }

  // Must stay declared before root: members initialise in declaration order, and root reads
  // dir.path().
  QTemporaryDir dir;
  fs::path root = dir.path().toStdString();
};

// Builds a shown page wired to the fakes in services; the fixed 760 by 640 size keeps captured
// screenshots comparable between runs.
std::unique_ptr<ConvertView> convertPage(PageServices& services) {
  auto page = std::make_unique<ConvertView>(*services.store, services.navigation, services.engine, services.workers,
                                            services.settings, services.reservations, services.dialogs,
                                            services.platform);
  page->resize(760, 640);
  page->show();
  return page;
}

// Yields null whenever the page shows another phase view, which the tests use to tell which phase
// is on screen.
DropZone* zoneOf(const ConvertView& page) { return qobject_cast<DropZone*>(page.phaseView()); }

// Requires the zone to hold a QLabel named dropTitle, since the result of findChild is used
// without a check.
QString dropTitle(const DropZone& zone) { return zone.findChild<QLabel*>(QStringLiteral("dropTitle"))->text(); }

// Returns a new QMimeData that the caller owns; the tests hold it in a unique_ptr.
QMimeData* urls(const QList<QUrl>& list) {
  auto* data = new QMimeData;
  data->setUrls(list);
  return data;
}

// The platform's drag over the zone and away again, and a drop on it.
bool dragEnter(QWidget* zone, const QMimeData& data) {
  // The returned acceptance is what Qt uses to decide whether the drag may go on to a drop.
  QDragEnterEvent event(QPoint(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(zone, &event);
  return event.isAccepted();
}
void dragLeave(QWidget* zone) {
  QDragLeaveEvent event;
  QApplication::sendEvent(zone, &event);
}
// A drop comes after the drag entered, as with a real drag.
bool drop(QWidget* zone, const QMimeData& data) {
  // The enter's own acceptance is ignored; only the drop's acceptance is reported.
  dragEnter(zone, data);
  QDropEvent event(QPointF(40, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(zone, &event);
  return event.isAccepted();
}

// Gives an empty string when there is no phase view or no failureMessage label, so a comparison
// fails instead of dereferencing null.
QString failureMessage(const ConvertView& page) {
  const auto* view = page.phaseView();
  const auto* label = view ? view->findChild<QLabel*>(QStringLiteral("failureMessage")) : nullptr;
  return label ? label->text() : QString();
}

// Five zero-delay stages; the parsing stage reports file 0 of 1. A Hold attached to a step lets
// the test stop the run there, and a null Hold means no stop.
std::vector<Step<ConversionStage>> oneFileStages(const std::shared_ptr<Hold>& beforeParsing,
                                                 const std::shared_ptr<Hold>& beforeDone) {
  return {{milliseconds(0), ConversionStage{ConversionStage::scanning{}}},
          {milliseconds(0), ConversionStage{ConversionStage::parsing{"Sources/App/ContentView.swift", 0, 1}},
           beforeParsing},
          {milliseconds(0), ConversionStage{ConversionStage::generating{}}},
          {milliseconds(0), ConversionStage{ConversionStage::writingProject{}}},
          {milliseconds(0), ConversionStage{ConversionStage::done{}}, beforeDone}};
}

// The result a scripted run reports; appName becomes the name of the added project record.
ConversionResult alphaResult() {
  ConversionResult result;
  result.appName = "Alpha";
  result.packageName = "com.example.alpha";
  result.swiftFiles = 1;
  result.swiftLines = 12;
  result.kotlinFiles = 2;
  result.coverage = 1;
  return result;
}

}  // namespace

class ConvertViewTest : public QObject {
  Q_OBJECT

 private slots:
  // The idle zone names only chooseFolder in its focus chain. Text-only data is refused, while a
  // URL targets the zone, changing its title and scaling the badge to 1.12. Leaving restores both,
  // and dragging alone never calls the engine.
  void dragOverTheZoneTargetsIt() {
    PageServices services;
    const auto page = convertPage(services);
    DropZone* zone = zoneOf(*page);
    QVERIFY(zone);
    QCOMPARE(dropTitle(*zone), QStringLiteral("Projektordner hier reinziehen"));
    capturePage(page.get(), QStringLiteral("convert-idle"));
    QCOMPARE(focusChain(page.get()), QStringList{QStringLiteral("chooseFolder")});
    QCOMPARE(unnamedInteractiveWidgets(page.get()), QStringList());

    // Text alone is nothing to drop.
    QMimeData text;
    text.setText(QStringLiteral("Alpha"));
    QVERIFY(!dragEnter(zone, text));
    QVERIFY(!zone->targeted());

    const std::unique_ptr<QMimeData> folder(urls({QUrl::fromLocalFile(QStringLiteral("/tmp"))}));
    QVERIFY(dragEnter(zone, *folder));
    QVERIFY(zone->targeted());
    QCOMPARE(dropTitle(*zone), QStringLiteral("Loslassen!"));
    // QCOMPARE compares doubles fuzzily, so the scale must equal 1.12 only up to rounding.
    QCOMPARE(zone->badgeScale(), 1.12);
    capturePage(page.get(), QStringLiteral("convert-targeted"));
    dragLeave(zone);
    QVERIFY(!zone->targeted());
    QCOMPARE(dropTitle(*zone), QStringLiteral("Projektordner hier reinziehen"));
    QCOMPARE(zone->badgeScale(), 1.0);
    QCOMPARE(services.engine.calls(), QStringList());
  }

  void dropStartsTheFirstItemOnly() {
    PageServices services;
    Projects projects;
    const auto hold = std::make_shared<Hold>();
    // Releasing on exit, even after a failed check, lets the paused worker finish instead of
    // waiting forever.
    const auto releaseOnExit = qScopeGuard([hold] { hold->release(); });
    services.engine.conversions.push_back({oneFileStages(hold, nullptr), alphaResult()});
    const auto page = convertPage(services);
    DropZone* zone = zoneOf(*page);
    // Three folders are dropped, but only Alpha is converted, into its sibling Alpha-Android.
    const std::unique_ptr<QMimeData> three(urls({projects.url("Alpha"), projects.url("Beta"), projects.url("Gamma")}));
    QVERIFY(drop(zone, *three));
    // QTRY_VERIFY polls while processing events until the worker has reached the hold.
    QTRY_VERIFY(hold->reached());
    const QString alpha = QString::fromStdString((projects.root / "Alpha").string());
    // Both %1 placeholders take the same argument, giving "convert <root>/Alpha ->
    // <root>/Alpha-Android".
    QCOMPARE(services.engine.calls(), QStringList{QStringLiteral("convert %1 -> %1-Android").arg(alpha)});
    QVERIFY(qobject_cast<RunningView*>(page->phaseView()));
  }

  void refusedItemsShowTheFailureAndTryAgain() {
    PageServices services;
    Projects projects;
    const auto page = convertPage(services);
    // A single file, and an address that names nothing on this machine.
    for (const QUrl& item : {projects.url("Main.swift"), QUrl(QStringLiteral("https://example.com/App"))}) {
      const std::unique_ptr<QMimeData> data(urls({item}));
      QVERIFY(drop(zoneOf(*page), *data));
      QCOMPARE(failureMessage(*page), notAFolder);
      if (item.isLocalFile()) {
        capturePage(page.get(), QStringLiteral("convert-failed"));
        QCOMPARE(focusChain(page.get()), QStringList{QStringLiteral("retry")});
        QCOMPARE(unnamedInteractiveWidgets(page.get()), QStringList());
      }
      // The retry button is looked up on the failure view and clicked without a null check.
      page->phaseView()->findChild<QPushButton*>(QStringLiteral("retry"))->click();
      QVERIFY(zoneOf(*page));
    }
    // No refused item may add a record or reach the engine.
    QVERIFY(services.store->projects().empty());
    QCOMPARE(services.engine.calls(), QStringList());
    // A drop without URLs is not taken and changes nothing.
    QMimeData empty;
    QVERIFY(!drop(zoneOf(*page), empty));
    QVERIFY(zoneOf(*page));
  }

  void folderPanel() {
    PageServices services;
    Projects projects;
    // An empty step list lets the scripted run report its result at once.
    services.engine.conversions.push_back({{}, alphaResult()});
    const auto page = convertPage(services);
    // Scripted answers in order: an empty string stands for a cancelled dialog, then the Beta
    // folder.
    services.dialogs.folders = {QString(), QString::fromStdString((projects.root / "Beta").string())};
    auto* choose = page->phaseView()->findChild<QPushButton*>(QStringLiteral("chooseFolder"));
    QCOMPARE(choose->text(), QStringLiteral("Ordner auswählen …"));
    // Cancelled: nothing happens.
    choose->click();
    QVERIFY(zoneOf(*page));
    QCOMPARE(services.engine.calls(), QStringList());
    // The button is looked up again, as the first click may have left a different phase view in
    // place.
    page->phaseView()->findChild<QPushButton*>(QStringLiteral("chooseFolder"))->click();
    QTRY_VERIFY(!services.store->projects().empty());
    QCOMPARE(services.store->projects().front().inputPath, QString::fromStdString((projects.root / "Beta").string()));
    // Two dialog calls confirm that both clicks asked for a folder.
    QCOMPARE(services.dialogs.calls.size(), 2);
  }

  void finishedRunIsRecordedAndShown() {
    // Without opening Android Studio, opening it, and an open that fails, which is told.
    for (const auto& [openStudio, opens] : {std::pair(false, true), std::pair(true, true), std::pair(true, false)}) {
      PageServices services;
      Projects projects;
      services.settings.setOpenStudioAfter(openStudio);
      services.platform.opensSucceed = opens;
      const ProjectRecord older = record(QStringLiteral("Älter"));
      // One older record exists first, so the new record must appear at the front, making two.
      services.store->setProjects({older});
      const auto parsing = std::make_shared<Hold>();
      const auto done = std::make_shared<Hold>();
      const auto releaseOnExit = qScopeGuard([parsing, done] {
        parsing->release();
        done->release();
      });
      // Two placeholders in the package's Kotlin, where the repairers look; none counts elsewhere.
      services.engine.conversions.push_back(
          {oneFileStages(parsing, done), alphaResult(),
           {{"app/src/main/java/com/example/alpha/ContentView.kt",
             "fun load() = TODO(\"tovrane: fetch()\")\n@Composable fun Map() { Unsupported(\"Map()\") }\n"},
            {"app/src/main/java/tovrane/runtime/SwiftUI.kt", "// TODO(\"tovrane: example\")\n"}}});
      const auto page = convertPage(services);
      const std::unique_ptr<QMimeData> alpha(urls({projects.url("Alpha")}));
      drop(zoneOf(*page), *alpha);

      // The running view follows every step in place, the logo swinging.
      // Guarded: a view made after this one was deleted may take its address.
      QPointer<RunningView> running = qobject_cast<RunningView*>(page->phaseView());
      QVERIFY(running);
      QTRY_VERIFY(parsing->reached());
      QCOMPARE(running->step(), QStringLiteral("Projekt wird gelesen …"));
      // Progress must reach 0.05 while paused at parsing, and 0.95 once writingProject is
      // reported.
      QTRY_COMPARE(running->progress(), 0.05);
      QCOMPARE(running->spread(), 1.0);
      if (!openStudio) {
        capturePage(page.get(), QStringLiteral("convert-running"));
      }
      parsing->release();
      QTRY_COMPARE(running->step(), QStringLiteral("Android-Studio-Projekt wird geschrieben …"));
      QCOMPARE(running->progress(), 0.95);
      QVERIFY(running);
      // The same RunningView object stays on screen across steps rather than being rebuilt.
      QCOMPARE(page->phaseView(), running.data());
      done->release();

      // Waits for the record that the finished run adds after done is released.
      QTRY_COMPARE(services.store->projects().size(), std::size_t(2));
      const ProjectRecord& added = services.store->projects().front();
      QCOMPARE(added.name, QStringLiteral("Alpha"));
      QCOMPARE(added.placeholders, std::optional(2));
      const QString output = QString::fromStdString((projects.root / "Alpha-Android").string());
      QCOMPARE(added.outputPath, output);
      QCOMPARE(services.platform.calls.filter(QStringLiteral("studio")),
               openStudio ? QStringList{QStringLiteral("studio ") + output} : QStringList());
      // On a failed open the warning names the output path at its end.
      QCOMPARE(services.dialogs.warnings.size(), opens ? 0 : 1);
      if (!opens) {
        QVERIFY(services.dialogs.warnings[0].startsWith(QStringLiteral("Android Studio nicht geöffnet: ")));
        QVERIFY(services.dialogs.warnings[0].endsWith(QStringLiteral("liegt unter:\n") + output));
      }
      // After a finished run the page navigates to the new record's project page and resets to
      // Idle.
      QCOMPARE(services.navigation.page(), Page::project(added.id));
      // The model is reset: the page would show the drop zone again.
      QVERIFY(std::holds_alternative<conversion_phase::Idle>(page->model().phase()));
      QVERIFY(zoneOf(*page));
    }
  }

  void leavingDuringARunAddsNoRecord() {
    PageServices services;
    Projects projects;
    const auto hold = std::make_shared<Hold>();
    const auto releaseOnExit = qScopeGuard([hold] { hold->release(); });
    services.engine.conversions.push_back({oneFileStages(hold, nullptr), alphaResult()});
    auto page = convertPage(services);
    const std::unique_ptr<QMimeData> alpha(urls({projects.url("Alpha")}));
    drop(zoneOf(*page), *alpha);
    QTRY_VERIFY(hold->reached());
    // Destroys the page while the run is paused, then lets the worker finish; waitForAll plus
    // processEvents deliver any late result, which must add no record, open no studio and leave
    // navigation on the overview.
    page.reset();
    hold->release();
    QVERIFY(services.workers.waitForAll(test::patience));
    QCoreApplication::processEvents();
    QVERIFY(services.store->projects().empty());
    QCOMPARE(services.navigation.page(), Page::overview());
    QCOMPARE(services.platform.calls.filter(QStringLiteral("studio")), QStringList());
  }

  // Runs the real engine on a copy of examples/Counter, so the source tree is never written.
  void convertsAnExampleOnTheRealEngine() {
    PageServices services;
    CoreEngine engine;
    QTemporaryDir dir;
    const fs::path project = fs::path(dir.path().toStdString()) / "Counter";
    fs::copy(fs::path(tovrane::testsupport::sourceDir) / "examples/Counter", project, fs::copy_options::recursive);
    ConvertView page(*services.store, services.navigation, engine, services.workers, services.settings,
                     services.reservations, services.dialogs, services.platform);
    page.show();
    // Its ".xcodeproj" package stands for the folder that holds it.
    const std::unique_ptr<QMimeData> dropped(
        urls({QUrl::fromLocalFile(QString::fromStdString((project / "Counter.xcodeproj").string()))}));
    QVERIFY(drop(zoneOf(page), *dropped));
    QTRY_VERIFY(!services.store->projects().empty());
    const ProjectRecord& added = services.store->projects().front();
    QCOMPARE(added.inputPath, QString::fromStdString(project.string()));
    QCOMPARE(added.outputPath, QString::fromStdString(project.string() + "-Android"));
    QVERIFY(fs::exists(project.string() + "-Android/TOVRANE_BERICHT.md"));
    QVERIFY(added.swiftFiles > 0);
    QCOMPARE(services.navigation.page(), Page::project(added.id));
    // Waiting for the workers here lets them finish before the temporary folder is removed.
    QVERIFY(services.workers.waitForAll(test::patience));
  }
};

TOVRANE_APP_TEST(ConvertViewTest)
#include "ConvertViewTest.moc"
