// Swift structs, classes and actors become one Kotlin class each: a data
// class with a primary constructor for plain structs, an open class for
// ordinary classes, a final class with Compose state for observable ones.
// Enumerations become an object (no cases), a sealed class (associated
// values) or an enum class; protocols become interfaces. Members are written
// by KotlinDeclsMembers.cpp.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <span>
#include <unordered_map>
#include <utility>

#include "core/backend/KotlinBackend.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

// An inheritance entry without the existential marker, so "any Shape" finds
// the module protocol Shape both as a supertype and for its member names.
std::string withoutAny(std::string_view entry) { return text::replaceAll(entry, "any ", ""); }

bool isStoredInstance(const IRProperty& property) { return !property.getter && !property.isStatic; }

// An initializer the type declares itself, not one merged in from an extension.
bool isOwnInit(const IRFunction& function) {
  return function.isInit && std::ranges::find(function.attributes, extensionInitMark) == function.attributes.end();
}

// Every property name, then every function name: the member frame of a type.
void declareMembers(EmitScope& scope, const IRTypeDecl& decl) {
  for (const IRProperty& property : decl.properties) scope.declare(property.name);
  for (const IRFunction& function : decl.functions) scope.declare(function.name);
}

void collectMethodNames(EmitScope& scope, const IRTypeDecl& decl) {
  for (const IRFunction& function : decl.functions) scope.methodNames.insert(function.name);
}

// An explicit raw value that is an integer literal, with its sign: Swift
// writes a negative raw value as a minus applied to the literal.
struct SignedLiteral {
  bool negative = false;
  std::string_view text;
};

std::optional<SignedLiteral> signedLiteral(const IRExpr& value) {
  bool negative = false;
  const IRExpr* literal = &value;
  if (const auto* prefix = value.as<IRExpr::prefix>(); prefix && (prefix->op == "-" || prefix->op == "+")) {
    negative = prefix->op == "-";
    literal = &*prefix->operand;
  }
  const auto* intLit = literal->as<IRExpr::intLit>();
  if (!intLit) return std::nullopt;
  return SignedLiteral{.negative = negative, .text = intLit->text};
}

// The literal's value in any Swift radix, underscores allowed; absent when
// it does not fit 64 bits.
std::optional<std::int64_t> integerValue(const SignedLiteral& literal) {
  std::string digits = text::replaceAll(literal.text, "_", "");
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0') {
    const char marker = digits[1];
    base = marker == 'x' ? 16 : marker == 'o' ? 8 : marker == 'b' ? 2 : 10;
    if (base != 10) digits.erase(0, 2);
  }
  if (digits.empty() || digits.front() == '-' || digits.front() == '+') return std::nullopt;
  // from_chars takes a leading minus for signed types, so the most negative
  // value still fits.
  const std::string signedDigits = (literal.negative ? "-" : "") + digits;
  const char* last = signedDigits.data() + signedDigits.size();
  std::int64_t result = 0;
  const auto [end, error] = std::from_chars(signedDigits.data(), last, result, base);
  if (error != std::errc{} || end != last) return std::nullopt;
  return result;
}

// The raw value of one enum class entry. counter holds the value of the next
// entry that leaves its raw value out; explicit integer literals reset it.
std::string rawValueText(KotlinEmitter& emitter, const std::string& rawType, const IREnumCase& enumCase,
                         std::int64_t& counter) {
  constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
  if (!enumCase.rawValue) {
    if (rawType != "Int" && rawType != "Double") return stringLiteral(enumCase.name);
    std::string value = std::to_string(counter) + (rawType == "Double" ? ".0" : "");
    if (counter < largest) counter += 1;
    return value;
  }
  std::string value;
  if (const std::optional<SignedLiteral> literal = signedLiteral(*enumCase.rawValue)) {
    const std::optional<std::int64_t> number = integerValue(*literal);
    if (rawType == "Double") {
      // Written from the value, not the text: a hexadecimal, octal or
      // binary literal followed by ".0" is no Kotlin number.
      value = number ? std::to_string(*number) : (literal->negative ? "-" : "") + std::string(literal->text);
      value += ".0";
    } else {
      value = emitter.expr(*enumCase.rawValue);
    }
    if (number && *number < largest) counter = *number + 1;
  } else {
    value = emitter.expr(*enumCase.rawValue);
  }
  if (rawType == "Character") std::replace(value.begin(), value.end(), '"', '\'');
  return value;
}

