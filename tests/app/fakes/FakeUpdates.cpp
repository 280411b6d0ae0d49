/*
 * Implements the updater test fakes: an installer that records, under one mutex, the folders it
 * made, the archives it was given and its tidy calls, and a rig that builds one Updater against a
 * loopback HTTP server with that installer. A test serves a feed and an archive, starts a check,
 * and then calls finish(), which alternates between waiting for the rig's workers and running the
 * UI-thread posts they queued. install() can block on a condition variable until release() or
 * maxHold, so a test can watch the updater while an installation is under way.
 */
#include "tests/app/fakes/FakeUpdates.hpp"

#include "core/support/Files.hpp"
#include "core/support/Json.hpp"
#include "tests/app/AppTest.hpp"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSettings>
#include <QtTest>

#include <cstdlib>

namespace tovrane::app::test {

std::filesystem::path FakeInstaller::makePrivateFolder() {
  // Checked before anything is created, so a scripted failure leaves no folder on disk and nothing
  // in folders_.
  if (folderFailure) throw UpdateError(*folderFailure);
  // mkdtemp overwrites the trailing Xs of the buffer in place, so pattern becomes the created
  // path; the base is created first because mkdtemp needs the parent to exist.
  std::string pattern = (base_ / "private-XXXXXX").string();
  files::createDirectories(base_);
  if (::mkdtemp(pattern.data()) == nullptr) throw files::FileError(base_, "mkdtemp");
  std::lock_guard lock(mutex_);
  folders_.push_back(pattern);
  return pattern;
}

process::Spec FakeInstaller::install(const std::filesystem::path& archive, const std::filesystem::path&,
                                     long long build) {
  // The archive is read before the lock and the wait, so the recorded bytes are those present when
  // install() was called.
  const std::string bytes = files::readFile(archive);
  std::unique_lock lock(mutex_);
  // Bounded, so that a test that fails before its release() still ends.
  released_.wait_for(lock, maxHold, [this] { return !held_; });
  // The installation is recorded even when wait_for timed out, so a forgotten release shows up as
  // a late installation rather than a hang.
  installations_.push_back({bytes, build});
  process::Spec relaunch;
  relaunch.program = "/bin/true";
  return relaunch;
}

void FakeInstaller::tidy() {
  std::lock_guard lock(mutex_);
  ++tidied_;
}

void FakeInstaller::hold() {
  std::lock_guard lock(mutex_);
  held_ = true;
}

void FakeInstaller::release() {
  {
    // held_ is changed under the mutex that install() waits on, and its predicate reads held_, so
    // a release that comes before install() means no wait at all.
    std::lock_guard lock(mutex_);
    held_ = false;
  }
  released_.notify_all();
}

std::vector<FakeInstaller::Installation> FakeInstaller::installations() const {
  std::lock_guard lock(mutex_);
  return installations_;
}

std::vector<std::filesystem::path> FakeInstaller::privateFolders() const {
  std::lock_guard lock(mutex_);
  return folders_;
}

int FakeInstaller::tidied() const {
  std::lock_guard lock(mutex_);
  return tidied_;
}

UpdaterRig::UpdaterRig(std::shared_ptr<Installer> installer, std::chrono::milliseconds interval) {
  QSettings(QStringLiteral("TovraneAndroid")).remove(QStringLiteral("autoUpdate"));
  Updater::Setup setup;
  setup.feedURL = QString::fromStdString(server.url("/feed"));
  setup.interval = interval;
  setup.installer = std::move(installer);
  // Both lambdas read the rig's members when called, so a test can change jobs at any time and the
  // updater sees the new count.
  setup.runningJobs = [this] { return jobs; };
  setup.quit = [this] { ++quits; };
  updater = std::make_unique<Updater>(std::move(setup), workers, settings);
  // The connection's context is the updater, so it ends with the updater; each change appends
  // describe() of the new state.
  QObject::connect(updater.get(), &Updater::stateChanged, updater.get(), [this] { states.append(state()); });
}

// Resets the updater before any other member goes, so its transfers stop while the server and
// workers still exist.
UpdaterRig::~UpdaterRig() { updater.reset(); }

void UpdaterRig::serveFeed(const std::string& document, std::chrono::milliseconds delay) {
  fakes::FakeReply reply;
  reply.body = document;
  reply.delay = delay;
  server.on("/feed", reply);
}

std::string UpdaterRig::serveArchive(const std::string& bytes, bool announceLength) {
  fakes::FakeReply reply;
  if (announceLength) {
    reply.body = bytes;
  } else {
    // For example, 600000 bytes become chunks starting at 0, 262144 and 524288, the last one
    // holding 75712 bytes.
    for (std::size_t at = 0; at < bytes.size(); at += 262144) reply.chunks.push_back({{}, bytes.substr(at, 262144)});
  }
  server.on("/archive", reply);
  return server.url("/archive");
}

fakes::FakeReply redirectTo(const std::string& url) {
  fakes::FakeReply reply;
  reply.status = 302;
  reply.headers = {{"Location", url}, {"Content-Type", "text/html"}};
  reply.body = "<html><body>You are being <a href=\"" + url + "\">redirected</a>.</body></html>";
  return reply;
}

void UpdaterRig::offer(long long build, const std::string& url, const std::string& sha256,
                       std::optional<std::string> notes) {
  // With automatic installation off, the check stops at available instead of going on to download.
  settings.setAutoUpdate(false);
  serveFeed(feed(build, url, sha256, std::move(notes)));
  updater->check(false);
  finish();
  // Cleared so that a test sees only the states that follow the offer.
  states.clear();
}

void UpdaterRig::finish() {
  // A worker's posts are queued before it ends, so each round runs all posts of
  // the calls before it; the updater's longest chain is three calls deep
  // (check, download, putting in place), plus the posts of the last.
  for (int round = 0; round < 4; ++round) {
    QVERIFY(workers.waitForAll(test::patience));
    QCoreApplication::processEvents();
  }
}

int UpdaterRig::requestsTo(const std::string& path) const {
  int count = 0;
  for (const fakes::RecordedRequest& request : server.requests()) count += request.path == path ? 1 : 0;
  return count;
}

QString UpdaterRig::state() const { return describe(updater->state()); }

std::string feed(long long build, const std::string& url, const std::string& sha256,
                 std::optional<std::string> notes, const std::string& version) {
  // Ordered JSON keeps the keys in this order, so the document text is the same on every run;
  // notes, when given, come last.
  json::OrderedJson document{{"version", version}, {"build", build}, {"url", url}, {"sha256", sha256}};
  if (notes) document["notes"] = *notes;
  return json::dumpCompact(document);
}

std::string sha256Hex(const std::string& bytes) {
  // toHex yields lower-case digits, two per byte, 64 characters in all.
  return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

QString describe(const UpdateState& state) {
  return std::visit(
      [](const auto& value) -> QString {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, update_state::Idle>) return QStringLiteral("idle");
        if constexpr (std::is_same_v<T, update_state::Checking>) return QStringLiteral("checking");
        if constexpr (std::is_same_v<T, update_state::UpToDate>) return QStringLiteral("upToDate");
        if constexpr (std::is_same_v<T, update_state::Available>) return QStringLiteral("available");
        if constexpr (std::is_same_v<T, update_state::Downloading>) {
          // QString::number writes a fraction of 0.25 as "0.25".
          return QStringLiteral("downloading ") + QString::number(value.fraction);
        }
        if constexpr (std::is_same_v<T, update_state::Installing>) return QStringLiteral("installing");
        if constexpr (std::is_same_v<T, update_state::Failed>) return QStringLiteral("failed: ") + value.message;
      },
      state);
}

}  // namespace tovrane::app::test
