#include "core/repair/APIClient.hpp"

#include "core/repair/AnswerFields.hpp"
#include "core/support/Cancelled.hpp"
#include "core/support/Text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tovrane {

namespace {

using json::Json;
using answer::countOf;
using answer::elements;
using answer::field;
using answer::textOf;

// The answer body as a JSON object; anything else that parses counts as an
// empty one. Bytes that are not JSON (a proxy's page, say) are a rejected
// answer: the next rung may be reached another way.
Json parseAnswer(const std::string& body) {
  auto parsed = json::tryParse(body);
  if (!parsed) throw AIRepairError::invalid("die Antwort ist kein JSON");
  return parsed->is_object() ? std::move(*parsed) : Json::object();
}

constexpr double maxDelaySeconds = 90;

// A "retry-after" as seconds from now: a number of them, zero or more, or
// the time an HTTP-date names, counted from the answer's own "date" when it
// has one (the server's clock, as the date is), else from this machine's; a
// time already past is no wait.
std::optional<double> retryAfterSeconds(const http::Response& response) {
  const auto header = response.header("retry-after");
  if (!header) return std::nullopt;
  const auto value = text::trimWhitespaceAndNewlines(*header);
  if (const std::optional<std::chrono::sys_seconds> until = http::parseDate(value)) {
    const std::optional<std::string> date = response.header("date");
    const std::optional<std::chrono::sys_seconds> sent = date ? http::parseDate(*date) : std::nullopt;
    // In whole seconds: a date centuries ahead lies beyond the system clock's range.
    const std::chrono::sys_seconds now =
        sent ? *sent : std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    return std::max(0.0, static_cast<double>((*until - now).count()));
  }
  double seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) || seconds < 0)
    return std::nullopt;
  return seconds;
}

// The digits of the first `"retryDelay":` followed by optional white space and
// a quoted number (Gemini writes "37s"), as seconds.
std::optional<double> retryDelaySeconds(const std::string& body) {
  static constexpr std::string_view key = "\"retryDelay\":";
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (auto at = body.find(key); at != std::string::npos; at = body.find(key, at + 1)) {
    std::size_t i = at + key.size();
    while (i < body.size() && isSpace(body[i])) ++i;
    if (i >= body.size() || body[i] != '"' || i + 1 >= body.size() || !isDigit(body[i + 1])) continue;
    double seconds = 0;
    for (++i; i < body.size() && isDigit(body[i]); ++i) seconds = seconds * 10 + (body[i] - '0');
    return seconds;
  }
  return std::nullopt;
}

// What the provider asked to wait before the next try, in seconds: the
// body's hint beats the header.
std::optional<double> askedWait(const http::Response& response) {
  if (text::isValidUtf8(response.body)) {
    if (auto seconds = retryDelaySeconds(response.body)) return seconds;
  }
  return retryAfterSeconds(response);
}

// Seconds to hold back after the n-th retry's answer (n from 0): 4, 8, 16, …,
// or what the provider asked for plus one.
double backOff(int n, std::optional<double> asked) {
  return std::min(asked ? *asked + 1 : std::ldexp(1.0, n + 2), maxDelaySeconds);
}

// The most output tokens each cloud request asks for.
constexpr long long claudeMaxTokens = 32000;
constexpr long long openAIMaxOutputTokens = 32000;
constexpr long long geminiMaxOutputTokens = 65536;

// The counts an answer reports, held to what its request allowed, so that a
// broken or hostile answer cannot run up the cost estimate: no more output
// than the request's limit (the local server is given none), and no more
// input, cached or not, than the bytes of the request's body, which holds
// the whole prompt (a token stands for at least one byte of it) and its
// framing besides.
APIClient::Reply bounded(APIClient::Reply reply, const http::Request& request,
                         std::optional<long long> outputLimit) {
  const auto sent = static_cast<long long>(request.body.size());
  reply.cached = std::min(reply.cached, sent);
  reply.input = std::min(reply.input, sent - reply.cached);
  reply.cacheWrites = std::min(reply.cacheWrites, reply.input);
  if (outputLimit) reply.output = std::min(reply.output, *outputLimit);
  return reply;
}

