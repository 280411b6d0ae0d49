/*
 * Tests the updater's install paths against real files rather than fakes of the disk. Layout
 * builds an installed tree "TovraneAndroid/versions/<build>" below a temporary folder. makeArchive
 * packs a release-shaped tar.gz with /usr/bin/tar, and UpdaterRig serves it and offers it, so
 * Updater::install runs end to end and its states, quits and requests can be compared. The checks
 * cover which program paths LinuxLayoutInstaller treats as its own, its private folders, success
 * and failure of an install, what tidy keeps, and that the relaunch and bundle-swap commands get
 * paths only as arguments.
 */
#include "app/platform/PlatformTexts.hpp"
#include "app/state/UpdaterInstall.hpp"
#include "core/support/Files.hpp"
#include "core/support/Host.hpp"
#include "tests/app/AppTest.hpp"
#include "tests/app/fakes/FakeUpdates.hpp"
#include "tests/support/BuildPaths.hpp"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

using namespace tovrane;
using namespace tovrane::app;
using namespace tovrane::app::test;
namespace fs = std::filesystem;

namespace {

// fs::permissions with one perms value replaces all mode bits, so the file ends with exactly
// `mode`; callers pass 0644 to make a program that cannot run.
void writeProgram(const fs::path& path, const std::string& text, mode_t mode = 0755) {
  files::writeFile(path, text);
  fs::permissions(path, static_cast<fs::perms>(mode));
}

// An installed layout below a temporary folder: "TovraneAndroid/versions/<n>/…".
struct Layout {
  // temp must stay the first member: members are initialised in declaration order, and root reads
  // temp.path(), so root would be built from a folder not yet made.
  QTemporaryDir temp;
  fs::path root = temp.path().toStdString();
  fs::path app = root / "TovraneAndroid";
  fs::path versions = app / "versions";

  // Each version is a script that exits 0 plus a BUILD file holding the name and a line break, the
  // same shape makeArchive gives an archive.
  void addVersion(const std::string& name) {
    writeProgram(versions / name / "bin" / "tovrane-android", "#!/bin/sh\nexit 0\n");
    files::writeFile(versions / name / "BUILD", name + "\n");
  }
  void pointCurrentAt(const std::string& name) {
    // The old link goes first because create_directory_symlink fails on an existing entry;
    // fs::remove on a missing one just returns false.
    fs::remove(versions / "current");
    // The target is the bare name, relative to versions/, so read_symlink gives e.g. "12" and
    // tests compare it with fs::path(newName).
    fs::create_directory_symlink(name, versions / "current");
  }
  fs::path program(const std::string& version) const { return versions / version / "bin" / "tovrane-android"; }

