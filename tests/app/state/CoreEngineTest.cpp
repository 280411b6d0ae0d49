/*
 * Runs the app's CoreEngine against real core code. It covers conversion of the example projects
 * and the translation of any core exception into a German EngineError. It also covers the repair
 * ladder built from the repair card's fields, the ladder and agent repairers, device runs, tool
 * look-ups and the local model runtime. Cases that need a machine use EngineWorld: a fake root
 * with installed tools, an HTTP server that answers by path, and scripted builds whose tasks can
 * be read back. Outcomes are compared as text through thrown, and callbacks from worker threads
 * are collected by Reports under a mutex.
 */
#include "app/state/AIRepairModel.hpp"
#include "app/state/ConversionModel.hpp"
#include "app/state/CoreEngine.hpp"
#include "app/state/JobCenter.hpp"
#include "app/state/Keychain.hpp"
#include "app/state/OutputReservations.hpp"
#include "app/state/Settings.hpp"
#include "app/state/ToolLookup.hpp"
#include "app/state/Workers.hpp"
#include "core/support/Cancelled.hpp"
#include "core/support/Files.hpp"
#include "core/support/Http.hpp"
#include "core/support/Process.hpp"
#include "tests/app/AppTest.hpp"
#include "tests/app/fakes/EngineWorld.hpp"
#include "tests/app/fakes/Fakes.hpp"
#include "tests/support/BuildPaths.hpp"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fstream>
#include <mutex>

using namespace tovrane::app;
namespace fs = std::filesystem;

// Lets QTest data columns carry a std::exception_ptr.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {
// The Counter example in the source tree; its four Swift files give the stage counts below.
const fs::path counter = fs::path(tovrane::testsupport::sourceDir) / "examples/Counter";

// The kind and text of the EngineError that call throws; "none" when it returns.
template <typename Call>
QString thrown(Call&& call) {
  // Only EngineError is caught, so any other exception escapes and fails the test.
  try {
    call();
  } catch (const EngineError& error) {
    // The names must stay in the order of EngineError::Kind's values, because the kind is used as
    // the index.
    const char* kinds[] = {"failed", "missing", "cancelled"};
    return QString::fromUtf8(kinds[static_cast<int>(error.kind())]) + QStringLiteral(": ") +
           QString::fromStdString(error.what());
  }
  return QStringLiteral("none");
}

// What a repair or a device run reported, from any thread.
class Reports {
 public:
  // Each callback locks because repairs and runs may report from worker threads; the lambdas keep
  // this, so a Reports must outlive whatever holds them.
  RepairEvents events() {
    return [this](const AIRepairEvent& event) {
      const std::lock_guard lock(mutex_);
      events_.push_back(event);
    };
  }
  StatusCallback statuses() {
    return [this](const std::string& status) {
      const std::lock_guard lock(mutex_);
      statuses_.push_back(QString::fromStdString(status));
    };
  }
  template <typename Event>
  std::vector<Event> only() const {
    const std::lock_guard lock(mutex_);
    std::vector<Event> found;
    for (const AIRepairEvent& event : events_) {
      if (const auto* wanted = std::get_if<Event>(&event)) {
        found.push_back(*wanted);
      }
    }
    return found;
  }
  QStringList statusTexts() const {
    const std::lock_guard lock(mutex_);
    return statuses_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<AIRepairEvent> events_;
  QStringList statuses_;
};

// Trips converted below root: its AddTripView.kt holds two placeholders.
fs::path convertedTrips(CoreEngine& engine, const fs::path& root) {
  // Stages are ignored; a failing conversion throws straight out to the calling test.
  const fs::path output = root / "Trips-Android";
  engine.convert(fs::path(tovrane::testsupport::sourceDir) / "examples/Trips", output, {}, [](const ConversionStage&) {});
  return output;
}
// Relative to the converted project's root.
const fs::path addTripView = "app/src/main/java/com/example/trips_planner/AddTripView.kt";
}  // namespace

class CoreEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void convertReportsCoresStagesInOrder() {
    QTemporaryDir dir;
    CoreEngine engine;
    std::vector<ConversionStage> stages;
    const fs::path output = fs::path(dir.path().toStdString()) / "Counter-Android";
    const ConversionResult result =
        engine.convert(counter, output, {}, [&stages](const ConversionStage& stage) { stages.push_back(stage); });