// A method without body outside a protocol (an @NSManaged accessor) would
// have to be abstract in Kotlin; it is written with a placeholder body.
void emitMethod(KotlinEmitter& emitter, const IRFunction& function, Writer& writer, bool override,
                std::string_view open) {
  if (function.body) {
    // Self in a method that does not mutate it is a value, which a closure
    // that outlives the call holds as it was.
    const bool selfValue = emitter.scope.selfIsValue && !function.isMutating && !function.isStatic;
    std::set<const IRClosure*> outer = std::exchange(
        emitter.scope.selfCopies,
        selfValue ? emitter.closuresKeepingSelf(*function.body) : std::set<const IRClosure*>());
    emitter.emitFunction(function, writer, std::nullopt, override, open);
    emitter.scope.selfCopies = std::move(outer);
    return;
  }
  IRFunction placeholder = function;
  placeholder.body = std::vector<IRStmt>{IRStmt::unsupported{"func " + function.name}};
  emitter.emitFunction(emitter.keep(std::move(placeholder)), writer, std::nullopt, override, open);
}

// A Swift enum initializer picks its case by assigning `self`. Kotlin enum
// and sealed classes have no such constructor, so the initializer becomes a
// factory in the companion object that builds the value in a local named
// "self" (EmitScope::enumFactory). Whether some path of its statements
// returns nil, which makes the factory's result optional: a `return nil`, or
// a delegation to the raw-value constructor without `!`. Closures and local
// functions keep their own returns.
bool isFailableEnumInit(const std::vector<IRStmt>& stmts) {
  const auto any = [](const std::vector<IRStmt>& body) { return isFailableEnumInit(body); };
  for (const IRStmt& stmt : stmts) {
    bool forced = false;
    if (const IRExpr::call* delegation = selfInitCall(stmt, &forced)) {
      if (!forced && delegatesToRawValue(*delegation)) return true;
    } else if (const auto* s = stmt.as<IRStmt::ret>()) {
      if (s->value && (*s->value)->is<IRExpr::nilLit>()) return true;
    } else if (const auto* s = stmt.as<IRStmt::ifStmt>()) {
      if (any(s->then) || (s->els && any(*s->els))) return true;
    } else if (const auto* s = stmt.as<IRStmt::guardStmt>()) {
      if (any(s->els)) return true;
    } else if (const auto* s = stmt.as<IRStmt::forIn>()) {
      if (any(s->body)) return true;
    } else if (const auto* s = stmt.as<IRStmt::whileLoop>()) {
      if (any(s->body)) return true;
    } else if (const auto* s = stmt.as<IRStmt::repeatWhile>()) {
      if (any(s->body)) return true;
    } else if (const auto* s = stmt.as<IRStmt::switchStmt>()) {
      for (const IRSwitchCase& switchCase : s->cases) {
        if (any(switchCase.body)) return true;
      }
    } else if (const auto* s = stmt.as<IRStmt::doCatch>()) {
      if (any(s->body) || (s->catchBody && any(*s->catchBody))) return true;
      for (std::size_t i = 0; s->clauses && i < s->clauses->size(); ++i) {
        if (any((*s->clauses)[i].body)) return true;
      }
    } else if (const auto* s = stmt.as<IRStmt::defer_>()) {
      if (any(s->body)) return true;
    }
  }
  return false;
}

// Writes an enum initializer as the companion factory described above, so
// that `E(code = 1)` calls it.
void emitEnumFactory(KotlinEmitter& emitter, const std::string& enumName, const IRFunction& initializer,
                     Writer& writer) {
  const bool failable = initializer.body && isFailableEnumInit(*initializer.body);
  EmitScope& scope = emitter.scope;
  scope.push();
  auto savedLabels = std::exchange(scope.returnLabels, {std::nullopt});
  const IRType result = IRType::named{enumName, {}};
  scope.returnTypes.push_back(failable ? IRType(IRType::optional{result}) : result);
  const std::string params = emitter.paramList(initializer);
  writer.line(std::string(initializer.isPrivate ? "private " : "") + "operator fun invoke(" + params + "): " +
              kwNested(enumName) + (failable ? "?" : "") + " {");
  writer.level += 1;
  for (const std::string& line : emitter.renameLines(initializer)) writer.line(line);
  scope.declare("self");
  writer.line("lateinit var self: " + kwNested(enumName));
  if (initializer.body) {
    scope.enumFactory = true;
    emitter.emitStmts(*initializer.body, writer);
    scope.enumFactory = false;
  }
  writer.line("return self");
  writer.level -= 1;
  writer.line("}");
  scope.returnTypes.pop_back();
  scope.returnLabels = std::move(savedLabels);
  scope.pop();
}

}  // namespace

const IRExpr::call* selfInitCall(const IRStmt& stmt, bool* forced) {
  const auto* statement = stmt.as<IRStmt::expr>();
  const IRExpr* value = statement ? &*statement->value : nullptr;
  if (const auto* attempt = value ? value->as<IRExpr::tryExpr>() : nullptr) value = &*attempt->value;
  const auto* unwrapped = value ? value->as<IRExpr::postfix>() : nullptr;
  if (unwrapped && unwrapped->op == "!") value = &*unwrapped->operand;
  if (forced) *forced = unwrapped && unwrapped->op == "!";
  const auto* call = value ? value->as<IRExpr::call>() : nullptr;
  const auto* callee = call ? call->callee->as<IRExpr::member>() : nullptr;
  const bool delegates = callee && callee->base && (*callee->base)->is<IRExpr::selfRef>() && callee->name == "init";
  return delegates ? call : nullptr;
}

