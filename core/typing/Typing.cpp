/*
 * Types a module once, in the constructor. It loads the bundled Swift library once per process,
 * registers the library's and the module's declarations in a TypeDecls over a new arena, and lets
 * Checker fill the TypeTable. The accessors then only look nodes up in that table, answering
 * unknown or null for nodes it holds no entry for. It also notes module structs that conform to
 * Equatable without an == of their own. spelled turns arena types back into IR types;
 * extensionSelf and isComplete offer an extension's self type only when it can be written out
 * whole.
 */
#include "core/typing/Typing.hpp"

#include <algorithm>

#include "core/frontend/SwiftFrontend.hpp"
#include "core/support/Resources.hpp"
#include "core/typing/Checker.hpp"

namespace tovrane::typing {

const SwiftLibrary& swiftLibrary() {
  // A function-local static: parsed on the first call and kept for the process, which the borrowed
  // declarations in TypeDecls rely on. Without the resource the library module has no files and no
  // library type is known.
  static const SwiftLibrary library = [] {
    SwiftLibrary made;
    const std::optional<std::string_view> text = resources::find("runtime/SwiftLibrary.swift");
    if (text) made.module.files.push_back(SwiftFrontend().parse(*text, "SwiftLibrary.swift", made.written));
    return made;
  }();
  return library;
}

Typing::Typing(const IRModule& module, const WrittenTypes* written, std::string moduleName)
    : arena_(std::make_unique<TypeArena>()) {
  const SwiftLibrary& library = swiftLibrary();
  decls_ = std::make_unique<TypeDecls>(*arena_, library.module, &library.written, module, written, std::move(moduleName));
  // Checker needs decls_ built and writes its findings into table_ during checkModule.
  Checker checker(*decls_, table_, module, written, library.module);
  checker.checkModule();
  for (std::uint32_t i = 0; i < decls_->nominalCount(); ++i) {
    const Nominal& nominal = decls_->nominal(DeclId{i});
    // Only module structs with a declaration are considered.
    if (nominal.library || nominal.kind != IRTypeKind::struct_ || !nominal.decl) continue;
    if (!decls_->conforms(DeclId{i}, "Equatable")) continue;
    const std::vector<Member>& equals = decls_->members(DeclId{i}, "==");
    // Only an == owned by this nominal itself counts; when every == found has another owner, the
    // struct is recorded as one whose equality is made.
    const bool own = std::ranges::any_of(equals, [&](const Member& member) { return member.owner == DeclId{i}; });
    if (!own) madeEquality_.insert(nominal.decl);
  }
}

bool Typing::hasMadeEquality(const IRTypeDecl& decl) const { return madeEquality_.contains(&decl); }

TypeId Typing::typeOf(const IRExpr& value) const {
  const ExprFacts* found = table_.exprs.find(&value);
  return found ? found->type : TypeArena::unknown;
}

TypeId Typing::expectedType(const IRExpr& value) const {
  const ExprFacts* found = table_.exprs.find(&value);
  return found ? found->expected : TypeArena::unknown;
}

TypeId Typing::declaredType(const void* node) const {
  const TypeId* found = table_.declared.find(node);
  return found ? *found : TypeArena::unknown;
}

const std::vector<TypeId>* Typing::closureParams(const IRClosure& closure) const {
  return table_.closureParams.find(&closure);
}

const IRFunction* Typing::callee(const IRExpr::call& call) const {
  const IRFunction* const* found = table_.callees.find(&call);
  return found ? *found : nullptr;
}

std::optional<TypeId> Typing::resolveName(std::string_view name, std::optional<std::string_view> ownerPath) const {
  DeclContext context;
  // The owner is sought first as a module path, then as a library name, so a module type hides a
  // library type of the same name; when neither matches, the name resolves at file level.
  if (ownerPath) context.owner = decls_->moduleType(*ownerPath);
  if (ownerPath && !context.owner) context.owner = decls_->library(*ownerPath);
  // Interns what it finds: the arena grows, the answers stay.
  return decls_->resolveName(name, context);
}

std::optional<IRType> Typing::irType(TypeId type) const {
  // Other unknown parts inside a type do not stop it: spelled writes them as inferred.
  if (arena_->kind(type) == TypeKind::unknown || arena_->kind(type) == TypeKind::metatype) return std::nullopt;
  return spelled(type);
}

IRType Typing::spelled(TypeId type) const {
  const TypeNode& node = arena_->node(type);
  const auto children = [&](std::size_t count) {
    std::vector<IRType> made;
    for (std::size_t i = 0; i < count; ++i) made.push_back(spelled(node.children[i]));
    return made;
  };
  switch (node.kind) {
    // A nominal is spelled by its registry path, for example "Outer.Inner" for a nested module
    // type, with its arguments spelled in turn.
    case TypeKind::nominal: return IRType::named{decls_->nominal(DeclId{node.ref}).path, children(node.children.size())};
    case TypeKind::optional: return IRType::optional{spelled(node.children.front())};
    case TypeKind::array: return IRType::array{spelled(node.children.front())};
    case TypeKind::dictionary: return IRType::dictionary{spelled(node.children[0]), spelled(node.children[1])};
    case TypeKind::tuple:
      // The empty tuple is spelled as the named type Void.
      if (node.children.empty()) return IRType::named{"Void", {}};
      return IRType::tuple{children(node.children.size())};
    case TypeKind::function: {
      // The result is the last child in the arena's function layout, so it is split off; parameter
      // labels are not carried over.
      std::vector<IRType> parts = children(node.children.size());
      IRType result = std::move(parts.back());
      parts.pop_back();
      return IRType::function{std::move(parts), std::move(result)};
    }
    // A generic parameter is spelled by its declared name, such as T.
    case TypeKind::param: return IRType::named{decls_->param(ParamId{node.ref}).name, {}};
    // Variables, associated types and unknown parts are spelled as inferred.
    default: return IRType::inferred{};
  }
}

std::optional<IRType> Typing::extensionSelf(const IRTypeDecl& extension) const {
  // Only extensions with a same-type where clause are considered.
  const std::optional<DeclId> owner = extension.sameTypes ? decls_->extended(extension) : std::nullopt;
  if (!owner) return std::nullopt;
  const TypeId self = decls_->extensionSelf(*owner, extension);
  // A parameter left over means the where clause did not bind every generic parameter, so there is
  // no concrete self to offer.
  if (arena_->any(self, [&](TypeId part) { return arena_->kind(part) == TypeKind::param; })) return std::nullopt;
  const std::optional<IRType> spelledSelf = irType(self);
  // A bound type that resolved to unknown is spelled inferred, and isComplete rejects it.
  if (!spelledSelf || !isComplete(*spelledSelf)) return std::nullopt;
  return spelledSelf;
}

bool Typing::isComplete(const IRType& type) {
  // Recursive: a type is complete only when each of its parts is.
  if (type.is<IRType::inferred>()) return false;
  if (const auto* t = type.as<IRType::named>()) return std::ranges::all_of(t->args, isComplete);
  if (const auto* t = type.as<IRType::optional>()) return isComplete(*t->wrapped);
  if (const auto* t = type.as<IRType::array>()) return isComplete(*t->element);
  if (const auto* t = type.as<IRType::dictionary>()) return isComplete(*t->key) && isComplete(*t->value);
  if (const auto* t = type.as<IRType::tuple>()) return std::ranges::all_of(t->elements, isComplete);
  if (const auto* t = type.as<IRType::function>()) return std::ranges::all_of(t->params, isComplete) && isComplete(*t->result);
  return true;
}

}  // namespace tovrane::typing
