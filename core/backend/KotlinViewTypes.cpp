// SwiftUI views and apps as Compose: a composable function that plays the
// role of the view's initialiser, and a holder class that keeps the view's
// stored properties, state and body across recompositions. The function
// creates the holder once, copies the caller's current values into it on
// every recomposition, connects environment values and stored preferences,
// and runs the holder's body. State is held with a never-equal policy so an
// assignment always recomposes, as a SwiftUI state write always re-renders.
#include <algorithm>
#include <span>
#include <set>
#include <utility>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/KotlinViewSupport.hpp"
#include "core/ir/IRPieces.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

using ViewField = KotlinEmitter::ViewField;

const NameSet& ownedStateWrappers() {
  static const NameSet names{"StateObject", "FocusState", "GestureState", "Namespace", "ScaledMetric"};
  return names;
}

// The environment values the runtime provides: the holder's member is
// declaration + name + rest; the function assigns `current` to it on every
// recomposition unless it is empty.
struct EnvironmentKey {
  std::string_view key;
  std::string_view declaration;
  std::string_view rest;
  std::string_view current;
};

constexpr EnvironmentKey environmentKeys[] = {
    {"dismiss", "var ", " = DismissAction {}", "LocalDismiss.current"},
    {"presentationMode", "var ", " = DismissAction {}", "LocalDismiss.current"},
    {"colorScheme", "var ", " = ColorScheme.light", "currentColorScheme()"},
    {"openURL", "lateinit var ", ": OpenURLAction", "currentOpenURL()"},
    {"modelContext", "val ", " = ModelContext", ""},
};

const EnvironmentKey* environmentKey(std::string_view key) {
  for (const EnvironmentKey& known : environmentKeys) {
    if (known.key == key) return &known;
  }
  return nullptr;
}

// A property read and written through a holder field: "var name: Y" with
// accessors on "_name.value".
void writeDelegatingProperty(KotlinEmitter& emitter, Writer& writer, const IRProperty& property,
                             const std::string& type) {
  writer.line("var " + kw(property.name) + ": " + type);
  const std::string field = kwMade("_", property.name);
  if (hasObservers(property)) {
    emitter.emitObservedAccessors(property, field + ".value", writer);
    return;
  }
  writer.level += 1;
  writer.line("get() = " + field + ".value");
  writer.line("set(v) { " + field + ".value = v }");
  writer.level -= 1;
}

void writeComposableHead(Writer& writer, const std::string& signature) {
  writer.line("@Composable @NonSkippableComposable");
  writer.line(signature + " {");
}

// The Kotlin of a stored preference's key: the key argument translated like
// any expression, the property's name without arguments, a placeholder for
// arguments that are no argument list. Other arguments (a store) have no
// counterpart in the runtime; they are left out, noted and counted.
std::string storageKey(KotlinEmitter& emitter, const IRProperty& property) {
  const std::string wrapper = "@" + property.wrapper.value_or("");
  if (!property.wrapperArg) return stringLiteral(withoutBackquotes(property.name));
  if (!property.wrapperArgs)
    return emitter.todo(*property.wrapperArg, "Nicht unterst\xC3\xBCtzter Schl\xC3\xBCssel von " + wrapper);
  const std::vector<IRArg>& args = *property.wrapperArgs;
  const auto key = std::find_if(args.begin(), args.end(), [](const IRArg& arg) { return !arg.label; });
  std::string text = key != args.end() ? emitter.expr(key->value) : stringLiteral(withoutBackquotes(property.name));
  std::string labels;
  std::uint32_t pieces = 0;
  for (auto arg = args.begin(); arg != args.end(); ++arg) {
    if (arg == key) continue;
    labels += arg->label.value_or("_") + ":";
    pieces += untranslatedPieces(std::span(&*arg, 1));
  }
  if (labels.empty()) return text;
  const std::uint32_t places = placesWith(pieces);
  emitter.unsupportedCount += static_cast<int>(places);
  emitter.warn(*property.wrapperArg,
               withWithinLength("Argumente von " + wrapper + " ohne Gegenst\xC3\xBC" "ck weggelassen", places));
  return text + " " + untranslatedNote(wrapper + "(" + labels + ")", places);
}

