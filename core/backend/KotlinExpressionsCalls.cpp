// Calls: Swift library calls with a Kotlin or runtime form, leading-dot
// calls, unknown functions, renamed collection methods, named arguments,
// typed memberwise initialiser arguments and trailing lambdas. The callee is
// settled first, then the arguments, then the trailing closures, which is
// the order their warnings and closure labels arise in.
#include <algorithm>
#include <cctype>
#include <utility>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/SwiftSpelling.hpp"
#include "core/ir/IRPieces.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

// Methods after which a two-parameter trailing closure, its parameters named
// or anonymous («zip(a, b).map { "\($0)=\($1)" }»), receives one pair or
// map entry that Kotlin destructures.
const NameSet& tupleCallees() {
  static const NameSet names{"map",   "forEach",  "filter",     "compactMap", "flatMap",
                             "first", "contains", "allSatisfy", "map_",       "filter_"};
  return names;
}

// Collection methods the runtime provides under another name, so that they
// keep Swift's result types (mutable lists).
std::string kotlinMethodName(const std::string& name, const std::vector<IRArg>& args, bool hasTrailing) {
  const bool hasArgs = !args.empty();
  static const std::map<std::string, std::string, std::less<>> renamed{
      {"filter", "filter_"},     {"map", "map_"},           {"reversed", "reversed_"},
      {"flatMap", "flatMap_"},   {"shuffled", "shuffled_"}, {"dropLast", "dropLast_"},
  };
  if (const auto found = renamed.find(name); found != renamed.end()) return found->second;
  if (name == "sorted" && !hasArgs && !hasTrailing) return "sorted_";
  if (name == "contains" && hasTrailing) return "any";
  // reduce(into:) hands its closure the one result to change; Kotlin could
  // not tell a trailing lambda for it from one for reduce(_:_:).
  if (name == "reduce" && hasArgs && args.front().label == "into") return "reduceInto";
  return name;
}

const IRClosure* closureOf(const IRArg& arg) {
  const auto* closure = arg.value.as<IRExpr::closure>();
  return closure ? &*closure->value : nullptr;
}

bool isIdent(const IRExpr& value, std::string_view name) {
  const auto* ident = value.as<IRExpr::ident>();
  return ident && ident->name == name;
}

}  // namespace

std::optional<IRType> spelledType(const IRExpr& value) {
  if (const auto* ident = value.as<IRExpr::ident>()) return IRType::named{ident->name, {}};
  if (const auto* access = value.as<IRExpr::member>(); access && access->base) {
    std::optional<IRType> owner = spelledType(**access->base);
    const auto* named = owner ? owner->as<IRType::named>() : nullptr;
    if (!named || !named->args.empty()) return std::nullopt;
    return IRType::named{named->name + "." + access->name, {}};
  }
  if (const auto* array = value.as<IRExpr::arrayLit>(); array && array->elements.size() == 1) {
    std::optional<IRType> element = spelledType(array->elements.front());
    if (element) return IRType::array{std::move(*element)};
  }
  if (const auto* dictionary = value.as<IRExpr::dictLit>(); dictionary && dictionary->entries.size() == 1) {
    std::optional<IRType> key = spelledType(dictionary->entries.front().key);
    std::optional<IRType> mapped = spelledType(dictionary->entries.front().value);
    if (key && mapped) return IRType::dictionary{std::move(*key), std::move(*mapped)};
  }
  if (const auto* postfix = value.as<IRExpr::postfix>(); postfix && postfix->op == "?") {
    std::optional<IRType> wrapped = spelledType(*postfix->operand);
    if (wrapped) return IRType::optional{std::move(*wrapped)};
  }
  return std::nullopt;
}

bool KotlinEmitter::callsClosureValue(const IRExpr& callee) const {
  // A parameter or local of a function type; not a function the typing
  // could not match, whose inout parameters take boxes.
  if (const auto* ident = callee.as<IRExpr::ident>()) {
    const std::optional<const IRType*> declared = scope.localType(ident->name);
    return declared && *declared && (*declared)->is<IRType::function>();
  }
  const std::optional<IRType> type = typeOf(callee);
  return type && type->is<IRType::function>();
}

