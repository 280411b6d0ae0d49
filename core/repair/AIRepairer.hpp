#pragma once
// The ladder repairer: one object per repair run of one generated Android
// project. It sends every package file that still holds placeholders up the
// model ladder (the placeholder pass), then compiles the project with Gradle
// and sends each file with compiler errors again, one rung higher, for a few
// compile rounds; at the end it appends its section to the project's report.
//
// Invariants: the fields behind `mutex_` (token and cost totals, use counts,
// log, remembered rungs, models and providers given up, limits waited out
// and the models answering since, the local model's time-outs, cancel flag,
// harvested fixes) only grow or rise during a run; the mutex is held only
// for short reads and updates, never across a model request, a build, a
// file write or an event call. The prompt parts that every file shares
// (manifest, system prompts, package outline) are built once, on first use,
// and never refreshed: the outline shows the package as it was before the
// first repair. Events come from whichever thread is working, possibly from
// several at once.
//
// The code is split by area: AIRepairer.cpp repairs one file, RepairRun.cpp
// runs the whole repair and writes the report section, RepairPrompts.cpp
// builds the prompts.
#include "core/repair/AIRepair.hpp"
#include "core/repair/APIClient.hpp"
#include "core/repair/RateGate.hpp"
#include "core/support/Host.hpp"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovrane {

class AIRepairer {
 public:
  // Called synchronously from the working thread; must accept calls from
  // several threads at once.
  using Events = std::function<void(const AIRepairEvent&)>;

  // Model requests go to endpoints through gate; the build tools are looked
  // up on host. Host and gate must outlive the repairer.
  AIRepairer(std::filesystem::path project, AIRepairOptions options, Events events,
             const Host& host = Host::system(), Endpoints endpoints = Endpoints::standard(),
             RateGate& gate = RateGate::shared());
  AIRepairer(const AIRepairer&) = delete;
  AIRepairer& operator=(const AIRepairer&) = delete;

  // The whole repair; once per repairer. Throws AIRepairError::noProvider for
  // an empty ladder (before any event), the first file's AIRepairError when
  // it left no provider of the ladder alive, any other error of the first
  // file (Cancelled included), and process::StartError when the Gradle
  // wrapper cannot start. Every other failure is folded into the result; a
  // build that fails without Kotlin error lines ends the run as not compiled.
  AIRepairResult run();
  // Sets the cancel flag; callable from any thread. A model request, Claude
  // Code request or Gradle build under way is ended; every later model call
  // is skipped.
  void cancel();

  // Repairs one Kotlin file up the ladder from its start rung and writes the
  // accepted text. A rung whose request fails in transport (no connection, a
  // time-out, a refused certificate, an answer over the size cap) fails like
  // a rejected answer and gives its provider up for the run: the provider's
  // other rungs then fail at once with that reason, for every file; so do no
  // credit, a rejected key and the subscription's limit. A fault of one
  // model (a rate limit or quota that outlasts the retries, a model the
  // provider does not know, a server that stays overloaded for it through
  // the retries) gives up that model alone, so the provider's other models
  // are still asked and the provider goes with its last model; once a
  // limit waited out gave one up, a limit of another is waited out once
  // more only, unless that model answered since: a limit that holds the
  // whole provider is not waited out twice, one that passes gives nothing
  // up. A model
  // given up is asked no more, by any request: one waiting at its gate or
  // in a back-off fails its rung at once with the same reason. While a
  // limit holds a request back, a status names the provider that asked for
  // the wait. The local model is given up when its server cannot be
  // reached, and at its second time-out: the first only fails its rung, as
  // it may have been loading the model. The local model is asked one
  // request at a time, so that no request of the run is timed out for time
  // it spent queued behind the run's others.
  // Throws Cancelled at the cancel flag before a model call, the last
  // AIRepairError when no rung gave an accepted answer (noProvider when none
  // was tried), and any other error at once (an unreadable file, a failed
  // write, a tool that cannot start).
  void repair(const std::filesystem::path& file, const std::vector<std::string>& errors);
  // The rung index the file's repair starts on (0 for an empty ladder).
  int startLevel(const std::filesystem::path& file, std::string_view code,
                 const std::vector<std::string>& errors) const;
  // Adds an answer's tokens, cost and use count, then reports the totals.
  void record(const APIClient::Reply& reply, const ModelTier& tier);

