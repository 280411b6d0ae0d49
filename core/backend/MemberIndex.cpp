/*
 * Builds, once in the constructor, sorted name tables for every type in ModuleSymbols (properties,
 * functions with their initializers, and enum cases), plus two tables across types: every property
 * by name with its owning type, and every enum case name with the enums that declare it. Per-type
 * filtered tables are added only where a name repeats, and the lookup helpers turn to them only
 * then; otherwise they judge the single member by its own flags. MemberNames gathers several name
 * sources for one membership test, copying small ones and pointing at large ones, and contains()
 * walks nested shared parts once each.
 */
#include "core/backend/MemberIndex.hpp"

#include "core/backend/KotlinNames.hpp"

namespace tovrane {
namespace {

template <typename Member>
using Named = std::vector<std::pair<std::string_view, const Member*>>;

// A property can take a trailing closure's content only if it is stored and per instance (no
// getter, not static) and its type is a function or the named type View.
bool holdsContent(const IRProperty& property) {
  if (property.isStatic || property.getter) return false;
  const auto* named = property.type.as<IRType::named>();
  return property.type.is<IRType::function>() || (named && named->name == "View");
}

MemberIndex::TypeMembers typeMembers(const IRTypeDecl& decl) {
  MemberIndex::TypeMembers members;
  Named<IRProperty> properties;
  properties.reserve(decl.properties.size());
  for (const IRProperty& property : decl.properties) {
    properties.emplace_back(property.name, &property);
    // Overwritten at each match, so the last such property in declaration order is kept.
    if (holdsContent(property)) members.content = &property;
  }
  members.properties = ByName<const IRProperty*>(std::move(properties));
  // Fewer names than properties means some name is declared more than once; for example,
  // properties a, b, a give two names for three. Only then are the filtered tables built, and
  // firstFitting reads them only in that case.
  if (members.properties.names() < decl.properties.size()) {
    Named<IRProperty> instanceProperties, storedProperties;
    for (const IRProperty& property : decl.properties) {
      if (property.isStatic) continue;
      instanceProperties.emplace_back(property.name, &property);
      if (!property.getter) storedProperties.emplace_back(property.name, &property);
    }
    members.instanceProperties = ByName<const IRProperty*>(std::move(instanceProperties));
    members.storedProperties = ByName<const IRProperty*>(std::move(storedProperties));
  }

  Named<IRFunction> functions;
  functions.reserve(decl.functions.size());
  for (const IRFunction& function : decl.functions) {
    functions.emplace_back(function.name, &function);
    // Initializers stay in functions as well, so a plain name lookup there may return one;
    // method() filters them out.
    if (function.isInit) members.initializers.push_back(&function);
  }
  members.functions = ByName<const IRFunction*>(std::move(functions));
  if (members.functions.names() < decl.functions.size()) {
    Named<IRFunction> methods;
    for (const IRFunction& function : decl.functions) {
      if (!function.isInit) methods.emplace_back(function.name, &function);
    }
    members.methods = ByName<const IRFunction*>(std::move(methods));
  }

  Named<IREnumCase> cases;
  cases.reserve(decl.cases.size());
  // Case names are stored without backquotes, so a backquoted case and a plain query for it meet
  // under one key.
  for (const IREnumCase& enumCase : decl.cases) cases.emplace_back(withoutBackquotes(enumCase.name), &enumCase);
  members.cases = ByName<const IREnumCase*>(std::move(cases));
  return members;
}

// The one member of a name that `fits`, or with more of that name the first
// in `fitting`, which holds those that fit.
template <typename Member, typename Fits>
const Member* firstFitting(const ByName<const Member*>& all, const ByName<const Member*>& fitting,
                           std::string_view name, Fits fits) {
  // With several members of the name, the filtered table built for repeats gives the first that
  // fits, or null. With one, its own flags decide; for example, a single static x gives null to
  // instanceProperty("x").
  const std::span<const Member* const> named = all.find(name);
  if (named.size() > 1) return fitting.first(name);
  return named.empty() || !fits(*named.front()) ? nullptr : named.front();
}

}  // namespace

const IRProperty* MemberIndex::TypeMembers::instanceProperty(std::string_view name) const {
  return firstFitting(properties, instanceProperties, name, [](const IRProperty& p) { return !p.isStatic; });
}

const IRProperty* MemberIndex::TypeMembers::storedProperty(std::string_view name) const {
  return firstFitting(properties, storedProperties, name, [](const IRProperty& p) { return !p.isStatic && !p.getter; });
}

const IRFunction* MemberIndex::TypeMembers::method(std::string_view name) const {
  return firstFitting(functions, methods, name, [](const IRFunction& f) { return !f.isInit; });
}

bool MemberIndex::TypeMembers::declares(std::string_view name) const {
  return !properties.find(name).empty() || !functions.find(name).empty();
}

MemberIndex::MemberIndex(const ModuleSymbols& symbols) {
  std::vector<std::pair<std::string_view, OwnedProperty>> owned;
  for (const auto& [path, decl] : symbols.types) {
    types_.emplace_hint(types_.end(), path, typeMembers(*decl));
    for (const IRProperty& property : decl->properties) {
      // owner points at the key inside symbols.types, so the index is usable only while symbols
      // is.
      owned.emplace_back(property.name, OwnedProperty{.owner = &path, .property = &property});
    }
  }
  propertiesNamed_ = ByName<OwnedProperty>(std::move(owned));

  std::vector<std::pair<std::string_view, const std::string*>> declaring;
  for (const auto& entry : symbols.enums) {
    // The pair, not a structured binding: clang 14 lets no lambda capture one.
    const std::string& path = entry.first;
    Named<IREnumCase> cases;
    for (const IREnumCase& enumCase : entry.second.cases) cases.emplace_back(enumCase.name, &enumCase);
    const ByName<const IREnumCase*>& byName =
        enumCases_.emplace_hint(enumCases_.end(), path, ByName<const IREnumCase*>(std::move(cases)))->second;
    // forEachName yields each distinct case name once, so an enum that repeats a case name is
    // still listed once under it.
    byName.forEachName([&](std::string_view name) { declaring.emplace_back(name, &path); });
  }
  enumsWithCase_ = ByName<const std::string*>(std::move(declaring));
}

const MemberIndex::TypeMembers& MemberIndex::type(std::string_view path) const {
  // An unknown path gets this shared empty TypeMembers, whose lookups all come back empty or null,
  // so callers need no check.
  static const TypeMembers none;
  const auto found = types_.find(path);
  return found == types_.end() ? none : found->second;
}

const IREnumCase* MemberIndex::enumCase(std::string_view enumPath, std::string_view name) const {
  const auto found = enumCases_.find(enumPath);
  return found == enumCases_.end() ? nullptr : found->second.first(withoutBackquotes(name));
}

std::span<const std::string* const> MemberIndex::enumsWithCase(std::string_view name) const {
  return enumsWithCase_.find(withoutBackquotes(name));
}

std::span<const MemberIndex::OwnedProperty> MemberIndex::propertiesNamed(std::string_view name) const {
  return propertiesNamed_.find(name);
}

void MemberNames::add(const NameSet& names) {
  // A set of more than 64 names is kept by pointer and must outlive this object; a smaller one is
  // copied into copied_.
  if (names.size() > maxCopied) {
    sets_.insert(&names);
  } else {
    copied_.insert(names.begin(), names.end());
  }
}

void MemberNames::add(const MemberIndex::TypeMembers& members) {
  // Counts distinct property and function names, not members; cases are left out, as declares()
  // ignores them too.
  if (members.properties.names() + members.functions.names() > maxCopied) {
    types_.insert(&members);
  } else {
    const auto copy = [&](std::string_view name) { copied_.emplace(name); };
    members.properties.forEachName(copy);
    members.functions.forEachName(copy);
  }
}

void MemberNames::add(std::shared_ptr<const MemberNames> names) {
  if (!names) return;
  // A small MemberNames is flattened: its copied names are copied and its pointers and shared
  // parts taken over. For example, one with 10 names and 2 set pointers counts 12 pieces and
  // merges. A larger one is kept as a shared part that only contains() looks into.
  if (names->pieces() > maxCopied) {
    parts_.insert(std::move(names));
    return;
  }
  copied_.insert(names->copied_.begin(), names->copied_.end());
  sets_.insert(names->sets_.begin(), names->sets_.end());
  types_.insert(names->types_.begin(), names->types_.end());
  parts_.insert(names->parts_.begin(), names->parts_.end());
}

std::size_t MemberNames::pieces() const { return copied_.size() + sets_.size() + types_.size() + parts_.size(); }

bool MemberNames::holds(std::string_view name) const {
  if (copied_.contains(name)) return true;
  const auto inSet = [&](const NameSet* names) { return names->contains(name); };
  const auto inType = [&](const MemberIndex::TypeMembers* members) { return members->declares(name); };
  // Sets and types held by pointer are scanned one by one after the copied names; shared parts are
  // left to contains().
  return std::any_of(sets_.begin(), sets_.end(), inSet) || std::any_of(types_.begin(), types_.end(), inType);
}

bool MemberNames::contains(std::string_view name) const {
  if (holds(name)) return true;
  // Parts share parts of their own, several of them the same one where
  // supertypes meet again higher up: each is asked once.
  std::vector<const MemberNames*> pending;
  // seen records each part when it is first queued, so a part reachable through several paths is
  // pushed and asked only once.
  std::set<const MemberNames*> seen;
  const auto meet = [&](const MemberNames& names) {
    for (const std::shared_ptr<const MemberNames>& part : names.parts_) {
      if (seen.insert(part.get()).second) pending.push_back(part.get());
    }
  };
  meet(*this);
  // Depth first with an explicit stack; the first part holding the name ends the walk.
  while (!pending.empty()) {
    const MemberNames* part = pending.back();
    pending.pop_back();
    if (part->holds(name)) return true;
    meet(*part);
  }
  return false;
}

}  // namespace tovrane
