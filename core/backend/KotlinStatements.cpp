// Statements: Swift statements become Kotlin statement lines. Condition lists
// are split into value lines, tests and payload bindings (CondParts) because
// an optional binding or a case pattern both tests a value and introduces
// names, which a Kotlin `if` cannot do in its head. Switches become `when`
// statements or expressions; if statements whose conditions bind names are
// wrapped in a block of their own so the bound values stay local.
//
// Blocks follow the Writer convention: write the opening line, then raise
// `level`; lower `level`, then write "}". Lines that continue a block
// ("} else {") stand one level lower between the two halves.
//
// About 1200 lines: statements, conditions, patterns, switches and catch
// clauses open and close the same name frames and declare into them (what a
// block holds decides how a local of an earlier name is written), and loops
// and switches are the targets of the jumps inside them, so they are kept in
// the one file that owns that bookkeeping.
#include <algorithm>
#include <cctype>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/SwiftSpelling.hpp"
#include "core/backend/KotlinJumps.hpp"
#include "core/ir/IRPieces.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

void writeAll(Writer& writer, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) writer.line(line);
}

// A pattern without its `where` condition.
const IRPattern& unguarded(const IRPattern& pattern) {
  const auto* guarded = pattern.as<IRPattern::guarded>();
  return guarded ? *guarded->pattern : pattern;
}

// The member call `base.name(...)`: its base and name, when the callee has
// that shape with a written base.
struct MemberCall {
  const IRExpr* base;
  const std::string* name;
  const IRExpr::call* call;
};

std::optional<MemberCall> memberCall(const IRExpr& value) {
  const auto* call = value.as<IRExpr::call>();
  if (!call) return std::nullopt;
  const auto* member = call->callee->as<IRExpr::member>();
  if (!member || !member->base) return std::nullopt;
  return MemberCall{.base = &member->base->get(), .name = &member->name, .call = call};
}

// The value that an assignment or toggle through `target` changes in place:
// the base of a subscript or of a member with a written base.
const IRExpr* mutatedContainer(const IRExpr& target) {
  if (const auto* subscript = target.as<IRExpr::subscriptExpr>()) return &subscript->base.get();
  if (const auto* member = target.as<IRExpr::member>(); member && member->base) return &member->base->get();
  return nullptr;
}

bool isBooleanOnly(const std::vector<IRCondition>& conds) {
  for (const IRCondition& cond : conds) {
    if (!cond.is<IRCondition::bool_>()) return false;
  }
  return true;
}

// The loop variable of a for-in: a tuple pattern such as "(key,value)"
// becomes a Kotlin destructuring declaration. Kotlin cannot nest them, so
// an inner tuple is bound to a generated name that `unpacking` destructures
// at the top of the body.
std::string loopVariable(KotlinEmitter& emitter, const std::string& name, std::vector<std::string>& unpacking) {
  if (!text::startsWith(name, "(") || !text::endsWith(name, ")") || name.size() < 2) {
    emitter.scope.declare(name);
    return kw(name);
  }
  std::vector<std::string> pieces;
  const std::string_view inner = std::string_view(name).substr(1, name.size() - 2);
  for (const std::string_view element : text::splitOutsideBrackets(inner, ',')) {
    if (element.empty()) continue;
    if (!text::startsWith(element, "(")) {
      emitter.scope.declare(std::string(element));
      pieces.push_back(kw(element));
      continue;
    }
    const std::string holder = emitter.freshName("tuple");
    pieces.push_back(holder);
    std::vector<std::string> deeper;
    unpacking.push_back("val " + loopVariable(emitter, std::string(element), deeper) + " = " + holder);
    unpacking.insert(unpacking.end(), deeper.begin(), deeper.end());
  }
  return "(" + text::join(pieces, ", ") + ")";
}

// The name a payload binding introduces: an optional pattern («let unit?»)
// binds the unwrapped name, a tuple pattern is kept for destructuring, and
// an expression pattern («.everyNDays(1)», «.some(.none)») binds nothing.
std::optional<std::string> bindingName(std::string_view binding) {
  binding = text::trimBlanks(binding);
  if (text::endsWith(binding, "?")) binding = text::trimBlanks(binding.substr(0, binding.size() - 1));
  if (binding.empty()) return std::nullopt;
  const bool identifier = binding.front() == '_' || binding.front() == '`' || binding.front() == '(' ||
                          text::isLetter(text::prefixGraphemes(binding, 1));
  if (!identifier) return std::nullopt;
  return std::string(binding);
}

// The name a tuple pattern's element binds: «let x» and «var x» give x.
std::optional<std::string> tupleBinding(const IRExpr& element) {
  const auto* ident = element.as<IRExpr::ident>();
  if (!ident || !(ident->name.starts_with("let ") || ident->name.starts_with("var "))) return std::nullopt;
  return bindingName(std::string_view(ident->name).substr(4));
}

// A tuple pattern that binds or skips an element («(let x, 0)», «(0, _)»):
// Kotlin tests it element by element. Null for any other pattern.
const IRExpr::tuple* destructuredTuple(const IRPattern& pattern) {
  const auto* p = pattern.as<IRPattern::expr>();
  const auto* tuple = p ? p->value->as<IRExpr::tuple>() : nullptr;
  if (!tuple || tuple->elements.size() < 2 || tuple->elements.size() > 3) return nullptr;
  const bool destructures = std::ranges::any_of(tuple->elements, [](const IRArg& element) {
    const auto* ident = element.value.as<IRExpr::ident>();
    return (ident && (ident->name == "_" || tupleBinding(element.value))) || element.value.is<IRExpr::range>();
  });
  return destructures ? tuple : nullptr;
}

// Swift's Result<Success, Failure>.
bool isResult(const IRType& type) {
  const auto* named = type.as<IRType::named>();
  return named && named->name == "Result" && !named->args.empty();
}

// A binding line as the pattern tests write it: «val name = value».
struct BindingLine {
  std::string_view keyword;
  std::string_view name;
  std::string_view value;
};

std::optional<BindingLine> bindingLine(std::string_view line) {
  if (!line.starts_with("val ") && !line.starts_with("var ")) return std::nullopt;
  const std::size_t equals = line.find(" = ");
  if (equals == std::string_view::npos) return std::nullopt;
  return BindingLine{line.substr(0, 3), line.substr(4, equals - 4), line.substr(equals + 3)};
}

}  // namespace

std::vector<std::string> KotlinEmitter::caseBindings(const std::vector<IRPattern>& patterns,
                                                     std::vector<PatternTest> tests, const std::string& subject,
                                                     const std::optional<std::string>& enumHint, const IRType* typed,
                                                     bool conditions) {
  std::vector<std::size_t> binding;
  for (std::size_t i = 0; i < tests.size(); ++i) {
    if (!tests[i].bindingLines.empty()) binding.push_back(i);
  }
  if (binding.size() < 2) return binding.empty() ? std::vector<std::string>{} : tests[binding.front()].bindingLines;
  // Several patterns bind the same names («case .circle(let r), .square(let r)»):
  // each name takes the value of the pattern that matched.
  std::vector<std::string> tested;
  for (std::size_t i : binding) {
    tested.push_back(conditions ? tests[i].test : patternCondition(patterns[i], subject, enumHint, typed).test);
  }
  std::vector<std::string> lines;
  for (const std::string& first : tests[binding.front()].bindingLines) {
    const std::optional<BindingLine> line = bindingLine(first);
    if (!line) return tests[binding.front()].bindingLines;
    std::string chosen;
    for (std::size_t k = 0; k < binding.size(); ++k) {
      std::optional<BindingLine> same;
      for (const std::string& other : tests[binding[k]].bindingLines) {
        same = bindingLine(other);
        if (same && same->name == line->name) break;
        same.reset();
      }
      if (!same) continue;
      chosen += k + 1 == binding.size() ? std::string(same->value)
                                        : "if (" + tested[k] + ") " + std::string(same->value) + " else ";
    }
    lines.push_back(std::string(line->keyword) + " " + std::string(line->name) + " = " + chosen);
  }
  return lines;
}

