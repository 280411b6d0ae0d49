#pragma once
// The nominal types the typing component knows, of the module and of the
// library, each once under a DeclId, with their generic parameters, their
// extensions and their members; and the reading of a written type (an
// IRType, as declarations spell it) as a type of the arena, resolved where
// it is written, as Swift resolves it.
//
// Module types are known by their path (a nested type by its enclosing
// types' names and its own, joined by "."), as the backend's symbols know
// them; library types by their Swift name («Font.Weight»). A module type
// hides a library type of its name. The declarations are borrowed: the
// module and the library must outlive this.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ir/IR.hpp"
#include "core/typing/Types.hpp"
#include "core/frontend/WrittenTypes.hpp"

namespace tovrane::typing {

// Lets unordered maps of strings be asked with a string_view.
struct TransparentHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Answers kept by name, asked with a string_view: a lookup copies no name.
template <typename Value>
using ByName = std::unordered_map<std::string, Value, TransparentHash, std::equal_to<>>;

struct GenericParam {
  std::string name;
  std::vector<std::string> constraints;
};

struct Nominal {
  std::string path;
  IRTypeKind kind = IRTypeKind::struct_;
  const IRTypeDecl* decl = nullptr;
  bool library = false;
  // The nominal it is nested in.
  std::optional<DeclId> parent;
  // Its generic parameters; a protocol has one, Self.
  std::vector<ParamId> params;
  // Extensions of it the declaration does not hold: the library's, and the
  // module's extensions of library types.
  std::vector<const IRTypeDecl*> extensions;
};

// One member found by name. Exactly one of the pointers is set; synthesized
// members (a memberwise initializer, rawValue, allCases) point to
// declarations TypeDecls made and keeps.
struct Member {
  DeclId owner{};
  const IRProperty* property = nullptr;
  const IRFunction* function = nullptr;
  const IREnumCase* enumCase = nullptr;
  // A type nested in the owner, or named by one of its type aliases.
  std::optional<TypeId> memberType{};
  // The declaration that holds it, for the generic parameters of an
  // extension (null: the owner's own).
  const IRTypeDecl* holder = nullptr;
  bool isStatic() const;
};

// Where a type is written: the innermost nominal, and the generic
// parameters of the functions around it, innermost last.
struct DeclContext {
  std::optional<DeclId> owner{};
  std::vector<ParamId> params{};
  // Types declared in the function bodies around, by name, innermost last.
  std::vector<std::pair<std::string, DeclId>> localTypes{};
};

class TypeDecls {
 public:
  // library: the library's declarations, merged; module: the module's, merged.
  TypeDecls(TypeArena& arena, const IRModule& library, const WrittenTypes* libraryWritten, const IRModule& module,
            const WrittenTypes* moduleWritten, std::string moduleName);
  TypeDecls(const TypeDecls&) = delete;
  TypeDecls& operator=(const TypeDecls&) = delete;

  TypeArena& arena() { return arena_; }
  const Nominal& nominal(DeclId id) const { return nominals_[static_cast<std::uint32_t>(id)]; }
  std::size_t nominalCount() const { return nominals_.size(); }
  const GenericParam& param(ParamId id) const { return params_[static_cast<std::uint32_t>(id)]; }
  // The library type of that name («Int», «Font.Weight»), or none.
  std::optional<DeclId> library(std::string_view name) const;
  // The module type at path, or none.
  std::optional<DeclId> moduleType(std::string_view path) const;
  // The nominal a declaration was registered as.
  std::optional<DeclId> idOf(const IRTypeDecl& decl) const;
  // A nominal with these arguments; Array, Dictionary and Optional of the
  // library are their own kinds of type.
  TypeId nominalType(DeclId id, std::vector<TypeId> args);
  // A type declared inside a function body, known from where it stands on.
  DeclId addLocalType(const IRTypeDecl& decl, const DeclContext& context);
  // The generic parameters a function declares.
  std::vector<ParamId> functionParams(const IRFunction& function);

  // The type a written type names where context is. inferred: none.
  std::optional<TypeId> resolve(const IRType& type, const DeclContext& context);
  // The type a name names there («Item», «Outer.Inner», «Self», «T»): a
  // nominal (with its own parameters as arguments inside itself, unknown
  // ones elsewhere), a generic parameter or an alias's type.
  std::optional<TypeId> resolveName(std::string_view name, const DeclContext& context);
  // A nominal with its own generic parameters as arguments: Self inside it.
  TypeId declaredType(DeclId id);
  // Self inside an extension of the nominal: its generic parameters, but
  // those the where clause binds («where Element == Item») are the bound types.
  TypeId extensionSelf(DeclId id, const IRTypeDecl& extension);
  // The nominal an extension extends, of the module or the library.
  std::optional<DeclId> extended(const IRTypeDecl& extension) const;
  // The context of a nominal's members.
  DeclContext contextOf(DeclId id) const;

  // The nominal that carries the members of a type: its own for a nominal,
  // Array, Dictionary, Optional for those, the library's Void-less tuple
  // has none. The arguments go with it.
  std::optional<std::pair<DeclId, std::vector<TypeId>>> carrier(TypeId type);
  // The members named `name` of the nominal, its extensions, its superclass
  // chain and the protocols it conforms to, in that order; each nominal is
  // looked through once.
  const std::vector<Member>& members(DeclId id, std::string_view name);
  // The supertypes a nominal names (superclass and protocols), as types in
  // terms of its own parameters.
  std::vector<TypeId> supertypes(DeclId id);
  // Whether the nominal is a class, or inherits from one, or conforms to
  // the protocol spelled `protocol` (also through its supertypes).
  bool conforms(DeclId id, std::string_view protocol);
  // The superclass of a class, with its arguments.
  std::optional<TypeId> superclass(DeclId id);
  // Replaces the generic parameters of `owner` (and, for a protocol, Self)
  // in type by the arguments and base.
  TypeId substitute(TypeId type, DeclId owner, std::span<const TypeId> args, TypeId base);
  // Replaces the parameters given.
  TypeId substitute(TypeId type, std::span<const ParamId> params, std::span<const TypeId> args);