  // The full system prompt (the runtime's sources) for the cloud rungs.
  const APIClient::SystemBlocks& system() const;
  // The compact one (the runtime's signatures) for the local and Claude Code rungs.
  const APIClient::SystemBlocks& compactSystem() const;
  // The public top-level declarations of the package's Kotlin files.
  const std::string& packageOutline() const;
  // "app/src/main/java/" in the project, followed by the trusted package
  // name's folders when the manifest has one.
  std::filesystem::path packageFolder() const;
  // path with every link resolved, when that lies inside the resolved
  // project; none otherwise. Nothing is read or written elsewhere, whatever
  // links the project holds.
  std::optional<std::filesystem::path> insideProject(const std::filesystem::path& path) const;

  // Appends reportSection(result, now) to the project's existing
  // "TOVRANE_BERICHT.md"; a missing report is not created, a link is not
  // followed. Throws files::FileError.
  void writeReport(const AIRepairResult& result) const;
  static std::string reportSection(const AIRepairResult& result, std::string_view date);

  // The untranslated places the placeholders in text stand for
  // (placeholderPlaces): one per `TODO("tovrane` and `Unsupported("`, or
  // the count a placeholder of a folded run names.
  static int placeholders(std::string_view text);
  // placeholders() summed over every ".kt" file below folder, hidden ones
  // included, links not followed; unreadable files and folders count 0.
  static int countPlaceholders(const std::filesystem::path& folder);
  // The placeholders of project's package (as countPlaceholders counts
  // them) that no repair sends to a model: those of the generated activity
  // and of files in subfolders of the package.
  static int placeholdersOutOfReach(const std::filesystem::path& project);
  // The body of an answer's first Kotlin code block, up to its closing
  // fence, with one final line feed.
  static std::optional<std::string> extractKotlin(std::string_view answer);
  // The first non-empty line that begins with "package ".
  static std::optional<std::string> packageLine(std::string_view text);
  // Throws AIRepairError::invalid with the first check that newText fails.
  static void validate(std::string_view newText, std::string_view original, bool strict);

  const std::filesystem::path& project() const { return project_; }
  const std::vector<ModelTier>& ladder() const { return ladder_; }

 private:
  friend struct AIRepairerPeer;  // tests reach the guarded state through it

  // A turn that one thread holds at a time, handed on in no set order.
  class Turn {
   public:
    // Holds the turn until destroyed or released; throws Cancelled when stop
    // is requested before the turn comes. Without a turn it holds nothing.
    class Hold {
     public:
      Hold(Turn* turn, std::stop_token stop);
      ~Hold() { release(); }
      Hold(const Hold&) = delete;
      Hold& operator=(const Hold&) = delete;
      void release();

     private:
      Turn* turn_;
    };

   private:
    std::mutex mutex_;
    std::condition_variable_any free_;
    bool taken_ = false;
  };

  // A provider's model, as the ladder names it.
  using Model = std::pair<AIProvider, std::string>;

  struct WorkItem {
    std::filesystem::path file;
    std::vector<std::string> errors;
  };
  // What the run trusts of ".tovrane/manifest.json".
  struct Manifest {
    std::optional<std::string> packageName;
    std::map<std::string, std::string> files;  // Kotlin file name → Swift file path
  };