void KotlinEmitter::emitStmt(const IRStmt& stmt, Writer& writer) {
  const WarningList::Stretch stretch(warnings);
  if (scope.viewInit && emitViewInitAssign(stmt, writer)) return;
  if (emitThroughObserved(stmt, writer)) return;
  const auto writeTouch = [&](const IRExpr* container) {
    if (!container) return;
    if (std::optional<std::string> touch = touchLine(*container)) writer.line(*touch);
  };
  // In an enumeration's factory, self is a local (EmitScope::enumFactory).
  std::optional<IRExpr> selfLocal;
  if (scope.enumFactory) {
    bool forced = false;
    if (const IRExpr::call* delegation = selfInitCall(stmt, &forced)) {
      emitFactoryDelegation(*delegation, forced, writer);
      return;
    }
    selfLocal = IRExpr::ident{"self"};
  }

  // An expression evaluated for what it does.
  const auto writeEffect = [&](const IRExpr& value) {
    const std::optional<MemberCall> call = memberCall(value);
    if (const auto* called = value.as<IRExpr::call>(); called && replacesEnumValue(*called)) {
      if (!call) {
        writer.line("self = self." + expr(value));
        return;
      }
      const InPlaceScope inPlace(*this, mutatedContainer(*call->base));
      const std::optional<std::string> base = writtenTwice([&] { return expr(*call->base); });
      if (!base) {
        writer.line(todo(swiftSpelling(value, spelledLength), "Nicht unterstützte Anweisung"));
        return;
      }
      writer.line(*base + " = " + expr(value));
      writeTouch(mutatedContainer(*call->base));
      return;
    }
    if (call && *call->name == "toggle" && call->call->args.empty() && mayBeBool(*call->base)) {
      if (isDefaultSubscript(*call->base)) {
        emitDefaultSubscriptAssign(*call->base, "toggle", nullptr, writer);
        return;
      }
      const InPlaceScope inPlace(*this, mutatedContainer(*call->base));
      const std::optional<std::string> base = writtenTwice([&] { return expr(*call->base); });
      if (!base) {
        writer.line(todo(swiftSpelling(value, spelledLength), "Nicht unterstützte Anweisung"));
        return;
      }
      writer.line(*base + " = !" + *base);
      writeTouch(mutatedContainer(*call->base));
      return;
    }
    // A Kotlin string never changes: appending to one stores a new one.
    if (call && *call->name == "append" && call->call->args.size() == 1 && call->call->trailing.empty() &&
        isTyped(*call->base, "String") && !isDefaultSubscript(*call->base)) {
      const InPlaceScope inPlace(*this, mutatedContainer(*call->base));
      writer.line(expr(*call->base) + " += " + expr(call->call->args.front().value));
      writeTouch(mutatedContainer(*call->base));
      return;
    }
    if (call && *call->name == "removeLast" && call->call->args.empty() && call->call->trailing.empty() &&
        isTyped(*call->base, "String") && !isDefaultSubscript(*call->base)) {
      const InPlaceScope inPlace(*this, mutatedContainer(*call->base));
      if (const std::optional<std::string> base = writtenTwice([&] { return expr(*call->base); })) {
        writer.line(*base + " = " + *base + ".dropLast(1)");
        writeTouch(mutatedContainer(*call->base));
        return;
      }
    }
    const bool mutating =
        call && (mutatingMethods().contains(*call->name) || symbols.mutatingFunctions.contains(*call->name));
    {
      const InPlaceScope inPlace(*this, mutating ? call->base : nullptr);
      writer.line(expr(value));
    }
    if (mutating) writeTouch(call->base);
  };

  if (const auto* s = stmt.as<IRStmt::expr>()) {
    writeEffect(s->value.get());
  } else if (const auto* s = stmt.as<IRStmt::local>()) {
    const std::string keyword = s->isLet ? "val" : "var";
    const auto translated = [&] {
      std::string text = s->type->is<IRType::inferred>() ? expr(**s->value) : coerced(**s->value, *s->type);
      // A `var` is a copy of its own; a `let` is never changed, but what it
      // holds must not change either.
      const bool shared = s->isLet && !readsChangeablePlace(**s->value);
      return shared ? text : storedCopy(**s->value, std::move(text), *s->type);
    };
    // Swift declares a parameter's name again (`var index = index`) where
    // Kotlin's block already holds a local of that name: the new local takes
    // a name of its own, and its value still reads the old one.
    const bool again = scope.isBlockLocal(s->name);
    std::optional<std::string> value = again && s->value ? std::optional(translated()) : std::nullopt;
    scope.declare(s->name, *s->type, s->value.has_value());
    if (s->isLet) scope.declareConstant(s->name);
    scope.declareBlockLocal(s->name);
    const std::string name = again ? localNameAgain(s->name) : kw(s->name);
    const std::string type = kt(*s->type);
    if (s->value) {
      if (!value) value = translated();
      writer.line(keyword + " " + name + (type.empty() ? "" : ": " + type) + " = " + *value);
    } else {
      writer.line(keyword + " " + name + ": " + (type.empty() ? "Any?" : type));
    }
  } else if (const auto* s = stmt.as<IRStmt::destructure>()) {
    std::vector<std::string> names;
    for (const std::string& name : s->names) {
      scope.declare(name);
      names.push_back(kw(name));
    }
    std::string value = expr(*s->value);
    // Kotlin destructures no placeholder (a value of no type) and no tuple of
    // more than three elements (written as Any): the value is held as one
    // counted place, of type Nothing, which each name takes.
    if (isBarePlaceholder(value) || names.size() > 3) {
      if (!isBarePlaceholder(value)) {
        const std::string dropped[] = {value};
        value = grownPlaceholder(todo("let (" + text::join(s->names, ", ") + ") = ...",
                                      "Tupel mit " + std::to_string(names.size()) + " Elementen"),
                                 dropped, 0);
      }
      const std::string holder = freshName("tuple");
      writer.line("val " + holder + ": Nothing = " + value);
      const std::optional<IRType> tuple = typeOf(*s->value);
      const auto* elements = tuple ? tuple->as<IRType::tuple>() : nullptr;
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (s->names[i] == "_") continue;
        const std::string type = elements && i < elements->elements.size() ? kt(elements->elements[i]) : "";
        writer.line("val " + names[i] + (type.empty() ? "" : ": " + type) + " = " + holder);
      }
      return;
    }
    writer.line("val (" + text::join(names, ", ") + ") = " + value);
  } else if (const auto* s = stmt.as<IRStmt::assign>()) {
    const IRExpr& target = selfLocal && s->target->is<IRExpr::selfRef>() ? *selfLocal : s->target.get();
    const auto* ident = target.as<IRExpr::ident>();
    if (ident && ident->name == "_") {
      // The result is dropped; what the call changes is still changed.
      writeEffect(*s->value);
      return;
    }
    // Kotlin cannot assign to a tuple of variables: the value is held once
    // and each variable takes its component.
    if (const auto* tuple = target.as<IRExpr::tuple>(); tuple && s->op == "=") {
      const std::string holder = freshName("tuple");
      writer.line("val " + holder + " = " + expr(*s->value));
      for (std::size_t i = 0; i < tuple->elements.size(); ++i) {
        const IRExpr& element = tuple->elements[i].value;
        const auto* name = element.as<IRExpr::ident>();
        if (name && name->name == "_") continue;
        writer.line(expr(element) + " = " + holder + ".component" + std::to_string(i + 1) + "()");
      }
      return;
    }
    // «stock[k]! -= 1»: Kotlin assigns to the optional place itself, and
    // changes what it holds unwrapped.
    if (const auto* forced = target.as<IRExpr::postfix>(); forced && forced->op == "!") {
      const IRExpr& place = *forced->operand;
      const InPlaceScope inPlace(*this, mutatedContainer(place));
      const std::optional<std::string> lhs = writtenTwice([&] { return expr(place); });
      if (!lhs) {
        writer.line(todo("!", "Nicht unterstützte Anweisung"));
        return;
      }
      const std::optional<IRType> held = typeOf(target);
      std::string rhs = held ? coerced(*s->value, *held) : expr(*s->value);
      if (s->op == "=") {
        writer.line(*lhs + " = " + storedCopy(*s->value, std::move(rhs), held));
      } else if (held && held->is<IRType::array>() && s->op == "+=") {
        writer.line(*lhs + "!!.append(contentsOf = " + storedCopy(*s->value, std::move(rhs), held) + ")");
      } else {
        const std::string op = s->op.substr(0, s->op.size() - 1);
        writer.line(*lhs + " = " + *lhs + "!! " + op + " " + rhs);
      }
      writeTouch(mutatedContainer(place));
      return;
    }
    // An element reached through an optional chain («table[k]?[i] = v») is
    // set by a safe call; Kotlin cannot assign to one.
    const auto* element = target.as<IRExpr::subscriptExpr>();
    const bool safeSet = element && s->op == "=" && inOptionalChain(*element->base);
    if (!safeSet && isDefaultSubscript(target)) {
      emitDefaultSubscriptAssign(target, s->op, &*s->value, writer);
      return;
    }
    const InPlaceScope inPlace(*this, mutatedContainer(target));
    const std::string lhs = safeSet ? expr(*element->base) : directStore(target).value_or(expr(target));
    std::vector<std::string> indices;
    for (std::size_t i = 0; safeSet && i < element->args.size(); ++i) indices.push_back(expr(element->args[i].value));
    // The value takes the type of what it is assigned to, as in a
    // declaration: `amount = 0` for a Double, `tags = []` for a set,
    // `formatter.timeZone = .current` for a TimeZone.
    // In an enumeration's factory, self is a value of the enumeration, also
    // where the factory's own statements set it.
    const auto* named = target.as<IRExpr::ident>();
    const bool factorySelf = selfLocal && named && named->name == "self" && scope.typeName;
    const std::optional<IRType> targetType = s->op != "=" ? std::nullopt
                                             : factorySelf ? std::optional<IRType>(IRType::named{*scope.typeName, {}})
                                                           : typeOf(target);
    std::string rhs = targetType ? coerced(*s->value, *targetType) : expr(*s->value);
    // An untranslated place is nothing Kotlin assigns to: the placeholder
    // stands for the whole assignment, noting what the value held.
    if (isBarePlaceholder(lhs) || text::startsWith(lhs, "(TODO(")) {
      const std::string dropped[] = {rhs};
      writer.line(grownPlaceholder(lhs, dropped, 0));
      return;
    }
    const std::optional<IRType> grown = s->op == "+=" ? typeOf(target) : std::nullopt;
    if (s->op == "=" || grown) rhs = storedCopy(*s->value, std::move(rhs), s->op == "=" ? targetType : grown);
    if (grown && grown->is<IRType::array>()) {
      // «items += others» appends copies of the elements; Kotlin's `+=` on a
      // changeable list in a `var` is ambiguous.
      writer.line(lhs + ".append(contentsOf = " + rhs + ")");
    } else if (safeSet) {
      indices.push_back(std::move(rhs));
      writer.line(lhs + "?.set(" + text::join(indices, ", ") + ")");
    } else {
      writer.line(lhs + " " + s->op + " " + rhs);
    }
    writeTouch(mutatedContainer(target));
  } else if (const auto* s = stmt.as<IRStmt::ret>()) {
    // Copies: a closure inside the value pushes onto these lists.
    const std::optional<std::string> label = scope.returnLabels.back();
    const std::optional<IRType> type = scope.returnTypes.back();
    const IRExpr* value = s->value ? &**s->value : selfLocal ? &*selfLocal : nullptr;
    if (label) {
      writer.line("return@" + *label + (value ? " " + expr(*value) : ""));
    } else if (!value) {
      writer.line("return");
    } else if (type) {
      writer.line("return " + coerced(*value, *type));
    } else {
      writer.line("return " + expr(*value));
    }
  } else if (const auto* s = stmt.as<IRStmt::ifStmt>()) {
    emitIf(s->conds, s->then, s->els, writer, false, false);
  } else if (const auto* s = stmt.as<IRStmt::guardStmt>()) {
    EmitScope::Frame unbound = scope.innermost();
    const CondParts parts = conditionParts(s->conds, true);
    EmitScope::Frame bound = scope.innermost();
    writeAll(writer, parts.prelude);
    std::vector<std::string> negated;
    for (const std::string& predicate : parts.predicates) negated.push_back("!(" + predicate + ")");
    writer.open("if (" + (negated.empty() ? std::string("false") : text::join(negated, " || ")) + ") {");
    scope.setInnermost(std::move(unbound));
    emitStmts(s->els, writer);
    scope.setInnermost(std::move(bound));
    writer.close();
    writeAll(writer, parts.bindingLines);
  } else if (const auto* s = stmt.as<IRStmt::forIn>()) {
    const std::string label = loopLabel(s->label, s->body);
    const JumpScope jumpScope(scope, EmitScope::JumpTarget{.loop = true, .swiftLabel = s->label, .kotlinLabel = label});
    scope.push();
    std::vector<std::string> unpacking;
    // «for var item in items»: Kotlin's loop variable cannot change, so the
    // body begins with a variable of that name, a copy of the element.
    const bool varLoop = text::startsWith(s->name, "var ") && !text::endsWith(s->name, ")");
    const std::string name = varLoop ? std::string(text::trimBlanks(std::string_view(s->name).substr(4))) : s->name;
    const std::string variable = loopVariable(*this, name, unpacking);
    writer.open(labelled(label) + "for (" + variable + " in " + expr(*s->seq) + ") {");
    writeAll(writer, unpacking);
    emitLoopElement(name, varLoop, *s, writer);
    emitStmts(s->body, writer);
    writer.close();
    scope.pop();
  } else if (const auto* s = stmt.as<IRStmt::whileLoop>()) {
    const std::string label = loopLabel(s->label, s->body);
    const JumpScope jumpScope(scope, EmitScope::JumpTarget{.loop = true, .swiftLabel = s->label, .kotlinLabel = label});
    const CondParts parts = conditionParts(s->conds);
    const std::string test = text::join(parts.predicates, " && ");
    if (parts.prelude.empty()) {
      writer.open(labelled(label) + "while (" + test + ") {");
    } else {
      writer.open(labelled(label) + "while (true) {");
      writeAll(writer, parts.prelude);
      writer.line("if (!(" + test + ")) break");
      writeAll(writer, parts.bindingLines);
    }
    scope.push();
    emitStmts(s->body, writer);
    scope.pop();
    writer.close();
  } else if (const auto* s = stmt.as<IRStmt::repeatWhile>()) {
    const std::string label = loopLabel(s->label, s->body);
    const JumpScope jumpScope(scope, EmitScope::JumpTarget{.loop = true, .swiftLabel = s->label, .kotlinLabel = label});
    writer.open(labelled(label) + "do {");
    scope.push();
    emitStmts(s->body, writer);
    scope.pop();
    writer.level -= 1;
    writer.line("} while (" + expr(*s->cond) + ")");
  } else if (const auto* s = stmt.as<IRStmt::switchStmt>()) {
    const bool exits = switchNeedsExit(*s);
    const std::string label = !exits ? "" : s->label ? kw(*s->label) : freshName("switch");
    if (exits) writer.open(labelled(label) + "do {");
    {
      const JumpScope jumpScope(scope, EmitScope::JumpTarget{.loop = false, .swiftLabel = s->label, .kotlinLabel = label});
      emitSwitch(*s->subject, s->cases, writer, false, false);
    }
    if (exits) {
      writer.level -= 1;
      writer.line("} while (false)");
    }
  } else if (const auto* s = stmt.as<IRStmt::doCatch>()) {
    writer.open("try {");
    scope.push();
    emitStmts(s->body, writer);
    scope.pop();
    writer.level -= 1;
    if (s->clauses) {
      emitCatchClauses(*s->clauses, writer);
      return;
    }
    // A `do` without a catch clause is a scope: what it throws goes on.
    if (!s->catchBody) {
      writer.line("} finally {");
      writer.line("}");
      return;
    }
    writer.open("} catch (error: Exception) {");
    scope.push();
    scope.declare("error");
    if (s->catchBody) {
      emitStmts(*s->catchBody, writer);
    }
    scope.pop();
    writer.close();
  } else if (const auto* s = stmt.as<IRStmt::breakStmt>()) {
    writer.line(jumpText(true, s->label));
  } else if (const auto* s = stmt.as<IRStmt::continueStmt>()) {
    writer.line(jumpText(false, s->label));
  } else if (const auto* s = stmt.as<IRStmt::throwStmt>()) {
    writer.line("throw SwiftError(" + expr(*s->value) + ")");
  } else if (const auto* s = stmt.as<IRStmt::defer_>()) {
    // Every block of code is written by emitStmts, which puts the rest of it
    // into a try whose finally runs the defer; a defer reaches here only
    // from view content, where Swift allows none.
    warn("defer", "defer wird am Ende des Blocks nicht automatisch ausgeführt");
    writer.line("// tovrane: defer-Block (bitte prüfen)");
    for (const IRStmt& inner : s->body) emitStmt(inner, writer);
  } else if (const auto* s = stmt.as<IRStmt::localFunc>()) {
    scope.declare(s->function->name);
    emitFunction(*s->function, writer, std::nullopt, false, "");
  } else if (const auto* s = stmt.as<IRStmt::localType>()) {
    // Written at file level under its own name, which the rest of the
    // block uses («Inner()», «Inner.limit»).
    scope.declare(s->decl->name);
    hoisted.push_back(HoistedType{&*s->decl, s->decl->name});
  } else if (const auto* s = stmt.as<IRStmt::unsupported>()) {
    writer.line(todo(s->source, "Nicht unterstützte Anweisung", s->pieces));
  }
}