namespace {

// The call a statement makes of `super.init(…)`, also behind `try`; null
// for any other statement.
const IRExpr::call* superInitCall(const IRStmt& stmt) {
  const auto* statement = stmt.as<IRStmt::expr>();
  const IRExpr* value = statement ? &*statement->value : nullptr;
  if (const auto* attempt = value ? value->as<IRExpr::tryExpr>() : nullptr) value = &*attempt->value;
  const auto* call = value ? value->as<IRExpr::call>() : nullptr;
  const auto* callee = call ? call->callee->as<IRExpr::member>() : nullptr;
  const auto* base = callee && callee->base ? (*callee->base)->as<IRExpr::ident>() : nullptr;
  return base && base->name == "super" && callee->name == "init" ? call : nullptr;
}

}  // namespace

bool delegatesToRawValue(const IRExpr::call& delegation) {
  return delegation.args.size() == 1 && delegation.args.front().label == "rawValue";
}

namespace {

// Binds the associated types (params) a protocol's requirement type names to
// what the conformer's member type has in their place.
void bindAssociated(const IRType& required, const IRType& given, const NameSet& params,
                    std::map<std::string, IRType, std::less<>>& bound) {
  const auto each = [&](const std::vector<IRType>& required, const std::vector<IRType>& given) {
    for (std::size_t i = 0; i < required.size() && i < given.size(); ++i) {
      bindAssociated(required[i], given[i], params, bound);
    }
  };
  if (const auto* named = required.as<IRType::named>()) {
    if (params.contains(named->name) && named->args.empty()) {
      bound.emplace(named->name, given);
    } else if (const auto* other = given.as<IRType::named>(); other && other->name == named->name) {
      each(named->args, other->args);
    }
  } else if (const auto* optional = required.as<IRType::optional>()) {
    if (const auto* other = given.as<IRType::optional>()) {
      bindAssociated(*optional->wrapped, *other->wrapped, params, bound);
    }
  } else if (const auto* array = required.as<IRType::array>()) {
    if (const auto* other = given.as<IRType::array>()) bindAssociated(*array->element, *other->element, params, bound);
  } else if (const auto* dictionary = required.as<IRType::dictionary>()) {
    if (const auto* other = given.as<IRType::dictionary>()) {
      bindAssociated(*dictionary->key, *other->key, params, bound);
      bindAssociated(*dictionary->value, *other->value, params, bound);
    }
  } else if (const auto* tuple = required.as<IRType::tuple>()) {
    if (const auto* other = given.as<IRType::tuple>()) each(tuple->elements, other->elements);
  } else if (const auto* function = required.as<IRType::function>()) {
    if (const auto* other = given.as<IRType::function>()) {
      each(function->params, other->params);
      bindAssociated(*function->result, *other->result, params, bound);
    }
  }
}

}  // namespace

std::string KotlinEmitter::protocolType(std::string_view path) const {
  const auto type = symbols.types.find(path);
  const auto& generics = type == symbols.types.end() ? std::nullopt : type->second->generics;
  if (!generics || generics->empty()) return kwNested(path);
  const std::vector<std::string> stars(generics->size(), "*");
  return kwNested(path) + "<" + text::join(stars, ", ") + ">";
}

std::optional<std::vector<IRType>> KotlinEmitter::conformanceArgs(const IRTypeDecl& conformer,
                                                                  const std::string& protocol) {
  const auto type = symbols.types.find(protocol);
  if (type == symbols.types.end() || !type->second->generics || type->second->generics->empty()) {
    return std::vector<IRType>{};
  }
  const IRTypeDecl& declared = *type->second;
  const NameSet params = genericNames(declared.generics);
  std::map<std::string, IRType, std::less<>> bound;
  for (const auto& [alias, aliased] : conformer.typealiases) {
    if (params.contains(alias)) bound.emplace(alias, aliased);
  }
  for (const IRProperty& required : declared.properties) {
    for (const IRProperty& property : conformer.properties) {
      if (property.name == required.name && property.isStatic == required.isStatic) {
        bindAssociated(required.type, property.type, params, bound);
      }
    }
  }
  for (const IRFunction& required : declared.functions) {
    for (const IRFunction& function : conformer.functions) {
      if (function.name != required.name || function.params.size() != required.params.size()) continue;
      for (std::size_t i = 0; i < function.params.size(); ++i) {
        bindAssociated(required.params[i].type, function.params[i].type, params, bound);
      }
      if (required.returnType && function.returnType) {
        bindAssociated(*required.returnType, *function.returnType, params, bound);
      }
    }
  }
  std::vector<IRType> args;
  for (const IRGenericParam& param : *declared.generics) {
    const auto found = bound.find(param.name);
    if (found == bound.end()) return std::nullopt;
    args.push_back(found->second);
  }
  return args;
}

