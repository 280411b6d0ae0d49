/*
 * Exercises the updater against a fake HTTP server and a fake installer: strict feed decoding, the
 * check decision table, downloading with progress and digest verification, rules for the archive's
 * address, error statuses and the guard against a second or interrupted installation. Each test
 * builds an UpdaterRig around the shared installer, scripts the server's replies for /feed,
 * /archive or /release, calls check or install, then calls finish before asserting on the recorded
 * states, request counts, quits and the installer's records. init runs before every test function
 * and every data row, so each starts with a fresh FakeInstaller whose private root lies in the one
 * temporary directory kept for the whole class.
 */
#include "app/state/Updater.hpp"
#include "core/support/Json.hpp"
#include "tests/app/AppTest.hpp"
#include "tests/app/fakes/FakeUpdates.hpp"

#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

using namespace tovrane::app;
using namespace tovrane::app::test;
using namespace std::chrono_literals;
namespace fakes = tovrane::fakes;

namespace {

// Prefix carried by a reported check's failure state; rows append the reason after it, such as the
// connection text or the decoder's path message.
const QString checkFailed = QStringLiteral("failed: Update-Prüfung fehlgeschlagen: ");

// A reply that closes the connection without answering; the tests expect it to surface as the
// connection failure text naming 127.0.0.1.
fakes::FakeReply noAnswer() {
  fakes::FakeReply reply;
  reply.mode = fakes::FakeReply::Mode::closeWithoutAnswer;
  return reply;
}

// The decoded release as one line, or the error's text.
QString decoded(const QByteArray& body) {
  // Flattens the decoded release into five space-separated fields so one string comparison covers
  // every field; missing or null notes show as "-".
  try {
    const Updater::Release release = Updater::Release::decode(body.toStdString());
    // The three-argument arg fills %3 to %5 in one pass, so a "%" inside url, digest or notes is
    // not itself replaced by a later argument.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(release.version)
        .arg(release.build)
        .arg(release.url, release.sha256, release.notes.value_or(QStringLiteral("-")));
  } catch (const std::exception& error) {
    // Every decode failure becomes "error: " plus the exception text, so rows can pin the exact
    // message, including its JSON path such as $.build.
    return QStringLiteral("error: ") + QString::fromStdString(error.what());
  }
}

}  // namespace

// Slots run in declaration order; each _data slot supplies the rows with which its namesake is run
// once per row.
class UpdaterTest : public QObject {
  Q_OBJECT

  QTemporaryDir temp;
  // Recreated by init for every test and row, then handed to each rig, so installations and
  // private folders recorded here belong to one row only.
  std::shared_ptr<FakeInstaller> installer;
  // The running build number; rows offer own + 1 as newer, own as the same build and own - 1 as
  // older.
  const long long own = Updater::currentBuild();

 private slots:
  // The private folder path lies inside temp, which lives as long as the test object, so the
  // directory is removed only after all tests have finished.
  void init() { installer = std::make_shared<FakeInstaller>(temp.filePath(QStringLiteral("private")).toStdString()); }

