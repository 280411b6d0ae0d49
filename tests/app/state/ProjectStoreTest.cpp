#include "app/state/AppPaths.hpp"
#include "app/state/ProjectHistoryFile.hpp"
#include "app/state/ProjectStore.hpp"
#include "core/support/Json.hpp"
#include "tests/app/AppTest.hpp"
#include "tests/app/fakes/Fakes.hpp"
#include "tests/app/state/StoreFiles.hpp"

#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <cstdint>

using namespace tovrane::app;
using test::contentOf;

Q_DECLARE_METATYPE(std::vector<ProjectRecord>)
Q_DECLARE_METATYPE(std::vector<tovrane::ConversionWarning>)

namespace {

QString historyPath() { return test::appFile("projekte.json"); }
QString backupPath() { return test::appFile("projekte.json.bak"); }

QStringList names(const ProjectStore& store) {
  QStringList list;
  for (const ProjectRecord& record : store.projects()) list.append(record.name);
  return list;
}

QDateTime at(qint64 msecsAfterFixedNow) { return test::fixedNow().addMSecs(msecsAfterFixedNow); }

ProjectRecord record(double coverage, int unsupported, std::optional<ProjectRecord::AIRecord> ai = std::nullopt) {
  return ProjectRecord{.id = QUuid::createUuid(), .name = QStringLiteral("App"), .date = at(0),
                       .coverage = coverage, .unsupported = unsupported, .ai = std::move(ai)};
}

ProjectRecord::AIRecord aiRecord(int remaining, std::optional<bool> compiled) {
  return ProjectRecord::AIRecord{.date = at(0), .backend = QStringLiteral("Gemini gemini-2.5-pro"),
                                 .remaining = remaining, .compiled = compiled};
}

// Three records that use every field: newest with a compiled AI record and
// two warnings out of alphabetical order, one whose AI record made no compile
// check, and one without AI record.
std::vector<ProjectRecord> fixtureRecords() {
  return {
      ProjectRecord{
          .id = QUuid(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")),
          .name = QStringLiteral("Wetter Übersicht"),
          .inputPath = QStringLiteral("/home/ich/Projekte/Wetter"),
          .outputPath = QStringLiteral("/home/ich/Projekte/Wetter-Android"),
          .date = at(250),
          .swiftFiles = 12,
          .swiftLines = 3400,
          .kotlinFiles = 14,
          .coverage = 0.6,
          .unsupported = 10,
          .images = 5,
          .colors = 3,
          .warnings = {{"Views/Zeit.swift", "Nicht übersetzt: Modifikator .task", "Text(zeit).task { }"},
                       {"App.swift", "Nicht übersetzt: @main", "@main struct WetterApp: App"}},
          .ai = ProjectRecord::AIRecord{.date = at(3600000),
                                        .backend = QStringLiteral("Claude claude-sonnet-4"),
                                        .fixed = 6,
                                        .remaining = 4,
                                        .compiled = true,
                                        .remainingErrors = 0,
                                        .costUSD = 0.125},
      },
      ProjectRecord{
          .id = QUuid(QStringLiteral("00000000-0000-0000-0000-0000000000a2")),
          .name = QStringLiteral("Notizen"),
          .inputPath = QStringLiteral("/home/ich/Notizen"),
          .outputPath = QStringLiteral("/home/ich/Notizen-Android"),
          .date = at(-86400000),
          .swiftFiles = 2,
          .swiftLines = 80,
          .kotlinFiles = 3,
          .coverage = 0.9,
          .unsupported = 1,
          .images = 0,
          .colors = 1,
          .warnings = {},
          .ai = ProjectRecord::AIRecord{.date = at(-86000000),
                                        .backend = QStringLiteral("Codex"),
                                        .fixed = 1,
                                        .remaining = 0,
                                        .compiled = std::nullopt,
                                        .remainingErrors = 2,
                                        .costUSD = 0},
      },
      ProjectRecord{
          .id = QUuid(QStringLiteral("00000000-0000-0000-0000-000000000003")),
          .name = QStringLiteral("Leer"),
          .inputPath = QStringLiteral("/tmp/Leer"),
          .outputPath = QStringLiteral("/tmp/Leer-Android"),
          .date = at(0),
          .coverage = 1,
      },
  };
}

// fixtureRecords() as the store must write them.
const char* const fixtureText = R"([
  {
    "id": "6F9619FF-8B86-D011-B42D-00C04FC964FF",
    "name": "Wetter Übersicht",
    "inputPath": "/home/ich/Projekte/Wetter",
    "outputPath": "/home/ich/Projekte/Wetter-Android",
    "date": 795173213.25,
    "swiftFiles": 12,
    "swiftLines": 3400,
    "kotlinFiles": 14,
    "coverage": 0.6,
    "unsupported": 10,
    "images": 5,
    "colors": 3,
    "warnings": [
      {
        "file": "Views/Zeit.swift",
        "message": "Nicht übersetzt: Modifikator .task",
        "source": "Text(zeit).task { }"
      },
      {
        "file": "App.swift",
        "message": "Nicht übersetzt: @main",
        "source": "@main struct WetterApp: App"
      }
    ],
    "ai": {
      "date": 795176813.0,
      "backend": "Claude claude-sonnet-4",
      "fixed": 6,
      "remaining": 4,
      "compiled": true,
      "remainingErrors": 0,
      "costUSD": 0.125
    }
  },
  {
    "id": "00000000-0000-0000-0000-0000000000A2",
    "name": "Notizen",
    "inputPath": "/home/ich/Notizen",
    "outputPath": "/home/ich/Notizen-Android",
    "date": 795086813.0,
    "swiftFiles": 2,
    "swiftLines": 80,
    "kotlinFiles": 3,
    "coverage": 0.9,
    "unsupported": 1,
    "images": 0,
    "colors": 1,
    "warnings": [],
    "ai": {
      "date": 795087213.0,
      "backend": "Codex",
      "fixed": 1,
      "remaining": 0,
      "remainingErrors": 2,
      "costUSD": 0.0
    }
  },
  {
    "id": "00000000-0000-0000-0000-000000000003",
    "name": "Leer",
    "inputPath": "/tmp/Leer",
    "outputPath": "/tmp/Leer-Android",
    "date": 795173213.0,
    "swiftFiles": 0,
    "swiftLines": 0,
    "kotlinFiles": 0,
    "coverage": 1.0,
    "unsupported": 0,
    "images": 0,
    "colors": 0,
    "warnings": []
  }
])";

