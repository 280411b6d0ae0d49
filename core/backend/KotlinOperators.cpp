// The operator functions the module writes for its own structs and classes
// («static func == (a: Position, b: Position) -> Bool», «func + (l: Vec,
// r: Vec) -> Vec»). Swift finds them wherever a value of the type meets the
// operator: `==` in `contains`, `firstIndex(of:)`, a set or a dictionary;
// `<` in `sorted()`, `max()` and in the comparisons Comparable derives from
// it. Kotlin finds equality in `equals`, order in `compareTo` and arithmetic
// in its operator members, so each function is written under a plain name
// (its body unchanged) and the type gets the member that calls it. An
// operator of another form (a compound assignment, a type that is generic,
// an enumeration, a left operand of another type) keeps the quoted form
// and its count.
#include <algorithm>
#include <array>

#include "core/backend/KotlinBackend.hpp"

namespace tovrane {
namespace {

// Swift operator and its number of operands → the Kotlin member that Kotlin
// looks it up by, and the plain name its function is written under.
constexpr std::array<OperatorForm, 10> operatorForms{{
    {"==", 2, "equals", "opEquals"},
    {"<", 2, "compareTo", "opLess"},
    {"+", 2, "plus", "opPlus"},
    {"-", 2, "minus", "opMinus"},
    {"*", 2, "times", "opTimes"},
    {"/", 2, "div", "opDiv"},
    {"%", 2, "rem", "opRem"},
    {"-", 1, "unaryMinus", "opNegate"},
    {"+", 1, "unaryPlus", "opUnaryPlus"},
    {"!", 1, "not", "opNot"},
}};

const IRType::named* namedType(const IRType& type) { return type.as<IRType::named>(); }

}  // namespace

std::optional<TypeOperator> KotlinEmitter::typeOperator(const IRFunction& function) const {
  if (!function.body || function.params.empty()) return std::nullopt;
  const auto form = std::ranges::find_if(operatorForms, [&](const OperatorForm& candidate) {
    return candidate.swift == function.name && candidate.operands == function.params.size();
  });
  if (form == operatorForms.end()) return std::nullopt;
  if (std::ranges::any_of(function.params, [](const IRParam& param) { return param.isInout; })) return std::nullopt;
  const IRType::named* left = namedType(function.params.front().type);
  if (!left || !left->args.empty()) return std::nullopt;
  // A static function belongs to the type being written; a global one to
  // the module type its left operand names.
  std::optional<std::string> path;
  if (function.isStatic) {
    if (!scope.typeName || (left->name != "Self" && typePath(left->name) != scope.typeName)) return std::nullopt;
    path = scope.typeName;
  } else {
    path = symbols.typePath(left->name, {});
  }
  if (!path || !(symbols.structs.contains(*path) || symbols.classes.contains(*path))) return std::nullopt;
  const auto decl = symbols.types.find(*path);
  if (decl == symbols.types.end() || (decl->second->generics && !decl->second->generics->empty())) return std::nullopt;
  if (form->operands == 2 && (form->member == "equals" || form->member == "compareTo")) {
    const IRType::named* right = namedType(function.params[1].type);
    const IRType::named* result = function.returnType ? namedType(*function.returnType) : nullptr;
    const bool sameRight = right && right->args.empty() &&
                           (right->name == left->name || right->name == "Self" ||
                            (function.isStatic ? typePath(right->name) : symbols.typePath(right->name, {})) == path);
    if (!sameRight || !result || result->name != "Bool") return std::nullopt;
  }
  if (!function.returnType) return std::nullopt;
  return TypeOperator{.form = &*form, .type = *path, .isStatic = function.isStatic};
}

bool KotlinEmitter::isDerivedCompound(const IRFunction& function) const {
  // «static func += (l: inout Vec, r: Vec) { l = l + r }» says what Kotlin
  // reads `v += r` as where the type has plus and no plusAssign.
  const std::string_view name = function.name;
  if (!function.isStatic || name.size() < 2 || name.back() != '=' || function.params.size() != 2) return false;
  const IRParam& left = function.params[0];
  const IRParam& right = function.params[1];
  if (!left.isInout || right.isInout || function.returnType || !function.body || function.body->size() != 1) return false;
  const auto* assign = function.body->front().as<IRStmt::assign>();
  const auto* target = assign ? assign->target->as<IRExpr::ident>() : nullptr;
  const auto* value = assign ? assign->value->as<IRExpr::binary>() : nullptr;
  if (!target || !value || assign->op != "=" || target->name != left.name) return false;
  const auto* lhs = value->lhs->as<IRExpr::ident>();
  const auto* rhs = value->rhs->as<IRExpr::ident>();
  const std::string_view base = name.substr(0, name.size() - 1);
  if (!lhs || !rhs || value->op != base || lhs->name != left.name || rhs->name != right.name) return false;
  const auto decl = scope.typeName ? symbols.types.find(*scope.typeName) : symbols.types.end();
  if (decl == symbols.types.end()) return false;
  return std::ranges::any_of(operatorsOf(*decl->second), [&](const OperatorOfType& found) {
    return found.op.form->swift == base && found.op.form->operands == 2 && found.function->params[1].type == right.type &&
           found.function->params[0].type == left.type && found.function->returnType == left.type;
  });
}

std::vector<KotlinEmitter::OperatorOfType> KotlinEmitter::operatorsOf(const IRTypeDecl& decl) const {
  std::vector<OperatorOfType> found;
  for (const IRFunction& function : decl.functions) {
    if (!function.isStatic) continue;
    if (std::optional<TypeOperator> op = typeOperator(function)) found.push_back({&function, *op});
  }
  for (const OperatorForm& form : operatorForms) {
    const auto globals = symbols.functionDecls.find(form.swift);
    if (globals == symbols.functionDecls.end()) continue;
    for (const auto& function : globals->second) {
      std::optional<TypeOperator> op = typeOperator(*function);
      if (op && op->form == &form && op->type == scope.typeName) found.push_back({function.get(), *op});
    }
  }
  return found;
}

void KotlinEmitter::emitOperatorMembers(const IRTypeDecl& decl, const std::vector<OperatorOfType>& operators,
                                        Writer& writer) {
  const std::string own = kwNested(*scope.typeName);
  for (const auto& [function, op] : operators) {
    const std::string helper = (op.isStatic ? own + "." : std::string()) + std::string(op.form->helper);
    const std::string_view member = op.form->member;
    if (member == "equals") {
      writer.line("override fun equals(other: Any?): Boolean = other is " + own + " && " + helper + "(this, other)");
      // Equal values must hash alike. The hash the type writes
      // («hash(into:)») is taken; without one every value hashes alike,
      // which keeps sets and dictionaries right for the app's own equality
      // (a hash over every stored property, as Swift makes it, would
      // part values that the app's `==` calls equal).
      const bool ownHash = std::ranges::any_of(decl.functions, [](const IRFunction& f) {
        return f.name == "hash" && !f.isStatic && f.params.size() == 1 && f.params.front().label == "into";
      });
      if (ownHash) {
        writer.line("override fun hashCode(): Int {");
        writer.level += 1;
        writer.line("val hasher = Hasher()");
        writer.line("hash(InOut({ hasher }, { }))");
        writer.line("return hasher.finalize()");
        writer.level -= 1;
        writer.line("}");
      } else {
        writer.line("override fun hashCode(): Int = 0");
      }
    } else if (member == "compareTo") {
      // Comparable derives >, <= and >= from < alone; so does this order.
      writer.line("override fun compareTo(other: " + own + "): Int = if (" + helper + "(this, other)) -1 else if (" +
                  helper + "(other, this)) 1 else 0");
    } else {
      const std::string result = kt(*function->returnType);
      if (op.form->operands == 1) {
        writer.line("operator fun " + std::string(member) + "(): " + result + " = " + helper + "(this)");
      } else {
        writer.line("operator fun " + std::string(member) + "(other: " + kt(function->params[1].type) + "): " +
                    result + " = " + helper + "(this, other)");
      }
    }
  }
}

}  // namespace tovrane