namespace {

const IRStmt& statementAt(std::span<const IRStmt> stmts, std::size_t i) { return stmts[i]; }
const IRStmt& statementAt(std::span<const IRStmt* const> stmts, std::size_t i) { return *stmts[i]; }

template <typename Stmts>
void emitLeaving(KotlinEmitter& emitter, Stmts stmts, Writer& writer, const std::function<void()>& last) {
  for (std::size_t i = 0; i < stmts.size(); ++i) {
    const IRStmt& stmt = statementAt(stmts, i);
    const auto* deferred = stmt.as<IRStmt::defer_>();
    if (!deferred) {
      emitter.emitStmt(stmt, writer);
      continue;
    }
    // Swift runs a defer however the block is left, after the statements
    // that follow it; a later defer runs first, as the nesting makes it.
    // The block's value, written last, is the try's.
    writer.open("try {");
    emitLeaving(emitter, stmts.subspan(i + 1), writer, last);
    writer.level -= 1;
    writer.open("} finally {");
    emitter.emitStmts(deferred->body, writer);
    writer.close();
    return;
  }
  if (last) last();
}

}  // namespace

void KotlinEmitter::emitStmts(std::span<const IRStmt> stmts, Writer& writer, const std::function<void()>& last) {
  emitLeaving(*this, stmts, writer, last);
}

