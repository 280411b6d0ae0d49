// Expressions, string literals and closures. Every generated binary
// operation, conditional, type test, written cast and two-sided range gets
// its own parentheses, so no Kotlin precedence rule can regroup what Swift
// grouped. Sub-results are computed into named locals in output order where
// that order decides warnings or label numbers.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/SwiftSpelling.hpp"
#include "core/ir/IRPieces.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

constexpr std::string_view unsupportedExpression = "Nicht unterstützter Ausdruck";

// Parses hexadecimal digits without exceptions; nullopt for an empty,
// malformed or overflowing number.
std::optional<std::uint32_t> hexNumber(std::string_view digits) {
  std::uint32_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, 16);
  if (digits.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// The Kotlin text of one character given as a Unicode escape: the
// characters that would end or break the literal keep an escaped form.
std::optional<std::string> scalarText(std::uint32_t scalar) {
  switch (scalar) {
    case 0x22: return "\\\"";
    case 0x24: return "\\$";
    case 0x5C: return "\\\\";
    case 0x0A: return "\\n";
    case 0x0D: return "\\r";
    default: break;
  }
  std::string text;
  if (!text::appendUtf8(text, static_cast<char32_t>(scalar))) return std::nullopt;
  return text;
}

// Length of a Swift line continuation starting at a backslash (backslash,
// blanks, then a line break), or 0 when there is none.
std::size_t continuationLength(std::string_view text, std::size_t backslash) {
  std::size_t i = backslash + 1;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '\n') return i + 1 - backslash;
  if (i < text.size() && text[i] == '\r') return i + (i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1) - backslash;
  return 0;
}

bool allNumbers(std::string_view text) {
  for (std::string_view character : text::graphemes(text)) {
    if (!text::isNumber(character)) return false;
  }
  return true;
}

// "$word" becomes "word"; "$0", "$12" and plain names stay.
std::string normalisedParam(const std::string& name) {
  if (name.size() >= 2 && name.front() == '$' && !allNumbers(std::string_view(name).substr(1))) {
    return name.substr(1);
  }
  return name;
}

// A lambda of one line up to this long stands in the line around it as its
// text rather than as a block: copying it costs less than holding it, and a
// lambda nested in it that is longer is held, so no level copies more.
constexpr std::size_t inlineLambdaLength = 120;

std::string trimmedLine(std::string_view line) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  return std::string(line.substr(begin, end - begin));
}

}  // namespace

std::string kotlinOperator(std::string_view op) {
  static const std::map<std::string, std::string, std::less<>> kotlinOperators{
      {"??", "?:"}, {"&", "and"}, {"|", "or"}, {"^", "xor"}, {"<<", "shl"}, {">>", "shr"},
  };
  const auto found = kotlinOperators.find(op);
  return found == kotlinOperators.end() ? std::string(op) : found->second;
}

std::string KotlinEmitter::expr(const IRExpr& value, const Hint& hint) {
  std::string text = exprText(value, hint);
  return isBarePlaceholder(text) ? typedPlaceholder(std::move(text), value, hint) : text;
}

