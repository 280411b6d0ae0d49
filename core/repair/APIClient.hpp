#pragma once
// Sends one repair prompt (system blocks and a user text) to the model of one
// ladder rung and returns the answer text with its token counts: the local
// model server, the three cloud APIs over HTTPS, or the Claude Code tool.
//
// The client is a value without state of its own: every send builds a fresh
// request. Every HTTP request passes its model's rate gate and one retry
// loop, whose single counter allows at most eight 429 retries (cloud
// providers only), four 5xx retries and three transport retries, so a
// request goes out at most nine times. An answer that asks for a longer wait
// than the longest back-off is not retried. A stop request ends a transfer,
// a back-off, a wait at the gate or a run of the Claude Code tool at once;
// a model that its caller gives up is not asked again by a request under
// way, which ends its wait at once.
#include "core/repair/AIRepair.hpp"
#include "core/repair/RateGate.hpp"
#include "core/support/Host.hpp"
#include "core/support/Http.hpp"
#include "core/support/Json.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace tovrane {

// The largest file a repair reads and sends to a model; the converter reads
// no Swift source above it either.
inline constexpr std::size_t maxRepairFileBytes = std::size_t{16} << 20;

// Where the four HTTP providers live, how long a request may stay silent and
// take in all, how large an answer may be, and how long one run of the Claude
// Code tool may take (it and everything it started are ended then).
struct Endpoints {
  std::string anthropic;
  std::string openAI;
  std::string gemini;
  std::string local;  // the local model server (also LocalModels' base address)
  std::chrono::milliseconds cloudTimeout{std::chrono::seconds(900)};
  std::chrono::milliseconds localTimeout{std::chrono::seconds(300)};
  // Twice the silence allowed: an answer is sent whole once it is ready, so
  // only a server that trickles bytes comes near it.
  std::chrono::milliseconds cloudDeadline{std::chrono::seconds(1800)};
  std::chrono::milliseconds localDeadline{std::chrono::seconds(600)};
  // A few times the largest file a repair sends: no real answer comes near it.
  std::size_t maxAnswerBytes = 4 * maxRepairFileBytes;
  std::chrono::milliseconds claudeCodeTimeout{std::chrono::minutes(30)};

  static Endpoints standard();
};

// What the caller tells a request of APIClient while it runs. A stop ends
// it at once, wherever it is. givenUp is requested once the caller has
// given the request's model up: a wait at the gate or a back-off ends then,
// nothing more is sent, and the request throws ModelGivenUp; an answer
// already under way is still read.
struct RequestWatch {
  // Told on the sending thread when a rate limit starts holding the request
  // back at its gate (true) and when it lets it go (false).
  using HeldBack = std::function<void(bool held)>;

  std::stop_token stop{};
  std::stop_token givenUp{};
  HeldBack heldBack{};
  // Asked when the model's limit holds on after the request waited it out
  // once: false, the 429 stands. Without it every limit is waited out. A
  // model's first 429 is always waited out once, as a limit often passes.
  std::function<bool()> waitOutLimit{};
};

// A request whose model its caller gave up while the request waited to be
// sent (again): the caller knows why it gave the model up.
class ModelGivenUp : public std::runtime_error {
 public:
  ModelGivenUp() : std::runtime_error("Das Modell wird in diesem Lauf nicht mehr gefragt.") {}
};

class APIClient {
 public:
  // The answer and its token counts as the provider reports them; over HTTP
  // held to what the request allowed (output to its limit, input, cached or
  // not, to the bytes sent), so no answer can claim more than its request
  // could have cost. The Claude Code tool's counts cost nothing.
  struct Reply {
    std::string text;
    long long input = 0;  // not read from the cache; cacheWrites included
    long long output = 0;
    long long cached = 0;
    long long cacheWrites = 0;  // the part of input written to the provider's cache
    bool operator==(const Reply&) const = default;
  };
  // JSON objects with a "text" string and "type": "text"; a block may carry
  // "cache_control", which only the Anthropic API reads.
  using SystemBlocks = std::vector<json::Json>;
  using HeldBack = RequestWatch::HeldBack;
  using Watch = RequestWatch;

  // The gate and the host must outlive the client.
  APIClient(std::map<AIProvider, std::string> keys, std::optional<std::string> claudeCodePath,
            Endpoints endpoints = Endpoints::standard(), RateGate& gate = RateGate::shared(),
            const Host& host = Host::system());

  // Throws AIRepairError (noProvider for a cloud rung without a key, http,
  // refusal, truncated, invalid for an answer that is not JSON),
  // http::HttpError for a transport failure, the local server's included (an
  // answer above maxAnswerBytes too), Cancelled as soon as the watch's stop
  // is requested, also in the middle of a transfer, a wait or a run of the
  // Claude Code tool, ModelGivenUp as said above, and for the Claude Code
  // rung process::StartError, process::TimeoutError,
  // process::OutputLimitError or ClaudeCodeError.
  Reply send(const ModelTier& tier, const SystemBlocks& system, const std::string& user,
             const Watch& watch = {}) const;

  // The "text" strings of the blocks that have one, joined by a blank line.
  static std::string systemText(const SystemBlocks& system);

 private:
  // Its gate is never closed: the local server's 429 is not waited out.
  Reply sendLocal(const ModelTier& tier, const SystemBlocks& system, const std::string& user,
                  const Watch& watch) const;
  Reply sendClaude(const ModelTier& tier, const std::string& key, const SystemBlocks& system,
                   const std::string& user, const Watch& watch) const;
  Reply sendOpenAI(const ModelTier& tier, const std::string& key, const SystemBlocks& system,
                   const std::string& user, const Watch& watch) const;
  Reply sendGemini(const ModelTier& tier, const std::string& key, const SystemBlocks& system,
                   const std::string& user, const Watch& watch) const;
  // In ClaudeCodeRepair.cpp.
  Reply sendClaudeCode(const ModelTier& tier, const SystemBlocks& system, const std::string& user,
                       std::stop_token stop) const;

  http::Request request(const std::string& url, http::Headers headers, const json::Json& body) const;
  // The body of a 200 answer, after the gate of tier's model and the
  // retries described above; every other final status throws
  // AIRepairError::http.
  std::string perform(const http::Request& request, const ModelTier& tier, const Watch& watch) const;

  std::map<AIProvider, std::string> keys_;
  std::optional<std::string> claudeCodePath_;
  Endpoints endpoints_;
  RateGate* gate_;
  const Host* host_;
};

}  // namespace tovrane