Clock::Duration seconds(double value) {
  return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(value));
}

}  // namespace

Endpoints Endpoints::standard() {
  return Endpoints{
      .anthropic = "https://api.anthropic.com",
      .openAI = "https://api.openai.com",
      .gemini = "https://generativelanguage.googleapis.com",
      .local = "http://127.0.0.1:11434",
  };
}

APIClient::APIClient(std::map<AIProvider, std::string> keys, std::optional<std::string> claudeCodePath,
                     Endpoints endpoints, RateGate& gate, const Host& host)
    : keys_(std::move(keys)),
      claudeCodePath_(std::move(claudeCodePath)),
      endpoints_(std::move(endpoints)),
      gate_(&gate),
      host_(&host) {}

std::string APIClient::systemText(const SystemBlocks& system) {
  std::vector<std::string> texts;
  for (const auto& block : system) {
    if (const auto& text = field(block, "text"); text.is_string()) texts.push_back(text.get<std::string>());
  }
  return text::join(texts, "\n\n");
}

APIClient::Reply APIClient::send(const ModelTier& tier, const SystemBlocks& system, const std::string& user,
                                 const Watch& watch) const {
  if (tier.provider == AIProvider::claudeCode) return sendClaudeCode(tier, system, user, watch.stop);
  if (tier.provider == AIProvider::local) return sendLocal(tier, system, user, watch);
  const auto key = keys_.find(tier.provider);
  if (key == keys_.end()) throw AIRepairError::noProvider();
  // Such a key can never go out in a header; trying again would not help.
  if (std::any_of(key->second.begin(), key->second.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
    throw AIRepairError::failed(401, "Der API-Schlüssel für " + std::string(displayName(tier.provider)) +
                                         " enthält ein Steuerzeichen (etwa einen Zeilenumbruch). Bitte den "
                                         "Schlüssel in den Einstellungen neu eintragen.");
  switch (tier.provider) {
    case AIProvider::gemini:
      return sendGemini(tier, key->second, system, user, watch);
    case AIProvider::claude:
      return sendClaude(tier, key->second, system, user, watch);
    default:
      return sendOpenAI(tier, key->second, system, user, watch);
  }
}

http::Request APIClient::request(const std::string& url, http::Headers headers, const Json& body) const {
  http::Request request;
  request.method = "POST";
  request.url = url;
  request.timeout = endpoints_.cloudTimeout;
  request.deadline = endpoints_.cloudDeadline;
  request.maxBodyBytes = endpoints_.maxAnswerBytes;
  // The headers carry the user's key: they go to the provider and nowhere else.
  request.maxRedirects = 0;
  request.headers.push_back({"content-type", "application/json"});
  for (auto& header : headers) request.headers.push_back(std::move(header));
  request.body = json::dumpCompact(body);
  return request;
}

std::string APIClient::perform(const http::Request& request, const ModelTier& tier, const Watch& watch) const {
  const Clock& clock = host_->clock();
  // Every wait ends at the stop, and when the caller gives the model up.
  std::stop_source waits;
  const std::stop_callback stopped(watch.stop, [&] { waits.request_stop(); });
  const std::stop_callback givenUp(watch.givenUp, [&] { waits.request_stop(); });
  const auto interrupted = [&] {
    if (watch.stop.stop_requested()) throw Cancelled();
    throw ModelGivenUp();
  };
  const auto pause = [&](double delay) {
    if (!clock.sleepFor(seconds(delay), waits.get_token())) interrupted();
  };
  int limitsMet = 0;
  for (int n = 0;; ++n) {
    bool held = false;
    const bool open = gate_->wait(tier, waits.get_token(), [&] {
      held = true;
      if (watch.heldBack) watch.heldBack(true);
    });
    // A request the caller stopped is told nothing more.
    if (held && watch.heldBack && !watch.stop.stop_requested()) watch.heldBack(false);
    if (!open) interrupted();
    // Nothing goes out to a model given up, not even a first request.
    if (watch.givenUp.stop_requested()) throw ModelGivenUp();
    http::Response response;
    try {
      response = http::send(request, watch.stop);
    } catch (const http::HttpError& error) {
      if (error.kind() == http::ErrorKind::cancelled) throw Cancelled();
      // A lost connection is retried, three times; a silent server, a
      // refused certificate or a request that cannot be sent as it is would
      // only fail again.
      if (error.kind() != http::ErrorKind::network || n > 2) throw;
      pause(std::ldexp(1.0, n + 1));
      continue;
    }
    // The local server is the user's own: its 429 is no hint to wait.
    bool tooMany = false;
    if (response.status == 429 && tier.provider != AIProvider::local) {
      ++limitsMet;
      tooMany = limitsMet == 1 || !watch.waitOutLimit || watch.waitOutLimit();
    }
    if ((tooMany && n <= 7) || (response.status >= 500 && n < 4)) {
      // A provider that asks for a longer wait than the longest back-off
      // would refuse every retry as well: its answer stands at once.
      const std::optional<double> asked = askedWait(response);
      if (!asked || *asked <= maxDelaySeconds) {
        const double delay = backOff(n, asked);
        // A limit holds back every request to the model; a server fault is
        // no reason to slow the others, only this request holds back.
        if (tooMany) gate_->pause(tier, delay);
        else pause(delay);
        continue;
      }
    }
    if (response.status == 200) return std::move(response.body);
    // An error body may echo the request, keys and all: none of them is shown or written.
    std::vector<std::string> secrets;
    for (const auto& entry : keys_) secrets.push_back(entry.second);
    throw AIRepairError::http(tier, response.status,
                              text::isValidUtf8(response.body) ? std::move(response.body) : std::string(), secrets);
  }
}

APIClient::Reply APIClient::sendLocal(const ModelTier& tier, const SystemBlocks& system, const std::string& user,
                                      const Watch& watch) const {
  const Json body = {
      {"model", tier.model},
      {"stream", false},
      {"messages", Json::array({{{"role", "system"}, {"content", systemText(system)}},
                                {{"role", "user"}, {"content", user}}})},
      {"options", {{"temperature", 0.2}, {"num_ctx", 16384}}},
  };
  auto chat = request(endpoints_.local + "/api/chat", {}, body);
  chat.timeout = endpoints_.localTimeout;
  chat.deadline = endpoints_.localDeadline;
  const Json answer = parseAnswer(perform(chat, tier, watch));
  if (textOf(field(answer, "done_reason")) == "length") throw AIRepairError::truncated();
  Reply reply{
      .text = textOf(field(field(answer, "message"), "content")),
      .input = countOf(field(answer, "prompt_eval_count")),
      .output = countOf(field(answer, "eval_count")),
      .cached = 0,
  };
  return bounded(std::move(reply), chat, std::nullopt);
}

APIClient::Reply APIClient::sendClaude(const ModelTier& tier, const std::string& key, const SystemBlocks& system,
                                       const std::string& user, const Watch& watch) const {
  const Json body = {
      {"model", tier.model},
      {"max_tokens", claudeMaxTokens},
      {"thinking", {{"type", "adaptive"}}},
      {"output_config", {{"effort", tier.effort}}},
      {"system", Json(system)},
      {"messages", Json::array({{{"role", "user"}, {"content", user}}})},
  };
  const http::Request messages =
      request(endpoints_.anthropic + "/v1/messages", {{"x-api-key", key}, {"anthropic-version", "2023-06-01"}}, body);
  const Json answer = parseAnswer(perform(messages, tier, watch));
  const std::string stopReason = textOf(field(answer, "stop_reason"));
  if (stopReason == "refusal") throw AIRepairError::refusal();
  if (stopReason == "max_tokens") throw AIRepairError::truncated();
  std::string text;
  for (const auto& block : elements(field(answer, "content"))) {
    if (textOf(field(block, "type")) == "text") text += textOf(field(block, "text"));
  }
  const Json& usage = field(answer, "usage");
  const long long cacheWrites = countOf(field(usage, "cache_creation_input_tokens"));
  Reply reply{
      .text = std::move(text),
      .input = countOf(field(usage, "input_tokens")) + cacheWrites,
      .output = countOf(field(usage, "output_tokens")),
      .cached = countOf(field(usage, "cache_read_input_tokens")),
      .cacheWrites = cacheWrites,
  };
  return bounded(std::move(reply), messages, claudeMaxTokens);
}

APIClient::Reply APIClient::sendOpenAI(const ModelTier& tier, const std::string& key, const SystemBlocks& system,
                                       const std::string& user, const Watch& watch) const {
  auto message = [](const char* role, const std::string& text) {
    return Json{{"role", role}, {"content", Json::array({{{"type", "input_text"}, {"text", text}}})}};
  };
  const Json body = {
      {"model", tier.model},
      {"reasoning", {{"effort", tier.effort}}},
      {"max_output_tokens", openAIMaxOutputTokens},
      {"input", Json::array({message("developer", systemText(system)), message("user", user)})},
  };
  const http::Request responses =
      request(endpoints_.openAI + "/v1/responses", {{"authorization", "Bearer " + key}}, body);
  const Json answer = parseAnswer(perform(responses, tier, watch));
  // No refusal check: this API hands a refusal over as ordinary text.
  if (textOf(field(answer, "status")) == "incomplete") throw AIRepairError::truncated();
  std::string text;
  for (const auto& item : elements(field(answer, "output"))) {
    for (const auto& part : elements(field(item, "content"))) {
      if (textOf(field(part, "type")) == "output_text") text += textOf(field(part, "text"));
    }
  }
  const Json& usage = field(answer, "usage");
  Reply reply{
      .text = std::move(text),
      .input = countOf(field(usage, "input_tokens")),
      .output = countOf(field(usage, "output_tokens")),
      .cached = countOf(field(field(usage, "input_tokens_details"), "cached_tokens")),
  };
  return bounded(std::move(reply), responses, openAIMaxOutputTokens);
}

APIClient::Reply APIClient::sendGemini(const ModelTier& tier, const std::string& key, const SystemBlocks& system,
                                       const std::string& user, const Watch& watch) const {
  const Json body = {
      {"systemInstruction", {{"parts", Json::array({{{"text", systemText(system)}}})}}},
      {"contents", Json::array({{{"role", "user"}, {"parts", Json::array({{{"text", user}}})}}})},
      {"generationConfig", {{"maxOutputTokens", geminiMaxOutputTokens}, {"temperature", 0.2}}},
  };
  // The key goes in a header only: URLs end up in logs and proxies.
  const std::string url = endpoints_.gemini + "/v1beta/models/" + tier.model + ":generateContent";
  const http::Request generate = request(url, {{"x-goog-api-key", key}}, body);
  const Json answer = parseAnswer(perform(generate, tier, watch));
  const auto& candidates = elements(field(answer, "candidates"));
  const Json candidate = candidates.empty() ? Json::object() : candidates.front();
  const std::string finishReason = textOf(field(candidate, "finishReason"));
  if (finishReason == "MAX_TOKENS") throw AIRepairError::truncated();
  if (finishReason == "SAFETY" || finishReason == "PROHIBITED_CONTENT" || finishReason == "RECITATION")
    throw AIRepairError::refusal();
  std::string text;
  for (const auto& part : elements(field(field(candidate, "content"), "parts"))) {
    if (field(part, "thought") == Json(true)) continue;
    text += textOf(field(part, "text"));
  }
  const Json& usage = field(answer, "usageMetadata");
  const long long cached = countOf(field(usage, "cachedContentTokenCount"));
  // The output limit holds the thoughts as well.
  Reply reply{
      .text = std::move(text),
      .input = std::max(0LL, countOf(field(usage, "promptTokenCount")) - cached),
      .output = countOf(field(usage, "candidatesTokenCount")) + countOf(field(usage, "thoughtsTokenCount")),
      .cached = cached,
  };
  return bounded(std::move(reply), generate, geminiMaxOutputTokens);
}

}  // namespace tovrane
