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
// Names no entry of an enum class can have: the members every entry has and
// the static members of every enum class.
constexpr std::string_view clashingEntries[] = {"name", "ordinal", "values", "entries"};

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

std::string KotlinEmitter::caseName(std::string_view enumPath, std::string_view name) const {
  name = withoutBackquotes(name);
  if (std::ranges::find(clashingEntries, name) == std::end(clashingEntries)) return kw(name);
  const auto info = symbols.enums.find(enumPath);
  const auto type = symbols.types.find(enumPath);
  if (info == symbols.enums.end() || info->second.sealed || type == symbols.types.end()) return kw(name);
  std::string key(enumPath);
  key.append(1, '\0').append(name);
  if (const auto found = caseNames_.find(key); found != caseNames_.end()) return found->second;
  // What the enumeration has by name: its cases, its members and the names
  // its renamed members and cases are written under.
  const IRTypeDecl& decl = *type->second;
  NameSet taken;
  for (const IREnumCase& enumCase : decl.cases) taken.insert(std::string(withoutBackquotes(enumCase.name)));
  for (const IRProperty& property : decl.properties) taken.insert(property.name);
  for (const IRFunction& function : decl.functions) taken.insert(function.name);
  for (const std::string& member : enumClashes(decl)) taken.insert(member + "_");
  // Cases renamed in the order the enumeration declares them, so that two
  // never take one name.
  std::string written;
  for (const IREnumCase& enumCase : decl.cases) {
    const std::string_view caseName = withoutBackquotes(enumCase.name);
    if (std::ranges::find(clashingEntries, caseName) == std::end(clashingEntries)) continue;
    std::string candidate = std::string(caseName) + "_";
    while (taken.contains(candidate)) candidate += "_";
    taken.insert(candidate);
    if (caseName == name) written = kw(candidate);
  }
  if (written.empty()) return kw(name);
  return caseNames_.emplace(std::move(key), std::move(written)).first->second;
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
