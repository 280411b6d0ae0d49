// Expressions: each case gives its type, taking the expected type first
// where Swift does (literals, implicit members, closures, collection
// literals, the branches of a conditional), and its own otherwise.
#include <algorithm>

#include "core/typing/Checker.hpp"

namespace tovrane::typing {
namespace {

// True only for a non-empty run of ASCII digits, so "0" and "12" pass while "" and "x1" fail. This
// lets «$0»-style shorthand names be told apart from «$name» projections.
bool isNumberName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Linear search of a short literal list. Callers pass operator spellings, so an unlisted operator
// simply returns false.
bool isOneOf(std::string_view op, std::initializer_list<std::string_view> ops) {
  return std::find(ops.begin(), ops.end(), op) != ops.end();
}

}  // namespace

// Every subexpression is typed through here, so each one is recorded with the type it found and
// the type wanted of it. The returned type is the expression's own type, not the expected one. Any
// mismatch is left to the solver's conversion.
TypeId Checker::expr(const IRExpr& value, TypeId expected) {
  const TypeId type = exprKind(value, expected);
  // An unknown expected type means there is no context, so no conversion is asked for.
  if (expected != TypeArena::unknown) solver().convert(type, expected);
  record(value, type, expected);
  return type;
}

// Says whether an expression's type can only come from its surroundings, so binary() knows to type
// the other operand first. It covers implicit members, calls of them («.init(...)»), closures, nil
// and if-expressions. Wrappers and literals pass the question on to their parts. For example «[]»
// needs context, and so does «[1, .a]» through «.a».
bool Checker::needsContext(const IRExpr& value) const {
  if (const auto* e = value.as<IRExpr::member>()) return !e->base;
  if (const auto* e = value.as<IRExpr::call>()) {
    const auto* callee = e->callee->as<IRExpr::member>();
    return callee && !callee->base;
  }
  // These forms always take their type from the expected one.
  if (value.is<IRExpr::closure>() || value.is<IRExpr::nilLit>() || value.is<IRExpr::ifExpr>()) return true;
  if (const auto* e = value.as<IRExpr::arrayLit>()) {
    // An empty literal has no element to infer from, so it needs context even with no parts.
    return e->elements.empty() || std::ranges::any_of(e->elements, [&](const IRExpr& x) { return needsContext(x); });
  }
  if (const auto* e = value.as<IRExpr::dictLit>()) {
    return e->entries.empty() ||
           std::ranges::any_of(e->entries, [&](const IRDictEntry& x) { return needsContext(x.key) || needsContext(x.value); });
  }
  if (const auto* e = value.as<IRExpr::ternary>()) return needsContext(*e->thenValue) || needsContext(*e->elseValue);
  if (const auto* e = value.as<IRExpr::tuple>()) {
    return std::ranges::any_of(e->elements, [&](const IRArg& x) { return needsContext(x.value); });
  }
  if (const auto* e = value.as<IRExpr::binary>(); e && e->op == "??") return needsContext(*e->rhs);
  if (const auto* e = value.as<IRExpr::tryExpr>()) return needsContext(*e->value);
  if (const auto* e = value.as<IRExpr::awaitExpr>()) return needsContext(*e->value);
  // Only unary minus passes context on, as in «-.pi». Other prefixes such as «!» fix their own
  // type.
  if (const auto* e = value.as<IRExpr::prefix>(); e && e->op == "-") return needsContext(*e->operand);
  return false;
}

// Walks down postfix, member, subscript and call bases looking for a «?» postfix. For «a?.b.c» it
// goes c → b → «a?» and returns true. memberAccess and subscript use this to unwrap the base and
// wrap their result in an optional.
bool Checker::chained(const IRExpr& value) const {
  if (const auto* e = value.as<IRExpr::postfix>()) return e->op == "?" || chained(*e->operand);
  // A member with no base (an implicit member) ends the chain.
  if (const auto* e = value.as<IRExpr::member>()) return e->base && chained(**e->base);
  if (const auto* e = value.as<IRExpr::subscriptExpr>()) return chained(*e->base);
  if (const auto* e = value.as<IRExpr::call>()) return chained(*e->callee);
  return false;
}

// Dispatches on the IR node kind. Any kind not handled below yields unknown rather than failing.
TypeId Checker::exprKind(const IRExpr& value, TypeId expected) {
  if (const auto* e = value.as<IRExpr::ident>()) {
    const TypeId found = identifier(e->name, expected, &value);
    // A plain value or function type is returned as found. A type name comes back as a metatype,
    // and any generic arguments written at the use site are applied to its instance type.
    if (arena_.kind(found) != TypeKind::metatype) return found;
    return arena_.metatype(specialized(value, arena_.node(found).children.front()));
  }
  // «&x»: the place passed in-out, of the parameter's type.
  if (value.is<IRExpr::unsupported>()) {
    // With no module-written data, or no place recorded for this node, the expression stays
    // unknown. The place is typed against the same expected type, so an in-out argument is checked
    // against its parameter.
    const IRExpr* place = moduleWritten_ ? moduleWritten_->inoutPlace(value) : nullptr;
    return place ? expr(*place, expected) : TypeArena::unknown;
  }
  // Literals get a fresh solver variable tagged with their literal kind, so context can pick the
  // concrete type. Bool literals, by contrast, are fixed at once.
  if (value.is<IRExpr::intLit>()) return solver().fresh(LiteralKind::integer);
  if (value.is<IRExpr::floatLit>()) return solver().fresh(LiteralKind::floating);
  if (const auto* e = value.as<IRExpr::stringLit>()) {
    for (const IRStringPart& part : e->parts) {
      // Interpolated pieces are typed with no context only so they are checked and recorded. They
      // never affect the string's type.
      if (const auto* piece = part.as<IRStringPart::interp>()) expr(*piece->value);
    }
    return solver().fresh(LiteralKind::string);
  }
  if (value.is<IRExpr::boolLit>()) return libraryType("Bool");
  if (value.is<IRExpr::nilLit>()) {
    // With expected «Int?», nil takes «Int?». With no optional expected, it becomes an optional of
    // a fresh variable for later constraints to fill.
    const TypeId wanted = solver().shallow(expected);
    return arena_.kind(wanted) == TypeKind::optional ? wanted : arena_.optional(solver().fresh());
  }
  if (value.is<IRExpr::selfRef>()) {
    const TypeId self = selfType();
    // In static code «self» names the type, so it becomes a metatype. An unknown self stays
    // unknown.
    return code().isStatic && self != TypeArena::unknown ? arena_.metatype(self) : self;
  }
  if (const auto* e = value.as<IRExpr::member>()) {
    // «.name» with no base is resolved against the expected type alone.
    return e->base ? memberAccess(*e, expected) : implicitMember(e->name, expected);
  }
  if (const auto* e = value.as<IRExpr::call>()) return call(*e, expected);
  if (const auto* e = value.as<IRExpr::subscriptExpr>()) return subscript(*e, expected);
  if (const auto* e = value.as<IRExpr::binary>()) return binary(*e, expected);
  if (const auto* e = value.as<IRExpr::prefix>()) {
    // «!» forces Bool on both its operand and its result. Other prefix operators pass the expected
    // type through and give back the operand's type.
    if (e->op == "!") {
      expr(*e->operand, libraryType("Bool"));
      return libraryType("Bool");
    }
    return expr(*e->operand, expected);
  }
  if (const auto* e = value.as<IRExpr::postfix>()) {
    // «x!» and «x?» both strip one optional layer from an operand typed without context. For «x?»
    // the enclosing member or subscript wraps the result again through chained().
    const TypeId operand = solver().resolved(expr(*e->operand));
    return arena_.kind(operand) == TypeKind::optional ? arena_.node(operand).children.front() : operand;
  }
  if (const auto* e = value.as<IRExpr::ternary>()) {
    // The condition is Bool. The else branch is typed against the expected type or, lacking one,
    // against the then branch. The two branches are unified only when nothing outside decided
    // their type. The then branch's type is returned.
    expr(*e->cond, libraryType("Bool"));
    const TypeId thenType = expr(*e->thenValue, expected);
    const TypeId elseType = expr(*e->elseValue, expected != TypeArena::unknown ? expected : thenType);
    if (expected == TypeArena::unknown) solver().unify(thenType, elseType);
    return thenType;
  }
  if (const auto* e = value.as<IRExpr::closure>()) return closure(*e->value, expected);
  if (value.is<IRExpr::arrayLit>() || value.is<IRExpr::dictLit>()) return collection(value, expected);
  if (const auto* e = value.as<IRExpr::tuple>()) {
    const TypeId wanted = solver().resolved(expected);
    const TypeNode& shape = arena_.node(wanted);
    // The expected tuple guides its elements only when the arity matches. Expected «(x: Int, y:
    // Int)» with «(1, 2)» types both literals as Int.
    const bool typed = shape.kind == TypeKind::tuple && shape.children.size() == e->elements.size();
    const std::vector<TypeId> expectedElements = typed ? shape.children : std::vector<TypeId>{};
    std::vector<TypeId> elements;
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < e->elements.size(); ++i) {
      elements.push_back(expr(e->elements[i].value, typed ? expectedElements[i] : TypeArena::unknown));
      labels.push_back(e->elements[i].label.value_or(""));
    }
    // «()» is Void. The loop above does nothing in that case, so this check only needs to come
    // before the tuple is built.
    if (e->elements.empty()) return arena_.voidType();
    // An unlabelled tuple where a labelled one is expected takes its labels.
    if (typed && std::ranges::all_of(labels, [](const std::string& l) { return l.empty(); })) {
      labels = arena_.node(wanted).labels;
    }
    return arena_.tuple(std::move(elements), std::move(labels));
  }
  if (const auto* e = value.as<IRExpr::cast>()) {
    // A type name that does not resolve in the current declaration's context makes the target
    // unknown.
    const TypeId target = decls_.resolve(*e->type, code().decl).value_or(TypeArena::unknown);
    // Only the coercion «as» types the value against the target. «is», «as?» and any other keyword
    // type the value freely.
    if (e->keyword == "as") {
      expr(*e->value, target);
      return target;
    }
    expr(*e->value);
    if (e->keyword == "is") return libraryType("Bool");
    if (e->keyword == "as?") return arena_.optional(target);
    // Any remaining cast keyword gives the target type itself.
    return target;
  }
  if (const auto* e = value.as<IRExpr::tryExpr>()) {
    // Every keyword except «try?» is transparent to context.
    if (e->keyword != "try?") return expr(*e->value, expected);
    // «try?» unwraps an optional expected type for its operand and wraps the result again.
    // Expected «Int?» types the operand as Int and returns «Int?». Without an optional expected
    // type the operand is typed freely.
    const TypeId wanted = solver().shallow(expected);
    const TypeId inner =
        expr(*e->value, arena_.kind(wanted) == TypeKind::optional ? arena_.node(wanted).children.front() : TypeArena::unknown);
    return arena_.optional(inner);
  }
  if (const auto* e = value.as<IRExpr::awaitExpr>()) return expr(*e->value, expected);
  if (const auto* e = value.as<IRExpr::range>()) {
    // The bounds have the type the expected range holds, else one of their own.
    const TypeId wanted = solver().resolved(expected);
    const TypeNode& shape = arena_.node(wanted);
    // A one-argument nominal such as «Range<Int>» gives Int as the bound. Any other expected shape
    // leaves the bounds to find their own type.
    TypeId bound = shape.kind == TypeKind::nominal && shape.children.size() == 1 ? shape.children.front()
                                                                                  : TypeArena::unknown;
    const TypeId lower = e->lower ? expr(**e->lower, bound) : TypeArena::unknown;
    // The upper bound is typed against the lower one when both exist, so «0..<n» checks n against
    // the literal's type.
    const TypeId upper = e->upper ? expr(**e->upper, e->lower ? lower : bound) : TypeArena::unknown;
    if (e->lower && e->upper) solver().unify(lower, upper);
    // With neither bound present, bound stays unknown and the range is built over it.
    bound = e->lower ? lower : upper;
    // The written bounds pick the range type. Both bounds give «Range» for «..<» and «ClosedRange»
    // otherwise. A lower bound alone gives «PartialRangeFrom». An upper bound alone gives
    // «PartialRangeUpTo» for «..<» and «PartialRangeThrough» otherwise.
    const char* name = e->lower && e->upper ? (e->op == "..<" ? "Range" : "ClosedRange")
                       : e->lower           ? "PartialRangeFrom"
                       : e->op == "..<"     ? "PartialRangeUpTo"
                                            : "PartialRangeThrough";
    const std::optional<DeclId> decl = decls_.library(name);
    // If the library does not declare that range type, the expression is unknown.
    return decl ? decls_.nominalType(*decl, {bound}) : TypeArena::unknown;
  }
  if (const auto* e = value.as<IRExpr::ifExpr>()) {
    // Each branch's last statement gives the value.
    TypeId result = expected;
    const auto branch = [&](const std::vector<IRStmt>& list) {
      // Each branch gets its own scope, so names declared inside it do not leak out.
      frames_.emplace_back();
      for (std::size_t i = 0; i < list.size(); ++i) {
        const IRExpr* last = nullptr;
        if (i + 1 == list.size()) {
          // Only a final expression statement or a final «return value» gives the branch's value.
          // Any other last statement is just checked, and that branch adds no type.
          if (const auto* s = list[i].as<IRStmt::expr>()) last = &*s->value;
          if (const auto* s = list[i].as<IRStmt::ret>(); s && s->value) last = &**s->value;
        }
        if (!last) {
          stmt(list[i]);
          continue;
        }
        const TypeId found = expr(*last, result);
        if (result == TypeArena::unknown) result = found;
      }
      frames_.pop_back();
    };
    if (const auto* s = e->stmt->as<IRStmt::ifStmt>()) {
      // The condition scope encloses only the then branch, so names bound by «if let» are visible
      // there but not in the else branch.
      frames_.emplace_back();
      conditions(s->conds);
      branch(s->then);
      frames_.pop_back();
      if (s->els) branch(*s->els);
    } else if (const auto* s = e->stmt->as<IRStmt::switchStmt>()) {
      // The subject is typed without context. Each case's patterns bind their names in a scope
      // that covers only that case's body.
      const TypeId subject = solver().resolved(expr(*s->subject));
      for (const IRSwitchCase& switchCase : s->cases) {
        frames_.emplace_back();
        for (const IRPattern& casePattern : switchCase.patterns) pattern(casePattern, subject);
        branch(switchCase.body);
        frames_.pop_back();
      }
    }
    return result;
  }
  return TypeArena::unknown;
}