std::string KotlinEmitter::exprText(const IRExpr& value, const Hint& hint) {
  if (const auto found = substituted_.find(&value); found != substituted_.end()) return found->second;
  const WarningList::Stretch stretch(warnings);
  const Hint none;
  if (const auto* e = value.as<IRExpr::ident>()) {
    return writesAsSelfMember(value) ? memberExpr(selfExpr(), e->name, hint) : identExpr(e->name);
  }
  // A literal the typing did not see (made while writing) takes the
  // type the writer expects of it.
  if (value.is<IRExpr::intLit>() || value.is<IRExpr::floatLit>()) {
    if (!typeOf(value) && hint.type) return coerced(value, *hint.type);
    const auto* integer = value.as<IRExpr::intLit>();
    return numberLiteral(value, integer ? integer->text : value.as<IRExpr::floatLit>()->text);
  }
  if (const auto* e = value.as<IRExpr::stringLit>()) {
    // A literal that Swift makes a Character is a Kotlin Char.
    const std::optional<IRType> type = typeOf(value);
    if (type && isNumeric(*type, NameSet{"Character"})) {
      if (std::optional<std::string> character = charLiteral(value)) return *character;
    }
    return stringExpr(e->parts);
  }
  if (const auto* e = value.as<IRExpr::boolLit>()) return e->value ? "true" : "false";
  if (value.is<IRExpr::nilLit>()) return "null";
  // In a view extension `self` is the content it is applied to.
  // In an enumeration's factory or a method that gives the enumeration's
  // new value, self is the local that holds it.
  if (value.is<IRExpr::selfRef>()) return scope.enumFactory ? "self" : scope.extensionContent.value_or("this");
  if (const auto* e = value.as<IRExpr::member>()) {
    if (e->base) {
      if (std::optional<std::string> missing = missingLibraryMember(value, **e->base, e->name)) {
        return todo(*missing, "Member der Bibliothek ohne Gegenst\xC3\xBC" "ck: " + *missing);
      }
      return memberExpr(**e->base, e->name, none);
    }
    // The member of the type Swift found for it; the context's tables where
    // the type is one the library table does not spell.
    if (const std::optional<IRType> type = typeOf(value)) {
      if (std::optional<std::string> typed = typedMember(e->name, *type, false, true)) return *typed;
    }
    if (std::optional<std::string> qualified = implicitMember(e->name, hint)) return *qualified;
    return todo("." + e->name, "Unbekannter impliziter Member ." + e->name);
  }
  if (const auto* e = value.as<IRExpr::call>()) return callExpr(*e->callee, e->args, e->trailing, hint, &value);
  if (const auto* e = value.as<IRExpr::subscriptExpr>()) {
    // An element of a bound collection («$items[i]») is a binding to it.
    const ChainMemoScope memo(*this);
    if (std::optional<std::string> binding = bindingTo(value)) return *binding;
    std::string base = expr(*e->base, none);
    // One unknown collection gives one place: its placeholder stands for the element.
    if (isBarePlaceholder(base)) {
      return grownPlaceholder(requotedPlaceholder(base, swiftSpelling(value, spelledLength)), {},
                              untranslatedPieces(e->args));
    }
    // Kotlin has no «?[»: an element of an optional chain is a safe get.
    const bool safe = inOptionalChain(*e->base);
    if (isDefaultSubscript(value)) {
      std::string key = expr(e->args[0].value, none);
      std::string fallback = expr(e->args[1].value, none);
      if (changedInPlace(value)) return base + (safe ? "?." : ".") + "getOrPut(" + key + ") { " + fallback + " }";
      // At the end of an optional chain the fallback stands in only where the
      // chain reached the dictionary: a chain that ended early is nil.
      if (safe) return base + "?.getOrElse(" + key + ") { " + fallback + " }";
      return "(" + base + "[" + key + "] ?: " + fallback + ")";
    }
    std::vector<std::string> indices;
    for (const IRArg& arg : e->args) indices.push_back(expr(arg.value, none));
    const std::string joined = text::join(indices, ", ");
    return base + (safe ? "?.get(" + joined + ")" : "[" + joined + "]");
  }
  if (const auto* e = value.as<IRExpr::binary>()) {
    // Operands have the types Swift gives them (a number compared with a
    // Double is one, a case compared with a value is of its type), so each
    // is written as it is.
    const Hint operands{.callee = hint.callee, .label = hint.label, .type = std::nullopt};
    std::string right = expr(*e->rhs, operands);
    std::string left = expr(*e->lhs, operands);
    // An operand of no type has no operator to take it (Kotlin finds no
    // «plus» on Nothing): the place is the operation. Comparing and joining
    // truth values take one.
    static const NameSet takeNothing{"==", "!=", "===", "!==", "&&", "||", "??"};
    if (!takeNothing.contains(e->op)) {
      if (isBarePlaceholder(left)) return grownPlaceholder(std::move(left), std::span(&right, 1));
      if (isBarePlaceholder(right)) return grownPlaceholder(std::move(right), std::span(&left, 1));
    }
    return "(" + left + " " + kotlinOperator(e->op) + " " + right + ")";
  }
  if (const auto* e = value.as<IRExpr::prefix>()) {
    std::string operand = expr(*e->operand, e->op == "!" ? none : hint);
    if (isBarePlaceholder(operand)) return operand;
    return e->op + operand;
  }
  if (const auto* e = value.as<IRExpr::postfix>()) {
    std::string operand = expr(*e->operand, none);
    // A placeholder unwrapped is the placeholder: «TODO(…)!!» would leave
    // an overloaded call around it ambiguous.
    if (isBarePlaceholder(operand)) return operand;
    return e->op == "!" ? operand + "!!" : operand;
  }
  if (const auto* e = value.as<IRExpr::ternary>()) {
    std::string condition = expr(*e->cond, none);
    std::string thenText = expr(*e->thenValue, hint);
    std::string elseText = expr(*e->elseValue, hint);
    return "(if (" + condition + ") " + thenText + " else " + elseText + ")";
  }
  if (const auto* e = value.as<IRExpr::closure>()) return closureExpr(*e->value, false);
  if (const auto* e = value.as<IRExpr::arrayLit>()) {
    // The collection Swift makes of it, with its element type where the
    // elements alone would not tell Kotlin (none, or a supertype of theirs).
    const std::optional<IRType> type = typeOf(value) ? typeOf(value) : hint.type;
    const IRType* element = nullptr;
    std::string builder = "mutableListOf";
    if (const auto* array = type ? type->as<IRType::array>() : nullptr) element = &*array->element;
    if (const auto* set = type ? type->as<IRType::named>() : nullptr; set && set->name == "Set" && set->args.size() == 1) {
      element = &set->args.front();
      builder = "mutableSetOf";
    }
    const bool typed = element && typing::Typing::isComplete(*element);
    std::vector<std::string> elements;
    const Hint elementHint{.type = typed ? std::optional(*element) : std::nullopt};
    for (const IRExpr& item : e->elements) elements.push_back(expr(item, elementHint));
    return builder + (typed ? "<" + kt(*element) + ">" : "") + "(" + text::join(elements, ", ") + ")";
  }
  if (const auto* e = value.as<IRExpr::dictLit>()) {
    const std::optional<IRType> type = typeOf(value) ? typeOf(value) : hint.type;
    const auto* dictionary = type ? type->as<IRType::dictionary>() : nullptr;
    const bool typed = dictionary && typing::Typing::isComplete(*type);
    std::vector<std::string> entries;
    for (const IRDictEntry& entry : e->entries) {
      std::string key = expr(entry.key, Hint{.type = typed ? std::optional(IRType(*dictionary->key)) : std::nullopt});
      std::string mapped = expr(entry.value, Hint{.type = typed ? std::optional(IRType(*dictionary->value)) : std::nullopt});
      entries.push_back(std::move(key) + " to " + std::move(mapped));
    }
    const std::string args = typed ? "<" + kt(*dictionary->key) + ", " + kt(*dictionary->value) + ">" : "";
    return "mutableMapOf" + args + "(" + text::join(entries, ", ") + ")";
  }
  if (const auto* e = value.as<IRExpr::tuple>()) {
    std::vector<std::string> elements;
    const std::size_t count = e->elements.size();
    if (count == 0) return "Unit";
    if (count != 2 && count != 3) return todo("Tupel mit " + std::to_string(count) + " Elementen", unsupportedExpression);
    for (const IRArg& element : e->elements) elements.push_back(expr(element.value, none));
    // A dictionary's element «(key:value:)», which Kotlin types as the map's entry.
    const std::optional<IRType> type = hint.type ? hint.type : typeOf(value);
    const bool labelledEntry = count == 2 && e->elements[0].label == "key" && e->elements[1].label == "value";
    const bool entry = labelledEntry || (count == 2 && type && text::startsWith(kt(*type), "Map.Entry<"));
    std::string tupleText = entry ? "mapEntry(" : count == 2 ? "Pair(" : "Triple(";
    tupleText += text::join(elements, ", ");
    return tupleText + ")";
  }
  if (const auto* e = value.as<IRExpr::cast>()) {
    // A cast gives Kotlin no type to learn a lambda's parameters from: the
    // lambda is written with them.
    const auto* function = e->type->as<IRType::function>();
    const auto* lambda = e->value->as<IRExpr::closure>();
    std::string operand = function && lambda && e->keyword == "as"
                              ? closureExpr(*lambda->value, false, &function->params)
                              : expr(*e->value, none);
    // A view of the module is a composable function, which no value is.
    const auto* named = e->type->as<IRType::named>();
    const std::optional<std::string> path = named ? typePath(named->name) : std::nullopt;
    if (path && symbols.views.contains(*path)) {
      const std::string dropped[] = {operand};
      return grownPlaceholder(todo(e->keyword + " " + named->name, "Umwandlung in eine Ansicht"), dropped, 0);
    }
    const std::string type = kt(*e->type);
    // An error is thrown wrapped: its Swift value is what is tested.
    if (isErrorValue(*e->value) && type != "Throwable") {
      operand = (e->value->is<IRExpr::ident>() ? operand : "(" + operand + ")") + ".swiftValue";
    }
    if (e->keyword == "is") return "(" + operand + " is " + type + ")";
    if (e->keyword == "as?") return "(" + operand + " as? " + type + ")";
    // Swift's numeric conversions by cast are no-ops for the numbers Kotlin
    // already holds in these types.
    if (type == "Double" || type == "Int" || type == "Float") return operand;
    return "(" + operand + " as " + type + ")";
  }
  if (const auto* e = value.as<IRExpr::tryExpr>()) {
    if (e->keyword == "try?") return "runCatching { " + expr(*e->value, none) + " }.getOrNull()";
    return expr(*e->value, hint);
  }
  if (const auto* e = value.as<IRExpr::awaitExpr>()) return expr(*e->value, hint);
  if (const auto* e = value.as<IRExpr::range>()) {
    const bool halfOpen = e->op == "..<";
    // Kotlin spells a half-open range of floating-point numbers «..<», its
    // `until` being for integers only.
    const std::optional<IRType> type = typeOf(value);
    const auto* range = type ? type->as<IRType::named>() : nullptr;
    static const NameSet floatingNames{"Double", "Float"};
    const bool floating = range && range->args.size() == 1 && isNumeric(range->args.front(), floatingNames);
    const auto bound = [&](const IRExpr& written, const Hint& boundHint) { return expr(written, boundHint); };
    if (e->lower && e->upper) {
      const Hint& boundHint = halfOpen ? none : hint;
      std::string lower = bound(**e->lower, boundHint);
      std::string upper = bound(**e->upper, boundHint);
      return "(" + lower + (!halfOpen ? ".." : floating ? "..<" : " until ") + upper + ")";
    }
    if (e->lower) return "swiftRangeFrom(" + bound(**e->lower, hint) + ")";
    if (e->upper) return (halfOpen ? "swiftRangeUpTo(" : "swiftRangeThrough(") + bound(**e->upper, hint) + ")";
    return todo("einseitiger Bereich", unsupportedExpression);
  }
  if (const auto* e = value.as<IRExpr::ifExpr>()) {
    const bool factory = std::exchange(scope.enumFactory, false);
    Writer writer(&writtenBytes);
    emitStmtAsExpression(*e->stmt, writer);
    scope.enumFactory = factory;
    return inlineBlock(std::move(writer));
  }
  const auto* unsupported = value.as<IRExpr::unsupported>();
  if (!unsupported) return todo("", unsupportedExpression);
  // «&x» passed to a function the typing found: the callee reads and
  // writes the place through the box.
  const IRExpr* place = symbols.written ? symbols.written->inoutPlace(value) : nullptr;
  if (place && expectedTypeOf(value)) {
    if (std::optional<std::string> target = writtenTwice([&] { return expr(*place, none); })) {
      return "InOut({ " + *target + " }, " + inoutStore(*place, *target) + ")";
    }
  }
  return todo(unsupported->source, unsupportedExpression, unsupported->pieces);
}

