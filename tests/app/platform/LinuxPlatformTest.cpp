/*
 * Checks the Linux side of the platform layer against a temporary home, a recording launcher and a
 * fake desktop settings portal on the session bus. Trashing moves a folder into the home's trash
 * along with its info record. The system launcher starts a real script detached. Revealing opens
 * the parent folder, or returns an error that names the item. Reduce motion is read when the
 * platform is built and then follows only the portal's change signal, so the test serves a fake
 * portal from its own thread on a second bus connection. A data-driven case checks that Mac
 * wording is rewritten into this system's wording.
 */
#include "app/platform/LinuxPlatform.hpp"
#include "app/platform/PlatformTexts.hpp"
#include "tests/app/AppTest.hpp"
#include "tests/app/fakes/Fakes.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

using namespace tovrane::app;

namespace {
// The desktop's settings portal, answering from its own thread as a separate
// process would (the platform's call blocks the UI thread).
class FakeSettingsPortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  // The test thread writes this and Read reads it on the portal thread, hence atomic; false is the
  // desktop asking for reduced motion.
  std::atomic<bool> animationsEnabled{true};

 public slots:
  // Exported through ExportScriptableSlots below; it runs on the portal thread while the
  // platform's blocking call holds the test thread.
  Q_SCRIPTABLE QDBusVariant Read(const QString& nameSpace, const QString& key) {
    if (nameSpace != QLatin1String("org.gnome.desktop.interface") || key != QLatin1String("enable-animations")) {
      // Any other namespace or key gets an empty string rather than an error reply.
      return QDBusVariant(QString());
    }
    // The portal's Read wraps the value in a second variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(animationsEnabled.load())));
  }
};
}  // namespace

class LinuxPlatformTest : public QObject {
  Q_OBJECT

 private slots:
  // The temporary home turns the user's trash into a throwaway folder, so the trash layout can be
  // checked file by file.
  void trashLandsInTheUsersTrash() {
    const QString folder = test::temporaryHome() + QStringLiteral("/Projekte/Demo-Android");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/app")));
    test::RecordingLauncher launcher;
    LinuxPlatform platform(launcher);
    QVERIFY(platform.moveToTrash(folder));
    QVERIFY(!QFileInfo::exists(folder));
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // Makes sure the trash checked below is the test home's and not the real user's.
    QVERIFY(trash.startsWith(test::temporaryHome()));
    // The folder keeps its content under files/, and a .trashinfo record of the same name sits
    // under info/.
    QVERIFY(QFileInfo(trash + QStringLiteral("/files/Demo-Android/app")).isDir());
    QVERIFY(QFileInfo::exists(trash + QStringLiteral("/info/Demo-Android.trashinfo")));
    // The source is already gone, so a second move reports failure.
    QVERIFY(!platform.moveToTrash(folder));
  }

  // The real launcher: the program runs on its own with exactly the given arguments.
  void systemLauncherStartsDetachedPrograms() {
    const QString folder = test::temporaryHome() + QStringLiteral("/launcher");
    QVERIFY(QDir().mkpath(folder));
    const QString script = folder + QStringLiteral("/studio.sh");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script writes each argument followed by a bar to a temporary file and then renames it,
    // so the test never reads a half-written result.
    file.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/started.tmp\"\n"
               "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started\"\n");
    file.close();
    // Only the owner's execute bit is added; that is enough for the script to be started directly
    // by its path.
    file.setPermissions(file.permissions() | QFile::ExeOwner);

