// The repairer's state and the repair of one file: prompt, ladder walk,
// answer check, write, and the placeholder counts.
#include "core/repair/AIRepairer.hpp"

#include "core/backend/Placeholders.hpp"
#include "core/project/Converter.hpp"
#include "core/support/Cancelled.hpp"
#include "core/support/Files.hpp"
#include "core/support/Text.hpp"

#include <algorithm>

namespace tovrane {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t examplesBudget = 6000;
constexpr std::size_t maxErrorLinesInPrompt = 80;

// What a rung's failure gives up for the rest of the run.
enum class GivenUp { nothing, model, provider };

// A fault of one model gives up that model: a rate limit or quota of a
// cloud provider that outlasted all the retries of a request, or asked for a
// longer wait than any of them (the providers count them per model), a model
// the provider does not know (it retired the name), and a server that stayed
// overloaded or failing for the model through all the retries. Every
// request to that model would fail the same way, each after the same wait,
// while the provider's other models may well answer. The provider cannot
// serve this run any more after no credit, a rejected key or the
// subscription's limit. The client retries every 5xx of an HTTP provider and
// every 429 of a cloud one; the local server's 429 was not retried, and a
// failed run of the Claude Code tool, told by its status, is one answer and
// was not retried either.
GivenUp givenUpBy(const AIRepairError& error, AIProvider provider) {
  if (error.kind() != AIRepairError::Kind::http) return GivenUp::nothing;
  const int status = error.status();
  const auto holds = [&](std::string_view word) { return error.detail().find(word) != std::string::npos; };
  if ((status == 429 && isCloud(provider)) || status == 404 || (status >= 500 && provider != AIProvider::claudeCode))
    return GivenUp::model;
  const bool retired = (status == 400 && holds("credit")) || status == 401 || status == 403 ||
                       (status == 429 && holds("Abo-Limit"));
  return retired ? GivenUp::provider : GivenUp::nothing;
}

// A file that a run repairs: a Kotlin file right in the package folder, but
// not the activity, which the conversion generates anew.
bool isCandidate(const fs::path& packageFolder, const fs::path& file) {
  return file.parent_path() == packageFolder && file.extension() == ".kt" && file.filename() != "MainActivity.kt";
}

// "app/src/main/java/" in project, followed by the trusted package name's folders when there is one.
fs::path packageFolderIn(const fs::path& project, const std::optional<std::string>& packageName) {
  fs::path folder = project / "app/src/main/java";
  if (packageName) folder /= text::replaceAll(*packageName, ".", "/");
  return folder;
}

constexpr std::string_view localTooSlow = "lokales Modell zu langsam";
constexpr std::string_view localUnreachable = "Das lokale Modell ist nicht erreichbar: ";
constexpr std::string_view isOllamaRunning = " Bitte prüfen, ob Ollama läuft.";
constexpr std::string_view localGivenUp =
    "Das lokale Modell hat zweimal nicht rechtzeitig geantwortet und wird in diesem Lauf nicht mehr gefragt. Bitte "
    "prüfen, ob Ollama läuft und das Modell nicht zu groß für diesen Rechner ist.";

}  // namespace

AIRepairer::AIRepairer(fs::path project, AIRepairOptions options, Events events, const Host& host,
                       Endpoints endpoints, RateGate& gate)
    : project_(std::move(project)),
      resolvedProject_([this] {
        std::error_code error;
        fs::path resolved = fs::weakly_canonical(project_, error);
        return error ? files::normalPath(project_) : resolved;
      }()),
      options_(std::move(options)),
      host_(host),
      client_(options_.keys, options_.claudeCodePath, std::move(endpoints), gate, host),
      ladder_(options_.ladder()),
      modelStops_([this] {
        std::map<Model, std::stop_source> stops;
        for (const ModelTier& tier : ladder_) stops.try_emplace({tier.provider, tier.model});
        return stops;
      }()),
      events_(std::move(events)) {}

void AIRepairer::cancel() { stop_.request_stop(); }

bool AIRepairer::isCancelled() const { return stop_.stop_requested(); }

void AIRepairer::emit(const AIRepairEvent& event) const {
  if (events_) events_(event);
}

void AIRepairer::appendLog(std::string_view line) {
  std::string entry = text::printableLine(line);
  std::lock_guard lock(mutex_);
  log_.push_back(std::move(entry));
}

const AIRepairer::Manifest& AIRepairer::manifest() const {
  std::call_once(manifestOnce_, [this] {
    if (!insideProject(project_ / ".tovrane/manifest.json")) return;
    if (const auto read = readManifest(project_)) {
      manifest_.packageName = trustedPackageName(*read);
      manifest_.files = trustedFiles(*read);
    }
  });
  return manifest_;
}

