// Copies of values. A Swift struct, array, dictionary or set is a value:
// `var trial = board` makes a second board, and changing it leaves the first
// as it was. Kotlin holds a struct's class, a MutableList or a MutableMap by
// reference, so the same line would make a second name for the one board.
// The invariant kept here: changing a copy of a value never changes the
// value it was copied from. Where Swift stores a value in a place of its own
// (a `var` local, an assignment, the initial value of a stored property,
// state seeded from a parameter, elements appended, inserted or put into a
// dictionary, a field of a struct made by its memberwise initializer, an
// associated value of a case, an element of a literal, a `for var` loop
// variable, a parameter, a closure's parameter, a loop's element or an
// `if let` that a closure outliving the call reads, directly, through a `let`
// of the same value or through a local function, and self of a struct's
// member that does not mutate it, which such a closure reads as a copy made
// where it is made) and the value may live elsewhere too, the Kotlin stores
// valueCopy(value), the runtime's deep copy; every changeable struct has a
// member structCopy that copies its stored values. A value of a generic
// parameter, of Any or of a protocol may be a struct or a class instance:
// valueCopy decides as it runs. Values made right where they are stored (a
// literal, a construction) are not copied, nor are values Kotlin can share
// because no one can change them: class instances (references in Swift
// too), enumeration cases, strings, numbers, structs without a `var`. A `let`
// is never changed, so it shares what it is given, unless what gave it can
// change (a place, a function of the module that may hand out one).
#include <algorithm>
#include <cctype>
#include <utility>

#include "core/backend/KotlinBackend.hpp"
#include "core/ir/IRWalk.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

// The runtime's values of the platform whose fields can change.
constexpr std::string_view changeableValues[] = {"CGSize", "CGPoint", "CGRect", "EdgeInsets", "NavigationPath"};

// A value without the `try` or `await` in front of it.
const IRExpr& unwrapped(const IRExpr& value) {
  const IRExpr* inner = &value;
  while (true) {
    if (const auto* attempt = inner->as<IRExpr::tryExpr>()) {
      inner = &*attempt->value;
    } else if (const auto* waited = inner->as<IRExpr::awaitExpr>()) {
      inner = &*waited->value;
    } else {
      return *inner;
    }
  }
}

// A literal that gives the same value every time it is evaluated.
bool isConstantLiteral(const IRExpr& value) {
  if (isNumberLiteral(value) || value.is<IRExpr::boolLit>() || value.is<IRExpr::nilLit>()) return true;
  const auto* string = value.as<IRExpr::stringLit>();
  return string && std::ranges::all_of(string->parts, [](const IRStringPart& part) {
           return part.is<IRStringPart::text>();
         });
}

bool isStoredInstance(const IRProperty& property) { return !property.getter && !property.isStatic; }

// What a protocol that only classes may conform to inherits.
constexpr std::string_view classBounds[] = {"AnyObject", "class", "ObservableObject", "NSObjectProtocol"};

// Library functions that run the closure they are given before they
// return: what it reads is not kept.
constexpr std::string_view runsClosureAtOnce[] = {
    "map",   "compactMap", "flatMap", "filter",    "reduce", "forEach",   "contains", "allSatisfy",
    "first", "firstIndex", "last",    "lastIndex", "sorted", "sort",      "min",      "max",
    "count", "removeAll",  "drop",    "prefix",    "split",  "mapValues", "compactMapValues", "withAnimation"};

struct NamesRead {
  NameSet& names;
  void expr(const IRExpr& value) {
    if (const auto* ident = value.as<IRExpr::ident>()) names.insert(ident->name);
    if (value.is<IRExpr::selfRef>()) names.insert("self");
  }
  void type(const IRType&) {}
};

NameSet namesReadIn(const std::vector<IRStmt>& body) {
  NameSet names;
  NamesRead read{names};
  IRWalk<NamesRead> walk(read);
  for (const IRStmt& stmt : body) walk.walk(stmt);
  return names;
}

