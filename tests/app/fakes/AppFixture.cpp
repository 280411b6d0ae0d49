/*
 * Builds the application the way the entry does, but on fakes. Each public constructor delegates
 * to the private one, which empties the stored state, sets the guide flag, runs the caller's
 * `stored` hook, points the updater at the loopback feed and only then makes the application.
 * historyRecord and history make records for tests to put in the store.
 */
#include "tests/app/fakes/AppFixture.hpp"

#include "app/state/AppPaths.hpp"
#include "app/state/Keychain.hpp"

#include <QFile>
#include <QSettings>
#include <QUuid>

namespace tovrane::app::test {

void clearStoredState() {
  QSettings(QStringLiteral("TovraneAndroid")).clear();
  QFile::remove(Keychain::file());
  QFile::remove(AppPaths::folder() + QStringLiteral("/projekte.json"));
}

// The target constructor only uses the member `engine` in its body, after every member has been
// constructed.
AppFixture::AppFixture(bool guideSeen) : AppFixture(engine, guideSeen) {}

AppFixture::AppFixture(Engine& runOn, bool guideSeen) : AppFixture(runOn, guideSeen, dialogs, {}) {}

AppFixture::AppFixture(Dialogs& askWith, const std::function<void()>& stored)
    : AppFixture(engine, true, askWith, stored) {}

AppFixture::AppFixture(Engine& runOn, bool guideSeen, Dialogs& askWith, const std::function<void()>& stored)
    : installer(std::make_shared<FakeInstaller>((temporaryHome() + QStringLiteral("/updates")).toStdString())) {
  // Emptied before setGuideSeen and the `stored` hook, so that neither is wiped. All three happen
  // before the application is made, so it reads them at start.
  clearStoredState();
  Settings().setGuideSeen(guideSeen);
  if (stored) {
    stored();
  }
  fakes::FakeReply reply;
  // Build 0: never newer than the running one.
  reply.body = R"({"version":"0.0","build":0,"url":"http://127.0.0.1:9/none","sha256":"00"})";
  feed.on("/version.json", reply);
  Updater::Setup updates;
  updates.feedURL = QString::fromStdString(feed.url("/version.json"));
  updates.installer = installer;
  app = std::make_unique<TovraneAndroidApp>(
      AppSeams{runOn, platform, askWith, launcher, clock, uuids, std::move(updates)});
}

// The application is destroyed before any other member, while the fakes it refers to still exist.
AppFixture::~AppFixture() { app.reset(); }

ProjectRecord historyRecord(const QString& name, const QString& output, std::optional<ProjectRecord::AIRecord> ai) {
  ProjectRecord record;
  // A random id, not one from the fixture's SequentialUuids.
  record.id = QUuid::createUuid();
  record.name = name;
  // For example, output "/home/App1-Android" gives the input "/home/App1-Android-source".
  record.inputPath = output + QStringLiteral("-source");
  record.outputPath = output;
  record.date = fixedNow();
  record.swiftFiles = 3;
  record.coverage = 0.8;
  record.ai = std::move(ai);
  return record;
}

std::vector<ProjectRecord> history(int n) {
  // n of zero or less gives an empty vector. Otherwise the records are "App 1" to "App n", each on
  // the folder "App<i>-Android" below the temporary home.
  std::vector<ProjectRecord> records;
  for (int i = 1; i <= n; ++i) {
    records.push_back(historyRecord(QStringLiteral("App %1").arg(i),
                                    temporaryHome() + QStringLiteral("/App%1-Android").arg(i)));
  }
  return records;
}

}  // namespace tovrane::app::test