fs::path AIRepairer::packageFolder() const { return packageFolderIn(project_, manifest().packageName); }

std::optional<fs::path> AIRepairer::insideProject(const fs::path& path) const {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(path, error);
  if (error || !files::isWithin(resolvedProject_, resolved)) return std::nullopt;
  return resolved;
}

std::optional<std::string> AIRepairer::readUtf8(const fs::path& path) {
  try {
    std::string text = files::readRegularFile(path, maxRepairFileBytes);
    if (text::isValidUtf8(text)) return text;
  } catch (const files::FileError&) {
  }
  return std::nullopt;
}

std::optional<std::string> AIRepairer::readInside(const fs::path& path) const {
  const std::optional<fs::path> resolved = insideProject(path);
  return resolved ? readUtf8(*resolved) : std::nullopt;
}

int AIRepairer::startLevel(const fs::path& file, std::string_view code, const std::vector<std::string>& errors) const {
  int remembered = 0;
  {
    std::lock_guard lock(mutex_);
    if (const auto found = level_.find(file.filename().string()); found != level_.end()) remembered = found->second;
  }
  const int placeholderCount = placeholders(code);
  int lines = 0;
  text::forEachLine(code, text::LineEnds::lf, [&](std::string_view line) { lines += !line.empty(); });
  const std::size_t errorCount = errors.size();
  const int rungs = static_cast<int>(ladder_.size());

  const bool big = placeholderCount > 6 || lines > 450 || errorCount > 12;
  const bool small = placeholderCount <= 3 && lines <= 250 && errorCount < 5;
  int start = std::max(remembered, big ? 1 : 0);
  // With a local model, small files stay on the machine and the rest go
  // straight to the cloud, unless a cloud rung is already remembered.
  if (rungs >= 2 && ladder_[0].provider == AIProvider::local && remembered == 0 && !small) start = big ? 2 : 1;
  return std::max(0, std::min(start, rungs - 1));
}

std::string AIRepairer::userText(const std::string& name, const std::string& code,
                                 const std::vector<std::string>& errors) const {
  std::string swiftPart;
  const auto& sources = manifest().files;
  if (const auto entry = sources.find(name); entry != sources.end()) {
    if (const auto swift = readUtf8(entry->second))
      swiftPart = "Swift original (" + fs::path(entry->second).filename().string() + "):\n```swift\n" + *swift +
                  "\n```\n\n";
  }

  const std::string outlinePart =
      "Public declarations of the generated files in this package:\n```kotlin\n" + packageOutline() + "```\n\n";

  std::vector<std::string> keys;
  for (auto& placeholder : FixKnowledge::placeholderKeys(code)) keys.push_back(std::move(placeholder.key));
  for (const std::string& error : errors) keys.push_back(FixKnowledge::errorKey(error).key);
  const std::string examplesPart = options_.knowledge.examples(keys, examplesBudget, stop_.get_token());

  std::string errorsPart;
  if (!errors.empty()) {
    const std::vector<std::string> shown(errors.begin(),
                                         errors.begin() + std::min(errors.size(), maxErrorLinesInPrompt));
    errorsPart = "Compiler errors in this file:\n" + text::join(shown, "\n") + "\n\n";
  }

  const std::string filePart = "Generated Kotlin file " + name + " to fix:\n```kotlin\n" + code + "\n```";
  return swiftPart + outlinePart + examplesPart + errorsPart + filePart;
}