// The closures of a body that may be called after it has run: those
// returned, stored or handed to a function that may keep them.
struct KeptClosures {
  std::vector<const IRClosure*> kept;
  std::set<const IRClosure*> atOnce;
  void expr(const IRExpr& value) {
    if (const auto* call = value.as<IRExpr::call>()) {
      const auto* access = call->callee->as<IRExpr::member>();
      const auto* ident = call->callee->as<IRExpr::ident>();
      const std::string_view name = access ? access->name : ident ? ident->name : std::string_view();
      if (std::ranges::find(runsClosureAtOnce, name) == std::end(runsClosureAtOnce)) return;
      for (const auto* args : {&call->args, &call->trailing}) {
        for (const IRArg& arg : *args) {
          if (const auto* closure = arg.value.as<IRExpr::closure>()) atOnce.insert(&*closure->value);
        }
      }
    } else if (const auto* closure = value.as<IRExpr::closure>(); closure && !atOnce.contains(&*closure->value)) {
      kept.push_back(&*closure->value);
    }
  }
  void type(const IRType&) {}
};

std::vector<const IRClosure*> keptClosures(const std::vector<IRStmt>& body) {
  KeptClosures closures;
  IRWalk<KeptClosures> walk(closures);
  for (const IRStmt& stmt : body) walk.walk(stmt);
  return std::move(closures.kept);
}

// The names a name stands for where it is read: a `let` that shares
// another's value («let p = param»), and a local function, which reads what
// it reads whenever it is called.
struct ReadThrough {
  std::map<std::string, NameSet, std::less<>> names;
  NameSet functions;
  void stmt(const IRStmt& stmt) {
    if (const auto* local = stmt.as<IRStmt::local>(); local && local->isLet && local->value) {
      if (const auto* ident = unwrapped(**local->value).as<IRExpr::ident>()) names[local->name].insert(ident->name);
    } else if (const auto* function = stmt.as<IRStmt::localFunc>(); function && function->function->body) {
      names[function->function->name].merge(namesReadIn(*function->function->body));
      functions.insert(function->function->name);
    }
  }
  void expr(const IRExpr&) {}
  void type(const IRType&) {}
};

}  // namespace

NameSet namesKeptByClosures(const std::vector<IRStmt>& body) {
  NameSet kept;
  for (const IRClosure* closure : keptClosures(body)) kept.merge(namesReadIn(closure->body));
  ReadThrough through;
  IRWalk<ReadThrough> walk(through);
  for (const IRStmt& stmt : body) walk.walk(stmt);
  // A local function may outlive the body by any path (a closure that calls
  // it, a reference to it), so what it reads is kept as well.
  std::vector<std::string> pending(kept.begin(), kept.end());
  pending.insert(pending.end(), through.functions.begin(), through.functions.end());
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    const auto found = through.names.find(name);
    if (found == through.names.end()) continue;
    for (const std::string& read : found->second) {
      if (kept.insert(read).second) pending.push_back(read);
    }
  }
  return kept;
}

std::set<const IRClosure*> KotlinEmitter::closuresKeepingSelf(const std::vector<IRStmt>& body) const {
  std::set<const IRClosure*> keeping;
  for (const IRClosure* closure : keptClosures(body)) {
    const NameSet read = namesReadIn(closure->body);
    const bool readsSelf = std::ranges::any_of(read, [&](const std::string& name) {
      return name == "self" || scope.names.front().contains(name) || scope.inherited.contains(name);
    });
    if (readsSelf) keeping.insert(closure);
  }
  return keeping;
}

const KotlinEmitter::StructFacts& KotlinEmitter::structFacts() const {
  if (structFacts_) return *structFacts_;
  StructFacts facts;
  for (const std::string& path : symbols.structs) {
    const auto type = symbols.types.find(path);
    if (type == symbols.types.end()) continue;
    const IRTypeDecl& decl = *type->second;
    if (std::ranges::any_of(decl.properties,
                            [](const IRProperty& property) { return isStoredInstance(property) && !property.isLet; })) {
      facts.changeable.insert(path);
    }
    const bool ownInit = std::ranges::any_of(decl.functions, [](const IRFunction& function) {
      return function.isInit && std::ranges::find(function.attributes, extensionInitMark) == function.attributes.end();
    });
    if (!ownInit) facts.memberwise.insert(path);
  }
  // A protocol is bound to classes by what it inherits: a bound, a class,
  // or a protocol so bound. Walked until nothing is added.
  NameSet classBound;
  for (bool grown = true; grown;) {
    grown = false;
    for (const auto& protocol : symbols.protocols) {
      const std::string& path = protocol.first;
      const auto type = symbols.types.find(path);
      if (classBound.contains(path) || type == symbols.types.end()) continue;
      const bool bound = std::ranges::any_of(type->second->inherits, [&](const std::string& entry) {
        const std::optional<std::string> inherited = symbols.typePath(entry, path);
        return std::ranges::find(classBounds, entry) != std::end(classBounds) ||
               (inherited && (symbols.classes.contains(*inherited) || classBound.contains(*inherited)));
      });
      if (bound) {
        classBound.insert(path);
        grown = true;
      }
    }
  }
  for (const auto& protocol : symbols.protocols) {
    if (!classBound.contains(protocol.first)) facts.valueProtocols.insert(protocol.first);
  }
  structFacts_ = std::move(facts);
  return *structFacts_;
}