std::string KotlinEmitter::stringExpr(const std::vector<IRStringPart>& parts) {
  std::string literal = "\"";
  // Text parts in a row are escaped as one text, so that no "/*" forms
  // where one ends and the next begins.
  std::string text;
  const auto putText = [&] { literal += inertLiteralText(escapeSwiftText(std::exchange(text, {}))); };
  for (const IRStringPart& part : parts) {
    if (const auto* piece = part.as<IRStringPart::text>()) text += piece->value;
    if (const auto* piece = part.as<IRStringPart::interp>()) {
      putText();
      literal += "${" + interpolated(*piece->value) + "}";
    }
  }
  putText();
  return literal + "\"";
}

// Works on bytes: every character the rules look at is ASCII, and the bytes
// of every other character are copied unchanged, which is the same as
// copying that character.
std::string KotlinEmitter::escapeSwiftText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (const std::size_t length = continuationLength(text, i)) {
        i += length - 1;
      } else if (next == 'u' && i + 2 < text.size() && text[i + 2] == '{') {
        const std::size_t close = text.find('}', i + 3);
        const std::size_t end = close == std::string_view::npos ? text.size() : close;
        const std::optional<std::uint32_t> scalar = hexNumber(text.substr(i + 3, end - (i + 3)));
        if (scalar) {
          if (std::optional<std::string> written = scalarText(*scalar)) out += *written;
        }
        i = close == std::string_view::npos ? text.size() : close;
      } else if (next == '\'') {
        out += '\'';
        ++i;
      } else if (next == '0') {
        out += "\\u0000";
        ++i;
      } else {
        out += c;
        out += next;
        ++i;
      }
    } else if (c == '$') {
      out += "\\$";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      // Swift reads a line break written as CR LF as one line feed.
      out += i + 1 < text.size() && text[i + 1] == '\n' ? (++i, "\\n") : "\\r";
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += c;
    }
  }
  return out;
}

