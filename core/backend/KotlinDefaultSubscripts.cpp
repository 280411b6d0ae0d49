// Changes made through a dictionary read with a fallback
// («counts[k, default: 0] += 1», «groups[k, default: []].append(x)»). Swift
// changes the value stored under the key, putting the fallback there first
// when the key is missing; a Kotlin read with a fallback («(d[k] ?: 0)») is
// no place to change. So a dictionary whose element is changed in place is
// reached through getOrPut, which stores the fallback, and an element
// assigned to is set under its key from the value read with the fallback.
// The dictionary and the key are evaluated once, as in Swift.
#include <algorithm>

#include "core/backend/KotlinBackend.hpp"

namespace tovrane {

bool isDefaultSubscript(const IRExpr& value) {
  const auto* subscript = value.as<IRExpr::subscriptExpr>();
  return subscript && subscript->args.size() == 2 && subscript->args[1].label == "default";
}

namespace {

// A value that reads the same when written twice: a name, self, or a member
// of one; no call, no element, no optional chain.
bool readsAlike(const IRExpr& value) {
  if (value.is<IRExpr::ident>() || value.is<IRExpr::selfRef>() || value.is<IRExpr::intLit>() ||
      value.is<IRExpr::floatLit>() || value.is<IRExpr::stringLit>() || value.is<IRExpr::boolLit>()) {
    return true;
  }
  const auto* member = value.as<IRExpr::member>();
  return member && member->base && readsAlike(**member->base);
}

}  // namespace

KotlinEmitter::InPlaceScope::InPlaceScope(KotlinEmitter& emitter, const IRExpr* container)
    : emitter_(emitter), mark_(emitter.inPlace_.size()) {
  // What a change in place goes through is changed in place too: a member's
  // owner, a subscript's collection.
  for (const IRExpr* link = container; link;) {
    if (isDefaultSubscript(*link)) emitter.inPlace_.push_back(link);
    if (const auto* subscript = link->as<IRExpr::subscriptExpr>()) {
      link = &*subscript->base;
    } else if (const auto* member = link->as<IRExpr::member>()) {
      link = member->base ? &**member->base : nullptr;
    } else {
      link = nullptr;
    }
  }
}

KotlinEmitter::InPlaceScope::~InPlaceScope() { emitter_.inPlace_.resize(mark_); }

bool KotlinEmitter::changedInPlace(const IRExpr& value) const {
  return std::find(inPlace_.begin(), inPlace_.end(), &value) != inPlace_.end();
}

void KotlinEmitter::emitDefaultSubscriptAssign(const IRExpr& target, std::string_view op, const IRExpr* value,
                                               Writer& writer) {
  const auto& subscript = *target.as<IRExpr::subscriptExpr>();
  // A piece read twice below (the element is read before it is set, but
  // for a plain assignment) is held in a local first unless reading it again
  // reads the same.
  const auto once = [&](const IRExpr& piece, std::string_view prefix) {
    std::string text = expr(piece);
    if (op == "=" || readsAlike(piece)) return text;
    std::string name = freshName(prefix);
    while (scope.knows(name)) name = freshName(prefix);
    writer.line("val " + name + " = " + text);
    scope.declare(name);
    scope.declareBlockLocal(name);
    return name;
  };
  std::string dictionary;
  {
    const InPlaceScope inPlace(*this, &*subscript.base);
    dictionary = once(*subscript.base, "dictionary");
  }
  const std::string key = once(subscript.args[0].value, "key");
  // The value read with its fallback, as the change starts from it.
  const auto read = [&] { return "(" + dictionary + "[" + key + "] ?: " + expr(subscript.args[1].value) + ")"; };
  std::string written;
  if (op == "toggle") {
    written = std::string("!").append(read());
  } else if (op == "=") {
    written = expr(*value);
  } else {
    std::string current = read();
    written = "(" + current + " " + std::string(op.substr(0, op.size() - 1)) + " " + expr(*value) + ")";
  }
  writer.line(dictionary + "[" + key + "] = " + written);
  if (std::optional<std::string> touch = touchLine(*subscript.base)) writer.line(*touch);
}

}  // namespace tovrane
