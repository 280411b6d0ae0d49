/*
 * Interns type nodes so that structurally equal types share one TypeId. make hashes a node by
 * kind, ref, children and labels, and returns the stored id when an equal node exists. Solver
 * variables skip interning, so each gets a fresh id. A flag kept per id records whether a type
 * holds a variable; it is computed from children, which already exist. map rebuilds a changed type
 * bottom-up through make, so its results are interned too, and optionals never nest.
 */
#include "core/typing/Types.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace tovrane::typing {

// The default node (kind unknown, no children) is made first so that it gets id 0, the id
// TypeArena::unknown names; every later type has a higher id.
TypeArena::TypeArena() { make(TypeNode{}); }

std::size_t TypeArena::Hash::operator()(const TypeNode& node) const {
  // Kind and ref are mixed first, then each child id and label is folded in order, so tuples of
  // the same elements in another order hash apart; equal nodes hash alike because equality
  // compares these same fields.
  std::size_t hash = static_cast<std::size_t>(node.kind) * 0x9E3779B97F4A7C15ull ^ node.ref;
  for (const TypeId child : node.children) hash = hash * 31 + static_cast<std::uint32_t>(child);
  for (const std::string& label : node.labels) hash = hash * 31 + std::hash<std::string>()(label);
  return hash;
}

TypeId TypeArena::make(TypeNode node) {
  // A variable node is pushed without a lookup, so even two variable nodes with the same ref would
  // get two ids.
  if (node.kind == TypeKind::variable) {
    const TypeId id{static_cast<std::uint32_t>(nodes_.size())};
    nodes_.push_back(std::move(node));
    holdsVariable_.push_back(true);
    return id;
  }
  // Labels that are all empty are no labels: a tuple written without them
  // is the same type.
  bool labelled = false;
  for (const std::string& label : node.labels) labelled = labelled || !label.empty();
  // Clearing the labels before the lookup gives tuple({a, b}) and tuple({a, b}, {"", ""}) the same
  // id.
  if (!labelled) node.labels.clear();
  if (const auto found = interned_.find(node); found != interned_.end()) return found->second;
  const TypeId id{static_cast<std::uint32_t>(nodes_.size())};
  interned_.emplace(node, id);
  // Pushed before the node, but both vectors grow together, so the flag's index equals the new id.
  holdsVariable_.push_back(std::ranges::any_of(node.children, [&](TypeId child) { return holdsVariable(child); }));
  nodes_.push_back(std::move(node));
  return id;
}

TypeId TypeArena::nominal(DeclId decl, std::vector<TypeId> args) {
  return make(TypeNode{TypeKind::nominal, static_cast<std::uint32_t>(decl), std::move(args), {}});
}

TypeId TypeArena::optional(TypeId wrapped) {
  // An optional of an optional stays one layer deep: Kotlin has no second one.
  if (kind(wrapped) == TypeKind::optional) return wrapped;
  return make(TypeNode{TypeKind::optional, 0, {wrapped}, {}});
}

TypeId TypeArena::array(TypeId element) { return make(TypeNode{TypeKind::array, 0, {element}, {}}); }

TypeId TypeArena::dictionary(TypeId key, TypeId value) {
  return make(TypeNode{TypeKind::dictionary, 0, {key, value}, {}});
}

TypeId TypeArena::tuple(std::vector<TypeId> elements, std::vector<std::string> labels) {
  // Missing labels become "": tuple({Int, String}, {"x"}) stores {"x", ""}, and an all-empty list
  // is then dropped by make.
  labels.resize(elements.size());
  return make(TypeNode{TypeKind::tuple, 0, std::move(elements), std::move(labels)});
}

TypeId TypeArena::function(std::vector<TypeId> params, TypeId result, std::vector<std::string> labels) {
  // Labels, when given, are padded or cut to one per parameter; the result goes last among the
  // children, so a function of n parameters has n + 1 children.
  if (!labels.empty()) labels.resize(params.size());
  params.push_back(result);
  return make(TypeNode{TypeKind::function, 0, std::move(params), std::move(labels)});
}

TypeId TypeArena::metatype(TypeId instance) { return make(TypeNode{TypeKind::metatype, 0, {instance}, {}}); }

TypeId TypeArena::param(ParamId param) {
  return make(TypeNode{TypeKind::param, static_cast<std::uint32_t>(param), {}, {}});
}

TypeId TypeArena::associated(TypeId base, std::string name) {
  return make(TypeNode{TypeKind::associated, 0, {base}, {std::move(name)}});
}

// The counter only grows, so variable numbers are never reused in an arena.
TypeId TypeArena::variable() { return make(TypeNode{TypeKind::variable, variables_++, {}, {}}); }

TypeId TypeArena::map(TypeId id, const std::function<TypeId(TypeId)>& leaf) {
  const std::size_t count = node(id).children.size();
  // Only leaves reach the callback; an inner node is rebuilt from its mapped parts.
  if (count == 0) return leaf(id);
  // Most types map to themselves: the node is copied once a part changes.
  // Mapping a part may add nodes, so the node is looked up again each time.
  std::optional<TypeNode> mapped;
  for (std::size_t i = 0; i < count; ++i) {
    const TypeId child = node(id).children[i];
    const TypeId next = map(child, leaf);
    if (next == child) continue;
    if (!mapped) mapped = node(id);
    mapped->children[i] = next;
  }
  if (!mapped) return id;
  if (mapped->kind == TypeKind::optional) return optional(mapped->children.front());
  // The changed copy is interned, so mapping into a shape that already exists returns that
  // existing id.
  return make(std::move(*mapped));
}

bool TypeArena::any(TypeId id, const std::function<bool(TypeId)>& test) const {
  // Pre-order walk that stops at the first part that passes.
  if (test(id)) return true;
  for (const TypeId child : node(id).children) {
    if (any(child, test)) return true;
  }
  return false;
}

TypeId TypeArena::unwrapped(TypeId id) const {
  while (kind(id) == TypeKind::optional) id = node(id).children.front();
  return id;
}

}  // namespace tovrane::typing
