// Generic parameters of Swift types and functions as Kotlin type parameters.
// Swift's conformance constraints become upper bounds where Kotlin has a
// type to name: a protocol or class of the module, and Comparable. The
// others (Hashable, Codable, Identifiable, Numeric …) have no Kotlin
// interface the converted types implement, so the parameter is written
// without them: a bound nothing satisfies would reject every use.
#include <algorithm>

#include "core/backend/KotlinBackend.hpp"
#include "core/support/Text.hpp"

namespace tovrane {

NameSet genericNames(const std::optional<std::vector<IRGenericParam>>& generics) {
  NameSet names;
  if (generics) {
    for (const IRGenericParam& param : *generics) names.insert(param.name);
  }
  return names;
}

bool isViewConstrained(const IRGenericParam& param) {
  return std::find(param.constraints.begin(), param.constraints.end(), "View") != param.constraints.end();
}

bool mentionsAny(const IRType& type, const NameSet& names) {
  if (names.empty()) return false;
  const auto any = [&](const std::vector<IRType>& types) {
    return std::any_of(types.begin(), types.end(), [&](const IRType& inner) { return mentionsAny(inner, names); });
  };
  if (const auto* named = type.as<IRType::named>()) return names.contains(named->name) || any(named->args);
  if (const auto* optional = type.as<IRType::optional>()) return mentionsAny(*optional->wrapped, names);
  if (const auto* array = type.as<IRType::array>()) return mentionsAny(*array->element, names);
  if (const auto* dictionary = type.as<IRType::dictionary>()) {
    return mentionsAny(*dictionary->key, names) || mentionsAny(*dictionary->value, names);
  }
  if (const auto* tuple = type.as<IRType::tuple>()) return any(tuple->elements);
  if (const auto* function = type.as<IRType::function>()) {
    return any(function->params) || mentionsAny(*function->result, names);
  }
  return false;
}

std::optional<std::string> KotlinEmitter::kotlinBound(std::string_view constraint, std::string_view param) const {
  if (constraint == "Comparable") return "Comparable<" + kw(param) + ">";
  const std::optional<std::string> path = typePath(text::replaceAll(constraint, "any ", ""));
  if (path && symbols.protocols.contains(*path)) return protocolType(*path);
  if (path && symbols.classes.contains(*path)) return kwNested(*path);
  return std::nullopt;
}

KotlinEmitter::TypeParams KotlinEmitter::typeParamList(std::span<const IRGenericParam> generics,
                                                   std::string_view variance) const {
  std::vector<std::pair<std::string, std::vector<std::string>>> bounded;
  for (const IRGenericParam& param : generics) {
    std::vector<std::string> bounds;
    for (const std::string& constraint : param.constraints) {
      std::optional<std::string> bound = kotlinBound(constraint, param.name);
      if (bound && std::find(bounds.begin(), bounds.end(), *bound) == bounds.end()) bounds.push_back(std::move(*bound));
    }
    bounded.emplace_back(kw(param.name), std::move(bounds));
  }
  TypeParams result;
  if (bounded.empty()) return result;
  // Kotlin takes one bound in the brackets; more go to a where clause.
  const bool inClause = std::any_of(bounded.begin(), bounded.end(), [](const auto& p) { return p.second.size() > 1; });
  std::vector<std::string> list;
  std::vector<std::string> clause;
  for (const auto& [name, bounds] : bounded) {
    std::string entry = std::string(variance) + name;
    if (!inClause && !bounds.empty()) entry += " : " + bounds.front();
    list.push_back(std::move(entry));
    if (inClause) {
      for (const std::string& bound : bounds) clause.push_back(name + " : " + bound);
    }
  }
  // Appended piece by piece: GCC 12 sees an overlap in «"<" + text» that is not there.
  result.list.append("<").append(text::join(list, ", ")).append(">");
  if (!clause.empty()) result.where.append(" where ").append(text::join(clause, ", "));
  return result;
}

KotlinEmitter::TypeParams KotlinEmitter::typeParams(const std::optional<std::vector<IRGenericParam>>& generics,
                                                   bool withoutViews) const {
  if (!generics) return {};
  std::vector<IRGenericParam> kept;
  for (const IRGenericParam& param : *generics) {
    if (!(withoutViews && isViewConstrained(param))) kept.push_back(param);
  }
  return typeParamList(kept, "");
}

}  // namespace tovrane
