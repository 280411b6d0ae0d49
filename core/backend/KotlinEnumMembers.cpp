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
  // The module type base is known to have, where it is known: from the
  // types of locals, parameters, properties and member chains first.
  std::optional<std::string> type;
  std::optional<IRType> known = knownType(base);
  if (const auto* wrapper = known ? known->as<IRType::optional>() : nullptr) known = IRType(*wrapper->wrapped);
  if (const auto* named = known ? known->as<IRType::named>() : nullptr) {
    // A type the module does not declare has Kotlin's own members.
    type = typePath(named->name);
    if (!type) return false;
  } else if (base.is<IRExpr::selfRef>()) {
    type = scope.typeName;
  } else if (const auto* ident = base.as<IRExpr::ident>()) {
    if (const auto found = scope.varClass.find(ident->name); found != scope.varClass.end()) type = found->second;
  } else if (const auto* member = base.as<IRExpr::member>(); member && member->base) {
    if (const auto* owner = (*member->base)->as<IRExpr::ident>()) {
      const std::optional<std::string> path = typePath(owner->name);
      if (path && symbols.enums.contains(*path)) type = path;
    }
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
