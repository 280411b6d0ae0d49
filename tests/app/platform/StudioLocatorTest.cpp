/*
 * Checks how the IDE launcher is found and started on Linux. splitDesktopExec turns a desktop
 * entry's Exec value into a program and its arguments. locateStudio walks a StudioSearch of PATH
 * folders, fixed install paths and application menu folders, and returns the first executable
 * launcher together with any arguments from its entry. Each case builds a throwaway machine under
 * a temporary folder, so the results never depend on what is really installed. The last case
 * drives LinuxPlatform::openInAndroidStudio through a recording launcher to check its fallback to
 * the download page and the error when nothing opens.
 */
#include "app/platform/LinuxPlatform.hpp"
#include "app/platform/StudioLocator.hpp"
#include "tests/app/AppTest.hpp"
#include "tests/app/fakes/Fakes.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tovrane::app;

namespace {
// Parent folders are created first; executable adds only the owner's execute bit, and the locator
// passes over files that lack it.
void writeFile(const QString& path, const QByteArray& content, bool executable) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
  file.close();
  if (executable) {
    file.setPermissions(file.permissions() | QFile::ExeOwner);
  }
}

// A fixture machine below root: PATH folder, install folders and application menus.
struct Machine {
  QTemporaryDir root;
  // Builds an absolute path below the temporary root from a relative one.
  QString path(const char* relative) const { return root.path() + QLatin1Char('/') + QLatin1String(relative); }
  // In order: PATH folders, install paths tried exactly as given, then application menu folders
  // with the home one listed first.
  StudioSearch search() const {
    return {{path("bin")}, {path("opt/android-studio/bin/studio.sh")}, {path("home-apps"), path("system-apps")}};
  }
};
}  // namespace

class StudioLocatorTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row is an Exec value and the words expected after desktop-entry quoting, escapes and
  // field codes.
  void splitsExecLikeTheDesktopEntryRules_data() {
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("plain with file code") << "/opt/studio/bin/studio.sh %f" << QStringList{"/opt/studio/bin/studio.sh"};
    QTest::newRow("quoted program with blank")
        << "\"/home/ich/Android Studio/bin/studio.sh\" %U" << QStringList{"/home/ich/Android Studio/bin/studio.sh"};
    // Inside the quotes the value holds four backslashes; the general string unescape halves them
    // to two and the quoting rule halves them again to one, while each escaped quote becomes a
    // plain quote.
    QTest::newRow("escapes inside quotes")
        << "\"/opt/a\\\\\\\\b/\\\"studio\\\".sh\" --x" << QStringList{"/opt/a\\b/\"studio\".sh", "--x"};
    // %% becomes a single percent sign, a field code inside quotes stays as text, and one glued to
    // a word is cut from it.
    QTest::newRow("percent sign and quoted code")
        << "studio 100%% \"%f\" --open=%F" << QStringList{"studio", "100%", "%f", "--open="};
    QTest::newRow("all field codes dropped")
        << "studio %f %F %u %U %i %c %k %d %D %n %N %v %m" << QStringList{"studio"};
    QTest::newRow("string escape for blank") << "\"/opt/My\\sStudio/studio.sh\" -a" << QStringList{"/opt/My Studio/studio.sh", "-a"};
    // An unterminated quote yields no words at all, so there is nothing to launch.
    QTest::newRow("unterminated quote") << "\"/opt/studio.sh %f" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
  }
  void splitsExecLikeTheDesktopEntryRules() {
    QFETCH(QString, exec);
    QFETCH(QStringList, words);
    QCOMPARE(splitDesktopExec(exec), words);
  }

  // PATH first, then the install folders, then the application menus.
  void findsLaunchersInOrder() {
    // An empty machine has no launcher.
    Machine machine;
    QVERIFY(!locateStudio(machine.search()));

    // A system menu entry whose Exec names a quoted path with a blank, an extra argument and a
    // field code.
    writeFile(machine.path("system-apps/jetbrains-studio.desktop"),
              "[Desktop Entry]\nType=Application\nName=Android Studio\n"
              "Exec=\"" + machine.path("Android Studio/bin/studio.sh").toUtf8() + "\" --wait %f\n",
              false);
    writeFile(machine.path("Android Studio/bin/studio.sh"), "#!/bin/sh\n", true);
    // An entry for another program and a deleted one are passed over.
    writeFile(machine.path("home-apps/editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=" + machine.path("Android Studio/bin/studio.sh").toUtf8() + "\n",
              false);
    // This entry sits in the home folder and carries the right name, but Hidden=true makes the
    // locator skip it.
    writeFile(machine.path("home-apps/android-studio.desktop"),
              "[Desktop Entry]\nType=Application\nName=Android Studio\nHidden=true\nExec=/nowhere %f\n", false);
    // The editor entry is passed over by its name even though its Exec is executable, so only the
    // system entry counts: --wait is kept and %f is dropped.
    QCOMPARE(locateStudio(machine.search()),
             (StudioCommand{machine.path("Android Studio/bin/studio.sh"), {"--wait"}}));

    // An install path now exists and wins over the menu entry, with no extra arguments.
    writeFile(machine.path("opt/android-studio/bin/studio.sh"), "#!/bin/sh\n", true);
    QCOMPARE(locateStudio(machine.search()), (StudioCommand{machine.path("opt/android-studio/bin/studio.sh"), {}}));

    // Not executable: not a launcher.
    writeFile(machine.path("bin/studio.sh"), "#!/bin/sh\n", false);
    // A non-executable studio.sh on PATH is passed over, so the install path still wins.
    QCOMPARE(locateStudio(machine.search())->program, machine.path("opt/android-studio/bin/studio.sh"));
    writeFile(machine.path("bin/android-studio"), "#!/bin/sh\n", true);
    // An executable launcher on PATH outranks both.
    QCOMPARE(locateStudio(machine.search()), (StudioCommand{machine.path("bin/android-studio"), {}}));
  }

  // A desktop entry may name its program without a folder; PATH resolves it.
  void resolvesBareProgramNamesOnPath() {
    Machine machine;
    // A menu entry whose name goes beyond the plain IDE name still counts.
    writeFile(machine.path("system-apps/studio-flavour.desktop"),
              "[Desktop Entry]\nName=Android Studio Canary\nType=Application\nExec=studio-canary %F\n", false);
    // The bare Exec word cannot be resolved while PATH holds nothing, so the entry yields no
    // launcher.
    QVERIFY(!locateStudio(machine.search()));
    writeFile(machine.path("bin/studio-canary"), "#!/bin/sh\n", true);
    // Once PATH has the program, the entry resolves to its full path, and %F is dropped.
    QCOMPARE(locateStudio(machine.search()), (StudioCommand{machine.path("bin/studio-canary"), {}}));
  }

  // Android Studio with the folder, else its download page; when neither
  // opens, the failure names both, to open by hand.
  void opensTheFolderOrTheDownloadPage() {
    Machine machine;
    test::RecordingLauncher launcher;
    // The platform searches the fixture machine instead of the real one.
    LinuxPlatform platform(launcher, machine.search());
    // No launcher exists, so the download page is opened; since that worked, no error is returned.
    QVERIFY(!platform.openInAndroidStudio(QStringLiteral("/work/Meine App-Android")));
    QCOMPARE(launcher.calls, QStringList{"open https://developer.android.com/studio"});

    writeFile(machine.path("bin/studio.sh"), "#!/bin/sh\n", true);
    launcher.calls.clear();
    QVERIFY(!platform.openInAndroidStudio(QStringLiteral("/work/Meine App-Android")));
    // The project folder is passed as one argument, blank included.
    QCOMPARE(launcher.calls, QStringList{"start " + machine.path("bin/studio.sh") + " /work/Meine App-Android"});

    // A launcher that cannot be started still leads somewhere.
    launcher.calls.clear();
    launcher.startSucceeds = false;
    // The start fails, so the download page is opened as the second call.
    QVERIFY(!platform.openInAndroidStudio(QStringLiteral("/work/X")));
    QCOMPARE(launcher.calls.size(), 2);
    QCOMPARE(launcher.calls[1], QStringLiteral("open https://developer.android.com/studio"));

    // Neither Android Studio nor a browser: installed or not, the same words.
    const QString told = QStringLiteral(
        "Android Studio ließ sich nicht starten.\nSeine Download-Seite ließ sich auch nicht öffnen.\nDu findest sie "
        "unter:\nhttps://developer.android.com/studio\n\nDas Android-Projekt zum Öffnen in Android Studio liegt "
        "unter:\n/work/X");
    launcher.openSucceeds = false;
    // With both start and open refused, the error reads the same whether a launcher exists or not;
    // the second round deletes the launcher first.
    for (const bool installed : {true, false}) {
      if (!installed) QVERIFY(QFile::remove(machine.path("bin/studio.sh")));
      const std::optional<OpenError> failed = platform.openInAndroidStudio(QStringLiteral("/work/X"));
      QVERIFY(failed);
      QCOMPARE(failed->title(), QStringLiteral("Android Studio nicht geöffnet"));
      QCOMPARE(failed->text(), told);
    }
  }
};

TOVRANE_APP_TEST(StudioLocatorTest)
#include "StudioLocatorTest.moc"
