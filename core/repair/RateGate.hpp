#pragma once
// The gates that every model request of the process passes before it is
// sent, one per model of a provider. When a model answers "too many
// requests", the request that met it closes that model's gate for the wait
// the provider asked for, and every request to it, from any run, holds back
// until it has passed; requests to other models go on, the same provider's
// included: the providers count their limits and quotas per model.
//
// Invariant: a gate's `until` only moves forward. Waiting never holds the
// mutex, so other requests can look at the gate or push it further
// meanwhile, and a waiter looks again after each sleep.
#include "core/repair/AIRepair.hpp"
#include "core/support/Clock.hpp"

#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <utility>

namespace tovrane {

class RateGate {
 public:
  // The gate measures and sleeps on `clock`, which must outlive it.
  explicit RateGate(const Clock& clock = Clock::system());
  RateGate(const RateGate&) = delete;
  RateGate& operator=(const RateGate&) = delete;

  // The gates of the process, on the machine's clock.
  static RateGate& shared();

  // Returns true once the gate of tier's model is open; false as soon as stop
  // is requested. When the gate is closed, holding is called once, before
  // the first sleep, on the waiting thread.
  bool wait(const ModelTier& tier, std::stop_token stop = {}, const std::function<void()>& holding = {});
  // Keeps the gate of tier's model closed for at least `seconds` from now; a
  // shorter pause never shortens a longer one.
  void pause(const ModelTier& tier, double seconds);

 private:
  using Model = std::pair<AIProvider, std::string>;

  const Clock& clock_;
  std::mutex mutex_;
  std::map<Model, Clock::TimePoint> until_;
};

}  // namespace tovrane