std::vector<std::string> KotlinEmitter::kotlinSupertypes(const IRTypeDecl& decl, Writer& writer) {
  std::vector<std::string> supertypes;
  for (const std::string& entry : decl.inherits) {
    const std::optional<std::string> path = typePath(withoutAny(entry));
    if (!path) continue;
    if (symbols.protocols.contains(*path)) {
      const std::optional<std::vector<IRType>> args = conformanceArgs(decl, *path);
      if (!args) {
        // Kotlin needs the associated types as type arguments.
        noteLeftOut(decl.name + ": " + entry, 1, writer);
        continue;
      }
      std::vector<std::string> written;
      for (const IRType& arg : *args) written.push_back(kt(arg));
      supertypes.push_back(kwNested(*path) + (written.empty() ? "" : "<" + text::join(written, ", ") + ">"));
    } else if (symbols.classes.contains(*path) && decl.kind == IRTypeKind::class_) {
      // Constructors of their own call the superclass's themselves.
      supertypes.push_back(kwNested(*path) + (superclassCalledByConstructors(decl) ? "" : "()"));
    }
  }
  return supertypes;
}

std::optional<std::string> KotlinEmitter::superclassOf(const IRTypeDecl& decl) const {
  if (decl.kind != IRTypeKind::class_) return std::nullopt;
  for (const std::string& entry : decl.inherits) {
    const std::optional<std::string> path = typePath(withoutAny(entry));
    if (path && symbols.classes.contains(*path)) return path;
  }
  return std::nullopt;
}

std::vector<const IRFunction*> KotlinEmitter::inheritedInits(const IRTypeDecl& decl) const {
  // A class without initializers of its own has those of its superclass,
  // as Swift gives them to it; a superclass without any is made with none.
  // What each superclass on the way up hands on is kept, so that a long
  // chain of subclasses is walked once.
  std::vector<std::string> chain;
  NameSet seen;
  std::vector<const IRFunction*> inits;
  for (std::optional<std::string> superclass = superclassOf(decl); superclass;) {
    if (const auto known = initsHandedOn_.find(*superclass); known != initsHandedOn_.end()) {
      inits = known->second;
      break;
    }
    const auto found = symbols.types.find(*superclass);
    if (found == symbols.types.end() || !seen.insert(*superclass).second) break;
    chain.push_back(*superclass);
    for (const IRFunction& function : found->second->functions) {
      if (function.isInit && !function.isPrivate) inits.push_back(&function);
    }
    if (!inits.empty()) break;
    superclass = superclassOf(*found->second);
  }
  for (const std::string& path : chain) initsHandedOn_.insert_or_assign(path, inits);
  return inits;
}

bool KotlinEmitter::superclassCalledByConstructors(const IRTypeDecl& decl) const {
  if (!superclassOf(decl)) return false;
  if (std::ranges::any_of(decl.functions, isOwnInit)) return true;
  return !inheritedInits(decl).empty();
}

MemberNames KotlinEmitter::protocolMembers(const IRTypeDecl& decl) {
  MemberNames names;
  for (const std::string& entry : decl.inherits) {
    const std::optional<std::string> path = typePath(withoutAny(entry));
    const auto found = path ? symbols.protocols.find(*path) : symbols.protocols.end();
    if (found != symbols.protocols.end() && conformanceArgs(decl, *path)) names.add(found->second);
  }
  return names;
}