bool KotlinEmitter::isChangeableStruct(std::string_view path) const { return structFacts().changeable.contains(path); }

bool KotlinEmitter::isCopiedValueType(const IRType& type) const {
  if (const auto* optional = type.as<IRType::optional>()) return isCopiedValueType(*optional->wrapped);
  if (type.is<IRType::array>() || type.is<IRType::dictionary>()) return true;
  if (const auto* tuple = type.as<IRType::tuple>()) {
    return std::ranges::any_of(tuple->elements, [&](const IRType& element) { return isCopiedValueType(element); });
  }
  const auto* named = type.as<IRType::named>();
  if (!named) return false;
  if (isDecidedAtRun(type)) return true;
  if (const std::optional<std::string> path = typePath(named->name)) return isChangeableStruct(*path);
  if (named->name == "Set" || named->name == "Array" || named->name == "Dictionary") return true;
  return std::ranges::find(changeableValues, named->name) != std::end(changeableValues);
}

bool KotlinEmitter::isDecidedAtRun(const IRType& type) const {
  if (const auto* optional = type.as<IRType::optional>()) return isDecidedAtRun(*optional->wrapped);
  // A value of a generic parameter, of Any or of a protocol a struct may
  // conform to: valueCopy looks at what it holds as it runs.
  const auto* named = type.as<IRType::named>();
  if (!named) return false;
  if (scope.typeParams.contains(named->name) || named->name == "Any") return true;
  const std::optional<std::string> path = typePath(named->name);
  return path && structFacts().valueProtocols.contains(*path);
}

bool KotlinEmitter::storesEveryArg(const IRExpr& callee, const std::optional<IRType>& expected) const {
  std::optional<std::string> path = typePathOf(callee);
  const auto* access = callee.as<IRExpr::member>();
  if (!path && access && access->base && access->name == "init") path = typePathOf(**access->base);
  if (path) return structFacts().memberwise.contains(*path);
  if (!access) return false;
  // A case of a module enumeration keeps its associated values:
  // «Load.done(items)», or «.done(items)» where a Load is expected.
  const IRType* type = expected ? &*expected : nullptr;
  if (const auto* optional = type ? type->as<IRType::optional>() : nullptr) type = &*optional->wrapped;
  const std::optional<std::string> owner = access->base ? typePathOf(**access->base)
                                           : type        ? moduleTypeOf(*type)
                                                         : std::nullopt;
  return owner && symbols.enums.contains(*owner) &&
         !members.type(*owner).cases.find(withoutBackquotes(access->name)).empty();
}

std::string KotlinEmitter::storedCopy(const IRExpr& value, std::string written, const std::optional<IRType>& declared) {
  return sharesValue(value, declared, 0) ? "valueCopy(" + written + ")" : written;
}