    SystemLauncher launcher;
    // The second argument holds a blank, so the expected output proves it arrives as one argument.
    QVERIFY(launcher.startDetached(script, {QStringLiteral("--wait"), QStringLiteral("/work/Meine App-Android")}));
    QFile started(folder + QStringLiteral("/started"));
    // The program runs detached, so the test polls until the renamed file appears.
    QTRY_VERIFY(started.exists());
    QVERIFY(started.open(QIODevice::ReadOnly));
    QCOMPARE(started.readAll(), QByteArray("--wait|/work/Meine App-Android|"));
    // A program that does not exist makes startDetached return false.
    QVERIFY(!launcher.startDetached(folder + QStringLiteral("/missing.sh"), {}));
  }

  // The folder that holds the item opens; without a program for folders
  // the failure names the item, to find by hand.
  void revealOpensTheContainingFolder() {
    test::RecordingLauncher launcher;
    LinuxPlatform platform(launcher);
    // No error means success; the launcher is asked to open the parent folder as a file URL, not
    // the item itself.
    QVERIFY(!platform.reveal(QStringLiteral("/home/ich/Projekte/Demo-Android")));
    QCOMPARE(launcher.calls, QStringList{"open file:///home/ich/Projekte"});

    // With opening refused, the error carries the item's full path so the user can find it by
    // hand.
    launcher.openSucceeds = false;
    const std::optional<OpenError> failed = platform.reveal(QStringLiteral("/home/ich/Projekte/Demo-Android"));
    QVERIFY(failed);
    QCOMPARE(failed->title(), QStringLiteral("Ordner nicht gezeigt"));
    QCOMPARE(failed->text(), QStringLiteral("Der Ordner ließ sich nicht im Dateimanager zeigen.\nDu findest ihn "
                                            "unter:\n/home/ich/Projekte/Demo-Android"));
  }

  // Read once, then followed through the portal's change signal only: a
  // value that changes without the signal is not seen, so painting never
  // waits on the bus.
  void reduceMotionFollowsTheSettingsPortal() {
    // Both the platform and the fake portal need a session bus; without one the test stops here
    // with a hint.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run under dbus-run-session");
    test::RecordingLauncher launcher;
    // Built while no portal is registered, so it starts with normal motion, yet it still receives
    // the change signals sent later.
    LinuxPlatform early(launcher);
    QSignalSpy earlyChanges(&early, &Platform::reduceMotionChanged);
    // No portal on the bus: motion as usual.
    QVERIFY(!early.reduceMotion());

    QThread portalThread;
    FakeSettingsPortal portal;
    portal.animationsEnabled = false;
    // The portal lives on its own thread because the platform's read blocks the test thread, and a
    // portal served there could not answer.
    portal.moveToThread(&portalThread);
    portalThread.start();
    // A second, named connection gives the portal its own bus name, so calls and signals pass
    // between two connections as they would between two processes.
    QDBusConnection portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-portal");
    QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    QVERIFY(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                     QDBusConnection::ExportScriptableSlots));
    LinuxPlatform late(launcher);
    QSignalSpy lateChanges(&late, &Platform::reduceMotionChanged);
    // Built with the portal present and animations off, so reduce motion starts on.
    QVERIFY(late.reduceMotion());
    portal.animationsEnabled = true;
    // The portal's value changed without a signal, so the platform still reports the value it read
    // at construction.
    QVERIFY(late.reduceMotion());
    // The early platform also ignores the now registered portal until a signal comes.
    QVERIFY(!early.reduceMotion());

    // Emits SettingChanged from the portal's connection, with the value wrapped in a variant as
    // the portal sends it.
    const auto settingChanged = [&portalBus](const char* nameSpace, const char* key, const QVariant& value) {
      QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.Settings"),
                                                       QStringLiteral("SettingChanged"));
      signal << QString::fromLatin1(nameSpace) << QString::fromLatin1(key) << QVariant::fromValue(QDBusVariant(value));
      QVERIFY(portalBus.send(signal));
    };
    // Other settings, a value of the wrong type and a repeated value change nothing.
    settingChanged("org.gnome.desktop.interface", "gtk-theme", false);
    settingChanged("org.gnome.desktop.a11y", "enable-animations", false);
    settingChanged("org.gnome.desktop.interface", "enable-animations", QStringLiteral("false"));
    settingChanged("org.gnome.desktop.interface", "enable-animations", false);
    settingChanged("org.gnome.desktop.interface", "enable-animations", false);
    settingChanged("org.gnome.desktop.interface", "enable-animations", true);
    // Only the last three changes are typed enable-animations in the right namespace: the first
    // false turns early from off to on and emits true, the repeat emits nothing, and true emits
    // false; late was already on, so it sees only the final change.
    QTRY_COMPARE(earlyChanges.size(), 2);
    QCOMPARE(earlyChanges.at(0).constFirst().toBool(), true);
    QCOMPARE(earlyChanges.at(1).constFirst().toBool(), false);
    QTRY_COMPARE(lateChanges.size(), 1);
    QCOMPARE(lateChanges.at(0).constFirst().toBool(), false);
    QVERIFY(!early.reduceMotion());
    QVERIFY(!late.reduceMotion());

    // The object and service are removed and the connection closed before the thread stops, so no
    // further call is delivered to the portal.
    portalBus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    portalThread.quit();
    portalThread.wait();
  }

  // Each row pairs a Mac text with the text shown here; the install folder passed in the test
  // replaces /Programme.
  void macWordsBecomeThisSystemsWords_data() {
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("here");
    QTest::newRow("finder") << "Im Finder zeigen" << "Im Dateimanager zeigen";
    QTest::newRow("inside a sentence")
        << "Die Modelle laufen auf diesem Mac, kostenlos." << "Die Modelle laufen auf diesem Rechner, kostenlos.";
    QTest::newRow("your mac") << "Ollama ist auf deinem Mac nicht installiert."
                              << "Ollama ist auf deinem Rechner nicht installiert.";
    QTest::newRow("install folder") << "Keine Schreibrechte für /Programme." << "Keine Schreibrechte für /opt/tovrane.";
    QTest::newRow("guide's first step")
        << "Öffne im Finder den Ordner, in dem deine Datei mit der Endung .xcodeproj liegt. Tipp: In Xcode "
           "Rechtsklick auf das Projekt › „Show in Finder“."
        << "Öffne im Dateimanager den Ordner, in dem deine Datei mit der Endung .xcodeproj liegt. Tipp: Kopiere den "
           "ganzen Projektordner vom Mac auf diesen Rechner.";
    // Mac inside a longer word such as Macintosh is left as it is.
    QTest::newRow("untouched") << "Macintosh-Zeichen bleiben" << "Macintosh-Zeichen bleiben";
  }
  void macWordsBecomeThisSystemsWords() {
    QFETCH(QString, mac);
    QFETCH(QString, here);
    // The second argument is the install folder that stands in for the Mac's applications folder
    // in the output.
    QCOMPARE(platformText(mac, QStringLiteral("/opt/tovrane")), here);
  }
};

TOVRANE_APP_TEST(LinuxPlatformTest)
#include "LinuxPlatformTest.moc"