void KotlinEmitter::emitStructOrClass(const IRTypeDecl& decl, Writer& writer, bool isStruct, std::string_view path) {
  scope = EmitScope();
  scope.typeName = std::string(path);
  scope.viewMembers = viewFunctionsOf(path);
  scope.typeParams = genericNames(decl.generics);
  const TypeParams generics = typeParams(decl.generics, isStruct);
  const std::string& own = *scope.typeName;
  const auto observed = symbols.observable.find(own);
  const bool observable = observed != symbols.observable.end();
  const MemberNames protocolNames = protocolMembers(decl);
  std::vector<const IRProperty*> stored;
  for (const IRProperty& property : decl.properties) {
    if (isStoredInstance(property)) stored.push_back(&property);
  }
  // Initializers from extensions keep the memberwise one, as in Swift.
  const bool hasInit = std::ranges::any_of(decl.functions, isOwnInit);
  std::vector<std::string> supertypes = kotlinSupertypes(decl, writer);
  const std::string open = isStruct || observable ? "" : "open ";
  // A struct whose stored values can change is copied wherever Swift copies it.
  const bool changeable = isStruct && isChangeableStruct(own);
  if (changeable) supertypes.push_back("SwiftStruct");
  scope.selfIsValue = changeable;
  const std::vector<OperatorOfType> operators = operatorsOf(decl);
  const auto writes = [&](std::string_view member) {
    return std::ranges::any_of(operators, [&](const OperatorOfType& found) { return found.op.form->member == member; });
  };
  if (writes("compareTo")) supertypes.push_back("Comparable<" + kwNested(own) + ">");

  declareMembers(scope, decl);
  scope.inherited = inherited_.of(decl, own);
  collectMethodNames(scope, decl);
  if (observable) scope.stateFields = observed->second;
  const bool callsSuper = superclassCalledByConstructors(decl);
  std::vector<const IRProperty*> constructorParams;
  if (!hasInit && !observable && !callsSuper) {
    for (const IRProperty* property : stored) {
      if (!(property->isLet && property->initializer) && !isLazy(*property)) constructorParams.push_back(property);
    }
  }
  NameSet constructorNames;
  std::vector<std::string> paramTexts;
  // A property with observers takes the constructor's value into a place of
  // its own: the parameter is no property, and the class no data class.
  bool plainParams = false;
  for (const IRProperty* property : constructorParams) {
    constructorNames.insert(property->name);
    std::string text;
    if (hasObservers(*property)) {
      plainParams = true;
    } else {
      text = protocolNames.contains(property->name) || property->isOverride ? "override " : "";
      text += property->isLet ? "val " : "var ";
    }
    text += kw(property->name) + ": " + propType(*property);
    if (property->initializer) {
      std::string value = coerced(*property->initializer, property->type);
      if (!property->isLet) value = storedCopy(*property->initializer, std::move(value), property->type);
      text += " = " + value;
    } else if (property->type.is<IRType::optional>()) {
      text += " = null";
    }
    paramTexts.push_back("    " + std::move(text));
  }

  const bool dataClass = isStruct && !paramTexts.empty() && !plainParams;
  std::string header = isStruct ? (dataClass ? "data " : "") : open;
  header += "class " + kwNested(own) + generics.list;
  if (!paramTexts.empty()) header += "(\n" + text::join(paramTexts, ",\n") + "\n)";
  if (!supertypes.empty()) header += " : " + text::join(supertypes, ", ");
  writer.line(header + generics.where + " {");

  writer.level += 1;
  for (const IRProperty* property : stored) {
    const bool fromConstructor = constructorNames.contains(property->name);
    if (fromConstructor && !hasObservers(*property)) continue;
    const bool state = observable && observed->second.contains(property->name);
    emitStoredProperty(*property, writer, state, protocolNames.contains(property->name) || property->isOverride, open,
                       fromConstructor);
  }
  for (const IRProperty& property : decl.properties) {
    if (property.getter && !property.isStatic) emitProperty(property, writer, protocolNames, open);
  }
  if (callsSuper && !hasInit) {
    // The superclass's initializers, handed on unchanged.
    for (const IRFunction* inherited : inheritedInits(decl)) {
      scope.push();
      const std::string params = paramList(*inherited);
      std::vector<std::string> args;
      for (const IRParam& param : inherited->params) args.push_back(kw(param.label.value_or(param.name)));
      writer.line("constructor(" + params + ") : super(" + text::join(args, ", ") + ")");
      scope.pop();
    }
  }
  const auto primaryStart = [&] {
    std::vector<std::string> starts;
    for (const IRProperty* property : constructorParams) {
      if (property->initializer || property->type.is<IRType::optional>()) continue;
      const std::string type = propType(*property);
      std::optional<std::string> start = type == "Color"  ? std::optional<std::string>("Color.Unspecified")
                                         : type == "Char" ? std::optional<std::string>("'\\u0000'")
                                                          : defaultValue(property->type);
      // A type with no value to start at: a counted place where the
      // initializer runs.
      if (!start) {
        start = todo(property->name, "Startwert von " + property->name + " f\xC3\xBCr einen Initialisierer aus einer Erweiterung");
      }
      starts.push_back(kw(property->name) + " = " + *start);
    }
    return text::join(starts, ", ");
  };
  for (const IRFunction& function : decl.functions) {
    if (function.isInit) {
      emitInit(function, writer, callsSuper,
               paramTexts.empty() ? std::function<std::string()>() : std::function<std::string()>(primaryStart));
    } else if (!function.isStatic) {
      emitMethod(*this, function, writer, protocolNames.contains(function.name) || function.isOverride, open);
    }
  }
  std::vector<std::string> typeArgs;
  for (const IRGenericParam& param : decl.generics.value_or(std::vector<IRGenericParam>{})) {
    if (!isViewConstrained(param)) typeArgs.push_back(kw(param.name));
  }
  if (changeable) {
    emitStructCopy(stored, typeArgs.empty() ? "" : "<" + text::join(typeArgs, ", ") + ">", writer);
  }
  // A data class compares the values of its constructor only; Swift's
  // made == compares every stored property.
  const bool allInConstructor = std::ranges::all_of(
      stored, [&](const IRProperty* property) { return constructorNames.contains(property->name); });
  emitOperatorMembers(decl, operators, writer);
  if (isStruct && (!allInConstructor || !dataClass) && !writes("equals") && types.hasMadeEquality(decl)) {
    std::vector<std::string> same;
    std::vector<std::string> names;
    for (const IRProperty* property : stored) {
      same.push_back(kw(property->name) + " == other." + kw(property->name));
      names.push_back(kw(property->name));
    }
    const std::vector<std::string> stars(typeArgs.size(), "*");
    same.insert(same.begin(), "other is " + kwNested(own) + (stars.empty() ? "" : "<" + text::join(stars, ", ") + ">"));
    writer.line("override fun equals(other: Any?): Boolean = " + text::join(same, " && "));
    writer.line("override fun hashCode(): Int = java.util.Objects.hash(" + text::join(names, ", ") + ")");
  }
  for (const IRProperty& property : decl.properties) {
    if (property.name == "description" && property.getter) {
      writer.line("override fun toString(): String = description");
      break;
    }
  }
  emitCompanion(decl, writer);
  writer.level -= 1;
  writer.line("}");
}

