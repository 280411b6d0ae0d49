#include "core/repair/APIClient.hpp"

#include "core/support/Cancelled.hpp"
#include "tests/repair/RepairFixture.hpp"
#include "tests/repair/Thrown.hpp"
#include "tests/support/FakeHttpServer.hpp"
#include "tests/support/FakeTlsServer.hpp"
#include "tests/support/ManualClock.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <list>
#include <mutex>
#include <set>
#include <thread>

namespace tovrane {
namespace {

using namespace std::chrono_literals;
using fakes::FakeHttpServer;
using fakes::FakeReply;
using fakes::RefusedPort;
using json::Json;
using testsupport::hostWith;
using testsupport::ManualClock;
using testsupport::thrown;
using testsupport::withMode;

FakeReply answer(int status, std::string body, http::Headers headers = {}) {
  FakeReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.headers = std::move(headers);
  return reply;
}

Endpoints at(const std::string& base) { return Endpoints{base, base, base, base}; }


const std::map<AIProvider, std::string> allKeys = {
    {AIProvider::claude, "sk-ant-key"}, {AIProvider::openAI, "sk-openai-key"}, {AIProvider::gemini, "gemini-key"}};

const ModelTier localTier{AIProvider::local, "qwen2.5-coder:7b", "", {}};
const ModelTier claudeTier{AIProvider::claude, "claude-sonnet-5", "medium", {}};
const ModelTier openAITier{AIProvider::openAI, "gpt-6-luna", "low", {}};
const ModelTier geminiTier{AIProvider::gemini, "gemini-flash-latest", "low", {}};

const APIClient::SystemBlocks systemBlocks = {
    {{"type", "text"}, {"text", "Rules"}, {"cache_control", {{"type", "ephemeral"}}}},
    {{"type", "text"}},
    {{"type", "text"}, {"text", "Runtime"}},
};

// The retry tests' world: a private gate and instant, logged sleeps.
struct Retrying {
  FakeHttpServer server;
  FakeClock clock;
  RateGate gate{clock};
  Host host = hostWith(clock);
  APIClient client{allKeys, std::nullopt, at(server.url("")), gate, host};
};

std::vector<Clock::Duration> secondsList(std::initializer_list<int> values, Clock::Duration extra = {}) {
  std::vector<Clock::Duration> list;
  for (int value : values) list.push_back(std::chrono::seconds(value) + extra);
  return list;
}
// A gate wait sleeps for the time left plus one tick.
constexpr Clock::Duration tick{1};

TEST(APIClient, SendsEachProviderItsExactRequest) {
  struct Case {
    ModelTier tier;
    std::string path;
    std::map<std::string, std::string> headers;  // every header we set, and no other
    Json body;
  };
  const std::vector<Case> cases = {
      {localTier,
       "/api/chat",
       {{"content-type", "application/json"}},
       {{"model", "qwen2.5-coder:7b"},
        {"stream", false},
        {"messages",
         {{{"role", "system"}, {"content", "Rules\n\nRuntime"}}, {{"role", "user"}, {"content", "Fix ü\n"}}}},
        {"options", {{"temperature", 0.2}, {"num_ctx", 16384}}}}},
      {claudeTier,
       "/v1/messages",
       {{"content-type", "application/json"}, {"x-api-key", "sk-ant-key"}, {"anthropic-version", "2023-06-01"}},
       {{"model", "claude-sonnet-5"},
        {"max_tokens", 32000},
        {"thinking", {{"type", "adaptive"}}},
        {"output_config", {{"effort", "medium"}}},
        {"system", Json(systemBlocks)},
        {"messages", {{{"role", "user"}, {"content", "Fix ü\n"}}}}}},
      {openAITier,
       "/v1/responses",
       {{"content-type", "application/json"}, {"authorization", "Bearer sk-openai-key"}},
       {{"model", "gpt-6-luna"},
        {"reasoning", {{"effort", "low"}}},
        {"max_output_tokens", 32000},
        {"input",
         {{{"role", "developer"}, {"content", {{{"type", "input_text"}, {"text", "Rules\n\nRuntime"}}}}},
          {{"role", "user"}, {"content", {{{"type", "input_text"}, {"text", "Fix ü\n"}}}}}}}}},
      {geminiTier,
       "/v1beta/models/gemini-flash-latest:generateContent",
       {{"content-type", "application/json"}, {"x-goog-api-key", "gemini-key"}},
       {{"systemInstruction", {{"parts", {{{"text", "Rules\n\nRuntime"}}}}}},
        {"contents", {{{"role", "user"}, {"parts", {{{"text", "Fix ü\n"}}}}}}},
        {"generationConfig", {{"maxOutputTokens", 65536}, {"temperature", 0.2}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FakeHttpServer server;
    server.enqueue(answer(200, "{}"));
    const APIClient client(allKeys, std::nullopt, at(server.url("")));
    EXPECT_EQ(client.send(c.tier, systemBlocks, "Fix ü\n"), APIClient::Reply{});

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, c.path);
    EXPECT_TRUE(request.query.empty());
    std::map<std::string, std::string> headers;
    for (const auto& header : request.headers) {
      std::string name = header.name;
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (name != "host" && name != "accept" && name != "content-length") headers[name] = header.value;
    }
    EXPECT_EQ(headers, c.headers);
    EXPECT_EQ(Json::parse(request.body), c.body);
    // Compact: no blank outside strings.
    EXPECT_EQ(request.body, json::dumpCompact(Json::parse(request.body)));
  }
}

TEST(APIClient, CloudRungWithoutKeySendsNothing) {
  FakeHttpServer server;
  const APIClient client({{AIProvider::local, "ignored"}}, std::nullopt, at(server.url("")));
  for (const auto& tier : {claudeTier, openAITier, geminiTier}) {
    const auto error = thrown<AIRepairError>([&] { client.send(tier, systemBlocks, "x"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), AIRepairError::Kind::noProvider);
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST(APIClient, KeyWithAControlCharacterFailsAtOnceAndIsNeverSent) {
  struct Case {
    ModelTier tier;
    std::string key;
    const char* provider;
  };
  const std::vector<Case> cases = {
      {claudeTier, "sk-ant\nkey", "Claude"},
      {geminiTier, "gem\rini", "Gemini"},
      {openAITier, "sk-\x01open", "OpenAI"},
      {claudeTier, "sk-\x7f", "Claude"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Retrying world;
    world.client =
        APIClient({{c.tier.provider, c.key}}, std::nullopt, at(world.server.url("")), world.gate, world.host);
    const auto error = thrown<AIRepairError>([&] { world.client.send(c.tier, systemBlocks, "x"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), AIRepairError::Kind::http);
    EXPECT_EQ(error->status(), 401);  // the provider is given up for the run
    EXPECT_EQ(error->what(), "Der API-Schlüssel für " + std::string(c.provider) +
                                 " enthält ein Steuerzeichen (etwa einen Zeilenumbruch). Bitte den Schlüssel in "
                                 "den Einstellungen neu eintragen.");
    EXPECT_TRUE(world.server.requests().empty());
    EXPECT_TRUE(world.clock.sleeps().empty());
  }
}

TEST(APIClient, ErrorBodyEchoingTheRequestLosesEveryConfiguredKey) {
  FakeHttpServer server;
  const std::map<AIProvider, std::string> keys = {{AIProvider::gemini, "AIzaSecretGeminiKey123"},
                                                  {AIProvider::claude, "sk-ant-secret-claude"}};
  // Echoes another provider's key too, as a misconfigured proxy might.
  server.enqueue(answer(400, "bad request from key AIzaSecretGeminiKey123 (also had sk-ant-secret-claude)"));
  const APIClient client(keys, std::nullopt, at(server.url("")));
  const auto error = thrown<AIRepairError>([&] { client.send(geminiTier, systemBlocks, "x"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->status(), 400);
  EXPECT_STREQ(error->what(), "KI-API-Fehler 400: bad request from key [entfernt] (also had [entfernt])");

  // A key the client does not know is removed once, by the header it follows.
  server.enqueue(answer(400, "request had x-goog-api-key: AIzaUnknownKey456"));
  const auto echoed = thrown<AIRepairError>([&] { client.send(geminiTier, systemBlocks, "x"); });
  ASSERT_TRUE(echoed);
  EXPECT_STREQ(echoed->what(), "KI-API-Fehler 400: request had x-goog-api-key: [entfernt]");
}

TEST(APIClient, ReadsEachProvidersAnswer) {
  using Kind = AIRepairError::Kind;
  struct Case {
    const char* name;
    ModelTier tier;
    std::string body;
    APIClient::Reply reply;             // when no error is expected
    std::optional<Kind> error = std::nullopt;
  };
  const std::vector<Case> cases = {
      {"claude text blocks", claudeTier,
       R"({"content":[{"type":"thinking","thinking":"hm"},{"type":"text","text":"A"},{"type":"text","text":"B"}],
           "stop_reason":"end_turn",
           "usage":{"input_tokens":12,"output_tokens":34,"cache_read_input_tokens":56}})",
       {"AB", 12, 34, 56}},
      {"claude cache writes count as input", claudeTier,
       R"({"content":[{"type":"text","text":"A"}],
           "usage":{"input_tokens":12,"cache_creation_input_tokens":7000,"output_tokens":34}})",
       {"A", 7012, 34, 0, 7000}},
      {"claude cut off", claudeTier, R"({"content":[{"type":"text","text":"lots"}],"stop_reason":"max_tokens"})", {},
       Kind::truncated},
      {"claude refusal", claudeTier, R"({"content":[],"stop_reason":"refusal"})", {}, Kind::refusal},
      {"claude mistyped fields", claudeTier, R"({"content":"text","usage":{"input_tokens":"12"}})", {}},
      {"counts below zero are none", claudeTier,
       R"({"usage":{"input_tokens":-68000000,"output_tokens":-1,"cache_read_input_tokens":-5,
                    "cache_creation_input_tokens":-7}})",
       {}},
      {"gemini cache larger than the prompt", geminiTier,
       R"({"usageMetadata":{"promptTokenCount":10,"cachedContentTokenCount":400}})", {"", 0, 0, 400}},
      {"openai output items", openAITier,
       R"({"status":"completed","output":[{"type":"reasoning","summary":[]},
           {"type":"message","content":[{"type":"output_text","text":"A"},{"type":"refusal","refusal":"no"},
                                        {"type":"output_text","text":"B"}]}],
           "usage":{"input_tokens":100,"output_tokens":20,"input_tokens_details":{"cached_tokens":80}}})",
       {"AB", 100, 20, 80}},
      {"openai cut off", openAITier, R"({"status":"incomplete","output":[]})", {}, Kind::truncated},
      {"gemini counts and thoughts", geminiTier,
       R"({"candidates":[{"content":{"parts":[{"text":"plan","thought":true},{"text":"A"},{"text":"B"}]},
                          "finishReason":"STOP"},{"content":{"parts":[{"text":"other"}]}}],
           "usageMetadata":{"promptTokenCount":1000,"cachedContentTokenCount":400,"candidatesTokenCount":200,
                            "thoughtsTokenCount":50}})",
       {"AB", 600, 250, 400}},
      {"gemini no candidates", geminiTier, R"({"candidates":[]})", {}},
      {"gemini max tokens", geminiTier, R"({"candidates":[{"finishReason":"MAX_TOKENS"}]})", {}, Kind::truncated},
      {"gemini safety", geminiTier, R"({"candidates":[{"finishReason":"SAFETY"}]})", {}, Kind::refusal},
      {"gemini prohibited", geminiTier, R"({"candidates":[{"finishReason":"PROHIBITED_CONTENT"}]})", {},
       Kind::refusal},
      {"gemini recitation", geminiTier, R"({"candidates":[{"finishReason":"RECITATION"}]})", {}, Kind::refusal},
      {"local without counts", localTier, R"({"message":{"role":"assistant","content":"fun f() {}"}})",
       {"fun f() {}", 0, 0, 0}},
      {"local counts", localTier, R"({"message":{"content":"x"},"prompt_eval_count":7,"eval_count":3})",
       {"x", 7, 3, 0}},
      {"local cut off", localTier, R"({"message":{"content":"x"},"done_reason":"length"})", {}, Kind::truncated},
      {"not an object", claudeTier, R"([{"type":"text","text":"A"}])", {}},
  };
  // A prompt that could well have used every count above.
  const std::string user(20'000, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHttpServer server;
    server.enqueue(answer(200, c.body));
    const APIClient client(allKeys, std::nullopt, at(server.url("")));
    if (c.error) {
      const auto error = thrown<AIRepairError>([&] { client.send(c.tier, systemBlocks, user); });
      ASSERT_TRUE(error);
      EXPECT_EQ(error->kind(), *c.error);
    } else {
      EXPECT_EQ(client.send(c.tier, systemBlocks, user), c.reply);
    }
  }
}

