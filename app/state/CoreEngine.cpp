/*
 * Adapts core's conversion, AI repair, device launch, local model and tool lookup calls to the
 * application's engine seam, each with the Host and Endpoints given at construction. Calls that
 * can fail are wrapped in translated, so their exceptions derived from std::exception leave as an
 * EngineError whose kind is missing, failed or cancelled, chosen by engineError from the
 * exception's type. Repairers are handed out inside RepairerOf, which translates the failures of
 * their runs the same way. Device runs share one stop_source under a mutex: each run takes the
 * current token, and cancelDeviceRuns stops it and installs a fresh source.
 */
#include "app/state/CoreEngine.hpp"

#include "core/devices/DeviceLauncher.hpp"
#include "core/project/StagedConversion.hpp"
#include "core/repair/AIRepairer.hpp"
#include "core/repair/ClaudeCodeRepair.hpp"
#include "core/repair/CodexRepair.hpp"
#include "core/support/Cancelled.hpp"
#include "core/support/ErrorText.hpp"
#include "core/support/Files.hpp"
#include "core/support/Http.hpp"
#include "core/support/Json.hpp"
#include "core/support/Process.hpp"

#include <new>
#include <system_error>
#include <utility>

namespace tovrane::app {

namespace {

// Runs one call of core and throws its failure as EngineError with the text
// the user reads.
template <typename Call>
auto translated(Call&& call) -> decltype(call()) {
  try {
    return call();
  } catch (const EngineError&) {
    // Caught before std::exception so that an EngineError is rethrown unchanged instead of being
    // mapped a second time; an exception not derived from std::exception passes through untouched.
    throw;
  } catch (const std::exception& failure) {
    throw engineError(failure);
  }
}

// The device runs' stop as it is now; a cancel replaces the source.
std::stop_token tokenOf(std::mutex& mutex, const std::stop_source& source) {
  // The lock is needed because cancelDeviceRuns replaces the source from another thread. The token
  // stays bound to the source it came from, so a later cancel still reaches it.
  const std::lock_guard lock(mutex);
  return source.get_token();
}

// One repair run of core behind the application's seam.
template <typename CoreRepairer>
class RepairerOf final : public Repairer {
 public:
  template <typename... Args>
  explicit RepairerOf(Args&&... args) : repairer_(std::forward<Args>(args)...) {}
  // Lets a factory set fields on the core repairer before the wrapper is handed out, as
  // codexRepairer does with the fixes knowledge.
  CoreRepairer& core() { return repairer_; }

  AIRepairResult run() override {
    return translated([this] { return repairer_.run(); });
  }
  // Passed straight through: only run's failures are translated.
  void cancel() override { repairer_.cancel(); }