// Looks a name up in a fixed order, and the first hit wins. The order is: operator as function,
// «$» binding, locals, «super», members of self, module variables, module functions, type names,
// then library functions. «named», when given, is the expression to mark as an implicit-self
// access.
TypeId Checker::identifier(std::string_view name, TypeId expected, const IRExpr* named) {
  // An operator passed as a function («reduce(0, +)»): both operands have
  // one type, which an arithmetic operator also gives back.
  if (isOneOf(name, {"+", "-", "*", "/", "%", "<", ">", "<=", ">=", "==", "!="})) {
    // Only an expected two-parameter function (three children: two parameters and the result)
    // gives an operator a type. Without one the name is unknown.
    const TypeId wanted = solver().resolved(expected);
    const TypeNode& shape = arena_.node(wanted);
    if (shape.kind != TypeKind::function || shape.children.size() != 3) return TypeArena::unknown;
    const std::vector<TypeId> parts = shape.children;
    solver().unify(parts[0], parts[1]);
    const bool arithmetic = isOneOf(name, {"+", "-", "*", "/", "%"});
    // With expected «(Int, Int) -> Int» for «+», both operands and the result are unified to one
    // type. For «<» the result is unified with Bool instead.
    solver().unify(parts[2], arithmetic ? parts[0] : libraryType("Bool"));
    return wanted;
  }
  // «$isOn»: a binding to the value named.
  if (name.size() > 1 && name.front() == '$' && !isNumberName(name.substr(1))) {
    const TypeId value = identifier(name.substr(1), TypeArena::unknown);
    const std::optional<DeclId> binding = decls_.library("Binding");
    return binding ? decls_.nominalType(*binding, {value}) : TypeArena::unknown;
  }
  // Locals shadow everything below, including members of self.
  if (const std::optional<TypeId> found = local(name)) return *found;
  if (name == "super") {
    const TypeId self = selfType();
    // «super» is the superclass of the declaration that carries self's type. Anything else leaves
    // it unknown.
    if (const auto carried = decls_.carrier(self)) {
      if (const std::optional<TypeId> super = decls_.superclass(carried->first)) return *super;
    }
    return TypeArena::unknown;
  }
  // A member of self, named without it.
  if (const TypeId self = selfType(); self != TypeArena::unknown) {
    // In static code only type-level members are searched. Nested types are skipped, and instance
    // code skips static members other than enum cases. The first member left over wins.
    for (const Found& found : membersOf(self, name, code().isStatic)) {
      if (found.member.memberType) continue;
      if (!code().isStatic && found.member.isStatic() && !found.member.enumCase) continue;
      // Marks the identifier as an implicit «self.» access in the result table.
      if (named) table_.selfMembers.insert(named);
      return found.type;
    }
  }
  if (const auto variable = moduleVariables_.find(name); variable != moduleVariables_.end()) {
    return propertyType(*variable->second, std::nullopt, nullptr);
  }
  if (const auto functions = moduleFunctions_.find(name); functions != moduleFunctions_.end()) {
    // Of several module functions with this name, only the first one's signature is used.
    const IRFunction& function = *functions->second.front();
    const Signature signature = signatureOf(function, nullptr, TypeArena::unknown, {}, TypeArena::unknown);
    return arena_.function(*signature.params, signature.result);
  }
  // A type name yields its metatype, so «Foo» can then be called or given members.
  if (const std::optional<TypeId> type = decls_.resolveName(name, code().decl)) return arena_.metatype(*type);
  if (const auto functions = libraryFunctions_.find(name); functions != libraryFunctions_.end()) {
    const IRFunction& function = *functions->second.front();
    const Signature signature = signatureOf(function, nullptr, TypeArena::unknown, {}, TypeArena::unknown);
    return arena_.function(*signature.params, signature.result);
  }
  return TypeArena::unknown;
}

