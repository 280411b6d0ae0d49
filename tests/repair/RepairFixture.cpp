/*
 * Builds the repair tests' world on disk and on the fake server. RepairProject writes a converted
 * Android project, Swift sources, a manifest and a report into a temporary folder. The reply
 * helpers wrap a text and token counts in each provider's JSON body. EventLog records repair
 * events under a mutex. BuildMachine's gradlew script reads numbered output and status files and a
 * call counter from one state folder, so install must run before the repair's builds, and builds()
 * reads the counter those builds left.
 */
#include "tests/repair/RepairFixture.hpp"

#include "core/project/Converter.hpp"
#include "core/support/Files.hpp"
#include "core/support/Json.hpp"
#include "core/support/Text.hpp"

namespace tovrane::testsupport {

namespace fs = std::filesystem;
using fakes::FakeReply;
using json::Json;

RepairProject::RepairProject(const std::vector<KotlinSourceFile>& kotlin,
                             const std::map<std::string, std::string>& swift) {
  // Writes the Android side first, with the given Kotlin files under the app name given here; the
  // steps below add the Swift side and the tool's own files.
  AndroidProjectWriter(std::string("Notizen"), packageName, project).write(kotlin, std::nullopt, false, ProjectScan{});
  // The manifest's source root is root/App, the folder swiftFile writes into, and its files map
  // starts empty.
  ProjectManifest manifest{packageName, (root / "App").string(), {}};
  for (const auto& [name, text] : swift) {
    const fs::path source = swiftFile(name);
    files::writeFile(source, text);
    // Keyed by the Kotlin file name and valued with the Swift path: "Home.kt" maps to
    // root/App/Home.swift.
    manifest.files[name] = source.string();
  }
  files::writeFile(project / ".tovrane/manifest.json", encodeManifest(manifest));
  // Before any repair runs, the report holds only this heading line.
  files::writeFile(report(), "# Konvertierungsbericht – Notizen\n");
}

// The packageName's dots become folders under app/src/main/java.
fs::path RepairProject::packageFolder() const { return project / "app/src/main/java/com/example/app"; }

std::string RepairProject::read(const std::string& name) const { return files::readFile(file(name)); }

fs::path RepairProject::swiftFile(const std::string& kotlinName) const {
  // Drops the last three characters, the ".kt" suffix: "Home.kt" becomes root/App/Home.swift.
  return root / "App" / (kotlinName.substr(0, kotlinName.size() - 3) + ".swift");
}

KotlinSourceFile placeholderFile(const std::string& name, int placeholders) {
  std::string text = std::string(packageLine) + "\n\nfun screen() = listOf(";
  for (int i = 0; i < placeholders; ++i) text += (i ? ", " : "") + std::string("TODO(\"tovrane: x") + std::to_string(i) + "\")";
  return {name, text + ")\n"};
}

// The closing fence follows the Kotlin directly, so the text should end in a newline, as
// repairedKotlin's does.
std::string fenced(const std::string& kotlin) { return "Here you go:\n```kotlin\n" + kotlin + "```\n"; }

std::string repairedKotlin() {
  return std::string(packageLine) + "\n\n// Repaired: every value computed in place.\nfun screen() = listOf(1, 2, 3)\n";
}

namespace {

// Only the body is set, as compact JSON; the other fields keep FakeReply's defaults.
FakeReply ok(const Json& body) {
  FakeReply reply;
  reply.body = json::dumpCompact(body);
  return reply;
}

}  // namespace

FakeReply geminiReply(const std::string& text, Tokens tokens) {
  // promptTokenCount includes the cached part, so it is input plus cached: with the defaults, 1000
  // + 0 = 1000.
  return ok({{"candidates", Json::array({{{"content", {{"parts", Json::array({{{"text", text}}})}}},
                                          {"finishReason", "STOP"}}})},
             {"usageMetadata",
              {{"promptTokenCount", tokens.input + tokens.cached},
               {"cachedContentTokenCount", tokens.cached},
               {"candidatesTokenCount", tokens.output}}}});
}

FakeReply claudeReply(const std::string& text, Tokens tokens) {
  // Here input_tokens is the uncached part alone; cache writes and reads get their own fields.
  return ok({{"content", Json::array({{{"type", "text"}, {"text", text}}})},
             {"stop_reason", "end_turn"},
             {"usage",
              {{"input_tokens", tokens.input},
               {"cache_creation_input_tokens", tokens.cacheWrites},
               {"cache_read_input_tokens", tokens.cached},
               {"output_tokens", tokens.output}}}});
}

FakeReply openAIReply(const std::string& text, Tokens tokens) {
  // input_tokens is tokens.input alone, and the cached count sits under input_tokens_details.
  return ok({{"status", "completed"},
             {"output", Json::array({{{"content", Json::array({{{"type", "output_text"}, {"text", text}}})}}})},
             {"usage",
              {{"input_tokens", tokens.input},
               {"input_tokens_details", {{"cached_tokens", tokens.cached}}},
               {"output_tokens", tokens.output}}}});
}

FakeReply localReply(const std::string& text, Tokens tokens) {
  // This body has no cache fields, so tokens.cached and tokens.cacheWrites are not sent.
  return ok({{"message", {{"role", "assistant"}, {"content", text}}},
             {"done_reason", "stop"},
             {"prompt_eval_count", tokens.input},
             {"eval_count", tokens.output}});
}

FakeReply withMode(FakeReply::Mode mode) {
  FakeReply reply;
  reply.mode = mode;
  return reply;
}

FakeReply trickling(std::function<void()> whileInFlight) {
  FakeReply reply;
  // Twelve one-space chunks, five seconds apart, span one minute.
  for (int i = 0; i < 12; ++i) reply.chunks.push_back({std::chrono::seconds(5), " "});
  reply.whileInFlight = std::move(whileInFlight);
  return reply;
}

// Only the clock is supplied; environment and root stay empty, and no login shell is set.
Host hostWith(const Clock& clock) {
  return Host(Host::Options{.environment = {}, .platform = Platform::linuxOS, .root = {}, .clock = &clock,
                            .loginShell = std::nullopt});
}

Endpoints endpointsAt(const fakes::FakeHttpServer& server) {
  const std::string base = server.url("");
  // All four providers share one base URL, so their requests are told apart by path, as requestsTo
  // does.
  return Endpoints{.anthropic = base, .openAI = base, .gemini = base, .local = base};
}

std::string userTextOf(const fakes::RecordedRequest& request) {
  const Json body = Json::parse(request.body);
  // Picks the body shape by its top-level key: "contents", then "input" (whose second entry holds
  // the user text), and otherwise "messages".
  if (body.contains("contents")) return body["contents"][0]["parts"][0]["text"];
  if (body.contains("input")) return body["input"][1]["content"][0]["text"];
  return body["messages"][0]["content"];
}

std::vector<fakes::RecordedRequest> requestsTo(const fakes::FakeHttpServer& server, const std::string& path) {
  std::vector<fakes::RecordedRequest> found;
  for (auto& request : server.requests())
    if (request.path == path) found.push_back(std::move(request));
  return found;
}

AIRepairer::Events EventLog::callback() {
  // The lambda captures this, so the log must outlive every run that calls it.
  return [this](const AIRepairEvent& event) {
    {
      // The lock covers only the push, so hook runs unlocked and may call events() without
      // deadlocking on the non-recursive mutex.
      std::lock_guard lock(mutex_);
      events_.push_back(event);
    }
    if (hook) hook(event);
  };
}

std::vector<AIRepairEvent> EventLog::events() const {
  // Returns a copy under the lock, so tests can read while the repairing thread still records.
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::string> EventLog::statuses() const {
  std::vector<std::string> texts;
  // Texts of Status events in arrival order, filtered by only<> from a copy of the log.
  for (const auto& status : only<repair_event::Status>()) texts.push_back(status.text);
  return texts;
}

BuildMachine::BuildMachine(bool withAndroidStudio) : host(machine.host()) {
  // A bare PATH, so only tools set up on this machine are found.
  machine.environment()["PATH"] = "/usr/bin:/bin";
  if (withAndroidStudio) {
    machine.javaRuntime(machine.home() / "android-studio/jbr");
    machine.androidSdk(machine.homeSdk());
  }
  // Taken again after the changes above, so host reflects the PATH and the tools set in between.
  host = machine.host();
  // The state folder holds the scripted builds and the call counter.
  files::createDirectories(state());
}

void BuildMachine::install(const fs::path& project, const std::vector<Build>& builds) const {
  for (std::size_t i = 0; i < builds.size(); ++i) {
    // Build i is stored as files i+1.out and i+1.status, matching the script's counter that starts
    // at 1: the first gradlew call prints 1.out.
    files::writeFile(state() / (std::to_string(i + 1) + ".out"), builds[i].output);
    files::writeFile(state() / (std::to_string(i + 1) + ".status"), std::to_string(builds[i].status));
  }
  FakeTool gradlew;
  // The script raises count, starting from 0 when the file is absent, then prints that call's
  // output and exits with its status; with no .out file for the call it exits 0 silently.
  // shellQuote keeps a state path with spaces in one word.
  gradlew.body = "state=" + shellQuote(state().string()) + R"sh(
n=$(( $(cat "$state/count" 2>/dev/null || echo 0) + 1 ))
echo "$n" > "$state/count"
[ -f "$state/$n.out" ] || exit 0
cat "$state/$n.out"
exit "$(cat "$state/$n.status")")sh";
  gradlew.install(project / "gradlew");
}

int BuildMachine::builds() const {
  try {
    // count is absent until gradlew first runs, and the failed read counts as zero builds.
    return std::stoi(files::readFile(state() / "count"));
  } catch (const files::FileError&) {
    return 0;
  }
}

BuildMachine::Build BuildMachine::failing(const std::map<fs::path, int>& errors) {
  // The failing task line, with exit status 1.
  Build build{"> Task :app:compileDebugKotlin FAILED\n", 1};
  for (const auto& [file, count] : errors)
    for (int i = 1; i <= count; ++i)
      build.output += "e: file://" + text::replaceAll(file.string(), " ", "%20") + ":" + std::to_string(i) + ":5 Unresolved reference 'value" +
                      std::to_string(i) + "'.\n";
  // The closing Gradle summary follows the error lines.
  build.output += "\nFAILURE: Build failed with an exception.\n";
  return build;
}

}  // namespace tovrane::testsupport
