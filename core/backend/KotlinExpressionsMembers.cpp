// Identifiers, member accesses and what the emitter infers about names: the
// module enumeration an expression has, the element class of an array
// property, whether a name is known. Leading-dot members get their
// qualifier from one ordered rule table.
#include <algorithm>
#include <cctype>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/SwiftSpelling.hpp"
#include "core/backend/LibraryTypes.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

bool startsLowercase(std::string_view name) {
  const std::vector<std::string_view> characters = text::graphemes(text::prefixGraphemes(name, 1));
  return !characters.empty() && text::isLowercase(characters.front());
}

bool startsUppercase(std::string_view name) {
  return !name.empty() && std::isupper(static_cast<unsigned char>(name.front()));
}

// What a leading-dot member rule sees: the member name (without Swift's
// backquotes), the context of the argument it stands in and the emitter,
// which knows the module's enumerations and where it is writing.
struct ImplicitContext {
  std::string_view name;
  std::string_view callee;
  std::string_view label;
  const std::optional<IRType>& type;
  const ModuleSymbols& symbols;
  const KotlinEmitter& emitter;
  // The member is called («.system(size: 20)»): a static function.
  bool called;
};

template <std::size_t N>
bool in(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

constexpr std::string_view shapeNames[] = {"circle", "capsule", "rectangle"};
constexpr std::string_view roundingRules[] = {
    "up", "down", "toNearestOrEven", "toNearestOrAwayFromZero", "towardZero", "awayFromZero"};
constexpr std::string_view symbolWidths[] = {"wide",          "narrow",        "twoDigits",
                                                           "defaultDigits", "twoDigitsHour", "abbreviated"};
constexpr std::string_view dateFields[] = {"month", "weekday", "day", "year", "hour", "minute"};
constexpr std::string_view styleLevels[] = {"omitted", "numeric",   "abbreviated", "long",
                                                          "complete", "shortened", "standard"};
constexpr std::string_view calendarComponents[] = {
    "era", "year", "month", "day", "hour", "minute", "second", "weekday", "weekOfYear", "nanosecond"};
constexpr std::string_view matchingPolicies[] = {
    "nextTime", "strict", "previousTimePreservingSmallerComponents", "nextTimePreservingSmallerComponents"};
constexpr std::string_view alignmentNames[] = {"leading", "trailing", "center", "top", "bottom"};
constexpr std::string_view edgeNames[] = {"horizontal", "vertical", "all"};
constexpr std::string_view dispatchIntervals[] = {"seconds", "milliseconds", "microseconds", "nanoseconds"};
constexpr std::string_view stackNames[] = {"VStack", "HStack", "ZStack", "LazyVStack", "LazyHStack"};

std::string prefixed(std::string_view prefix, std::string_view name) { return std::string(prefix) + std::string(name); }

// The rules in the order they are tried; the first with a result wins.
// Overlaps are settled by this order: a known expected type decides before
// anything else (a module enumeration's «.zero» is its case, not 0); the
// tables after it only guess from the name and the call around it, where no
// type is known. A stack's unlabelled argument is an alignment even when
// its name is also a colour.
using ImplicitRule = std::optional<std::string> (*)(const ImplicitContext&);
constexpr ImplicitRule implicitRules[] = {
    [](const ImplicitContext& c) -> std::optional<std::string> {
      return c.type ? c.emitter.typedMember(c.name, *c.type, c.called) : std::nullopt;
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      // «asyncAfter(deadline: .now() + .seconds(2))»
      if (c.label != "deadline" && c.label != "wallDeadline") return std::nullopt;
      if (c.name == "now") return "DispatchTime.now";
      if (in(dispatchIntervals, c.name)) return prefixed("DispatchTimeInterval.", c.name);
      return std::nullopt;
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      if (c.name == "infinity") return "Double.infinity";
      if (c.name == "pi") return "Math.PI";
      if (c.name == "now") return "java.util.Date()";
      if (c.name == "zero") return "0";
      // When a module enumeration has a case "none", it is that case.
      if (c.name == "none" && !c.symbols.caseIndex.contains("none")) return "null";
      return std::nullopt;
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      // Placements and task priorities are not honoured: the runtime takes null.
      if (c.label == "placement" || c.label == "priority" || c.callee == "ToolbarItem") return "null";
      return std::nullopt;
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      if (c.label != "alignment" && !(in(stackNames, c.callee) && c.label.empty())) return std::nullopt;
      if (c.callee == "VStack" || c.callee == "LazyVStack") return prefixed("HorizontalAlignment.", c.name);
      if (c.callee == "HStack" || c.callee == "LazyHStack") return prefixed("VerticalAlignment.", c.name);
      return prefixed("Alignment.", c.name);
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      if (c.callee == "multilineTextAlignment") return prefixed("TextAlignment.", c.name);
      return std::nullopt;
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      if (c.label != "weight" && c.callee != "fontWeight" && c.callee != "weight") return std::nullopt;
      return fontWeightNames().contains(c.name) ? prefixed("FontWeight.", c.name) : "FontWeight.regular";
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      if (c.label == "design") return prefixed("FontDesign.", c.name);
      if (c.label == "role") return prefixed("ButtonRole.", c.name);
      if (c.label == "axes" || c.label == "axis" || c.callee == "ScrollView") return prefixed("Axis.", c.name);
      if (c.callee == "padding" || c.label == "edges") return prefixed("Edge.", c.name);
      return std::nullopt;
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      const bool shapeContext = c.callee == "clipShape" || (c.label == "in" && c.name != "whitespaces");
      if (shapeContext && in(shapeNames, c.name)) return prefixed("Shape.", c.name);
      const bool fontContext = c.callee == "font" || c.label == "font";
      if (fontContext && swiftFontNames().contains(c.name)) return prefixed("Font.", c.name);
      if (c.callee == "trimmingCharacters") return "null";
      return std::nullopt;
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      if (swiftColorNames().contains(c.name)) return prefixed("Color.", c.name);
      if (swiftFontNames().contains(c.name)) return prefixed("Font.", c.name);
      return std::nullopt;
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      // A static member that an extension of the module gives a platform
      // type: of the expected type, of Font where a font is expected, or of
      // the one such type that has it.
      const auto& statics = c.symbols.extensionStatics;
      const auto has = [&](std::string_view type) {
        const auto found = statics.find(type);
        return found != statics.end() && found->second.contains(c.name);
      };
      const IRType* type = c.type ? &*c.type : nullptr;
      if (const auto* optional = type ? type->as<IRType::optional>() : nullptr) type = &*optional->wrapped;
      const auto* named = type ? type->as<IRType::named>() : nullptr;
      std::optional<std::string> owner;
      if (named && has(named->name)) owner = named->name;
      else if ((c.callee == "font" || c.label == "font") && has("Font")) owner = "Font";
      else if (!named) {
        for (const auto& [extended, names] : statics) {
          if (!names.contains(c.name)) continue;
          if (owner) return std::nullopt;
          owner = extended;
        }
      }
      if (!owner) return std::nullopt;
      return c.emitter.typeName(*owner) + "." + kw(c.name);
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      const auto found = c.symbols.caseIndex.find(c.name);
      if (found == c.symbols.caseIndex.end() || found->second.empty()) return std::nullopt;
      return kwNested(found->second.front()) + "." + c.emitter.caseName(found->second.front(), c.name);
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      if (c.name == "dateTime") return "DateFormatStyle.dateTime";
      if (c.called && (c.name == "degrees" || c.name == "radians")) return prefixed("Angle.", c.name);
      if ((c.callee == "rounded" || c.label == "rule") && in(roundingRules, c.name)) {
        return prefixed("RoundingRule.", c.name);
      }
      if (c.callee == "Calendar" || c.label == "identifier") return "null";
      if (in(symbolWidths, c.name) && in(dateFields, c.callee)) return stringLiteral(c.name);
      if ((c.label == "date" || c.label == "time") && in(styleLevels, c.name)) {
        return prefixed("FormatStyleLevel.", c.name);
      }
      return std::nullopt;
    },
    [](const ImplicitContext& c) -> std::optional<std::string> {
      if (in(calendarComponents, c.name)) return prefixed("SwiftCalendar.Component.", c.name);
      if (in(matchingPolicies, c.name)) return prefixed("SwiftCalendar.MatchingPolicy.", c.name);
      if (c.name == "distantFuture" || c.name == "distantPast") return std::string(c.name);
      if (in(alignmentNames, c.name)) return prefixed("Alignment.", c.name);
      if (in(edgeNames, c.name)) return prefixed("Edge.", c.name);
      return std::nullopt;
    },
};

}  // namespace