// Finds the members called «name» on a type and gives each its type as seen from that type. Tuples
// match by label or by decimal position. In «(x: 1, 2)», «x» and «0» both find element 0 and «1»
// finds element 1. Tuple matches carry an empty Member.
std::vector<Checker::Found> Checker::membersOf(TypeId base, std::string_view name, bool onType) {
  std::vector<Found> found;
  const TypeId type = solver().resolved(base);
  const TypeNode& node = arena_.node(type);
  if (node.kind == TypeKind::tuple) {
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      const bool named = i < node.labels.size() && node.labels[i] == name;
      if (named || name == std::to_string(i)) found.push_back(Found{Member{}, arena_.node(type).children[i]});
    }
    return found;
  }
  const std::optional<std::pair<DeclId, std::vector<TypeId>>> carried = decls_.carrier(type);
  // A type with no carrying declaration, such as a function or an unresolved variable, has no
  // members.
  if (!carried) return found;
  for (const Member& member : decls_.members(carried->first, name)) {
    const bool typeMember = member.isStatic() || member.memberType.has_value();
    // A search on the type keeps static members, nested types and enum cases. A search on a value
    // keeps only the rest.
    if (onType != typeMember && !(onType && member.enumCase)) continue;
    found.push_back(Found{member, memberType(member, type, carried->second)});
  }
  return found;
}

