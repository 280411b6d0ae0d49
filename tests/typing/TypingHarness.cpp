/*
 * Types Swift source for tests and answers questions about a named declaration. typeSwift cuts the
 * source at "// file: " markers, parses each piece, merges extensions and builds a Typing over the
 * module; the TypedSwift it returns holds the module, the written types and the typing. typeOfName
 * and typedValue both go through findName. findName searches properties, functions and parameters
 * of the declarations, and top-level variables, in file order. It walks bodies for locals only
 * when that search finds nothing. Annotator prints a found value back as Swift-like text, with the
 * typing's type attached to its leaves.
 */
#include "tests/typing/TypingHarness.hpp"

#include "core/backend/SymbolCollector.hpp"
#include "core/frontend/SwiftFrontend.hpp"
#include "core/ir/IRWalk.hpp"
#include "core/support/Text.hpp"

namespace tovrane::testsupport {
namespace {

// Finds the first declaration of a name: a local, a property or a parameter.
struct NameFinder {
  std::string_view name;
  const void* node = nullptr;
  const IRExpr* value = nullptr;
  // Only the first match is kept, so the order of the search decides which declaration of a shared
  // name wins.
  void take(const void* found, const IRExpr* initial) {
    if (node) return;
    node = found;
    value = initial;
  }
  void stmt(const IRStmt& stmt) {
    // Only locals match here; a local without an initializer is taken with no value.
    if (const auto* s = stmt.as<IRStmt::local>(); s && s->name == name) take(s, s->value ? &**s->value : nullptr);
  }
  // Expressions and types are left unvisited, so the walk reports locals only.
  void expr(const IRExpr&) {}
  void type(const IRType&) {}
};

// The value a body of one expression gives back, if it is one.
const IRExpr* singleValue(const std::optional<std::vector<IRStmt>>& body) {
  // An empty body or one of several statements gives nothing; one expression statement, or one
  // return that carries a value, gives that value.
  if (!body || body->size() != 1) return nullptr;
  if (const auto* s = body->front().as<IRStmt::expr>()) return &*s->value;
  if (const auto* s = body->front().as<IRStmt::ret>(); s && s->value) return &**s->value;
  return nullptr;
}

const void* findName(const IRModule& module, std::string_view name, const IRExpr** value) {
  NameFinder finder{name};
  IRWalk<NameFinder> walk(finder);
  // Properties and parameters are found by walking the declarations.
  struct Members {
    NameFinder& finder;
    void visit(const IRTypeDecl& decl) {
      for (const IRProperty& property : decl.properties) {
        if (property.name == finder.name) {
          // A stored property's value is its initializer; a computed one's is its getter's single
          // expression, if it has one.
          finder.take(&property, property.initializer ? &*property.initializer : singleValue(property.getter));
        }
      }
      // Methods and nested types are searched recursively, so members of nested declarations are
      // found too.
      for (const IRFunction& function : decl.functions) visit(function);
      for (const IRTypeDecl& nested : decl.nested) visit(nested);
    }
    void visit(const IRFunction& function) {
      // A function of that name is taken with its single-expression body as its value, which lets
      // typedValue annotate e.g. "third".
      if (function.name == finder.name) finder.take(&function, singleValue(function.body));
      for (const IRParam& param : function.params) {
        // Parameters are taken with no value, so typedValue reports them as having none.
        if (param.name == finder.name) finder.take(&param, nullptr);
      }
    }
  } members{finder};
  for (const IRFile& file : module.files) {
    for (const IRDecl& decl : file.decls) {
      if (const auto* type = decl.as<IRDecl::type>()) members.visit(*type->decl);
      if (const auto* function = decl.as<IRDecl::function>()) members.visit(*function->decl);
      if (const auto* variable = decl.as<IRDecl::variable>(); variable && variable->property->name == name) {
        finder.take(&variable->property.get(),
                    variable->property->initializer ? &*variable->property->initializer : nullptr);
      }
    }
  }
  // Locals, in any body.
  if (!finder.node) {
    for (const IRFile& file : module.files) walk.walk(file);
  }
  *value = finder.value;
  return finder.node;
}

class Annotator {
 public:
  explicit Annotator(const typing::Typing& typing) : typing_(typing) {}