void AIRepairer::repair(const fs::path& file, const std::vector<std::string>& errors) {
  const std::string name = file.filename().string();
  emit(repair_event::FileStarted{name});
  // Building the request asks the fixes service with snippets of the user's code.
  if (isCancelled()) throw Cancelled();
  // A link may lead out of the project (a shared source folder, say): what
  // lies there is not the project's to send or to overwrite.
  const std::optional<fs::path> inside = insideProject(file);
  if (!inside) throw files::FileError(file, "Die Datei liegt außerhalb des Projekts und wird nicht bearbeitet.");
  const std::string code = files::readRegularFile(*inside, maxRepairFileBytes);
  if (!text::isValidUtf8(code)) throw files::FileError(file, "Die Datei ist kein gültiges UTF-8.");
  const std::string user = userText(name, code, errors);

  const int rungs = static_cast<int>(ladder_.size());
  AIRepairError last = AIRepairError::noProvider();
  for (int i = startLevel(file, code, errors); i < rungs; ++i) {
    const ModelTier& tier = ladder_[i];
    if (isCancelled()) throw Cancelled();
    // A model server on this machine answers one request after another: a
    // request queued there behind the run's own others would be timed out
    // for the time it waited, and the model given up for being slow. The
    // run's requests to it wait for their turn here instead, where no time
    // limit runs, and then find it given up if that happened meanwhile.
    Turn::Hold turn(tier.provider == AIProvider::local ? &localTurn_ : nullptr, stop_.get_token());
    {
      std::lock_guard lock(mutex_);
      // A skipped rung fails for the reason its model or provider was given up.
      if (const AIRepairError* reason = givenUp(tier)) {
        last = *reason;
        continue;
      }
    }
    const auto failRung = [&](const AIRepairError& error, GivenUp scope) {
      last = error;
      if (scope != GivenUp::nothing) giveUp(tier, error, scope == GivenUp::provider);
      if (i + 1 < rungs) emit(repair_event::Escalated{name, ladder_[i + 1].label()});
    };
    // While a rate limit holds the request back, the status says who asked
    // for the wait; then it tells the run's work again.
    bool waited = false;
    const auto heldBack = [&](bool held) {
      waited = waited || held;
      emit(repair_event::Status{held ? std::string(displayName(tier.provider)) + " bittet zu warten …"
                                     : workStatus()});
    };
    // The run has waited out a limit of the provider's once, for a model it
    // gave up then: a limit of another of its models is waited out only
    // until a retry shows that it holds on too, which would double the wait
    // when the limit holds the whole provider. A model that answered since
    // has a limit of its own, which passes: it is waited out in full.
    const auto waitOutLimit = [&] {
      std::lock_guard lock(mutex_);
      const auto found = limitWaitedOut_.find(tier.provider);
      return found == limitWaitedOut_.end() || found->second.contains(tier.model);
    };
    const bool compact = tier.provider == AIProvider::local || tier.provider == AIProvider::claudeCode;
    const APIClient::SystemBlocks& blocks = compact ? compactSystem() : system();
    std::string repaired;
    try {
      const APIClient::Watch watch{stop_.get_token(), modelStops_.at({tier.provider, tier.model}).get_token(),
                                   heldBack, waitOutLimit};
      const APIClient::Reply reply = client_.send(tier, blocks, user, watch);
      turn.release();
      record(reply, tier);
      std::optional<std::string> extracted = extractKotlin(reply.text);
      if (!extracted) throw AIRepairError::noCode();
      // Below the last rung a placeholder left over is a reason to go higher.
      validate(*extracted, code, i != rungs - 1);
      files::writeAtomic(*inside, *extracted);
      repaired = std::move(*extracted);
    } catch (const AIRepairError& error) {
      const GivenUp scope = givenUpBy(error, tier.provider);
      // A limit that failed at once (it asked for a longer wait than any
      // retry) tells nothing about how long the provider's limits last.
      if (scope == GivenUp::model && error.status() == 429 && waited) {
        std::lock_guard lock(mutex_);
        limitWaitedOut_.try_emplace(tier.provider);
      }
      failRung(error, scope);
      continue;
    } catch (const ModelGivenUp&) {
      // Another request gave the model up while this one waited to ask it
      // again: the rung fails for that request's reason.
      AIRepairError reason = AIRepairError::noProvider();
      {
        std::lock_guard lock(mutex_);
        if (const AIRepairError* found = givenUp(tier)) reason = *found;
      }
      failRung(reason, GivenUp::nothing);
      continue;
    } catch (const http::HttpError& error) {
      // No answer is a failed answer: the next rung, on another provider,
      // may well give one. All of a provider's rungs live on the same server,
      // though: one still unreachable after the client's retries, silent past
      // the time-out or the deadline, refusing TLS or sending more than any
      // real answer would do so again on every rung and for every file, each
      // time after the same wait. It is given up for the run.
      if (tier.provider == AIProvider::local) {
        const auto [failure, retire] = localFailure(error);
        failRung(failure, retire ? GivenUp::provider : GivenUp::nothing);
      } else {
        failRung(AIRepairError::failed(0, error.what()), GivenUp::provider);
      }
      continue;
    }
    accept(name, i, code, repaired, errors);
    return;
  }
  throw last;
}

AIRepairer::Turn::Hold::Hold(Turn* turn, std::stop_token stop) : turn_(turn) {
  if (!turn_) return;
  std::unique_lock lock(turn_->mutex_);
  if (!turn_->free_.wait(lock, stop, [&] { return !turn_->taken_; })) {
    turn_ = nullptr;
    throw Cancelled();
  }
  turn_->taken_ = true;
}

