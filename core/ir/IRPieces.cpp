/*
 * Counts the untranslated pieces in a stretch of IR by walking it once with PieceCounter. Its add
 * overloads descend through records and std::visit each union value into addCase. addCase adds the
 * pieces of an unsupported case; for any other case it recurses into the IR members that case
 * holds. Each public untranslatedPieces overload runs a fresh counter through piecesOf, over a
 * single value or over a container.
 */
#include "core/ir/IRPieces.hpp"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <variant>

namespace tovrane {
namespace {

// Walks a stretch of IR once, adding up the pieces of its unsupported nodes.
// The depth is the tree's, which the parser's nesting limit bounds, as it
// does for the lowering and every walk of the backend.
class PieceCounter {
 public:
  // Clamps the 64-bit total. For example, a sum_ of 5,000,000,000 is returned as 4294967295.
  std::uint32_t sum() const {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(sum_, std::numeric_limits<std::uint32_t>::max()));
  }

  // std::visit calls addCase with the node's active alternative, so each case type picks its own
  // branch at compile time.
  void add(const IRExpr& value) {
    std::visit([this](const auto& node) { addCase(node); }, value.node);
  }
  void add(const IRStmt& stmt) {
    std::visit([this](const auto& node) { addCase(node); }, stmt.node);
  }
  void add(const IRCondition& condition) {
    std::visit([this](const auto& node) { addCase(node); }, condition.node);
  }
  void add(const IRPattern& pattern) {
    std::visit([this](const auto& node) { addCase(node); }, pattern.node);
  }
  void add(const IRStringPart& part) {
    // Only interpolations hold an expression; a text part adds nothing.
    if (const auto* interp = part.as<IRStringPart::interp>()) add(*interp->value);
  }
  void add(const IRArg& arg) { add(arg.value); }
  void add(const IRDictEntry& entry) {
    add(entry.key);
    add(entry.value);
  }
  void add(const IRClosure& closure) { addAll(closure.body); }
  void add(const IRSwitchCase& switchCase) {
    addAll(switchCase.patterns);
    addAll(switchCase.body);
  }
  // Only the default value is counted; the parameter's type is not walked.
  void add(const IRParam& param) {
    if (param.defaultValue) add(*param.defaultValue);
  }
  void add(const IREnumCase& enumCase) {
    addAll(enumCase.associated);
    if (enumCase.rawValue) add(*enumCase.rawValue);
  }
  void add(const IRProperty& property) {
    if (property.wrapperArgs) addAll(*property.wrapperArgs);
    if (property.initializer) add(*property.initializer);
    if (property.getter) addAll(*property.getter);
    if (property.setter) addAll(*property.setter);
    if (property.willSet) addAll(property.willSet->body);
    if (property.didSet) addAll(property.didSet->body);
  }
  void add(const IRFunction& function) {
    addAll(function.params);
    if (function.body) addAll(*function.body);
  }
  void add(const IRTypeDecl& decl) {
    addAll(decl.properties);
    addAll(decl.functions);
    addAll(decl.cases);
    addAll(decl.nested);
  }
  // Public because piecesOf calls it directly for containers such as vectors and spans.
  template <typename Items>
  void addAll(const Items& items) {
    for (const auto& item : items) add(item);
  }

 private:
  // These overloads unwrap members whatever their wrapping. For example, add on an optional Box of
  // an IRExpr goes through the optional, then the Box, to add(IRExpr), so addCase can call add on
  // any member as it stands.
  template <typename T>
  void add(const Box<T>& boxed) {
    add(*boxed);
  }
  template <typename T>
  void add(const std::optional<T>& value) {
    if (value) add(*value);
  }

