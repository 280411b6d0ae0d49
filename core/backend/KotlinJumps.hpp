#pragma once
// The jumps of Swift's loops and switches in Kotlin. Swift's `break` inside
// a switch case leaves the switch, where Kotlin's leaves the loop around the
// `when`: such a switch is written inside a loop that runs once, labelled so
// that the break leaves it, and a `continue` that passes it names its loop.
#include <string>
#include <utility>

#include "core/backend/KotlinBackend.hpp"

namespace tovrane {

// A loop or switch is a target of the jumps inside while it is written.
class JumpScope {
 public:
  JumpScope(EmitScope& scope, EmitScope::JumpTarget target) : scope_(scope) { scope_.jumps.push_back(std::move(target)); }
  JumpScope(const JumpScope&) = delete;
  JumpScope& operator=(const JumpScope&) = delete;
  ~JumpScope() { scope_.jumps.pop_back(); }

 private:
  EmitScope& scope_;
};

// A case whose only statement is a plain `break`: it does nothing.
bool onlyBreaks(const IRSwitchCase& c);
// Whether a `break` leaves the switch from inside a case, which Kotlin's
// `when` cannot be left by: the switch is then written inside a loop that
// runs once, which the break leaves.
bool switchNeedsExit(const IRStmt::switchStmt& s);
// The head of a loop with this Kotlin label («outer@ »); empty for none.
std::string labelled(const std::string& label);

}  // namespace tovrane