void AIRepairer::Turn::Hold::release() {
  Turn* const turn = std::exchange(turn_, nullptr);
  if (!turn) return;
  {
    std::lock_guard lock(turn->mutex_);
    turn->taken_ = false;
  }
  turn->free_.notify_one();
}

void AIRepairer::giveUp(const ModelTier& tier, const AIRepairError& reason, bool provider) {
  {
    std::lock_guard lock(mutex_);
    if (provider) deadProviders_.try_emplace(tier.provider, reason);
    else deadModels_.try_emplace({tier.provider, tier.model}, reason);
  }
  // The requests under way to what was given up stop waiting to ask it again.
  for (auto& [model, stop] : modelStops_)
    if (model.first == tier.provider && (provider || model.second == tier.model)) stop.request_stop();
}

const AIRepairError* AIRepairer::givenUp(const ModelTier& tier) const {
  if (const auto dead = deadProviders_.find(tier.provider); dead != deadProviders_.end()) return &dead->second;
  if (const auto dead = deadModels_.find({tier.provider, tier.model}); dead != deadModels_.end()) return &dead->second;
  return nullptr;
}

void AIRepairer::announceWork(std::string text) {
  {
    std::lock_guard lock(mutex_);
    workStatus_ = text;
  }
  emit(repair_event::Status{std::move(text)});
}

std::string AIRepairer::workStatus() const {
  std::lock_guard lock(mutex_);
  return workStatus_;
}

std::pair<AIRepairError, bool> AIRepairer::localFailure(const http::HttpError& error) {
  switch (error.kind()) {
    case http::ErrorKind::network:
      return {AIRepairError::failed(0, std::string(localUnreachable) + error.what() + std::string(isOllamaRunning)),
              true};
    case http::ErrorKind::timeout: {
      int timeouts = 0;
      {
        std::lock_guard lock(mutex_);
        timeouts = ++localTimeouts_;
      }
      // The first request of a run may spend most of its time loading the model.
      if (timeouts == 1) return {AIRepairError::invalid(std::string(localTooSlow)), false};
      return {AIRepairError::failed(0, std::string(localGivenUp)), true};
    }
    default:
      return {AIRepairError::failed(0, error.what()), true};
  }
}

void AIRepairer::accept(const std::string& name, int rung, const std::string& code, const std::string& repaired,
                        const std::vector<std::string>& errors) {
  std::vector<FixKnowledge::Fix> fixes = FixKnowledge::harvest(code, repaired, errors, ladder_[rung].label());
  {
    std::lock_guard lock(mutex_);
    level_[name] = rung;
    harvested_.insert(harvested_.end(), std::make_move_iterator(fixes.begin()), std::make_move_iterator(fixes.end()));
  }
  // The last rung may keep placeholders, so an answer that changed nothing
  // passes: the run's outcome and the report then say why nothing was solved.
  if (text::trimNewlines(repaired) == text::trimNewlines(code))
    appendLog(name + ": Die KI hat den Code unverändert zurückgegeben.");
  emit(repair_event::FileFinished{name});
  emit(repair_event::Progress{std::max(0, initialPlaceholders_ - placeholdersLeft()), initialPlaceholders_});
}

int AIRepairer::placeholdersLeft() const {
  int count = 0;
  for (const fs::path& file : candidates_) count = addPlaces(count, placeholders(readInside(file).value_or("")));
  return count;
}

void AIRepairer::record(const APIClient::Reply& reply, const ModelTier& tier) {
  const std::string label = tier.label();
  repair_event::Usage usage;
  repair_event::Cost cost;
  {
    std::lock_guard lock(mutex_);
    inTok_ += reply.input;
    outTok_ += reply.output;
    cacheTok_ += reply.cached;
    const auto dollars = [](long long tokens, double perMillion) {
      return static_cast<double>(tokens) * perMillion / 1'000'000;
    };
    cost_ += dollars(reply.output, tier.prices.output) + dollars(reply.input - reply.cacheWrites, tier.prices.input) +
             dollars(reply.cacheWrites, tier.prices.cacheWrite) + dollars(reply.cached, tier.prices.cached);
    ++usage_[label];
    if (const auto found = limitWaitedOut_.find(tier.provider); found != limitWaitedOut_.end())
      found->second.insert(tier.model);
    usage = {inTok_, outTok_, cacheTok_};
    cost = {cost_};
  }
  emit(usage);
  emit(cost);
}

