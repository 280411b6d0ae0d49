// A second instance of the application, as far as its stores go: adds
// records to the history or keys to the key file from a process of its own,
// in the data folder the environment names (the test's, in test mode).
//   app_store_writer history <name prefix> <count>
//   app_store_writer keys <service prefix> <count>
//   app_store_writer hold|churn
// Each record and each key is saved on its own, as the app saves each change;
// what found the folder locked is saved again, as the app does. "hold" takes
// the folder's lock, writes "held" and a line break, and keeps the lock
// until its standard input ends, two minutes at most: a test whose call
// waits for the lock then fails instead of hanging. "churn" does the same,
// but gives the lock back every 50 ms and takes it again at once, as an
// instance saving change after change (each taking that long) does.
#include "app/state/Clock.hpp"
#include "app/state/Keychain.hpp"
#include "app/state/ProjectStore.hpp"

#include <QCoreApplication>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <poll.h>
#include <unistd.h>

namespace {
// Far beyond any save of the other instances, also on a loaded machine.
constexpr std::chrono::minutes patience(10);
// Far beyond any test step taken while the lock is held.
constexpr std::chrono::minutes holdAtMost(2);
// How long a churning holder keeps the lock each time.
constexpr std::chrono::milliseconds churnStep(50);
}  // namespace

int main(int argc, char** argv) {
  using namespace tovrane::app;
  QCoreApplication application(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() == 2 && (arguments[1] == QLatin1String("hold") || arguments[1] == QLatin1String("churn"))) {
    const bool churn = arguments[1] == QLatin1String("churn");
    const StoreFile file(QStringLiteral("projekte.json"), 0);
    std::optional<StoreFile::Lock> lock(std::in_place, file, patience);
    if (lock->busy()) {
      return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + holdAtMost;
    char byte = 0;
    for (;;) {
      pollfd input{STDIN_FILENO, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      const long long wait = churn ? std::min<long long>(left.count(), churnStep.count()) : left.count();
      const int ready = ::poll(&input, 1, static_cast<int>(std::max<long long>(wait, 0)));
      if (ready < 0 && errno == EINTR) {
        continue;
      }
      if (ready == 0 && churn && left > churnStep) {
        lock.reset();
        lock.emplace(file, patience);
        if (lock->busy()) {
          return 1;
        }
        continue;
      }
      // Time is up, the input ended or failed: the lock goes back.
      if (ready <= 0 || ::read(STDIN_FILENO, &byte, 1) <= 0) {
        return 0;
      }
    }
  }
  bool counted = false;
  const int count = arguments.value(3).toInt(&counted);
  if (arguments.size() != 4 || !counted) {
    std::fprintf(stderr, "usage: app_store_writer history|keys <prefix> <count> | hold | churn\n");
    return 2;
  }
  const QString kind = arguments[1];
  const QString prefix = arguments[2];
  if (kind == QLatin1String("history")) {
    SystemClock clock;
    RandomUuidSource uuids;
    ProjectStore store(clock, uuids);
    for (int i = 0; i < count; ++i) {
      tovrane::ConversionResult result;
      result.appName = (prefix + QString::number(i)).toStdString();
      result.outputDirectory = "/tmp/" + result.appName + "-Android";
      store.add(result, "/tmp/" + result.appName);
    }
    return store.saveUnsaved(patience) ? 0 : 1;
  }
  if (kind == QLatin1String("keys")) {
    for (int i = 0; i < count; ++i) {
      for (;;) {
        try {
          Keychain::save(QStringLiteral("key-%1").arg(i), prefix + QString::number(i));
          break;
        } catch (const StoreBusy&) {
          continue;
        } catch (const StoreError& error) {
          std::fprintf(stderr, "%s\n", error.what());
          return 1;
        }
      }
    }
    return 0;
  }
  return 2;
}
