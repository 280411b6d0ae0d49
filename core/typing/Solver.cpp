/*
 * Keeps the type variables of one statement and binds them as types are compared. Each variable's
 * binding and literal kind live in variables_, keyed by the ref of the variable's arena node.
 * unify and convert first follow bindings through known, then call bind. bind records every change
 * on trail_, so rollback can undo everything after a mark. resolved and finished rebuild types
 * with bindings replaced. finished, applyDefaults and defaulted give unbound literal variables the
 * library's Int, Double, String or Bool, and each of these is looked up once per kind in
 * defaults_.
 */
#include "core/typing/Solver.hpp"

#include <string_view>

namespace tovrane::typing {
namespace {

// The protocol through which a type takes literals of a kind.
std::string_view literalProtocol(LiteralKind literal) {
  switch (literal) {
    case LiteralKind::integer: return "ExpressibleByIntegerLiteral";
    case LiteralKind::floating: return "ExpressibleByFloatLiteral";
    case LiteralKind::string: return "ExpressibleByStringLiteral";
    case LiteralKind::boolean: return "ExpressibleByBooleanLiteral";
    case LiteralKind::none: break;
  }
  // LiteralKind::none gives an empty name; accepts returns before asking for it with none.
  return {};
}

// Two literal kinds that one variable can be both of: an integer literal
// beside a floating one makes both floating («1 + 2.5»).
std::optional<LiteralKind> combined(LiteralKind a, LiteralKind b) {
  // none adds nothing, so the other kind stands. combined(none, string) is string,
  // combined(integer, floating) is floating, and combined(string, boolean) has no value, which
  // makes bind refuse to join two such variables.
  if (a == LiteralKind::none) return b;
  if (b == LiteralKind::none || a == b) return a;
  if ((a == LiteralKind::integer && b == LiteralKind::floating) ||
      (a == LiteralKind::floating && b == LiteralKind::integer)) {
    return LiteralKind::floating;
  }
  return std::nullopt;
}

}  // namespace

// arena_ is the arena that decls uses, so variables made here and types settled there share one
// set of nodes.
Solver::Solver(TypeDecls& decls) : decls_(decls), arena_(decls.arena()) {}

TypeId Solver::fresh(LiteralKind literal) {
  const TypeId made = arena_.variable();
  // The entry is keyed by the node's ref, which is the same key that variable() looks up, so it
  // exists before the new type is used anywhere.
  variables_.emplace(arena_.node(made).ref, Variable{std::nullopt, literal});
  return made;
}

Solver::Variable* Solver::variable(TypeId type) {
  // A node of any other kind has no entry, so variable() also serves as the test for being a
  // variable. A variable node whose entry was cleared by reset gives null too.
  if (arena_.kind(type) != TypeKind::variable) return nullptr;
  const auto found = variables_.find(arena_.node(type).ref);
  return found == variables_.end() ? nullptr : &found->second;
}

const Solver::Variable* Solver::variable(TypeId type) const {
  if (arena_.kind(type) != TypeKind::variable) return nullptr;
  const auto found = variables_.find(arena_.node(type).ref);
  return found == variables_.end() ? nullptr : &found->second;
}

TypeId Solver::shallow(TypeId type) const {
  // Follows a chain of bindings. If a is bound to b and b is bound to Int, the result is Int. It
  // stops at the first type that is not a bound variable.
  while (const Variable* bound = variable(type)) {
    if (!bound->binding) break;
    type = *bound->binding;
  }
  return type;
}

TypeId Solver::resolved(TypeId type) {
  type = shallow(type);
  // An associated type settles once its base is bound, with or without variables left.
  if (!arena_.holdsVariable(type)) return decls_.settled(type);
  return decls_.settled(arena_.map(type, [this](TypeId leaf) {
    const TypeId next = shallow(leaf);
    // A leaf that shallow leaves as it is, is not a bound variable and is kept. A bound one is
    // replaced by its binding, which may itself hold variables and so is resolved in turn.
    return next == leaf ? leaf : resolved(next);
  }));
}

TypeId Solver::finished(TypeId type) {
  type = resolved(type);
  if (!arena_.holdsVariable(type)) return type;
  // After resolved, every variable left is unbound. Nothing is bound here and the trail is
  // untouched, unlike applyDefaults and defaulted.
  return decls_.settled(arena_.map(type, [this](TypeId leaf) {
    const Variable* open = variable(leaf);
    if (!open) return leaf;
    return open->literal == LiteralKind::none ? TypeArena::unknown : defaultOf(open->literal);
  }));
}

TypeId Solver::known(TypeId type) {
  type = shallow(type);
  // Only an associated type can turn into another type once its base is bound, so only it pays for
  // a deep resolve. Every other type is just followed at the top.
  return arena_.kind(type) == TypeKind::associated ? resolved(type) : type;
}

bool Solver::undecided(TypeId type) const {
  // Types reach here through known, which replaces the bound variables inside an associated type,
  // so any variable part found here is unbound.
  return arena_.kind(type) == TypeKind::associated &&
         arena_.any(type, [&](TypeId part) { return variable(part) != nullptr; });
}

void Solver::applyDefaults() {
  for (auto& [number, state] : variables_) {
    if (state.binding || state.literal == LiteralKind::none) continue;
    // The binding is put on the trail, so rolling back to an earlier mark undoes defaults as well.
    // Each variable is handled on its own, so the map's order does not matter.
    trail_.push_back(Change{number, state.literal, true});
    state.binding = defaultOf(state.literal);
  }
}

TypeId Solver::defaulted(TypeId type) {
  type = shallow(type);
  const Variable* open = variable(type);
  if (!open || open->binding || open->literal == LiteralKind::none) return type;
  const TypeId fallback = defaultOf(open->literal);
  // Unlike finished, this binds the variable through bind, so later uses of it see the default and
  // a rollback can undo it.
  bind(type, fallback);
  return fallback;
}

TypeId Solver::defaultOf(LiteralKind literal) {
  // There is one cache entry per enumerator, indexed by its value, so each default is looked up at
  // most once per Solver. The callers shown here never pass none.
  std::optional<TypeId>& known = defaults_[static_cast<int>(literal)];
  if (!known) {
    const std::string_view name = literal == LiteralKind::integer    ? "Int"
                                  : literal == LiteralKind::floating ? "Double"
                                  : literal == LiteralKind::string   ? "String"
                                  : literal == LiteralKind::boolean  ? "Bool"
                                                                     : "";
    const std::optional<DeclId> decl = decls_.library(name);
    // A library without that type caches unknown, which agrees with every type in unify and
    // convert.
    known = decl ? arena_.nominal(*decl) : TypeArena::unknown;
  }
  return *known;
}

bool Solver::isUnbound(TypeId type) const {
  const Variable* open = variable(shallow(type));
  return open && !open->binding;
}

bool Solver::accepts(LiteralKind literal, TypeId type) {
  if (literal == LiteralKind::none) return true;
  switch (arena_.kind(type)) {
    case TypeKind::unknown:
    case TypeKind::param:
    // These kinds cannot be checked against a literal yet, so they take any literal.
    case TypeKind::associated: return true;
    case TypeKind::nominal: {
      const DeclId decl{arena_.node(type).ref};
      if (decls_.conforms(decl, literalProtocol(literal))) return true;
      // A string literal of one character is a Character too.
      return literal == LiteralKind::string && decls_.conforms(decl, "ExpressibleByExtendedGraphemeClusterLiteral");
    }
    // Optionals, collections, tuples, functions and the rest take no literal. convert unwraps an
    // optional before it binds a literal variable.
    default: return false;
  }
}

bool Solver::occurs(TypeId var, TypeId type) const {
  // Refuses bindings such as T to [T]. resolved would otherwise keep replacing T inside its own
  // binding.
  return arena_.any(type, [&](TypeId part) { return shallow(part) == var; });
}

bool Solver::bind(TypeId var, TypeId type) {
  // There are two cases. Joining two unbound variables puts the merged literal kind on the other
  // one and binds var to it: an integer var joined to a floating variable makes that variable
  // floating. Binding to any other type needs the literal to be accepted and var not to occur in
  // the type.
  Variable* open = variable(var);
  if (!open) return false;
  if (Variable* other = variable(type); other && !other->binding) {
    // A variable joined to itself is already one, and binding it to itself would make shallow
    // loop.
    if (type == var) return true;
    const std::optional<LiteralKind> kind = combined(open->literal, other->literal);
    if (!kind) return false;
    // The old kind is recorded before it changes, so that rollback restores it.
    trail_.push_back(Change{arena_.node(type).ref, other->literal, false});
    other->literal = *kind;
  } else {
    if (!accepts(open->literal, type)) return false;
    if (occurs(var, type)) return false;
  }
  // The entry holds var's literal kind before binding and bound=true, so rollback clears the
  // binding.
  trail_.push_back(Change{arena_.node(var).ref, open->literal, true});
  open->binding = type;
  return true;
}

void Solver::rollback(std::size_t mark) {
  // Undoes changes newest first, because one variable can appear several times. With mark 3 and
  // five entries, the fifth and then the fourth are undone.
  while (trail_.size() > mark) {
    const Change change = trail_.back();
    trail_.pop_back();
    Variable& state = variables_.at(change.variable);
    if (change.bound) state.binding.reset();
    state.literal = change.literal;
  }
}

void Solver::reset() {
  // defaults_ is kept, since it depends only on the library. Arena nodes of forgotten variables no
  // longer count as variables.
  variables_.clear();
  trail_.clear();
}

bool Solver::unify(TypeId a, TypeId b) {
  a = known(a);
  b = known(b);
  if (a == b) return true;
  // Unknown agrees with every type and binds nothing on the other side.
  if (arena_.kind(a) == TypeKind::unknown || arena_.kind(b) == TypeKind::unknown) return true;
  if (undecided(a) || undecided(b)) return true;
  if (variable(a)) return bind(a, b);
  if (variable(b)) return bind(b, a);
  const TypeNode& left = arena_.node(a);
  const TypeNode& right = arena_.node(b);
  // Structural types must match in kind, in ref (the declaration or parameter) and in child count.
  // Associated types must also match in their member names.
  if (left.kind != right.kind || left.ref != right.ref || left.children.size() != right.children.size()) return false;
  if (left.kind == TypeKind::associated && left.labels != right.labels) return false;
  // Copied: binding may add nodes to the arena and move the nodes.
  const std::vector<TypeId> leftChildren = left.children;
  const std::vector<TypeId> rightChildren = right.children;
  bool same = true;
  // unify is called before `&&`, so every pair of children is unified even after one fails.
  // Bindings from those later pairs stay unless the caller rolls back to a mark.
  for (std::size_t i = 0; i < leftChildren.size(); ++i) same = unify(leftChildren[i], rightChildren[i]) && same;
  return same;
}

bool Solver::convert(TypeId from, TypeId to) {
  from = known(from);
  to = known(to);
  if (from == to) return true;
  const TypeKind fromKind = arena_.kind(from);
  const TypeKind toKind = arena_.kind(to);
  if (fromKind == TypeKind::unknown || toKind == TypeKind::unknown) return true;
  if (undecided(from) || undecided(to)) return true;
  // When the target is a variable, two variables are joined, and any other source type becomes the
  // target's binding.
  if (variable(to)) return variable(from) ? unify(from, to) : bind(to, from);
  if (const Variable* open = variable(from)) {
    // A literal where an optional is expected is its wrapped value.
    if (toKind == TypeKind::optional && open->literal != LiteralKind::none) {
      // A literal 5 where Int? is expected is converted to Int, which binds the variable to Int
      // instead of failing in accepts.
      return convert(from, arena_.node(to).children.front());
    }
    return bind(from, to);
  }
  const std::vector<TypeId> fromChildren = arena_.node(from).children;
  const std::vector<TypeId> toChildren = arena_.node(to).children;
  switch (toKind) {
    case TypeKind::optional:
      // Optional into optional converts the wrapped types. A plain value into an optional converts
      // to the wrapped type, so Int goes where Int? is expected.
      if (fromKind == TypeKind::optional) return convert(fromChildren.front(), toChildren.front());
      return convert(from, toChildren.front());
    case TypeKind::nominal: {
      const DeclId target{arena_.node(to).ref};
      const Nominal& expected = decls_.nominal(target);
      if (expected.library && (expected.path == "Any" || expected.path == "AnyObject" || expected.path == "AnyHashable")) {
        // These library types take any value.
        return true;
      }
      if (fromKind == TypeKind::param || fromKind == TypeKind::associated) return true;
      // A tuple, function or collection may stand for a protocol, and an optional may not. None of
      // them can be a non-protocol nominal.
      if (fromKind != TypeKind::nominal) return expected.kind == IRTypeKind::protocol && fromKind != TypeKind::optional;
      const DeclId source{arena_.node(from).ref};
      // Within one declaration the generic arguments must be equal, not merely convertible.
      if (source == target) return unify(from, to);
      if (expected.kind == IRTypeKind::protocol) return decls_.conforms(source, expected.path);
      // A subclass where its superclass is expected.
      for (std::optional<TypeId> super = decls_.superclass(source); super;
           super = decls_.superclass(DeclId{arena_.node(*super).ref})) {
        // The superclass carries the arguments its subclass gives it, so Sub<Int> where Base<T> is
        // expected unifies Base<Int> with the target.
        if (DeclId{arena_.node(*super).ref} == target) return unify(*super, to);
      }
      return false;
    }
    case TypeKind::array:
      if (fromKind != TypeKind::array) return false;
      return convert(fromChildren.front(), toChildren.front());
    case TypeKind::dictionary:
      if (fromKind != TypeKind::dictionary) return false;
      return convert(fromChildren[0], toChildren[0]) && convert(fromChildren[1], toChildren[1]);
    case TypeKind::tuple: {
      if (fromKind != TypeKind::tuple || fromChildren.size() != toChildren.size()) return false;
      bool all = true;
      // Every element is converted, even after one fails.
      for (std::size_t i = 0; i < toChildren.size(); ++i) all = convert(fromChildren[i], toChildren[i]) && all;
      return all;
    }
    case TypeKind::function: {
      if (fromKind != TypeKind::function || fromChildren.size() != toChildren.size()) return false;
      bool all = true;
      // The last child is the result. Parameters convert the other way: a function taking Any may
      // stand where one taking Int is expected.
      for (std::size_t i = 0; i + 1 < toChildren.size(); ++i) all = convert(toChildren[i], fromChildren[i]) && all;
      return convert(fromChildren.back(), toChildren.back()) && all;
    }
    case TypeKind::metatype:
      if (fromKind != TypeKind::metatype) return false;
      return convert(fromChildren.front(), toChildren.front());
    // Other targets, such as a generic parameter or an associated type, only accept the same type.
    default: return unify(from, to);
  }
}

}  // namespace tovrane::typing