void KotlinEmitter::emitInit(const IRFunction& initializer, Writer& writer, bool callsSuper,
                             const std::function<std::string()>& primaryStart) {
  warnings.endRun();
  scope.push();
  NameSet outerKept =
      std::exchange(scope.keptNames, initializer.body ? namesKeptByClosures(*initializer.body) : NameSet());
  const std::string params = paramList(initializer);
  auto savedLabels = std::exchange(scope.returnLabels, {std::nullopt});
  std::span<const IRStmt> body;
  if (initializer.body) body = *initializer.body;
  // «self.init(…)» first delegates to the other constructor in the head.
  // Its arguments are written before the body's renaming lines, so they
  // name the parameters by their labels, as the head declares them.
  const auto delegated = [&](std::string_view to, const IRExpr::call& call) {
    std::map<std::string, std::string, std::less<>> labels;
    for (const IRParam& param : initializer.params) {
      if (param.label && *param.label != param.name) labels.emplace(param.name, kw(*param.label));
    }
    scope.closureRename.push_back(std::move(labels));
    std::string head = " : " + std::string(to) + "(" + text::join(argList(call.args, "init"), ", ") + ")";
    scope.closureRename.pop_back();
    return head;
  };
  std::string delegation;
  if (const IRExpr::call* call = body.empty() ? nullptr : selfInitCall(body.front())) {
    delegation = delegated("this", *call);
    body = body.subspan(1);
  }
  // A subclass's initializer calls the superclass's before its own body in
  // Kotlin, where Swift calls it after setting its own properties: the call
  // moves into the head, with the arguments it has in Swift.
  std::vector<const IRStmt*> statements;
  for (const IRStmt& stmt : body) {
    // Without a superclass of the module (NSObject and the like are left
    // out), its plain initializer does nothing Kotlin would have to do.
    const IRExpr::call* call = callsSuper ? nullptr : superInitCall(stmt);
    if (!(call && call->args.empty() && call->trailing.empty())) statements.push_back(&stmt);
  }
  // An initializer an extension adds sets the properties itself, after
  // the primary constructor took values nothing reads.
  if (delegation.empty() && primaryStart) delegation = " : this(" + primaryStart() + ")";
  if (callsSuper && delegation.empty()) {
    delegation = " : super()";
    for (auto it = statements.begin(); it != statements.end(); ++it) {
      const IRExpr::call* call = superInitCall(**it);
      if (!call) continue;
      delegation = delegated("super", *call);
      statements.erase(it);
      break;
    }
  }
  writer.line("constructor(" + params + ")" + delegation + " {");
  writer.level += 1;
  for (const std::string& line : renameLines(initializer)) writer.line(line);
  // Swift runs no observer for what its own initializer stores.
  auto direct = std::exchange(scope.directStores, scope.observedStores);
  emitStmts(statements, writer);
  scope.directStores = std::move(direct);
  writer.level -= 1;
  writer.line("}");
  scope.returnLabels = std::move(savedLabels);
  scope.keptNames = std::move(outerKept);
  scope.pop();
}