// Substitutes the carrier's type arguments («args») into the member's declared type. A nested type
// gives a metatype. A property is looked up through propertyOwners_ when an owner override is
// recorded there. A payload-free case is the base type itself. A payload case is a labelled
// constructor function to the base, and a method is its signature.
TypeId Checker::memberType(const Member& member, TypeId base, std::span<const TypeId> args) {
  const auto owned = [&](TypeId type) { return decls_.substitute(type, member.owner, args, base); };
  if (member.memberType) return arena_.metatype(owned(*member.memberType));
  if (member.property) {
    const auto where = propertyOwners_.find(member.property);
    const std::optional<DeclId> owner = where != propertyOwners_.end() ? where->second.first : member.owner;
    return owned(propertyType(*member.property, owner, member.holder));
  }
  if (member.enumCase) {
    if (member.enumCase->associated.empty()) return base;
    std::vector<TypeId> payload;
    std::vector<std::string> labels;
    for (const IRParam& param : member.enumCase->associated) {
      payload.push_back(owned(paramType(param, decls_.contextOf(member.owner))));
      labels.push_back(param.label.value_or(""));
    }
    return arena_.function(std::move(payload), base, std::move(labels));
  }
  if (member.function) {
    const Signature signature = signatureOf(*member.function, &member, base, args, TypeArena::unknown);
    std::vector<std::string> labels;
    for (const auto& label : signature.list->labels) labels.push_back(label.value_or(""));
    return arena_.function(*signature.params, signature.result, std::move(labels));
  }
  return TypeArena::unknown;
}