// The Kotlin type of a view's stored property: a closure marked
// @ViewBuilder builds view content, whatever result it names.
std::string fieldType(KotlinEmitter& emitter, const IRProperty& property) {
  if (const auto* function = property.type.as<IRType::function>(); function && isViewBuilder(property)) {
    return emitter.kt(IRType::function{function->params, IRType::named{"View", {}}});
  }
  return emitter.propType(property);
}

// Adds the modifier chain's parameter: before a trailing content lambda
// without a default, so callers can still pass it after the parentheses;
// else last.
void withMod(std::vector<std::string>& params) {
  const bool trailingContent = !params.empty() && params.back().find(": @Composable (") != std::string::npos &&
                               params.back().find(" = ") == std::string::npos;
  params.insert(trailingContent ? params.end() - 1 : params.end(), "mod: Mod = Mod()");
}

// The field a target of an assignment names: «x» or «self.x».
const std::string* assignedName(const IRExpr& target) {
  if (const auto* ident = target.as<IRExpr::ident>()) return &ident->name;
  const auto* member = target.as<IRExpr::member>();
  if (member && member->base && (*member->base)->is<IRExpr::selfRef>()) return &member->name;
  return nullptr;
}

}  // namespace

KotlinEmitter::ViewField KotlinEmitter::classify(const IRProperty& property) {
  const std::string wrapper = property.wrapper.value_or("");
  if (wrapper == "Binding") return ViewField::binding{&property};
  if (wrapper == "State") {
    if (property.initializer) return ViewField::state{&property};
    return ViewField::param{&property};
  }
  if (ownedStateWrappers().contains(wrapper)) return ViewField::state{&property};
  if (wrapper == "EnvironmentObject") {
    return ViewField::envObject{&property, kt(property.type), moduleTypeOf(property.type)};
  }
  if (wrapper == "Environment") {
    const std::string argument = property.wrapperArg.value_or("");
    if (text::endsWith(argument, ".self")) {
      const std::string type = argument.substr(0, argument.size() - 5);
      return ViewField::envObject{&property, typeName(type), typePath(type)};
    }
    return ViewField::envValue{&property, text::replaceAll(argument, "\\.", "")};
  }
  if (wrapper == "AppStorage" || wrapper == "SceneStorage") {
    return ViewField::appStorage{&property};
  }
  if (wrapper == "Query") return ViewField::state{&property};
  if (wrapper == "ObservedObject" || wrapper == "Bindable") return ViewField::param{&property};
  if (property.isLet && property.initializer) return ViewField::constant{&property};
  return ViewField::param{&property};
}