// One answer claiming a trillion tokens would put millions of dollars into
// the report. What counts is at most what the request allowed: its output
// limit, and as input the bytes it sent, so the estimate never exceeds what
// the request could have cost.
TEST(APIClient, CountsAreHeldToWhatTheRequestAllowed) {
  struct Case {
    const char* name;
    ModelTier tier;
    std::string body;
    long long output;
  };
  const std::vector<Case> cases = {
      {"claude", claudeTier,
       R"({"content":[{"type":"text","text":"A"}],
           "usage":{"input_tokens":1000000000000,"cache_creation_input_tokens":1000000000000,
                    "cache_read_input_tokens":1000000000000,"output_tokens":1000000000000}})",
       32000},
      {"openai", openAITier,
       R"({"usage":{"input_tokens":18446744073709551615,"input_tokens_details":{"cached_tokens":1000000000000},
                    "output_tokens":9223372036854775807}})",
       32000},
      {"gemini thoughts included", geminiTier,
       R"({"usageMetadata":{"promptTokenCount":1000000000000,"cachedContentTokenCount":400000000000,
                            "candidatesTokenCount":1000000000000,"thoughtsTokenCount":1000000000000}})",
       65536},
      // It is asked for no output limit, and costs nothing.
      {"local", localTier, R"({"message":{"content":"x"},"prompt_eval_count":1000000000000,"eval_count":7})", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHttpServer server;
    server.enqueue(answer(200, c.body));
    const APIClient client(allKeys, std::nullopt, at(server.url("")));
    const APIClient::Reply reply = client.send(c.tier, systemBlocks, "x");
    ASSERT_EQ(server.requests().size(), 1u);
    const auto sent = static_cast<long long>(server.requests()[0].body.size());
    EXPECT_EQ(reply.output, c.output);
    EXPECT_EQ(reply.input + reply.cached, sent);
    EXPECT_LE(reply.cacheWrites, reply.input);
    EXPECT_GE(reply.input, 0);
  }
}