bool KotlinEmitter::sharesValue(const IRExpr& value, const std::optional<IRType>& declared, int depth) {
  // Deeper than any literal written by hand: a copy is always right.
  if (depth > 32) return true;
  const IRExpr& inner = unwrapped(value);
  const IRType* shape = declared ? &*declared : nullptr;
  while (const auto* optional = shape ? shape->as<IRType::optional>() : nullptr) shape = &*optional->wrapped;
  const auto part = [&](const IRExpr& element, const IRType* type) {
    return sharesValue(element, type ? std::optional<IRType>(*type) : std::nullopt, depth + 1);
  };
  // A literal is made where it is stored, but its elements may be values
  // that live elsewhere («[point]», «(first, second)»).
  if (const auto* array = inner.as<IRExpr::arrayLit>()) {
    const auto* type = shape ? shape->as<IRType::array>() : nullptr;
    return std::ranges::any_of(array->elements,
                               [&](const IRExpr& element) { return part(element, type ? &*type->element : nullptr); });
  }
  if (const auto* dict = inner.as<IRExpr::dictLit>()) {
    const auto* type = shape ? shape->as<IRType::dictionary>() : nullptr;
    return std::ranges::any_of(dict->entries, [&](const IRDictEntry& entry) {
      return part(entry.key, type ? &*type->key : nullptr) || part(entry.value, type ? &*type->value : nullptr);
    });
  }
  if (const auto* tuple = inner.as<IRExpr::tuple>()) {
    const auto* type = shape ? shape->as<IRType::tuple>() : nullptr;
    for (std::size_t i = 0; i < tuple->elements.size(); ++i) {
      const bool typed = type && i < type->elements.size();
      if (part(tuple->elements[i].value, typed ? &type->elements[i] : nullptr)) return true;
    }
    return false;
  }
  // Made where it is stored: nothing else holds it.
  if (isConstantLiteral(inner) || inner.is<IRExpr::stringLit>() || inner.is<IRExpr::closure>() ||
      inner.is<IRExpr::range>()) {
    return false;
  }
  if (const auto* call = inner.as<IRExpr::call>()) {
    // A construction («Item(…)», «Item.init(…)», «[Item]()», «Color(…)»)
    // makes a new value, and so does a static function called through its
    // type («Theme.custom(0.5)», «.custom(0.5)»), taken for a factory.
    const auto* callee = call->callee->as<IRExpr::ident>();
    const bool type = typePathOf(*call->callee) || call->callee->is<IRExpr::arrayLit>() ||
                      call->callee->is<IRExpr::dictLit>() ||
                      (callee && !callee->name.empty() && std::isupper(static_cast<unsigned char>(callee->name.front())) &&
                       !scope.knows(callee->name) && !symbols.functionDecls.contains(callee->name));
    const auto* access = call->callee->as<IRExpr::member>();
    if (type || (access && (!access->base || access->name == "init" || typePathOf(**access->base)))) return false;
  }
  // A static value of a platform type («CGSize.zero», «.zero»): the runtime
  // hands out a new one each time.
  if (const auto* access = inner.as<IRExpr::member>()) {
    const auto* owner = access->base ? (*access->base)->as<IRExpr::ident>() : nullptr;
    const auto* expected = declared ? declared->as<IRType::named>() : nullptr;
    const std::string_view ownerName = owner      ? std::string_view(owner->name)
                                       : expected ? std::string_view(expected->name)
                                                  : std::string_view();
    const bool platform = (owner || !access->base) && !ownerName.empty() &&
                          std::isupper(static_cast<unsigned char>(ownerName.front())) && !scope.knows(ownerName) &&
                          !typePath(ownerName);
    if (platform) return false;
  }
  // The value's own type decides, as Swift copies what the value is; where
  // Swift's is not known here, valueCopy decides as it runs.
  std::optional<IRType> type = typeOf(inner);
  if (!type && declared && !declared->is<IRType::inferred>()) type = declared;
  return !type || isCopiedValueType(*type);
}

bool KotlinEmitter::readsChangeablePlace(const IRExpr& value) const {
  // Chains are walked inward from every link; one deeper than this is
  // taken for changeable.
  constexpr int maxLinks = 64;
  const IRExpr* link = &unwrapped(value);
  for (int i = 0; i < maxLinks; ++i) {
    const IRExpr* base = nullptr;
    if (const auto* postfix = link->as<IRExpr::postfix>()) {
      link = &*postfix->operand;
      continue;
    }
    if (const auto* access = link->as<IRExpr::member>()) {
      if (!access->base) return false;
      base = &**access->base;
    } else if (const auto* subscript = link->as<IRExpr::subscriptExpr>()) {
      base = &*subscript->base;
    } else if (const auto* ident = link->as<IRExpr::ident>()) {
      return !scope.isConstant(ident->name);
    } else if (const auto* call = link->as<IRExpr::call>()) {
      // A function of the module may hand out a value that lives elsewhere
      // too: what it was given («snapshot(x)»), a property. The library's
      // hand out values of their own, but for an element of the collection
      // they are called on («first(where:)»), which lives in it.
      if (callsModuleFunction(*call)) return true;
      base = elementCollection(*link);
      if (!base) return false;
    } else {
      // self may be changed by the method that reads it.
      return link->is<IRExpr::selfRef>();
    }
    // What a class holds can change under any name of it, and a value
    // whose type does not tell may be a class instance.
    const std::optional<IRType> held = typeOf(*base);
    if (!held || !isCopiedValueType(*held) || isDecidedAtRun(*held)) return true;
    link = base;
  }
  return true;
}