// The expected type plays no part here. The base is typed without context and solver defaults are
// applied before resolving, so its members can be looked up. For «a?.b», a chained base is
// unwrapped and the member's type is wrapped back into an optional.
TypeId Checker::memberAccess(const IRExpr::member& access, TypeId expected) {
  (void)expected;
  TypeId base = solver().resolved(solver().defaulted(expr(**access.base)));
  const bool optionalChain = chained(**access.base);
  if (optionalChain) base = arena_.unwrapped(base);
  TypeId type = TypeArena::unknown;
  // «x.self» is the base's own type.
  if (access.name == "self") {
    type = base;
  } else if (arena_.kind(base) == TypeKind::metatype) {
    const TypeId instance = arena_.node(base).children.front();
    // «T.init» takes the first initializer's signature only. A type with no initializers leaves it
    // unknown.
    if (access.name == "init") {
      const std::vector<Signature> inits = initializers(instance);
      if (!inits.empty()) type = arena_.function(*inits.front().params, inits.front().result);
    } else if (const std::vector<Found> found = membersOf(instance, access.name, true); !found.empty()) {
      type = found.front().type;
    }
  } else if (const std::vector<Found> found = membersOf(base, access.name, false); !found.empty()) {
    type = found.front().type;
  } else if (access.base->get().is<IRExpr::selfRef>()) {
    // «Self.maximum»: the IR writes Self as self.
    if (const std::vector<Found> onType = membersOf(base, access.name, true); !onType.empty()) {
      type = onType.front().type;
    }
  }
  return optionalChain && type != TypeArena::unknown ? arena_.optional(type) : type;
}