    // One parsing stage per Swift file in file-name order, each with its zero-based index and the
    // total of four.
    const std::vector<ConversionStage> expected{
        {ConversionStage::scanning{}},
        {ConversionStage::parsing{"Counter/ContentView.swift", 0, 4}},
        {ConversionStage::parsing{"Counter/CounterApp.swift", 1, 4}},
        {ConversionStage::parsing{"Counter/CounterTheme.swift", 2, 4}},
        {ConversionStage::parsing{"Counter/SettingsView.swift", 3, 4}},
        {ConversionStage::generating{}},
        {ConversionStage::writingProject{}},
        {ConversionStage::done{}},
    };
    QVERIFY(stages == expected);
    QCOMPARE(result.outputDirectory, output);
    // A written project file proves the output exists and was not only reported.
    QVERIFY(fs::is_regular_file(output / "settings.gradle.kts"));
  }

  void failuresBecomeEngineErrorsWithTheirText_data() {
    QTest::addColumn<QString>("project");  // relative to the temporary folder, or "Counter"
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");  // {dir} stands for the temporary folder
    // An empty folder has nothing to convert, and core's own text passes through.
    QTest::newRow("no Swift files") << "Leer" << "Leer-Android"
                                    << "Im Ordner Leer wurden keine Swift-Dateien gefunden.";
    // Datei is a plain file, so the output folder below it cannot be made; the message starts with
    // the full output path, then the system's text.
    QTest::newRow("output below a file") << "Counter" << "Datei/Counter-Android" << "{dir}/Datei/Counter-Android: ";
  }
  void failuresBecomeEngineErrorsWithTheirText() {
    QFETCH(QString, project);
    QFETCH(QString, output);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    fs::create_directory(root / "Leer");
    // Creates the file Datei that the second row tries to use as a folder.
    std::ofstream(root / "Datei") << "x";
    CoreEngine engine;
    try {
      engine.convert(project == "Counter" ? counter : root / project.toStdString(), root / output.toStdString(), {},
                     [](const ConversionStage&) {});
      QFAIL("no error");
    } catch (const EngineError& error) {
      QCOMPARE(error.kind(), EngineError::Kind::failed);
      // replace changes message in place, putting the temporary folder's path into the expected
      // start.
      QVERIFY2(QString::fromStdString(error.what()).startsWith(message.replace("{dir}", dir.path())), error.what());
    }
    // A failed conversion leaves no output folder behind.
    QVERIFY(!fs::exists(root / output.toStdString()));
  }

  // What reaches the user from a failure of core is German: core's own
  // texts as they are, the system's message of a file error by its number,
  // and a German sentence around anything else.
  void coreFailuresReadInGerman_data() {
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("expected");
    using tovrane::files::FileError;
    // A known errno is turned into its German system text after the path.
    QTest::newRow("disk full") << std::make_exception_ptr(FileError("/p/A.kt", ENOSPC))
                               << "failed: /p/A.kt: Kein Speicherplatz mehr frei";
    QTest::newRow("no rights") << std::make_exception_ptr(FileError("/p", EACCES))
                               << "failed: /p: Keine Berechtigung";
    // An errno without its own German text falls back to its number.
    QTest::newRow("a rare system error")
        << std::make_exception_ptr(FileError("/p", ENOTSOCK))
        << QStringLiteral("failed: /p: Systemfehler %1").arg(ENOTSOCK);
    QTest::newRow("core's own file text")
        << std::make_exception_ptr(FileError("/p", "ist keine gewöhnliche Datei", EINVAL))
        << "failed: /p: ist keine gewöhnliche Datei";
    QTest::newRow("a tool that cannot start")
        << std::make_exception_ptr(tovrane::process::StartError(ENOENT, "/usr/bin/codex"))
        << "failed: Das Programm /usr/bin/codex ließ sich nicht starten: Datei oder Ordner nicht gefunden.";
    // Only the tool's base name is quoted, not its path.
    QTest::newRow("a tool whose keeper died")
        << std::make_exception_ptr(tovrane::process::KeeperLostError("/usr/bin/codex"))
        << "failed: „codex“ wurde beendet, weil das Hilfsprogramm, das es überwacht (tovrane-keeper), unerwartet "
           "geendet hat. Alles, was es gestartet hatte, wurde mit beendet.";
    QTest::newRow("a tool past its time limit")
        << std::make_exception_ptr(tovrane::process::TimeoutError("Claude Code", std::chrono::minutes(30)))
        << "failed: Claude Code hat nach 30 Minuten nicht geendet und wurde beendet.";
    // 64 shifted left by 20 is 67108864 bytes, which is shown as 64 MB.
    QTest::newRow("a tool past its output limit")
        << std::make_exception_ptr(tovrane::process::OutputLimitError("/opt/sdk/gradlew", std::size_t{64} << 20))
        << "failed: „gradlew“ hat mehr als 64 MB ausgegeben und wurde beendet.";
    QTest::newRow("a transport failure")
        << std::make_exception_ptr(tovrane::http::HttpError(tovrane::http::ErrorKind::timeout, "Zeitüberschreitung."))
        << "failed: Zeitüberschreitung.";
    QTest::newRow("a missing tool")
        << std::make_exception_ptr(tovrane::DeviceLauncher::LaunchError::missing("Kein SDK."))
        << "missing: Kein SDK.";
    // Cancelled maps to the cancelled kind, not to failed.
    QTest::newRow("cancelled") << std::make_exception_ptr(tovrane::Cancelled()) << "cancelled: Abgebrochen.";
    QTest::newRow("out of memory") << std::make_exception_ptr(std::bad_alloc())
                                   << "failed: Nicht genug Arbeitsspeicher.";
    // A known errno takes precedence over the context text, so pipe is not shown.
    QTest::newRow("a system error") << std::make_exception_ptr(std::system_error(EMFILE, std::generic_category(), "pipe"))
                                    << "failed: Zu viele offene Dateien.";
    // Anything else keeps its what() text in parentheses after a German sentence.
    QTest::newRow("anything else") << std::make_exception_ptr(std::out_of_range("vector::_M_range_check"))
                                   << "failed: Unerwarteter interner Fehler (vector::_M_range_check).";
  }
  void coreFailuresReadInGerman() {
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, expected);
    // The stored failure is rethrown inside the call and converted through engineError, so thrown
    // sees the result.
    QCOMPARE(thrown([&] {
               try {
                 std::rethrow_exception(failure);
               } catch (const std::exception& error) {
                 throw engineError(error);
               }
             }),
             expected);
  }

  // The whole road on the real engine: a dropped project package, the
  // conversion on a worker, the project written, the model finished.
  void theConversionModelRunsOnIt() {
    // Clears stored settings so an earlier run's output mode or folder cannot leak in.
    QSettings(QStringLiteral("TovraneAndroid")).clear();
    QTemporaryDir dir;
    Settings settings;
    settings.setOutputMode(OutputMode::custom);
    settings.setOutputFolder(dir.path());
    CoreEngine engine;
    OutputReservations reservations;
    Workers workers;
    ConversionModel model(engine, workers, settings, reservations);
    QStringList steps;
    // Records the step of each Running phase; the other phases carry no step.
    connect(&model, &ConversionModel::phaseChanged, [&model, &steps] {
      if (const auto* running = std::get_if<conversion_phase::Running>(&model.phase())) {
        steps << running->step;
      }
    });

    // Started from the .xcodeproj inside the example, the way a dropped package arrives.
    model.start(counter / "Counter.xcodeproj");
    // The conversion runs on a worker, so the test waits for the Finished phase.
    QTRY_VERIFY(std::holds_alternative<conversion_phase::Finished>(model.phase()));
    const fs::path output = fs::path(dir.path().toStdString()) / "Counter-Android";
    QCOMPARE(model.result()->outputDirectory, output);
    QCOMPARE(model.result()->swiftFiles, 4);
    QVERIFY(fs::is_regular_file(output / "TOVRANE_BERICHT.md"));
    // Nine steps: two come before the first file's translation at index 2, and the last one reads
    // Fertig.
    QCOMPARE(steps.size(), 9);
    QCOMPARE(steps[2], QStringLiteral("Übersetze ContentView.swift"));
    QCOMPARE(steps.last(), QStringLiteral("Fertig"));
  }

  // The repair card's fields through core's rules: blank keys and an unnamed
  // local model give no rung, and then no start.
  void theRepairLadderFollowsCoresRules_data() {
    QTest::addColumn<QString>("geminiKey");
    QTest::addColumn<bool>("useLocal");
    QTest::addColumn<QString>("localModel");
    QTest::addColumn<QStringList>("ladder");
    // No key and the local model turned off, so a named model alone adds no rung.
    QTest::newRow("nothing") << "" << false << "qwen2.5-coder:7b" << QStringList{};
    QTest::newRow("local model on, none chosen") << "" << true << "" << QStringList{};
    QTest::newRow("local model") << "" << true << "qwen2.5-coder:7b" << QStringList{"Lokal qwen2.5-coder:7b"};
    QTest::newRow("a blank key") << " \t" << false << "" << QStringList{};
    QTest::newRow("a Gemini key") << "g-key" << false << ""
                                  << QStringList{"Gemini gemini-flash-latest", "Gemini gemini-pro-latest"};
  }
  void theRepairLadderFollowsCoresRules() {
    QFETCH(QString, geminiKey);
    QFETCH(bool, useLocal);
    QFETCH(QString, localModel);
    QFETCH(QStringList, ladder);
    QSettings(QStringLiteral("TovraneAndroid")).clear();
    // Removes any stored key so that only the fields set below count.
    QFile::remove(Keychain::file());
    CoreEngine engine;
    test::FakePlatform platform;
    Settings settings;
    test::FakeClock clock;
    Workers workers;
    ToolLookup tools(engine, workers);
    JobCenter jobs(JobServices{engine, workers, settings, platform, tools, clock, [] { return nullptr; }});
    AIRepairModel& model = jobs.repair("/p/Demo-Android", "Demo");
    model.setBackend(Backend::api);
    model.setGeminiKey(geminiKey);
    // The preferred provider has no key here, so it adds no rung.
    model.setPreferred(AIProvider::openAI);
    model.setUseLocal(useLocal);
    model.setLocalModel(localModel);
    QStringList labels;
    for (const ModelTier& tier : engine.ladder(model.apiOptions())) {
      labels << QString::fromStdString(tier.label());
    }
    QCOMPARE(labels, ladder);
    // Starting is allowed exactly when the ladder has at least one rung.
    QCOMPARE(model.canStart(), !ladder.isEmpty());
  }

  // The ladder repairer on a generated project: the provider's answer is
  // written, the build checked, the report's section appended; a cancel
  // before the first model call and a refused key end as the model expects.
  void theLadderRepairerIsCores_data() {
    QTest::addColumn<QString>("outcome");
    QTest::newRow("repaired") << "none";
    QTest::newRow("cancelled") << "cancelled: Abgebrochen.";
    QTest::newRow("refused key")
        << "failed: Der API-Schlüssel ist ungültig oder hat keine Berechtigung.";
  }
  void theLadderRepairerIsCores() {
    QFETCH(QString, outcome);
    test::EngineWorld world;
    const fs::path project = convertedTrips(world.engine, world.machine.root());
    // Builds run through the scripted fake with no outcomes queued.
    world.useBuilds(project, {});
    // The expected file content once the model's answer is applied; both model paths answer with
    // it.
    const std::string repaired = test::EngineWorld::repaired(tovrane::files::readFile(project / addTripView));
    tovrane::fakes::FakeReply answer = test::EngineWorld::geminiAnswer(repaired);
    if (outcome.startsWith("failed")) {
      // A 401 from the provider becomes the refused-key failure.
      answer.status = 401;
    }
    world.server.on(test::EngineWorld::flashPath, answer);
    world.server.on(test::EngineWorld::proPath, answer);
    Reports reports;
    std::unique_ptr<Repairer> repairer =
        world.engine.ladderRepairer(project, AIRepairOptions("g-key", AIProvider::gemini), reports.events());
    if (outcome.startsWith("cancelled")) {
      // Cancelled before run, so neither a model call nor a build happens.
      repairer->cancel();
    }
    AIRepairResult result;
    QCOMPARE(thrown([&] { result = repairer->run(); }), outcome);
    if (outcome != "none") {
      // Neither the cancel nor the refused key reaches the build.
      QVERIFY(world.gradleTasks().empty());
      return;
    }
    // Both files with open places: the placeholders of the form and the
    // noted navigation links of the list.
    QCOMPARE(result.filesRepaired, 2);
    // The build after the repair compiled, and it ran as a single compileDebugKotlin task.
    QCOMPARE(result.compiled, std::optional(true));
    QCOMPARE(tovrane::files::readFile(project / addTripView), repaired);
    const std::vector<std::string> builds = world.gradleTasks();
    QCOMPARE(builds.size(), std::size_t(1));
    QVERIFY2(builds.front().starts_with("compileDebugKotlin"), builds.front().c_str());
    // Exactly one compile round was reported.
    QVERIFY((reports.only<repair_event::CompileRound>() == std::vector{repair_event::CompileRound{1, 0}}));
    // The repair appends its own section to the project's report.
    QVERIFY(tovrane::files::readFile(project / "TOVRANE_BERICHT.md").find("KI-Reparatur") != std::string::npos);
  }

  // The Codex agent runs the located tool; its failures and a cancel before
  // its start reach the model as EngineError.
  void theCodexRepairerIsCores_data() {
    QTest::addColumn<int>("status");  // -1: the tool cannot start
    QTest::addColumn<bool>("cancelFirst");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("runs") << 0 << false << "none";
    QTest::newRow("fails") << 3 << false << "failed: KI-API-Fehler 3: kaputt";
    QTest::newRow("cancelled before its start") << 0 << true << "cancelled: Abgebrochen.";
    QTest::newRow("cannot start") << -1 << false
                                  << "failed: Das Programm {codex} ließ sich nicht starten: Datei oder Ordner nicht "
                                     "gefunden.";
  }
  void theCodexRepairerIsCores() {
    QFETCH(int, status);
    QFETCH(bool, cancelFirst);
    QFETCH(QString, outcome);
    test::EngineWorld world;
    const fs::path project = convertedTrips(world.engine, world.machine.root());
    world.useBuilds(project, {});
    const std::optional<std::string> codex = world.engine.locateCodex();
    // The agent tool is found in the fake machine's /usr/local/bin.
    QCOMPARE(codex, std::optional((world.machine.root() / "usr/local/bin/codex").string()));
    tovrane::testsupport::FakeTool tool;
    // Status -1 first installs a tool that exits with 0, which is then overwritten below.
    tool.status = std::max(status, 0);
    tool.errorOutput = "kaputt";
    tool.install(*codex);
    if (status < 0) {
      // A script whose interpreter does not exist, so starting it fails with ENOENT.
      tovrane::files::writeAtomic(*codex, "#!/nonexistent/sh\n", 0755);
    }
    Reports reports;
    std::unique_ptr<Repairer> repairer =
        world.engine.codexRepairer(project, *codex, FixKnowledge(false, false, ""), reports.events());
    if (cancelFirst) {
      repairer->cancel();
    }
    // The located path is filled in because the start error names the program.
    QCOMPARE(thrown([&] { repairer->run(); }), outcome.replace("{codex}", QString::fromStdString(*codex)));
    // Only a successful agent run is followed by a build.
    QCOMPARE(world.gradleTasks().size(), std::size_t(outcome == "none" ? 1 : 0));
  }

  // Devices, the Android run with its statuses, a cancel that stops only the
  // runs under way, and no iOS simulator on Linux.
  void theDeviceLauncherIsCores() {
    test::EngineWorld world;
    const fs::path project = world.machine.root() / "Demo-Android";
    // A minimal manifest marks the folder as a converted project with a package name.
    tovrane::files::writeFile(project / ".tovrane/manifest.json",
                              R"({"packageName": "com.example.demo", "sourceRoot": "/src/Demo", "files": {}})");
    world.useBuilds(project, {});
    // The fake SDK offers one emulator.
    QVERIFY((world.engine.androidDevices() ==
             std::vector{TestDevice{"Pixel_8_API_35", "Pixel 8 API 35", TestDevice::Kind::android, "API 35"}}));

    Reports first;
    QCOMPARE(thrown([&] { world.engine.runAndroid(project, world.avd, first.statuses()); }), QStringLiteral("none"));
    // The statuses arrive in order: boot, build, install, running.
    QCOMPARE(first.statusTexts(), (QStringList{"Starte Pixel 8 API 35 …", "Baue die Android-App …",
                                               "Installiere auf dem Emulator …", "Läuft auf Pixel 8 API 35"}));

    // The boot is held, so the run stays under way until it is cancelled.
    world.holdBoot();
    Workers workers;
    Reports held;
    QString heldOutcome;
    // The run goes to a worker so the test thread is free to cancel it.
    workers.run([&] { heldOutcome = thrown([&] { world.engine.runAndroid(project, world.avd, held.statuses()); }); });
    // Waiting for the build status makes sure the run is under way before the cancel.
    QTRY_VERIFY(held.statusTexts().contains("Baue die Android-App …"));
    // Cancels only the runs under way; the later run below is not affected.
    world.engine.cancelDeviceRuns();
    QVERIFY(workers.waitForAll(test::patience));
    QCOMPARE(heldOutcome, QStringLiteral("cancelled: Abgebrochen."));

    // A run after the cancel is not stopped (and fails on a project that cannot be built).
    world.holdBoot(false);
    // One scripted build that prints a failure and exits with status 1.
    world.useBuilds(project, {{"FAILURE: Build failed.\n", 1}});
    QVERIFY(thrown([&] { world.engine.runAndroid(project, world.avd, [](const std::string&) {}); })
                .startsWith("failed: Build fehlgeschlagen:"));

    // Linux has no iOS simulator: no devices, and a run fails with the missing kind.
    QVERIFY(!world.engine.canRunIOSSimulator());
    QVERIFY(world.engine.iosDevices().empty());
    QCOMPARE(thrown([&] { world.engine.runIOS(counter, "A1B2", [](const std::string&) {}); }),
             QStringLiteral("missing: Xcode wurde nicht gefunden – die iOS-App lässt sich nur auf einem Mac mit "
                            "installiertem Xcode im Simulator starten."));
  }

  // The tool look-ups and the local model runtime are core's.
  void toolsAndLocalModelsAreCores() {
    test::EngineWorld world;
    QCOMPARE(world.engine.locateClaudeCode(), std::optional((world.machine.root() / "usr/local/bin/claude").string()));
    QCOMPARE(world.engine.recommendedLocalModels().size(), std::size_t(3));
    QCOMPARE(world.engine.recommendedLocalModels().front().name, std::string_view("qwen2.5-coder:7b"));
    // Nothing counts as installed until the runtime's program exists in the fake machine.
    QVERIFY(!world.engine.localModelsInstalled());
    world.machine.tool("/usr/local/bin/ollama");
    QVERIFY(world.engine.localModelsInstalled());

    tovrane::fakes::FakeReply tags;
    // Only the coder model is kept, and its size of 4700000000 bytes is reported as 4.7.
    tags.body = R"({"models": [{"name": "nomic-embed-text", "size": 1}, {"name": "qwen2.5-coder:7b", "size": 4700000000}]})";
    world.server.on("/api/tags", tags);
    QVERIFY(world.engine.ensureLocalModelsRunning());
    QVERIFY((world.engine.installedLocalModels() == std::vector{LocalModel{"qwen2.5-coder:7b", 4.7}}));

    tovrane::fakes::FakeReply pull;
    // A progress line with 5 of 10 done, followed by an error line.
    pull.body = "{\"status\": \"pulling\", \"total\": 10, \"completed\": 5}\n{\"error\": \"kein Platz\"}\n";
    world.server.on("/api/pull", pull);
    std::vector<double> fractions;
    QCOMPARE(thrown([&] {
               world.engine.pullLocalModel("qwen2.5-coder:14b",
                                           [&fractions](double fraction, const std::string&) { fractions.push_back(fraction); });
             }),
             QStringLiteral("failed: KI-API-Fehler 0: kein Platz"));
    // 5 of 10 gives the single fraction 0.5; the error line then ends the pull as a failure with
    // code 0 and its text.
    QVERIFY((fractions == std::vector{0.5}));
  }
};

TOVRANE_APP_TEST(CoreEngineTest)
#include "CoreEngineTest.moc"