void KotlinEmitter::emitViewType(const IRTypeDecl& decl, Writer& writer, std::string_view path) {
  const std::string own(path);
  const bool isApp = symbols.apps.contains(own);
  const std::string holder = *viewHolder(own);

  // Installed first: the fields' types are named from inside the view.
  scope = EmitScope();
  scope.typeName = own;
  scope.isViewHolder = true;
  scope.typeParams = genericNames(decl.generics);
  // Parameters constrained to View are content: the frontend made their
  // uses composable lambdas.
  const TypeParams generics = typeParams(decl.generics, true);
  std::vector<std::string> typeArgs;
  if (decl.generics) {
    for (const IRGenericParam& param : *decl.generics) {
      if (!isViewConstrained(param)) typeArgs.push_back(kw(param.name));
    }
  }
  const std::string holderType = holder + (typeArgs.empty() ? "" : "<" + text::join(typeArgs, ", ") + ">");

  // With initializers of its own the view is made by them, as in Swift,
  // which then has no memberwise one: what they set is held in the holder,
  // and state they set is only seeded by the first.
  std::vector<const IRFunction*> initializers;
  for (const IRFunction& function : decl.functions) {
    if (function.isInit) initializers.push_back(&function);
  }
  const bool ownInit = !initializers.empty();

  std::vector<ViewField> fields;
  std::vector<const IRProperty*> computedMembers;
  for (const IRProperty& property : decl.properties) {
    if (property.isStatic) continue;
    if (property.getter) {
      computedMembers.push_back(&property);
    } else if (ownInit && property.wrapper == "State") {
      fields.push_back(ViewField::state{&property});
    } else {
      fields.push_back(classify(property));
    }
  }

  for (const IRProperty& property : decl.properties) scope.declare(property.name);
  for (const IRFunction& function : decl.functions) {
    scope.declare(function.name);
    scope.methodNames.insert(function.name);
  }
  scope.viewMembers = viewFunctionsOf(own);
  for (const ViewField& field : fields) {
    const IRProperty& p = field.property();
    if (field.is<ViewField::binding>()) scope.bindingFields.insert(p.name);
    if (field.is<ViewField::param>() && p.wrapper == "State") scope.stateFields.insert(p.name);
    // Known before any is written: an observer of one changes another.
    if (field.is<ViewField::state>() && p.wrapper != "Namespace" && p.wrapper != "Query")
      scope.stateFields.insert(p.name);
  }

  // The holder's member that tells the initializers whether state is still
  // to be seeded: a name no member of the view has.
  std::string seeded = "seeded";
  while (scope.knows(seeded)) seeded += "_";
  const std::string head = "fun " + (generics.list.empty() ? "" : generics.list + " ") + kwNested(own);
  std::vector<std::string> constructorParams;
  if (ownInit) {
    // Kotlin tells overloads apart by their parameter types alone; an
    // initializer that differs from an earlier one only in its labels has
    // no function of its own.
    std::set<std::vector<std::string>> taken;
    std::erase_if(initializers, [&](const IRFunction* initializer) {
      std::vector<std::string> types;
      for (const IRParam& param : initializer->params) types.push_back(kt(param.type));
      if (taken.insert(std::move(types)).second) return false;
      unsupportedCount += 1;
      warn("init(...)", "Eigene init() in View " + own + " mit denselben Parametertypen wie eine frühere");
      writer.line(untranslatedNote("init(...) in " + own, 1));
      return true;
    });
    for (const IRFunction* initializer : initializers) {
      if (initializer != initializers.front()) writer.line("");
      emitViewInitFunction(*initializer, fields, head + "(", generics.where, holderType, seeded, !isApp, writer);
    }
  } else {
    constructorParams = emitMemberwiseViewFunction(fields, head + "(", generics.where, holderType, !isApp, writer);
  }

  writer.line("");
  writer.line("class " + holder + generics.list + "(" + text::join(constructorParams, ", ") + ")" + generics.where +
              " {");
  writer.level += 1;
  for (const ViewField& field : fields) {
    const IRProperty& p = field.property();
    const std::string name = kw(p.name);
    if (field.is<ViewField::binding>()) {
      if (ownInit) writer.line("lateinit var " + kwMade("_", p.name) + ": Binding<" + propType(p) + ">");
      writeDelegatingProperty(*this, writer, p, propType(p));
    } else if (field.is<ViewField::param>() && p.wrapper == "State") {
      // State starts as a copy of the value handed in, which the caller keeps.
      const std::string initial = isCopiedValueType(p.type) ? "valueCopy(" + name + ")" : name;
      if (hasObservers(p)) {
        emitBackedProperty(p, writer, true, "", initial);
      } else {
        writer.line("var " + name + " by mutableStateOf<" + propType(p) + ">(" + initial + ", neverEqualPolicy())");
      }
    } else if (field.is<ViewField::param>()) {
      // Made by an initializer of the view's own, which sets it.
      if (ownInit) emitStoredProperty(p, writer, false, false, "");
      // A value the holder's constructor takes has no setter of its own.
      if (!ownInit && hasObservers(p)) noteLeftOut("Beobachter (willSet/didSet) von " + p.name, 1, writer);
    } else if (field.is<ViewField::state>()) {
      emitViewState(p, writer);
    } else if (const auto* object = field.as<ViewField::envObject>()) {
      if (hasObservers(p)) noteLeftOut("Beobachter (willSet/didSet) von " + p.name, 1, writer);
      writer.line("lateinit var " + name + ": " + object->typeName);
    } else if (const auto* value = field.as<ViewField::envValue>()) {
      if (const EnvironmentKey* known = environmentKey(value->key)) {
        writer.line(std::string(known->declaration) + name + std::string(known->rest));
      } else if (const IRProperty* custom = environmentValue(value->key)) {
        // Set from the environment before every body (so public), typed as
        // the module declares the value; until then a value of no meaning,
        // or none at all (a delegate that also takes value classes such as
        // Color, which `lateinit` does not).
        const IRType type = p.type.is<IRType::inferred>() ? qualified(custom->type, "") : p.type;
        const std::string written = kt(type);
        const std::optional<std::string> initial = defaultValue(type);
        writer.line("var " + name + ": " + written +
                    (initial ? " = " + *initial : " by kotlin.properties.Delegates.notNull()"));
      } else {
        // No value to read on Android: what the view does by it is an
        // untranslated place, counted and noted at the property.
        const std::string source = "@Environment(\\." + value->key + ")";
        unsupportedCount += 1;
        warn(source, source + " wird nicht unterstützt und ist im Code als offene Stelle vermerkt");
        writer.line(untranslatedNote(source, 1));
        writer.line("var " + name + ": Any? = null");
      }
    } else if (field.is<ViewField::appStorage>()) {
      scope.appStorageFields.insert(p.name);
      const std::string type = propType(p);
      writer.line("lateinit var " + kwMade("_", p.name) + ": MutableState<" + type + ">");
      writeDelegatingProperty(*this, writer, p, type);
    } else if (field.is<ViewField::constant>()) {
      emitStoredProperty(p, writer, false, false, "");
    }
  }

  for (const IRProperty* property : computedMembers) {
    if (property->name == "body" || scope.viewMembers.contains(property->name)) {
      writeComposableHead(writer, "fun " + kw(property->name) + "()");
      writer.level += 1;
      emitViewBody(*property->getter, writer);
      writer.level -= 1;
      writer.line("}");
    } else {
      emitProperty(*property, writer, {});
    }
  }

  for (const IRFunction& function : decl.functions) {
    if (function.isStatic || function.isInit) continue;
    if (!scope.viewMembers.contains(function.name)) {
      emitFunction(function, writer, std::nullopt, false, "");
      continue;
    }
    scope.push();
    const std::string functionParams = paramList(function);
    writeComposableHead(writer, "fun " + kw(function.name) + "(" + functionParams + ")");
    writer.level += 1;
    for (const std::string& line : renameLines(function)) writer.line(line);
    if (function.body) emitViewBody(*function.body, writer);
    writer.level -= 1;
    writer.line("}");
    scope.pop();
  }

  if (ownInit) {
    writer.line("var " + seeded + " = false");
    for (const IRFunction* initializer : initializers) emitViewInitMethod(*initializer, seeded, writer);
  }
  emitCompanion(decl, writer);
  writer.level -= 1;
  writer.line("}");
}

