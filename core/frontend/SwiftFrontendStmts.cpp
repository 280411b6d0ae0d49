// Lowering of code blocks: statements, local declarations, condition lists
// and case patterns. Statement position is the only place that produces
// `assign`; an assignment nested in an expression stays a binary operation.
// What has no IR form becomes `unsupported` with the construct's source text.
#include "core/frontend/SwiftLowering.hpp"
#include "core/support/Text.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <string_view>

namespace tovrane {

using swift::NodeId;
using swift::SyntaxCategory;
using swift::SyntaxKind;
using swift::SyntaxTree;
namespace sx = swift;

namespace {

// Compound assignments that become `assign`; the others ("<<=", "&=", …)
// stay binary operations, which the backend writes as they are.
constexpr std::array<std::string_view, 5> compoundAssignments = {"+=", "-=", "*=", "/=", "%="};

IRStmt unsupportedStmt(const SwiftLowering& lowering, NodeId node) {
  return IRStmt::unsupported{lowering.unsupportedSource(node)};
}

// Whether an item's statements are nothing but untranslated text.
bool hasNoIRForm(const std::vector<IRStmt>& stmts) {
  return !stmts.empty() && std::all_of(stmts.begin(), stmts.end(), [](const IRStmt& stmt) {
    const auto* e = stmt.as<IRStmt::expr>();
    return stmt.is<IRStmt::unsupported>() || (e && e->value->is<IRExpr::unsupported>());
  });
}

std::vector<IRStmt> blockBody(const SwiftLowering& lowering, NodeId codeBlock) {
  return lowering.lowerBlock(lowering.tree.node(codeBlock, sx::CodeBlock::statements));
}

std::string identifierOf(const SyntaxTree& tree, NodeId pattern) {
  return std::string(tree.tokenText(pattern, sx::IdentifierPattern::identifier));
}

// Whether a binding has a getter: a plain code block («var total: Int { … }»)
// or a `get` accessor. Observers alone leave it stored.
bool isComputed(const SyntaxTree& tree, NodeId binding) {
  NodeId accessors = tree.node(tree.node(binding, sx::PatternBinding::accessorBlock), sx::AccessorBlock::accessors);
  if (tree.is(accessors, SyntaxKind::codeBlockItemList)) return true;
  if (!tree.is(accessors, SyntaxKind::accessorDeclList)) return false;
  for (NodeId accessor : tree.elements(accessors))
    if (tree.tokenText(accessor, sx::AccessorDecl::accessorSpecifier) == "get") return true;
  return false;
}

// One statement per binding of a local `var`/`let`; attributes, modifiers
// and the observers of accessor blocks are not kept; a computed local is
// unsupported. The bindings without an IR form share one
// unsupported statement of the declaration's text, where the first stands:
// each carrying the whole text would cost the square of a long declaration.
std::vector<IRStmt> lowerLocalVariable(const SwiftLowering& lowering, NodeId decl) {
  const SyntaxTree& tree = lowering.tree;
  bool isLet = tree.tokenText(decl, sx::VariableDecl::bindingSpecifier) == "let";
  // A local whose value is computed, observed or made on first use has no
  // form in a local statement: it stays untranslated, with its source.
  bool accessors = lowering.modifiers(tree.node(decl, sx::VariableDecl::modifiers)).contains("lazy");
  for (NodeId binding : tree.elements(tree.node(decl, sx::VariableDecl::bindings)))
    accessors = accessors || tree.node(binding, sx::PatternBinding::accessorBlock);
  if (accessors) return {unsupportedStmt(lowering, decl)};
  std::vector<IRStmt> result;
  std::optional<std::size_t> untranslated;
  for (NodeId binding : tree.elements(tree.node(decl, sx::VariableDecl::bindings))) {
    NodeId pattern = tree.node(binding, sx::PatternBinding::pattern);
    NodeId annotation = tree.node(binding, sx::PatternBinding::typeAnnotation);
    NodeId value = tree.node(tree.node(binding, sx::PatternBinding::initializer), sx::InitializerClause::value);
    // A computed local has no Kotlin form that is read anew at each use;
    // writing it as a plain variable would freeze or lose its value.
    if (isComputed(tree, binding)) {
      result.push_back(unsupportedStmt(lowering, decl));
      break;
    }
    if (tree.is(pattern, SyntaxKind::identifierPattern)) {
      IRType type = annotation ? lowering.lowerType(tree.node(annotation, sx::TypeAnnotation::type))
                    : value    ? IRType(IRType::inferred{})
                               : IRType(IRType::named{"Any", {}});
      std::optional<Box<IRExpr>> initial;
      if (value) initial = Box<IRExpr>(lowering.lowerExpr(value));
      result.emplace_back(IRStmt::local{identifierOf(tree, pattern), std::move(type), isLet, std::move(initial)});
    } else if (tree.is(pattern, SyntaxKind::wildcardPattern) && value) {
      // «let _ = f()» runs f for what it does, as «_ = f()» does.
      result.emplace_back(IRStmt::assign{IRExpr::ident{"_"}, "=", lowering.lowerExpr(value)});
    } else if (tree.is(pattern, SyntaxKind::tuplePattern) && value) {
      std::vector<std::string> names;
      for (NodeId element : tree.elements(tree.node(pattern, sx::TuplePattern::elements))) {
        NodeId inner = tree.node(element, sx::TuplePatternElement::pattern);
        names.push_back(tree.is(inner, SyntaxKind::identifierPattern) ? identifierOf(tree, inner) : "_");
      }
      result.emplace_back(IRStmt::destructure{std::move(names), lowering.lowerExpr(value)});
    } else if (!untranslated) {
      untranslated = result.size();
      result.push_back(unsupportedStmt(lowering, decl));
    } else {
      auto* shared = result[*untranslated].as<IRStmt::unsupported>();
      shared->pieces = shared->pieces.value_or(1) + 1;
    }
  }
  return result;
}

// The loop variable as written: "_" becomes "unused", a tuple pattern loses
// its blanks ("(key,value)").
std::string loopName(const SwiftLowering& lowering, NodeId pattern) {
  std::string name = lowering.src(pattern);
  if (name == "_") return "unused";
  if (lowering.tree.is(pattern, SyntaxKind::tuplePattern)) return text::replaceAll(name, " ", "");
  return name;
}

// «for case P in s»: the loop runs over every element under a name no Swift
// code can write («case»), and the body runs where the element matches P,
// with the names P binds; a `where` clause is one more condition.
IRStmt lowerFor(const SwiftLowering& lowering, NodeId loop) {
  const SyntaxTree& tree = lowering.tree;
  NodeId pattern = tree.node(loop, sx::ForStmt::pattern);
  const bool matches = static_cast<bool>(tree.tokenOf(loop, sx::ForStmt::caseKeyword));
  std::string name = matches ? "case" : loopName(lowering, pattern);
  IRExpr sequence = lowering.lowerExpr(tree.node(loop, sx::ForStmt::sequence));
  std::vector<IRStmt> body = blockBody(lowering, tree.node(loop, sx::ForStmt::body));
  std::vector<IRCondition> conds;
  if (matches) conds.emplace_back(IRCondition::casePattern{lowering.lowerPattern(pattern), IRExpr::ident{name}});
  if (NodeId where = tree.node(loop, sx::ForStmt::whereClause)) {
    conds.emplace_back(IRCondition::bool_{lowering.lowerExpr(tree.node(where, sx::WhereClause::condition))});
  }
  if (!conds.empty()) {
    std::vector<IRStmt> filtered;
    filtered.emplace_back(IRStmt::ifStmt{std::move(conds), std::move(body), std::nullopt});
    body = std::move(filtered);
  }
  return IRStmt::forIn{std::move(name), std::move(sequence), std::move(body)};
}

// A lone catch-all keeps the form of a `do` with one catch body; any other
// catch clauses are kept in order with their patterns and `where` conditions.
IRStmt lowerDo(const SwiftLowering& lowering, NodeId stmt) {
  const SyntaxTree& tree = lowering.tree;
  std::vector<IRStmt> body = blockBody(lowering, tree.node(stmt, sx::DoStmt::body));
  auto clauses = tree.elements(tree.node(stmt, sx::DoStmt::catchClauses));
  const auto itemsOf = [&](NodeId clause) { return tree.elements(tree.node(clause, sx::CatchClause::catchItems)); };
  if (clauses.empty()) return IRStmt::doCatch{std::move(body), std::nullopt, std::nullopt};
  if (clauses.size() == 1 && itemsOf(clauses[0]).empty()) {
    return IRStmt::doCatch{std::move(body), blockBody(lowering, tree.node(clauses[0], sx::CatchClause::body)),
                           std::nullopt};
  }
  std::vector<IRSwitchCase> lowered;
  for (NodeId clause : clauses) {
    IRSwitchCase catchClause{.patterns = {}, .body = blockBody(lowering, tree.node(clause, sx::CatchClause::body))};
    for (NodeId item : itemsOf(clause)) {
      IRPattern pattern = lowering.lowerPattern(tree.node(item, sx::CatchItem::pattern));
      if (NodeId where = tree.node(item, sx::CatchItem::whereClause)) {
        pattern = IRPattern::guarded{std::move(pattern), lowering.lowerExpr(tree.node(where, sx::WhereClause::condition))};
      }
      catchClause.patterns.push_back(std::move(pattern));
    }
    lowered.push_back(std::move(catchClause));
  }
  return IRStmt::doCatch{std::move(body), std::nullopt, std::move(lowered)};
}

bool bindsVariable(const SwiftLowering& lowering, NodeId valueBinding) {
  return lowering.tree.tokenText(valueBinding, sx::ValueBindingPattern::bindingSpecifier) == "var";
}

// A binding inside an enum-case pattern argument: `let x` gives "x", `_`
// gives null, anything else its text without binding keywords. isVar: the
// binding is written with `var`.
std::optional<std::string> caseBinding(const SwiftLowering& lowering, NodeId argument, bool& isVar) {
  const SyntaxTree& tree = lowering.tree;
  if (tree.is(argument, SyntaxKind::patternExpr)) {
    NodeId pattern = tree.node(argument, sx::PatternExpr::pattern);
    if (tree.is(pattern, SyntaxKind::valueBindingPattern)) {
      isVar = bindsVariable(lowering, pattern);
      return lowering.src(tree.node(pattern, sx::ValueBindingPattern::pattern));
    }
  }
  std::string text = lowering.src(argument);
  if (text == "_") return std::nullopt;
  return text::replaceAll(text::replaceAll(text, "let ", ""), "var ", "");
}

// allVar: the whole pattern stands after `var` («case var .done(x)»).
IRPattern lowerExpressionPattern(const SwiftLowering& lowering, NodeId expr, bool allVar) {
  const SyntaxTree& tree = lowering.tree;
  if (tree.is(expr, SyntaxKind::functionCallExpr)) {
    NodeId callee = tree.node(expr, sx::FunctionCallExpr::calledExpression);
    if (tree.is(callee, SyntaxKind::memberAccessExpr)) {
      NodeId name = tree.node(callee, sx::MemberAccessExpr::declName);
      IRPattern::enumCase result{std::string(tree.tokenText(name, sx::DeclReferenceExpr::baseName)), {}};
      if (NodeId base = tree.node(callee, sx::MemberAccessExpr::base)) result.type = lowering.src(base);
      std::vector<bool> isVar;
      for (NodeId argument : tree.elements(tree.node(expr, sx::FunctionCallExpr::arguments))) {
        bool changeable = allVar;
        result.bindings.push_back(caseBinding(lowering, tree.node(argument, sx::LabeledExpr::expression), changeable));
        isVar.push_back(changeable);
      }
      // A binding in the place of one that was dropped must not take its `var`.
      for (std::size_t i = 0; lowering.written && i < isVar.size(); ++i) {
        if (isVar[i]) {
          lowering.written->varBindings.insert(&result.bindings[i]);
        } else {
          lowering.written->varBindings.erase(&result.bindings[i]);
        }
      }
      return result;
    }
  }
  if (tree.is(expr, SyntaxKind::memberAccessExpr) && !tree.node(expr, sx::MemberAccessExpr::base)) {
    NodeId name = tree.node(expr, sx::MemberAccessExpr::declName);
    return IRPattern::enumCase{std::string(tree.tokenText(name, sx::DeclReferenceExpr::baseName)), {}};
  }
  // «let x?» is «.some(let x)».
  if (tree.is(expr, SyntaxKind::optionalChainingExpr)) {
    std::string name = lowering.src(tree.node(expr, sx::OptionalChainingExpr::expression));
    IRPattern::enumCase result{"some", {}};
    result.bindings.emplace_back(name == "_" ? std::nullopt : std::optional(std::move(name)));
    if (lowering.written && allVar) lowering.written->varBindings.insert(&result.bindings.front());
    return result;
  }
  // «let e as T»: the value as a T, under the name when one is written.
  if (tree.is(expr, SyntaxKind::asExpr) && !tree.tokenOf(expr, sx::AsExpr::questionOrExclamationMark)) {
    std::string name = lowering.src(tree.node(expr, sx::AsExpr::expression));
    IRType type = lowering.lowerType(tree.node(expr, sx::AsExpr::type));
    if (name == "_") return IRPattern::cast{std::nullopt, std::move(type)};
    return IRPattern::cast{std::move(name), std::move(type)};
  }
  return IRPattern::expr{lowering.lowerExpr(expr)};
}

// «#warning("…")»: a message of the Swift compiler's, which runs no code.
bool isWarningDirective(const SyntaxTree& tree, NodeId item) {
  if (tree.is(item, SyntaxKind::macroExpansionExpr))
    return tree.tokenText(item, sx::MacroExpansionExpr::macroName) == "warning";
  if (tree.is(item, SyntaxKind::macroExpansionDecl))
    return tree.tokenText(item, sx::MacroExpansionDecl::macroName) == "warning";
  return false;
}

template <typename Slot>
std::optional<std::string> labelOf(const SyntaxTree& tree, NodeId stmt, Slot slot) {
  const std::string_view label = tree.tokenText(stmt, slot);
  if (label.empty()) return std::nullopt;
  return std::string(label);
}

// A labelled loop or switch carries its label; a labelled `if` or `do`,
// which a `break` of its label leaves too, stays untranslated.
IRStmt lowerLabeled(const SwiftLowering& lowering, NodeId stmt) {
  IRStmt inner = lowering.lowerStmt(lowering.tree.node(stmt, sx::LabeledStmt::statement));
  std::optional<std::string> label = labelOf(lowering.tree, stmt, sx::LabeledStmt::label);
  const auto labelled = [&](auto* loop) {
    if (!loop) return false;
    loop->label = std::move(label);
    return true;
  };
  if (labelled(inner.as<IRStmt::forIn>()) || labelled(inner.as<IRStmt::whileLoop>()) ||
      labelled(inner.as<IRStmt::repeatWhile>()) || labelled(inner.as<IRStmt::switchStmt>())) {
    return inner;
  }
  return unsupportedStmt(lowering, stmt);
}

}  // namespace

std::vector<IRStmt> SwiftLowering::lowerBlock(NodeId itemList) const {
  std::vector<IRStmt> result;
  // A run of stray items (see StrayRun and isStray) is one unsupported statement.
  StrayRun<std::vector<IRStmt>> run;
  const auto flush = [&] {
    run.flush([&](std::vector<IRStmt> stmts) { std::move(stmts.begin(), stmts.end(), std::back_inserter(result)); },
              [&](std::string_view text, std::uint32_t pieces) {
                result.emplace_back(IRStmt::unsupported{shownRun(text), countOf(pieces)});
              });
  };
  for (NodeId element : tree.elements(itemList)) {
    NodeId item = tree.is(element, SyntaxKind::codeBlockItem) ? tree.node(element, sx::CodeBlockItem::item) : element;
    if (!item || isWarningDirective(tree, item)) continue;
    const std::uint32_t setAside = setAsideTokens(item);
    if (setAside || (!run.empty() && isStray(element, false))) {
      run.add(tree.src(item), std::nullopt, std::max(setAside, 1u));
      continue;
    }
    std::vector<IRStmt> stmts;
    switch (tree.category(item)) {
      case SyntaxCategory::decl: stmts = lowerLocalDecl(item); break;
      case SyntaxCategory::stmt: stmts.push_back(lowerStmt(item)); break;
      case SyntaxCategory::expr: stmts.push_back(lowerExprStmt(item)); break;
      default: stmts.push_back(unsupportedStmt(*this, item)); break;
    }
    if (isStray(element, hasNoIRForm(stmts))) {
      run.add(tree.src(item), std::move(stmts));
      continue;
    }
    flush();
    std::move(stmts.begin(), stmts.end(), std::back_inserter(result));
  }
  flush();
  return result;
}

std::vector<IRStmt> SwiftLowering::lowerLocalDecl(NodeId decl) const {
  if (tree.is(decl, SyntaxKind::variableDecl)) return lowerLocalVariable(*this, decl);
  std::vector<IRStmt> result;
  if (tree.is(decl, SyntaxKind::functionDecl)) {
    result.emplace_back(IRStmt::localFunc{lowerFunction(decl)});
  } else if (std::optional<IRTypeDecl> type = lowerTypeDecl(decl)) {
    result.emplace_back(IRStmt::localType{std::move(*type)});
  } else {
    result.push_back(unsupportedStmt(*this, decl));
  }
  return result;
}

IRStmt SwiftLowering::lowerStmt(NodeId stmt) const {
  switch (stmt ? tree.kind(stmt) : SyntaxKind::missingStmt) {
    case SyntaxKind::expressionStmt:
      return lowerExprStmt(tree.node(stmt, sx::ExpressionStmt::expression));
    case SyntaxKind::returnStmt: {
      NodeId value = tree.node(stmt, sx::ReturnStmt::expression);
      if (!value) return IRStmt::ret{};
      return IRStmt::ret{Box<IRExpr>(lowerExpr(value))};
    }
    case SyntaxKind::guardStmt: {
      std::vector<IRCondition> conds = lowerConditions(tree.node(stmt, sx::GuardStmt::conditions));
      return IRStmt::guardStmt{std::move(conds), blockBody(*this, tree.node(stmt, sx::GuardStmt::body))};
    }
    case SyntaxKind::forStmt:
      return lowerFor(*this, stmt);
    case SyntaxKind::whileStmt: {
      std::vector<IRCondition> conds = lowerConditions(tree.node(stmt, sx::WhileStmt::conditions));
      return IRStmt::whileLoop{std::move(conds), blockBody(*this, tree.node(stmt, sx::WhileStmt::body))};
    }
    case SyntaxKind::repeatStmt: {
      std::vector<IRStmt> body = blockBody(*this, tree.node(stmt, sx::RepeatStmt::body));
      return IRStmt::repeatWhile{std::move(body), lowerExpr(tree.node(stmt, sx::RepeatStmt::condition))};
    }
    case SyntaxKind::breakStmt:
      return IRStmt::breakStmt{labelOf(tree, stmt, sx::BreakStmt::label)};
    case SyntaxKind::continueStmt:
      return IRStmt::continueStmt{labelOf(tree, stmt, sx::ContinueStmt::label)};
    case SyntaxKind::labeledStmt:
      return lowerLabeled(*this, stmt);
    case SyntaxKind::throwStmt:
      return IRStmt::throwStmt{lowerExpr(tree.node(stmt, sx::ThrowStmt::expression))};
    case SyntaxKind::deferStmt:
      return IRStmt::defer_{blockBody(*this, tree.node(stmt, sx::DeferStmt::body))};
    case SyntaxKind::doStmt:
      return lowerDo(*this, stmt);
    default:
      return unsupportedStmt(*this, stmt);
  }
}

IRStmt SwiftLowering::lowerExprStmt(NodeId expr) const {
  if (tree.is(expr, SyntaxKind::ifExpr)) return lowerIf(expr);
  if (tree.is(expr, SyntaxKind::switchExpr)) return lowerSwitch(expr);
  if (tree.is(expr, SyntaxKind::infixOperatorExpr)) {
    NodeId op = tree.node(expr, sx::InfixOperatorExpr::operator_);
    std::string text;
    if (tree.is(op, SyntaxKind::assignmentExpr)) {
      text = "=";
    } else if (tree.is(op, SyntaxKind::binaryOperatorExpr)) {
      std::string_view written = tree.tokenText(op, sx::BinaryOperatorExpr::operator_);
      for (std::string_view compound : compoundAssignments)
        if (written == compound) text = written;
    }
    if (!text.empty()) {
      IRExpr target = lowerExpr(tree.node(expr, sx::InfixOperatorExpr::leftOperand));
      IRExpr value = lowerExpr(tree.node(expr, sx::InfixOperatorExpr::rightOperand));
      return IRStmt::assign{std::move(target), std::move(text), std::move(value)};
    }
  }
  return IRStmt::expr{lowerExpr(expr)};
}

IRStmt SwiftLowering::lowerIf(NodeId ifNode) const {
  std::vector<IRCondition> conds = lowerConditions(tree.node(ifNode, sx::IfExpr::conditions));
  std::vector<IRStmt> then = blockBody(*this, tree.node(ifNode, sx::IfExpr::body));
  std::optional<std::vector<IRStmt>> els;
  NodeId elseBody = tree.node(ifNode, sx::IfExpr::elseBody);
  if (tree.is(elseBody, SyntaxKind::ifExpr)) {
    els.emplace();
    els->push_back(lowerIf(elseBody));
  } else if (elseBody) {
    els = blockBody(*this, elseBody);
  }
  return IRStmt::ifStmt{std::move(conds), std::move(then), std::move(els)};
}

IRStmt SwiftLowering::lowerSwitch(NodeId switchNode) const {
  IRExpr subject = lowerExpr(tree.node(switchNode, sx::SwitchExpr::subject));
  std::vector<IRSwitchCase> cases;
  // Stray cases: a label the parser could not read in full, without a body.
  // A run of them is one case, its one pattern their text.
  const auto stray = [&](NodeId element) {
    return tree.is(element, SyntaxKind::switchCase) && tree.elements(tree.node(element, sx::SwitchCase::statements)).empty() &&
           readInPart(tree.node(element, sx::SwitchCase::label));
  };
  forEachRun(tree.node(switchNode, sx::SwitchExpr::cases), stray, [&](const ElementRun& run) {
    const NodeId element = run.first;
    if (run.length > 1) {
      std::vector<IRPattern> patterns;
      patterns.emplace_back(IRPattern::expr{IRExpr::unsupported{shownRun(runText(run)), run.length}});
      cases.push_back(IRSwitchCase{.patterns = std::move(patterns), .body = {}});
      return;
    }
    // Cases inside an `#if` among the cases are lost.
    if (!tree.is(element, SyntaxKind::switchCase)) return;
    IRSwitchCase switchCase{.patterns = {}, .body = lowerBlock(tree.node(element, sx::SwitchCase::statements))};
    NodeId label = tree.node(element, sx::SwitchCase::label);
    if (tree.is(label, SyntaxKind::switchCaseLabel)) {
      for (NodeId item : tree.elements(tree.node(label, sx::SwitchCaseLabel::caseItems))) {
        IRPattern pattern = lowerPattern(tree.node(item, sx::SwitchCaseItem::pattern));
        if (NodeId where = tree.node(item, sx::SwitchCaseItem::whereClause)) {
          pattern = IRPattern::guarded{std::move(pattern), lowerExpr(tree.node(where, sx::WhereClause::condition))};
        }
        switchCase.patterns.push_back(std::move(pattern));
      }
    }
    cases.push_back(std::move(switchCase));
  });
  return IRStmt::switchStmt{std::move(subject), std::move(cases)};
}

std::vector<IRCondition> SwiftLowering::lowerConditions(NodeId conditionList) const {
  std::vector<IRCondition> result;
  const auto conditionOf = [&](NodeId element) { return tree.node(element, sx::ConditionElement::condition); };
  forEachRun(conditionList, [&](NodeId element) { return unwritten(conditionOf(element)); }, [&](const ElementRun& run) {
    NodeId condition = conditionOf(run.first);
    if (run.length > 1) {
      result.emplace_back(IRCondition::bool_{lowerExprRun(run, conditionOf)});
    } else if (tree.is(condition, SyntaxKind::availabilityCondition)) {
      // The app runs on a platform that has every version a check asks for,
      // as the pre-pass holds every version test of an #if.
      const bool unavailable = tree.tokenText(condition, sx::AvailabilityCondition::availabilityKeyword) == "#unavailable";
      result.emplace_back(IRCondition::bool_{IRExpr::boolLit{!unavailable}});
    } else if (tree.is(condition, SyntaxKind::matchingPatternCondition)) {
      IRPattern pattern = lowerPattern(tree.node(condition, sx::MatchingPatternCondition::pattern));
      NodeId initializer = tree.node(condition, sx::MatchingPatternCondition::initializer);
      result.emplace_back(
          IRCondition::casePattern{std::move(pattern), lowerExpr(tree.node(initializer, sx::InitializerClause::value))});
    } else if (tree.is(condition, SyntaxKind::optionalBindingCondition)) {
      std::string name = src(tree.node(condition, sx::OptionalBindingCondition::pattern));
      NodeId initializer = tree.node(condition, sx::OptionalBindingCondition::initializer);
      IRExpr value = initializer ? lowerExpr(tree.node(initializer, sx::InitializerClause::value)) : IRExpr::ident{name};
      IRCondition::optionalBinding binding{std::move(name), std::move(value)};
      if (tree.tokenText(condition, sx::OptionalBindingCondition::bindingSpecifier) == "var") binding.isVar = true;
      result.emplace_back(std::move(binding));
    } else {
      result.emplace_back(IRCondition::bool_{lowerExpr(condition)});
    }
  });
  return result;
}

IRPattern SwiftLowering::lowerPattern(NodeId pattern) const {
  if (tree.is(pattern, SyntaxKind::wildcardPattern)) return IRPattern::wildcard{};
  if (tree.is(pattern, SyntaxKind::isTypePattern)) {
    return IRPattern::cast{std::nullopt, lowerType(tree.node(pattern, sx::IsTypePattern::type))};
  }
  if (tree.is(pattern, SyntaxKind::expressionPattern))
    return lowerExpressionPattern(*this, tree.node(pattern, sx::ExpressionPattern::expression), false);
  if (tree.is(pattern, SyntaxKind::valueBindingPattern)) {
    NodeId bound = tree.node(pattern, sx::ValueBindingPattern::pattern);
    // «let x»: the whole value under a name.
    if (tree.is(bound, SyntaxKind::identifierPattern))
      return IRPattern::binding{std::string(tree.tokenText(bound, sx::IdentifierPattern::identifier))};
    if (tree.is(bound, SyntaxKind::expressionPattern)) {
      return lowerExpressionPattern(*this, tree.node(bound, sx::ExpressionPattern::expression),
                                    bindsVariable(*this, pattern));
    }
    return lowerPattern(bound);
  }
  return IRPattern::wildcard{};
}

}  // namespace tovrane