void AIRepairer::escalateLevels(const std::vector<std::string>& names, int steps) {
  const int top = static_cast<int>(ladder_.size()) - 1;
  std::lock_guard lock(mutex_);
  for (const std::string& name : names) {
    if (const auto found = level_.find(name); found != level_.end())
      found->second = std::max(0, std::min(found->second + steps, top));
  }
}

int AIRepairer::placeholders(std::string_view text) {
  return placeholderPlaces(text);
}

int AIRepairer::countPlaceholders(const fs::path& folder) {
  return countPlaceholders(folder, [](const fs::path&) { return true; });
}

int AIRepairer::countPlaceholders(const fs::path& folder, const std::function<bool(const fs::path&)>& counted) {
  std::vector<fs::path> found;
  try {
    found = files::listFiles(folder, {.includeHidden = true, .followSymlinks = false});
  } catch (const files::FileError&) {
    return 0;
  }
  int count = 0;
  for (const fs::path& file : found) {
    if (file.extension() != ".kt" || !counted(file)) continue;
    if (const auto text = readUtf8(file)) count = addPlaces(count, placeholders(*text));
  }
  return count;
}

std::vector<fs::path> AIRepairer::candidateFiles(const fs::path& packageFolder) {
  std::vector<fs::path> candidates;
  for (fs::path& child : files::listChildren(packageFolder, {.includeHidden = true}))
    if (isCandidate(packageFolder, child)) candidates.push_back(std::move(child));
  return candidates;
}

int AIRepairer::placeholdersOutOfReach(const fs::path& project) {
  const std::optional<ProjectManifest> manifest = readManifest(project);
  const fs::path folder = packageFolderIn(project, manifest ? trustedPackageName(*manifest) : std::nullopt);
  // Only the files out of reach are read: the page that asks reads them at every redraw.
  return countPlaceholders(folder, [&folder](const fs::path& file) { return !isCandidate(folder, file); });
}

std::optional<std::string> AIRepairer::extractKotlin(std::string_view answer) {
  std::size_t marker = answer.find("```kotlin");
  std::size_t markerLength = 9;
  if (marker == std::string_view::npos) {
    marker = answer.find("```kt");
    markerLength = 5;
  }
  if (marker == std::string_view::npos) return std::nullopt;
  const std::string_view rest = answer.substr(marker + markerLength);
  // The block ends at its own closing fence: whatever follows (another
  // block, a Gradle snippet, notes) is no part of the file.
  const std::size_t close = rest.find("\n```");
  if (close == std::string_view::npos) return std::nullopt;
  return std::string(text::trimNewlines(rest.substr(0, close))) + "\n";
}

std::optional<std::string> AIRepairer::packageLine(std::string_view text) {
  std::optional<std::string> found;
  text::forEachLine(text, text::LineEnds::lf, [&](std::string_view line) {
    if (!found && text::startsWith(line, "package ")) found = std::string(line);
  });
  return found;
}

void AIRepairer::validate(std::string_view newText, std::string_view original, bool strict) {
  if (packageLine(newText) != packageLine(original)) throw AIRepairError::invalid("Paketzeile verändert");

  // Braces outside string literals, roughly: a quote not after a backslash
  // toggles the string state; character literals and comments are not known,
  // hence the tolerance of one.
  bool inString = false;
  long depth = 0;
  std::size_t characters = 0;
  std::string_view previous = " ";
  text::forEachGrapheme(newText, [&](std::string_view character) {
    if (character == "\"" && previous != "\\") inString = !inString;
    else if (!inString && character == "{") ++depth;
    else if (!inString && character == "}") --depth;
    previous = character;
    ++characters;
    return true;
  });
  if (depth >= 2 || depth <= -2) throw AIRepairError::invalid("Klammern unausgeglichen");

  const int left = placeholders(newText);
  if (strict && left >= 1) throw AIRepairError::invalid(std::to_string(left) + " Platzhalter übrig");
  if (left > placeholders(original)) throw AIRepairError::invalid("mehr Platzhalter als vorher");
  // Comment lines are no code the answer has to keep: a declaration the
  // conversion could only quote is rightly replaced by a shorter translation.
  std::size_t originalCode = 0;
  text::forEachLine(original, text::LineEnds::lf, [&](std::string_view line) {
    if (!text::startsWith(text::trimWhitespaceAndNewlines(line), "//")) originalCode += text::graphemeCount(line) + 1;
  });
  if (characters < originalCode / 3) throw AIRepairError::invalid("Datei stark gekürzt");
}

}  // namespace tovrane