std::vector<std::string> KotlinEmitter::emitMemberwiseViewFunction(const std::vector<ViewField>& fields,
                                                                   const std::string& head, const std::string& where,
                                                                   const std::string& holderType, bool hasMod,
                                                                   Writer& writer) {
  // What the caller passes in: composable parameters, holder constructor
  // parameters, the arguments that create the holder and the lines that
  // refresh it on every recomposition.
  std::vector<std::string> params;
  std::vector<std::string> constructorParams;
  std::vector<std::string> constructorArgs;
  std::vector<std::string> updateLines;
  for (const ViewField& field : fields) {
    const IRProperty& p = field.property();
    const std::string name = kw(p.name);
    if (field.is<ViewField::param>()) {
      const std::string type = fieldType(*this, p);
      std::string fallback;
      if (p.initializer) {
        fallback = " = " + coerced(*p.initializer, p.type);
      } else if (p.type.is<IRType::optional>()) {
        fallback = " = null";
      }
      params.push_back(name + ": " + type + fallback);
      constructorArgs.push_back(name);
      if (p.wrapper == "State") {
        // The argument only seeds the state, as in SwiftUI: the holder keeps
        // it observable, and a parent's recomposition does not overwrite
        // what the user has changed since.
        constructorParams.push_back(name + ": " + type);
      } else {
        constructorParams.push_back("var " + name + ": " + type);
        updateLines.push_back("self." + name + " = " + name);
      }
    } else if (field.is<ViewField::binding>()) {
      const std::string type = propType(p);
      params.push_back(name + ": Binding<" + type + ">");
      constructorParams.push_back("var " + kwMade("_", p.name) + ": Binding<" + type + ">");
      constructorArgs.push_back(name);
      updateLines.push_back("self." + kwMade("_", p.name) + " = " + name);
    }
  }
  if (hasMod) withMod(params);
  writeComposableHead(writer, head + text::join(params, ", ") + ")" + where);
  writer.level += 1;
  writer.line("val self = remember { " + holderType + "(" + text::join(constructorArgs, ", ") + ") }");
  for (const std::string& line : updateLines) writer.line(line);
  emitViewFunctionEnd(fields, hasMod, writer);
  return constructorParams;
}

