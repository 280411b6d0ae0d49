#pragma once
// The typing component: the Swift type of every expression of a merged
// module, as Swift gives it, and of every name the module declares. Made
// once per conversion run, before any Kotlin is written; the writer asks it
// and keeps no guesses of its own.
//
// It reads the module's declarations and the library's (the declarations
// the runtime carries, read once per process from the resources) and walks
// every body once (Checker). The answers are types of its own arena
// (TypeId); typeOf and friends answer unknown for what Swift's context
// does not tell us (a member of a framework no runtime covers) and for
// nodes it never saw (IR made after it ran).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/frontend/WrittenTypes.hpp"
#include "core/ir/IR.hpp"
#include "core/typing/TypeDecls.hpp"
#include "core/typing/TypeTable.hpp"
#include "core/typing/Types.hpp"

namespace tovrane::typing {

class Typing {
 public:
  Typing(const IRModule& module, const WrittenTypes* written, std::string moduleName);
  Typing(const Typing&) = delete;
  Typing& operator=(const Typing&) = delete;

  // The type of an expression as it stands, and the type its place expects.
  TypeId typeOf(const IRExpr& value) const;
  TypeId expectedType(const IRExpr& value) const;
  // Whether the expression was typed (also where its type stayed unknown):
  // false for nodes made after the typing ran.
  bool typed(const IRExpr& value) const { return table_.exprs.contains(&value); }
  // The type of a declared name: a local (its IRStmt::local), a property, a
  // parameter, an optional binding (its IRCondition::optionalBinding), a
  // for-in loop's element (its IRStmt::forIn).
  TypeId declaredType(const void* node) const;
  // The types a closure's parameters have, in order; empty where unknown.
  const std::vector<TypeId>* closureParams(const IRClosure& closure) const;
  // The declaration a call calls: of the module or of the library; null
  // where it is not known or a closure is called.
  const IRFunction* callee(const IRExpr::call& call) const;
  // Whether a name, or the callee of a call, names a member of self
  // without writing self: a property, method or case of the type the code
  // is a member of, or of the type an extension extends.
  bool namesSelfMember(const IRExpr& name) const { return table_.selfMembers.contains(&name); }

  const TypeArena& arena() const { return *arena_; }
  TypeDecls& decls() { return *decls_; }
  const TypeDecls& decls() const { return *decls_; }
  // What a type name means where the type at ownerPath, the module's or one
  // the module extends (none: at file level), is written: the type it names
  // or an alias's.
  std::optional<TypeId> resolveName(std::string_view name, std::optional<std::string_view> ownerPath) const;
  // The type in Swift's spelling, for tests and notes.
  std::string describe(TypeId type) const { return decls_->describe(type); }
  // The type as the IR spells types, module types by their path, unknown
  // parts inferred; none where the whole is unknown or a metatype.
  std::optional<IRType> irType(TypeId type) const;
  // Whether Swift makes the == (and hash) of a struct of the module from
  // all its stored properties: it is Equatable and declares no == itself.
  bool hasMadeEquality(const IRTypeDecl& decl) const;
  // The type an extension's members see as self, where its where clause
  // binds every generic parameter of the extended type («extension Array
  // where Element == Item»: [Item]); none otherwise.
  std::optional<IRType> extensionSelf(const IRTypeDecl& extension) const;
  // Whether a type so spelled has no unknown part: it can be written out.
  static bool isComplete(const IRType& type);

 private:
  IRType spelled(TypeId type) const;
  std::unique_ptr<TypeArena> arena_;
  std::unique_ptr<TypeDecls> decls_;
  TypeTable table_;
  std::unordered_set<const IRTypeDecl*> madeEquality_;
};

// The library's declarations, parsed once.
struct SwiftLibrary {
  IRModule module;
  WrittenTypes written;
};
const SwiftLibrary& swiftLibrary();

}  // namespace tovrane::typing
