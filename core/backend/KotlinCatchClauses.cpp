// Catch clauses: each tests the Swift value thrown with its patterns, in
// order, as a switch case tests its subject; the first that matches runs.
#include <algorithm>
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