bool isBindingReference(std::string_view name) {
  if (name.size() < 2 || name.front() != '$') return false;
  for (std::string_view character : text::graphemes(name.substr(1))) {
    if (!text::isNumber(character)) return true;
  }
  return false;
}

std::string KotlinEmitter::identExpr(std::string_view name) {
  for (auto frame = scope.closureRename.rbegin(); frame != scope.closureRename.rend(); ++frame) {
    if (const auto found = frame->find(name); found != frame->end()) return found->second;
  }
  if (std::optional<std::string> own = scope.writtenName(name)) return *own;
  if (name == "+" || name == "-" || name == "*" || name == "/" || name == "<" || name == ">") {
    return "{ a, b -> a " + std::string(name) + " b }";
  }
  if (isBindingReference(name)) {
    const std::string_view rest = name.substr(1);
    const std::string field = kwMade("_", rest);
    if (scope.bindingFields.contains(rest)) return field;
    if (scope.appStorageFields.contains(rest)) return field + ".binding()";
    const std::string value = kw(rest);
    return "Binding({ " + value + " }, { " + value + " = it })";
  }
  if (name == "print") return "swiftPrint";
  if (name == "super") return "super";
  const bool isMethod = scope.methodNames.contains(name);
  // A name in upper case is a type's: one that neither the module, the
  // runtime nor the library table knows (UIKit's «UIApplication») has no
  // Kotlin to stand for it.
  if (!isMethod && !isKnownIdent(name) && (startsLowercase(name) || (startsUppercase(name) && !types.resolveName(name, std::nullopt)))) {
    return todo(name, "Unbekannter Bezeichner '" + std::string(name) + "'");
  }
  // A method used as a value becomes a lambda that passes its parameters
  // on, unless a parameter or local of the same name hides it.
  if (isMethod && !(scope.knows(name) && isPropertyOfCurrentType(name))) {
    const IRFunction* method = currentTypeMethod(name);
    std::vector<std::string> params;
    for (std::size_t i = 0; method && i < method->params.size(); ++i) {
      params.push_back(std::string(1, 'p').append(std::to_string(i)));
    }
    if (params.empty()) return "{ " + kw(name) + "() }";
    const std::string list = text::join(params, ", ");
    return "{ " + list + " -> " + kw(name) + "(" + list + ") }";
  }
  // A module type by its Swift name; a nested one has a Kotlin name of its
  // own. A function of the module named without a call is a value: Kotlin
  // names it by a reference, which the expected type resolves among overloads.
  if (!scope.knows(name)) {
    if (std::optional<std::string> path = typePath(name)) return kwNested(*path);
    if (symbols.topLevelFunctions.contains(name)) return "::" + kw(name);
  }
  // A renamed member of the enum being written, unless a local hides it.
  if (scope.renamedMembers.contains(name) && !scope.localType(name)) {
    return renamedEnumMember(name);
  }
  return kw(name);
}