std::optional<IRExpr> KotlinEmitter::spelledTypeOf(const IRExpr& value) const {
  std::optional<IRType> type = typeOf(value);
  const auto* named = type ? type->as<IRType::named>() : nullptr;
  if (!named || named->name.empty()) return std::nullopt;
  std::string_view rest = named->name;
  std::optional<IRExpr> spelled;
  while (!rest.empty()) {
    const std::size_t dot = rest.find('.');
    std::string part(rest.substr(0, dot));
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    if (spelled) {
      spelled = IRExpr::member{std::move(*spelled), std::move(part)};
    } else {
      spelled = IRExpr::ident{std::move(part)};
    }
  }
  return spelled;
}

std::string KotlinEmitter::typeArgsOf(const IRExpr* call) const {
  const std::optional<IRType> made = call ? typeOf(*call) : std::nullopt;
  if (const auto* named = made ? made->as<IRType::named>() : nullptr; named && !named->args.empty()) {
    std::vector<const IRType*> args;
    for (const IRType& arg : named->args) args.push_back(&arg);
    return ktArgs(args);
  }
  if (const auto* array = made ? made->as<IRType::array>() : nullptr) return ktArgs({&*array->element});
  if (const auto* dictionary = made ? made->as<IRType::dictionary>() : nullptr) {
    return ktArgs({&*dictionary->key, &*dictionary->value});
  }
  return "";
}