// The expected type decides everything. An optional expected type accepts «.none» as itself and
// otherwise looks in its wrapped type. An unknown or still-unbound expected type gives unknown
// rather than a guess.
TypeId Checker::implicitMember(std::string_view name, TypeId expected) {
  TypeId target = solver().resolved(expected);
  if (arena_.kind(target) == TypeKind::optional) {
    if (name == "none") return target;
    target = arena_.node(target).children.front();
  }
  if (arena_.kind(target) == TypeKind::unknown || arena_.kind(target) == TypeKind::variable) return TypeArena::unknown;
  for (const Found& found : membersOf(target, name, true)) {
    // Nested types are not values, so they are skipped.
    if (found.member.memberType) continue;
    // A case with a payload named without its arguments is no value of the type.
    if (arena_.kind(found.type) == TypeKind::function && found.member.enumCase) continue;
    return found.type;
  }
  return TypeArena::unknown;
}

// The expected type is ignored. The base is handled as in memberAccess, including optional
// chaining. Candidates are the base's subscript getters, and the first one whose labels match and
// whose parameters agree on range-ness is chosen. Arguments are typed only after the choice,
// against that getter's parameters.
TypeId Checker::subscript(const IRExpr::subscriptExpr& access, TypeId expected) {
  (void)expected;
  TypeId base = solver().resolved(solver().defaulted(expr(*access.base)));
  const bool optionalChain = chained(*access.base);
  if (optionalChain) base = arena_.unwrapped(base);
  TypeId result = TypeArena::unknown;
  std::vector<Signature> candidates;
  if (const auto carried = decls_.carrier(base)) {
    for (const Member& member : decls_.members(carried->first, "subscript")) {
      // The getter has the result; the setter takes the new value last.
      if (!member.function || !member.function->returnType) continue;
      candidates.push_back(signatureOf(*member.function, &member, base, carried->second, TypeArena::unknown));
    }
  }
  // Subscripts take no trailing closures, so match() is given an empty list.
  const std::vector<IRArg> noTrailing;
  const Signature* chosen = nullptr;
  std::vector<std::size_t> mapping;
  for (const Signature& candidate : candidates) {
    const std::optional<std::vector<std::size_t>> fitting = match(candidate, access.args, noTrailing);
    if (!fitting) continue;
    // A range of indices picks the overload that takes one.
    bool typesFit = true;
    // For «a[1..<3]», a candidate taking Int is rejected and one taking «Range» or «ClosedRange»
    // is accepted. A plain index likewise rejects range-taking overloads.
    for (std::size_t i = 0; i < access.args.size() && typesFit; ++i) {
      const IRExpr& index = access.args[i].value;
      const bool range = index.is<IRExpr::range>();
      const TypeNode& param = arena_.node(solver().resolved(candidate.param((*fitting)[i])));
      const bool rangeParam = param.kind == TypeKind::nominal &&
                              (decls_.nominal(DeclId{param.ref}).path == "Range" ||
                               decls_.nominal(DeclId{param.ref}).path == "ClosedRange");
      typesFit = range == rangeParam;
    }
    if (!typesFit) continue;
    chosen = &candidate;
    mapping = *fitting;
    break;
  }
  for (std::size_t i = 0; i < access.args.size(); ++i) {
    // «mapping[i]» is the parameter index argument i was matched to. With no candidate chosen,
    // arguments are still typed without context so they are checked and recorded.
    expr(access.args[i].value, chosen ? chosen->param(mapping[i]) : TypeArena::unknown);
  }
  if (chosen) result = chosen->result;
  return optionalChain && result != TypeArena::unknown ? arena_.optional(result) : result;
}