namespace {

// The next link inward of a member and subscript chain, or null at its root.
const IRExpr* innerLink(const IRExpr& link) {
  if (const auto* access = link.as<IRExpr::member>(); access && access->base) return &**access->base;
  if (const auto* subscript = link.as<IRExpr::subscriptExpr>()) return &*subscript->base;
  return nullptr;
}

}  // namespace

std::optional<std::string> KotlinEmitter::bindingTo(const IRExpr& chain, std::string_view member) {
  // Every link of a chain asks this of the links inside it while it is
  // written, so a chain whose root is no binding reference is remembered
  // link by link: a chain of n links costs n steps in all, not n².
  std::vector<const IRExpr*> links;
  const IRExpr* innermost = &chain;
  for (const IRExpr* inner; (inner = innerLink(*innermost));) {
    if (plainLinkSet_.contains(innermost)) return std::nullopt;
    links.push_back(innermost);
    innermost = inner;
  }
  const auto* ident = innermost->as<IRExpr::ident>();
  if (!ident || !isBindingReference(ident->name)) {
    if (memoScopes_ > 0)
      for (const IRExpr* link : links)
        if (plainLinkSet_.insert(link).second) plainLinks_.push_back(link);
    return std::nullopt;
  }
  if (links.empty() && member.empty()) return identExpr(ident->name);
  const std::string_view root = std::string_view(ident->name).substr(1);
  std::optional<std::string> target = writtenTwice([&] {
    // From the outside in, so the pieces arrive last first.
    std::vector<std::string> pieces;
    for (const IRExpr* link : links) {
      if (const auto* access = link->as<IRExpr::member>()) {
        pieces.push_back(std::string(".").append(kw(access->name)));
      } else if (const auto* subscript = link->as<IRExpr::subscriptExpr>()) {
        std::vector<std::string> indices;
        for (const IRArg& arg : subscript->args) indices.push_back(expr(arg.value, Hint{}));
        pieces.push_back(std::string("[").append(text::join(indices, ", ")).append("]"));
      }
    }
    std::string written = kw(root);
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) written += *piece;
    if (!member.empty()) written.append(".").append(kw(member));
    return written;
  });
  if (!target) return todo(ident->name, "Nicht unterstützter Ausdruck");
  // Setting the member changes the view's state or its parent's in place;
  // assigning the root to itself is what tells Compose about it.
  const bool held = scope.stateFields.contains(root) || scope.bindingFields.contains(root);
  const std::string touch = held ? "; " + kw(root) + " = " + kw(root) : "";
  return "Binding({ " + *target + " }, { " + *target + " = it" + touch + " })";
}