void KotlinEmitter::emitStmts(std::span<const IRStmt* const> stmts, Writer& writer) {
  emitLeaving(*this, stmts, writer, {});
}

void KotlinEmitter::emitFactoryDelegation(const IRExpr::call& delegation, bool forced, Writer& writer) {
  // Self's arguments as the module holds them, which the typing has typed.
  const IRExpr self = IRExpr::ident{"Self"};
  const std::string made = callExpr(self, delegation.args, delegation.trailing, Hint{});
  if (delegatesToRawValue(delegation) && !forced) {
    scope.declare("delegated");
    writer.line("val delegated = " + made);
    writer.open("if (!(delegated != null)) {");
    writer.line("return null");
    writer.close();
    writer.line("self = delegated");
    return;
  }
  writer.line("self = " + made + (forced ? "!!" : ""));
}

std::string KotlinEmitter::localNameAgain(const std::string& name) {
  std::string written = freshName(kotlinNameForm(name) == KotlinNameForm::plain ? name : "local");
  scope.writeAs(name, written);
  return written;
}

std::optional<std::string> KotlinEmitter::touchLine(const IRExpr& mutated) {
  // A copy changed in place is stored afterwards (emitThroughObserved).
  for (const IRExpr* link = &mutated; link; link = placeBase(*link)) {
    if (substituted_.contains(link)) return std::nullopt;
  }
  std::vector<std::string> components;
  for (std::string& component : path(mutated)) {
    if (component != "()") components.push_back(std::move(component));
  }
  if (!components.empty() && components.front() == "self") components.erase(components.begin());
  if (components.empty()) return std::nullopt;

  const std::string& first = components.front();
  // A bound value changed in place reaches the state that owns it only
  // through the binding's setter.
  if (scope.stateFields.contains(first) || scope.bindingFields.contains(first)) {
    return "this." + kw(first) + " = this." + kw(first);
  }
  if (components.size() < 2) return std::nullopt;
  // The value the path's first component names (past `self`): an instance
  // of an observable class.
  std::vector<const IRExpr*> chain{&mutated};
  while (true) {
    const IRExpr* link = chain.back();
    if (const auto* member = link->as<IRExpr::member>(); member && member->base) {
      chain.push_back(&**member->base);
    } else if (const auto* subscript = link->as<IRExpr::subscriptExpr>()) {
      chain.push_back(&*subscript->base);
    } else if (const auto* call = link->as<IRExpr::call>()) {
      chain.push_back(&*call->callee);
    } else if (const auto* postfix = link->as<IRExpr::postfix>()) {
      chain.push_back(&*postfix->operand);
    } else {
      break;
    }
  }
  const bool throughSelf = chain.back()->is<IRExpr::selfRef>() && chain.size() > 1;
  const std::optional<std::string> owner = moduleTypeOfValue(*chain[chain.size() - (throughSelf ? 2 : 1)]);
  if (!owner) return std::nullopt;
  const auto observed = symbols.observable.find(*owner);
  if (observed == symbols.observable.end() || !observed->second.contains(components[1])) return std::nullopt;
  const std::string held = kw(first) + "." + kw(components[1]);
  return held + " = " + held;
}