TypeId Checker::binary(const IRExpr::binary& operation, TypeId expected) {
  const std::string& op = operation.op;
  const TypeId boolean = libraryType("Bool");
  if (op == "&&" || op == "||") {
    expr(*operation.lhs, boolean);
    expr(*operation.rhs, boolean);
    return boolean;
  }
  if (op == "??") {
    const TypeId wanted = expected != TypeArena::unknown ? arena_.optional(expected) : TypeArena::unknown;
    const TypeId left = solver().resolved(expr(*operation.lhs, wanted));
    const TypeId wrapped = arena_.kind(left) == TypeKind::optional ? arena_.node(left).children.front() : left;
    const TypeId right = solver().resolved(expr(*operation.rhs, wrapped));
    return arena_.kind(right) == TypeKind::optional ? right : wrapped;
  }
  if (op == "=") {
    expr(*operation.rhs, expr(*operation.lhs));
    return arena_.voidType();
  }
  // A comparison's operands are typed without the expected type, since the expected type describes
  // its Bool result and not the operands.
  const bool comparison = isOneOf(op, {"==", "!=", "<", ">", "<=", ">=", "===", "!==", "~="});
  const bool sameTypes = comparison || isOneOf(op, {"+", "-", "*", "/", "%", "&", "|", "^"});
  // The side that the other decides (an implicit member, nil) is typed second.
  if (needsContext(*operation.lhs) && !needsContext(*operation.rhs)) {
    const TypeId right = expr(*operation.rhs, comparison ? TypeArena::unknown : expected);
    const TypeId left = expr(*operation.lhs, right);
    solver().unify(left, right);
    return comparison ? boolean : left;
  }
  const TypeId left = expr(*operation.lhs, comparison ? TypeArena::unknown : expected);
  // An operator the left operand's type declares for another right operand
  // («Date + TimeInterval», «DispatchTime + .milliseconds(300)»).
  const TypeId leftType = solver().resolved(left);
  std::vector<Signature> declared;
  // Only nominal left types are searched for two-parameter operators with a result type. Parameter
  // 1 of each is the right operand.
  if (const auto carried = decls_.carrier(leftType); carried && arena_.kind(leftType) == TypeKind::nominal) {
    for (const Member& member : decls_.members(carried->first, op)) {
      if (!member.function || member.function->params.size() != 2 || !member.function->returnType) continue;
      declared.push_back(signatureOf(*member.function, &member, leftType, carried->second, TypeArena::unknown));
    }
  }
  if (!declared.empty()) {
    std::optional<TypeId> typed;
    // A right side that needs context is typed only once an overload has been chosen, so an
    // implicit member resolves against that overload's parameter.
    if (!needsContext(*operation.rhs)) typed = expr(*operation.rhs);
    for (const Signature& signature : declared) {
      if (!fits(*operation.rhs, signature.param(1), typed)) continue;
      if (typed) {
        solver().convert(*typed, signature.param(1));
        // The right side was recorded without an expected type by the earlier call. Here the
        // chosen parameter is recorded for it without typing it a second time.
        record(*operation.rhs, *typed, signature.param(1));
      } else {
        expr(*operation.rhs, signature.param(1));
      }
      return signature.result;
    }
    // When no declared overload fits, the operator falls back to the same-type rule.
    const TypeId right = typed ? *typed : expr(*operation.rhs, left);
    solver().unify(left, right);
    return comparison ? boolean : left;
  }
  const TypeId right = expr(*operation.rhs, sameTypes ? left : TypeArena::unknown);
  // Shift operands may differ in type («UInt8 << Int»), so they are not unified and the left type
  // is the result.
  if (isOneOf(op, {"<<", ">>"})) return left;
  solver().unify(left, right);
  return comparison ? boolean : left;
}