  // What an installation may change: the entries of versions/, where the
  // link points, and every file of every version.
  QStringList snapshot() const {
    QStringList lines;
    for (const fs::directory_entry& entry : fs::directory_iterator(versions)) {
      lines.append(QString::fromStdString(entry.path().filename().string()));
    }
    // read_symlink throws when "current" is missing, so snapshot needs pointCurrentAt to have run.
    lines.append(QStringLiteral("current -> ") + QString::fromStdString(fs::read_symlink(versions / "current").string()));
    for (const fs::path& file : files::listFiles(versions, {.includeHidden = true})) {
      lines.append(QString::fromStdString(file.lexically_relative(versions).string()));
    }
    // Sorting makes the result independent of the order in which the directory iterators return
    // entries.
    lines.sort();
    return lines;
  }
};

// The defaults describe a valid release; each field changed alone breaks one check the installer
// makes, as failuresLeaveTheInstallationAlone uses them.
struct ArchiveContent {
  std::string build;
  bool program = true;
  bool executable = true;
  bool keeper = true;
  bool secondFolder = false;
};

// A .tar.gz of one app folder "tovrane-android-0.2.0" as a release carries it.
std::string makeArchive(const fs::path& scratch, const ArchiveContent& content) {
  const fs::path folder = scratch / "tovrane-android-0.2.0";
  // Each call starts from an empty scratch folder, so files of an earlier archive cannot slip in.
  fs::remove_all(scratch);
  if (content.program) {
    writeProgram(folder / "bin" / "tovrane-android", "#!/bin/sh\nexit 0\n", content.executable ? 0755 : 0644);
  }
  if (content.keeper) writeProgram(folder / "bin" / "tovrane-keeper", "#!/bin/sh\nexit 0\n", 0755);
  files::writeFile(folder / "BUILD", content.build + "\n");
  files::writeFile(folder / "share" / "icons" / "tovrane-android.svg", "<svg/>");
  // With -C scratch, entries start at the folder name rather than with the scratch path; "extra"
  // is appended below as a second top-level entry.
  std::vector<std::string> arguments{"-c", "-z", "-f", (scratch / "app.tar.gz").string(), "-C", scratch.string(),
                                     "tovrane-android-0.2.0"};
  if (content.secondFolder) {
    files::writeFile(scratch / "extra" / "README", "x");
    arguments.push_back("extra");
  }
  process::Spec tar;
  tar.program = "/usr/bin/tar";
  tar.arguments = arguments;
  tar.environment = Host::system().environment();
  const process::Result result = process::run(tar);
  // qFatal stops the whole run, since a test without its archive would check nothing.
  if (result.status != 0) qFatal("tar failed: %s", result.output.c_str());
  return files::readFile(scratch / "app.tar.gz");
}

// Runs the wrapped installer's folder step as another user, as a machine's
// root cannot be kept out of a folder by its mode bits.
class AsOtherUser final : public Installer {
 public:
  explicit AsOtherUser(std::shared_ptr<Installer> inner) : inner_(std::move(inner)) {}
  bool updatesItself() const override { return inner_->updatesItself(); }
  std::string archiveName() const override { return inner_->archiveName(); }
  // setfsuid changes only the uid used for file access, so the read-only versions folder refuses
  // the new folder; the uid is set back both on return and on throw, and nothing changes when not
  // root.
  fs::path makePrivateFolder() override {
    const bool root = ::geteuid() == 0;
    if (root) ::setfsuid(65534);
    try {
      fs::path folder = inner_->makePrivateFolder();
      if (root) ::setfsuid(0);
      return folder;
    } catch (...) {
      if (root) ::setfsuid(0);
      throw;
    }
  }
  // Only the folder step runs under the other uid; installing and tidying run as the test's own
  // user.
  process::Spec install(const fs::path& archive, const fs::path& folder, long long build) override {
    return inner_->install(archive, folder, build);
  }
  void tidy() override { inner_->tidy(); }

 private:
  std::shared_ptr<Installer> inner_;
};

}  // namespace

class UpdaterInstallTest : public QObject {
  Q_OBJECT

  const long long own = Updater::currentBuild();
  // ownName is the running build; newName, one above it, is the build the rig offers.
  const std::string ownName = std::to_string(own);
  const std::string newName = std::to_string(own + 1);

 private slots:
  void recognisesItsOwnLayout_data() {
    QTest::addColumn<QString>("program");  // below the temporary folder, or absolute
    QTest::addColumn<bool>("updatesItself");
    QTest::newRow("a version's program") << "TovraneAndroid/versions/V/bin/tovrane-android" << true;
    QTest::newRow("through current") << "TovraneAndroid/versions/current/bin/tovrane-android" << true;
    QTest::newRow("not in bin") << "TovraneAndroid/versions/V/tovrane-android" << false;
    QTest::newRow("beside versions") << "TovraneAndroid/bin/tovrane-android" << false;
    QTest::newRow("a build folder") << "build/release/app/tovrane-android" << false;
    QTest::newRow("a package") << "/usr/bin/tovrane-android" << false;
  }
  void recognisesItsOwnLayout() {
    QFETCH(QString, program);
    QFETCH(bool, updatesItself);
    Layout layout;
    layout.addVersion(ownName);
    layout.pointCurrentAt(ownName);
    // "V" in a row's path becomes the running build, e.g. ".../versions/12/bin/tovrane-android"
    // when own is 12.
    program.replace(QStringLiteral("/V/"), QStringLiteral("/%1/").arg(own));
    // Programs are placed at several wrong places around the layout, so the layout holds more
    // candidates than the one right version.
    for (const char* other : {"TovraneAndroid/versions/1/tovrane-android", "TovraneAndroid/bin/tovrane-android",
                              "build/release/app/tovrane-android"}) {
      writeProgram(layout.root / other, "#!/bin/sh\n");
    }
    // The package row's absolute path is used as it stands; every other row is resolved below the
    // temporary root.
    const fs::path path = program.startsWith(QLatin1Char('/')) ? fs::path(program.toStdString())
                                                               : layout.root / program.toStdString();
    QCOMPARE(LinuxLayoutInstaller(layout.app, path).updatesItself(), updatesItself);
  }

