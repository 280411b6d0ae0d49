#include "core/repair/ClaudeCodeRepair.hpp"

#include "core/repair/APIClient.hpp"
#include "core/repair/AnswerFields.hpp"
#include "core/support/Cancelled.hpp"
#include "core/support/Process.hpp"
#include "core/support/Regex.hpp"
#include "core/support/Text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tovrane {

namespace {

namespace fs = std::filesystem;
using json::Json;
using answer::countOf;
using answer::field;
using answer::textOf;

constexpr std::array<std::string_view, 4> homeCandidates{
    "/.local/bin/claude", "/.claude/local/claude", "/.npm-global/bin/claude", "/.bun/bin/claude"};

[[noreturn]] void unsafeFolder(const fs::path& folder) {
  throw ClaudeCodeError("Der Arbeitsordner für Claude Code ist nicht sicher: " + folder.string());
}

// The folder where every call runs the tool. On Linux the temporary folder is
// shared by all users, so the folder must be the user's own real folder, and
// nobody else may read the code that passes through it.
fs::path workFolder(const Host& host) {
  const fs::path folder = host.temporaryFolder() / ("tovrane-claude-" + std::to_string(::geteuid()));
  std::error_code ignored;
  fs::create_directories(folder.parent_path(), ignored);
  ::mkdir(folder.c_str(), 0700);
  // Opened without following a link, then judged and tightened through the
  // descriptor, so what is checked is what is changed.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR) unsafeFolder(folder);
    // Missing or unreadable: starting the tool there fails and says so.
    return folder;
  }
  struct stat st {};
  const bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                   ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
  ::close(fd);
  if (!own) unsafeFolder(folder);
  return folder;
}

bool contains(const std::string& haystack, std::string_view needle) { return haystack.find(needle) != std::string::npos; }

std::string asciiLowercase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The HTTP status of the API's answer that failed the run: the tool's
// "api_error_status", else the one its result begins with ("API Error: 529
// {…}"); none when the run failed otherwise.
std::optional<int> apiStatus(const Json& answer, std::string_view result) {
  if (const Json& status = field(answer, "api_error_status"); status.is_number_integer()) {
    const auto value = status.get<long long>();
    if (value >= 100 && value <= 599) return static_cast<int>(value);
  }
  static const Regex apiError(R"(^API Error: ([1-5]\d\d)\b)");
  if (const auto found = apiError.search(result)) return std::stoi(std::string(found->group(1)));
  return std::nullopt;
}

// The start of the German sentence about a run that failed otherwise: a
// crash or a kill, an exit status, or a run that reported its own failure.
std::string failure(const process::Result& run) {
  if (run.signaled) return "Claude Code wurde unerwartet beendet (Signal " + std::to_string(run.status) + ")";
  if (run.status != 0) return "Claude Code ist gescheitert (Status " + std::to_string(run.status) + ")";
  return "Claude Code ist gescheitert";
}

}  // namespace

std::optional<std::string> ClaudeCode::locate(const Host& host, std::chrono::milliseconds shellTimeout) {
  return toollookup::locate("claude", homeCandidates, host, shellTimeout);
}

APIClient::Reply APIClient::sendClaudeCode(const ModelTier& tier, const SystemBlocks& system,
                                           const std::string& user, std::stop_token stop) const {
  if (!claudeCodePath_) throw AIRepairError::noProvider();
  const std::string systemPrompt = systemText(system);
  if (systemPrompt.size() > ClaudeCode::maxSystemTextBytes) {
    throw ClaudeCodeError("Der Systemtext für Claude Code ist zu lang (" +
                          std::to_string((systemPrompt.size() + 1023) / 1024) + " KiB).");
  }
  Environment environment = host_->environment();
  environment["PATH"] = toollookup::toolSearchPath(*host_);
  process::Spec spec;
  spec.program = *claudeCodePath_;
  spec.arguments = {"-p", "--model", tier.model, "--tools", "", "--strict-mcp-config", "--setting-sources", "",
                    "--no-session-persistence", "--output-format", "json", "--system-prompt", systemPrompt};
  spec.environment = std::move(environment);
  spec.workingFolder = workFolder(*host_);
  spec.outputs = process::Outputs::separate;
  spec.input = process::Input::bytes;
  spec.inputBytes = user;
  spec.timeout = endpoints_.claudeCodeTimeout;
  spec.stop = std::move(stop);
  const process::Result run = process::run(spec);
  if (run.cancelled) throw Cancelled();
  if (run.timedOut) throw process::TimeoutError("Claude Code", endpoints_.claudeCodeTimeout);

  auto parsed = json::tryParse(run.output);
  const Json answer = parsed && parsed->is_object() ? std::move(*parsed) : Json::object();
  std::string result = textOf(field(answer, "result"));
  const std::string errorOutput = text::isValidUtf8(run.errorOutput) ? run.errorOutput : std::string();

  // Only a failed run is judged by its words: a good answer may well contain
  // code that mentions a rate limit or a login screen.
  const bool failed = run.status != 0 || run.signaled || field(answer, "is_error") == Json(true);
  if (failed) {
    const std::string words = asciiLowercase(result + errorOutput);
    const std::optional<int> status = apiStatus(answer, result);
    if (contains(words, "usage limit") || contains(words, "limit reached") || contains(words, "rate limit") ||
        status == 429) {
      throw AIRepairError::failed(429, "Das Claude-Abo-Limit ist erreicht. Später erneut versuchen.");
    }
    // The tool's own sentences: the API's texts for these statuses speak of keys it does not use.
    if (contains(words, "login") || contains(words, "authenticat"))
      throw AIRepairError::failed(401, "Claude Code ist nicht angemeldet.");
    if (status == 401 || status == 403) throw AIRepairError::failed(*status, "Claude Code ist nicht angemeldet.");
    std::string said(text::prefixGraphemes(result.empty() ? errorOutput : result, 300));
    // An answer of the API that the tool passes on reads as the HTTP
    // providers' answers do, naming the tool; so does an account without
    // credit that the tool tells in its own words ("Credit balance is too
    // low"), in lower case as the API writes it, which gives the tool up.
    if (status) throw AIRepairError::http(tier, *status, std::move(said));
    if (contains(words, "credit balance")) throw AIRepairError::http(tier, 400, asciiLowercase(std::move(said)));
    const std::string_view told = text::trimWhitespaceAndNewlines(said);
    throw AIRepairError::failed(500, failure(run) + (told.empty() ? "." : ": " + std::string(told)));
  }
  // A run that printed nothing gave no answer: no model use to count.
  if (text::trimWhitespaceAndNewlines(run.output).empty())
    throw AIRepairError::failed(0, "Claude Code hat nichts ausgegeben.");
  const Json& usage = field(answer, "usage");
  const long long cacheWrites = countOf(field(usage, "cache_creation_input_tokens"));
  return Reply{
      .text = std::move(result),
      .input = countOf(field(usage, "input_tokens")) + cacheWrites,
      .output = countOf(field(usage, "output_tokens")),
      .cached = countOf(field(usage, "cache_read_input_tokens")),
      .cacheWrites = cacheWrites,
  };
}

}  // namespace tovrane