  // Checks the build-provided constants: a build number of at least 1, a version of three
  // dot-separated integers like 0.2.0, and an https feed address whose file name depends on the
  // platform.
  void versionInformationComesFromTheBuild() {
    QVERIFY(Updater::currentBuild() >= 1);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(Updater::currentVersion()).hasMatch());
    const QString url = Updater::feedURL();
    QVERIFY2(url.startsWith(QStringLiteral("https://")), qPrintable(url));
#ifdef Q_OS_MACOS
    QVERIFY(url.endsWith(QStringLiteral("/tovraneandroid/download/version.json")));
#else
    // Outside macOS the feed's name carries the build's CPU architecture as Qt reports it, for
    // example version-linux-x86_64.json on a 64-bit x86 build.
    QVERIFY2(url.endsWith(QStringLiteral("/tovraneandroid/download/version-linux-") +
                          QSysInfo::buildCpuArchitecture() + QStringLiteral(".json")),
             qPrintable(url));
#endif
  }

  // Rows pin the strict decoder: the four required fields with their exact types, notes optional
  // and allowed to be null, unknown keys ignored, and each rejection reported with its JSON path.
  void decodesTheFeedStrictly_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    // Shared prefix holding all required fields and no closing brace, so each row can append its
    // own notes before closing the object.
    const QByteArray start = "{\"version\":\"0.2.0\",\"build\":7,\"url\":\"https://h/a.tar.gz\",\"sha256\":\"AB12\"";
    QTest::newRow("notes missing") << start + "}" << "0.2.0 7 https://h/a.tar.gz AB12 -";
    QTest::newRow("notes null") << start + ",\"notes\":null}" << "0.2.0 7 https://h/a.tar.gz AB12 -";
    QTest::newRow("notes and unknown keys") << start + ",\"notes\":\"Neu\",\"channel\":\"beta\"}"
                                            << "0.2.0 7 https://h/a.tar.gz AB12 Neu";
    QTest::newRow("notes not text") << start + ",\"notes\":3}" << "error: $.notes: erwartet Text, gefunden ganze Zahl";
    QTest::newRow("build as text") << QByteArray("{\"version\":\"1\",\"build\":\"7\",\"url\":\"u\",\"sha256\":\"s\"}")
                                   << "error: $.build: erwartet ganze Zahl, gefunden Text";
    // A fractional number is a number but not an integer, so the message names the number kind
    // rather than text.
    QTest::newRow("build 1.5") << QByteArray("{\"version\":\"1\",\"build\":1.5,\"url\":\"u\",\"sha256\":\"s\"}")
                               << "error: $.build: erwartet ganze Zahl, gefunden Zahl";
    // 9223372036854775808 is one more than the largest signed 64-bit integer, so it is still read
    // as an integer but is too large for build.
    QTest::newRow("build above 64 bits signed")
        << QByteArray("{\"version\":\"1\",\"build\":9223372036854775808,\"url\":\"u\",\"sha256\":\"s\"}")
        << "error: $.build: Zahl zu groß";
    // 18446744073709551616 is 2^64, beyond even the unsigned 64-bit range, and the expected
    // message treats it as a non-integer number rather than as too large.
    QTest::newRow("build above 64 bits")
        << QByteArray("{\"version\":\"1\",\"build\":18446744073709551616,\"url\":\"u\",\"sha256\":\"s\"}")
        << "error: $.build: erwartet ganze Zahl, gefunden Zahl";
    QTest::newRow("url missing") << QByteArray("{\"version\":\"1\",\"build\":7,\"sha256\":\"s\"}")
                                 << "error: $.url: Wert fehlt";
    // An HTML error page is not JSON at all, so the message names the document rather than any
    // path.
    QTest::newRow("error page") << QByteArray("<html><body>502 Bad Gateway</body></html>")
                                << "error: Die Antwort ist kein JSON-Dokument.";
    // A valid JSON document of the wrong shape is rejected at the root path $.
    QTest::newRow("a list") << QByteArray("[]") << "error: $: erwartet Objekt, gefunden Liste";
  }
  void decodesTheFeedStrictly() {
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QCOMPARE(decoded(body), expected);
  }

  // Part of the decision table: silent and reported checks, from a state a
  // failed reported check left behind, so "unchanged" can be told apart.
  void checkDecides_data() {
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("expected");  // "unchanged", a state, or a state's beginning ending in "…"
    // Every situation runs once silent and once reported, giving fourteen rows named like "silent,
    // same build".
    for (const bool silent : {true, false}) {
      const auto row = [silent](const char* situation, const QString& expected) {
        QTest::addRow("%s, %s", silent ? "silent" : "reported", situation) << silent << QString::fromUtf8(situation)
                                                                           << expected;
      };
      // A check that cannot reach the server or read the feed changes nothing when silent;
      // reported, it fails with the reason appended to checkFailed.
      row("unreachable", silent ? QStringLiteral("unchanged")
                                : checkFailed + QStringLiteral("Keine Verbindung zum Server (127.0.0.1)"));
      row("not a release", silent ? QStringLiteral("unchanged")
                                  : checkFailed + QStringLiteral("$.build: erwartet ganze Zahl, gefunden Text"));
      // With no newer build, a silent check ends idle and a reported one ends upToDate.
      row("same build", silent ? QStringLiteral("idle") : QStringLiteral("upToDate"));
      row("older build", silent ? QStringLiteral("idle") : QStringLiteral("upToDate"));
      // A newer build is only offered, not installed, when automatic updates are off or a job is
      // running, whether or not the check was silent.
      row("newer, automatic updates off", QStringLiteral("available"));
      row("newer, a job running", QStringLiteral("available"));
      // Only a newer build with automatic updates allowed and no job running goes straight on to
      // installing.
      row("newer, allowed", QStringLiteral("installing"));
    }
  }
  void checkDecides() {
    QFETCH(bool, silent);
    QFETCH(QString, situation);
    QFETCH(QString, expected);
    UpdaterRig rig(installer);
    const std::string archive = "archive bytes";
    // The returned address is put into the feed, so an installing row downloads these exact bytes.
    const std::string url = rig.serveArchive(archive);

    // A failed reported check first sets a known state, so a silent check that changes nothing can
    // be told apart from one that resets to idle.
    rig.server.on("/feed", noAnswer());
    rig.updater->check(false);
    rig.finish();
    const QString before = rig.state();
    QCOMPARE(before, checkFailed + QStringLiteral("Keine Verbindung zum Server (127.0.0.1)"));
    // Cleared so that states records only what the check under test emits.
    rig.states.clear();

    // Defaults to a newer build; the situations below lower it or change the settings or the job
    // count.
    long long build = own + 1;
    if (situation == QLatin1String("unreachable")) {
      rig.server.on("/feed", noAnswer());
    } else if (situation == QLatin1String("not a release")) {
      // build given as text triggers the decoder's type error, the same message as the "build as
      // text" decode row.
      rig.serveFeed("{\"version\":\"0.2.0\",\"build\":\"8\",\"url\":\"https://h/a\",\"sha256\":\"00\"}");
    } else {
      if (situation == QLatin1String("same build")) build = own;
      if (situation == QLatin1String("older build")) build = own - 1;
      // Situations are matched by substring: "off" and "job" each select exactly one row's
      // setting.
      if (situation.contains(QLatin1String("off"))) rig.settings.setAutoUpdate(false);
      if (situation.contains(QLatin1String("job"))) rig.jobs = 1;
      // The feed carries the real digest of the archive, so an installing row passes verification.
      rig.serveFeed(feed(build, url, sha256Hex(archive)));
    }
    rig.updater->check(silent);
    rig.finish();

    const QString actual = rig.state();
    // Three kinds of expectation: "unchanged" compares with the earlier failed state and demands
    // no emitted state; a trailing ellipsis compares only the beginning; anything else must match
    // exactly.
    if (expected == QLatin1String("unchanged")) {
      QCOMPARE(actual, before);
      QVERIFY(rig.states.isEmpty());
    } else if (expected.endsWith(QStringLiteral("…"))) {
      QVERIFY2(actual.startsWith(expected.chopped(1)), qPrintable(actual));
    } else {
      QCOMPARE(actual, expected);
    }
    // Only a reported check shows that it is looking.
    QCOMPARE(rig.states.value(0) == QLatin1String("checking"), !silent);
    const bool installs = expected == QLatin1String("installing");
    // Installing means exactly one archive request, one quit of the app and one installation
    // carrying the served bytes and the offered build.
    QCOMPARE(rig.requestsTo("/archive"), installs ? 1 : 0);
    QCOMPARE(rig.quits, installs ? 1 : 0);
    if (installs) {
      QCOMPARE(installer->installations().size(), 1u);
      QCOMPARE(installer->installations()[0].archive, archive);
      QCOMPARE(installer->installations()[0].build, build);
    }
    // The release is kept whenever the feed could be read, newer or not.
    QCOMPARE(rig.updater->release().has_value(), situation != QLatin1String("unreachable") &&
                                                     situation != QLatin1String("not a release"));
  }

  // The download's progress rule, the digest comparison, a broken stream and
  // an archive behind a redirect (its progress counts the archive's length,
  // not the length of the redirect's own short page).
  void downloadsVerifiesAndReports_data() {
    // size is in bytes; announceLength says whether the server sends the length up front.
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("announceLength");
    QTest::addColumn<bool>("redirected");
    QTest::addColumn<QString>("digest");  // "exact", "capitals" or "trailing blank"
    QTest::addColumn<bool>("breakOff");
    QTest::addColumn<QStringList>("expected");  // the last may end in "…": a beginning
    // 1 MiB, the step in which the rows expect progress to be reported.
    const int mebibyte = 1048576;
    const QString checksum = QStringLiteral("failed: Prüfsumme stimmt nicht – Download beschädigt.");
    // With the length known, progress rises per whole mebibyte received: 2.5 MiB gives 0, then
    // 1/2.5 = 0.4, then 2/2.5 = 0.8 before installing.
    QTest::newRow("2.5 MiB with length") << mebibyte * 5 / 2 << true << false << "exact" << false
                                         << QStringList{"downloading 0", "downloading 0.4", "downloading 0.8",
                                                        "installing"};
    // Same fractions as without the redirect, which shows that the archive's own length, not the
    // redirect page's, is the divisor.
    QTest::newRow("2.5 MiB with length behind a redirect")
        << mebibyte * 5 / 2 << true << true << "exact" << false
        << QStringList{"downloading 0", "downloading 0.4", "downloading 0.8", "installing"};
    // Without a length no fraction can be computed, so only the first "downloading 0" appears.
    QTest::newRow("2.5 MiB without length") << mebibyte * 5 / 2 << false << false << "exact" << false
                                            << QStringList{"downloading 0", "installing"};
    // Exactly 1 MiB reaches the one-mebibyte mark at its very end, so progress 1 is reported
    // before installing.
    QTest::newRow("exactly 1 MiB with length") << mebibyte << true << false << "exact" << false
                                               << QStringList{"downloading 0", "downloading 1", "installing"};
    // An empty archive still verifies, since the offered digest is that of zero bytes.
    QTest::newRow("empty archive") << 0 << true << false << "exact" << false
                                   << QStringList{"downloading 0", "installing"};
    // The comparison accepts the hex digest in capitals, but a trailing blank makes it fail as a
    // damaged download.
    QTest::newRow("digest in capitals") << 1000 << true << false << "capitals" << false
                                        << QStringList{"downloading 0", "installing"};
    QTest::newRow("digest with a trailing blank") << 1000 << true << false << "trailing blank" << false
                                                  << QStringList{"downloading 0", checksum};
    // Three quarters of 2 MiB is 1.5 MiB: with a length one mark is passed, reporting 0.5 before
    // the connection failure; without a length only the start shows.
    QTest::newRow("broken stream") << mebibyte * 2 << false << false << "exact" << true
                                   << QStringList{"downloading 0", "failed: Keine Verbindung zum Server (127.0.0.1)"};
    QTest::newRow("broken stream with length")
        << mebibyte * 2 << true << false << "exact" << true
        << QStringList{"downloading 0", "downloading 0.5", "failed: Keine Verbindung zum Server (127.0.0.1)"};
  }
  void downloadsVerifiesAndReports() {
    QFETCH(int, size);
    QFETCH(bool, announceLength);
    QFETCH(bool, redirected);
    QFETCH(QString, digest);
    QFETCH(bool, breakOff);
    QFETCH(QStringList, expected);
    UpdaterRig rig(installer);
    std::string archive(static_cast<std::size_t>(size), '\0');
    // Fills the archive with a varied byte pattern rather than zeros, so truncation or a wrong
    // offset changes the digest.
    for (std::size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>((i * 31) ^ (i >> 9));
    std::string url = rig.serveArchive(archive, announceLength);
    if (breakOff) {
      // Three quarters arrive, then the server goes away.
      fakes::FakeReply broken;
      // broken replaces the /archive reply that serveArchive registered; announcedLength still
      // gives the full size, so progress is measured against the whole archive.
      broken.chunks = {{0ms, archive.substr(0, archive.size() * 3 / 4)}};
      broken.breakOff = true;
      if (announceLength) broken.announcedLength = archive.size();
      rig.server.on("/archive", broken);
    }
    if (redirected) {
      // The offered address then points at /release, which redirects to the real archive.
      rig.server.on("/release", redirectTo(url));
      url = rig.server.url("/release");
    }
    // The digest is computed over the full archive, so a broken stream can never match it.
    std::string sha = sha256Hex(archive);
    if (digest == QLatin1String("capitals")) sha = QString::fromStdString(sha).toUpper().toStdString();
    if (digest == QLatin1String("trailing blank")) sha += " ";
    // Offers own + 1 at url with sha; oneInstallationAtATime counts the offer as one feed request.
    rig.offer(own + 1, url, sha);

    rig.updater->install();
    rig.finish();

    // Sizes compared first, so the loop can index both lists.
    QCOMPARE(rig.states.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
      if (expected[i].endsWith(QStringLiteral("…"))) {
        QVERIFY2(rig.states[i].startsWith(expected[i].chopped(1)), qPrintable(rig.states[i]));
      } else {
        QCOMPARE(rig.states[i], expected[i]);
      }
    }
    // The row's last expected state decides whether the update went ahead.
    const bool installed = expected.last() == QLatin1String("installing");
    QCOMPARE(rig.quits, installed ? 1 : 0);
    QCOMPARE(installer->installations().size(), installed ? 1u : 0u);
    if (installed) QVERIFY(installer->installations()[0].archive == archive);
    // A failed download leaves no private folder behind.
    QCOMPARE(installer->privateFolders().size(), 1u);
    QCOMPARE(std::filesystem::exists(installer->privateFolders()[0]), installed);
  }

  // A private folder the installer refuses ends the update with the installer's own text, after
  // the first progress state and before any archive request.
  void refusedPrivateFolderEndsInItsText() {
    installer->folderFailure = QStringLiteral("Keine Schreibrechte für /irgendwo.");
    UpdaterRig rig(installer);
    rig.offer(own + 1, rig.serveArchive("x"), sha256Hex("x"));
    rig.updater->install();
    rig.finish();
    QCOMPARE(rig.states, (QStringList{"downloading 0", "failed: Keine Schreibrechte für /irgendwo."}));
    QCOMPARE(rig.requestsTo("/archive"), 0);
  }

  // Checks, repeated clicks and a second loop never start a second installation.
  void oneInstallationAtATime() {
    UpdaterRig rig(installer);
    const std::string archive = "slow archive";
    fakes::FakeReply slow;
    // The archive arrives in two parts 600 ms apart, keeping the download open while further
    // checks and installs are tried.
    slow.chunks = {{0ms, archive.substr(0, 4)}, {600ms, archive.substr(4)}};
    rig.server.on("/archive", slow);
    const std::string url = rig.server.url("/archive");
    rig.offer(own + 1, url, sha256Hex(archive));

    // A silent check that is still waiting for the feed when the installation starts.
    rig.serveFeed(feed(own + 1, url, sha256Hex(archive)), 300ms);
    rig.settings.setAutoUpdate(true);
    rig.updater->check(true);
    rig.updater->install();
    // install switches to downloading at once, before the event loop has run.
    QCOMPARE(rig.state(), QStringLiteral("downloading 0"));
    rig.updater->check(false);
    rig.updater->install();
    // None of these repeated calls may restart or replace the running download, so the state stays
    // "downloading 0".
    rig.updater->startAutomaticChecks();
    QCOMPARE(rig.state(), QStringLiteral("downloading 0"));

    // Held so the update stays in installing while another check and install are tried.
    installer->hold();
    QTRY_COMPARE(rig.state(), QStringLiteral("installing"));
    rig.updater->check(false);
    rig.updater->install();
    installer->release();
    rig.finish();

    QCOMPARE(rig.states, (QStringList{"downloading 0", "installing"}));
    // One archive request and one installation prove that no call started a second one.
    QCOMPARE(rig.requestsTo("/archive"), 1);
    QCOMPARE(installer->installations().size(), 1u);
    QCOMPARE(rig.quits, 1);
    // The offer's check and the silent one: nothing started while installing.
    QCOMPARE(rig.requestsTo("/feed"), 2);
  }

  // Both rigs share one installer, so its tidy count carries over: one from the first rig, then
  // one more from the second.
  void automaticChecksRunOnceAndRepeat() {
    {
      // An interval no run reaches: the second start adds neither a check nor a tidying.
      UpdaterRig rig(installer);
      rig.serveFeed(feed(own, "https://h/a", "00"));
      rig.updater->startAutomaticChecks();
      rig.updater->startAutomaticChecks();
      rig.finish();
      QCOMPARE(rig.requestsTo("/feed"), 1);
      QCOMPARE(installer->tidied(), 1);
    }
    // A short one: the checks repeat, the tidying does not.
    UpdaterRig rig(installer, 100ms);
    rig.serveFeed(feed(own, "https://h/a", "00"));
    rig.updater->startAutomaticChecks();
    rig.updater->startAutomaticChecks();
    QTRY_VERIFY(rig.requestsTo("/feed") >= 3);
    rig.finish();
    QCOMPARE(installer->tidied(), 2);
    // The feed names the running build, so the repeated checks end idle.
    QCOMPARE(rig.state(), QStringLiteral("idle"));
  }

  // Installed by a package or run from a build folder: offered, never installed.
  void installationManagedElsewhereOnlyOffers() {
    // selfUpdating false makes the updater only offer: install leaves it available, fetches
    // nothing and makes no private folder.
    installer->selfUpdating = false;
    UpdaterRig rig(installer);
    const std::string url = rig.serveArchive("x");
    rig.serveFeed(feed(own + 1, url, sha256Hex("x")));
    rig.updater->check(true);
    rig.finish();
    QCOMPARE(rig.state(), QStringLiteral("available"));
    rig.updater->install();
    rig.finish();
    QCOMPARE(rig.state(), QStringLiteral("available"));
    QCOMPARE(rig.requestsTo("/archive"), 0);
    QVERIFY(installer->privateFolders().empty());
  }

  // An address the archive may not come from is refused before anything is
  // fetched, and the banner says why.
  void archiveAddressMustBeSecure_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    // Text shared by every address that is not usable at all, such as a file URL or a bare word.
    const QString invalid = QStringLiteral("failed: Update nicht geladen: Die Adresse des Archivs ist ungültig.");
    QTest::newRow("plain http elsewhere")
        << "http://example.org/a.tar.gz"
        << "failed: Update nicht geladen: Das Archiv liegt auf einer unverschlüsselten http-Adresse.";
    QTest::newRow("file") << "file:///etc/passwd" << invalid;
    QTest::newRow("no address") << "Download" << invalid;
    // An empty url stands for the locally served archive, whose http address on the loopback
    // interface is accepted and installs.
    QTest::newRow("loopback http") << "" << "installing";
    // The same rule for where the release's address redirects to.
    QTest::newRow("redirect to plain http elsewhere")
        << "redirect to http://example.org/a.tar.gz"
        << "failed: Der Server 127.0.0.1 leitet auf eine unverschlüsselte Adresse weiter; das wird abgelehnt.";
  }
  void archiveAddressMustBeSecure() {
    QFETCH(QString, url);
    QFETCH(QString, expected);
    UpdaterRig rig(installer);
    // serveArchive is only called for the empty row, so the other rows never register /archive.
    std::string address = url.isEmpty() ? rig.serveArchive("x") : url.toStdString();
    const QString redirect = QStringLiteral("redirect to ");
    const bool redirected = url.startsWith(redirect);
    if (redirected) {
      // The text after "redirect to " becomes the redirect's target, and the offered address
      // becomes the server's /release.
      rig.server.on("/release", redirectTo(url.mid(redirect.size()).toStdString()));
      address = rig.server.url("/release");
    }
    rig.offer(own + 1, address, sha256Hex("x"));
    rig.updater->install();
    rig.finish();
    QCOMPARE(rig.state(), expected);
    const bool installs = expected == QLatin1String("installing");
    // An address refused at once makes nothing; a refused redirect leaves nothing behind.
    QCOMPARE(installer->privateFolders().size(), installs || redirected ? 1u : 0u);
    if (redirected) QVERIFY(!std::filesystem::exists(installer->privateFolders()[0]));
    QCOMPARE(rig.requestsTo("/archive"), installs ? 1 : 0);
  }

  // A feed or an archive that answers with an error status says so, rather
  // than that the document is no JSON or the download is damaged.
  void errorStatusesAreReported_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("feed not found") << "/feed" << 404 << "<html>Not Found</html>"
                                    << checkFailed + QStringLiteral("Der Server antwortet mit Fehler 404.");
    // A 500 carrying a valid release document still fails, with the status in the message rather
    // than anything decoded from the body.
    QTest::newRow("feed with a JSON error document")
        << "/feed" << 500 << R"({"version":"9","build":999999,"url":"https://h/a","sha256":"00"})"
        << checkFailed + QStringLiteral("Der Server antwortet mit Fehler 500.");
    QTest::newRow("archive not found")
        << "/archive" << 404 << "<html>Not Found</html>"
        << "failed: Update-Download fehlgeschlagen: Der Server antwortet mit Fehler 404.";
    // An error status with an empty body reports the status rather than a checksum failure.
    QTest::newRow("archive without a body")
        << "/archive" << 503 << "" << "failed: Update-Download fehlgeschlagen: Der Server antwortet mit Fehler 503.";
  }
  void errorStatusesAreReported() {
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, expected);
    UpdaterRig rig(installer);
    fakes::FakeReply failure;
    failure.status = status;
    failure.body = body.toStdString();
    if (path == QLatin1String("/feed")) {
      rig.server.on("/feed", failure);
      rig.updater->check(false);
      rig.finish();
      // A failed feed keeps no release.
      QVERIFY(!rig.updater->release());
    } else {
      // The offered digest matches the error body, so only the status can explain the failure.
      rig.offer(own + 1, rig.server.url("/archive"), sha256Hex(body.toStdString()));
      rig.server.on("/archive", failure);
      rig.updater->install();
      rig.finish();
      QCOMPARE(installer->installations().size(), 0u);
      // The download's private folder was made and removed again.
      QVERIFY(!std::filesystem::exists(installer->privateFolders().at(0)));
    }
    QCOMPARE(rig.state(), expected);
  }

  // A job that starts while an update is under way is not ended by it:
  // right before the app is changed and again right before it restarts, the
  // update goes back to being offered, unless the user agreed to end jobs.
  void anUpdateWaitsForAJobStartedMeanwhile_data() {
    QTest::addColumn<QString>("jobStarts");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<int>("installations");
    // jobStarts names when rig.jobs becomes 1: never, while downloading, once installing has
    // begun, or before install with RunningJobs::end passed.
    QTest::newRow("no job") << "never" << QStringList{"downloading 0", "installing"} << 1;
    // A job started during the download stops the update before installation, so nothing is
    // installed.
    QTest::newRow("during the download") << "downloading" << QStringList{"downloading 0", "available"} << 0;
    // A job started while installing still lets the installation happen, but the restart is
    // withheld and the update is offered again.
    QTest::newRow("while it is put in place")
        << "installing" << QStringList{"downloading 0", "installing", "available"} << 1;
    QTest::newRow("the user agreed to end jobs") << "agreed" << QStringList{"downloading 0", "installing"} << 1;
  }
  void anUpdateWaitsForAJobStartedMeanwhile() {
    QFETCH(QString, jobStarts);
    QFETCH(QStringList, states);
    QFETCH(int, installations);
    UpdaterRig rig(installer);
    rig.offer(own + 1, rig.serveArchive("archive"), sha256Hex("archive"));
    if (jobStarts == QLatin1String("agreed")) {
      rig.jobs = 1;
      rig.updater->install(Updater::RunningJobs::end);
    } else {
      // Holding the installer keeps the update from finishing while the job count is changed.
      installer->hold();
      rig.updater->install();
      // The download's result is only taken on this thread, after this.
      if (jobStarts == QLatin1String("downloading")) rig.jobs = 1;
      if (jobStarts == QLatin1String("installing")) {
        QTRY_COMPARE(rig.state(), QStringLiteral("installing"));
        rig.jobs = 1;
      }
      installer->release();
    }
    rig.finish();
    QCOMPARE(rig.states, states);
    // The app quits only when the update ended in installing.
    QCOMPARE(rig.quits, states.last() == QLatin1String("installing") ? 1 : 0);
    QCOMPARE(static_cast<int>(installer->installations().size()), installations);
    // Every row downloads the archive exactly once.
    QCOMPARE(rig.requestsTo("/archive"), 1);
    if (states.last() == QLatin1String("available")) {
      // Offered again; nothing of the download is kept.
      QVERIFY(!std::filesystem::exists(installer->privateFolders().at(0)));
    }
  }
};

TOVRANE_APP_TEST(UpdaterTest)
#include "UpdaterTest.moc"