void KotlinEmitter::emitViewFunctionEnd(const std::vector<ViewField>& fields, bool hasMod, Writer& writer) {
  for (const ViewField& field : fields) {
    const IRProperty& p = field.property();
    if (const auto* object = field.as<ViewField::envObject>()) {
      writer.line("self." + kw(p.name) + " = environmentObject<" + object->typeName + ">()");
    } else if (const auto* value = field.as<ViewField::envValue>()) {
      const EnvironmentKey* known = environmentKey(value->key);
      if (known && !known->current.empty()) writer.line("self." + kw(p.name) + " = " + std::string(known->current));
    } else if (field.is<ViewField::appStorage>()) {
      // Written, and what it leaves out counted, in each function of the
      // view, as its value is.
      const std::string key = storageKey(*this, p);
      std::string fallback;
      if (p.initializer) {
        fallback = coerced(*p.initializer, p.type);
      } else {
        fallback = defaultValue(p.type).value_or("\"\"");
      }
      writer.line("self." + kwMade("_", p.name) + " = rememberAppStorage(" + key + ", " + fallback + ")");
    }
  }
  // The module's own environment values are read where the view's modifiers
  // have provided theirs: «Row().environment(\.compact, true)» sets it for
  // Row itself.
  std::vector<std::string> custom;
  for (const ViewField& field : fields) {
    const auto* value = field.as<ViewField::envValue>();
    if (value && !environmentKey(value->key) && environmentValue(value->key)) {
      custom.push_back("self." + kw(field.property().name) + " = " + environmentLocal(value->key) + ".current");
    }
  }
  if (custom.empty()) {
    writer.line(hasMod ? "Apply(mod) { self.body() }" : "self.body()");
  } else {
    if (hasMod) writer.line("Apply(mod) {");
    writer.level += hasMod ? 1 : 0;
    for (const std::string& line : custom) writer.line(line);
    writer.line("self.body()");
    writer.level -= hasMod ? 1 : 0;
    if (hasMod) writer.line("}");
  }
  writer.level -= 1;
  writer.line("}");
}