std::optional<std::string> KotlinEmitter::writtenTwice(const std::function<std::string()>& translate) {
  if (writingTwice_) return std::nullopt;
  writingTwice_ = true;
  std::string text = translate();
  writingTwice_ = false;
  // The placeholders in it were counted once but stand twice in the Kotlin,
  // where the app and the repair count them: the second copy counts too.
  unsupportedCount = addPlaces(unsupportedCount, placeholderPlaces(text));
  return text;
}

KotlinEmitter::ChainMemoScope::~ChainMemoScope() {
  for (std::size_t i = mark_; i < emitter_.plainLinks_.size(); ++i) emitter_.plainLinkSet_.erase(emitter_.plainLinks_[i]);
  emitter_.plainLinks_.resize(mark_);
  --emitter_.memoScopes_;
}

bool KotlinEmitter::writesAsSelfMember(const IRExpr& name) {
  const auto* ident = name.as<IRExpr::ident>();
  return ident && types.namesSelfMember(name) && !scope.methodNames.contains(ident->name) &&
         !isKnownIdent(ident->name);
}

const IRExpr& KotlinEmitter::selfExpr() {
  static const IRExpr self{IRExpr::selfRef{}};
  return self;
}

bool KotlinEmitter::isKnownIdent(std::string_view name) {
  if (!name.empty() && name.front() == '$') {
    return name == "$0" || name == "$1" || name == "$2" || isKnownIdent(name.substr(1));
  }
  if (scope.knows(name) || typePath(name)) return true;
  // A name of the runtime or of Kotlin only where it is written as itself:
  // the Swift can mean no placeholder.
  if ((knownGlobals().contains(name) || runtimeGlobals().contains(std::string(name))) &&
      kotlinNameForm(name) != KotlinNameForm::replaced) {
    return true;
  }
  if (symbols.topLevelFunctions.contains(name) || symbols.topLevelVars.contains(name)) return true;
  for (const auto& renames : scope.closureRename) {
    if (renames.contains(name)) return true;
  }
  return false;
}

std::optional<std::string> KotlinEmitter::metatypeValue(const IRExpr& type) {
  const auto* ident = type.as<IRExpr::ident>();
  if (ident && scope.typeParams.contains(ident->name)) {
    const auto made = scope.metatypeParams.find(ident->name);
    if (made != scope.metatypeParams.end()) return made->second;
    return std::nullopt;
  }
  if (ident && scope.knows(ident->name)) return std::nullopt;
  // A spelled collection is typed as the literal it looks like.
  const bool collection = type.is<IRExpr::arrayLit>() || type.is<IRExpr::dictLit>();
  const std::optional<IRType> instance = collection ? spelledType(type) : metatypeOf(type);
  const std::string written = instance ? kt(*instance) : std::string();
  if (written.empty()) return std::nullopt;
  return "metatype<" + written + ">()";
}