// --- Conditions, patterns and switch

KotlinEmitter::CondParts KotlinEmitter::conditionParts(const std::vector<IRCondition>& conds, bool outerNamesStay) {
  CondParts parts;
  // The tests of the bindings so far: a later binding's value is computed
  // only once they hold, as Swift does it, and so reads them unwrapped
  // (`let url = URL(string: text), let data = load(url)`).
  std::vector<std::string> bound;
  // What the case patterns so far bind: a later condition reads those
  // names («if case .square(let r) = shape, r > 5»), so it binds them first.
  std::vector<std::string> caseBound;
  for (const IRCondition& cond : conds) {
    if (const auto* c = cond.as<IRCondition::bool_>()) {
      std::string predicate = expr(*c->value);
      if (!caseBound.empty()) predicate = "run { " + text::join(caseBound, "; ") + "; " + predicate + " }";
      parts.predicates.push_back(std::move(predicate));
    } else if (const auto* c = cond.as<IRCondition::optionalBinding>()) {
      const bool again = scope.isBlockLocal(c->name);
      const auto* same = c->value->as<IRExpr::ident>();
      // «if var x = v»: a local the body may change, a copy of v as any var is.
      const bool changeable = c->isVar.value_or(false);
      if (again && same && same->name == c->name && !changeable) {
        // `guard let index = index` where the block holds index as a local
        // already: Kotlin's smart cast makes that local the unwrapped value,
        // where a second local of its name would clash.
        bound.push_back(identExpr(c->name) + " != null");
        parts.predicates.push_back(bound.back());
        continue;
      }
      // «if let x = x» binds the value the outer x holds, which an else may read alike.
      const bool shadows = outerNamesStay && scope.knows(c->name) && !(same && same->name == c->name);
      std::string value = expr(*c->value);
      if (!bound.empty()) value = "if (" + text::join(bound, " && ") + ") " + value + " else null";
      scope.declare(c->name);
      scope.declareBlockLocal(c->name);
      const std::string name = again || shadows ? localNameAgain(c->name) : kw(c->name);
      if (changeable || scope.keptNames.contains(c->name)) value = storedCopy(*c->value, std::move(value));
      parts.prelude.push_back((changeable ? "var " : "val ") + name + " = " + value);
      bound.push_back(name + " != null");
      parts.predicates.push_back(bound.back());
    } else if (const auto* c = cond.as<IRCondition::casePattern>()) {
      const std::string subject = freshName("sw");
      parts.prelude.push_back("val " + subject + " = " + expr(*c->value));
      const std::optional<IRType> type = typeOf(*c->value);
      PatternTest pattern = patternCondition(*c->pattern, subject, std::nullopt, type ? &*type : nullptr);
      parts.predicates.push_back(std::move(pattern.test));
      caseBound.insert(caseBound.end(), pattern.bindingLines.begin(), pattern.bindingLines.end());
      for (std::string& line : pattern.bindingLines) parts.bindingLines.push_back(std::move(line));
    }
  }
  return parts;
}

KotlinEmitter::PatternTest KotlinEmitter::patternCondition(const IRPattern& pattern, const std::string& subject,
                                                           const std::optional<std::string>& enumHint,
                                                           const IRType* subjectType) {
  if (const auto* p = pattern.as<IRPattern::guarded>()) {
    PatternTest inner = patternCondition(*p->pattern, subject, enumHint, subjectType);
    // The condition reads the values the pattern binds, so it computes
    // them first, in a block of its own.
    std::string condition = expr(*p->condition);
    if (!inner.bindingLines.empty()) {
      condition = "run { " + text::join(inner.bindingLines, "; ") + "; " + condition + " }";
    }
    inner.test = inner.test == "true" ? condition : "(" + inner.test + " && " + condition + ")";
    return inner;
  }
  if (const auto* p = pattern.as<IRPattern::enumCase>();
      p && subjectType && isResult(*subjectType) && (p->name == "success" || p->name == "failure")) {
    const bool success = p->name == "success";
    PatternTest result{.test = subject + (success ? ".isSuccess" : ".isFailure"), .bindingLines = {}};
    const std::optional<std::string> name =
        p->bindings.size() == 1 && p->bindings[0] ? bindingName(*p->bindings[0]) : std::nullopt;
    if (name) {
      // A failure of a type of the app's is the Swift value thrown with it.
      const auto& args = subjectType->as<IRType::named>()->args;
      const auto* failure = args.size() == 2 ? args[1].as<IRType::named>() : nullptr;
      const bool anyError = !failure || failure->name == "Error" || failure->name == "any Error";
      const std::string value = success    ? subject + ".getOrThrow()"
                                : anyError ? subject + ".exceptionOrNull()!!"
                                           : "(" + subject + ".exceptionOrNull()!!.swiftValue as " + kt(args[1]) + ")";
      scope.declare(*name);
      result.bindingLines.push_back("val " + kw(*name) + " = " + value);
    }
    return result;
  }
  if (const IRExpr::tuple* tuple = destructuredTuple(pattern)) {
    static constexpr std::array<std::string_view, 3> components{"first", "second", "third"};
    PatternTest result{.test = "", .bindingLines = {}};
    std::vector<std::string> tests;
    // The type of an element of the subject, which a value it is compared with takes.
    const auto* tupleType = subjectType ? subjectType->as<IRType::tuple>() : nullptr;
    const auto elementType = [&](std::size_t i) -> std::optional<IRType> {
      if (!tupleType || i >= tupleType->elements.size()) return std::nullopt;
      return tupleType->elements[i];
    };
    for (std::size_t i = 0; i < tuple->elements.size(); ++i) {
      const IRExpr& element = tuple->elements[i].value;
      const std::string component = subject + "." + std::string(components[i]);
      const auto* ident = element.as<IRExpr::ident>();
      if (ident && ident->name == "_") continue;
      if (std::optional<std::string> name = tupleBinding(element)) {
        scope.declare(*name);
        result.bindingLines.push_back("val " + kw(*name) + " = " + component);
      } else if (element.is<IRExpr::range>()) {
        tests.push_back(component + " in " + expr(element, Hint{.type = elementType(i)}));
      } else {
        const std::optional<IRType> type = elementType(i);
        tests.push_back(component + " == " + (type ? coerced(element, *type) : expr(element)));
      }
    }
    result.test = tests.empty() ? "true" : "(" + text::join(tests, " && ") + ")";
    return result;
  }
  // `case _ = v` and `case let x = v` match every value; a `when`
  // else-branch has no counterpart in an ordinary test.
  if (pattern.is<IRPattern::wildcard>() || pattern.is<IRPattern::binding>()) {
    return PatternTest{.test = "true", .bindingLines = patternTest(pattern, subject, enumHint).bindingLines};
  }
  PatternTest result = patternTest(pattern, subject, enumHint, subjectType);
  const bool keyworded = text::startsWith(result.test, "is ") || text::startsWith(result.test, "in ");
  result.test = subject + (keyworded ? " " : " == ") + result.test;
  return result;
}