  const Manifest& manifest() const;
  void emit(const AIRepairEvent& event) const;
  bool isCancelled() const;
  // Gives up tier's model, or with provider its provider, for reason, unless
  // that was given up before, and ends the waits of the requests to it.
  void giveUp(const ModelTier& tier, const AIRepairError& reason, bool provider);
  // The failure that gave up tier's model or its provider; none while it
  // may be asked. The caller holds mutex_.
  const AIRepairError* givenUp(const ModelTier& tier) const;
  // Sends the status of the work the run's repairs now do, which a status
  // about a wait gives way to again once it is over.
  void announceWork(std::string text);
  std::string workStatus() const;
  // How a local rung's transport failure fails it, and whether it gives the
  // local model up; counts its time-outs.
  std::pair<AIRepairError, bool> localFailure(const http::HttpError& error);
  // Adds one entry to the run's log, as one printable line: the card and the
  // report show each entry as a line of its own.
  void appendLog(std::string_view line);
  // Raises the remembered rung of each named file that has one by steps,
  // capped at the top rung.
  void escalateLevels(const std::vector<std::string>& names, int steps);
  std::string userText(const std::string& name, const std::string& code, const std::vector<std::string>& errors) const;
  void accept(const std::string& name, int rung, const std::string& code, const std::string& repaired,
              const std::vector<std::string>& errors);
  // Repairs the files with up to the window's repairs at once and returns how
  // many succeeded; failures become log lines, cancellations nothing.
  int repairAll(const std::vector<WorkItem>& work);
  bool repairLogged(const WorkItem& item);
  // The compile rounds; sets compiled and remainingErrors and counts repairs.
  void compileRounds(AIRepairResult& result);
  // A compiler-printed path resolved, when it lies inside the project's "app/src"; none otherwise.
  std::optional<std::filesystem::path> repairablePath(const std::string& printed) const;

  // Placeholders in the run's candidate files now; unreadable files count 0.
  int placeholdersLeft() const;
  // countPlaceholders() of the files below folder that `counted` accepts.
  static int countPlaceholders(const std::filesystem::path& folder,
                               const std::function<bool(const std::filesystem::path&)>& counted);
  // The files of the package that a run repairs: its own Kotlin files,
  // without the activity, which the conversion generates anew, and without
  // subfolders. Throws files::FileError.
  static std::vector<std::filesystem::path> candidateFiles(const std::filesystem::path& packageFolder);
  // The file's text; none when it is no regular file, is larger than
  // maxRepairFileBytes, cannot be read or is not UTF-8.
  static std::optional<std::string> readUtf8(const std::filesystem::path& path);
  // The same for a file of the project; none when it lies outside.
  std::optional<std::string> readInside(const std::filesystem::path& path) const;

  const std::filesystem::path project_;
  const std::filesystem::path resolvedProject_;  // every link resolved
  const AIRepairOptions options_;
  const Host& host_;
  const APIClient client_;
  const std::vector<ModelTier> ladder_;
  // One per model of the ladder, requested once the run gives the model up.
  std::map<Model, std::stop_source> modelStops_;
  const Events events_;

  mutable std::mutex mutex_;
  long long inTok_ = 0;
  long long outTok_ = 0;
  long long cacheTok_ = 0;
  double cost_ = 0;
  std::vector<std::string> log_;
  std::map<std::string, int> usage_;
  std::map<std::string, int> level_;
  // With the failure that gave each up.
  std::map<AIProvider, AIRepairError> deadProviders_;
  std::map<Model, AIRepairError> deadModels_;
  // The providers whose limit the run waited out for a model it then gave
  // up, with the models that answered since.
  std::map<AIProvider, std::set<std::string>> limitWaitedOut_;
  std::string workStatus_;
  int localTimeouts_ = 0;
  // Held by the run's one request to the local model under way.
  Turn localTurn_;
  std::vector<FixKnowledge::Fix> harvested_;
  // The cancel flag (thread-safe on its own): requested, it also ends the
  // requests and tools under way.
  std::stop_source stop_;

  // Built once each, on first use, whichever thread asks first.
  mutable std::once_flag manifestOnce_, systemOnce_, compactOnce_, outlineOnce_;
  mutable Manifest manifest_;
  mutable APIClient::SystemBlocks system_;
  mutable APIClient::SystemBlocks compactSystem_;
  mutable std::string packageOutline_;

  // Set by run() before any file repair starts: the files the placeholder
  // pass may touch, and their placeholders then.
  std::vector<std::filesystem::path> candidates_;
  int initialPlaceholders_ = 0;
};

}  // namespace tovrane