// One valid record as an earlier version or another writer may have left it:
// keys in another order, lower-case id, escaped slashes, a whole-number date,
// keys we do not know, null for the optional values.
const char* const foreignRecord = R"({"unknown": {"x": [1]}, "warnings": [], "colors": 1, "images": 0,
  "unsupported": 1, "coverage": 0.9, "kotlinFiles": 3, "swiftLines": 80, "swiftFiles": 2, "date": 795086813,
  "outputPath": "\/home\/ich\/Notizen-Android", "inputPath": "/home/ich/Notizen", "name": "Notizen",
  "id": "00000000-0000-0000-0000-0000000000a2",
  "ai": {"costUSD": 0, "remainingErrors": 2, "compiled": null, "remaining": 0, "fixed": 1, "backend": "Codex",
         "date": 795087213.0, "note": "ignored"}})";

tovrane::ConversionResult conversion(const char* appName, int lines) {
  return tovrane::ConversionResult{
      .outputDirectory = std::string("/work/") + appName + "-Android",
      .appName = appName,
      .packageName = "de.beispiel.app",
      .swiftFiles = 3,
      .swiftLines = lines,
      .kotlinFiles = 4,
      .warnings = {{"A.swift", "Nicht übersetzt", "x"}},
      .unsupportedCount = 2,
      .images = 1,
      .colors = 2,
      .coverage = 0.75,
  };
}

// n warnings of conversion c, about 230 bytes each in the history file.
std::vector<tovrane::ConversionWarning> manyWarnings(int c, int n) {
  std::vector<tovrane::ConversionWarning> warnings;
  for (int i = 0; i < n; ++i) {
    warnings.push_back({"Sources/Screen" + std::to_string(i % 40) + ".swift",
                        "Unbekannter View 'Chart" + std::to_string(i) + "' (Platzhalter eingefügt)",
                        "Chart(values: model.values" + std::to_string(c) + ").chartLegend(.hidden).padding(12)"});
  }
  return warnings;
}

// Stands in for one window showing the shared store: records what it saw
// each time the store announced a change.
struct Window {
  explicit Window(ProjectStore& store) : store(store) {
    QObject::connect(&store, &ProjectStore::projectsChanged, [this] {
      QStringList names;
      for (const ProjectRecord& record : this->store.projects()) {
        names.append(record.name);
      }
      seen.append(names.join(QLatin1Char(',')));
    });
  }
  ProjectStore& store;
  QStringList seen;
};

}  // namespace

class ProjectStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QDir(AppPaths::folder()).removeRecursively(); }

  void writesTheHistoryFileAndReadsItBack() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    {
      ProjectStore store(clock, uuids);
      store.setProjects(fixtureRecords());
      store.save();
    }
    QCOMPARE(contentOf(historyPath()), QByteArray(fixtureText));
    ProjectStore reopened(clock, uuids);
    QVERIFY(reopened.projects() == fixtureRecords());
  }

  void readsKeysInAnyOrderAndIdsInEitherCase() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    QVERIFY(test::putFile(historyPath(), QByteArray("[") + foreignRecord + "]"));
    ProjectStore store(clock, uuids);
    QCOMPARE(store.projects().size(), size_t(1));
    QVERIFY(store.projects()[0] == fixtureRecords()[1]);
  }

  // An entry that cannot be read hides no other: the rest are shown, the
  // file as it was is kept beside the history under the next free name
  // (an older backup stays), the history is written anew from what could be
  // read, and readProblem says so, naming the entry, the key and the backup.
  void anUnreadableEntryHidesNoOtherAndIsKept_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    using Json = tovrane::json::Json;
    const Json valid = *tovrane::json::tryParse(foreignRecord);
    // The file holds the changed entry between two valid records.
    const auto withChanged = [&valid](const char* name, const char* problem, auto change) {
      Json changed = valid;
      change(changed);
      Json first = valid;
      first["id"] = "00000000-0000-0000-0000-0000000000b1";
      first["name"] = "Erste";
      Json last = valid;
      last["id"] = "00000000-0000-0000-0000-0000000000b3";
      last["name"] = "Letzte";
      QTest::newRow(name) << QByteArray::fromStdString(Json::array({first, changed, last}).dump())
                          << QString::fromUtf8(problem);
    };
    withChanged("record without swiftLines", "Eintrag 2.swiftLines: Wert fehlt",
                [](Json& r) { r.erase("swiftLines"); });
    withChanged("text where a number belongs", "Eintrag 2.swiftFiles: erwartet ganze Zahl, gefunden Text",
                [](Json& r) { r["swiftFiles"] = "12"; });
    withChanged("fraction where a count belongs", "Eintrag 2.images: erwartet ganze Zahl, gefunden Zahl",
                [](Json& r) { r["images"] = 1.5; });
    withChanged("ai of the wrong type", "Eintrag 2.ai: erwartet Objekt, gefunden Text",
                [](Json& r) { r["ai"] = "keine"; });
    withChanged("compiled of the wrong type", "Eintrag 2.ai.compiled: erwartet Wahrheitswert, gefunden ganze Zahl",
                [](Json& r) { r["ai"]["compiled"] = 1; });
    withChanged("warning whose message is a number",
                "Eintrag 2.warnings[0].message: erwartet Text, gefunden ganze Zahl",
                [](Json& r) { r["warnings"] = Json::parse(R"([{"file":"a","message":7,"source":"x"}])"); });
    withChanged("warnings left out below 0", "Eintrag 2.warningsLeftOut: negative Zahl",
                [](Json& r) { r["warningsLeftOut"] = -3; });
    withChanged("id with braces", "Eintrag 2.id: keine UUID",
                [](Json& r) { r["id"] = "{00000000-0000-0000-0000-0000000000a2}"; });
    withChanged("id that is no UUID", "Eintrag 2.id: keine UUID", [](Json& r) { r["id"] = "Wetter"; });
    withChanged("date beyond any calendar", "Eintrag 2.date: Datum außerhalb des Kalenders",
                [](Json& r) { r["date"] = 1e300; });
    withChanged("count beyond 32 bits", "Eintrag 2.swiftLines: Zahl zu groß",
                [](Json& r) { r["swiftLines"] = 4294967296LL; });
    withChanged("entry that is no object", "Eintrag 2: erwartet Objekt, gefunden Liste",
                [](Json& r) { r = Json::array({1}); });
  }
  void anUnreadableEntryHidesNoOtherAndIsKept() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QVERIFY(test::putFile(historyPath(), content));
    QVERIFY(test::putFile(backupPath(), "an older backup"));
    ProjectStore store(clock, uuids);
    QCOMPARE(names(store), (QStringList{"Erste", "Letzte"}));
    const QString kept = backupPath() + QStringLiteral(".1");
    QCOMPARE(store.readProblem(), QStringLiteral("„") + historyPath() +
                                      QStringLiteral("“ enthält einen Eintrag, der sich nicht lesen lässt (") + problem +
                                      QStringLiteral("). Die übrigen 2 Einträge werden angezeigt. Die Datei liegt "
                                                     "unverändert unter „") +
                                      kept + QStringLiteral("“."));
    QCOMPARE(contentOf(kept), content);
    QCOMPARE(test::stampOf(kept).mode, mode_t(0600));
    QCOMPARE(contentOf(backupPath()), QByteArray("an older backup"));

    const ProjectStore reopened(clock, uuids);
    QVERIFY(reopened.projects() == store.projects());
    QVERIFY(!reopened.readProblem());
    // Later saves leave the backups alone.
    store.add(conversion("Neu", 10), "/work/Neu");
    QCOMPARE(names(ProjectStore(clock, uuids)), (QStringList{"Neu", "Erste", "Letzte"}));
    QCOMPARE(contentOf(kept), content);
    QVERIFY(!QFile::exists(backupPath() + QStringLiteral(".2")));
  }

  // Nothing of a file that is no history at all can be shown; it is kept
  // all the same, and readProblem says so.
  void aFileThatIsNoHistoryIsKept_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not an array") << QByteArray(foreignRecord);
    QTest::newRow("not JSON") << QByteArray("[{\"id\": ");
    QTest::newRow("empty file") << QByteArray();
  }
  void aFileThatIsNoHistoryIsKept() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    QFETCH(QByteArray, content);
    QVERIFY(test::putFile(historyPath(), content));
    ProjectStore store(clock, uuids);
    QVERIFY(store.projects().empty());
    QCOMPARE(store.readProblem(), QStringLiteral("„") + historyPath() +
                                      QStringLiteral("“ hat keinen gültigen Inhalt. Der Verlauf beginnt deshalb leer. "
                                                     "Die Datei liegt unverändert unter „") +
                                      backupPath() + QStringLiteral("“."));
    QCOMPARE(contentOf(backupPath()), content);
    QVERIFY(!QFile::exists(historyPath()));
    store.add(conversion("Neu", 10), "/work/Neu");
    QVERIFY(ProjectStore(clock, uuids).projects() == store.projects());
    QCOMPARE(contentOf(backupPath()), content);
  }

  // A value the history can do without is read with its default when it is
  // missing or null; the file stays as it is.
  void missingOptionalValuesHaveDefaults_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<std::vector<tovrane::ConversionWarning>>("warnings");
    using Json = tovrane::json::Json;
    const Json valid = *tovrane::json::tryParse(foreignRecord);
    const auto withChanged = [&valid](const char* name, std::vector<tovrane::ConversionWarning> warnings,
                                      auto change) {
      Json changed = valid;
      change(changed);
      QTest::newRow(name) << QByteArray::fromStdString(Json::array({changed}).dump()) << warnings;
    };
    withChanged("warning without source", {{"a", "b", ""}},
                [](Json& r) { r["warnings"] = Json::parse(R"([{"file":"a","message":"b"}])"); });
    withChanged("warning whose source is null", {{"a", "b", ""}},
                [](Json& r) { r["warnings"] = Json::parse(R"([{"file":"a","message":"b","source":null}])"); });
    withChanged("record without warnings", {}, [](Json& r) { r.erase("warnings"); });
    withChanged("warnings null", {}, [](Json& r) { r["warnings"] = nullptr; });
    withChanged("placeholders and warnings left out null", {}, [](Json& r) {
      r["placeholders"] = nullptr;
      r["warningsLeftOut"] = nullptr;
    });
  }
  void missingOptionalValuesHaveDefaults() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    QFETCH(QByteArray, content);
    QFETCH(std::vector<tovrane::ConversionWarning>, warnings);
    QVERIFY(test::putFile(historyPath(), content));
    const test::FileStamp before = test::stampOf(historyPath());
    ProjectStore store(clock, uuids);
    ProjectRecord expected = fixtureRecords()[1];
    expected.warnings = warnings;
    QCOMPARE(store.projects().size(), std::size_t(1));
    QVERIFY(store.projects()[0] == expected);
    QVERIFY(!store.readProblem());
    QVERIFY(test::stampOf(historyPath()) == before);
    QVERIFY(!QFile::exists(backupPath()));
  }

  // A damaged file met while another instance holds the folder's lock
  // cannot be moved aside at once: that is said, and the next save moves
  // it and says where.
  void aDamagedFileMetWhileLockedIsKeptByTheNextSave() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    const QByteArray content = QByteArray("[") + foreignRecord + ", 7]";
    QVERIFY(test::putFile(historyPath(), content));
    std::optional<ProjectStore> store;
    {
      test::LockHolder other;
      QVERIFY(test::returnsWhileHeld(other, [&] { store.emplace(clock, uuids); }));
      QCOMPARE(names(*store), QStringList{"Notizen"});
      QCOMPARE(store->readProblem(),
               QStringLiteral("„") + historyPath() +
                   QStringLiteral("“ enthält einen Eintrag, der sich nicht lesen lässt (Eintrag 2: erwartet Objekt, "
                                  "gefunden ganze Zahl). Der übrige Eintrag wird angezeigt. Die Datei wird beim "
                                  "nächsten Speichern beiseitegelegt, nicht überschrieben."));
      QCOMPARE(contentOf(historyPath()), content);
    }
    QSignalSpy found(&*store, &ProjectStore::readProblemFound);
    store->add(conversion("Neu", 10), "/work/Neu");
    QVERIFY(!store->saveError());
    QCOMPARE(contentOf(backupPath()), content);
    const QString said = QStringLiteral("„") + historyPath() +
                         QStringLiteral("“ enthält einen Eintrag, der sich nicht lesen lässt (Eintrag 2: erwartet "
                                        "Objekt, gefunden ganze Zahl). Die Datei liegt unverändert unter „") +
                         backupPath() + QStringLiteral("“.");
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0][0].toString(), said);
    QCOMPARE(store->readProblem(), said);
    QCOMPARE(names(ProjectStore(clock, uuids)), (QStringList{"Neu", "Notizen"}));
  }

  // Whatever stands in the history's place, the window appears: reading
  // neither blocks nor fills the memory, and the thing is kept aside.
  void aSpecialFileIsRefusedAndKeptAside_data() { test::specialKinds(); }
  void aSpecialFileIsRefusedAndKeptAside() {
    QFETCH(QString, kind);
    test::FakeClock clock;
    test::SequentialUuids uuids;
    QVERIFY(test::putSpecial(historyPath(), kind));
    ProjectStore store(clock, uuids);
    QVERIFY(store.projects().empty());
    QVERIFY2(store.readProblem() && store.readProblem()->endsWith(QStringLiteral("Die Datei liegt unverändert unter „") +
                                                                  backupPath() + QStringLiteral("“.")),
             qPrintable(store.readProblem().value_or(QString())));
    store.add(conversion("Neu", 10), "/work/Neu");
    QVERIFY(!store.saveError());
    QCOMPARE(test::kindOf(historyPath()), QStringLiteral("file"));
    QCOMPARE(test::kindOf(backupPath()), kind);
    QVERIFY(ProjectStore(clock, uuids).projects() == store.projects());
  }

  // However many warnings conversions make, the history stays far below
  // what it can read back, so no conversion is ever refused for size: a
  // record keeps the first of its warnings within its share, and all
  // records theirs within one budget, the newest first; the oldest give
  // theirs up first. What a record gave up is counted.
  void theHistoryKeepsItsWarningsWithinOneBudget() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    ProjectStore store(clock, uuids);
    const tovrane::ConversionResult few = conversion("Klein", 10);
    QVERIFY(store.add(few, "/work/Klein").warnings == few.warnings);

    // Each makes more warnings than a record keeps.
    constexpr int conversions = 7;
    std::vector<std::vector<tovrane::ConversionWarning>> made;
    for (int c = 0; c < conversions; ++c) {
      tovrane::ConversionResult heavy = conversion("Gross", 10);
      heavy.appName += std::to_string(c);
      heavy.warnings = manyWarnings(c, 6000);
      made.insert(made.begin(), heavy.warnings);
      const ProjectRecord added = store.add(heavy, "/work/Gross");
      QVERIFY(!store.saveError());
      QVERIFY(added.warnings.size() > 1000 && added.warnings.size() < heavy.warnings.size());
    }
    made.push_back(few.warnings);

    std::size_t previous = SIZE_MAX;
    for (std::size_t at = 0; at < store.projects().size(); ++at) {
      const ProjectRecord& record = store.projects()[at];
      const std::vector<tovrane::ConversionWarning>& all = made[at];
      QCOMPARE(record.warnings.size() + std::size_t(record.warningsLeftOut), all.size());
      QVERIFY(std::equal(record.warnings.begin(), record.warnings.end(), all.begin()));
      // Older records keep no more than newer ones (each made as many).
      if (at + 1 < store.projects().size()) {
        QVERIFY(record.warnings.size() <= previous);
        previous = record.warnings.size();
      }
    }
    QVERIFY(!store.projects()[0].warnings.empty());
    QVERIFY(store.projects().back().warnings.empty());
    QCOMPARE(store.projects().back().warningsLeftOut, 1);
    QVERIFY(QFileInfo(historyPath()).size() < qint64(ProjectStore::historyWarningBytes + 64 * 1024));
    QVERIFY(ProjectStore(clock, uuids).projects() == store.projects());
  }

  // A history grown heavy before (each record with its megabyte of
  // warnings) is made light by the next change; no record goes.
  void aHeavyHistoryBecomesLightWithTheNextChange() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    std::vector<ProjectRecord> heavy;
    for (int i = 0; i < 12; ++i) {
      ProjectRecord record = fixtureRecords()[2];
      record.id = uuids.next();
      record.name = QStringLiteral("Alt %1").arg(i);
      record.warnings = manyWarnings(i, 5500);
      heavy.push_back(record);
    }
    const std::optional<std::string> text = encodeProjectHistory(heavy);
    QVERIFY(text && text->size() > 12 * ProjectStore::maxWarningBytes);
    QVERIFY(test::putFile(historyPath(), QByteArray::fromStdString(*text)));
    ProjectStore store(clock, uuids);
    QVERIFY(store.projects() == heavy);
    store.updateAI(heavy[5].id, aiRecord(0, true));
    QVERIFY(!store.saveError());
    QVERIFY(QFileInfo(historyPath()).size() < qint64(ProjectStore::historyWarningBytes + 64 * 1024));
    const std::vector<ProjectRecord> stored = ProjectStore(clock, uuids).projects();
    QCOMPARE(stored.size(), heavy.size());
    for (std::size_t at = 0; at < stored.size(); ++at) {
      QCOMPARE(stored[at].id, heavy[at].id);
      QCOMPARE(stored[at].warnings.size() + std::size_t(stored[at].warningsLeftOut), heavy[at].warnings.size());
    }
    QVERIFY(stored[5].ai == aiRecord(0, true));
    QVERIFY(stored.back().warnings.empty());
  }

  // Two instances of the app adding records at the same moment keep all of them.
  void twoInstancesKeepEachOthersRecords() {
    const int perWriter = 200;
    QCOMPARE(test::runWriters({{"history", "Erste ", QString::number(perWriter)},
                               {"history", "Zweite ", QString::number(perWriter)}}),
             (QList<int>{0, 0}));
    test::FakeClock clock;
    test::SequentialUuids uuids;
    QSet<QString> names;
    QSet<QUuid> ids;
    const ProjectStore reopened(clock, uuids);
    for (const ProjectRecord& record : reopened.projects()) {
      names.insert(record.name);
      ids.insert(record.id);
    }
    QCOMPARE(names.size(), 2 * perWriter);
    QCOMPARE(ids.size(), 2 * perWriter);
    QVERIFY(names.contains(QStringLiteral("Erste 199")) && names.contains(QStringLiteral("Zweite 0")));
  }

  // Each save applies this store's changes to the file as it is now: what
  // another instance added, changed or removed meanwhile is kept, and shows.
  void savesMergeWhatAnotherInstanceWrote() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    ProjectStore first(clock, uuids);
    ProjectStore second(clock, uuids);
    const ProjectRecord wetter = first.add(conversion("Wetter", 10), "/work/Wetter");
    const ProjectRecord notizen = second.add(conversion("Notizen", 20), "/work/Notizen");
    QCOMPARE(names(second), (QStringList{"Notizen", "Wetter"}));
    QCOMPARE(names(ProjectStore(clock, uuids)), (QStringList{"Notizen", "Wetter"}));
    first.save();
    QCOMPARE(names(first), (QStringList{"Notizen", "Wetter"}));

    // A removal there and a change here: neither undoes the other.
    second.remove(wetter.id);
    first.updateAI(notizen.id, aiRecord(0, true));
    QCOMPARE(names(first), (QStringList{"Notizen"}));
    const std::vector<ProjectRecord> stored = ProjectStore(clock, uuids).projects();
    QCOMPARE(stored.size(), std::size_t(1));
    QVERIFY(stored[0].ai == aiRecord(0, true));

    // Clearing removes what this store has seen, not what it has not.
    first.add(conversion("Später", 5), "/work/Später");
    second.setProjects({});
    second.save();
    QCOMPARE(names(second), (QStringList{"Später"}));
    QCOMPARE(names(ProjectStore(clock, uuids)), (QStringList{"Später"}));
  }

  // Repair results stored here for records another instance removed bring
  // none of them back; a record still there takes its result.
  void aRemovalElsewhereWinsOverAChangeHere() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    ProjectStore first(clock, uuids);
    const ProjectRecord wetter = first.add(conversion("Wetter", 10), "/work/Wetter");
    const ProjectRecord notizen = first.add(conversion("Notizen", 20), "/work/Notizen");
    const ProjectRecord kasse = first.add(conversion("Kasse", 30), "/work/Kasse");
    ProjectStore second(clock, uuids);
    second.remove(wetter.id);
    second.remove(notizen.id);

    first.updateAI(wetter.id, aiRecord(0, true));
    first.updateAI(notizen.id, aiRecord(1, false));
    QCOMPARE(names(first), (QStringList{"Kasse"}));
    QCOMPARE(names(ProjectStore(clock, uuids)), (QStringList{"Kasse"}));
    first.updateAI(kasse.id, aiRecord(2, true));
    const std::vector<ProjectRecord> stored = ProjectStore(clock, uuids).projects();
    QCOMPARE(stored.size(), std::size_t(1));
    QVERIFY(stored[0].ai == aiRecord(2, true));
  }

  // Another instance holding the folder's lock for long (stopped, or on a
  // slow disk) holds up neither the window nor a change: the history reads
  // at once; a change returns while the lock is still held, is told once,
  // stays in the app and lands by itself once the lock is free.
  void aLockHeldElsewhereHoldsNothingUpAndLosesNothing() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    ProjectStore(clock, uuids).add(conversion("Wetter", 10), "/work/Wetter");
    test::LockHolder other;
    std::optional<ProjectStore> made;
    QVERIFY(test::returnsWhileHeld(other, [&] { made.emplace(clock, uuids); }));
    ProjectStore& store = *made;
    QCOMPARE(names(store), QStringList{"Wetter"});
    QSignalSpy failures(&store, &ProjectStore::saveFailed);
    QVERIFY(test::returnsWhileHeld(other, [&] {
      store.add(conversion("Notizen", 20), "/work/Notizen");
      store.updateAI(store.projects()[0].id, aiRecord(0, true));
    }));
    const QString reason = QStringLiteral("„") + historyPath() +
                           QStringLiteral("“ konnte nicht gespeichert werden: Ein anderes laufendes TovraneAndroid "
                                          "sperrt den Ordner gerade.");
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures[0][0].toString(),
             reason + QStringLiteral(" Die Einträge bleiben in der App erhalten und werden gespeichert, sobald er "
                                     "frei ist."));
    QCOMPARE(store.saveError(), reason);
    QCOMPARE(names(store), (QStringList{"Notizen", "Wetter"}));
    QCOMPARE(names(ProjectStore(clock, uuids)), QStringList{"Wetter"});

    QVERIFY(other.release());
    QTRY_VERIFY(!store.saveError());
    QVERIFY(ProjectStore(clock, uuids).projects() == store.projects());
    QVERIFY(store.projects()[0].ai == aiRecord(0, true));
    QCOMPARE(failures.size(), 1);
  }

  // Quitting saves what a lock held back: without waiting while it is still
  // held, at once when it is free.
  void quittingSavesWhatALockHeldBack() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    ProjectStore store(clock, uuids);
    QVERIFY(store.saveUnsaved(std::chrono::milliseconds::zero()));
    test::LockHolder other;
    QVERIFY(test::returnsWhileHeld(other, [&] {
      store.add(conversion("Wetter", 10), "/work/Wetter");
      QVERIFY(!store.saveUnsaved(StoreFile::saveWait));
    }));
    QVERIFY(!QFile::exists(historyPath()));
    QVERIFY(other.release());
    QVERIFY(store.saveUnsaved(test::patience));
    QCOMPARE(names(ProjectStore(clock, uuids)), QStringList{"Wetter"});
  }

  // A neighbour saving change after change gives the folder back for a
  // moment only, and wants it again at once. A save here queues for it
  // meanwhile, so it is handed the folder at the neighbour's next release,
  // well within its wait.
  void aNeighbourSavingChangeAfterChangeStarvesNoSave() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    ProjectStore store(clock, uuids);
    test::LockHolder neighbour("churn");
    QSignalSpy failures(&store, &ProjectStore::saveFailed);
    for (int change = 0; change < 5; ++change) {
      store.add(conversion("Wetter", change), "/work/Wetter");
    }
    QCOMPARE(failures.size(), 0);
    QVERIFY(neighbour.release());
    QCOMPARE(ProjectStore(clock, uuids).projects().size(), std::size_t(5));
  }

  // A save that fails (here: the file may not grow, as on a full disk) is
  // told once, with the file's name; the list stays in memory and the next
  // change saves all of it.
  void aFailedSaveIsToldAndRepeatedWithTheNextChange() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    ProjectStore store(clock, uuids);
    store.add(conversion("Erste", 10), "/work/Erste");
    QSignalSpy failures(&store, &ProjectStore::saveFailed);
    {
      const test::FileSizeLimit full(64);
      store.add(conversion("Zweite", 20), "/work/Zweite");
      store.add(conversion("Dritte", 30), "/work/Dritte");
    }
    const QString expected = QStringLiteral("„") + historyPath() +
                             QStringLiteral("“ konnte nicht gespeichert werden: Datei zu groß. Die Einträge bleiben "
                                            "in der App erhalten und werden bei der nächsten Änderung erneut "
                                            "gespeichert.");
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures[0][0].toString(), expected);
    QVERIFY(store.saveError() && expected.startsWith(*store.saveError()));
    QCOMPARE(store.projects().size(), std::size_t(3));
    QCOMPARE(ProjectStore(clock, uuids).projects().size(), std::size_t(1));
    // No temporary file is left; the queue for the folder's lock stays.
    QCOMPARE(QDir(AppPaths::folder()).entryList(QDir::Hidden | QDir::Files),
             (QStringList{".warteschlange", "projekte.json"}));

    store.add(conversion("Vierte", 40), "/work/Vierte");
    QVERIFY(!store.saveError());
    QCOMPARE(failures.size(), 1);
    QVERIFY(ProjectStore(clock, uuids).projects() == store.projects());
    QCOMPARE(store.projects().size(), std::size_t(4));
  }

  void everyChangeIsSavedAtOnceAndSeenByEveryWindow() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    ProjectStore store(clock, uuids);
    QVERIFY(QFileInfo(AppPaths::folder()).isDir());
    QVERIFY(!QFile::exists(historyPath()));
    Window first(store);
    Window second(store);

    const ProjectRecord added = first.store.add(conversion("Erste", 100), "/home/ich/Erste");
    clock.advance(60);
    second.store.add(conversion("Zweite", 50), "/home/ich/Zweite");
    const ProjectRecord expected{
        .id = QUuid(QStringLiteral("00000000-0000-0000-0000-000000000001")),
        .name = QStringLiteral("Erste"),
        .inputPath = QStringLiteral("/home/ich/Erste"),
        .outputPath = QStringLiteral("/work/Erste-Android"),
        .date = test::fixedNow(),
        .swiftFiles = 3,
        .swiftLines = 100,
        .kotlinFiles = 4,
        .coverage = 0.75,
        .unsupported = 2,
        .images = 1,
        .colors = 2,
        .warnings = {{"A.swift", "Nicht übersetzt", "x"}},
    };
    QVERIFY(added == expected);
    QCOMPARE(first.seen, QStringList({"Erste", "Zweite,Erste"}));
    QCOMPARE(second.seen, first.seen);
    QVERIFY(ProjectStore(clock, uuids).projects() == store.projects());

    // An unknown id changes nothing and writes nothing.
    const test::FileStamp before = test::stampOf(historyPath());
    store.updateAI(QUuid::createUuid(), aiRecord(0, true));
    QVERIFY(test::stampOf(historyPath()) == before);

    store.updateAI(added.id, aiRecord(1, false));
    store.updateAI(added.id, aiRecord(0, true));
    QVERIFY(store.project(added.id)->ai == aiRecord(0, true));
    QVERIFY(ProjectStore(clock, uuids).projects() == store.projects());

    // Removing an unknown id changes nothing but still writes the file.
    const test::FileStamp unchanged = test::stampOf(historyPath());
    store.remove(QUuid::createUuid());
    QVERIFY(test::stampOf(historyPath()).inode != unchanged.inode);
    QVERIFY(ProjectStore(clock, uuids).projects() == store.projects());

    first.store.remove(added.id);
    QVERIFY(!store.project(added.id));
    QVERIFY(!store.project(std::nullopt));
    QCOMPARE(second.seen, QStringList({"Erste", "Zweite,Erste", "Zweite,Erste", "Zweite,Erste", "Zweite"}));
    QCOMPARE(first.seen, second.seen);
    QCOMPARE(ProjectStore(clock, uuids).projects().size(), size_t(1));

    // Clearing: an equal list announces nothing; the file changes with save().
    store.setProjects(store.projects());
    QCOMPARE(first.seen.size(), 5);
    store.setProjects({});
    QCOMPARE(first.seen.size(), 6);
    QCOMPARE(ProjectStore(clock, uuids).projects().size(), size_t(1));
    store.save();
    QCOMPARE(contentOf(historyPath()), QByteArray("[]"));
  }

  // A number JSON cannot hold would turn the file into one that no longer
  // reads; the save is dropped instead and the file stays as it was.
  void aRecordThatCannotBeWrittenLeavesTheFileAlone() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    ProjectStore store(clock, uuids);
    store.add(conversion("Erste", 100), "/home/ich/Erste");
    const QByteArray saved = contentOf(historyPath());
    ProjectRecord::AIRecord broken = aiRecord(0, true);
    broken.costUSD = std::nan("");
    store.updateAI(store.projects()[0].id, broken);
    QCOMPARE(contentOf(historyPath()), saved);
  }

  void effectiveCoverage_data() {
    QTest::addColumn<double>("coverage");
    QTest::addColumn<int>("unsupported");
    QTest::addColumn<int>("remaining");  // -1: no AI record
    QTest::addColumn<int>("compiled");   // -1: absent
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("exact");
    QTest::newRow("four places left, not compiled") << 0.6 << 10 << 4 << 0 << 0.84 << false;
    QTest::newRow("none left and compiled") << 0.6 << 10 << 0 << 1 << 1.0 << true;
    QTest::newRow("none left, not compiled") << 0.6 << 10 << 0 << 0 << 1.0 << false;
    QTest::newRow("none left, no compile check") << 0.6 << 10 << 0 << -1 << 1.0 << false;
    QTest::newRow("more left than there were") << 0.6 << 10 << 12 << 1 << 0.6 << true;
    QTest::newRow("nothing untranslated") << 0.3 << 0 << 0 << 1 << 0.3 << true;
    QTest::newRow("no AI record") << 0.6 << 10 << -1 << -1 << 0.6 << true;
  }

  void effectiveCoverage() {
    QFETCH(double, coverage);
    QFETCH(int, unsupported);
    QFETCH(int, remaining);
    QFETCH(int, compiled);
    QFETCH(double, expected);
    QFETCH(bool, exact);
    std::optional<ProjectRecord::AIRecord> ai;
    if (remaining >= 0) {
      ai = aiRecord(remaining, compiled < 0 ? std::nullopt : std::optional<bool>(compiled == 1));
    }
    const double actual = record(coverage, unsupported, ai).effectiveCoverage();
    if (exact) {
      QVERIFY2(actual == expected, qPrintable(QString::number(actual, 'g', 17)));
    } else {
      QCOMPARE(actual, expected);
    }
  }

  void statistics_data() {
    QTest::addColumn<std::vector<ProjectRecord>>("records");
    QTest::addColumn<long long>("lines");
    QTest::addColumn<long long>("files");
    QTest::addColumn<double>("average");
    QTest::addColumn<long long>("aiFixed");
    QTest::addColumn<int>("compiled");
    const auto sized = [](ProjectRecord r, int lines, int files) {
      r.swiftLines = lines;
      r.kotlinFiles = files;
      return r;
    };
    QTest::newRow("empty") << std::vector<ProjectRecord>{} << 0LL << 0LL << 0.0 << 0LL << 0;
    QTest::newRow("no AI records") << std::vector<ProjectRecord>{sized(record(0.5, 3), 40, 2),
                                                                  sized(record(1, 0), 10, 1)}
                                   << 50LL << 3LL << 0.75 << 0LL << 0;
    // 0.84 + 0.9 + 1 + 1 + 0.3; fixed 6 − 3 + 4 + 0; compiled: the second and the last.
    QTest::newRow("mixed") << std::vector<ProjectRecord>{sized(record(0.6, 10, aiRecord(4, false)), 100, 3),
                                                         sized(record(0.9, 2, aiRecord(5, true)), 50, 2),
                                                         sized(record(0.5, 4, aiRecord(0, std::nullopt)), 30, 1),
                                                         sized(record(1, 0), 20, 4),
                                                         sized(record(0.3, 0, aiRecord(0, true)), 10, 0)}
                           << 210LL << 10LL << 0.808 << 7LL << 2;
    QTest::newRow("more left than there were") << std::vector<ProjectRecord>{record(0.9, 2, aiRecord(5, true))}
                                               << 0LL << 0LL << 0.9 << -3LL << 1;
  }

  void statistics() {
    test::FakeClock clock;
    test::SequentialUuids uuids;
    QFETCH(std::vector<ProjectRecord>, records);
    ProjectStore store(clock, uuids);
    store.setProjects(records);
    QTEST(store.totalLines(), "lines");
    QTEST(store.totalFiles(), "files");
    QTEST(store.averageCoverage(), "average");
    QTEST(store.aiFixed(), "aiFixed");
    QTEST(store.compiledCount(), "compiled");
  }
};

TOVRANE_APP_TEST(ProjectStoreTest)
#include "ProjectStoreTest.moc"