void KotlinEmitter::emitViewState(const IRProperty& p, Writer& writer) {
  const std::string name = kw(p.name);
  scope.stateFields.insert(p.name);
  const std::string wrapper = p.wrapper.value_or("");
  if (wrapper == "Namespace") {
    writer.line("val " + name + " = Any()");
    return;
  }
  if (wrapper == "Query") {
    emitQuery(p, writer);
    return;
  }
  const IRType stored = storedType(p);
  const std::string type = kt(stored);
  const bool focus = wrapper == "FocusState";
  std::string initial;
  if (p.initializer) {
    initial = type.empty() ? expr(*p.initializer, Hint{}) : coerced(*p.initializer, stored);
    initial = storedCopy(*p.initializer, std::move(initial), stored);
  } else if (focus) {
    initial = type == "Boolean" ? "false" : "null";
  } else if (std::optional<std::string> fallback = defaultValue(p.type)) {
    initial = std::move(*fallback);
  } else if (!type.empty()) {
    // Nothing to start from until an initializer seeds it: the state is
    // made by the first assignment.
    const std::string field = kwMade("_", p.name);
    if (hasObservers(p)) noteLeftOut("Beobachter (willSet/didSet) von " + p.name, 1, writer);
    writer.line("lateinit var " + field + ": MutableState<" + type + ">");
    writer.line("var " + name + ": " + type);
    writer.level += 1;
    writer.line("get() = " + field + ".value");
    writer.line("set(v) { if (::" + field + ".isInitialized) " + field + ".value = v else " + field +
                " = mutableStateOf(v, neverEqualPolicy()) }");
    writer.level -= 1;
    return;
  } else {
    initial = "null";
  }
  std::string typeArg;
  // The focus of an optional field («Field?») is already nullable.
  const bool nullable = focus && type != "Boolean" && !text::endsWith(type, "?");
  if (!type.empty()) typeArg = "<" + type + (nullable ? "?>" : ">");
  if (hasObservers(p) && !focus) {
    emitBackedProperty(p, writer, true, "", initial);
    return;
  }
  // The focus is set by the platform, past any setter.
  if (hasObservers(p)) noteLeftOut("Beobachter (willSet/didSet) von " + p.name, 1, writer);
  writer.line("var " + name + " by mutableStateOf" + typeArg + "(" + initial + ", neverEqualPolicy())");
}

void KotlinEmitter::emitQuery(const IRProperty& property, Writer& writer) {
  const auto* array = property.type.as<IRType::array>();
  const std::string element = array ? kt(*array->element) : "Any";
  std::vector<std::string> args{element + "::class"};
  const auto isReverse = [](const IRExpr& value) {
    const auto* member = value.as<IRExpr::member>();
    return member && !member->base && member->name == "reverse";
  };
  bool reverse = false;
  if (const auto* call = property.initializer ? property.initializer->as<IRExpr::call>() : nullptr) {
    for (const IRArg& arg : call->args) {
      if (arg.label == "filter") {
        args.push_back("filter = " + expr(arg.value, Hint{}));
      } else if (arg.label == "sort") {
        const auto* descriptors = arg.value.as<IRExpr::arrayLit>();
        if (!descriptors) {
          args.push_back("sort = " + expr(arg.value, Hint{}));
          continue;
        }
        // Only the first sort descriptor is kept: the store sorts by one key.
        const auto* first = descriptors->elements.empty() ? nullptr : descriptors->elements.front().as<IRExpr::call>();
        if (!first || first->args.empty()) continue;
        args.push_back("sort = " + expr(first->args.front().value, Hint{}));
        if (std::any_of(first->args.begin(), first->args.end(), [&](const IRArg& a) { return isReverse(a.value); })) {
          reverse = true;
        }
      } else if (arg.label == "order" && isReverse(arg.value)) {
        reverse = true;
      }
    }
  }
  if (reverse) args.emplace_back("reverse = true");
  writer.line("val " + kw(property.name) + ": MutableList<" + element + ">");
  writer.level += 1;
  writer.line("get() = ModelStore.fetch(" + text::join(args, ", ") + ").toMutableList()");
  writer.level -= 1;
}

void KotlinEmitter::emitViewBody(const std::vector<IRStmt>& stmts, Writer& writer) {
  // A `return` in a view member leaves the member itself, whatever lambda
  // encloses the member's text.
  std::vector<std::optional<std::string>> saved = std::exchange(scope.returnLabels, {std::nullopt});
  // The view locals of the body are content only inside it.
  const NameSet content = scope.contentValues;
  for (const IRStmt& stmt : stmts) emitViewStmt(stmt, writer);
  scope.returnLabels = std::move(saved);
  scope.contentValues = content;
}