KotlinEmitter::PatternTest KotlinEmitter::patternTest(const IRPattern& pattern, const std::string& subject,
                                                      const std::optional<std::string>& enumHint,
                                                      const IRType* subjectType) {
  if (const auto* p = pattern.as<IRPattern::expr>()) {
    // A value of the subject's type: «0...10» over a Double holds Doubles.
    if (p->value->is<IRExpr::range>()) {
      const Hint typed{.type = subjectType ? std::optional(*subjectType) : std::nullopt};
      return PatternTest{.test = "in " + expr(*p->value, typed), .bindingLines = {}};
    }
    return PatternTest{.test = subjectType ? coerced(*p->value, *subjectType) : expr(*p->value), .bindingLines = {}};
  }
  if (const auto* p = pattern.as<IRPattern::binding>()) {
    scope.declare(p->name);
    return PatternTest{.test = "else", .bindingLines = {"val " + kw(p->name) + " = " + subject}};
  }
  if (const auto* p = pattern.as<IRPattern::guarded>()) return patternTest(*p->pattern, subject, enumHint, subjectType);
  if (const auto* p = pattern.as<IRPattern::cast>()) {
    const std::string type = kt(p->type);
    PatternTest result{.test = "is " + type, .bindingLines = {}};
    if (p->name) {
      scope.declare(*p->name);
      result.bindingLines.push_back("val " + kw(*p->name) + " = " + subject + " as " + type);
    }
    return result;
  }
  const auto* p = pattern.as<IRPattern::enumCase>();
  if (!p) return PatternTest{.test = "else", .bindingLines = {}};

  const std::string_view caseName = withoutBackquotes(p->name);
  // A binding written with `var` is a value of its own, changed apart from
  // what was matched.
  const auto bound = [&](std::size_t j, const std::string& value, const IRType* type) -> std::optional<std::string> {
    const std::optional<std::string> binding = p->bindings[j] ? bindingName(*p->bindings[j]) : std::nullopt;
    if (!binding) return std::nullopt;
    scope.declare(*binding);
    const bool changeable = symbols.written && symbols.written->isVar(p->bindings[j]);
    if (!changeable) return "val " + kw(*binding) + " = " + value;
    return "var " + kw(*binding) + " = " + (!type || isCopiedValueType(*type) ? "valueCopy(" + value + ")" : value);
  };
  // Swift's Optional is an enumeration of two cases; Kotlin's is null or not.
  if (const auto* optional = subjectType ? subjectType->as<IRType::optional>() : nullptr;
      optional && (caseName == "none" || (caseName == "some" && p->bindings.size() == 1))) {
    if (caseName == "none") return PatternTest{.test = "null", .bindingLines = {}};
    PatternTest result{.test = "is Any", .bindingLines = {}};
    if (std::optional<std::string> line = bound(0, subject + "!!", &*optional->wrapped)) {
      result.bindingLines.push_back(std::move(*line));
    }
    return result;
  }
  // The enumeration the case is of, and its path.
  const ModuleSymbols::EnumInfo* info = nullptr;
  std::string_view path;
  // The enumeration the subject has, else the one the pattern names.
  for (const std::optional<std::string>* named : {&enumHint, &p->type}) {
    if (info || !*named || !members.enumCase(**named, caseName)) continue;
    path = **named;
    info = &symbols.enums.find(path)->second;
  }
  // The module enumeration the typing gives the subject, whose case may
  // carry values that the pattern leaves unnamed («if case .loading = self»).
  const auto* subjectNamed = !info && subjectType ? subjectType->as<IRType::named>() : nullptr;
  if (const std::optional<std::string> owner = subjectNamed ? typePath(subjectNamed->name) : std::nullopt;
      owner && members.enumCase(*owner, caseName)) {
    const auto found = symbols.enums.find(*owner);
    if (found != symbols.enums.end()) {
      path = found->first;
      info = &found->second;
    }
  }
  // A case of a library enumeration the subject is known to have.
  const std::optional<std::string> libraryCase =
      !info && subjectType && p->bindings.empty() ? typedMember(caseName, *subjectType) : std::nullopt;
  if (libraryCase) return PatternTest{.test = *libraryCase, .bindingLines = {}};
  if (!info) {
    const auto declaring = symbols.caseIndex.find(caseName);
    if (declaring != symbols.caseIndex.end() && !declaring->second.empty()) {
      const auto found = symbols.enums.find(declaring->second.front());
      if (found != symbols.enums.end()) {
        path = found->first;
        info = &found->second;
      }
    }
  }
  const auto source = [&] {
    std::vector<std::string> arguments;
    for (const std::optional<std::string>& binding : p->bindings) arguments.push_back(binding.value_or("_"));
    return "." + p->name + (arguments.empty() ? "" : "(" + text::join(arguments, ", ") + ")");
  };
  if (!info) {
    // A case of no module enumeration (.some(let x), a case of a library
    // enumeration) has no Kotlin test we could name; the repair must see it.
    return PatternTest{.test = todo(source(), "Unbekannter Enum-Fall ." + p->name), .bindingLines = {}};
  }
  // A payload written as a value or a pattern of its own («.b(1)»,
  // «.pair(.none, let x)») is a test of the payload the Kotlin does not make.
  const auto nested = [](const std::optional<std::string>& binding) {
    return binding && (!bindingName(*binding) || std::ranges::any_of(*binding, [](char c) {
             const auto byte = static_cast<unsigned char>(c);
             return !(std::isalnum(byte) || byte >= 0x80 || std::string_view("_`(), ?").find(c) != std::string_view::npos);
           }));
  };
  if (std::ranges::any_of(p->bindings, nested)) {
    return PatternTest{.test = todo(source(), "Muster in den Werten des Falls ." + p->name), .bindingLines = {}};
  }

  const std::string caseText = kwNested(info->name) + "." + KotlinEmitter::caseName(info->name, p->name);
  const IREnumCase* declared = members.enumCase(path, caseName);
  if (!info->sealed || !declared || declared->associated.empty()) {
    return PatternTest{.test = caseText, .bindingLines = {}};
  }
  PatternTest result{.test = "is " + caseText, .bindingLines = {}};
  for (std::size_t j = 0; j < p->bindings.size() && j < declared->associated.size(); ++j) {
    const std::string value = "(" + subject + " as " + caseText + ")." + kw(declared->associated[j].name);
    if (std::optional<std::string> line = bound(j, value, nullptr)) result.bindingLines.push_back(std::move(*line));
  }
  return result;
}

std::optional<std::string> KotlinEmitter::switchEnum(const IRExpr& subject, const std::vector<IRSwitchCase>& cases) {
  if (subject.is<IRExpr::selfRef>() && scope.typeName && symbols.enums.contains(*scope.typeName)) {
    return scope.typeName;
  }
  // The subject's type, where Swift tells it; else the one enumeration that
  // has every case the switch names.
  if (types.typeOf(subject) != typing::TypeArena::unknown) {
    const std::optional<std::string> owner = moduleTypeOfValue(subject);
    return owner && symbols.enums.contains(*owner) ? owner : std::nullopt;
  }

  NameSet caseNames;
  for (const IRSwitchCase& c : cases) {
    for (const IRPattern& pattern : c.patterns) {
      if (const auto* p = unguarded(pattern).as<IRPattern::enumCase>()) {
        caseNames.insert(std::string(withoutBackquotes(p->name)));
      }
    }
  }
  // The one enumeration that has every case name of the switch. Only the
  // enumerations with its rarest name can be it, so a name that many
  // enumerations share costs nothing when another name is rarer.
  std::span<const std::string* const> candidates;
  for (const std::string& name : caseNames) {
    const std::span<const std::string* const> declaring = members.enumsWithCase(name);
    if (declaring.empty()) return std::nullopt;
    if (candidates.empty() || declaring.size() < candidates.size()) candidates = declaring;
  }
  std::optional<std::string> match;
  for (const std::string* path : candidates) {
    const bool all = std::all_of(caseNames.begin(), caseNames.end(),
                                 [&](const std::string& name) { return members.enumCase(*path, name) != nullptr; });
    if (!all) continue;
    if (match) return std::nullopt;
    match = *path;
  }
  return match;
}