std::string KotlinEmitter::callExpr(const IRExpr& callee, const std::vector<IRArg>& args,
                                    const std::vector<IRArg>& trailing, const Hint& hint, const IRExpr* call) {
  const Hint none;
  // A placeholder for the call quotes the whole call (its warning names
  // what could not be translated) and leaves its arguments out: untranslated
  // pieces in them are noted behind it.
  const auto wholeCall = [&] { return swiftCallSpelling(callee, args, trailing, spelledLength); };
  const auto leavingArgsOut = [&](std::string written) {
    std::string placeholder = requotedPlaceholder(written, wholeCall());
    const std::uint32_t pieces = untranslatedPieces(args) + untranslatedPieces(trailing);
    if (pieces == 0) return placeholder;
    countLeftOut("Argumente des Aufrufs", pieces);
    return placeholder + " " + untranslatedNote("Argumente des Aufrufs", pieces);
  };
  // «onTap?()»: an optional closure, called when there is one.
  if (const auto* optional = callee.as<IRExpr::postfix>(); optional && optional->op == "?") {
    std::vector<std::string> argTexts = argList(args, std::nullopt);
    for (const IRArg& closure : trailing) {
      if (const IRClosure* lambda = closureOf(closure)) argTexts.push_back(closureExpr(*lambda, false));
    }
    return expr(*optional->operand, none) + "?.invoke(" + text::join(argTexts, ", ") + ")";
  }
  std::string calleeText;
  std::optional<std::string> calleeName;
  if (const auto* member = callee.as<IRExpr::member>()) {
    const std::string& n = member->name;
    calleeName = n;
    const IRExpr* base = member->base ? &**member->base : nullptr;
    // «kind.init()» of a parameter «kind: T.Type»: made through the metatype.
    const auto* baseName = base ? base->as<IRExpr::ident>() : nullptr;
    if (baseName && n == "init" && args.empty() && trailing.empty()) {
      const std::optional<const IRType*> declared = scope.localType(baseName->name);
      if (declared && *declared && metatypeInstance(**declared)) return expr(*base, none) + ".make()";
    }
    if (base && n == "toggle" && args.empty() && mayBeBool(*base)) {
      const std::optional<std::string> target = writtenTwice([&] { return expr(*base, none); });
      if (!target) return todo(wholeCall(), "Nicht unterstützter Ausdruck");
      return "(" + *target + " = !" + *target + ")";
    }
    // A Kotlin string never changes: its last character is read, then a
    // shorter string stored in its place.
    if (base && n == "removeLast" && args.empty() && trailing.empty() && isTyped(*base, "String")) {
      const std::optional<std::string> target = writtenTwice([&] { return expr(*base, none); });
      if (!target) return todo(".removeLast()", "Nicht unterstützter Ausdruck");
      return *target + ".last().also { " + *target + " = " + *target + ".dropLast(1) }";
    }
    if (base && n == "formatted" && trailing.empty()) {
      if (std::optional<std::string> formatted = formattedCall(*base, args)) return *formatted;
    }
    // A field added to a date style held in a value: the runtime writes a
    // date's fields in an order and with separators of its own.
    if (base && builtFromDateTime(*base)) {
      return todo(wholeCall(), "Nicht unterst\xC3\xBCtztes Format");
    }
    if (base && isIdent(*base, "Task") && n == "sleep" && !args.empty()) {
      const IRArg& first = args.front();
      if (first.label == "for") {
        // Durations are written .seconds(s) or .milliseconds(ms); the delay
        // takes whole milliseconds.
        const auto* duration = first.value.as<IRExpr::call>();
        const auto* unit = duration ? duration->callee->as<IRExpr::member>() : nullptr;
        if (unit && !unit->base && (unit->name == "seconds" || unit->name == "milliseconds") &&
            duration->args.size() == 1 && duration->trailing.empty()) {
          std::string amount = expr(duration->args.front().value, none);
          if (unit->name == "seconds") return "kotlinx.coroutines.delay((" + amount + " * 1000).toLong())";
          return "kotlinx.coroutines.delay((" + amount + ").toLong())";
        }
        return "TaskStatic.sleep(" + expr(first.value, none) + ")";
      }
      // The nanoseconds are a UInt64, a Long in Kotlin, which a literal is
      // written as once.
      if (first.value.is<IRExpr::intLit>()) {
        return "TaskStatic.sleep(" + coerced(first.value, IRType::named{"Int64", {}}) + ")";
      }
      return "TaskStatic.sleep((" + expr(first.value, none) + ").toLong())";
    }
    if (base && base->is<IRExpr::selfRef>() && n == "init") {
      // A constructor delegates in its head, before its body runs; only a
      // first statement can move there.
      return leavingArgsOut(
          todo("self.init(...)", "self.init(...) ist nur als erste Anweisung eines Initialisierers übersetzbar"));
    }
    if (base && isIdent(*base, "Optional") && n == "some" && args.size() == 1) return expr(args.front().value, hint);
    if (base && isIdent(*base, "DispatchQueue")) {
      return leavingArgsOut(todo("DispatchQueue", "DispatchQueue: bitte durch Task/Coroutine ersetzen"));
    }
    if (!base) {
      if (std::optional<IRExpr> made = n == "init" && call ? spelledTypeOf(*call) : std::nullopt) {
        // «.init(…)» calls the initialiser of the type Swift expects there,
        // written as that type's name called.
        return callExpr(*made, args, trailing, hint, call);
      }
      if (n == "constant") {
        calleeText = "Binding.constant";
      } else if (n == "system" && (hint.callee == "font" || hint.label == "font")) {
        calleeText = "Font.system";
      } else if (std::optional<std::string> typed = call && typeOf(*call) ? typedMember(n, *typeOf(*call), true, true)
                                                                          : std::nullopt) {
        // The type the call makes, as the typing found it.
        calleeText = std::move(*typed);
      } else if (std::optional<std::string> qualified = implicitMember(n, hint, true)) {
        calleeText = std::move(*qualified);
      } else {
        return leavingArgsOut(todo("." + n + "(...)", "Unbekannter impliziter Aufruf ." + n));
      }
    } else if (const std::optional<std::string> binding = bindingTo(*base)) {
      // A method of the binding itself («$isOn.animation()»); a member
      // access on a binding reference without a call is a binding to that
      // property instead.
      calleeText = *binding + "." + kw(n);
    } else if (const std::optional<std::string> type = n == "init" ? typePathOf(*base) : std::nullopt) {
      // «Item.init(…)» is the initialiser called by its type's name.
      calleeText = kwNested(*type);
    } else if (const auto* type = base->as<IRExpr::ident>(); type && n == "init" && !type->name.empty() &&
               std::isupper(static_cast<unsigned char>(type->name.front()))) {
      calleeText = kw(type->name);
    } else if ((n == "map" || n == "flatMap") && !inOptionalChain(*base) && typeOf(*base) &&
               typeOf(*base)->is<IRType::optional>()) {
      // Optional's own map and flatMap, not those of an optional chain's value.
      calleeText = expr(*base, none) + "?.let";
    } else if (const std::vector<IRType>* written = isIdent(*base, "Result") && symbols.written && !typePath("Result")
                                                        ? symbols.written->args(*base)
                                                        : nullptr;
               written && !written->empty()) {
      // «Result<Int, Error>.failure(e)»: Kotlin learns the success type
      // from nothing else than the arguments Swift writes.
      calleeText = "Result." + kw(n) + ktArgs({&written->front()});
    } else if (declaresMethod(*base, n)) {
      // The module type's own method, not the collection method the runtime renames.
      calleeText = memberExpr(*base, n, none);
    } else {
      calleeText = memberExpr(*base, kotlinMethodName(n, args, !trailing.empty()), none);
    }
  } else if (const auto* ident = callee.as<IRExpr::ident>()) {
    const std::string& f = ident->name;
    calleeName = f;
    const IRClosure* firstClosure = trailing.empty() ? nullptr : closureOf(trailing.front());
    // An empty collection takes the element type Swift gives it, which
    // Kotlin may not learn from what is done with it later.
    if (f == "Array" && args.empty() && trailing.empty()) return "mutableListOf" + typeArgsOf(call) + "()";
    if (f == "Set" && args.empty()) return "mutableSetOf" + typeArgsOf(call) + "()";
    if (f == "Dictionary" && args.empty()) return "mutableMapOf" + typeArgsOf(call) + "()";
    if (f == "fatalError" || f == "preconditionFailure") {
      return "error(" + (args.empty() ? stringLiteral("fatalError") : expr(args.front().value, none)) + ")";
    }
    if (f == "precondition" || f == "assert") {
      return "check(" + (args.empty() ? std::string("true") : expr(args.front().value, none)) + ")";
    }
    if (f == "withAnimation" && firstClosure) return callWithClosure("run", {}, *firstClosure, false);
    if (f == "Task" && firstClosure) return callWithClosure("Task", {}, *firstClosure, false);
    if (f == "Optional" && args.size() == 1) return expr(args.front().value, hint);
    // «T()» of a generic parameter: made through the metatype handed in.
    const auto made = scope.metatypeParams.find(f);
    if (made != scope.metatypeParams.end() && args.empty() && trailing.empty()) return made->second + ".make()";
    const bool strideThrough =
        f == "stride" && std::any_of(args.begin(), args.end(), [](const IRArg& arg) { return arg.label == "through"; });
    if (f == "print") {
      calleeText = "swiftPrint";
    } else if (strideThrough) {
      calleeText = "strideThrough";
    } else if (writesAsSelfMember(callee)) {
      calleeText = memberExpr(selfExpr(), kotlinMethodName(f, args, !trailing.empty()), none);
    } else if (!isKnownIdent(f) && !scope.methodNames.contains(f)) {
      return leavingArgsOut(todo(f + "(...)", "Unbekannte Funktion '" + f + "'"));
    } else if (const IRFunction* init = extensionInit(f, args, trailing); init && !writesExtensionInit(f, *init)) {
      // Its initializer is left out, noted where the extension stands: the
      // call is a place of its own.
      return leavingArgsOut(todo(f + "(...)", "Initialisierer aus einer Erweiterung von " + f + " nicht \xC3\xBC" "bersetzt"));
    } else if (const std::optional<std::string> missing = call ? missingLibraryMember(*call, callee, "init")
                                                                : std::nullopt) {
      return leavingArgsOut(todo(f + "(...)", "Initialisierer der Bibliothek ohne Gegenst\xC3\xBC" "ck: " + *missing));
    } else if (const std::optional<std::string> type = typePathOf(callee)) {
      // A generic type takes the arguments Swift gives it, written or inferred.
      const auto declared = symbols.types.find(*type);
      const bool generic = declared != symbols.types.end() && declared->second->generics;
      calleeText = kwNested(*type) + (generic ? typeArgsOf(call) : std::string());
      // Inside an enum class its constructor, which takes the raw value, is
      // visible and would be chosen over the companion's factory.
      const auto info = symbols.enums.find(*type);
      const bool rawValue = args.size() == 1 && args.front().label == "rawValue";
      if (rawValue && info != symbols.enums.end() && info->second.rawType && scope.typeName == *type) {
        calleeText += ".invoke";
      }
    } else {
      calleeText = scope.writtenName(f).value_or(kw(f));
    }
  } else if (callee.is<IRExpr::selfRef>() && scope.typeName) {
    // «Self(rawValue: …)», which the IR writes as self: the type's own
    // initializer, called by the type's name.
    const std::string& path = *scope.typeName;
    const IRExpr named{IRExpr::ident{path.substr(path.rfind('.') + 1)}};
    return callExpr(named, args, trailing, hint, call);
  } else if (const std::optional<IRType> collection = spelledType(callee)) {
    // «[Item]()», «[String: Int]()»: an empty collection of the written
    // type; «[Item](repeating: x, count: 3)» the runtime's Array.
    if (args.empty() && trailing.empty()) {
      if (std::optional<std::string> empty = defaultValue(*collection)) return *empty;
    }
    calleeText = collection->is<IRType::array>() ? "Array" + typeArgsOf(call) : expr(callee, none);
  } else if (const auto* literal = callee.as<IRExpr::closure>()) {
    // A closure called where it is written: Kotlin learns its parameters'
    // types from nothing around it.
    const std::optional<IRType> type = typeOf(callee);
    const auto* function = type ? type->as<IRType::function>() : nullptr;
    const bool typed = function && std::ranges::all_of(function->params, typing::Typing::isComplete);
    calleeText = closureExpr(*literal->value, false, typed ? &function->params : nullptr);
  } else {
    calleeText = expr(callee, none);
  }
  if (text::startsWith(calleeText, "TODO(")) return leavingArgsOut(std::move(calleeText));

  StoredArgs stored = StoredArgs::none;
  if (storesEveryArg(callee, call ? typeOf(*call) : std::nullopt)) {
    stored = StoredArgs::all;
  } else if (calleeName && (*calleeName == "append" || *calleeName == "insert" || *calleeName == "updateValue") &&
             callee.is<IRExpr::member>()) {
    stored = StoredArgs::elements;
  }
  std::vector<std::string> argTexts = argList(args, calleeName, stored);
  const auto* called = call ? call->as<IRExpr::call>() : nullptr;
  if (called && !types.callee(*called) && symbols.written && callsClosureValue(callee)) {
    // «f(&items[0])» where f is a closure: its Kotlin type takes the value
    // itself, so the closure is handed the element, not a box of it, and
    // what it changes in it changes the element.
    for (std::size_t i = 0; i < args.size(); ++i) {
      const IRExpr* place = symbols.written->inoutPlace(args[i].value);
      if (place && !args[i].label) argTexts[i] = expr(*place, none);
    }
  }
  // An argument that is a placeholder of no type stands for a value no
  // overload may take: the place is the call, whose closures are not written.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string label = args[i].label ? kw(*args[i].label) + " = " : "";
    if (!isBarePlaceholder(std::string_view(argTexts[i]).substr(label.size()))) continue;
    std::string kept = requotedPlaceholder(std::string_view(argTexts[i]).substr(label.size()), wholeCall());
    // What else it drops: the callee and the other arguments.
    argTexts[i] = std::move(calleeText);
    return grownPlaceholder(std::move(kept), argTexts, untranslatedPieces(trailing));
  }
  // Each argument as the parameter Swift hands it to takes it: Kotlin
  // takes a vararg's by position only, and an autoclosure's as a lambda.
  if (const IRFunction* function = called ? types.callee(*called) : nullptr) {
    const std::vector<IRParam>& params = function->params;
    std::size_t next = 0;
    bool variadicOpen = false;
    for (std::size_t i = 0; i < args.size() && i < argTexts.size(); ++i) {
      if (variadicOpen && !args[i].label) continue;
      while (next < params.size() && params[next].label != args[i].label) ++next;
      if (next == params.size()) break;
      const IRParam& param = params[next++];
      variadicOpen = variadicElement(param) != nullptr;
      const std::string named = args[i].label ? kw(*args[i].label) + " = " : "";
      if (!text::startsWith(argTexts[i], named)) continue;
      std::string value = argTexts[i].substr(named.size());
      if (param.isAutoclosure) value = "{ " + value + " }";
      argTexts[i] = (variadicOpen ? "" : named) + value;
    }
  }

  if (trailing.size() >= 2) {
    for (std::size_t i = 0; i < trailing.size(); ++i) {
      const IRClosure* closure = closureOf(trailing[i]);
      if (!closure) continue;
      const std::string label = trailing[i].label ? *trailing[i].label : i == 0 ? "content" : "arg" + std::to_string(i);
      argTexts.push_back(kw(label) + " = " + closureExpr(*closure, false));
    }
    return calleeText + "(" + text::join(argTexts, ", ") + ")";
  }
  const IRClosure* closure = trailing.size() == 1 ? closureOf(trailing.front()) : nullptr;
  if (!closure) return calleeText + "(" + text::join(argTexts, ", ") + ")";

  if (const auto* member = callee.as<IRExpr::member>()) {
    const auto& params = closure->params;
    const bool library = !member->base || !declaresMethod(**member->base, member->name);
    if (library && tupleCallees().contains(member->name) && params.size() == 2) {
      scope.tupleClosure = true;
    }
  }
  return callWithClosure(calleeText, argTexts, *closure, false);
}

