#pragma once
// The types the typing component reasons with, interned in one arena per
// run: equal types have equal ids, so comparing two is comparing two
// integers, and a type is copied as one. Unlike the IR's types they know
// which declaration a name means (a nominal type refers to its declaration,
// not to a spelling), keep the labels of tuple elements, and can stand for
// a type not yet known (a variable of the solver) or one that cannot be
// told (unknown).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tovrane::typing {

// A type in its arena. The unknown type is the first one made.
enum class TypeId : std::uint32_t {};
// A nominal declaration of the registry (TypeDecls).
enum class DeclId : std::uint32_t {};
// A generic parameter of a declaration or function (TypeDecls).
enum class ParamId : std::uint32_t {};

enum class TypeKind : std::uint8_t {
  // What could not be told: it agrees with every type and never decides one.
  unknown,
  // A struct, class, enumeration, protocol or actor, of the module or the
  // library; children are its type arguments.
  nominal,
  // children[0] wrapped.
  optional,
  // children[0]: the element.
  array,
  // children[0] key, children[1] value.
  dictionary,
  // children: the elements, labels: each one's label or "". No element: Void.
  tuple,
  // children: the parameters, then the result. labels: one per parameter
  // where known (the arguments a call passes carry them), else empty.
  function,
  // children[0]: a type named as a value («Item» in «Item.samples»).
  metatype,
  // A generic parameter, ref its ParamId.
  param,
  // A variable of the solver, ref its number; only while a statement is solved.
  variable,
  // An associated type named through a type that does not tell it yet
  // («S.Item» for a generic parameter S: Sink): children[0] the base, a
  // generic parameter, another such type or a variable; labels[0] the name.
  associated,
};

struct TypeNode {
  TypeKind kind = TypeKind::unknown;
  std::uint32_t ref = 0;
  std::vector<TypeId> children;
  std::vector<std::string> labels;
  bool operator==(const TypeNode&) const = default;
};

class TypeArena {
 public:
  TypeArena();
  TypeArena(const TypeArena&) = delete;
  TypeArena& operator=(const TypeArena&) = delete;

  static constexpr TypeId unknown{0};
  const TypeNode& node(TypeId id) const { return nodes_[static_cast<std::uint32_t>(id)]; }
  TypeKind kind(TypeId id) const { return node(id).kind; }

  TypeId nominal(DeclId decl, std::vector<TypeId> args = {});
  TypeId optional(TypeId wrapped);
  TypeId array(TypeId element);
  TypeId dictionary(TypeId key, TypeId value);
  TypeId tuple(std::vector<TypeId> elements, std::vector<std::string> labels = {});
  TypeId voidType() { return tuple({}); }
  TypeId function(std::vector<TypeId> params, TypeId result, std::vector<std::string> labels = {});
  TypeId metatype(TypeId instance);
  TypeId param(ParamId param);
  TypeId associated(TypeId base, std::string name);
  // A new variable; never equal to another.
  TypeId variable();
  TypeId make(TypeNode node);

  // The same type with each part mapped (children in order); leaves stay.
  TypeId map(TypeId id, const std::function<TypeId(TypeId)>& leaf);
  // Whether some part of the type satisfies the test.
  bool any(TypeId id, const std::function<bool(TypeId)>& test) const;
  // The type without its optional layers.
  TypeId unwrapped(TypeId id) const;
  // Whether the type is a variable of the solver or has one among its parts.
  bool holdsVariable(TypeId id) const { return holdsVariable_[static_cast<std::uint32_t>(id)]; }
  std::size_t size() const { return nodes_.size(); }

 private:
  struct Hash {
    std::size_t operator()(const TypeNode& node) const;
  };
  std::vector<TypeNode> nodes_;
  // By TypeId: kept beside the nodes, as the solver asks it of every type
  // it settles and most types hold no variable.
  std::vector<bool> holdsVariable_;
  std::unordered_map<TypeNode, TypeId, Hash> interned_;
  std::uint32_t variables_ = 0;
};

}  // namespace tovrane::typing