  // One case of a union: its pieces when it is unsupported, else those of
  // every IR payload it holds.
  template <typename Case>
  void addCase(const Case& node) {
    // Any case with a pieces member is an unsupported one. It counts its recorded pieces, but
    // never fewer than one: pieces 3 gives 3, nullopt gives 1 by value_or, and 0 gives 1 by max.
    if constexpr (requires { node.pieces; }) {
      sum_ += std::max<std::uint32_t>(node.pieces.value_or(1), 1);
    } else if constexpr (std::is_same_v<Case, IRExpr::member>) {
      add(node.base);
    } else if constexpr (std::is_same_v<Case, IRExpr::call>) {
      add(node.callee);
      addAll(node.args);
      addAll(node.trailing);
    } else if constexpr (std::is_same_v<Case, IRExpr::subscriptExpr>) {
      add(node.base);
      addAll(node.args);
    } else if constexpr (std::is_same_v<Case, IRExpr::binary>) {
      add(node.lhs);
      add(node.rhs);
    } else if constexpr (std::is_same_v<Case, IRExpr::prefix> || std::is_same_v<Case, IRExpr::postfix>) {
      add(node.operand);
    } else if constexpr (std::is_same_v<Case, IRExpr::ternary>) {
      add(node.cond);
      add(node.thenValue);
      add(node.elseValue);
    } else if constexpr (std::is_same_v<Case, IRExpr::closure>) {
      add(node.value);
    } else if constexpr (std::is_same_v<Case, IRExpr::stringLit>) {
      addAll(node.parts);
    } else if constexpr (std::is_same_v<Case, IRExpr::arrayLit>) {
      addAll(node.elements);
    } else if constexpr (std::is_same_v<Case, IRExpr::dictLit>) {
      addAll(node.entries);
    } else if constexpr (std::is_same_v<Case, IRExpr::tuple>) {
      addAll(node.elements);
    } else if constexpr (std::is_same_v<Case, IRExpr::cast> || std::is_same_v<Case, IRExpr::tryExpr> ||
                         std::is_same_v<Case, IRExpr::awaitExpr> || std::is_same_v<Case, IRStmt::throwStmt> ||
                         std::is_same_v<Case, IRStmt::expr> || std::is_same_v<Case, IRPattern::expr> ||
                         std::is_same_v<Case, IRCondition::bool_> ||
                         std::is_same_v<Case, IRCondition::optionalBinding> ||
                         std::is_same_v<Case, IRStmt::destructure> || std::is_same_v<Case, IRStmt::local> ||
                         std::is_same_v<Case, IRStmt::ret>) {
      // One branch for every case whose only IR member is named value. It covers optional values
      // too, such as a local with no initializer, through the optional overload.
      add(node.value);
    } else if constexpr (std::is_same_v<Case, IRExpr::range>) {
      add(node.lower);
      add(node.upper);
    } else if constexpr (std::is_same_v<Case, IRExpr::ifExpr>) {
      add(node.stmt);
    } else if constexpr (std::is_same_v<Case, IRStmt::assign>) {
      add(node.target);
      add(node.value);
    } else if constexpr (std::is_same_v<Case, IRStmt::ifStmt>) {
      addAll(node.conds);
      addAll(node.then);
      // The else branch is optional; an if without one adds only its conditions and then-body.
      if (node.els) addAll(*node.els);
    } else if constexpr (std::is_same_v<Case, IRStmt::guardStmt>) {
      addAll(node.conds);
      addAll(node.els);
    } else if constexpr (std::is_same_v<Case, IRStmt::forIn>) {
      // Only the sequence and the body can hold IR; the loop's name and label are plain text.
      add(node.seq);
      addAll(node.body);
    } else if constexpr (std::is_same_v<Case, IRStmt::whileLoop>) {
      addAll(node.conds);
      addAll(node.body);
    } else if constexpr (std::is_same_v<Case, IRStmt::repeatWhile>) {
      addAll(node.body);
      add(node.cond);
    } else if constexpr (std::is_same_v<Case, IRStmt::switchStmt>) {
      add(node.subject);
      addAll(node.cases);
    } else if constexpr (std::is_same_v<Case, IRStmt::doCatch>) {
      addAll(node.body);
      if (node.catchBody) addAll(*node.catchBody);
      if (node.clauses) addAll(*node.clauses);
    } else if constexpr (std::is_same_v<Case, IRStmt::defer_>) {
      addAll(node.body);
    } else if constexpr (std::is_same_v<Case, IRStmt::localFunc>) {
      add(node.function);
    } else if constexpr (std::is_same_v<Case, IRStmt::localType>) {
      add(node.decl);
    } else if constexpr (std::is_same_v<Case, IRCondition::casePattern>) {
      add(node.pattern);
      add(node.value);
    } else if constexpr (std::is_same_v<Case, IRPattern::guarded>) {
      add(node.pattern);
      // The guard's where-condition counts as well as the pattern it guards.
      add(node.condition);
    }
    // The rest (names, literals, self, break, continue, patterns that bind
    // names) holds no IR that could be untranslated.
  }

  // 64 bits wide, so additions cannot overflow before sum() clamps the total.
  std::uint64_t sum_ = 0;
};

// A type with begin() is treated as a container and each element is added. Anything else is added
// as one value.
template <typename T>
std::uint32_t piecesOf(const T& value) {
  PieceCounter counter;
  if constexpr (requires { value.begin(); }) {
    counter.addAll(value);
  } else {
    counter.add(value);
  }
  return counter.sum();
}

}  // namespace

std::uint32_t untranslatedPieces(const IRExpr& value) { return piecesOf(value); }
// Counts the pieces in each argument's value, in order.
std::uint32_t untranslatedPieces(std::span<const IRArg> args) { return piecesOf(args); }
std::uint32_t untranslatedPieces(const std::vector<IRStmt>& stmts) { return piecesOf(stmts); }
std::uint32_t untranslatedPieces(const IRProperty& property) { return piecesOf(property); }
std::uint32_t untranslatedPieces(const IRFunction& function) { return piecesOf(function); }
std::uint32_t untranslatedPieces(const IRTypeDecl& decl) { return piecesOf(decl); }
std::uint32_t untranslatedPieces(const IRSwitchCase& switchCase) { return piecesOf(switchCase); }

}  // namespace tovrane