const IRFunction* KotlinEmitter::extensionInit(std::string_view type, const std::vector<IRArg>& args,
                                               const std::vector<IRArg>& trailing) const {
  const auto inits = symbols.extensionInits.find(type);
  if (inits == symbols.extensionInits.end()) return nullptr;
  std::vector<std::optional<std::string>> labels;
  for (const IRArg& arg : args) labels.push_back(arg.label);
  for (const IRArg& arg : trailing) labels.push_back(arg.label);
  const auto found = std::ranges::find_if(inits->second, [&](const auto& init) { return init.labels == labels; });
  return found == inits->second.end() ? nullptr : found->function.get();
}

bool KotlinEmitter::declaresMethod(const IRExpr& base, std::string_view name) {
  if (const std::optional<std::string> owner = typePathOf(base)) {
    return !members.type(*owner).functions.find(name).empty();
  }
  const std::optional<std::string> owner = moduleTypeOfValue(base);
  return owner && members.type(*owner).method(name);
}

std::vector<std::string> KotlinEmitter::argList(const std::vector<IRArg>& args, const std::optional<std::string>& callee,
                                                StoredArgs stored) {
  std::vector<std::string> texts;
  for (const IRArg& arg : args) {
    const std::optional<IRType> param = expectedTypeOf(arg.value);
    std::string text;
    if (const IRClosure* closure = closureOf(arg)) {
      text = closureExpr(*closure, false);
    } else {
      text = expr(arg.value, Hint{.callee = callee, .label = arg.label, .type = param});
    }
    if (stored == StoredArgs::all || (stored == StoredArgs::elements && (!arg.label || arg.label == "contentsOf"))) {
      text = storedCopy(arg.value, std::move(text), param);
    }
    texts.push_back(arg.label ? kw(*arg.label) + " = " + text : text);
  }
  return texts;
}

std::optional<std::string> KotlinEmitter::typePathOf(const IRExpr& value) const {
  if (const auto* ident = value.as<IRExpr::ident>()) {
    // A local or parameter hides a type of its name.
    return scope.localType(ident->name) ? std::nullopt : typePath(ident->name);
  }
  const auto* access = value.as<IRExpr::member>();
  if (!access || !access->base) return std::nullopt;
  std::optional<std::string> owner = typePathOf(**access->base);
  if (!owner) return std::nullopt;
  *owner += '.';
  *owner += access->name;
  return symbols.isTypePath(*owner) ? owner : std::nullopt;
}

}  // namespace tovrane
