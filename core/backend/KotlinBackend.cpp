/*
 * Translates Swift types and literals into Kotlin text and keeps the per-emitter state that this
 * needs. EmitScope is a stack of frames, each made of six parallel sets or maps; push and pop move
 * them together, and most lookups go from the innermost frame outward until they reach the first
 * frame that declares the name. KotlinEmitter owns a shared, immutable Module holding the symbols,
 * the member index and the typing. It reads types through the typing and turns each into Kotlin
 * text with ktAt, where an empty string means the type cannot be written. coerced and
 * numberLiteral write literals in the spelling that the expected Kotlin type needs.
 */
#include "core/backend/KotlinBackend.hpp"

#include <cctype>
#include <utility>

#include "core/support/Text.hpp"

namespace tovrane {
namespace {

using std::string_view_literals::operator""sv;

// Swift type names with a Kotlin counterpart of another name.
constexpr std::pair<std::string_view, std::string_view> kotlinTypeNames[] = {
    {"Int"sv, "Int"sv},
    {"Int32"sv, "Int"sv},
    {"Int16"sv, "Int"sv},
    {"Int8"sv, "Int"sv},
    {"UInt"sv, "Int"sv},
    {"UInt32"sv, "Int"sv},
    {"UInt16"sv, "Int"sv},
    {"UInt8"sv, "Int"sv},
    {"Int64"sv, "Long"sv},
    {"UInt64"sv, "Long"sv},
    {"Double"sv, "Double"sv},
    {"CGFloat"sv, "Double"sv},
    {"TimeInterval"sv, "Double"sv},
    {"Decimal"sv, "Double"sv},
    {"Float"sv, "Float"sv},
    {"String"sv, "String"sv},
    {"Substring"sv, "String"sv},
    {"LocalizedStringKey"sv, "String"sv},
    {"URL"sv, "String"sv},
    {"Character"sv, "Char"sv},
    {"Bool"sv, "Boolean"sv},
    {"Void"sv, "Unit"sv},
    {"()"sv, "Unit"sv},
    {"Any"sv, "Any"sv},
    {"AnyObject"sv, "Any"sv},
    {"AnyHashable"sv, "Any"sv},
    {"Date"sv, "java.util.Date"sv},
    {"UUID"sv, "java.util.UUID"sv},
    {"Data"sv, "ByteArray"sv},
    {"Error"sv, "Throwable"sv},
    {"any Error"sv, "Throwable"sv},
    {"Set"sv, "MutableSet"sv},
    {"UserDefaults"sv, "SwiftUserDefaults"sv},
    {"Locale"sv, "java.util.Locale"sv},
    {"PartialRangeFrom"sv, "PartialRange"sv},
    {"PartialRangeUpTo"sv, "PartialRange"sv},
    {"PartialRangeThrough"sv, "PartialRange"sv},
    {"Font.Weight"sv, "FontWeight"sv},
    {"Font.Design"sv, "FontDesign"sv},
    {"FloatingPointRoundingRule"sv, "RoundingRule"sv},
    {"Calendar.Component"sv, "SwiftCalendar.Component"sv},
    {"Date.FormatStyle"sv, "DateFormatStyle"sv},
    {"Date.FormatStyle.DateStyle"sv, "FormatStyleLevel"sv},
    {"Date.FormatStyle.TimeStyle"sv, "FormatStyleLevel"sv},
    {"Date.FormatStyle.Symbol"sv, "String"sv},
    {"FormatStyle"sv, "NumberFormatStyle"sv},
    // Values the runtime takes without telling them apart.
    {"Calendar.Identifier"sv, "Any?"sv},
    {"ToolbarItemPlacement"sv, "Any?"sv},
    {"CharacterSet"sv, "Any?"sv},
    {"String.Encoding"sv, "Any?"sv},
    {"Edge.Set"sv, "Edge"sv},
    {"Material"sv, "Color"sv},
    {"HierarchicalShapeStyle"sv, "Color"sv},
    {"BackgroundStyle"sv, "Color"sv},
    {"AnyView"sv, composableContent},
    {"View"sv, composableContent},
    {"some View"sv, composableContent},
};

// Where a one-character string literal is written as a Kotlin char.
const NameSet& characterNames() {
  static const NameSet names{"Character"};
  return names;
}

const NameSet& doubleNames() {
  static const NameSet names{"Double", "CGFloat", "TimeInterval"};
  return names;
}
const NameSet& floatNames() {
  static const NameSet names{"Float"};
  return names;
}
// An integer literal is given an "L" suffix when its expected type is one of these.
const NameSet& longNames() {
  static const NameSet names{"Int64", "UInt64"};
  return names;
}

// The one argument of a Swift Set type, if the type is one.
const IRType* setElement(const IRType& type) {
  // For «Set<Int>» this returns the Int argument; a Set with zero or two arguments gives null and
  // is left to the kotlinTypeNames table.
  const auto* named = type.as<IRType::named>();
  return named && named->name == "Set" && named->args.size() == 1 ? &named->args.front() : nullptr;
}

}  // namespace

// A second declaration in the same innermost frame drops what the earlier one recorded (type,
// unset mark, written name, constant), so the name starts fresh there; outer frames keep their
// entries for the name they declare.
void EmitScope::declare(std::string name) {
  localTypes.back().erase(name);
  unsetLocals.back().erase(name);
  ownNames.back().erase(name);
  constants.back().erase(name);
  names.back().insert(std::move(name));
}

// A name declared without a value is marked unset. An inferred type records no local type, so
// localType later answers nullptr for the name rather than nullopt.
void EmitScope::declare(std::string name, const IRType& type, bool hasValue) {
  declare(name);
  if (!hasValue) unsetLocals.back().insert(name);
  if (!type.is<IRType::inferred>()) localTypes.back().insert_or_assign(std::move(name), type);
}

void EmitScope::declareConstant(const std::string& name) { constants.back().insert(name); }

// The innermost frame that declares the name decides: an inner non-constant shadowing an outer
// constant answers false, and an undeclared name answers false.
bool EmitScope::isConstant(std::string_view name) const {
  for (std::size_t i = names.size(); i-- > 0;) {
    if (names[i].contains(name)) return constants[i].contains(name);
  }
  return false;
}

bool EmitScope::isUnsetLocal(std::string_view name) const {
  for (std::size_t i = names.size(); i-- > 0;) {
    if (names[i].contains(name)) return unsetLocals[i].contains(name);
  }
  return false;
}

void EmitScope::declareBlockLocal(const std::string& name) { blockLocals.back().insert(name); }

// Unlike the other lookups, this one looks only at the innermost frame, so a block local of an
// outer frame does not count.
bool EmitScope::isBlockLocal(std::string_view name) const { return blockLocals.back().contains(name); }

// writtenName consults only the frame that declares the name, and declare erases the entry, so
// writeAs has to come after the declaration in the same frame.
void EmitScope::writeAs(const std::string& name, std::string kotlinName) {
  ownNames.back().insert_or_assign(name, std::move(kotlinName));
}

std::optional<std::string> EmitScope::writtenName(std::string_view name) const {
  for (std::size_t i = names.size(); i-- > 0;) {
    if (!names[i].contains(name)) continue;
    const auto found = ownNames[i].find(name);
    if (found == ownNames[i].end()) return std::nullopt;
    return found->second;
  }
  return std::nullopt;
}

// The loop stops before frame 0, so a name declared only in the outermost frame answers nullopt,
// like an undeclared one. A declared name without a recorded type gives nullptr; otherwise the
// result points into the frame's map and stays valid only while that frame is unchanged.
std::optional<const IRType*> EmitScope::localType(std::string_view name) const {
  for (std::size_t i = names.size(); i-- > 1;) {
    if (!names[i].contains(name)) continue;
    const auto found = localTypes[i].find(name);
    return found == localTypes[i].end() ? nullptr : &found->second;
  }
  return std::nullopt;
}

void EmitScope::push() {
  names.emplace_back();
  localTypes.emplace_back();
  unsetLocals.emplace_back();
  blockLocals.emplace_back();
  ownNames.emplace_back();
  constants.emplace_back();
}

// The outermost frame is never popped: extra pops leave one frame in place.
void EmitScope::pop() {
  if (names.size() > 1) {
    names.pop_back();
    localTypes.pop_back();
    unsetLocals.pop_back();
    blockLocals.pop_back();
    ownNames.pop_back();
    constants.pop_back();
  }
}

EmitScope::Frame EmitScope::innermost() const {
  return Frame{.names = names.back(),
               .localTypes = localTypes.back(),
               .unsetLocals = unsetLocals.back(),
               .blockLocals = blockLocals.back(),
               .ownNames = ownNames.back(),
               .constants = constants.back()};
}

// The counterpart of innermost: each of the six innermost sets is replaced by the frame's own.
void EmitScope::setInnermost(Frame frame) {
  names.back() = std::move(frame.names);
  localTypes.back() = std::move(frame.localTypes);
  unsetLocals.back() = std::move(frame.unsetLocals);
  blockLocals.back() = std::move(frame.blockLocals);
  ownNames.back() = std::move(frame.ownNames);
  constants.back() = std::move(frame.constants);
}

// Unlike localType, this looks at every frame including the outermost one, and then at the names
// inherited from supertypes.
bool EmitScope::knows(std::string_view name) const {
  for (const NameSet& frame : names) {
    if (frame.contains(name)) return true;
  }
  return inherited.contains(name);
}

namespace {

// Gives the typing a module to refer to when the symbols carry none.
const IRModule& noModule() {
  static const IRModule empty;
  return empty;
}

}  // namespace

// members and types are built from the symbols field, not from taken, which has already been moved
// from by then.
KotlinEmitter::Module::Module(ModuleSymbols taken)
    : symbols(std::move(taken)),
      members(symbols),
      types(symbols.module ? *symbols.module : noModule(), symbols.written.get(), symbols.moduleName) {}

// The module is shared and const; symbols, members, types and inherited_ all refer into it, which
// keeps everything InheritedMembers reads alive and unchanged for as long as the emitter exists.
KotlinEmitter::KotlinEmitter(ModuleSymbols symbols, std::string packageName)
    : module_(std::make_shared<const Module>(std::move(symbols))),
      symbols(module_->symbols),
      members(module_->members),
      types(module_->types),
      packageName(std::move(packageName)),
      inherited_(module_->symbols, module_->members) {}

// summarize moves the at-words of the blocks that lines refer to into the summary; that is why it
// has to run before those lines are held.
std::string KotlinEmitter::inlineBlock(Writer lines, bool quoted) {
  InlineBlocks::Summary summary = blocks_.summarize(lines);
  return inlineBlock(std::move(lines), std::move(summary), quoted);
}

// While holdsBlocks_ is set, the block is stored and a token stands in the line; otherwise its
// text, with nested blocks put in, is written out at once.
std::string KotlinEmitter::inlineBlock(Writer lines, InlineBlocks::Summary summary, bool quoted) {
  return holdsBlocks_ ? blocks_.hold(std::move(lines), std::move(summary), quoted) : blocks_.text(lines, quoted);
}

// Returns a reference to the stored function, not to the argument.
const IRFunction& KotlinEmitter::keep(IRFunction function) { return keptFunctions_.emplace_back(std::move(function)); }

void KotlinEmitter::warn(std::string_view source, std::string message) {
  warnings.add(currentFile, std::move(message), source);
}

// One counter serves every prefix: "tmp" then "label" gives tmp1, then label2, so no two fresh
// names are ever the same.
std::string KotlinEmitter::freshName(std::string_view prefix) {
  labelCounter += 1;
  return std::string(prefix) + std::to_string(labelCounter);
}

// Counts each place of the untranslated code, warns once with the run length, and returns
// placeholder code that takes the place of the source text.
std::string KotlinEmitter::todo(std::string_view source, std::string_view message,
                               std::optional<std::uint32_t> pieces) {
  const std::uint32_t places = placesOf(pieces);
  unsupportedCount += static_cast<int>(places);
  warn(source, withRunLength(std::string(message), places));
  return codePlaceholder(source, places);
}

// Zero pieces neither count nor warn.
void KotlinEmitter::countLeftOut(std::string_view what, std::uint32_t pieces) {
  if (pieces == 0) return;
  unsupportedCount += static_cast<int>(pieces);
  warn(what, withWithinLength("Nicht \xC3\xBC" "bersetzte Stellen in weggelassenem Code: " + std::string(what), pieces));
}

// Writes a note line into the writer besides counting; with zero pieces nothing is written.
void KotlinEmitter::noteLeftOut(std::string_view what, std::uint32_t pieces, Writer& writer) {
  if (pieces == 0) return;
  countLeftOut(what, pieces);
  writer.line(untranslatedNote(what, pieces));
}

namespace {

// Aliases that name aliases are followed this far; an alias that names
// itself («typealias ID = Node.ID») stops there.
constexpr int maxAliasDepth = 8;

}  // namespace

std::optional<IRType> KotlinEmitter::typeOf(const IRExpr& value) const { return types.irType(types.typeOf(value)); }

std::optional<IRType> KotlinEmitter::expectedTypeOf(const IRExpr& value) const {
  return types.irType(types.expectedType(value));
}

std::optional<IRType> KotlinEmitter::metatypeOf(const IRExpr& value) const {
  const typing::TypeId type = types.typeOf(value);
  // Only a value whose type is a metatype gives a result: the type it stands for, which is the
  // node's first child.
  if (types.arena().kind(type) != typing::TypeKind::metatype) return std::nullopt;
  return types.irType(types.arena().node(type).children.front());
}

std::optional<IRType> KotlinEmitter::declaredTypeOf(const void* node) const {
  return types.irType(types.declaredType(node));
}

std::optional<std::string> KotlinEmitter::moduleTypeOfValue(const IRExpr& value) const {
  const typing::TypeId type = types.arena().unwrapped(types.typeOf(value));
  const typing::TypeNode& node = types.arena().node(type);
  if (node.kind != typing::TypeKind::nominal) return std::nullopt;
  const typing::Nominal& nominal = types.decls().nominal(typing::DeclId{node.ref});
  // Library types and nominals outside the module's type paths give nothing.
  if (nominal.library || !symbols.isTypePath(nominal.path)) return std::nullopt;
  return nominal.path;
}

// An unknown type counts as possibly Bool, as well as a known Bool.
bool KotlinEmitter::mayBeBool(const IRExpr& value) const {
  const std::optional<IRType> type = typeOf(value);
  const auto* named = type ? type->as<IRType::named>() : nullptr;
  return !type || (named && named->name == "Bool");
}

bool KotlinEmitter::isTyped(const IRExpr& value, std::string_view name) const {
  const std::optional<IRType> type = typeOf(value);
  const auto* named = type ? type->as<IRType::named>() : nullptr;
  return named && named->name == name;
}

// A mutating, non-static method with no return type inside a module enum.
bool KotlinEmitter::givesNewEnumValue(const IRFunction& function) const {
  return function.isMutating && !function.returnType && !function.isStatic && scope.typeName &&
         symbols.enums.contains(*scope.typeName);
}

bool KotlinEmitter::replacesEnumValue(const IRExpr::call& call) const {
  const IRFunction* callee = types.callee(call);
  if (!callee || !callee->isMutating || callee->returnType || callee->isStatic) return false;
  const auto* member = call.callee->as<IRExpr::member>();
  // A call with a base takes its owner from the base's type; an unqualified call takes the type
  // being written.
  const std::optional<std::string> owner =
      member && member->base ? moduleTypeOfValue(**member->base) : scope.typeName;
  return owner && symbols.enums.contains(*owner);
}

std::optional<std::string> KotlinEmitter::typePath(std::string_view name) const {
  // Type parameters shadow module types; Self inside a module type is that type's path.
  if (scope.typeParams.contains(name)) return std::nullopt;
  if (name == "Self" && scope.typeName && symbols.isTypePath(*scope.typeName)) return scope.typeName;
  return symbols.typePath(name, scope.typeName ? std::string_view(*scope.typeName) : std::string_view());
}

std::optional<std::string> KotlinEmitter::moduleTypeOf(const IRType& type) const {
  const auto* named = type.as<IRType::named>();
  return named ? typePath(named->name) : std::nullopt;
}

// Rewrites every named type, at any depth, to its module path as seen from context; Self becomes
// context only when context is a type path, and names with no path stay as written.
IRType KotlinEmitter::qualified(const IRType& type, std::string_view context) const {
  if (const auto* named = type.as<IRType::named>()) {
    IRType::named result{named->name, {}};
    if (named->name == "Self" && symbols.isTypePath(context)) {
      result.name = context;
    } else if (std::optional<std::string> path = symbols.typePath(named->name, context)) {
      result.name = std::move(*path);
    }
    for (const IRType& arg : named->args) result.args.push_back(qualified(arg, context));
    return result;
  }
  if (const auto* optional = type.as<IRType::optional>()) {
    return IRType::optional{qualified(*optional->wrapped, context)};
  }
  if (const auto* array = type.as<IRType::array>()) return IRType::array{qualified(*array->element, context)};
  if (const auto* dictionary = type.as<IRType::dictionary>()) {
    return IRType::dictionary{qualified(*dictionary->key, context), qualified(*dictionary->value, context)};
  }
  if (const auto* tuple = type.as<IRType::tuple>()) {
    std::vector<IRType> elements;
    for (const IRType& element : tuple->elements) elements.push_back(qualified(element, context));
    return IRType::tuple{std::move(elements)};
  }
  if (const auto* function = type.as<IRType::function>()) {
    std::vector<IRType> params;
    for (const IRType& param : function->params) params.push_back(qualified(param, context));
    return IRType::function{std::move(params), qualified(*function->result, context)};
  }
  return type;
}

std::optional<IRType> KotlinEmitter::memberType(std::string_view name) const {
  // What the name means where the current type is written, as the typing
  // resolves it: a member alias of it or of a type around it, an alias of
  // another type («Owner.Alias»), Identifiable's ID; in an extension of a
  // platform type, an alias the module's extensions give it.
  const std::optional<std::string>& owner = scope.typeName ? scope.typeName : scope.extendedType;
  const std::optional<typing::TypeId> resolved =
      types.resolveName(name, owner ? std::optional<std::string_view>(*owner) : std::nullopt);
  if (!resolved) return std::nullopt;
  // Only what names another type: a type the name itself is needs no alias.
  std::optional<IRType> spelled = types.irType(*resolved);
  const auto* named = spelled ? spelled->as<IRType::named>() : nullptr;
  // This also ends a chain at an alias that resolves to its own name, so typeNameAt does not loop
  // on it.
  if (named && named->name == name) return std::nullopt;
  return spelled;
}

bool KotlinEmitter::namesWholeType(std::string_view name) const {
  // A generic type named without its arguments («Set» of «Set([1, 2])»)
  // leaves them to the value.
  const std::optional<std::string>& owner = scope.typeName ? scope.typeName : scope.extendedType;
  const std::optional<typing::TypeId> resolved =
      types.resolveName(name, owner ? std::optional<std::string_view>(*owner) : std::nullopt);
  // A name that resolves to nothing is taken as whole.
  if (!resolved) return true;
  const std::optional<IRType> spelled = types.irType(*resolved);
  return !spelled || typing::Typing::isComplete(*spelled);
}

std::string KotlinEmitter::typeName(std::string_view name) const { return typeNameAt(name, 0); }

// Checked in order: type parameters, Self in a view extension, module types, Self in a type,
// aliases up to maxAliasDepth, the table, and finally the name itself. For example, with
// «typealias Score = Double», Score resolves to Double, and ktAt then finds "Double" in the table.
std::string KotlinEmitter::typeNameAt(std::string_view name, int depth) const {
  if (scope.typeParams.contains(name)) return kw(name);
  if (name == "Self" && scope.inViewExtension) return std::string(composableContent);
  if (std::optional<std::string> path = typePath(name)) return kwNested(*path);
  if (name == "Self" && scope.typeName) return kwPath(*scope.typeName);
  if (depth < maxAliasDepth) {
    if (const std::optional<IRType> aliased = memberType(name)) return ktAt(*aliased, depth + 1);
  }
  for (const auto& [swift, kotlin] : kotlinTypeNames) {
    if (swift == name) return std::string(kotlin);
  }
  return kwPath(name);
}

std::string KotlinEmitter::kt(const IRType& type) const { return ktAt(type, 0); }

// An argument that cannot be written empties the whole result, so that "mutableListOf" + "" + "()"
// leaves the element type to Kotlin.
std::string KotlinEmitter::ktArgs(const std::vector<const IRType*>& args) const {
  std::vector<std::string> written;
  for (const IRType* arg : args) {
    written.push_back(kt(*arg));
    if (written.back().empty()) return "";
  }
  return "<" + text::join(written, ", ") + ">";
}

// An empty result means the type cannot be written and the place is left to Kotlin's inference;
// each part that comes out empty empties the whole.
std::string KotlinEmitter::ktAt(const IRType& type, int depth) const {
  const auto kt = [this, depth](const IRType& inner) { return ktAt(inner, depth); };
  // A type with a part that cannot be written (inferred, unknown) cannot be
  // written either: Kotlin has no «MutableList<>», the place infers it.
  const auto generic = [&](std::string_view name, std::initializer_list<const IRType*> parts) {
    std::vector<std::string> args;
    for (const IRType* part : parts) {
      args.push_back(kt(*part));
      if (args.back().empty()) return std::string();
    }
    return std::string(name) + "<" + text::join(args, ", ") + ">";
  };
  if (const auto* named = type.as<IRType::named>()) {
    if (const IRType* element = setElement(type)) return generic("MutableSet", {element});
    // A type handed as a value: the runtime's Metatype of it.
    if (const std::optional<std::string> instance = metatypeInstance(type)) {
      const IRType made = IRType::named{*instance, {}};
      return generic("Metatype", {&made});
    }
    if (named->name == "Result" && !named->args.empty()) return generic("Result", {&named->args.front()});
    // A range as Kotlin makes it from «a..<b» and «a...b»: of integers an
    // IntRange either way, half-open of other bounds an open-ended range.
    const bool range = named->name == "Range" || named->name == "ClosedRange";
    if (range && named->args.size() == 1 && !scope.typeParams.contains(named->name) && !typePath(named->name)) {
      // Range<Int> and ClosedRange<Int> become IntRange, Range<Double> becomes
      // OpenEndRange<Double>, and ClosedRange<Double> stays ClosedRange<Double>.
      if (kt(named->args.front()) == "Int") return "IntRange";
      return generic(named->name == "Range" ? "OpenEndRange" : "ClosedRange", {&named->args.front()});
    }
    // A generic type named bare, such as «Set» from «Set([1, 2])», is left unwritten.
    if (named->args.empty() && !scope.typeParams.contains(named->name) && !namesWholeType(named->name)) return "";
    std::string text = typeNameAt(named->name, depth);
    if (named->args.empty()) {
      // A protocol with associated types names them: Kotlin writes a star for each.
      const std::optional<std::string> path = typePath(named->name);
      return path && symbols.protocols.contains(*path) ? protocolType(*path) : text;
    }
    std::vector<std::string> args;
    for (const IRType& arg : named->args) {
      args.push_back(kt(arg));
      if (args.back().empty()) return "";
    }
    return text + "<" + text::join(args, ", ") + ">";
  }
  if (const auto* optional = type.as<IRType::optional>()) {
    std::string wrapped = kt(*optional->wrapped);
    // An optional of an inferred type is still inferred: "?" alone would be
    // written as a type annotation.
    if (wrapped.empty() || text::endsWith(wrapped, "?")) return wrapped;
    // A function type needs parentheses: "(Int) -> Unit" becomes "((Int) -> Unit)?", while
    // "String?" is not marked twice.
    if (wrapped.find("->") != std::string::npos) return "(" + wrapped + ")?";
    return wrapped + "?";
  }
  if (const auto* array = type.as<IRType::array>()) return generic("MutableList", {&*array->element});
  if (const auto* dictionary = type.as<IRType::dictionary>()) {
    return generic("MutableMap", {&*dictionary->key, &*dictionary->value});
  }
  if (const auto* tuple = type.as<IRType::tuple>()) {
    const auto& e = tuple->elements;
    // A dictionary's element, which the runtime hands on as the map's entry.
    const std::vector<std::string>* labels = symbols.written ? symbols.written->labels(*tuple) : nullptr;
    if (labels && *labels == std::vector<std::string>{"key", "value"}) return generic("Map.Entry", {&e[0], &e[1]});
    // Other two-element tuples become Pair and three-element ones Triple; every other size falls
    // back to Any.
    if (e.size() == 2) return generic("Pair", {&e[0], &e[1]});
    if (e.size() == 3) return generic("Triple", {&e[0], &e[1], &e[2]});
    return "Any";
  }
  if (const auto* function = type.as<IRType::function>()) {
    static const IRType voidType = IRType::named{"Void", {}};
    std::vector<std::string> params;
    for (const IRType& param : function->params) {
      // Void parameters are dropped, so (Void) -> Int is written () -> Int; a result that cannot
      // be written becomes Unit.
      if (param == voidType) continue;
      params.push_back(kt(param));
      if (params.back().empty()) return "";
    }
    std::string result = kt(*function->result);
    // A closure that builds a view is content: composable, drawing instead
    // of returning.
    if (result == composableContent) return "@Composable (" + text::join(params, ", ") + ") -> Unit";
    return "(" + text::join(params, ", ") + ") -> " + (result.empty() ? "Unit" : result);
  }
  return "";
}

// Looks through optionals: Double? counts as a double.
bool KotlinEmitter::isNumeric(const IRType& type, const NameSet& names) const {
  if (const auto* named = type.as<IRType::named>()) return names.contains(named->name);
  if (const auto* optional = type.as<IRType::optional>()) return isNumeric(*optional->wrapped, names);
  return false;
}

std::optional<std::string> KotlinEmitter::charLiteral(const IRExpr& value) {
  const auto* literal = value.as<IRExpr::stringLit>();
  // Only a literal with a single text part and no interpolation qualifies.
  if (!literal || literal->parts.size() != 1) return std::nullopt;
  const auto* piece = literal->parts.front().as<IRStringPart::text>();
  if (!piece) return std::nullopt;
  const std::string escaped = escapeSwiftText(piece->value);
  if (escaped == "'") return "'\\''";
  // An escape that Kotlin's char literals know as well («\n», «\$» …).
  if (escaped.size() == 2 && escaped[0] == '\\' && std::string_view("\\\"ntr$b").find(escaped[1]) != std::string_view::npos) {
    return "'" + escaped + "'";
  }
  // One character of the basic plane: a Kotlin Char holds no more.
  const auto lead = static_cast<unsigned char>(escaped.empty() ? 0 : escaped[0]);
  // The width is taken from the UTF-8 lead byte: 1 for ASCII, 2 for 0xC0 to 0xDF, 3 for 0xE0 to
  // 0xEF. A four-byte lead gives 0, so such a character stays a string; so does text longer than
  // one character.
  const std::size_t width = lead < 0x80 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC0 && lead < 0xE0 ? 2 : 0;
  if (width == 0 || escaped.size() != width || escaped == "\\") return std::nullopt;
  return "'" + escaped + "'";
}

std::string KotlinEmitter::numberLiteral(const IRExpr& value, const std::string& text) const {
  const std::optional<IRType> type = typeOf(value);
  if (!type) return text;
  const bool integer = value.is<IRExpr::intLit>();
  // Kotlin has no Double written in another radix: it converts the integer.
  const bool decimal = !(text.size() > 1 && text[0] == '0' && std::isalpha(static_cast<unsigned char>(text[1])));
  if (isNumeric(*type, doubleNames())) return !integer ? text : decimal ? text + ".0" : "(" + text + ").toDouble()";
  if (isNumeric(*type, floatNames())) return !integer || decimal ? text + "f" : "(" + text + ").toFloat()";
  if (integer && isNumeric(*type, longNames())) return text + "L";
  return text;
}

// Literal cases come first, then collections element by element with the element type, then closed
// ranges and nil; anything else goes to expr with the expected type as hint. For example, [1, 2]
// expected as [Double] gives "mutableListOf<Double>(1.0, 2.0)".
std::string KotlinEmitter::coerced(const IRExpr& value, const IRType& type) {
  if (isNumeric(type, characterNames())) {
    if (std::optional<std::string> character = charLiteral(value)) return *character;
  }
  const auto* intLit = value.as<IRExpr::intLit>();
  if (isNumeric(type, doubleNames())) {
    if (intLit) return intLit->text + ".0";
    if (const auto* prefix = value.as<IRExpr::prefix>(); prefix && prefix->op == "-") {
      if (const auto* operand = prefix->operand->as<IRExpr::intLit>()) return "-" + operand->text + ".0";
    }
  }
  if (isNumeric(type, floatNames())) {
    if (intLit) return intLit->text + "f";
    if (const auto* floatLit = value.as<IRExpr::floatLit>()) return floatLit->text + "f";
    // Kotlin converts no number to Float on its own, a negated one neither.
    if (const auto* prefix = value.as<IRExpr::prefix>(); prefix && prefix->op == "-" &&
                                                         isNumberLiteral(*prefix->operand)) {
      return "-" + coerced(*prefix->operand, type);
    }
  }
  if (intLit && isNumeric(type, longNames())) return intLit->text + "L";
  if (intLit) return numberLiteral(value, intLit->text);
  if (const auto* floatLit = value.as<IRExpr::floatLit>()) return numberLiteral(value, floatLit->text);

  const auto coercedAll = [this](const std::vector<IRExpr>& elements, const IRType& elementType) {
    std::vector<std::string> texts;
    for (const IRExpr& element : elements) texts.push_back(coerced(element, elementType));
    return text::join(texts, ", ");
  };
  const auto* arrayLit = value.as<IRExpr::arrayLit>();
  if (const auto* array = type.as<IRType::array>(); arrayLit && array) {
    const std::string element = kt(*array->element);
    return "mutableListOf<" + element + ">(" + coercedAll(arrayLit->elements, *array->element) + ")";
  }
  const auto* dictLit = value.as<IRExpr::dictLit>();
  if (const auto* dictionary = type.as<IRType::dictionary>(); dictLit && dictionary) {
    std::vector<std::string> entries;
    for (const IRDictEntry& entry : dictLit->entries) {
      std::string key = coerced(entry.key, *dictionary->key);
      std::string mapped = coerced(entry.value, *dictionary->value);
      entries.push_back(std::move(key) + " to " + std::move(mapped));
    }
    // When the key or value type cannot be written, ktArgs is empty and the map's types are left
    // to Kotlin.
    return "mutableMapOf" + ktArgs({&*dictionary->key, &*dictionary->value}) + "(" + text::join(entries, ", ") + ")";
  }
  if (const IRType* element = setElement(type); element && arrayLit) {
    return "mutableSetOf" + ktArgs({element}) + "(" + coercedAll(arrayLit->elements, *element) + ")";
  }
  // «0...1» where a range of doubles is expected: Kotlin builds the range
  // type from the bounds, so they are written as doubles.
  const auto* rangeType = type.as<IRType::named>();
  // With an expected ClosedRange<Double>, «0...1» gives "(0.0..1.0)"; half-open ranges and ranges
  // with a missing bound go to expr.
  if (const auto* bounds = value.as<IRExpr::range>();
      bounds && bounds->lower && bounds->upper && bounds->op != "..<" && rangeType && rangeType->name == "ClosedRange" &&
      rangeType->args.size() == 1) {
    const IRType& bound = rangeType->args.front();
    std::string lower = coerced(**bounds->lower, bound);
    std::string upper = coerced(**bounds->upper, bound);
    return "(" + lower + ".." + upper + ")";
  }
  if (type.is<IRType::optional>() && value.is<IRExpr::nilLit>()) return "null";
  return expr(value, Hint{.type = type});
}

// Named types go through typeName, so aliases and Swift names count: Int32 gives "0" and CGFloat
// gives "0.0". Other named types, tuples and functions have no default.
std::optional<std::string> KotlinEmitter::defaultValue(const IRType& type) const {
  if (const auto* named = type.as<IRType::named>()) {
    const std::string name = typeName(named->name);
    if (name == "Int") return "0";
    if (name == "Long") return "0L";
    if (name == "Double") return "0.0";
    if (name == "Float") return "0f";
    if (name == "String") return "\"\"";
    if (name == "Boolean") return "false";
    return std::nullopt;
  }
  if (type.is<IRType::optional>()) return "null";
  if (const auto* array = type.as<IRType::array>()) return "mutableListOf" + ktArgs({&*array->element}) + "()";
  if (const auto* dictionary = type.as<IRType::dictionary>()) {
    return "mutableMapOf" + ktArgs({&*dictionary->key, &*dictionary->value}) + "()";
  }
  return std::nullopt;
}

}  // namespace tovrane