 private:
  CoreRepairer repairer_;
};

}  // namespace

EngineError engineError(const std::exception& failure) {
  using Kind = EngineError::Kind;
  // Checked first, so a cancellation keeps the cancelled kind whatever else it is.
  if (const auto* cancelled = dynamic_cast<const Cancelled*>(&failure)) {
    return EngineError(Kind::cancelled, cancelled->what());
  }
  if (const auto* launch = dynamic_cast<const DeviceLauncher::LaunchError*>(&failure)) {
    // Only a launch failure of the missing kind counts as missing; every other launch failure
    // counts as failed.
    return EngineError(launch->kind() == DeviceLauncher::LaunchError::Kind::missing ? Kind::missing : Kind::failed,
                       launch->what());
  }
  if (const auto* repair = dynamic_cast<const AIRepairError*>(&failure)) {
    // Likewise only a repair without any provider counts as missing.
    return EngineError(repair->kind() == AIRepairError::Kind::noProvider ? Kind::missing : Kind::failed,
                       repair->what());
  }
  // These keep core's own text unchanged.
  if (dynamic_cast<const ConversionError*>(&failure) != nullptr ||
      dynamic_cast<const files::FileError*>(&failure) != nullptr ||
      dynamic_cast<const process::StartError*>(&failure) != nullptr ||
      dynamic_cast<const process::KeeperLostError*>(&failure) != nullptr ||
      dynamic_cast<const process::TimeoutError*>(&failure) != nullptr ||
      dynamic_cast<const process::OutputLimitError*>(&failure) != nullptr ||
      dynamic_cast<const ClaudeCodeError*>(&failure) != nullptr ||
      dynamic_cast<const http::HttpError*>(&failure) != nullptr ||
      dynamic_cast<const json::ReadError*>(&failure) != nullptr) {
    // Core writes these texts in German.
    return EngineError(Kind::failed, failure.what());
  }
  // A system_error or bad_alloc gets the text errortext::describe gives it, followed by a period.
  if (dynamic_cast<const std::system_error*>(&failure) != nullptr ||
      dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
    // The system's failures by core's German text for them, not the library's English.
    return EngineError(Kind::failed, errortext::describe(failure) + ".");
  }
  // Not one of core's own failures: its text is the library's, for a bug report.
  return EngineError(Kind::failed, std::string("Unerwarteter interner Fehler (") + failure.what() + ").");
}

CoreEngine::CoreEngine(const Host& host, Endpoints endpoints) : host_(host), endpoints_(std::move(endpoints)) {}

ConversionResult CoreEngine::convert(const std::filesystem::path& project, const std::filesystem::path& output,
                                     const ConversionOptions& options,
                                     const std::function<void(const ConversionStage&)>& progress) {
  // The conversion model claims its folder by making it, empty; the
  // conversion itself makes the folder appear only whole, so the empty claim
  // is given back first (a folder with anything in it stays and is refused).
  std::error_code ignored;
  // The error_code overload never throws: a missing folder and a non-empty folder that cannot be
  // removed are both ignored here, and the conversion decides.
  std::filesystem::remove(output, ignored);
  return translated([&] { return convertIntoNewFolder(project, output, options, progress); });
}

AIRepairOptions CoreEngine::makeRepairOptions(const std::map<AIProvider, std::string>& keys,
                                              std::optional<AIProvider> preferred,
                                              std::optional<std::string> localModel) {
  return AIRepairOptions(keys, preferred, std::move(localModel));
}

std::vector<ModelTier> CoreEngine::ladder(const AIRepairOptions& options) { return options.ladder(); }

std::string CoreEngine::fixesServiceURL() { return FixKnowledge::defaultURL(); }

std::unique_ptr<Repairer> CoreEngine::ladderRepairer(const std::filesystem::path& project,
                                                     const AIRepairOptions& options, RepairEvents events) {
  return std::make_unique<RepairerOf<AIRepairer>>(project, options, std::move(events), host_, endpoints_);
}

std::unique_ptr<Repairer> CoreEngine::codexRepairer(const std::filesystem::path& project, const std::string& codexPath,
                                                    const FixKnowledge& knowledge, RepairEvents events) {
  // CodexRepairer is built without endpoints; the knowledge is set afterwards through core().
  auto repairer = std::make_unique<RepairerOf<CodexRepairer>>(project, codexPath, std::move(events), host_);
  repairer->core().knowledge = knowledge;
  return repairer;
}

std::vector<TestDevice> CoreEngine::androidDevices() { return DeviceLauncher::androidDevices(host_); }
std::vector<TestDevice> CoreEngine::iosDevices() { return DeviceLauncher::iosDevices(host_); }

void CoreEngine::runAndroid(const std::filesystem::path& project, const std::string& avd,
                            const StatusCallback& status) {
  // Taken before the launch: a cancel issued earlier has already swapped the source, so this run
  // starts unstopped, while a cancel during the run stops this token.
  const std::stop_token stop = tokenOf(deviceStopMutex_, deviceStop_);
  translated([&] { DeviceLauncher::runAndroid(project, avd, status, stop, host_); });
}

void CoreEngine::runIOS(const std::filesystem::path& xcodeProjectFolder, const std::string& udid,
                        const StatusCallback& status) {
  const std::stop_token stop = tokenOf(deviceStopMutex_, deviceStop_);
  translated([&] { DeviceLauncher::runIOS(xcodeProjectFolder, udid, status, stop, host_); });
}

void CoreEngine::cancelDeviceRuns() {
  const std::lock_guard lock(deviceStopMutex_);
  // Stops every run holding a token of the old source; the new source keeps the next runs
  // unaffected.
  deviceStop_.request_stop();
  deviceStop_ = std::stop_source();
}

bool CoreEngine::canRunIOSSimulator() { return DeviceLauncher::hasXcode(host_); }

std::vector<RecommendedLocalModel> CoreEngine::recommendedLocalModels() {
  // Copies the recommended list into a vector.
  return {LocalModels::recommended.begin(), LocalModels::recommended.end()};
}

// Each of these builds a fresh LocalModels and is not passed through translated.
bool CoreEngine::localModelsInstalled() { return LocalModels(endpoints_, host_).isInstalled(); }
bool CoreEngine::ensureLocalModelsRunning() { return LocalModels(endpoints_, host_).ensureRunning(); }
std::vector<LocalModel> CoreEngine::installedLocalModels() { return LocalModels(endpoints_, host_).installed(); }

void CoreEngine::pullLocalModel(const std::string& name,
                                const std::function<void(double, const std::string&)>& progress) {
  // The download's failures are translated like the other core calls.
  translated([&] { LocalModels(endpoints_, host_).pull(name, progress); });
}

std::optional<std::string> CoreEngine::locateClaudeCode() { return ClaudeCode::locate(host_); }
std::optional<std::string> CoreEngine::locateCodex() { return CodexCLI::locate(host_); }

}  // namespace tovrane::app
