// Stored properties whose accessors do more than read and write a field:
// those with observers (`willSet`, `didSet`) and `lazy var`s. Each keeps its
// value in a Kotlin property of its own (storedName), so that what Swift
// stores without running the observers (the type's initializers, a
// property's own observers) can store there directly, and a struct's copy
// can take over the value, or a lazy value's state, without running them.
//
// Swift runs the observers on every store, also one that changes the value
// in place («items.append(x)», «items[0].done = true», a mutating method):
// there the Kotlin changes a copy and stores it, so that the setter runs
// with the old value still in place (emitThroughObserved).
#include <functional>
#include <string>
#include <vector>

#include "core/backend/KotlinBackend.hpp"
#include "core/ir/IRWalk.hpp"

namespace tovrane {
namespace {

// Whether a body returns anywhere (in a closure too, which over-approximates).
bool returnsIn(const std::vector<IRStmt>& body) {
  struct Finder {
    bool found = false;
    void expr(const IRExpr&) {}
    void type(const IRType&) {}
    void stmt(const IRStmt& stmt) { found = found || stmt.is<IRStmt::ret>(); }
  } finder;
  IRWalk<Finder> walk(finder);
  for (const IRStmt& stmt : body) walk.walk(stmt);
  return finder.found;
}

}  // namespace

const IRExpr* placeBase(const IRExpr& link) {
  if (const auto* member = link.as<IRExpr::member>(); member && member->base) return &member->base->get();
  if (const auto* subscript = link.as<IRExpr::subscriptExpr>()) return &subscript->base.get();
  if (const auto* postfix = link.as<IRExpr::postfix>(); postfix && (postfix->op == "!" || postfix->op == "?"))
    return &postfix->operand.get();
  return nullptr;
}

std::string storedName(const IRProperty& property) { return kwMade("", property.name, "Stored"); }

void KotlinEmitter::emitBackedProperty(const IRProperty& property, Writer& writer, bool state,
                                       const std::string& modifiers, const std::string& value) {
  const std::string type = propType(property);
  const std::string stored = storedName(property);
  const std::string head = modifiers + "var " + kw(property.name) + ": " + type;
  if (isLazy(property)) {
    // Swift makes the value on the first read, with self complete.
    writer.line("private var " + stored + " = LazyStored<" + type + ">()");
    writer.line(head);
    writer.level += 1;
    writer.line("get() = " + stored + ".get { " + value + " }");
    writer.line("set(newValue) { " + stored + ".set(newValue) }");
    writer.level -= 1;
    // Observers of a lazy value are rare enough to be left to the repair.
    if (hasObservers(property)) noteLeftOut("Beobachter (willSet/didSet) der lazy var " + property.name, 1, writer);
    return;
  }
  // An overriding property's value is the superclass's, whose own setter
  // runs the superclass's observers after these.
  std::string backing = "super." + kw(property.name);
  if (!property.isOverride) {
    if (state) {
      writer.line("private val " + stored + " = mutableStateOf<" + type + ">(" + value + ", neverEqualPolicy())");
      backing = stored + ".value";
    } else if (value.empty()) {
      writer.line("private lateinit var " + stored + ": " + type);
      backing = stored;
    } else {
      writer.line("private var " + stored + ": " + type + " = " + value);
      backing = stored;
    }
    if (!property.isStatic) scope.observedStores.insert_or_assign(property.name, backing);
  }
  writer.line(head);
  emitObservedAccessors(property, backing, writer);
}

void KotlinEmitter::emitObservedAccessors(const IRProperty& property, const std::string& backing, Writer& writer) {
  writer.level += 1;
  writer.line("get() = " + backing);
  const std::string value = property.willSet ? property.willSet->param : "newValue";
  writer.line("set(" + kw(value) + ") {");
  writer.level += 1;
  scope.push();
  scope.declare(value);
  {
    // Within its observers a store to the property itself is direct.
    auto direct = std::exchange(scope.directStores, {{property.name, backing}});
    auto labels = std::exchange(scope.returnLabels, {std::nullopt});
    const bool factory = std::exchange(scope.enumFactory, false);
    if (property.willSet) {
      // A return ends the observer, not the store after it.
      const bool returns = returnsIn(property.willSet->body);
      if (returns) {
        writer.line("run {");
        writer.level += 1;
        scope.returnLabels.push_back("run");
      }
      emitStmts(property.willSet->body, writer);
      if (returns) {
        scope.returnLabels.pop_back();
        writer.level -= 1;
        writer.line("}");
      }
    }
    if (property.didSet) {
      scope.declare(property.didSet->param);
      writer.line("val " + kw(property.didSet->param) + " = " + backing);
    }
    writer.line(backing + " = " + kw(value));
    if (property.didSet) emitStmts(property.didSet->body, writer);
    scope.directStores = std::move(direct);
    scope.returnLabels = std::move(labels);
    scope.enumFactory = factory;
  }
  scope.pop();
  writer.level -= 1;
  writer.line("}");
  writer.level -= 1;
}

std::optional<std::string> KotlinEmitter::directStore(const IRExpr& target) const {
  if (scope.directStores.empty()) return std::nullopt;
  const std::string* name = nullptr;
  if (const auto* ident = target.as<IRExpr::ident>(); ident && !scope.localType(ident->name)) name = &ident->name;
  if (const auto* member = target.as<IRExpr::member>(); member && member->base && (*member->base)->is<IRExpr::selfRef>())
    name = &member->name;
  if (!name) return std::nullopt;
  const auto found = scope.directStores.find(*name);
  if (found == scope.directStores.end()) return std::nullopt;
  return found->second;
}

bool KotlinEmitter::readsObservedValue(const IRExpr& value) {
  if (substituted_.contains(&value)) return false;
  std::optional<std::string> owner;
  const std::string* name = nullptr;
  const auto* ident = value.as<IRExpr::ident>();
  bool isStatic = false;
  if (ident) {
    if (scope.localType(ident->name) || scope.directStores.contains(ident->name)) return false;
    owner = scope.typeName;
    name = &ident->name;
  } else if (const auto* member = value.as<IRExpr::member>(); member && member->base) {
    const IRExpr& base = **member->base;
    name = &member->name;
    if (base.is<IRExpr::selfRef>()) {
      if (scope.directStores.contains(member->name)) return false;
      owner = scope.typeName;
    } else if ((owner = typePathOf(base))) {
      isStatic = true;
    } else {
      owner = moduleTypeOfValue(base);
    }
  }
  if (!name) return false;
  // The property: where the type or a superclass declares it, else for a
  // bare name a variable of the module's. A computed one with a setter is
  // such a place too: Swift gets its value, changes it and sets it, while the
  // Kotlin would change in place what the getter hands out (a value made
  // afresh, whose change is lost, or the stored one, behind the setter's back).
  const IRProperty* declared = nullptr;
  for (int depth = 0; owner && !declared && depth < 64; ++depth) {
    const auto type = symbols.types.find(*owner);
    if (type == symbols.types.end()) break;
    for (const IRProperty& property : type->second->properties) {
      if (property.name == *name && (!property.getter || property.setter) && property.isStatic == isStatic)
        declared = &property;
    }
    owner = superclassOf(*type->second);
  }
  if (!declared && ident && symbols.topLevelVars.contains(*name) && symbols.module) {
    for (const IRFile& file : symbols.module->files) {
      for (const IRDecl& decl : file.decls) {
        const auto* variable = decl.as<IRDecl::variable>();
        if (variable && variable->property->name == *name) declared = &*variable->property;
      }
    }
  }
  if (!declared || !(hasObservers(*declared) || declared->setter)) return false;
  const std::optional<IRType> held = typeOf(value);
  return isCopiedValueType(held ? *held : declared->type);
}

const IRExpr* KotlinEmitter::observedIn(const IRExpr* changed) {
  // The observed value nearest to the root of the place, past those already
  // taken over by a copy: the copy of each is changed and stored in turn, so
  // that the inner observers run first, as in Swift.
  std::vector<const IRExpr*> chain;
  for (const IRExpr* link = changed; link; link = placeBase(*link)) chain.push_back(link);
  const IRExpr* observed = nullptr;
  for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
    if (substituted_.contains(*link)) {
      observed = nullptr;
    } else if (!observed && readsObservedValue(**link)) {
      observed = *link;
    }
  }
  return observed;
}

