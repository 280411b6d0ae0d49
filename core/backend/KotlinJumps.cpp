// Where a break or continue goes: see KotlinJumps.hpp.
#include "core/backend/KotlinJumps.hpp"

#include <algorithm>
#include <vector>

namespace tovrane {
namespace {

// Whether visit holds for a statement of stmts or of the blocks nested in
// them; into loops only with intoLoops, into switches only with intoSwitches.
template <typename Visit>
bool anyNested(const std::vector<IRStmt>& stmts, bool intoLoops, bool intoSwitches, const Visit& visit) {
  // Recursion keeps the same flags, so a loop or switch left unentered at the top stays unentered
  // at every depth.
  const auto inner = [&](const std::vector<IRStmt>& body) { return anyNested(body, intoLoops, intoSwitches, visit); };
  for (const IRStmt& stmt : stmts) {
    // Visit sees every statement, loops and switches included, before any descent, so a switch is
    // tested even where its cases are not entered.
    if (visit(stmt)) return true;
    if (const auto* s = stmt.as<IRStmt::ifStmt>()) {
      if (inner(s->then) || (s->els && inner(*s->els))) return true;
    } else if (const auto* s = stmt.as<IRStmt::guardStmt>()) {
      if (inner(s->els)) return true;
    } else if (const auto* s = stmt.as<IRStmt::doCatch>()) {
      if (inner(s->body) || (s->catchBody && inner(*s->catchBody))) return true;
      if (s->clauses && std::ranges::any_of(*s->clauses, [&](const IRSwitchCase& c) { return inner(c.body); })) return true;
    } else if (const auto* s = stmt.as<IRStmt::defer_>()) {
      if (inner(s->body)) return true;
    } else if (const auto* s = stmt.as<IRStmt::switchStmt>(); s && intoSwitches) {
      if (std::ranges::any_of(s->cases, [&](const IRSwitchCase& c) { return inner(c.body); })) return true;
    } else if (const auto* s = stmt.as<IRStmt::forIn>(); s && intoLoops) {
      if (inner(s->body)) return true;
    } else if (const auto* s = stmt.as<IRStmt::whileLoop>(); s && intoLoops) {
      if (inner(s->body)) return true;
    } else if (const auto* s = stmt.as<IRStmt::repeatWhile>(); s && intoLoops) {
      if (inner(s->body)) return true;
    }
  }
  return false;
}

}  // namespace

bool onlyBreaks(const IRSwitchCase& c) {
  // Only a body of exactly one statement counts, so a case holding a call and then a break is not
  // one of these.
  const auto* jump = c.body.size() == 1 ? c.body.front().as<IRStmt::breakStmt>() : nullptr;
  return jump && !jump->label;
}

bool switchNeedsExit(const IRStmt::switchStmt& s) {
  const auto plainBreak = [](const IRStmt& stmt) {
    const auto* jump = stmt.as<IRStmt::breakStmt>();
    return jump && !jump->label;
  };
  const auto labelledBreak = [&](const IRStmt& stmt) {
    const auto* jump = stmt.as<IRStmt::breakStmt>();
    return jump && s.label && jump->label == s.label;
  };
  // A case needs the exit when a plain break sits anywhere in it outside nested loops and
  // switches, which own such breaks, unless the case is a lone break; a break naming this switch's
  // label counts at any depth, since a label reaches through loops. Example: «case 1: if x { break
  // }» needs it, «case 2: break» does not.
  return std::ranges::any_of(s.cases, [&](const IRSwitchCase& c) {
    return (!onlyBreaks(c) && anyNested(c.body, false, false, plainBreak)) || anyNested(c.body, true, true, labelledBreak);
  });
}

// «outer» gives «outer@ »; an empty label gives nothing.
std::string labelled(const std::string& label) { return label.empty() ? label : label + "@ "; }

std::string KotlinEmitter::jumpText(bool isBreak, const std::optional<std::string>& label) const {
  const std::string jump = isBreak ? "break" : "continue";
  for (auto target = scope.jumps.rbegin(); target != scope.jumps.rend(); ++target) {
    // Targets are searched innermost first: a labelled jump matches only its Swift label, a plain
    // break stops at the innermost target of either kind, and a plain continue skips switches to
    // reach a loop.
    const bool reached = label ? target->swiftLabel == label : isBreak || target->loop;
    if (!reached) continue;
    return target->kotlinLabel.empty() ? jump : jump + "@" + target->kotlinLabel;
  }
  // With no target found, the bare keyword is written.
  return jump;
}

std::string KotlinEmitter::loopLabel(const std::optional<std::string>& label, const std::vector<IRStmt>& body) {
  if (label) return kw(*label);
  const auto plainContinue = [](const IRStmt& stmt) {
    const auto* jump = stmt.as<IRStmt::continueStmt>();
    return jump && !jump->label;
  };
  // Only switches outside nested loops count, since such a loop would own the continue; the loop
  // needs a fresh label when such a switch is wrapped in its run-once loop and a plain continue
  // inside it would otherwise stop there.
  const bool passesSwitch = anyNested(body, false, true, [&](const IRStmt& stmt) {
    const auto* s = stmt.as<IRStmt::switchStmt>();
    return s && switchNeedsExit(*s) &&
           std::ranges::any_of(s->cases, [&](const IRSwitchCase& c) { return anyNested(c.body, false, true, plainContinue); });
  });
  return passesSwitch ? freshName("loop") : "";
}

}  // namespace tovrane