std::string KotlinEmitter::closureExpr(const IRClosure& closure, bool viewMode, const std::vector<IRType>* paramTypes) {
  ClosureText made = closureText(closure, viewMode, paramTypes);
  if (made.held.empty()) return withCopyOfSelf(closure, std::move(made.lambda));
  return withCopyOfSelf(closure, "kotlin.run { " + made.held + made.lambda + " }");
}

std::vector<std::string> KotlinEmitter::paramsKept(const IRClosure& closure, const std::vector<std::string>& names,
                                                   const std::map<std::string, std::string, std::less<>>& renames) {
  // The lambda is handed the caller's own value («items.map { item in
  // { item.count } }» is handed each element of items): a closure made in
  // it that may outlive it would see the caller's later changes.
  std::vector<std::string> copied;
  const NameSet kept = namesKeptByClosures(closure.body);
  const std::vector<typing::TypeId>* given = types.closureParams(closure);
  for (std::size_t i = 0; i < names.size() && i < closure.params.size(); ++i) {
    if (names[i] == "_" || !kept.contains(closure.params[i])) continue;
    const std::optional<IRType> type =
        given && given->size() == names.size() ? types.irType((*given)[i]) : std::nullopt;
    if (type && !isCopiedValueType(*type)) continue;
    const auto renamed = renames.find(names[i]);
    copied.push_back(renamed == renames.end() ? names[i] : renamed->second);
  }
  return copied;
}