TEST(APIClient, AnswerThatIsNotJsonIsARejectedAnswer) {
  FakeHttpServer server;
  server.enqueue(answer(200, "<html>gateway</html>"));
  const APIClient client(allKeys, std::nullopt, at(server.url("")));
  const auto error = thrown<AIRepairError>([&] { client.send(claudeTier, systemBlocks, "x"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), AIRepairError::Kind::invalid);
  EXPECT_STREQ(error->what(), "Antwort verworfen: die Antwort ist kein JSON");
}

TEST(APIClient, NineTooManyRequestsPauseTheGateThenFail) {
  Retrying world;
  for (int i = 0; i < 9; ++i) world.server.enqueue(answer(429, "slow down"));
  const auto error = thrown<AIRepairError>([&] { world.client.send(claudeTier, systemBlocks, "x"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), AIRepairError::Kind::http);
  EXPECT_EQ(error->status(), 429);
  EXPECT_EQ(error->detail(), "slow down");
  EXPECT_EQ(world.server.requests().size(), 9u);
  EXPECT_EQ(world.clock.sleeps(), secondsList({4, 8, 16, 32, 64, 90, 90, 90}, tick));
}

// A caller that waited out a limit of the provider's before may have the
// request wait out the model's limit once only: a limit that passes on the
// retry gives an answer, one that holds on stands, unless the caller says
// to wait it out after all.
TEST(APIClient, ALimitIsWaitedOutOnceThenOnlyWhileTheCallerSaysSo) {
  const FakeReply limited = answer(429, "slow down");
  const FakeReply answered = answer(200, R"({"content":[{"type":"text","text":"ok"}]})");
  struct Case {
    const char* name;
    std::vector<FakeReply> replies;
    bool waitOut;  // what the caller says at each limit after the first
    std::size_t requests;
    std::vector<Clock::Duration> sleeps;
    bool answers;
    int asked;  // how often the caller was asked
  };
  const std::vector<Case> cases = {
      {"limited once", {limited, answered}, false, 2, secondsList({4}, tick), true, 0},
      {"limited twice", {limited, limited, answered}, false, 2, secondsList({4}, tick), false, 1},
      {"limited twice, waited out", {limited, limited, answered}, true, 3, secondsList({4, 8}, tick), true, 1},
      {"asking for an hour", {answer(429, "slow down", {{"retry-after", "3600"}}), answered}, true, 1, {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Retrying world;
    for (const FakeReply& reply : c.replies) world.server.enqueue(reply);
    int asked = 0;
    const APIClient::Watch watch{.waitOutLimit = [&] {
      ++asked;
      return c.waitOut;
    }};
    const auto error = thrown<AIRepairError>([&] {
      EXPECT_EQ(world.client.send(claudeTier, systemBlocks, "x", watch).text, "ok");
    });
    EXPECT_EQ(!error, c.answers);
    if (error) {
      EXPECT_EQ(error->status(), 429);
    }
    EXPECT_EQ(world.server.requests().size(), c.requests);
    EXPECT_EQ(world.clock.sleeps(), c.sleeps);
    EXPECT_EQ(asked, c.asked);
  }
}

// A limit pauses the model's gate, a server fault only the request itself,
// for what the provider asked; a provider that asks for longer than the
// longest back-off would refuse every retry as well, so its answer stands
// at once instead of being retried for minutes.
TEST(APIClient, RetriesHonourTheProvidersWait) {
  struct Case {
    int status;
    http::Headers headers;
    std::string body;
    std::optional<std::chrono::milliseconds> pause;  // none: the answer stands at once
  };
  const std::vector<Case> cases = {
      {429, {{"retry-after", "5"}}, "{}", 6s},
      {429, {{"Retry-After", "2.5"}}, "{}", 3500ms},
      {429, {{"retry-after", "89"}}, "{}", 90s},
      {429, {{"retry-after", "90"}}, "{}", 90s},
      {429, {{"retry-after", "90.5"}}, "{}", std::nullopt},
      {429, {{"retry-after", "3600"}}, "{}", std::nullopt},
      {429, {{"retry-after", "-3"}}, "{}", 4s},
      // A date is the wait until then, counted from the answer's own date
      // when it has one, in each of the forms of the standard; a date past is
      // no wait.
      {429, {{"retry-after", "Wed, 21 Oct 2015 07:28:30 GMT"}, {"date", "Wed, 21 Oct 2015 07:28:00 GMT"}}, "{}", 31s},
      {429, {{"retry-after", "Wednesday, 21-Oct-15 07:29:00 GMT"}, {"date", "Wed, 21 Oct 2015 07:28:00 GMT"}}, "{}",
       61s},
      {429, {{"retry-after", "Wed Oct 21 07:28:05 2015"}, {"date", "Wed, 21 Oct 2015 07:28:00 GMT"}}, "{}", 6s},
      {429, {{"retry-after", "Wed, 21 Oct 2015 07:27:00 GMT"}, {"date", "Wed, 21 Oct 2015 07:28:00 GMT"}}, "{}", 1s},
      {429, {{"retry-after", "Wed, 21 Oct 2015 09:28:00 GMT"}, {"date", "Wed, 21 Oct 2015 07:28:00 GMT"}}, "{}",
       std::nullopt},
      {503, {{"retry-after", "Thu, 01 Jan 2026 00:00:45 GMT"}, {"date", "Thu, 01 Jan 2026 00:00:00 GMT"}}, "{}", 46s},
      // Without a date of the answer (or with one that is none), this machine's clock counts.
      {429, {{"retry-after", "Sat, 01 Jan 2000 00:00:00 GMT"}}, "{}", 1s},
      {429, {{"retry-after", "Sat, 01 Jan 2000 00:00:00 GMT"}, {"date", "yesterday"}}, "{}", 1s},
      {429, {{"retry-after", "Fri, 31 Dec 2999 23:59:59 GMT"}}, "{}", std::nullopt},
      {429, {{"retry-after", "Wed, 32 Oct 2015 07:28:00 GMT"}}, "{}", 4s},
      {429, {{"retry-after", "nan"}}, "{}", 4s},
      // The body's hint beats the header, either way.
      {429, {{"retry-after", "5"}},
       R"({"error":{"details":[{"@type":"type.googleapis.com/google.rpc.RetryInfo","retryDelay": "37s"}]}})", 38s},
      {429, {{"retry-after", "3600"}}, R"({"retryDelay":"37s"})", 38s},
      {429, {{"retry-after", "5"}}, R"({"retryDelay":"86400s"})", std::nullopt},
      {429, {}, R"({"retryDelay":"12s","later":{"retryDelay":"50s"}})", 13s},
      {429, {}, R"({"retryDelay": 37, "next": {"retryDelay":"7s"}})", 8s},
      {429, {}, R"({"retryDelay":"s"})", 4s},
      {503, {{"retry-after", "5"}}, "{}", 6s},
      {503, {{"retry-after", "90"}}, "{}", 90s},
      {503, {{"retry-after", "91"}}, "{}", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + (c.headers.empty() ? "" : c.headers[0].value) + " " + c.body);
    Retrying world;
    world.server.enqueue(answer(c.status, c.body, c.headers));
    world.server.enqueue(answer(200, "{}"));
    if (c.pause) {
      world.client.send(geminiTier, systemBlocks, "x");
      // A wait at the gate sleeps one tick more.
      const Clock::Duration slept = *c.pause + (c.status == 429 ? tick : Clock::Duration{});
      EXPECT_EQ(world.clock.sleeps(), std::vector<Clock::Duration>{slept});
      EXPECT_EQ(world.server.requests().size(), 2u);
    } else {
      const auto error = thrown<AIRepairError>([&] { world.client.send(geminiTier, systemBlocks, "x"); });
      ASSERT_TRUE(error);
      EXPECT_EQ(error->status(), c.status);
      EXPECT_TRUE(world.clock.sleeps().empty());
      EXPECT_EQ(world.server.requests().size(), 1u);
    }
  }
}

// Requests on threads of their own, each with a stop of its own, which the
// test ends whatever happened: a fault fails the test instead of hanging it
// or ending the test program. Each tells who it is when a limit holds it
// back and when it goes on; one that must not be held back ends at once when
// it is, and says so in its text.
class Requests {
 public:
  ~Requests() {
    for (Request& request : requests_) request.stop.request_stop();
  }
  // Sends from client on a thread of its own; its text, or what it threw.
  std::future<std::string>& start(const APIClient& client, const ModelTier& tier, const std::string& who,
                                  bool mayBeHeld = true, std::stop_token givenUp = {}) {
    Request& request = requests_.emplace_back();
    request.text = std::async(std::launch::async, [this, &client, &request, tier, who, mayBeHeld, givenUp] {
      const auto heldBack = [&](bool held) {
        {
          std::lock_guard lock(mutex_);
          told_.push_back(who + (held ? " waits" : " goes on"));
        }
        if (held && !mayBeHeld) request.stop.request_stop();
      };
      try {
        return client.send(tier, systemBlocks, "x", {request.stop.get_token(), givenUp, heldBack}).text;
      } catch (const ModelGivenUp&) {
        return std::string("given up");
      } catch (const std::exception& error) {
        return std::string("thrown: ") + error.what();
      }
    });
    return request.text;
  }
  std::vector<std::string> told() const {
    std::lock_guard lock(mutex_);
    return told_;
  }

 private:
  struct Request {
    std::stop_source stop;
    std::future<std::string> text;
  };
  mutable std::mutex mutex_;
  std::vector<std::string> told_;
  std::list<Request> requests_;  // where each thread finds its own
};

// The providers count their limits per model: a limit of one model holds
// back every request to it, from any run, and none to another model, the
// same provider's included. A request held back says so when it starts
// waiting and when it goes on; one that is not held back says nothing.
TEST(APIClient, TooManyRequestsHoldBackTheirModelAlone) {
  const ModelTier proTier{AIProvider::gemini, "gemini-pro-latest", "high", {}};
  FakeHttpServer server;
  // Flash's answers come from the queue, Claude's and Pro's from their paths.
  server.enqueue(answer(429, R"({"error":{"details":[{"retryDelay": "37s"}]}})"));
  server.enqueue(answer(200, "{}"));
  server.enqueue(answer(200, "{}"));
  server.on("/v1/messages", answer(200, R"({"content":[{"type":"text","text":"claude"}]})"));
  server.on("/v1beta/models/gemini-pro-latest:generateContent",
            answer(200, R"({"candidates":[{"content":{"parts":[{"text":"pro"}]}}]})"));
  ManualClock clock;
  RateGate gate(clock);
  const Host host = hostWith(clock);
  // Two runs' clients, sharing the process's gates.
  const APIClient client(allKeys, std::nullopt, at(server.url("")), gate, host);
  const APIClient otherRun(allKeys, std::nullopt, at(server.url("")), gate, host);
  Requests requests;

  // Flash meets the 429 (from the queue) and waits at its gate.
  auto& flash = requests.start(client, geminiTier, "flash");
  ASSERT_TRUE(clock.awaitSleepers(1));
  // Another run's Claude and Pro requests go out at once; its Flash request waits too.
  EXPECT_EQ(requests.start(otherRun, claudeTier, "claude", false).get(), "claude");
  EXPECT_EQ(requests.start(otherRun, proTier, "pro", false).get(), "pro");
  auto& flashOfTheOtherRun = requests.start(otherRun, geminiTier, "other flash");
  ASSERT_TRUE(clock.awaitSleepers(2));
  EXPECT_EQ(server.requests().size(), 3u);
  EXPECT_EQ(requests.told(), (std::vector<std::string>{"flash waits", "other flash waits"}));
  clock.advance(37s);
  EXPECT_EQ(server.requests().size(), 3u);
  clock.advance(1s + tick);
  EXPECT_EQ(flash.get(), "");
  EXPECT_EQ(flashOfTheOtherRun.get(), "");
  EXPECT_EQ(server.requests().size(), 5u);
  std::vector<std::string> told = requests.told();
  ASSERT_EQ(told.size(), 4u);
  std::sort(told.begin() + 2, told.end());
  EXPECT_EQ(told,
            (std::vector<std::string>{"flash waits", "other flash waits", "flash goes on", "other flash goes on"}));
}

TEST(APIClient, StopWakesARequestWaitingAtTheGate) {
  Retrying world;
  ManualClock clock;  // never moved: only the stop ends the wait
  RateGate gate(clock);
  const Host host = hostWith(clock);
  const APIClient client(allKeys, std::nullopt, at(world.server.url("")), gate, host);
  world.server.enqueue(answer(429, "", {{"retry-after", "89"}}));
  std::stop_source stop;
  std::thread waiting([&] {
    EXPECT_TRUE(thrown<Cancelled>([&] { client.send(geminiTier, systemBlocks, "x", {.stop = stop.get_token()}); }));
  });
  ASSERT_TRUE(clock.awaitSleepers(1));
  stop.request_stop();
  waiting.join();
  EXPECT_EQ(world.server.requests().size(), 1u);
}

// A model that its caller gives up is asked no more: a request that waits
// at the model's gate or in a back-off to ask it again ends its wait at once
// and sends nothing more, and one given up before it went out sends
// nothing. What it was told of a wait ends too.
TEST(APIClient, AModelGivenUpIsAskedNoMoreByARequestUnderWay) {
  struct Case {
    const char* name;
    std::optional<FakeReply> first;  // none: given up before the request starts
    std::vector<std::string> told;
  };
  const std::vector<Case> cases = {
      {"waiting at its gate", answer(429, "", {{"retry-after", "60"}}), {"flash waits", "flash goes on"}},
      {"in the back-off after a server fault", answer(503, "", {{"retry-after", "60"}}), {}},
      {"in the back-off after a lost connection", withMode(FakeReply::Mode::closeWithoutAnswer), {}},
      {"before it went out", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHttpServer server;
    if (c.first) server.enqueue(*c.first);
    // What a request that went on after all would be answered.
    server.enqueue(answer(200, R"({"candidates":[{"content":{"parts":[{"text":"asked again"}]}}]})"));
    ManualClock clock;
    RateGate gate(clock);
    const Host host = hostWith(clock);
    const APIClient client(allKeys, std::nullopt, at(server.url("")), gate, host);
    std::stop_source givenUp;
    if (!c.first) givenUp.request_stop();
    Requests requests;
    auto& flash = requests.start(client, geminiTier, "flash", true, givenUp.get_token());
    if (c.first) {
      ASSERT_TRUE(clock.awaitSleepers(1));
      givenUp.request_stop();
    }
    // The clock stands still: the wait ended because the model was given
    // up, not because its time was over.
    EXPECT_EQ(flash.get(), "given up");
    EXPECT_EQ(clock.unwoken(), 0);
    EXPECT_EQ(server.requests().size(), c.first ? 1u : 0u);
    EXPECT_EQ(requests.told(), c.told);
  }
}

TEST(APIClient, ServerFaultsBackOffAloneThenFail) {
  Retrying world;
  for (int i = 0; i < 5; ++i) world.server.enqueue(answer(503, "busy", {{"retry-after", "5"}}));
  const auto error = thrown<AIRepairError>([&] { world.client.send(openAITier, systemBlocks, "x"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->status(), 503);
  EXPECT_EQ(error->detail(), "busy");
  EXPECT_EQ(world.server.requests().size(), 5u);
  // Slept on the request's own clock; the gate stayed open.
  EXPECT_EQ(world.clock.sleeps(), secondsList({6, 6, 6, 6}));
}

TEST(APIClient, LostConnectionsAreRetriedThreeTimes) {
  Retrying world;
  for (int i = 0; i < 4; ++i) world.server.enqueue(withMode(FakeReply::Mode::closeWithoutAnswer));
  const auto error = thrown<http::HttpError>([&] { world.client.send(claudeTier, systemBlocks, "x"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), http::ErrorKind::network);
  EXPECT_EQ(world.server.requests().size(), 4u);
  EXPECT_EQ(world.clock.sleeps(), secondsList({2, 4, 8}));
}

// A refused certificate is refused again on every try: no back-off, the text
// at once. A handshake cut short is a lost connection, tried again.
TEST(APIClient, RefusedCertificateFailsAtOnceABrokenHandshakeIsTriedAgain) {
  struct Case {
    fakes::FakeTlsServer::Mode mode;
    http::ErrorKind kind;
    std::string message;
    int connections;
    std::vector<Clock::Duration> sleeps;
  };
  const std::vector<Case> cases = {
      {fakes::FakeTlsServer::Mode::certificate, http::ErrorKind::tls,
       "Keine sichere Verbindung zu 127.0.0.1 möglich: die TLS-Verbindung oder das Zertifikat wurde abgelehnt.", 1,
       {}},
      {fakes::FakeTlsServer::Mode::reset, http::ErrorKind::network,
       "Der Aufbau der sicheren Verbindung zu 127.0.0.1 ist gescheitert.", 4, secondsList({2, 4, 8})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const fakes::FakeTlsServer server(c.mode);
    FakeClock clock;
    RateGate gate(clock);
    const Host host = hostWith(clock);
    const APIClient client(allKeys, std::nullopt, at(server.url("")), gate, host);
    const auto error = thrown<http::HttpError>([&] { client.send(claudeTier, systemBlocks, "x"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), c.kind);
    EXPECT_EQ(error->what(), c.message);
    EXPECT_EQ(server.connections(), c.connections);
    EXPECT_EQ(clock.sleeps(), c.sleeps);
  }
}

TEST(APIClient, OneCounterForEveryKindOfRetry) {
  Retrying world;
  for (int i = 0; i < 3; ++i) world.server.enqueue(withMode(FakeReply::Mode::closeWithoutAnswer));
  world.server.enqueue(answer(503, ""));
  for (int i = 0; i < 6; ++i) world.server.enqueue(answer(429, ""));
  const auto error = thrown<AIRepairError>([&] { world.client.send(geminiTier, systemBlocks, "x"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->status(), 429);
  // Nine sends at most: three lost, one fault, four 429 retries, the fifth 429 thrown.
  EXPECT_EQ(world.server.requests().size(), 9u);
  auto expected = secondsList({2, 4, 8, 32});
  for (auto pause : secondsList({64, 90, 90, 90}, tick)) expected.push_back(pause);
  EXPECT_EQ(world.clock.sleeps(), expected);
}

TEST(APIClient, FailuresThatAreNotRetried) {
  struct Case {
    const char* name;
    ModelTier tier;
    FakeReply reply;
    int status;  // of the AIRepairError, or -1 for a time-out
  };
  FakeReply invalidUtf8 = answer(400, "bad \xff body");
  const std::vector<Case> cases = {
      {"created is no success", claudeTier, answer(201, "{}"), 201},
      {"not found", geminiTier, answer(404, "no such model"), 404},
      {"body that is not UTF-8", openAITier, invalidUtf8, 400},
      {"local server's 429", localTier, answer(429, "busy"), 429},
      // Following it would hand the key to another address.
      {"redirect", geminiTier, answer(302, "moved", {{"location", "/elsewhere"}}), 302},
      {"stalled cloud answer", claudeTier, withMode(FakeReply::Mode::stall), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Retrying world;
    // Only the stalled answer meets the time-out; a loaded machine may take
    // longer than any short one to answer the others.
    world.client = APIClient(allKeys, std::nullopt, [&] {
      auto endpoints = at(world.server.url(""));
      if (c.status < 0) endpoints.cloudTimeout = 1s;
      return endpoints;
    }(), world.gate, world.host);
    world.server.enqueue(c.reply);
    world.server.enqueue(answer(200, "{}"));
    auto send = [&] { world.client.send(c.tier, systemBlocks, "x"); };
    if (c.status < 0) {
      const auto error = thrown<http::HttpError>(send);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->kind(), http::ErrorKind::timeout);
    } else {
      const auto error = thrown<AIRepairError>(send);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->status(), c.status);
      EXPECT_EQ(error->detail(), c.reply.body == invalidUtf8.body ? "" : c.reply.body);
    }
    EXPECT_TRUE(world.server.awaitRequests(1));
    EXPECT_EQ(world.server.requests().size(), 1u);
    // Neither slept nor closed the gate.
    world.gate.wait(c.tier);
    EXPECT_TRUE(world.clock.sleeps().empty());
  }
}

// The local server's transport failures reach the repairer as they are,
// after the same retries as a cloud provider's: what they mean for the local
// model is the repairer's to decide.
TEST(APIClient, LocalServerThatIsMissingOrSilentFailsInTransport) {
  {
    SCOPED_TRACE("refused");
    RefusedPort port;
    FakeClock clock;
    RateGate gate(clock);
    const Host host = hostWith(clock);
    const APIClient client({}, std::nullopt, at(port.url()), gate, host);
    const auto error = thrown<http::HttpError>([&] { client.send(localTier, systemBlocks, "x"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), http::ErrorKind::network);
    EXPECT_EQ(clock.sleeps(), secondsList({2, 4, 8}));
  }
  {
    SCOPED_TRACE("stalled");
    Retrying world;
    auto endpoints = at(world.server.url(""));
    endpoints.localTimeout = 1s;
    world.server.enqueue(withMode(FakeReply::Mode::stall));
    const APIClient client({}, std::nullopt, endpoints, world.gate, world.host);
    const auto error = thrown<http::HttpError>([&] { client.send(localTier, systemBlocks, "x"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), http::ErrorKind::timeout);
    EXPECT_TRUE(world.server.awaitRequests(1));
    EXPECT_EQ(world.server.requests().size(), 1u);
    EXPECT_TRUE(world.clock.sleeps().empty());
  }
}

TEST(RateGate, ALaterShorterPauseKeepsTheLongerOneOfItsModel) {
  const ModelTier proTier{AIProvider::gemini, "gemini-pro-latest", "high", {}};
  const ModelTier flashWithOtherEffort{AIProvider::gemini, "gemini-flash-latest", "high", {}};
  FakeClock clock;
  RateGate gate(clock);
  int holding = 0;
  const auto held = [&] { ++holding; };
  EXPECT_TRUE(gate.wait(geminiTier, {}, held));
  EXPECT_TRUE(clock.sleeps().empty());
  gate.pause(geminiTier, 10);
  clock.advance(1s);
  gate.pause(geminiTier, 5);
  EXPECT_TRUE(gate.wait(claudeTier, {}, held));
  EXPECT_TRUE(gate.wait(proTier, {}, held));
  EXPECT_TRUE(clock.sleeps().empty());
  EXPECT_EQ(holding, 0);
  // The model's gate, whatever the effort.
  EXPECT_TRUE(gate.wait(flashWithOtherEffort, {}, held));
  EXPECT_EQ(clock.sleeps(), std::vector<Clock::Duration>{9s + tick});
  EXPECT_EQ(holding, 1);
  EXPECT_TRUE(gate.wait(geminiTier, {}, held));
  EXPECT_EQ(clock.sleeps().size(), 1u);
  EXPECT_EQ(holding, 1);
}

TEST(RateGate, WaitLooksAgainAfterEachSleep) {
  FakeClock clock;
  RateGate gate(clock);
  gate.pause(openAITier, 4);
  // Another request pushes the gate further while this one sleeps.
  bool pushed = false;
  clock.onSleep([&](Clock::Duration) {
    if (!std::exchange(pushed, true)) gate.pause(openAITier, 6);
  });
  int holding = 0;
  EXPECT_TRUE(gate.wait(openAITier, {}, [&] { ++holding; }));
  EXPECT_EQ(clock.sleeps(), (std::vector<Clock::Duration>{4s + tick, 6s + tick}));
  // One wait, told once.
  EXPECT_EQ(holding, 1);
}

}  // namespace
}  // namespace tovrane
