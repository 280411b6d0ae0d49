#pragma once
// Thrown where long work (a repair, an Android run) stops because the user
// cancelled it. It is no failure: callers that catch it return to their idle
// state and show no error; what() is only for logs.
#include <exception>
#include <functional>
#include <stop_token>
#include <utility>

namespace tovrane {

class Cancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "Abgebrochen."; }
};

// Where long work looks whether it should stop: check() throws Cancelled once
// a stop is requested. Made from the caller's stop_token; made from a function
// instead, it asks that function at every check, so that a test can stop the
// work at a chosen check without betting on timing. Parts of the work that
// take a stop_token get token(), which in that case never stops.
class StopCheck {
 public:
  StopCheck() = default;
  StopCheck(std::stop_token token) : token_(std::move(token)) {}
  explicit StopCheck(std::function<bool()> requested) : requested_(std::move(requested)) {}

  bool requested() const { return requested_ ? requested_() : token_.stop_requested(); }
  void check() const {
    if (requested()) throw Cancelled();
  }
  const std::stop_token& token() const { return token_; }

 private:
  std::stop_token token_;
  std::function<bool()> requested_;
};

}  // namespace tovrane