std::string KotlinEmitter::memberExpr(const IRExpr& base, std::string_view name, const Hint&) {
  const auto* ident = base.as<IRExpr::ident>();
  const auto* postfix = base.as<IRExpr::postfix>();
  const bool chained = postfix && postfix->op == "?";
  if (name == "none" && (chained || (ident && (text::endsWith(ident->name, "?") || ident->name == "Optional")))) {
    return "null";
  }
  const ChainMemoScope memo(*this);
  if (name == "self") {
    if (std::optional<std::string> type = metatypeValue(base)) return *type;
  }
  if (std::optional<std::string> binding = bindingTo(base, name)) return *binding;
  // «Self.maximum», which the IR writes as self: a member of the type.
  if (base.is<IRExpr::selfRef>() && scope.typeName && isTypeMemberOnly(*scope.typeName, name)) {
    return viewHolder(*scope.typeName).value_or(kwNested(*scope.typeName)) + "." + caseName(*scope.typeName, name);
  }
  if (ident) {
    const std::string& type = ident->name;
    // The module qualifier of the standard library («Swift.min»): the
    // runtime declares those names at top level.
    if (type == "Swift") return kw(name);
    const std::optional<std::string> path = typePath(type);
    // «String.init» passed as a function: a lambda of its one argument.
    if (name == "init" && !type.empty() && std::isupper(static_cast<unsigned char>(type.front()))) {
      return "{ " + (path ? kwNested(*path) : kw(type)) + "(it) }";
    }
    if (const auto found = path ? symbols.enums.find(*path) : symbols.enums.end(); found != symbols.enums.end()) {
      const std::string enumName = kwNested(*path);
      if (name != "allCases") return enumName + "." + caseName(*path, name);
      return found->second.sealed ? "listOf<" + enumName + ">()" : enumName + ".entries.toMutableList()";
    }
    if (type == "Color" && swiftColorNames().contains(name)) return "Color." + std::string(name);
    if (type == "Font") return "Font." + std::string(name);
    // A view's statics live with its holder («Clock.formatter»).
    if (const std::optional<std::string> holder = path ? viewHolder(*path) : std::nullopt;
        holder && isTypeMemberOnly(*path, name)) {
      return *holder + "." + caseName(*path, name);
    }
    // A nested type named through its parent.
    if (path) {
      const std::string nested = *path + "." + std::string(name);
      if (symbols.isTypePath(nested)) return kwNested(nested);
    }
  }
  if (std::optional<std::string> library = libraryTypeMember(base, name)) return *library;
  std::string baseText = expr(chained ? *postfix->operand : base, Hint{});
  // One unknown name gives one warning: the placeholder stands for the
  // chain, and quotes it.
  if (text::startsWith(baseText, "TODO(")) {
    return requotedPlaceholder(baseText, swiftSpelling(base, spelledLength) + "." + std::string(name));
  }
  if (name == "self") return baseText;
  // Swift's optional chain goes on to the chain's end; Kotlin's safe call
  // stops at each link, so every later link is a safe call too.
  const bool safe = inOptionalChain(base);
  static const std::map<std::string, std::string, std::less<>> memberNames{
      {"0", "first"},      {"1", "second"},      {"2", "third"},
      {"keys", "keys_"},   {"values", "values_"},
  };
  const auto mapped = memberNames.find(name);
  const std::optional<std::string> element = tupleElement(chained ? *postfix->operand : base, name);
  // A case named through a nested enumeration's path («Person.CodingKeys.name»).
  const std::optional<std::string> enumeration = chained ? std::nullopt : typePathOf(base);
  const bool isCase = enumeration && members.enumCase(*enumeration, name);
  // Both of Swift's ranges of integers are IntRanges, whose upperBound is a
  // half-open range's: a closed range's is its last value.
  const bool closedUpper = name == "upperBound" && isTyped(chained ? *postfix->operand : base, "ClosedRange");
  const std::string written = element                         ? *element
                              : isCase                          ? caseName(*enumeration, name)
                              : closedUpper                     ? "endInclusive"
                              : mapped != memberNames.end()     ? mapped->second
                              : renamesEnumMember(chained ? *postfix->operand : base, name) ? renamedEnumMember(name)
                                                                                            : kw(name);
  return baseText + (safe ? "?." : ".") + written;
}