namespace {

// Whether a Kotlin `when` written for these cases must not simply run on
// when no case matches: because every case leaves (so code after it would
// be reached where Swift's cannot be, and a function would lack its
// result), or because a case assigns a local declared without a value,
// which Kotlin must see assigned on every path.
bool needsDefiniteEnd(const EmitScope& scope, const std::vector<IRSwitchCase>& cases) {
  const auto leaves = [](const std::vector<IRStmt>& body) {
    if (body.empty()) return false;
    const IRStmt& last = body.back();
    if (last.is<IRStmt::ret>() || last.is<IRStmt::throwStmt>()) return true;
    const auto* statement = last.as<IRStmt::expr>();
    const auto* call = statement ? statement->value->as<IRExpr::call>() : nullptr;
    const auto* callee = call ? call->callee->as<IRExpr::ident>() : nullptr;
    return callee && (callee->name == "fatalError" || callee->name == "preconditionFailure");
  };
  if (!cases.empty() && std::ranges::all_of(cases, [&](const IRSwitchCase& c) { return leaves(c.body); })) return true;
  const auto assignsUnset = [&scope](const auto& self, const std::vector<IRStmt>& body) -> bool {
    for (const IRStmt& stmt : body) {
      if (const auto* s = stmt.as<IRStmt::assign>()) {
        const auto* target = s->target->as<IRExpr::ident>();
        if (target && s->op == "=" && scope.isUnsetLocal(target->name)) return true;
      } else if (const auto* s = stmt.as<IRStmt::ifStmt>()) {
        if (self(self, s->then) || (s->els && self(self, *s->els))) return true;
      } else if (const auto* s = stmt.as<IRStmt::switchStmt>()) {
        for (const IRSwitchCase& c : s->cases) {
          if (self(self, c.body)) return true;
        }
      }
    }
    return false;
  };
  return std::ranges::any_of(cases, [&](const IRSwitchCase& c) { return assignsUnset(assignsUnset, c.body); });
}

// A case's body that ends in «fallthrough» goes on into the next case's.
bool fallsThrough(const std::vector<IRStmt>& body) {
  const auto* last = body.empty() ? nullptr : body.back().as<IRStmt::unsupported>();
  return last && last->source == "fallthrough";
}

// The statements a case runs: its own, and while it falls through those of
// the next case, whose patterns Swift lets bind no names there.
std::vector<const IRStmt*> fallenThrough(std::span<const IRSwitchCase> from) {
  std::vector<const IRStmt*> stmts;
  for (const IRSwitchCase& c : from) {
    const bool falls = fallsThrough(c.body);
    for (std::size_t i = 0; i + (falls ? 1 : 0) < c.body.size(); ++i) stmts.push_back(&c.body[i]);
    if (!falls) break;
  }
  return stmts;
}

}  // namespace

void KotlinEmitter::emitSwitch(const IRExpr& subject, const std::vector<IRSwitchCase>& cases, Writer& writer,
                               bool view, bool asExpression) {
  const std::optional<IRType> valueType = std::exchange(scope.valueType, std::nullopt);
  bool bindsValue = false;
  bool guarded = false;
  for (const IRSwitchCase& c : cases) {
    for (const IRPattern& pattern : c.patterns) {
      const IRPattern& inner = unguarded(pattern);
      // A `when` with a subject compares whole values only.
      guarded = guarded || pattern.is<IRPattern::guarded>() || destructuredTuple(inner);
      bindsValue = bindsValue || inner.is<IRPattern::binding>();
      if (const auto* cast = inner.as<IRPattern::cast>()) bindsValue = bindsValue || cast->name.has_value();
      const auto* p = inner.as<IRPattern::enumCase>();
      if (!p) continue;
      for (const std::optional<std::string>& binding : p->bindings) bindsValue = bindsValue || binding.has_value();
    }
  }

  const std::string holder = freshName("sw");
  std::string subjectText = expr(subject);
  const std::optional<std::string> enumName = switchEnum(subject, cases);
  const std::optional<IRType> subjectType = enumName ? std::nullopt : typeOf(subject);
  const IRType* typed = subjectType ? &*subjectType : nullptr;
  // An error is thrown wrapped: its cases are cases of its Swift value.
  if (isErrorValue(subject)) {
    subjectText = (subject.is<IRExpr::ident>() ? subjectText : "(" + subjectText + ")") + ".swiftValue";
  }
  // Swift's Result is Kotlin's, whose cases only a Boolean test tells apart.
  guarded = guarded || (typed && isResult(*typed));
  const bool definiteEnd = asExpression || (!view && needsDefiniteEnd(scope, cases));
  if (guarded) {
    // A `when` with a subject compares values only: cases with a `where`
    // condition need the form without one, on the subject held before.
    if (asExpression) writer.open("run {");
    writer.line("val " + holder + " = " + subjectText);
    writer.open("when {");
  } else {
    writer.open(bindsValue ? "when (val " + holder + " = " + subjectText + ") {" : "when (" + subjectText + ") {");
  }
  const std::string& tested = bindsValue || guarded ? holder : subjectText;

  bool hasElse = false;
  // Whether that branch is Swift's `default`, not a pattern that matches everything.
  bool afterDefault = false;
  // Made once: a long subject is not copied again for each unreachable case.
  std::string unreachableSource;
  for (const IRSwitchCase& c : cases) {
    // A case matches everything when it has no pattern (default), or one
    // that is a wildcard or a plain binding without a condition.
    bool isElse = c.patterns.empty();
    for (const IRPattern& pattern : c.patterns) {
      isElse = isElse || pattern.is<IRPattern::wildcard>() || pattern.is<IRPattern::binding>();
    }
    // Kotlin allows one else branch, as the last one. A case after it can
    // never be reached: after a pattern that matches everything, in Swift
    // neither; Swift lets no case follow its default, so one there is text
    // the parser recovered from, Swift the Kotlin leaves out.
    if (hasElse) {
      if (unreachableSource.empty()) {
        // The subject's blocks put in: a warning shows text, never a token.
        Writer head;
        head.line("switch " + subjectText);
        unreachableSource = blocks_.text(head);
      }
      warn(unreachableSource, "Nicht erreichbarer Fall nach einem Fall, der alles trifft, weggelassen");
      // What it holds untranslated is counted either way, and a case after
      // the default also for its own place.
      const std::uint32_t pieces = untranslatedPieces(c);
      noteLeftOut(unreachableCase, afterDefault ? placesWith(pieces) : pieces, writer);
      continue;
    }
    scope.push();
    std::vector<std::string> tests;
    std::vector<std::string> bindingLines;
    if (isElse) {
      tests.push_back("else");
      hasElse = true;
      afterDefault = c.patterns.empty();
      for (const IRPattern& pattern : c.patterns) {
        if (pattern.is<IRPattern::binding>()) {
          bindingLines = patternTest(pattern, tested, enumName, typed).bindingLines;
          break;
        }
      }
    } else {
      std::vector<PatternTest> patternTests;
      for (const IRPattern& pattern : c.patterns) {
        patternTests.push_back(guarded ? patternCondition(pattern, tested, enumName, typed)
                                       : patternTest(pattern, tested, enumName, typed));
        tests.push_back(patternTests.back().test);
      }
      bindingLines = caseBindings(c.patterns, std::move(patternTests), tested, enumName, typed, guarded);
    }
    const bool onlyBreak = onlyBreaks(c);
    const std::vector<IRStmt> noStatements;
    const std::vector<IRStmt>& body = onlyBreak ? noStatements : c.body;

    writer.open(text::join(tests, guarded ? " || " : ", ") + " -> {");
    writeAll(writer, bindingLines);
    if (view) {
      for (const IRStmt& stmt : body) emitViewStmt(stmt, writer);
    } else if (asExpression) {
      scope.valueType = valueType;
      emitExpressionBody(body, writer);
    } else if (fallsThrough(body) && &c != &cases.back()) {
      emitStmts(fallenThrough(std::span(cases).subspan(static_cast<std::size_t>(&c - cases.data()))), writer);
    } else {
      emitStmts(body, writer);
    }
    writer.close();
    scope.pop();
  }
  // A Swift switch without default covers every value, so the else branch
  // is never taken unless a case was resolved wrongly; then running on is
  // kinder than failing. Failing is right where Kotlin has to see the
  // `when` end in every case: a value, a definite assignment, a return.
  if (!hasElse) writer.line(definiteEnd ? "else -> error(\"unerwarteter Fall\")" : "else -> {}");
  writer.close();
  if (guarded && asExpression) writer.close();
}

