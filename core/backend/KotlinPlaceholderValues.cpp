// Placeholders where the Kotlin needs a value of a type. TODO(…) is of type
// Nothing, which fits a parameter of one type but leaves an overloaded call
// ambiguous (Color(…), Text(…), Mod.padding(…)), an operator unresolved and
// a member unknown. Where the type the place stands for is known, the
// placeholder is cast to it; where not, the place grows to the expression
// around it (a call, an operation), whose value the code around may know
// the type of. Growing loses nothing at run time: the placeholder throws
// before the call or the operation would happen.
#include <span>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/LibraryTypes.hpp"
#include "core/support/Text.hpp"

namespace tovrane {

std::optional<IRType> KotlinEmitter::placeholderType(const IRExpr& place, const Hint& hint) {
  // The type its position expects, else the Swift value's (a call of a
  // type by its name makes a value of it), as the typing knows them.
  std::optional<IRType> type = hint.type;
  if (!type || type->is<IRType::inferred>()) type = expectedTypeOf(place);
  if (!type || type->is<IRType::inferred>()) type = typeOf(place);
  if (!type || type->is<IRType::inferred>()) return std::nullopt;
  // Every name in it must be one Kotlin knows where the placeholder stands:
  // not a generic parameter of a callee, nor a platform type without a
  // counterpart.
  const auto nameable = [this](const auto& self, const IRType& inner) -> bool {
    const auto all = [&](const std::vector<IRType>& types) {
      return std::ranges::all_of(types, [&](const IRType& each) { return self(self, each); });
    };
    if (const auto* named = inner.as<IRType::named>()) {
      const std::string_view name = named->name;
      // A view of the module is a composable function, no type of values.
      const std::optional<std::string> path = typePath(name);
      if (path && symbols.views.contains(*path)) return false;
      const bool known = scope.typeParams.contains(name) || path || memberType(name) ||
                         libraryQualifier(name) || runtimeGlobals().contains(std::string(name)) ||
                         knownGlobals().contains(name) || typeName(name) != kwPath(name);
      return known && all(named->args);
    }
    if (const auto* optional = inner.as<IRType::optional>()) return self(self, *optional->wrapped);
    if (const auto* array = inner.as<IRType::array>()) return self(self, *array->element);
    if (const auto* dictionary = inner.as<IRType::dictionary>()) {
      return self(self, *dictionary->key) && self(self, *dictionary->value);
    }
    if (const auto* tuple = inner.as<IRType::tuple>()) return tuple->elements.size() <= 3 && all(tuple->elements);
    if (const auto* function = inner.as<IRType::function>()) return all(function->params) && self(self, *function->result);
    return false;
  };
  if (!nameable(nameable, *type)) return std::nullopt;
  return type;
}

std::string KotlinEmitter::typedPlaceholder(std::string text, const IRExpr& place, const Hint& hint) {
  const std::optional<IRType> type = placeholderType(place, hint);
  return type ? typedPlaceholder(std::move(text), *type) : text;
}

std::string KotlinEmitter::typedPlaceholder(std::string text, const IRType& type) const {
  const std::string written = kt(type);
  if (written.empty()) return text;
  return "(" + text + " as " + written + ")";
}

std::uint32_t KotlinEmitter::placesIn(const std::string& text) const {
  if (!holdsBlocks_) return static_cast<std::uint32_t>(placeholderPlaces(text));
  Writer line;
  line.line(text);
  return static_cast<std::uint32_t>(placeholderPlaces(blocks_.text(line)));
}

std::string KotlinEmitter::grownPlaceholder(std::string kept, std::span<const std::string> dropped,
                                            std::uint32_t pieces) {
  std::uint32_t places = pieces;
  for (const std::string& text : dropped) places += placesIn(text);
  if (places == 0) return kept;
  countLeftOut("Teile des Ausdrucks", pieces);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + a temporary.
  kept += ' ';
  kept += untranslatedNote("Teile des Ausdrucks", places);
  return kept;
}

}  // namespace tovrane