bool KotlinEmitter::callsModuleFunction(const IRExpr::call& call) const {
  if (const auto* ident = call.callee->as<IRExpr::ident>()) {
    return !scope.localType(ident->name) &&
           (symbols.functionDecls.contains(ident->name) || scope.methodNames.contains(ident->name));
  }
  const auto* access = call.callee->as<IRExpr::member>();
  if (!access || !access->base) return false;
  const std::optional<std::string> owner = moduleTypeOfValue(**access->base);
  return owner && members.type(*owner).method(access->name);
}

const IRExpr* KotlinEmitter::elementCollection(const IRExpr& value) const {
  const auto* call = value.as<IRExpr::call>();
  const auto* access = call ? call->callee->as<IRExpr::member>() : nullptr;
  if (!access || !access->base) return nullptr;
  const std::optional<IRType> collection = typeOf(**access->base);
  std::optional<IRType> result = typeOf(value);
  if (!collection || !result) return nullptr;
  if (const auto* optional = result->as<IRType::optional>()) result = IRType(*optional->wrapped);
  const IRType* element = nullptr;
  if (const auto* array = collection->as<IRType::array>()) element = &*array->element;
  if (const auto* set = collection->as<IRType::named>(); set && set->name == "Set" && set->args.size() == 1) {
    element = &set->args.front();
  }
  return element && *element == *result ? &**access->base : nullptr;
}

void KotlinEmitter::emitLoopElement(const std::string& name, bool isVar, const IRStmt::forIn& loop, Writer& writer) {
  // The element a closure keeps is the value it had in this round.
  if (text::startsWith(name, "(") && text::endsWith(name, ")")) {
    // «for (i, item) in items.enumerated()»: each part on its own, whose
    // type valueCopy looks at as it runs.
    const std::string_view parts = std::string_view(name).substr(1, name.size() - 2);
    for (const std::string_view part : text::splitOutsideBrackets(parts, ',')) {
      const std::string element(text::trimBlanks(part));
      if (isVar || !scope.keptNames.contains(element)) continue;
      scope.declareBlockLocal(element);
      writer.line("val " + kw(element) + " = valueCopy(" + kw(element) + ")");
    }
    return;
  }
  const bool kept = scope.keptNames.contains(name);
  if (!(isVar || kept)) return;
  const std::optional<IRType> element = declaredTypeOf(&loop);
  const bool shared = !element || isCopiedValueType(*element);
  if (!isVar && !shared) return;
  scope.declareBlockLocal(name);
  writer.line((isVar ? "var " : "val ") + kw(name) + " = " + (shared ? "valueCopy(" + kw(name) + ")" : kw(name)));
}

void KotlinEmitter::emitStructCopy(std::span<const IRProperty* const> stored, const std::string& typeArgs,
                                   Writer& writer) {
  const std::string own = kwNested(*scope.typeName) + typeArgs;
  // The JVM's clone takes every field as it is and runs no constructor and
  // no initializer, so a copy never makes again what its struct made once
  // («let number = Ticket.nextNumber()»). What a copy must not share: the
  // stored `var`s that hold values (or may: those of a type not written).
  // A `let` is never changed, so its value may be shared.
  // A lazy value's state and an observed value's own place are fields of
  // their own: the copy keeps the state (made already, or not yet) and holds
  // its value apart.
  std::vector<std::string> copied;
  for (const IRProperty* property : stored) {
    const bool value = property->type.is<IRType::inferred>() || isCopiedValueType(property->type);
    if (isLazy(*property)) {
      copied.push_back("copy." + storedName(*property) + " = this." + storedName(*property) + ".copied()");
    } else if (hasObservers(*property) && !property->isOverride) {
      if (value) copied.push_back("copy." + storedName(*property) + " = valueCopy(this." + storedName(*property) + ")");
    } else if (!property->isLet && value) {
      copied.push_back("copy." + kw(property->name) + " = valueCopy(this." + kw(property->name) + ")");
    }
  }
  if (copied.empty()) {
    writer.line("override fun structCopy(): " + own + " = clone() as " + own);
    return;
  }
  writer.line("override fun structCopy(): " + own + " {");
  writer.level += 1;
  writer.line("val copy = clone() as " + own);
  for (const std::string& line : copied) writer.line(line);
  writer.line("return copy");
  writer.level -= 1;
  writer.line("}");
}

}  // namespace tovrane
