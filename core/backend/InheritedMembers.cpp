/*
 * Gathers the member names a type declaration inherits, walking each supertype chain to a bounded
 * depth. above gives one type's own members plus its resolved supertypes' names one level lower,
 * memoized per call in the walk and, across calls, in kept_. supertype turns an inherits entry
 * into a key of the module's type map.
 */
#include "core/backend/InheritedMembers.hpp"

namespace tovrane {

InheritedMembers::InheritedMembers(const ModuleSymbols& symbols, const MemberIndex& members)
    : symbols_(symbols), members_(members) {}

MemberNames InheritedMembers::of(const IRTypeDecl& decl, std::string_view path) {
  MemberNames names;
  Walk walk;
  for (const std::string& entry : decl.inherits) {
    const std::optional<std::string_view> parent = supertype(entry, path);
    // A type naming itself lends it nothing it does not declare.
    if (parent && *parent != path) names.add(above({*parent, maxDepth - 1}, walk));
  }
  return names;
}

// Each step lowers levels, so cycles end; at zero only the type's own members count.
InheritedMembers::Names InheritedMembers::above(const Reach& reach, Walk& walk) {
  if (const auto kept = kept_.find(reach); kept != kept_.end()) return kept->second;
  if (const auto met = walk.find(reach); met != walk.end()) return met->second;
  auto names = std::make_shared<MemberNames>();
  const auto& [path, levels] = reach;
  names->add(members_.type(path));
  if (levels > 0) {
    for (const std::string& entry : symbols_.types.find(path)->second->inherits) {
      if (const std::optional<std::string_view> parent = supertype(entry, path)) {
        names->add(above({*parent, levels - 1}, walk));
      }
    }
  }
  // A path and depth is kept across calls only once it has been worked out twice.
  std::bitset<maxDepth>& workedOut = workedOut_[path];
  if (workedOut.test(static_cast<std::size_t>(levels))) kept_.emplace(reach, names);
  workedOut.set(static_cast<std::size_t>(levels));
  walk.emplace(reach, names);
  return names;
}

std::optional<std::string_view> InheritedMembers::supertype(std::string_view entry, std::string_view context) const {
  const std::optional<std::string> path = symbols_.typePath(entry, context);
  const auto found = path ? symbols_.types.find(*path) : symbols_.types.end();
  if (found == symbols_.types.end()) return std::nullopt;
  // The map key's view outlives the temporary resolved path.
  return found->first;
}

}  // namespace tovrane