std::optional<std::string> KotlinEmitter::libraryTypeMember(const IRExpr& base, std::string_view name) const {
  // A static member of a library type named through the type («Font.Weight.bold»,
  // «Int.zero»), written as the library table spells it; not where the
  // name is a value or a type of the module.
  const std::optional<IRType> type = spelledType(base);
  const auto* named = type ? type->as<IRType::named>() : nullptr;
  if (!named) return std::nullopt;
  const std::string_view first = std::string_view(named->name).substr(0, named->name.find('.'));
  if (scope.knows(first) || typePath(first)) return std::nullopt;
  return libraryMember(named->name, withoutBackquotes(name));
}

std::optional<std::string> KotlinEmitter::missingLibraryMember(const IRExpr& value, const IRExpr& typeName,
                                                               std::string_view name) const {
  if (!types.typed(value) || types.typeOf(value) != typing::TypeArena::unknown) return std::nullopt;
  const std::optional<IRType> type = spelledType(typeName);
  const auto* named = type ? type->as<IRType::named>() : nullptr;
  if (!named || !types.decls().library(named->name)) return std::nullopt;
  const std::string_view first = std::string_view(named->name).substr(0, named->name.find('.'));
  if (scope.knows(first) || typePath(first) || libraryMember(named->name, withoutBackquotes(name))) return std::nullopt;
  return named->name + "." + std::string(name);
}

std::optional<std::string> KotlinEmitter::viewHolder(std::string_view path) const {
  const bool isApp = symbols.apps.contains(path);
  if (!isApp && !symbols.views.contains(path)) return std::nullopt;
  return kwMade("", kwNested(path), isApp ? "Root" : "View");
}

bool KotlinEmitter::isTypeMemberOnly(const std::string& path, std::string_view name) const {
  const MemberIndex::TypeMembers& own = members.type(path);
  if (own.instanceProperty(name)) return false;
  if (const IRFunction* method = own.method(name)) return method->isStatic;
  return !own.properties.find(name).empty() || !own.cases.find(name).empty();
}

std::optional<std::string> KotlinEmitter::tupleElement(const IRExpr& base, std::string_view label) const {
  // The runtime's dictionary entries and enumerated elements keep Swift's
  // labels as their own members.
  if (label == "key" || label == "value" || label == "offset" || label == "element") return std::nullopt;
  const typing::TypeArena& arena = types.arena();
  const typing::TypeNode& tuple = arena.node(arena.unwrapped(types.typeOf(base)));
  if (tuple.kind != typing::TypeKind::tuple || tuple.children.size() > 3) return std::nullopt;
  static constexpr std::array<std::string_view, 3> components{"first", "second", "third"};
  for (std::size_t i = 0; i < tuple.labels.size(); ++i) {
    if (tuple.labels[i] == label) return std::string(components[i]);
  }
  return std::nullopt;
}

bool inOptionalChain(const IRExpr& value) {
  // Chains are walked inward from every link; one deeper than this is
  // written without its later safe calls.
  constexpr int maxLinks = 64;
  const IRExpr* link = &value;
  for (int i = 0; i < maxLinks; ++i) {
    if (const auto* postfix = link->as<IRExpr::postfix>()) return postfix->op == "?";
    if (const auto* access = link->as<IRExpr::member>(); access && access->base) {
      link = &**access->base;
    } else if (const auto* subscript = link->as<IRExpr::subscriptExpr>()) {
      link = &*subscript->base;
    } else if (const auto* call = link->as<IRExpr::call>()) {
      link = &*call->callee;
    } else {
      return false;
    }
  }
  return false;
}

