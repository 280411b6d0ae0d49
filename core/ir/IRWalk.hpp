/*
 * Walks a stretch of IR in source order, calling the visitor for a node before its children. The
 * walk overloads handle records directly and std::visit each decl, expression or statement into
 * declCase, exprCase or stmtCase. Conditions, patterns and types are tested case by case with
 * as<>. The visitor is held by reference and keeps any state of its own. Leaf cases fall to
 * catch-all templates that walk nothing further.
 */
#pragma once
// A walk over every expression and every written type of a stretch of IR,
// in source order, for passes that look at all of them alike. The visitor
// has `void expr(const IRExpr&)` and `void type(const IRType&)`, and may
// have `void stmt(const IRStmt&)`; each is called before the node's
// children are walked. The depth is the tree's,
// which the parser's nesting limit bounds, as it does for every walk.
#include <optional>
#include <variant>
#include <vector>

#include "core/ir/IR.hpp"

namespace tovrane {

template <typename Visitor>
class IRWalk {
 public:
  // Only a reference is kept, so the visitor must outlive every walk call made through this
  // object.
  explicit IRWalk(Visitor& visitor) : visitor_(visitor) {}

  // Entry point for a whole file: each of its decls is walked in order.
  void walk(const IRFile& file) { all(file.decls); }
  // «this->» spelled out in the visiting lambdas: clang 14 takes a generic
  // lambda's call of a member for no use of the captured this.
  void walk(const IRDecl& decl) {
    std::visit([this](const auto& node) { this->declCase(node); }, decl.node);
  }
  void walk(const IRTypeDecl& decl) {
    all(decl.properties);
    all(decl.functions);
    for (const IREnumCase& enumCase : decl.cases) {
      all(enumCase.associated);
      if (enumCase.rawValue) walk(*enumCase.rawValue);
    }
    all(decl.nested);
    // Only the aliased type is walked; the alias name is skipped.
    for (const auto& [name, aliased] : decl.typealiases) walk(aliased);
  }
  void walk(const IRProperty& property) {
    walk(property.type);
    if (property.wrapperArgs) all(*property.wrapperArgs);
    if (property.initializer) walk(*property.initializer);
    if (property.getter) all(*property.getter);
    if (property.setter) all(*property.setter);
    if (property.willSet) all(property.willSet->body);
    if (property.didSet) all(property.didSet->body);
  }
  void walk(const IRFunction& function) {
    all(function.params);
    if (function.returnType) walk(*function.returnType);
    if (function.body) all(*function.body);
  }
  void walk(const IRParam& param) {
    walk(param.type);
    if (param.defaultValue) walk(*param.defaultValue);
  }
  // visitor_.type runs first, then the type's components. A type holds one case, so at most one of
  // the following tests matches, and inferred matches none.
  void walk(const IRType& type) {
    visitor_.type(type);
    if (const auto* t = type.as<IRType::named>()) all(t->args);
    if (const auto* t = type.as<IRType::optional>()) walk(*t->wrapped);
    if (const auto* t = type.as<IRType::array>()) walk(*t->element);
    if (const auto* t = type.as<IRType::dictionary>()) {
      walk(*t->key);
      walk(*t->value);
    }
    if (const auto* t = type.as<IRType::tuple>()) all(t->elements);
    if (const auto* t = type.as<IRType::function>()) {
      all(t->params);
      walk(*t->result);
    }
  }
  void walk(const IRExpr& value) {
    visitor_.expr(value);
    std::visit([this](const auto& node) { this->exprCase(node); }, value.node);
  }
  void walk(const IRStmt& stmt) {
    // Compile-time detection: a visitor without a stmt member still compiles, and the hook is
    // simply skipped.
    if constexpr (requires { visitor_.stmt(stmt); }) visitor_.stmt(stmt);
    std::visit([this](const auto& node) { this->stmtCase(node); }, stmt.node);
  }
  void walk(const IRCondition& cond) {
    if (const auto* c = cond.as<IRCondition::bool_>()) walk(*c->value);
    if (const auto* c = cond.as<IRCondition::optionalBinding>()) walk(*c->value);
    if (const auto* c = cond.as<IRCondition::casePattern>()) {
      walk(*c->pattern);
      walk(*c->value);
    }
  }
  // Only expression patterns and guarded patterns lead to more IR here; every other pattern adds
  // nothing.
  void walk(const IRPattern& pattern) {
    if (const auto* p = pattern.as<IRPattern::expr>()) walk(*p->value);
    if (const auto* p = pattern.as<IRPattern::guarded>()) {
      walk(*p->pattern);
      walk(*p->condition);
    }
  }
  void walk(const IRArg& arg) { walk(arg.value); }
  void walk(const IRDictEntry& entry) {
    walk(entry.key);
    walk(entry.value);
  }
  void walk(const IRStringPart& part) {
    if (const auto* p = part.as<IRStringPart::interp>()) walk(*p->value);
  }
  void walk(const IRSwitchCase& switchCase) {
    all(switchCase.patterns);
    all(switchCase.body);
  }