  // Literals, identifiers, implicit members and unhandled kinds carry ": type"; calls, operators,
  // subscripts and ranges are rebuilt from their annotated parts without a type of their own. For
  // example, 200/255 passed as a Color's red prints "(200: Double / 255: Double)".
  std::string operator()(const IRExpr& value) const {
    const auto typed = [&](std::string text) { return text + ": " + typing_.describe(typing_.typeOf(value)); };
    if (const auto* e = value.as<IRExpr::intLit>()) return typed(e->text);
    if (const auto* e = value.as<IRExpr::floatLit>()) return typed(e->text);
    // A string literal's content is shown as "…", so only its type is compared.
    if (value.is<IRExpr::stringLit>()) return typed("\"…\"");
    if (value.is<IRExpr::nilLit>()) return typed("nil");
    if (const auto* e = value.as<IRExpr::ident>()) return typed(e->name);
    if (const auto* e = value.as<IRExpr::member>()) {
      // An implicit member such as .red is typed as a whole ("." + name); a member with a base
      // types only its base.
      if (!e->base) return typed("." + e->name);
      return (*this)(**e->base) + "." + e->name;
    }
    if (const auto* e = value.as<IRExpr::call>()) {
      std::vector<std::string> args;
      for (const IRArg& arg : e->args) args.push_back((arg.label ? *arg.label + ": " : std::string()) + (*this)(arg.value));
      // The callee goes through callee(), so a named function is printed bare; trailing closures
      // follow after a space.
      std::string text = callee(*e->callee) + "(" + text::join(args, ", ") + ")";
      for (const IRArg& closure : e->trailing) text += " " + (*this)(closure.value);
      return text;
    }
    if (const auto* e = value.as<IRExpr::binary>()) return "(" + (*this)(*e->lhs) + " " + e->op + " " + (*this)(*e->rhs) + ")";
    if (const auto* e = value.as<IRExpr::prefix>()) return e->op + (*this)(*e->operand);
    if (const auto* e = value.as<IRExpr::postfix>()) return (*this)(*e->operand) + e->op;
    if (const auto* e = value.as<IRExpr::ternary>()) {
      return (*this)(*e->cond) + " ? " + (*this)(*e->thenValue) + " : " + (*this)(*e->elseValue);
    }
    if (const auto* e = value.as<IRExpr::closure>()) {
      std::vector<std::string> params;
      // Closure parameters take their types from the typing; "?" stands for a parameter the typing
      // gives no type for.
      const std::vector<typing::TypeId>* types = typing_.closureParams(*e->value);
      for (std::size_t i = 0; i < e->value->params.size(); ++i) {
        params.push_back(e->value->params[i] + ": " +
                         (types && i < types->size() ? typing_.describe((*types)[i]) : std::string("?")));
      }
      std::vector<std::string> body;
      for (const IRStmt& stmt : e->value->body) {
        // Only return values and expression statements are shown; other statements of the
        // closure's body are dropped.
        if (const auto* s = stmt.as<IRStmt::ret>(); s && s->value) body.push_back((*this)(**s->value));
        if (const auto* s = stmt.as<IRStmt::expr>()) body.push_back((*this)(*s->value));
      }
      return "{ " + text::join(params, ", ") + " in " + text::join(body, "; ") + " }";
    }
    if (const auto* e = value.as<IRExpr::arrayLit>()) {
      std::vector<std::string> elements;
      for (const IRExpr& element : e->elements) elements.push_back((*this)(element));
      return "[" + text::join(elements, ", ") + "]";
    }
    if (const auto* e = value.as<IRExpr::subscriptExpr>()) {
      std::vector<std::string> args;
      for (const IRArg& arg : e->args) args.push_back((arg.label ? *arg.label + ": " : std::string()) + (*this)(arg.value));
      return (*this)(*e->base) + "[" + text::join(args, ", ") + "]";
    }
    if (const auto* e = value.as<IRExpr::range>()) {
      // A missing bound prints nothing, so an open range shows only its operator and the other
      // bound.
      return (e->lower ? (*this)(**e->lower) : "") + e->op + (e->upper ? (*this)(**e->upper) : "");
    }
    return typed("…");
  }

 private:
  std::string callee(const IRExpr& value) const {
    if (const auto* e = value.as<IRExpr::ident>()) return e->name;
    // With a base, only the base is annotated, e.g. "items: [Item].reduce"; an implicit member
    // callee stays bare.
    if (const auto* e = value.as<IRExpr::member>()) return e->base ? (*this)(**e->base) + "." + e->name : "." + e->name;
    return (*this)(value);
  }
  const typing::Typing& typing_;
};

}  // namespace

TypedSwift typeSwift(std::string_view source, const std::string& moduleName) {
  TypedSwift typed;
  IRModule module;
  std::size_t start = 0;
  int index = 0;
  // The search starts one past the current start, so the marker that opened this piece is not
  // found again. For "A// file: B", the pieces are "A" and "// file: B". An empty source still
  // gives one empty file.
  while (start <= source.size()) {
    std::size_t next = source.find("// file: ", start + 1);
    // Past the last marker the end is set to size + 1; that ends the loop after this piece, and
    // min clamps the substring to the source.
    if (next == std::string_view::npos) next = source.size() + 1;
    const std::string_view text = source.substr(start, std::min(next, source.size()) - start);
    // Files are named File0.swift, File1.swift and so on, whatever their markers say; each parse
    // adds its written types to typed.written.
    module.files.push_back(SwiftFrontend().parse(text, "File" + std::to_string(index++) + ".swift", typed.written));
    start = next;
  }
  // Extensions are merged into their types before typing, so the typing sees one declaration per
  // type.
  typed.module = std::make_shared<const IRModule>(SymbolCollector::mergeExtensions(std::move(module), moduleName));
  typed.typing = std::make_unique<typing::Typing>(*typed.module, &typed.written, moduleName);
  return typed;
}

std::string TypedSwift::typeOfName(std::string_view name) const {
  const IRExpr* value = nullptr;
  const void* node = findName(*module, name, &value);
  // A name no search finds gives "(no name)" rather than a type.
  if (!node) return "(no " + std::string(name) + ")";
  return typing->describe(typing->declaredType(node));
}

std::string TypedSwift::typedValue(std::string_view name) const {
  const IRExpr* value = nullptr;
  findName(*module, name, &value);
  // A declaration found without a value, such as a parameter, gives the same message as a name not
  // found.
  if (!value) return "(no value of " + std::string(name) + ")";
  return Annotator(*typing)(*value);
}

}  // namespace tovrane::testsupport