std::vector<std::string> KotlinEmitter::path(const IRExpr& value) {
  if (const auto* e = value.as<IRExpr::ident>()) return {e->name};
  if (value.is<IRExpr::selfRef>()) return {"self"};
  std::vector<std::string> segments;
  if (const auto* e = value.as<IRExpr::member>()) {
    if (!e->base) return {};
    segments = path(**e->base);
    segments.push_back(e->name);
  } else if (const auto* e = value.as<IRExpr::call>()) {
    segments = path(*e->callee);
    segments.emplace_back("()");
  } else if (const auto* e = value.as<IRExpr::subscriptExpr>()) {
    segments = path(*e->base);
    segments.emplace_back("[]");
  } else if (const auto* e = value.as<IRExpr::postfix>()) {
    segments = path(*e->operand);
  }
  return segments;
}

const IRFunction* KotlinEmitter::currentTypeMethod(std::string_view name) const {
  return scope.typeName ? members.type(*scope.typeName).method(name) : nullptr;
}

const IRProperty* KotlinEmitter::currentTypeProperty(std::string_view name) const {
  return scope.typeName ? members.type(*scope.typeName).properties.first(name) : nullptr;
}

bool isFloatLiteral(const IRExpr& value) {
  if (const auto* prefix = value.as<IRExpr::prefix>(); prefix && prefix->op == "-") {
    return isFloatLiteral(*prefix->operand);
  }
  return value.is<IRExpr::floatLit>();
}

bool isNumberLiteral(const IRExpr& value) {
  if (const auto* prefix = value.as<IRExpr::prefix>(); prefix && prefix->op == "-") {
    return isNumberLiteral(*prefix->operand);
  }
  return value.is<IRExpr::intLit>() || value.is<IRExpr::floatLit>();
}

bool KotlinEmitter::isPropertyOfCurrentType(std::string_view name) {
  for (std::size_t i = 1; i < scope.names.size(); ++i) {
    if (scope.names[i].contains(name)) return true;
  }
  if (!scope.typeName || !symbols.types.contains(*scope.typeName)) return true;
  return currentTypeProperty(name) != nullptr;
}

std::optional<std::string> KotlinEmitter::typedMember(std::string_view name, const IRType& expected, bool called,
                                                     bool found) const {
  const IRType* type = &expected;
  if (const auto* wrapper = type->as<IRType::optional>()) {
    if (name == "none") return "null";
    type = &*wrapper->wrapped;
  }
  const auto* named = type->as<IRType::named>();
  if (!named) return std::nullopt;
  if (const std::optional<std::string> path = typePath(named->name)) {
    const MemberIndex::TypeMembers& declared = members.type(*path);
    const auto isStatic = [](const auto* member) { return member->isStatic; };
    const bool found = members.enumCase(*path, name) || std::ranges::any_of(declared.properties.find(name), isStatic) ||
                       std::ranges::any_of(declared.functions.find(name), isStatic);
    if (!found) return std::nullopt;
    return kwNested(*path) + "." + caseName(*path, name);
  }
  if (called) {
    const std::optional<std::string_view> qualifier = libraryQualifier(named->name);
    if (qualifier) return std::string(*qualifier) + "." + std::string(name);
  } else if (std::optional<std::string> member = libraryMember(named->name, name)) {
    return member;
  }
  // A member the typing found on a library type that the table does not
  // spell is the runtime's, under the type's Kotlin name, where the runtime
  // declares the type (Color's, or one an extension of the module adds).
  const std::string kotlin = typeName(named->name);
  const bool declared = runtimeGlobals().contains(kotlin.substr(0, kotlin.find('.'))) ||
                        symbols.extensionStatics.contains(named->name);
  if (found && declared) return kotlin + "." + kw(name);
  return std::nullopt;
}

std::optional<std::string> KotlinEmitter::implicitMember(std::string_view name, const Hint& hint, bool called) {
  const ImplicitContext context{.name = withoutBackquotes(name),
                                .callee = hint.callee ? std::string_view(*hint.callee) : std::string_view(),
                                .label = hint.label ? std::string_view(*hint.label) : std::string_view(),
                                .type = hint.type,
                                .symbols = symbols,
                                .emitter = *this,
                                .called = called};
  for (const ImplicitRule rule : implicitRules) {
    if (std::optional<std::string> result = rule(context)) return result;
  }
  return std::nullopt;
}

}  // namespace tovrane
