/*
 * Keeps, under one mutex, the time until which each provider and model stays closed; pause pushes
 * that time forward, and wait sleeps outside the lock until it has passed or a stop arrives.
 */
#include "core/repair/RateGate.hpp"

#include <chrono>
#include <cmath>

namespace tovrane {

RateGate::RateGate(const Clock& clock) : clock_(clock) {}

RateGate& RateGate::shared() {
  static RateGate gate;
  return gate;
}

bool RateGate::wait(const ModelTier& tier, std::stop_token stop, const std::function<void()>& holding) {
  const Model model{tier.provider, tier.model};
  // told turns true after the first pass, so holding runs once however often a later pause extends
  // the wait.
  for (bool told = false;; told = true) {
    Clock::Duration remaining{};
    {
      std::lock_guard lock(mutex_);
      const auto found = until_.find(model);
      const auto now = clock_.now();
      if (found == until_.end() || now >= found->second) return !stop.stop_requested();
      remaining = found->second - now;
    }
    if (!told && holding) holding();
    // One tick more, so that the look after the sleep finds the time passed.
    if (!clock_.sleepFor(remaining + Clock::Duration(1), stop)) return false;
  }
}

void RateGate::pause(const ModelTier& tier, double seconds) {
  // NaN fails seconds > 0, so zero, negative, NaN and infinite lengths change nothing.
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  const auto length = std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(seconds));
  std::lock_guard lock(mutex_);
  const auto end = clock_.now() + length;
  const auto [found, added] = until_.try_emplace(Model{tier.provider, tier.model}, end);
  if (!added && end > found->second) found->second = end;
}

}  // namespace tovrane