  // The associated type `name` of a type. Named through a generic
  // parameter (or another such type, or a solver's variable) whose
  // protocols declare it: «S.Item», kept until S is known. Of a known type:
  // what it binds the name to, its generic parameter of that name
  // («[Int]» binds Element to Int) or its member type or alias (String's
  // Element); none where it binds nothing.
  std::optional<TypeId> associatedType(TypeId base, std::string_view name);
  // The type with every associated type whose base has become known
  // replaced by what that base binds, unknown where it binds nothing.
  TypeId settled(TypeId type);

  // The initializers of a nominal: its own and its extensions', or the
  // memberwise one of a struct of the module without any.
  std::vector<Member> initializers(DeclId id);

  std::string describe(TypeId type) const;

 private:
  DeclId add(const IRTypeDecl& decl, std::string path, bool library, std::optional<DeclId> parent);
  void addModuleType(const IRTypeDecl& decl, const std::string& path, std::optional<DeclId> parent);
  ParamId addParam(std::string name, std::vector<std::string> constraints);
  std::optional<TypeId> resolveIn(std::string_view name, const DeclContext& context, int depth);
  // The same for a simple name, past the function's generic parameters.
  std::optional<TypeId> resolveOutside(std::string_view name, const DeclContext& context, int depth);
  TypeId bareNominal(DeclId id);
  std::optional<TypeId> resolveAt(const IRType& type, const DeclContext& context, int depth);
  std::optional<TypeId> memberTypeOf(TypeId owner, std::string_view name, int depth);
  // The associated type a protocol (or one it refines) declares by that name.
  std::optional<ParamId> declaredAssociated(DeclId protocol, std::string_view name, int depth);
  // The same for a type named through a generic parameter or an
  // associated type: what its constraints declare.
  std::optional<ParamId> associatedParam(TypeId base, std::string_view name, int depth);
  // How many levels of supertypes lend a type their members: far more than
  // hierarchies have, and few enough that a long chain of classes is not
  // walked whole at every use. A type of more direct supertypes than
  // wideSupertypes looks names up in what it gathered of them once.
  static constexpr int maxSupertypeDepth = 16;
  static constexpr std::size_t wideSupertypes = 16;
  void collectMembers(DeclId id, std::string_view name, std::vector<Member>& found, std::vector<DeclId>& seen,
                      int depth);
  // The supertypes (within maxSupertypeDepth) that declare each name.
  const std::map<std::string, std::vector<DeclId>, std::less<>>& reachOf(DeclId id, int depth);
  // The members a nominal declares itself (and in its extensions) by name,
  // gathered on first use: a type of many members is not walked at every use.
  struct MemberTable {
    std::unordered_map<std::string, std::vector<Member>, TransparentHash, std::equal_to<>> members;
    std::unordered_map<std::string, const IRType*, TransparentHash, std::equal_to<>> aliases;
  };
  const MemberTable& memberTable(DeclId id);
  const IRFunction& memberwiseInit(DeclId id);
  // An initializer without parameters, the one a class without any has.
  const IRFunction& plainInit();
  const IRTypeDecl& declOf(DeclId id) const { return *nominal(id).decl; }

  TypeArena& arena_;
  std::string moduleName_;
  const WrittenTypes* libraryWritten_;
  const WrittenTypes* moduleWritten_;
  std::vector<Nominal> nominals_;
  std::vector<GenericParam> params_;
  ByName<DeclId> modulePaths_;
  ByName<DeclId> libraryNames_;
  std::map<const IRTypeDecl*, DeclId> ids_;
  // By DeclId, made on first use.
  std::vector<std::unique_ptr<MemberTable>> tables_;
  // Top-level aliases, the module's hiding the library's.
  std::map<std::string, const IRType*, std::less<>> moduleAliases_;
  std::map<std::string, const IRType*, std::less<>> libraryAliases_;
  // The parameters each generic function declares, made on first use.
  std::map<const IRFunction*, std::vector<ParamId>> functionParams_;
  // Made by this: memberwise initializers and the declarations of raw values.
  std::deque<IRFunction> madeFunctions_;
  std::deque<IRProperty> madeProperties_;
  std::map<DeclId, const IRFunction*> memberwise_;
  std::map<DeclId, std::vector<TypeId>> supertypes_;
  std::map<DeclId, std::map<std::string, std::vector<DeclId>, std::less<>>> reaches_;
  // What conforms has answered, by nominal and protocol.
  std::unordered_map<std::uint32_t, ByName<bool>> conformances_;
  // The protocol whose Self each Self parameter is.
  std::map<ParamId, DeclId> selfOwners_;
  // The members being looked up, by nominal and name.
  std::set<std::pair<DeclId, std::string>> asked_;
  std::unordered_map<std::uint32_t, ByName<std::vector<Member>>> members_;
  // What a simple name means inside a nominal, by its DeclId (fileLevel:
  // outside every nominal).
  static constexpr std::uint32_t fileLevel = UINT32_MAX;
  std::unordered_map<std::uint32_t, ByName<std::optional<TypeId>>> names_;
};

}  // namespace tovrane::typing
