// The members every kind of declaration shares: functions with their
// parameter lists and relabelling lines, properties with getters and
// setters, and the stored properties of types (plain, lateinit, or Compose
// state that never compares equal, so every assignment recomposes).
#include <algorithm>
#include <cctype>
#include <utility>

#include "core/backend/KotlinBackend.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

// A property set only after construction. Kotlin's lateinit takes no
// primitive and no value class (Color, a Compose value class): those are
// held by a delegate that fails alike when read before they are set.
std::string setLater(const std::string& modifiers, const std::string& name, const std::string& type) {
  // Kotlin's lateinit takes neither a value class nor a primitive. Swift
  // sets the property in every initializer before any read, so it may start
  // at a value nothing reads; a plain field, unlike a delegate, is no object
  // that a struct's copy would share with its original.
  if (type == "Color") return modifiers + "var " + name + ": Color = Color.Unspecified";
  if (type == "Char") return modifiers + "var " + name + ": Char = '\\u0000'";
  return modifiers + "lateinit var " + name + ": " + type;
}

// Saves the return labels and makes `return` inside the member plain,
// whatever lambda or enumeration factory the member is written in; restores
// them when done.
class PlainReturns {
 public:
  explicit PlainReturns(EmitScope& scope)
      : scope_(scope),
        saved_(std::exchange(scope.returnLabels, {std::nullopt})),
        factory_(std::exchange(scope.enumFactory, false)) {}
  PlainReturns(const PlainReturns&) = delete;
  PlainReturns& operator=(const PlainReturns&) = delete;
  ~PlainReturns() {
    scope_.returnLabels = std::move(saved_);
    scope_.enumFactory = factory_;
  }

 private:
  EmitScope& scope_;
  std::vector<std::optional<std::string>> saved_;
  bool factory_;
};

}  // namespace

const IRType* variadicElement(const IRParam& param) {
  const auto* named = param.type.as<IRType::named>();
  return named && named->name == "Variadic" && named->args.size() == 1 ? &named->args.front() : nullptr;
}

