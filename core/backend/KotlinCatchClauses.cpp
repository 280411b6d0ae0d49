// Catch clauses: each tests the Swift value thrown with its patterns, in
// order, as a switch case tests its subject; the first that matches runs.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/backend/KotlinBackend.hpp"
#include "core/ir/IRPieces.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

// Whether a pattern matches every value: the clause catches every error.
bool matchesAll(const IRPattern& pattern) { return pattern.is<IRPattern::wildcard>() || pattern.is<IRPattern::binding>(); }

}  // namespace

bool KotlinEmitter::isErrorValue(const IRExpr& value) {
  const std::optional<IRType> type = typeOf(value);
  const auto* named = type ? type->as<IRType::named>() : nullptr;
  return named && (named->name == "Error" || named->name == "any Error");
}

std::optional<std::string> KotlinEmitter::foreignErrorType(const IRSwitchCase& clause) const {
  for (const IRPattern& written : clause.patterns) {
    const IRPattern* pattern = &written;
    if (const auto* guarded = pattern->as<IRPattern::guarded>()) pattern = &*guarded->pattern;
    std::optional<std::string> name;
    if (const auto* cast = pattern->as<IRPattern::cast>()) {
      if (const auto* named = cast->type.as<IRType::named>()) name = named->name;
    } else if (const auto* member = pattern->as<IRPattern::enumCase>()) {
      name = member->type;
    } else if (const auto* value = pattern->as<IRPattern::expr>()) {
      // «catch CocoaError.fileNoSuchFile»: a value named through its type.
      const IRExpr* link = &*value->value;
      if (const auto* call = link->as<IRExpr::call>()) link = &*call->callee;
      const auto* member = link->as<IRExpr::member>();
      const auto* type = member && member->base ? (*member->base)->as<IRExpr::ident>() : nullptr;
      if (type && !type->name.empty() && std::isupper(static_cast<unsigned char>(type->name.front()))) name = type->name;
    }
    if (name && !typePath(*name) && !types.resolveName(*name, std::nullopt)) return name;
  }
  return std::nullopt;
}

void KotlinEmitter::emitCatchClauses(const std::vector<IRSwitchCase>& clauses, Writer& writer) {
  // The clauses test the Swift value thrown, in order; the first that
  // matches runs, and the error goes on where none does, as Swift lets it
  // only in a function or closure that throws.
  const std::string caught = freshName("caught");
  const std::string thrown = freshName("thrown");
  writer.open("} catch (" + caught + ": Exception) {");
  writer.line("val " + thrown + " = " + caught + ".swiftValue");
  writer.open("when {");
  bool catchesAll = false;
  for (const IRSwitchCase& clause : clauses) {
    if (catchesAll) {
      noteLeftOut(unreachableCase, untranslatedPieces(clause), writer);
      continue;
    }
    if (const std::optional<std::string> type = foreignErrorType(clause)) {
      // No value of a type that neither the app nor the library table
      // declares is ever thrown by the Kotlin; the clause is a place.
      noteLeftOut("catch \xE2\x80\xA6 " + *type + " (Fehlertyp ohne Gegenst\xC3\xBC" "ck)", 1 + untranslatedPieces(clause), writer);
      continue;
    }
    scope.push();
    catchesAll = clause.patterns.empty() || std::ranges::any_of(clause.patterns, matchesAll);
    std::vector<std::string> bindingLines;
    std::string test = "else";
    if (catchesAll) {
      // The catch-all names the error `error`; «catch let e» names it e.
      const auto named = std::ranges::find_if(clause.patterns, [](const IRPattern& p) { return p.is<IRPattern::binding>(); });
      const std::string name = named != clause.patterns.end() ? named->as<IRPattern::binding>()->name
                               : clause.patterns.empty()      ? "error"
                                                              : "";
      if (!name.empty()) {
        scope.declare(name);
        bindingLines.push_back("val " + kw(name) + " = " + caught);
      }
    } else {
      std::vector<PatternTest> tests;
      std::vector<std::string> alternatives;
      for (const IRPattern& pattern : clause.patterns) {
        tests.push_back(patternCondition(pattern, thrown, std::nullopt));
        alternatives.push_back(tests.back().test);
      }
      test = text::join(alternatives, " || ");
      bindingLines = caseBindings(clause.patterns, std::move(tests), thrown, std::nullopt, nullptr, true);
    }
    writer.open(test + " -> {");
    for (const std::string& line : bindingLines) writer.line(line);
    emitStmts(clause.body, writer);
    writer.close();
    scope.pop();
  }
  if (!catchesAll) writer.line("else -> throw " + caught);
  writer.close();
  writer.close();
}

}  // namespace tovrane