  void privateFoldersAreNewAndPrivate() {
    Layout layout;
    layout.addVersion(ownName);
    LinuxLayoutInstaller installer(layout.app, layout.program(ownName));
    const fs::path first = installer.makePrivateFolder();
    const fs::path second = installer.makePrivateFolder();
    // Two calls must give two folders, so concurrent or repeated updates never share one.
    QVERIFY(first != second);
    for (const fs::path& folder : {first, second}) {
      QCOMPARE(folder.parent_path(), layout.versions);
      // rfind with position 0 matches only at the start, so this is a prefix check for ".update-".
      QVERIFY(folder.filename().string().rfind(".update-", 0) == 0);
      struct stat info {};
      QCOMPARE(::stat(folder.c_str(), &info), 0);
      // 07777 keeps only the permission, setuid, setgid and sticky bits; exactly 0700 means no
      // group or other access and no special bits.
      QCOMPARE(info.st_mode & 07777, 0700u);
    }
  }

  // The whole road on a real layout: download, unpack, check, rename, link;
  // also for an archive that the release's address redirects to, twice.
  void installsANewVersionBesideTheRunningOne_data() {
    QTest::addColumn<bool>("redirected");
    QTest::newRow("archive at the release's address") << false;
    QTest::newRow("archive behind redirects") << true;
  }
  void installsANewVersionBesideTheRunningOne() {
    QFETCH(bool, redirected);
    Layout layout;
    layout.addVersion(ownName);
    layout.pointCurrentAt(ownName);
    // Left by an interrupted earlier attempt; current does not name it.
    files::writeFile(layout.versions / newName / "half-written", "x");
    UpdaterRig rig(std::make_shared<LinuxLayoutInstaller>(layout.app, layout.program(ownName)));
    const std::string archive = makeArchive(layout.root / "scratch", {.build = newName});
    std::string url = rig.serveArchive(archive, !redirected);
    if (redirected) {
      // The chain is /release to an absolute mirror URL, then to the relative "/archive", so both
      // kinds of location are followed, giving the two extra requests counted at 550.
      rig.server.on("/release", redirectTo(rig.server.url("/mirror")));
      rig.server.on("/mirror", redirectTo("/archive"));
      url = rig.server.url("/release");
    }
    rig.offer(own + 1, url, sha256Hex(archive));

    rig.updater->install();
    rig.finish();

    // A successful install reports downloading at 0 and then installing, with no failure state.
    QCOMPARE(rig.states, (QStringList{"downloading 0", "installing"}));
    QCOMPARE(rig.quits, 1);
    QCOMPARE(rig.requestsTo("/archive"), 1);
    QCOMPARE(rig.requestsTo("/release") + rig.requestsTo("/mirror"), redirected ? 2 : 0);
    QCOMPARE(fs::read_symlink(layout.versions / "current"), fs::path(newName));
    QCOMPARE(files::readFile(layout.versions / "current" / "BUILD"), newName + "\n");
    QVERIFY(::access(layout.program(newName).c_str(), X_OK) == 0);
    QVERIFY(fs::exists(layout.versions / newName / "share" / "icons" / "tovrane-android.svg"));
    QVERIFY(!fs::exists(layout.versions / newName / "half-written"));
    // The previous version stays, and no private folder is left.
    QVERIFY(fs::exists(layout.program(ownName)));
    // Exactly the two versions and the link may remain: no ".update-" folder survives a successful
    // install.
    QStringList expected{QString::fromStdString(ownName), QString::fromStdString(newName), "current"};
    expected.sort();
    QStringList entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(layout.versions)) {
      entries.append(QString::fromStdString(entry.path().filename().string()));
    }
    entries.sort();
    QCOMPARE(entries, expected);
  }

  void failuresLeaveTheInstallationAlone_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("expected");  // "%1": the versions folder, "%2": the new build
    const QString noApp = QStringLiteral("failed: Im Update steckt keine App.");
    QTest::newRow("no program") << "no program" << noApp;
    QTest::newRow("program not executable") << "not executable" << noApp;
    QTest::newRow("no keeper") << "no keeper" << noApp;
    QTest::newRow("two folders") << "two folders" << noApp;
    QTest::newRow("another build") << "another build" << "failed: Das Update enthält nicht Build %2.";
    QTest::newRow("tar fails") << "not an archive" << "failed: /usr/bin/tar fehlgeschlagen (2)";
    QTest::newRow("digest mismatch") << "digest" << "failed: Prüfsumme stimmt nicht – Download beschädigt.";
    QTest::newRow("unwritable") << "unwritable" << "failed: Keine Schreibrechte für %1.";
  }
  void failuresLeaveTheInstallationAlone() {
    QFETCH(QString, failure);
    QFETCH(QString, expected);
    Layout layout;
    layout.addVersion(ownName);
    layout.pointCurrentAt(ownName);
    std::shared_ptr<Installer> installer = std::make_shared<LinuxLayoutInstaller>(layout.app, layout.program(ownName));
    if (failure == QLatin1String("unwritable")) {
      // Only read and search for the owner: as root this alone would not stop writing, hence
      // AsOtherUser.
      fs::permissions(layout.versions, fs::perms::owner_read | fs::perms::owner_exec);
      installer = std::make_shared<AsOtherUser>(installer);
    }
    UpdaterRig rig(installer);
    ArchiveContent content{.build = newName};
    content.program = failure != QLatin1String("no program");
    content.executable = failure != QLatin1String("not executable");
    content.keeper = failure != QLatin1String("no keeper");
    content.secondFolder = failure == QLatin1String("two folders");
    if (failure == QLatin1String("another build")) content.build = std::to_string(own + 2);
    std::string archive = makeArchive(layout.root / "scratch", content);
    // The served bytes are HTML and their digest is offered as is, so the digest check passes and
    // tar is the step that fails.
    if (failure == QLatin1String("not an archive")) archive = "<html>Not Found</html>";
    std::string sha = sha256Hex(archive);
    // The archive is valid but the offered digest belongs to other bytes.
    if (failure == QLatin1String("digest")) sha = sha256Hex("something else");
    // Taken before install, to prove at 613 that no entry, link or file changed.
    const QStringList before = layout.snapshot();
    rig.offer(own + 1, rig.serveArchive(archive), sha);

    rig.updater->install();
    rig.finish();
    // Restored before any check, since a failing QCOMPARE returns at once and the temporary folder
    // must stay removable.
    fs::permissions(layout.versions, fs::perms::owner_all);

    // "%1" becomes the versions folder's path and "%2" the offered build, one above own.
    expected.replace(QStringLiteral("%1"), QString::fromStdString(layout.versions.string()));
    expected.replace(QStringLiteral("%2"), QString::number(own + 1));
    QCOMPARE(rig.state(), expected);
    QCOMPARE(layout.snapshot(), before);
    // A failed install must not quit the running app.
    QCOMPARE(rig.quits, 0);
  }

  void tidyKeepsCurrentRunningAndPrevious() {
    Layout layout;
    // 11 is made current and 5 the running program below; 3 and 4 are the ones tidy may drop.
    for (const char* name : {"3", "4", "5", "6", "11"}) layout.addVersion(name);
    files::writeFile(layout.versions / "notes" / "keep", "x");
    layout.pointCurrentAt("11");
    // Two private folders: the old one is dated 48 hours back and goes, the fresh one stays.
    files::writeFile(layout.versions / ".update-old" / "TovraneAndroid-update.tar.gz", "x");
    files::writeFile(layout.versions / ".update-new" / "TovraneAndroid-update.tar.gz", "x");
    fs::last_write_time(layout.versions / ".update-old",
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
    LinuxLayoutInstaller(layout.app, layout.program("5")).tidy();
    QStringList left;
    for (const fs::directory_entry& entry : fs::directory_iterator(layout.versions)) {
      left.append(QString::fromStdString(entry.path().filename().string()));
    }
    left.sort();
    // 11 is current, 5 runs, 6 is the newest other one; numbers compare as numbers.
    QCOMPARE(left, (QStringList{".update-new", "11", "5", "6", "current", "notes"}));

    // Outside the layout nothing is touched.
    LinuxLayoutInstaller(layout.app, "/usr/bin/tovrane-android").tidy();
    QVERIFY(fs::exists(layout.versions / "6"));
  }

  void relaunchWaitsAndStartsExactlyTheProgram() {
    QTemporaryDir temp;
    const fs::path root = temp.path().toStdString();
    // The folder name holds quotes, $HOME, $(…), backticks and a backslash; if the relaunch put
    // the path into shell text, a touch would create the "pwned" files checked at 660.
    const fs::path folder = root / "it's \"a\" $HOME $(touch pwned) `touch pwned2` \\ x";
    const fs::path record = root / "record";
    process::Spec shortLived;
    shortLived.program = "/bin/sleep";
    shortLived.arguments = {"0.3"};
    // The handle goes at once, so the reaper collects the child when it ends.
    const pid_t pid = process::startDetached(shortLived).pid();
    // The script records whether the sleeping process still exists when it runs and how many
    // arguments it got; "gone" and "0" mean the relaunch waited for the exit and passed nothing
    // extra.
    writeProgram(folder / "tovrane android",
                 "#!/bin/sh\n{ if kill -0 " + std::to_string(pid) +
                     " 2>/dev/null; then echo alive; else echo gone; fi; echo \"$#\"; } > '" + record.string() + "'\n");

    process::Spec relaunch = relaunchAfterExit(pid, folder / "tovrane android");
    // Any command injected through the path would run in root, where 660 looks for its files.
    relaunch.workingFolder = root;
    process::startDetached(relaunch);

    // QTRY retries because the relaunch is detached and only runs after the 0.3 s sleep ends.
    QTRY_VERIFY(fs::exists(record));
    QTRY_COMPARE(QString::fromStdString(files::readFile(record)), QStringLiteral("gone\n0\n"));
    QVERIFY(!fs::exists(root / "pwned") && !fs::exists(root / "pwned2"));
    QVERIFY(!fs::exists(folder / "pwned") && !fs::exists(folder / "pwned2"));
  }

  void bundleSwapTakesPathsOnlyAsParameters() {
    const fs::path odd = "/Users/a b/it's \"x\" $(touch y) `z`";
    const process::Spec plain = swapBundleAfterExit(42, "/tmp/u/unpacked/TovraneAndroid.app",
                                                    "/Applications/TovraneAndroid.app",
                                                    "/Applications/TovraneAndroid.app", "/tmp/u");
    const process::Spec strange = swapBundleAfterExit(7, odd / "new.app", odd / "target.app", odd / "old.app", odd);
    QCOMPARE(strange.program, fs::path("/bin/sh"));
    // Eight arguments: "-c", the script, "sh" as the script's $0, the process id, and the four
    // paths.
    QCOMPARE(strange.arguments.size(), 8u);
    QCOMPARE(strange.arguments[0], std::string("-c"));
    // The script's text is one and the same whatever the paths.
    QCOMPARE(strange.arguments[1], plain.arguments[1]);
    QCOMPARE(std::vector<std::string>(strange.arguments.begin() + 2, strange.arguments.end()),
             (std::vector<std::string>{"sh", "7", (odd / "new.app").string(), (odd / "target.app").string(),
                                       (odd / "old.app").string(), odd.string()}));
    process::Spec syntax;
    syntax.program = "/bin/sh";
    // sh -n parses the script without running it, so its syntax is checked with the odd paths in
    // place.
    syntax.arguments = {"-n", "-c", strange.arguments[1]};
    QCOMPARE(process::run(syntax).status, 0);

    QCOMPARE(MacBundleInstaller::target("/Applications/Tools/TovraneAndroid.app"),
             fs::path("/Applications/Tools/TovraneAndroid.app"));
    QCOMPARE(MacBundleInstaller::target("/Users/a/Downloads/TovraneAndroid.app"),
             fs::path("/Applications/TovraneAndroid.app"));
    // "/ApplicationsOld" counts as outside /Applications, so the match is by whole path
    // components, not by leading characters.
    QCOMPARE(MacBundleInstaller::target("/ApplicationsOld/TovraneAndroid.app"),
             fs::path("/Applications/TovraneAndroid.app"));
    // A program inside an ".app/Contents/MacOS" folder updates itself; a loose one in
    // /usr/local/bin does not.
    QVERIFY(MacBundleInstaller("/Users/a/TovraneAndroid.app/Contents/MacOS/TovraneAndroid").updatesItself());
    QVERIFY(!MacBundleInstaller("/usr/local/bin/TovraneAndroid").updatesItself());
  }

  void readsTheBundleBuildFromItsPropertyList() {
    // Values of other types, and the key inside a nested dictionary, come first.
    const fs::path plist = fs::path(tovrane::testsupport::sourceDir) / "tests/app/fixtures/updates/Info.plist";
    // Only CFBundleVersion yields a string here; the other two keys give nullopt.
    QCOMPARE(propertyListString(plist, "CFBundleVersion"), std::optional<std::string>("7"));
    QCOMPARE(propertyListString(plist, "LSMinimumSystemVersion"), std::nullopt);
    QCOMPARE(propertyListString(plist, "CFBundleShortVersionString"), std::nullopt);
    // A missing property list yields nullopt rather than an exception.
    QCOMPARE(propertyListString(plist.parent_path() / "Missing.plist", "CFBundleVersion"), std::nullopt);
  }
};

TOVRANE_APP_TEST(UpdaterInstallTest)
#include "UpdaterInstallTest.moc"