void KotlinEmitter::emitViewInitFunction(const IRFunction& initializer, const std::vector<ViewField>& fields,
                                         const std::string& head, const std::string& where,
                                         const std::string& holderType, const std::string& seeded, bool hasMod,
                                         Writer& writer) {
  scope.push();
  const FunctionTypeParams generics(scope, initializer);
  std::vector<std::string> params = paramTexts(initializer);
  std::vector<std::string> args;
  for (const IRParam& param : initializer.params) args.push_back(kw(param.label.value_or(param.name)));
  if (hasMod) withMod(params);
  writeComposableHead(writer, head + text::join(params, ", ") + ")" + where);
  writer.level += 1;
  writer.line("val self = remember { " + holderType + "() }");
  writer.line("self.init(" + text::join(args, ", ") + ")");
  writer.line("self." + seeded + " = true");
  emitViewFunctionEnd(fields, hasMod, writer);
  scope.pop();
}

void KotlinEmitter::emitViewInitMethod(const IRFunction& initializer, const std::string& seeded, Writer& writer) {
  warnings.endRun();
  scope.push();
  const FunctionTypeParams generics(scope, initializer);
  std::vector<std::optional<std::string>> savedLabels = std::exchange(scope.returnLabels, {std::nullopt});
  writer.line("fun init(" + paramList(initializer) + ") {");
  writer.level += 1;
  for (const std::string& line : renameLines(initializer)) writer.line(line);
  // Parameters that are view content: Swift calls them to store the view
  // they build («self.content = content()»), Kotlin stores the lambda.
  NameSet content;
  for (const IRParam& param : initializer.params) {
    if (isContentType(param.type)) content.insert(param.name);
  }
  scope.viewInit = EmitScope::ViewInit{seeded, std::move(content)};
  if (initializer.body) emitStmts(*initializer.body, writer);
  scope.viewInit.reset();
  writer.level -= 1;
  writer.line("}");
  scope.returnLabels = std::move(savedLabels);
  scope.pop();
}

bool KotlinEmitter::emitViewInitAssign(const IRStmt& stmt, Writer& writer) {
  const auto* assign = stmt.as<IRStmt::assign>();
  const std::string* name = assign && assign->op == "=" ? assignedName(*assign->target) : nullptr;
  // A local or parameter of that name is what a plain name assigns.
  if (name && assign->target->is<IRExpr::ident>() && scope.localType(*name)) return false;
  // «_count = State(initialValue: n)» sets the wrapper of `count`.
  const bool wrapper = name && text::startsWith(*name, "_") && !currentTypeProperty(*name);
  const std::string field = name ? (wrapper ? name->substr(1) : *name) : std::string();
  const IRProperty* property = name ? currentTypeProperty(field) : nullptr;
  if (!property || property->getter || property->isStatic) return false;
  const IRExpr* value = &*assign->value;
  if (wrapper && scope.bindingFields.contains(field)) {
    const Hint binding{.type = IRType::named{"Binding", {property->type}}};
    writer.line("this." + kwMade("_", field) + " = " + expr(*value, binding));
    return true;
  }
  if (wrapper) {
    // The wrapper made around the value: the field takes the value.
    const auto* made = value->as<IRExpr::call>();
    if (!made || !made->callee->is<IRExpr::ident>() || made->args.size() != 1 || !made->trailing.empty()) {
      return false;
    }
    value = &made->args.front().value;
  }
  std::string text;
  const auto* call = value->as<IRExpr::call>();
  const auto* callee = call ? call->callee->as<IRExpr::ident>() : nullptr;
  if (callee && scope.viewInit->content.contains(callee->name) && call->args.empty() && call->trailing.empty()) {
    text = kw(callee->name);
  } else {
    text = storedCopy(*value, coerced(*value, property->type), property->type);
  }
  // State keeps what the user made of it: only the first initialization seeds it.
  const bool state = scope.stateFields.contains(field) && !scope.bindingFields.contains(field);
  writer.line(std::string(state ? "if (!" + scope.viewInit->seeded + ") " : "") + "this." + kw(field) + " = " + text);
  return true;
}

}  // namespace tovrane