 private:
  template <typename Items>
  void all(const Items& items) {
    for (const auto& item : items) walk(item);
  }
  void declCase(const IRDecl::type& d) { walk(*d.decl); }
  void declCase(const IRDecl::function& d) { walk(*d.decl); }
  void declCase(const IRDecl::variable& d) { walk(*d.property); }
  void declCase(const IRDecl::typeAlias& d) { walk(*d.aliased); }
  void declCase(const IRDecl::unsupported&) {}

  // base is optional; a member with no base walks nothing further.
  void exprCase(const IRExpr::member& e) {
    if (e.base) walk(**e.base);
  }
  void exprCase(const IRExpr::call& e) {
    walk(*e.callee);
    all(e.args);
    all(e.trailing);
  }
  void exprCase(const IRExpr::subscriptExpr& e) {
    walk(*e.base);
    all(e.args);
  }
  void exprCase(const IRExpr::binary& e) {
    walk(*e.lhs);
    walk(*e.rhs);
  }
  void exprCase(const IRExpr::prefix& e) { walk(*e.operand); }
  void exprCase(const IRExpr::postfix& e) { walk(*e.operand); }
  void exprCase(const IRExpr::ternary& e) {
    walk(*e.cond);
    walk(*e.thenValue);
    walk(*e.elseValue);
  }
  // Only the closure's body statements are walked.
  void exprCase(const IRExpr::closure& e) { all(e.value->body); }
  void exprCase(const IRExpr::arrayLit& e) { all(e.elements); }
  void exprCase(const IRExpr::dictLit& e) { all(e.entries); }
  void exprCase(const IRExpr::tuple& e) { all(e.elements); }
  void exprCase(const IRExpr::cast& e) {
    walk(*e.value);
    walk(*e.type);
  }
  void exprCase(const IRExpr::tryExpr& e) { walk(*e.value); }
  void exprCase(const IRExpr::awaitExpr& e) { walk(*e.value); }
  void exprCase(const IRExpr::range& e) {
    if (e.lower) walk(**e.lower);
    if (e.upper) walk(**e.upper);
  }
  void exprCase(const IRExpr::ifExpr& e) { walk(*e.stmt); }
  void exprCase(const IRExpr::stringLit& e) { all(e.parts); }
  // Non-template overloads above win over this template for their own case types. Every other case
  // (identifiers, literals, selfRef, unsupported) lands here and walks nothing. A new case with
  // children is therefore skipped silently until it gets an overload above.
  template <typename Leaf>
  void exprCase(const Leaf&) {}

  void stmtCase(const IRStmt::expr& s) { walk(*s.value); }
  // type is dereferenced unconditionally, so every local is expected to carry a type, while its
  // value may be absent.
  void stmtCase(const IRStmt::local& s) {
    walk(*s.type);
    if (s.value) walk(**s.value);
  }
  void stmtCase(const IRStmt::destructure& s) { walk(*s.value); }
  void stmtCase(const IRStmt::assign& s) {
    walk(*s.target);
    walk(*s.value);
  }
  void stmtCase(const IRStmt::ret& s) {
    if (s.value) walk(**s.value);
  }
  void stmtCase(const IRStmt::ifStmt& s) {
    all(s.conds);
    all(s.then);
    if (s.els) all(*s.els);
  }
  void stmtCase(const IRStmt::guardStmt& s) {
    all(s.conds);
    all(s.els);
  }
  void stmtCase(const IRStmt::forIn& s) {
    walk(*s.seq);
    all(s.body);
  }
  void stmtCase(const IRStmt::whileLoop& s) {
    all(s.conds);
    all(s.body);
  }
  void stmtCase(const IRStmt::repeatWhile& s) {
    all(s.body);
    walk(*s.cond);
  }
  void stmtCase(const IRStmt::switchStmt& s) {
    walk(*s.subject);
    all(s.cases);
  }
  void stmtCase(const IRStmt::doCatch& s) {
    all(s.body);
    if (s.catchBody) all(*s.catchBody);
    if (s.clauses) all(*s.clauses);
  }
  void stmtCase(const IRStmt::throwStmt& s) { walk(*s.value); }
  void stmtCase(const IRStmt::defer_& s) { all(s.body); }
  void stmtCase(const IRStmt::localFunc& s) { walk(*s.function); }
  void stmtCase(const IRStmt::localType& s) { walk(*s.decl); }
  // break, continue, unsupported and every other statement without an overload above end the walk
  // here.
  template <typename Leaf>
  void stmtCase(const Leaf&) {}

  // A reference, so the walk's calls update the caller's visitor object itself.
  Visitor& visitor_;
};

}  // namespace tovrane
