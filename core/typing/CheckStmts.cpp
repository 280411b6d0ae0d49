// Statements: each simple statement is solved as a whole; a compound one
// (if, loops, switch) solves its own expressions (conditions, sequence,
// subject) and then each statement of its blocks. Inside a closure every
// statement belongs to the statement the closure stands in, since what the
// closure's body gives decides the types around it.
#include <algorithm>

#include "core/support/Text.hpp"
#include "core/typing/Checker.hpp"

namespace tovrane::typing {
namespace {

// The name a payload binding binds: «x», «let x», «var x», «x?»; none for
// «_» or an expression pattern.
std::optional<std::string> bindingName(std::string_view binding) {
  // Strips blanks, then a leading «let » and a leading «var », then one trailing «?», so «let x?»
  // gives «x» and «var  y» gives «y».
  binding = text::trimBlanks(binding);
  for (std::string_view keyword : {"let ", "var "}) {
    if (binding.starts_with(keyword)) binding = text::trimBlanks(binding.substr(keyword.size()));
  }
  if (binding.ends_with("?")) binding = text::trimBlanks(binding.substr(0, binding.size() - 1));
  if (binding.empty() || binding == "_") return std::nullopt;
  // Cast before std::isalpha, whose behaviour is undefined for negative char values such as the
  // bytes of a UTF-8 name.
  const unsigned char first = static_cast<unsigned char>(binding.front());
  // A binding starts with a letter, «_», a backtick, a non-ASCII byte, or «(» for a tuple that
  // bindLoopVariable later splits; anything else, such as «0» or «.some», is taken as an
  // expression pattern and binds nothing.
  if (!(first == '_' || first == '`' || first == '(' || first >= 0x80 || std::isalpha(first))) return std::nullopt;
  return std::string(binding);
}

// These statements open their own statements for their parts, and local functions and types have
// their bodies checked as code of their own, so none of them is run inside one enclosing
// statement.
bool isCompound(const IRStmt& value) {
  return value.is<IRStmt::ifStmt>() || value.is<IRStmt::guardStmt>() || value.is<IRStmt::forIn>() ||
         value.is<IRStmt::whileLoop>() || value.is<IRStmt::repeatWhile>() || value.is<IRStmt::switchStmt>() ||
         value.is<IRStmt::doCatch>() || value.is<IRStmt::defer_>() || value.is<IRStmt::localFunc>() ||
         value.is<IRStmt::localType>();
}

}  // namespace

// A simple statement is one statement, settled as soon as it ends. A compound one goes to stmt
// bare, because statement settles only when the outermost open one closes, and wrapping a loop
// would keep its whole body in a single solve.
void Checker::stmts(const std::vector<IRStmt>& list) {
  for (const IRStmt& value : list) {
    if (isCompound(value)) {
      stmt(value);
    } else {
      statement([&] { stmt(value); });
    }
  }
}

// The pushed frame holds the block's names and popping it drops them; settle skips the recorded
// entries of frames no longer open.
void Checker::block(const std::vector<IRStmt>& list) {
  frames_.emplace_back();
  stmts(list);
  frames_.pop_back();
}

void Checker::stmt(const IRStmt& value) {
  if (const auto* s = value.as<IRStmt::expr>()) {
    expr(*s->value);
  } else if (const auto* s = value.as<IRStmt::local>()) {
    // A written type wins: the initializer is checked against it. Only an unwritten type takes the
    // initializer's type, e.g. «var n = 1» takes what the literal settles to.
    const std::optional<TypeId> written = decls_.resolve(*s->type, code().decl);
    TypeId type = written.value_or(TypeArena::unknown);
    if (s->value) {
      const TypeId found = expr(**s->value, type);
      if (!written) type = found;
    }
    // Declared after the initializer is checked, so a same-named name used inside the initializer
    // still finds the outer one.
    declareNode(s, type);
    declare(s->name, type);
  } else if (const auto* s = value.as<IRStmt::destructure>()) {
    // Names past the tuple's arity, or over a value that does not resolve to a tuple, get unknown:
    // «let (a, b, c) = (1, 2)» leaves c unknown.
    const TypeId tuple = solver().resolved(expr(*s->value));
    const TypeNode& node = arena_.node(tuple);
    for (std::size_t i = 0; i < s->names.size(); ++i) {
      const bool known = node.kind == TypeKind::tuple && i < node.children.size();
      declare(s->names[i], known ? node.children[i] : TypeArena::unknown);
    }
  } else if (const auto* s = value.as<IRStmt::assign>()) {
    // The target's type is handed down, so an implicit member or literal on the right is typed by
    // what it is assigned to.
    const TypeId target = expr(*s->target);
    expr(*s->value, target);
  } else if (const auto* s = value.as<IRStmt::ret>()) {
    // The value is expected to be the current code's return type; a bare return checks nothing.
    if (s->value) expr(**s->value, code().returns);
  } else if (const auto* s = value.as<IRStmt::ifStmt>()) {
    // The conditions' bindings live in this frame and are seen by the then block. The frame is
    // popped before the else block, which does not see them.
    frames_.emplace_back();
    statement([&] { conditions(s->conds); });
    block(s->then);
    frames_.pop_back();
    if (s->els) block(*s->els);
  } else if (const auto* s = value.as<IRStmt::guardStmt>()) {
    // What a guard binds is known after it, in the block it stands in.
    statement([&] { conditions(s->conds); });
    block(s->els);
  } else if (const auto* s = value.as<IRStmt::forIn>()) {
    // Set inside the statement below; it stays unknown where the sequence gives no element type.
    TypeId element = TypeArena::unknown;
    frames_.emplace_back();
    statement([&] {
      element = elementOf(expr(*s->seq));
      declareNode(s, element);
      bindLoopVariable(s->name, element);
    });
    // The body's own frame sits inside the one holding the loop variable, and both are popped
    // after it.
    block(s->body);
    frames_.pop_back();
  } else if (const auto* s = value.as<IRStmt::whileLoop>()) {
    frames_.emplace_back();
    statement([&] { conditions(s->conds); });
    block(s->body);
    frames_.pop_back();
  } else if (const auto* s = value.as<IRStmt::repeatWhile>()) {
    // The body comes first, in its own frame, so the condition checked after it does not see the
    // body's names.
    block(s->body);
    statement([&] { expr(*s->cond, libraryType("Bool")); });
  } else if (const auto* s = value.as<IRStmt::switchStmt>()) {
    TypeId subject = TypeArena::unknown;
    // The subject is settled in a statement of its own before any case, so each case's patterns
    // are tested against its finished type.
    statement([&] { subject = solver().resolved(expr(*s->subject)); });
    for (const IRSwitchCase& switchCase : s->cases) {
      // One frame per case holds the names its patterns bind. The body uses stmts, not block,
      // because that frame already holds them.
      frames_.emplace_back();
      statement([&] {
        for (const IRPattern& casePattern : switchCase.patterns) pattern(casePattern, subject);
      });
      stmts(switchCase.body);
      frames_.pop_back();
    }
  } else if (const auto* s = value.as<IRStmt::doCatch>()) {
    block(s->body);
    // The catch body sees `error` typed as the library's Error, in a frame popped before the
    // clauses are checked.
    frames_.emplace_back();
    declare("error", libraryType("Error"));
    if (s->catchBody) stmts(*s->catchBody);
    frames_.pop_back();
    // A clause's patterns test the thrown error; the catch-all names it `error`.
    for (std::size_t i = 0; s->clauses && i < s->clauses->size(); ++i) {
      const IRSwitchCase& clause = (*s->clauses)[i];
      frames_.emplace_back();
      statement([&] {
        if (clause.patterns.empty()) declare("error", libraryType("Error"));
        for (const IRPattern& casePattern : clause.patterns) pattern(casePattern, libraryType("Error"));
      });
      stmts(clause.body);
      frames_.pop_back();
    }
  } else if (const auto* s = value.as<IRStmt::throwStmt>()) {
    expr(*s->value);
  } else if (const auto* s = value.as<IRStmt::defer_>()) {
    block(s->body);
  } else if (const auto* s = value.as<IRStmt::localFunc>()) {
    // The local function's code is the current one marked as a closure, so local() keeps looking
    // into the blocks around it.
    const IRFunction& function = *s->function;
    Code around = code();
    around.closure = true;
    // Declared first: it may call itself.
    std::vector<TypeId> params;
    DeclContext context = around.decl;
    // The function's generic parameters join a copy of the context so its parameter and result
    // types can name them; checkFunction adds them again to its own copy of around.
    const std::vector<ParamId> generics = decls_.functionParams(function);
    context.params.insert(context.params.end(), generics.begin(), generics.end());
    for (const IRParam& param : function.params) params.push_back(paramType(param, context));
    // With no written return type the result is Void; a written one that does not resolve is
    // unknown.
    const TypeId result = function.returnType ? decls_.resolve(*function.returnType, context).value_or(TypeArena::unknown)
                                              : arena_.voidType();
    declare(function.name, arena_.function(std::move(params), result));
    checkFunction(function, around);
  } else if (const auto* s = value.as<IRStmt::localType>()) {
    // The type is added to the current code's own context, so the statements after it in this code
    // can name it.
    const DeclId id = decls_.addLocalType(*s->decl, code().decl);
    code().decl.localTypes.emplace_back(s->decl->name, id);
    checkTypeDecl(*s->decl, id);
  }
}

// Conditions are solved in order in the caller's frame, so a later condition sees what an earlier
// one binds, as in «if let a = x, a > 0».
void Checker::conditions(const std::vector<IRCondition>& conds) {
  for (const IRCondition& cond : conds) {
    if (const auto* c = cond.as<IRCondition::bool_>()) {
      expr(*c->value, libraryType("Bool"));
    } else if (const auto* c = cond.as<IRCondition::optionalBinding>()) {
      const TypeId found = solver().resolved(expr(*c->value));
      const TypeId bound = arena_.kind(found) == TypeKind::optional ? arena_.node(found).children.front() : found;
      declareNode(c, bound);
      declare(c->name, bound);
    } else if (const auto* c = cond.as<IRCondition::casePattern>()) {
      const TypeId subject = solver().resolved(expr(*c->value));
      pattern(*c->pattern, subject);
    }
  }
}

void Checker::pattern(const IRPattern& value, TypeId subject) {
  if (const auto* p = value.as<IRPattern::expr>()) {
    // A range is tested against the subject: its bounds have the subject's type.
    if (const auto* range = p->value->as<IRExpr::range>()) {
      // «..<» gives Range and any other operator ClosedRange; with an Int subject, «1..<5» expects
      // Range<Int>. Without the library type, the range is checked with nothing expected.
      const char* rangeName = range->op == "..<" ? "Range" : "ClosedRange";
      TypeId expected = TypeArena::unknown;
      if (const std::optional<DeclId> decl = decls_.library(rangeName)) expected = decls_.nominalType(*decl, {subject});
      expr(*p->value, expected);
      return;
    }
    // «(let x, 0)»: each element a pattern of the subject's element.
    if (const auto* tuple = p->value->as<IRExpr::tuple>()) {
      const TypeId whole = solver().resolved(subject);
      // Only a tuple subject of the same arity is taken apart. Otherwise the whole tuple is
      // checked as one expression against the subject.
      if (arena_.kind(whole) == TypeKind::tuple && arena_.node(whole).children.size() == tuple->elements.size()) {
        for (std::size_t i = 0; i < tuple->elements.size(); ++i) {
          const TypeId element = arena_.node(whole).children[i];
          const IRExpr& value = tuple->elements[i].value;
          const auto* name = value.as<IRExpr::ident>();
          // An element written «_», «let x» or «var x» binds the element's type; any other element
          // is an expression checked against it.
          if (name && (name->name == "_" || name->name.starts_with("let ") || name->name.starts_with("var "))) {
            bindLoopVariable(name->name, element);
          } else {
            expr(value, element);
          }
        }
        // The tuple itself is recorded with the resolved tuple type, and the unresolved subject is
        // recorded as expected.
        record(*p->value, whole, subject);
        return;
      }
    }
    expr(*p->value, subject);
  } else if (const auto* p = value.as<IRPattern::enumCase>()) {
    const TypeId owner = solver().resolved(subject);
    std::vector<TypeId> payload;
    // «some» and «none» on an optional subject are the optional's own cases and are not looked up
    // as members.
    const bool optionalCase = arena_.kind(owner) == TypeKind::optional && (p->name == "some" || p->name == "none");
    // Takes the payload of the case in the type cases; false when it has no such case.
    const auto payloadOf = [&](TypeId cases) {
      for (const Found& found : membersOf(arena_.unwrapped(cases), p->name, true)) {
        if (!found.member.enumCase) continue;
        const TypeNode& node = arena_.node(found.type);
        // A case with a payload has a function type; all its children but the last, the result,
        // are the payload. A case without a payload still answers true, with an empty payload.
        if (node.kind == TypeKind::function) payload.assign(node.children.begin(), node.children.end() - 1);
        return true;
      }
      return false;
    };
    if (optionalCase) {
      // Only «some» has a payload, the wrapped type; «none» leaves it empty.
      if (p->name == "some") payload.push_back(arena_.node(owner).children.front());
    } else if (!payloadOf(owner) && p->type) {
      // «CartError.unknownSku(let name)» names its enumeration where the
      // subject does not tell it (a thrown error).
      if (const std::optional<TypeId> written = decls_.resolveName(*p->type, code().decl)) payloadOf(*written);
    }
    for (std::size_t i = 0; i < p->bindings.size(); ++i) {
      if (!p->bindings[i]) continue;
      const std::optional<std::string> name = bindingName(*p->bindings[i]);
      if (!name) continue;
      // A binding beyond the payload, or where no case was found, is unknown.
      const TypeId type = i < payload.size() ? payload[i] : TypeArena::unknown;
      // A parenthesized binding such as «(let a, let b)» is split into the elements of a tuple
      // payload.
      if (name->starts_with("(")) {
        bindLoopVariable(*name, type);
      } else {
        declare(*name, type);
      }
    }
  } else if (const auto* p = value.as<IRPattern::binding>()) {
    declare(p->name, subject);
  } else if (const auto* p = value.as<IRPattern::guarded>()) {
    // The pattern binds first, so its names are in scope for the where condition, which must be
    // Bool.
    pattern(*p->pattern, subject);
    expr(*p->condition, libraryType("Bool"));
  } else if (const auto* p = value.as<IRPattern::cast>(); p && p->name) {
    declare(*p->name, decls_.resolve(p->type, code().decl).value_or(TypeArena::unknown));
  }
}

void Checker::bindLoopVariable(std::string_view name, TypeId element) {
  // Either keyword is stripped, «var » then «let »; «_» and an empty name bind nothing.
  name = text::trimBlanks(name);
  for (std::string_view keyword : {"var ", "let "}) {
    if (name.starts_with(keyword)) name = text::trimBlanks(name.substr(keyword.size()));
  }
  if (name.empty() || name == "_") return;
  if (!(name.front() == '(' && name.back() == ')')) {
    declare(std::string(name), element);
    return;
  }
  const TypeId tuple = solver().resolved(element);
  const TypeNode& node = arena_.node(tuple);
  // Splits at commas outside brackets and recurses: «(i, (a, b))» over (Int, (String, Bool)) binds
  // i as Int, a as String and b as Bool. Elements past the tuple's arity, or any over a non-tuple,
  // are unknown.
  const std::vector<std::string_view> elements = text::splitOutsideBrackets(name.substr(1, name.size() - 2), ',');
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const bool known = node.kind == TypeKind::tuple && i < node.children.size();
    bindLoopVariable(elements[i], known ? arena_.node(tuple).children[i] : TypeArena::unknown);
  }
}

TypeId Checker::elementOf(TypeId sequence) {
  const TypeId type = solver().resolved(sequence);
  const TypeNode& node = arena_.node(type);
  // An array gives its element and a dictionary a tuple labelled key and value. Anything else
  // gives its associated Element type, or unknown where it has none.
  if (node.kind == TypeKind::array) return node.children.front();
  if (node.kind == TypeKind::dictionary) {
    return arena_.tuple({node.children[0], node.children[1]}, {"key", "value"});
  }
  return decls_.associatedType(type, "Element").value_or(TypeArena::unknown);
}

}  // namespace tovrane::typing
