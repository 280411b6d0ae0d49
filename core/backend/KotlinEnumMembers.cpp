// Members of enum classes that Kotlin's Enum already has: their declarations
// and their uses are written under another name.
#include <algorithm>
#include <iterator>

#include "core/backend/KotlinBackend.hpp"

namespace tovrane {

namespace {

// Members Kotlin's Enum declares final: an enum class cannot have its own.
constexpr std::string_view enumMembers[] = {"name", "ordinal", "compareTo", "hashCode", "equals",
                                            "getDeclaringClass"};

}  // namespace

std::string renamedEnumMember(std::string_view name) { return kw(std::string(name) + "_"); }

NameSet KotlinEmitter::enumClashes(const IRTypeDecl& decl) const {
  NameSet clashes;
  if (decl.kind != IRTypeKind::enum_ || decl.cases.empty()) return clashes;
  const auto named = [&](std::string_view name) {
    if (std::ranges::find(enumMembers, name) != std::end(enumMembers)) clashes.insert(std::string(name));
  };
  for (const IRProperty& property : decl.properties) {
    if (!property.isStatic) named(property.name);
  }
  for (const IRFunction& function : decl.functions) {
    if (!function.isStatic && !function.isInit) named(function.name);
  }
  return clashes;
}

std::string KotlinEmitter::memberName(std::string_view name) const {
  return scope.renamedMembers.contains(name) ? renamedEnumMember(name) : kw(name);
}

bool KotlinEmitter::renamesEnumMember(const IRExpr& base, std::string_view name) {
  if (std::ranges::find(enumMembers, name) == std::end(enumMembers)) return false;
  if (!enumRenames_) {
    NameSet renamed;
    NameSet elsewhere;
    for (const auto& [path, info] : symbols.enums) {
      const auto type = symbols.types.find(path);
      if (info.sealed || type == symbols.types.end()) continue;
      const NameSet clashes = enumClashes(*type->second);
      renamed.insert(clashes.begin(), clashes.end());
    }
    for (const auto& [path, type] : symbols.types) {
      const auto info = symbols.enums.find(path);
      if (info != symbols.enums.end() && !info->second.sealed && !type->cases.empty()) continue;
      for (const IRProperty& property : type->properties) elsewhere.insert(property.name);
      for (const IRFunction& function : type->functions) elsewhere.insert(function.name);
    }
    enumRenames_.emplace(std::move(renamed), std::move(elsewhere));
  }
  if (!enumRenames_->first.contains(name)) return false;
  // The module type base has, where Swift tells it; a type the module does
  // not declare has Kotlin's own members.
  std::optional<std::string> type;
  if (types.typeOf(base) != typing::TypeArena::unknown) {
    type = moduleTypeOfValue(base);
    if (!type) return false;
  }
  if (type) {
    const auto info = symbols.enums.find(*type);
    const auto decl = symbols.types.find(*type);
    return info != symbols.enums.end() && !info->second.sealed && decl != symbols.types.end() &&
           enumClashes(*decl->second).contains(name);
  }
  return !enumRenames_->second.contains(name);
}

}  // namespace tovrane