std::string KotlinEmitter::withCopyOfSelf(const IRClosure& closure, std::string made) const {
  if (!scope.selfCopies.contains(&closure)) return made;
  // The lambda is made where the copy is this: what it reads of self, by
  // name or by «this», is the copy's.
  return "kotlin.with(this@" + kwNested(*scope.typeName) + ".structCopy()) { " + made + " }";
}

std::string KotlinEmitter::callWithClosure(const std::string& callee, const std::vector<std::string>& args,
                                           const IRClosure& closure, bool viewMode) {
  ClosureText made = closureText(closure, viewMode, nullptr);
  std::string call = args.empty() ? callee + " " + made.lambda
                                  : callee + "(" + text::join(args, ", ") + ") " + made.lambda;
  if (made.held.empty()) return withCopyOfSelf(closure, std::move(call));
  return withCopyOfSelf(closure, "kotlin.run { " + made.held + call + " }");
}

KotlinEmitter::ClosureText KotlinEmitter::closureText(const IRClosure& closure, bool viewMode,
                                                      const std::vector<IRType>* paramTypes) {
  // «[x] in»: the closure reads a copy of the value x has where it is made.
  std::vector<std::string> held;
  std::map<std::string, std::string, std::less<>> captures;
  if (const std::vector<std::string>* captured = symbols.written ? symbols.written->captured(closure) : nullptr) {
    for (const std::string& name : *captured) {
      const std::string own = freshName(name);
      held.push_back("val " + own + " = valueCopy(" + identExpr(name) + "); ");
      captures.emplace(name, own);
    }
    scope.closureRename.push_back(std::move(captures));
  }
  const bool destructure = std::exchange(scope.tupleClosure, false);
  const bool factory = std::exchange(scope.enumFactory, false);
  scope.returnTypes.emplace_back(std::nullopt);
  // Typed parameters need a head, so a lone "$0" is named there too.
  const bool typed = paramTypes && paramTypes->size() == closure.params.size() && !paramTypes->empty();

  std::vector<std::string> names;
  for (const std::string& name : closure.params) names.push_back(normalisedParam(name));
  std::map<std::string, std::string, std::less<>> renames;
  std::vector<std::string> params;
  if (names.size() == 1 && names.front() == "$0" && !typed) {
    renames.emplace("$0", "it");
  } else if (std::find(names.begin(), names.end(), "$0") != names.end()) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      params.push_back("p" + std::to_string(i));
      renames.emplace(names[i], params.back());
    }
  } else {
    params = names;
  }
  const std::vector<std::string> copied = viewMode ? std::vector<std::string>() : paramsKept(closure, names, renames);
  scope.closureRename.push_back(std::move(renames));
  scope.push();
  for (const std::string& param : params) scope.declare(param);
  const std::string label = freshName("c");
  scope.returnLabels.emplace_back(label);

  Writer writer(&writtenBytes);
  writer.level = 1;
  for (const std::string& param : copied) {
    scope.declareBlockLocal(param);
    // The semicolon ends the call: a lambda on the next line is no
    // trailing lambda of it.
    writer.line("val " + kw(param) + " = valueCopy(" + kw(param) + ");");
  }
  if (viewMode) {
    emitViewBlock(closure.body, writer);
  } else {
    std::size_t statements = closure.body.size();
    const IRExpr* result = nullptr;
    if (statements > 0) {
      const auto* last = closure.body.back().as<IRStmt::ret>();
      if (last && last->value) {
        result = &**last->value;
        statements -= 1;
      }
    }
    // A defer in it runs when the lambda is left, after its value is made.
    emitStmts(std::span(closure.body).first(statements), writer, [&] {
      if (result) writer.line(expr(*result, Hint{}));
    });
  }
  writer.level = 0;

  std::string header;
  if (!params.empty()) {
    std::vector<std::string> written;
    for (std::size_t i = 0; i < params.size(); ++i) {
      written.push_back(params[i] == "_" ? params[i] : kw(params[i]));
      if (typed) written.back() += ": " + kt((*paramTypes)[i]);
    }
    header = destructure && written.size() == 2 ? " (" + written[0] + ", " + written[1] + ") ->"
                                                 : " " + text::join(written, ", ") + " ->";
  }
  InlineBlocks::Summary body = blocks_.summarize(writer);
  const std::string prefix = body.mentions(label) ? label + "@" : "";
  std::string lambda;
  if (body.lines == 0) {
    lambda = prefix + "{" + header + " }";
  } else if (const std::string single = trimmedLine(writer.front().content);
             body.lines == 1 && !text::startsWith(single, "//")) {
    lambda = prefix + "{" + header + " " + single + " }";
    // A short one stands in its line as it is, as cheap to copy as to hold.
    if (lambda.size() > inlineLambdaLength) {
      Writer line;
      line.append(Writer::Line{0, writer.front().base, lambda});
      lambda = inlineBlock(std::move(line), std::move(body));
    }
  } else {
    // A lone comment line goes on its own line too: on the brace's line it
    // would swallow the closing brace.
    Writer lines;
    lines.append(Writer::Line{0, 0, prefix + "{" + header});
    writer.forEachStored([&](const Writer::Line& line) { lines.append(line); });
    lines.append(Writer::Line{0, 0, "}"});
    body.lines += 2;
    lambda = inlineBlock(std::move(lines), std::move(body));
  }

  scope.returnLabels.pop_back();
  scope.pop();
  scope.closureRename.pop_back();
  scope.returnTypes.pop_back();
  scope.enumFactory = factory;
  if (!held.empty()) scope.closureRename.pop_back();
  return ClosureText{text::join(held, ""), std::move(lambda)};
}

}  // namespace tovrane