void KotlinEmitter::emitCompanion(const IRTypeDecl& decl, Writer& writer) {
  std::vector<const IRProperty*> properties;
  for (const IRProperty& property : decl.properties) {
    if (property.isStatic) properties.push_back(&property);
  }
  std::vector<const IRFunction*> functions;
  std::vector<const IRFunction*> enumInits;
  for (const IRFunction& function : decl.functions) {
    if (function.isStatic) functions.push_back(&function);
    if (function.isInit && decl.kind == IRTypeKind::enum_) enumInits.push_back(&function);
  }
  const std::string own = scope.typeName.value_or(decl.name);
  std::optional<std::string> rawType;
  if (decl.kind == IRTypeKind::enum_) {
    const auto info = symbols.enums.find(own);
    if (info != symbols.enums.end() && !info->second.sealed) rawType = info->second.rawType;
  }
  if (properties.empty() && functions.empty() && enumInits.empty() && !rawType) return;

  writer.line("companion object {");
  writer.level += 1;
  if (rawType) {
    writer.line("operator fun invoke(rawValue: " + typeName(*rawType) + "): " + kwNested(own) +
                "? = entries.firstOrNull { it.rawValue == rawValue }");
  }
  for (const IRFunction* initializer : enumInits) emitEnumFactory(*this, own, *initializer, writer);
  for (const IRProperty* property : properties) emitProperty(*property, writer, {});
  for (const IRFunction* function : functions) emitMethod(*this, *function, writer, false, "");
  writer.level -= 1;
  writer.line("}");
}

void KotlinEmitter::emitEnum(const IRTypeDecl& decl, Writer& writer, std::string_view path) {
  const std::string own(path);
  const auto info = symbols.enums.find(own);
  if (info == symbols.enums.end()) return;
  const std::optional<std::string>& rawType = info->second.rawType;
  const std::string name = kwNested(own);

  scope = EmitScope();
  scope.typeName = own;
  scope.viewMembers = viewFunctionsOf(own);
  if (!info->second.sealed) scope.renamedMembers = enumClashes(decl);
  scope.typeParams = genericNames(decl.generics);
  if (rawType) scope.declare("rawValue");
  declareMembers(scope, decl);
  collectMethodNames(scope, decl);
  const MemberNames protocolNames = protocolMembers(decl);
  const std::vector<std::string> supertypes = kotlinSupertypes(decl, writer);
  const std::string supertypeText = supertypes.empty() ? "" : " : " + text::join(supertypes, ", ");

  if (decl.cases.empty()) {
    writer.line("object " + name + supertypeText + " {");
    writer.level += 1;
    for (const IRProperty& property : decl.properties) emitProperty(property, writer, protocolNames);
    for (const IRFunction& function : decl.functions) emitMethod(*this, function, writer, false, "");
    writer.level -= 1;
    writer.line("}");
    return;
  }

  const auto writeInstanceMembers = [&] {
    for (const IRProperty& property : decl.properties) {
      if (!property.isStatic) emitProperty(property, writer, protocolNames);
    }
    for (const IRFunction& function : decl.functions) {
      if (!function.isStatic && !function.isInit) {
        emitMethod(*this, function, writer, protocolNames.contains(function.name), "");
      }
    }
  };

  if (info->second.sealed) {
    // A generic enumeration's parameters are `out`, so a case that does not
    // hold one (`.idle`, one object for all) is a case of every Phase<T>:
    // it fills them with Nothing. A case that holds values of some takes
    // those as its own parameters.
    const std::vector<IRGenericParam> generics = decl.generics.value_or(std::vector<IRGenericParam>{});
    const TypeParams own = typeParamList(generics, "out ");
    const auto supertypeOf = [&](const std::vector<IRGenericParam>& held) {
      std::vector<std::string> args;
      for (const IRGenericParam& param : generics) {
        const bool holds = std::any_of(held.begin(), held.end(), [&](const auto& p) { return p.name == param.name; });
        args.push_back(holds ? kw(param.name) : "Nothing");
      }
      return name + (args.empty() ? "" : "<" + text::join(args, ", ") + ">") + "()";
    };
    writer.line("sealed class " + name + own.list + supertypeText + own.where + " {");
    writer.level += 1;
    for (const IREnumCase& enumCase : decl.cases) {
      std::vector<IRGenericParam> held;
      for (const IRGenericParam& param : generics) {
        const NameSet one{param.name};
        if (std::any_of(enumCase.associated.begin(), enumCase.associated.end(),
                        [&](const IRParam& value) { return mentionsAny(value.type, one); })) {
          held.push_back(param);
        }
      }
      if (enumCase.associated.empty()) {
        writer.line("data object " + kw(enumCase.name) + " : " + supertypeOf(held));
        continue;
      }
      std::vector<std::string> values;
      for (const IRParam& value : enumCase.associated) {
        std::string text = "val " + kw(value.name) + ": " + kt(value.type);
        if (value.defaultValue) text += " = " + coerced(*value.defaultValue, value.type);
        values.push_back(std::move(text));
      }
      const TypeParams caseParams = typeParamList(held, "");
      writer.line("data class " + kw(enumCase.name) + caseParams.list + "(" + text::join(values, ", ") + ") : " +
                  supertypeOf(held) + caseParams.where);
    }
    writeInstanceMembers();
    emitCompanion(decl, writer);
    writer.level -= 1;
    writer.line("}");
    return;
  }

  std::string header = "enum class " + name;
  if (rawType) header += "(val rawValue: " + typeName(*rawType) + ")";
  writer.line(header + supertypeText + " {");
  writer.level += 1;
  std::int64_t counter = 0;
  std::vector<std::string> entries;
  for (const IREnumCase& enumCase : decl.cases) {
    std::string entry = caseName(own, enumCase.name);
    if (enumEntryKeywords().contains(entry)) entry = "`" + entry + "`";
    if (rawType) entry += "(" + rawValueText(*this, *rawType, enumCase, counter) + ")";
    entries.push_back(std::move(entry));
  }
  writer.line(text::join(entries, ",\n") + ";");
  writeInstanceMembers();
  const bool identifiable =
      std::ranges::find(decl.inherits, "Identifiable") != decl.inherits.end() &&
      std::ranges::none_of(decl.properties, [](const IRProperty& property) { return property.name == "id"; });
  if (identifiable) writer.line("val id: " + name + " get() = this");
  emitCompanion(decl, writer);
  writer.level -= 1;
  writer.line("}");
}