// --- If, else chains and expression bodies

void KotlinEmitter::emitIf(const std::vector<IRCondition>& conds, const std::vector<IRStmt>& then,
                           const std::optional<std::vector<IRStmt>>& els, Writer& writer, bool view, bool) {
  // Each branch is a block of its own: its locals are its own.
  const auto emitBranch = [&](const std::vector<IRStmt>& stmts) {
    scope.push();
    if (view) {
      for (const IRStmt& stmt : stmts) emitViewStmt(stmt, writer);
    } else {
      emitStmts(stmts, writer);
    }
    scope.pop();
  };

  // The conditions' bindings live in a frame of their own, which the else
  // no longer sees.
  scope.push();
  const CondParts parts = conditionParts(conds, els.has_value());
  const std::string test = parts.predicates.empty() ? "true" : text::join(parts.predicates, " && ");
  if (isBooleanOnly(conds)) {
    writer.open("if (" + test + ") {");
    writeAll(writer, parts.bindingLines);
    emitBranch(then);
    writer.level -= 1;
    scope.pop();
    emitElse(els, writer, view);
  } else {
    // A break or continue cannot leave a `run` lambda, so a branch holding
    // one is wrapped in a block that is a plain statement.
    const bool jumps = containsLoopJump(then) || (els && containsLoopJump(*els));
    writer.open(jumps ? "if (true) {" : "run {");
    writeAll(writer, parts.prelude);
    writer.open("if (" + test + ") {");
    writeAll(writer, parts.bindingLines);
    emitBranch(then);
    writer.level -= 1;
    scope.pop();
    emitElse(els, writer, view);
    writer.close();
  }
}

void KotlinEmitter::emitElse(const std::optional<std::vector<IRStmt>>& els, Writer& writer, bool view) {
  if (!els) {
    writer.line("}");
    return;
  }
  const auto* elseIf = els->size() == 1 ? els->front().as<IRStmt::ifStmt>() : nullptr;
  if (elseIf && isBooleanOnly(elseIf->conds)) {
    // The chain goes on in the same lines: its first is "} else if (…) {".
    writer.startLine("} else ");
    emitIf(elseIf->conds, elseIf->then, elseIf->els, writer, view, true);
    return;
  }
  writer.open("} else {");
  scope.push();
  if (view) {
    for (const IRStmt& stmt : *els) emitViewStmt(stmt, writer);
  } else {
    emitStmts(*els, writer);
  }
  scope.pop();
  writer.close();
}

bool KotlinEmitter::containsLoopJump(const std::vector<IRStmt>& stmts) {
  for (const IRStmt& stmt : stmts) {
    if (stmt.is<IRStmt::breakStmt>() || stmt.is<IRStmt::continueStmt>()) return true;
    if (const auto* s = stmt.as<IRStmt::ifStmt>()) {
      if (containsLoopJump(s->then) || (s->els && containsLoopJump(*s->els))) return true;
    } else if (const auto* s = stmt.as<IRStmt::guardStmt>()) {
      if (containsLoopJump(s->els)) return true;
    } else if (const auto* s = stmt.as<IRStmt::switchStmt>()) {
      for (const IRSwitchCase& c : s->cases) {
        if (containsLoopJump(c.body)) return true;
      }
    }
  }
  return false;
}

void KotlinEmitter::emitStmtAsExpression(const IRStmt& stmt, Writer& writer) {
  // Taken at once, so that expressions written on the way never see it.
  const std::optional<IRType> valueType = std::exchange(scope.valueType, std::nullopt);
  if (const auto* s = stmt.as<IRStmt::switchStmt>()) {
    scope.valueType = valueType;
    emitSwitch(*s->subject, s->cases, writer, false, true);
    return;
  }
  const auto* s = stmt.as<IRStmt::ifStmt>();
  if (!s) {
    emitStmt(stmt, writer);
    return;
  }
  scope.push();
  const CondParts parts = conditionParts(s->conds, true);
  const bool wrapped = !parts.prelude.empty();
  if (wrapped) {
    writer.open("run {");
    writeAll(writer, parts.prelude);
  }
  writer.open("if (" + text::join(parts.predicates, " && ") + ") {");
  writeAll(writer, parts.bindingLines);
  scope.valueType = valueType;
  emitExpressionBody(s->then, writer);
  scope.pop();
  writer.level -= 1;
  writer.open("} else {");
  const std::vector<IRStmt> noStatements;
  scope.valueType = valueType;
  scope.push();
  emitExpressionBody(s->els ? *s->els : noStatements, writer);
  scope.pop();
  writer.close();
  if (wrapped) writer.close();
}

void KotlinEmitter::emitExpressionBody(const std::vector<IRStmt>& stmts, Writer& writer) {
  const std::optional<IRType> valueType = std::exchange(scope.valueType, std::nullopt);
  if (stmts.empty()) {
    writer.line("Unit");
    return;
  }
  const IRStmt& last = stmts.back();
  const auto value = [&](const IRExpr& e) { return valueType ? coerced(e, *valueType) : expr(e); };
  emitStmts(std::span(stmts).first(stmts.size() - 1), writer, [&] {
    if (const auto* s = last.as<IRStmt::expr>()) {
      writer.line(value(*s->value));
    } else if (const auto* s = last.as<IRStmt::ret>(); s && s->value) {
      writer.line(value(**s->value));
    } else if (last.is<IRStmt::ifStmt>() || last.is<IRStmt::switchStmt>()) {
      scope.valueType = valueType;
      emitStmtAsExpression(last, writer);
    } else {
      emitStmt(last, writer);
    }
  });
}

}  // namespace tovrane