void KotlinEmitter::emitThroughCopy(const IRExpr& observed, const std::function<void()>& change, Writer& writer) {
  const std::string place = expr(observed);
  const std::string copy = freshName("changed");
  writer.line("var " + copy + " = valueCopy(" + place + ")");
  substituted_.emplace(&observed, copy);
  change();
  substituted_.erase(&observed);
  writer.line(place + " = " + copy);
}

bool KotlinEmitter::emitThroughObserved(const IRStmt& stmt, Writer& writer) {
  // The value the statement changes in place.
  const IRExpr* changed = nullptr;
  if (const auto* s = stmt.as<IRStmt::expr>()) {
    const auto* call = s->value->as<IRExpr::call>();
    const auto* member = call ? call->callee->as<IRExpr::member>() : nullptr;
    if (member && member->base &&
        (mutatingMethods().contains(member->name) || symbols.mutatingFunctions.contains(member->name) ||
         replacesEnumValue(*call)))
      changed = &member->base->get();
  } else if (const auto* s = stmt.as<IRStmt::assign>()) {
    const IRExpr& target = *s->target;
    const std::optional<IRType> type = s->op == "+=" ? typeOf(target) : std::nullopt;
    changed = type && type->is<IRType::array>() ? &target : placeBase(target);
    if (const auto* forced = target.as<IRExpr::postfix>(); forced && forced->op == "!")
      changed = placeBase(*forced->operand);
  }
  const IRExpr* observed = observedIn(changed);
  if (!observed) return false;
  emitThroughCopy(*observed, [&] { emitStmt(stmt, writer); }, writer);
  return true;
}

std::string KotlinEmitter::inoutStore(const IRExpr& place, const std::string& written) {
  if (!observedIn(placeBase(place))) return "{ " + written + " = it }";
  Writer lines(&writtenBytes);
  lines.line("{");
  lines.level += 1;
  const std::function<void()> store = [&] {
    if (const IRExpr* observed = observedIn(placeBase(place))) {
      emitThroughCopy(*observed, store, lines);
    } else {
      lines.line(expr(place) + " = it");
    }
  };
  store();
  lines.level -= 1;
  lines.line("}");
  return inlineBlock(std::move(lines));
}

}  // namespace tovrane