void KotlinEmitter::emitProtocol(const IRTypeDecl& decl, Writer& writer, std::string_view path) {
  scope = EmitScope();
  const std::string own(path);
  // Its own type aliases and associated types (its type parameters) are
  // named from inside it.
  scope.typeName = own;
  scope.typeParams = genericNames(decl.generics);
  scope.viewMembers = viewFunctionsOf(own);
  declareMembers(scope, decl);
  collectMethodNames(scope, decl);
  std::vector<std::string> supertypes;
  for (const std::string& entry : decl.inherits) {
    const std::optional<std::string> inherited = symbols.typePath(entry, own);
    if (!inherited || !symbols.protocols.contains(*inherited)) continue;
    // One with associated types would need them as type arguments, which
    // an interface cannot pass on without having them too.
    if (const auto found = symbols.types.find(*inherited);
        found != symbols.types.end() && found->second->generics && !found->second->generics->empty()) {
      noteLeftOut(decl.name + ": " + entry, 1, writer);
      continue;
    }
    supertypes.push_back(kwNested(*inherited));
  }
  const TypeParams generics = typeParams(decl.generics);
  const std::string supertypeText = supertypes.empty() ? "" : " : " + text::join(supertypes, ", ");
  writer.line("interface " + kwNested(own) + generics.list + supertypeText + generics.where + " {");
  writer.level += 1;
  // A requirement that an extension of the protocol implements is written
  // once, with the default as its body, so conformers may leave it out.
  const auto hasDefault = [](const IRProperty& property) { return property.getter && !property.getter->empty(); };
  const auto labels = [](const IRFunction& function) {
    std::vector<std::optional<std::string>> result;
    for (const IRParam& param : function.params) result.push_back(param.label);
    return result;
  };
  // The defaults by name: a protocol of many requirements looks each up once.
  std::unordered_multimap<std::string_view, const IRFunction*> defaults;
  for (const IRFunction& function : decl.functions) {
    if (function.body && !function.isStatic) defaults.emplace(function.name, &function);
  }
  const auto implemented = [&](const IRFunction& requirement) {
    if (requirement.body) return false;
    const auto [first, last] = defaults.equal_range(requirement.name);
    return std::any_of(first, last, [&](const auto& entry) {
      const IRFunction& other = *entry.second;
      return other.returnType.has_value() == requirement.returnType.has_value() && labels(other) == labels(requirement);
    });
  };
  for (const IRProperty& property : decl.properties) {
    if (property.isStatic) continue;
    if (!hasDefault(property) && std::ranges::any_of(decl.properties, [&](const IRProperty& other) {
          return &other != &property && !other.isStatic && other.name == property.name && hasDefault(other);
        })) {
      continue;
    }
    if (hasDefault(property)) {
      emitProperty(property, writer, {});
    } else {
      const std::string type = kt(property.type);
      writer.line((property.setter ? "var " : "val ") + kw(property.name) + ": " + (type.empty() ? "Any" : type));
    }
  }
  // An initializer it requires is no member of a Kotlin interface: each
  // conformer keeps its own constructor, which Metatype.make() calls.
  for (const IRFunction& function : decl.functions) {
    if (!function.isStatic && !function.isInit && !implemented(function)) {
      emitFunction(function, writer, std::nullopt, false, "");
    }
  }
  writer.level -= 1;
  writer.line("}");
}

}  // namespace tovrane