std::optional<std::string> metatypeInstance(const IRType& type) {
  const auto* named = type.as<IRType::named>();
  if (!named || !named->args.empty() || !text::endsWith(named->name, ".Type")) return std::nullopt;
  std::string instance = named->name.substr(0, named->name.size() - 5);
  const bool path = !instance.empty() && std::ranges::all_of(instance, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
  return path ? std::optional(std::move(instance)) : std::nullopt;
}

FunctionTypeParams::FunctionTypeParams(EmitScope& scope, const IRFunction& function)
    : scope_(scope), saved_(scope.typeParams), savedMetatypes_(scope.metatypeParams) {
  if (!function.generics) return;
  for (const IRGenericParam& param : *function.generics) scope.typeParams.insert(param.name);
}

FunctionTypeParams::~FunctionTypeParams() {
  scope_.typeParams = std::move(saved_);
  scope_.metatypeParams = std::move(savedMetatypes_);
}

std::string KotlinEmitter::paramList(const IRFunction& function) { return text::join(paramTexts(function), ", "); }

std::vector<std::string> KotlinEmitter::paramTexts(const IRFunction& function) {
  std::vector<std::string> texts;
  for (const IRParam& param : function.params) {
    const IRType* element = variadicElement(param);
    scope.declare(param.label.value_or(param.name));
    // The body holds a variadic parameter's arguments as an array.
    scope.declare(param.name, element ? IRType::array{*element} : param.type);
    std::string type = kt(element ? *element : param.type);
    // An inout parameter is a box of the caller's variable, used through
    // its value.
    if (param.isInout) {
      scope.writeAs(param.name, kw(param.name) + ".value");
      type = "InOut<" + (type.empty() ? std::string("Any?") : type) + ">";
    } else {
      scope.declareConstant(param.name);
    }
    if (const std::optional<std::string> instance = metatypeInstance(param.type);
        instance && scope.typeParams.contains(*instance)) {
      scope.metatypeParams.insert_or_assign(*instance, kw(param.name));
    }
    std::string text = std::string(element ? "vararg " : "") + kw(param.label.value_or(param.name)) + ": " +
                       (type.empty() ? "Any?" : type);
    if (param.defaultValue && param.isAutoclosure) {
      const auto* function = param.type.as<IRType::function>();
      text += " = { " + (function ? coerced(*param.defaultValue, *function->result) : expr(*param.defaultValue)) + " }";
    } else if (param.defaultValue) {
      text += " = " + coerced(*param.defaultValue, param.type);
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<std::string> KotlinEmitter::renameLines(const IRFunction& function) {
  std::vector<std::string> lines;
  const NameSet kept = function.body ? namesKeptByClosures(*function.body) : NameSet();
  for (const IRParam& param : function.params) {
    const bool renamed = param.label && *param.label != param.name;
    // Kotlin hands the function the caller's own value: a closure that
    // keeps it would see the caller's later changes, and a change of a
    // consumed value would change the caller's.
    const bool copied =
        !param.isInout && (kept.contains(param.name) || param.isConsuming) && isCopiedValueType(param.type);
    // Kotlin hands a vararg over as its own array type: the body reads
    // Swift's array, a list of the arguments.
    const bool variadic = variadicElement(param) != nullptr;
    if (!renamed && !copied && !variadic && !param.isConsuming) continue;
    const std::string given = kw(renamed ? *param.label : param.name);
    lines.push_back((param.isConsuming ? "var " : "val ") + kw(param.name) + " = " +
                    (variadic ? given + ".toMutableList()" : copied ? "valueCopy(" + given + ")" : given));
    scope.declareBlockLocal(param.name);
  }
  return lines;
}

void KotlinEmitter::emitFunction(const IRFunction& function, Writer& writer,
                                 const std::optional<std::string>& receiver, bool override, std::string_view open) {
  if (!receiver && isDerivedCompound(function)) return;
  warnings.endRun();
  scope.push();
  NameSet outerKept = std::exchange(scope.keptNames, function.body ? namesKeptByClosures(*function.body) : NameSet());
  const PlainReturns plainReturns(scope);
  scope.returnTypes.push_back(function.returnType);
  const FunctionTypeParams generics(scope, function);
  const TypeParams kotlinGenerics = typeParams(function.generics, true);

  const std::string params = paramList(function);
  std::string modifiers = function.isPrivate ? "private " : "";
  if (override) {
    modifiers += "override ";
  } else if (!open.empty() && !function.isPrivate) {
    modifiers += open;
  }
  if (function.isAsync) modifiers += "suspend ";
  std::string suffix;
  const bool newEnumValue = function.body && givesNewEnumValue(function);
  if (newEnumValue) suffix = ": " + kwNested(*scope.typeName);
  if (function.returnType) {
    const std::string result = kt(*function.returnType);
    if (!result.empty() && result != "Unit") suffix = ": " + result;
  }
  // A subscript's accessors are Kotlin's indexing operators. An operator
  // function («static func < (lhs:rhs:)») has no Kotlin spelling under its
  // Swift name, a deinitializer has no Kotlin counterpart, and a subscript
  // of a type the module does not declare would index a Kotlin type that has
  // none of the extended type's generic context: each is written out as a
  // comment for the repair, and counted.
  const bool isSubscript = function.name == "subscript";
  std::string list = kotlinGenerics.list;
  if (receiver && scope.receiverParam) {
    list = list.empty() ? "<" + *scope.receiverParam + ">" : "<" + *scope.receiverParam + ", " + list.substr(1);
  }
  std::string name = list.empty() ? "" : list + " ";
  name += receiver ? *receiver + "." : "";
  std::string quotedAs;
  std::string quotedWhy;
  if (const std::optional<TypeOperator> op = receiver ? std::nullopt : typeOperator(function)) {
    // Called by the member of its type that Kotlin finds the operator by.
    name += op->form->helper;
  } else if (isOperatorName(function.name)) {
    quotedAs = "Operatorfunktion " + function.name;
    quotedWhy = "Nicht unterst\xC3\xBCtzte Operatorfunktion " + function.name;
    name += function.name;
  } else if (function.name == "deinit") {
    quotedAs = "deinit";
    quotedWhy = "deinit hat in Kotlin keine Entsprechung";
    name += "deinit";
  } else if (const std::optional<std::string> builder = ownAttributeType(function.attributes, "resultBuilder")) {
    // The builder makes one value of the body's statements, which Kotlin
    // would run one by one and drop.
    quotedAs = "@" + *builder + " " + function.name;
    quotedWhy = "Result-Builder @" + *builder + " hat in Kotlin keine Entsprechung";
    name += memberName(function.name);
  } else if (isSubscript) {
    if (receiver) {
      quotedAs = "subscript";
      quotedWhy = "subscript in einer Erweiterung eines fremden Typs nicht unterst\xC3\xBCtzt";
    }
    modifiers += "operator ";
    name += function.returnType ? "get" : "set";
  } else {
    name += memberName(function.name);
  }
  const bool isQuoted = !quotedAs.empty();
  const std::string signature = modifiers + "fun " + name + "(" + params + ")" + suffix + kotlinGenerics.where;

  Writer quoted(&writtenBytes);
  Writer& target = isQuoted ? quoted : writer;
  if (function.body && scope.viewMembers.contains(function.name) && !isQuoted) {
    // View content: a composable that shows it where it is called.
    target.line("@Composable @NonSkippableComposable");
    target.line(modifiers + "fun " + name + "(" + params + ")" + kotlinGenerics.where + " {");
    target.level += 1;
    for (const std::string& line : renameLines(function)) target.line(line);
    emitViewBody(*function.body, target);
    target.level -= 1;
    target.line("}");
  } else if (function.body) {
    target.line(signature + " {");
    target.level += 1;
    for (const std::string& line : renameLines(function)) target.line(line);
    if (newEnumValue) {
      scope.declare("self");
      target.line("var self = this");
      const bool factory = std::exchange(scope.enumFactory, true);
      emitStmts(*function.body, target);
      scope.enumFactory = factory;
      target.line("return self");
    } else {
      emitFunctionBody(*function.body, target, !suffix.empty(), function.returnType);
    }
    target.level -= 1;
    target.line("}");
  } else {
    target.line(signature);
  }
  if (isQuoted) {
    unsupportedCount += 1;
    warn(isOperatorName(function.name) ? "func " + function.name : quotedAs, quotedWhy);
    writer.line(untranslatedLine(quotedAs, 1));
    writer.line(inlineBlock(std::move(quoted), true));
  }

  scope.keptNames = std::move(outerKept);
  scope.pop();
  scope.returnTypes.pop_back();
}

void KotlinEmitter::emitFunctionBody(const std::vector<IRStmt>& body, Writer& writer, bool returns,
                                     const std::optional<IRType>& returnType) {
  if (returns && body.size() == 1) {
    const IRStmt& only = body.front();
    if (only.is<IRStmt::ifStmt>() || only.is<IRStmt::switchStmt>()) {
      scope.valueType = returnType;
      writer.startLine("return ");
      emitStmtAsExpression(only, writer);
      return;
    }
    if (const auto* statement = only.as<IRStmt::expr>()) {
      writer.line("return " + (returnType ? coerced(*statement->value, *returnType) : expr(*statement->value)));
      return;
    }
  }
  emitStmts(body, writer);
}

void KotlinEmitter::emitGetter(const std::vector<IRStmt>& getter, Writer& writer, const IRType& type) {
  const PlainReturns plainReturns(scope);
  const IRExpr* single = nullptr;
  if (getter.size() == 1) {
    if (const auto* ret = getter.front().as<IRStmt::ret>(); ret && ret->value) single = &**ret->value;
    if (const auto* statement = getter.front().as<IRStmt::expr>()) single = &*statement->value;
  }
  if (single) {
    writer.line("get() = " + (type.is<IRType::inferred>() ? expr(*single) : coerced(*single, type)));
    return;
  }
  // Values returned from inside the getter's branches are typed like the
  // property, so `return 0` in a Double getter becomes `return 0.0`.
  std::optional<IRType> returnType;
  if (!type.is<IRType::inferred>()) returnType = type;
  scope.returnTypes.push_back(returnType);
  writer.line("get() {");
  writer.level += 1;
  emitFunctionBody(getter, writer, true, returnType);
  writer.level -= 1;
  writer.line("}");
  scope.returnTypes.pop_back();
}

void KotlinEmitter::emitSetter(const IRProperty& property, Writer& writer) {
  if (!property.setter) return;
  scope.push();
  scope.declare(property.setterParam);
  {
    const PlainReturns plainReturns(scope);
    writer.line("set(" + kw(property.setterParam) + ") {");
    writer.level += 1;
    emitStmts(*property.setter, writer);
    writer.level -= 1;
    writer.line("}");
  }
  scope.pop();
}

void KotlinEmitter::emitProperty(const IRProperty& property, Writer& writer, const MemberNames& protocolMembers,
                                 std::string_view open) {
  warnings.endRun();
  std::string modifiers = property.isPrivate ? "private " : "";
  if (protocolMembers.contains(property.name) || property.isOverride) {
    modifiers += "override ";
  } else if (!property.isPrivate) {
    modifiers += open;
  }
  const std::string type = kt(property.type);
  const std::string annotation = type.empty() ? "" : ": " + type;

  if (property.getter && scope.viewMembers.contains(property.name)) {
    // View content: a composable that shows it where it is read.
    scope.push();
    writer.line("@Composable @NonSkippableComposable");
    writer.line(modifiers + "fun " + memberName(property.name) + "() {");
    writer.level += 1;
    emitViewBody(*property.getter, writer);
    writer.level -= 1;
    writer.line("}");
    scope.pop();
    return;
  }
  if (property.getter) {
    scope.push();
    writer.line(modifiers + (property.setter ? "var " : "val ") + memberName(property.name) + annotation);
    writer.level += 1;
    // A getter does not mutate self: its closures hold a copy of it.
    std::set<const IRClosure*> outer =
        std::exchange(scope.selfCopies, scope.selfIsValue && !property.isStatic ? closuresKeepingSelf(*property.getter)
                                                                                : std::set<const IRClosure*>());
    emitGetter(*property.getter, writer, property.type);
    scope.selfCopies = std::move(outer);
    emitSetter(property, writer);
    writer.level -= 1;
    scope.pop();
    return;
  }

  scope.declare(property.name);
  if (hasObservers(property)) {
    std::string value;
    if (property.initializer) {
      value = type.empty() ? expr(*property.initializer) : coerced(*property.initializer, property.type);
      value = storedCopy(*property.initializer, std::move(value), property.type);
    }
    emitBackedProperty(property, writer, false, modifiers, value);
  } else if (property.initializer) {
    const std::string value =
        type.empty() ? expr(*property.initializer) : coerced(*property.initializer, property.type);
    // A placeholder is of type Nothing, which a property must name.
    const std::string typed = annotation.empty() && isBarePlaceholder(value) ? ": Nothing" : annotation;
    writer.line(modifiers + (property.isLet ? "val " : "var ") + memberName(property.name) + typed + " = " + value);
  } else if (const std::optional<std::string> initial = defaultValue(property.type)) {
    writer.line(modifiers + "var " + memberName(property.name) + annotation + " = " + *initial);
  } else {
    writer.line(setLater(modifiers, memberName(property.name), type.empty() ? "Any" : type));
  }
}

void KotlinEmitter::emitStoredProperty(const IRProperty& property, Writer& writer, bool observable, bool override,
                                       std::string_view open, bool fromConstructor) {
  std::string modifiers = property.isPrivate ? "private " : "";
  if (override) {
    modifiers += "override ";
  } else if (!open.empty() && !property.isPrivate) {
    modifiers += open;
  }
  const std::string guessed = propType(property);
  const std::string type = kt(property.type);
  // The written type, else the guessed one; "Any" is left for Kotlin to infer.
  std::string shown = !type.empty() ? type : guessed == "Any" ? "" : guessed;

  std::string value;
  // A `let` without a value is set by the initializers, so the placeholder
  // value written here must stay assignable.
  bool isVal = property.isLet;
  // Observers and a lazy value need accessors of their own.
  const bool backed = hasObservers(property) || isLazy(property);
  if (fromConstructor) {
    value = kw(property.name);
  } else if (property.initializer) {
    value = type.empty() ? expr(*property.initializer) : coerced(*property.initializer, property.type);
    if (!property.isLet) value = storedCopy(*property.initializer, std::move(value), property.type);
  } else if (std::optional<std::string> initial = defaultValue(property.type)) {
    value = std::move(*initial);
    isVal = false;
  } else if (!backed) {
    writer.line(setLater(modifiers, kw(property.name), guessed));
    return;
  }
  if (backed) {
    emitBackedProperty(property, writer, observable, modifiers, value);
    return;
  }

  // A placeholder is of type Nothing, which a property must name.
  if (shown.empty() && isBarePlaceholder(value)) shown = "Nothing";
  if (!observable || property.isLet) {
    writer.line(modifiers + (isVal ? "val " : "var ") + kw(property.name) + (shown.empty() ? "" : ": " + shown) + " = " +
                value);
    return;
  }
  writer.line(modifiers + "var " + kw(property.name) + " by mutableStateOf" + (shown.empty() ? "" : "<" + shown + ">") +
              "(" + value + ", neverEqualPolicy())");
}

IRType KotlinEmitter::storedType(const IRProperty& property) const {
  if (!kt(property.type).empty()) return property.type;
  const std::optional<IRType> inferred = declaredTypeOf(&property);
  return inferred && typing::Typing::isComplete(*inferred) ? *inferred : property.type;
}

std::string KotlinEmitter::propType(const IRProperty& property) {
  const std::string type = kt(storedType(property));
  return type.empty() ? "Any" : type;
}

}  // namespace tovrane
