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
#include "core/ir/IRPieces.hpp"
#include "core/support/Text.hpp"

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
  // Written as text from the IR where it stands, not from an expression made
  // of copies of its pieces: a closure in one may hold a local type, which
  // is written at file level after such a copy is gone.
  // A piece read twice below (the element is read before it is set, but
  // for a plain assignment) is held in a local first unless reading it again
  // reads the same; one not held is written (and what it leaves
  // untranslated counted) at each use.
  const auto holds = [&](const IRExpr& piece) { return op != "=" && !readsAlike(piece); };
  const auto hold = [&](std::string_view prefix, const std::string& text) {
    std::string name = freshName(prefix);
    while (scope.knows(name)) name = freshName(prefix);
    writer.line("val " + name + " = " + text);
    scope.declare(name);
    scope.declareBlockLocal(name);
    return name;
  };
  // The dictionary the element is set in, changed in place.
  std::string setIn;
  {
    const InPlaceScope inPlace(*this, &*subscript.base);
    setIn = expr(*subscript.base);
  }
  // A dictionary that is a placeholder stands for the whole change: its
  // element cannot be set. What the rest leaves untranslated is noted.
  if (text::startsWith(setIn, "TODO(")) {
    std::uint32_t pieces = untranslatedPieces(std::span(subscript.args));
    if (value) pieces += untranslatedPieces(*value);
    if (pieces > 0) {
      countLeftOut("Zuweisung", pieces);
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + a temporary.
      setIn += ' ';
      setIn += untranslatedNote("Zuweisung", pieces);
    }
    writer.line(setIn);
    return;
  }
  const IRExpr& keyPiece = subscript.args[0].value;
  const std::optional<std::string> dictionary =
      holds(*subscript.base) ? std::optional(hold("dictionary", setIn)) : std::nullopt;
  const std::optional<std::string> key = holds(keyPiece) ? std::optional(hold("key", expr(keyPiece))) : std::nullopt;
  // Kotlin has no «?[»: an element of an optional chain is a safe get.
  const bool safe = inOptionalChain(*subscript.base);
  // The dictionary and the key where the element is read, and where it is
  // set (in the dictionary changed in place).
  const auto element = [&](bool set) {
    std::string base;
    if (dictionary) {
      base = *dictionary;
    } else if (set) {
      base = setIn;
    } else {
      base = expr(*subscript.base);
    }
    return std::pair(std::move(base), key ? *key : expr(keyPiece));
  };
  std::string written;
  if (op == "=") {
    written = expr(*value);
  } else {
    const auto [base, keyText] = element(false);
    // The value read with its fallback, as the change starts from it.
    const std::string read = "(" + base + (safe ? "?.get(" + keyText + ")" : "[" + keyText + "]") + " ?: " +
                             expr(subscript.args[1].value) + ")";
    if (op == "toggle") {
      written = std::string("!").append(read);
    } else {
      written = "(" + read + " " + kotlinOperator(op.substr(0, op.size() - 1)) + " " + expr(*value) + ")";
    }
  }
  // At the end of an optional chain the element is set only where the
  // chain reaches the dictionary, as Swift does.
  const auto [base, keyText] = element(true);
  writer.line(safe ? base + "?.set(" + keyText + ", " + written + ")" : base + "[" + keyText + "] = " + written);
  if (std::optional<std::string> touch = touchLine(*subscript.base)) writer.line(*touch);
}

}  // namespace tovrane