// Takes parameter and result types from an expected function type, which may be wrapped in an
// optional. Otherwise it makes fresh variables and ties an unbound expected variable to them. The
// body is checked in a new code context whose «returns» is the closure result. The closure and its
// declared parameter types are recorded on the innermost solve.
TypeId Checker::closure(const IRClosure& value, TypeId expected) {
  TypeId wanted = solver().resolved(expected);
  if (arena_.kind(wanted) == TypeKind::optional) wanted = arena_.node(wanted).children.front();
  std::vector<TypeId> params;
  TypeId result = TypeArena::unknown;
  if (arena_.kind(wanted) == TypeKind::function) {
    const TypeNode& shape = arena_.node(wanted);
    params.assign(shape.children.begin(), shape.children.end() - 1);
    result = shape.children.back();
    // A closure of several parameters where one tuple is passed
    // («{ key, value in }» for a dictionary's elements) takes its elements.
    if (params.size() == 1 && value.params.size() > 1) {
      const TypeNode& tuple = arena_.node(solver().resolved(params.front()));
      if (tuple.kind == TypeKind::tuple && tuple.children.size() == value.params.size()) params = tuple.children;
    }
  } else {
    for (std::size_t i = 0; i < value.params.size(); ++i) params.push_back(solver().fresh());
    result = solver().fresh();
    if (arena_.kind(wanted) == TypeKind::variable) solver().unify(wanted, arena_.function(params, result));
  }
  // Extra declared parameters beyond the expected ones become unknown. Expected parameters the
  // closure does not name are kept, so «{ 42 }» against «(Int) -> Int» still has one parameter.
  params.resize(std::max(params.size(), value.params.size()), TypeArena::unknown);

  // Copies the enclosing code context and marks it as a closure with its own result. codeFrames_
  // notes the frame depth where the closure's scope starts. All three pushes are undone in reverse
  // order below.
  Code inner = code();
  inner.closure = true;
  inner.returns = result;
  codes_.push_back(inner);
  codeFrames_.push_back(frames_.size());
  frames_.emplace_back();
  for (std::size_t i = 0; i < value.params.size(); ++i) {
    std::string name = value.params[i];
    // «$word» names a parameter «word»; «$0» stays.
    if (name.size() > 1 && name.front() == '$' && !isNumberName(name.substr(1))) name.erase(0, 1);
    // An element destructured by its parameter list: «(key, value)».
    if (name.starts_with("(") && name.ends_with(")")) {
      // A parenthesised name is taken apart by bindLoopVariable against the parameter's type.
      bindLoopVariable(name, params[i]);
    } else {
      declare(std::move(name), params[i]);
    }
  }
  // A body of one expression gives the closure's value.
  const IRExpr* single = nullptr;
  if (value.body.size() == 1) {
    if (const auto* s = value.body.front().as<IRStmt::ret>(); s && s->value) single = &**s->value;
    if (const auto* s = value.body.front().as<IRStmt::expr>()) single = &*s->value;
  }
  bool returnsValue = false;
  if (single) {
    // A single expression is typed against the result. It is converted to the result unless that
    // result is Void (the empty tuple), so «{ print(x) }» passed where Void is returned does not
    // fail.
    const TypeId found = expr(*single, result);
    const bool isVoidResult = arena_.kind(solver().resolved(result)) == TypeKind::tuple &&
                              arena_.node(solver().resolved(result)).children.empty();
    if (!isVoidResult) solver().convert(found, result);
    returnsValue = true;
  } else {
    stmts(value.body);
    // Only top-level statements are scanned for «return value». A return nested in an if or a loop
    // is not seen here.
    returnsValue = std::ranges::any_of(value.body, [](const IRStmt& s) {
      const auto* r = s.as<IRStmt::ret>();
      return r && r->value;
    });
  }
  // A body that gives no value, with a result that nothing else has bound, makes the closure
  // return Void.
  if (!returnsValue && solver().isUnbound(result)) solver().unify(result, arena_.voidType());
  frames_.pop_back();
  codeFrames_.pop_back();
  codes_.pop_back();
  // Only the parameters the closure writes are recorded, not any padding kept from the expected
  // type. This step needs a solve in progress on solves_.
  std::vector<TypeId> ownParams(params.begin(), params.begin() + static_cast<std::ptrdiff_t>(value.params.size()));
  solves_.back()->closures.emplace_back(&value, ownParams);
  return arena_.function(std::move(params), result);
}

// Array and dictionary literals take their element types from an expected Array, Set or
// Dictionary, with any optional unwrapped first. Without such a type, fresh variables are unified
// with every element, and an empty literal keeps them unbound.
TypeId Checker::collection(const IRExpr& value, TypeId expected) {
  TypeId wanted = solver().resolved(expected);
  if (arena_.kind(wanted) == TypeKind::optional) wanted = arena_.node(wanted).children.front();
  const TypeNode shape = arena_.node(wanted);
  if (const auto* array = value.as<IRExpr::arrayLit>()) {
    TypeId element = TypeArena::unknown;
    bool isSet = false;
    // An expected «Set<T>» types the elements as T, and the literal then has the Set type itself
    // rather than an array.
    if (shape.kind == TypeKind::array) {
      element = shape.children.front();
    } else if (shape.kind == TypeKind::nominal && decls_.nominal(DeclId{shape.ref}).path == "Set" &&
               shape.children.size() == 1) {
      element = shape.children.front();
      isSet = true;
    }
    const bool typed = element != TypeArena::unknown;
    if (!typed) element = solver().fresh();
    for (const IRExpr& item : array->elements) {
      const TypeId found = expr(item, element);
      // Against a known element type each item only converts to it, so «[1, 2]» against «[Double]»
      // can still type. Untyped literals unify every item with one shared variable instead.
      if (!typed) solver().unify(found, element);
    }
    return isSet ? wanted : arena_.array(element);
  }
  const auto& entries = value.as<IRExpr::dictLit>()->entries;
  // Only an expected Dictionary gives key and value types. Any other expected type leaves both to
  // the entries.
  const bool typed = shape.kind == TypeKind::dictionary;
  const TypeId key = typed ? shape.children[0] : solver().fresh();
  const TypeId mapped = typed ? shape.children[1] : solver().fresh();
  for (const IRDictEntry& entry : entries) {
    const TypeId keyType = expr(entry.key, key);
    const TypeId valueType = expr(entry.value, mapped);
    if (!typed) {
      solver().unify(keyType, key);
      solver().unify(valueType, mapped);
    }
  }
  return arena_.dictionary(key, mapped);
}

}  // namespace tovrane::typing
