#pragma once
// The member names a type takes over from the module types it inherits
// from, up to maxDepth levels up: a struct or class may call them without
// "self.". Many types may inherit one wide supertype (a protocol refining a
// thousand others), so walking every type's supertypes anew would cost the
// square of the module; instead the names gathered above a supertype are
// worked out once and shared by every type below it.
#include <bitset>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/backend/MemberIndex.hpp"
#include "core/backend/SymbolCollector.hpp"
#include "core/ir/IR.hpp"

namespace tovrane {

// Belongs to one emitter and grows as it asks; symbols and members must
// outlive it unchanged. A supertype's names are those of the types within
// maxDepth levels above the type asking, along any path of inheritance
// entries (each resolved where its type is declared); cycles end there.
class InheritedMembers {
 public:
  // How many levels of supertypes lend their member names to a type: far
  // more than class hierarchies have, and few enough that a long chain of
  // classes does not make every class gather the whole chain.
  static constexpr int maxDepth = 16;

  InheritedMembers(const ModuleSymbols& symbols, const MemberIndex& members);

  // The names `decl`, declared at `path`, inherits through its own entries.
  MemberNames of(const IRTypeDecl& decl, std::string_view path);

 private:
  // A module type (its key in symbols.types) and how many levels above it
  // still count.
  using Reach = std::pair<std::string_view, int>;
  using Names = std::shared_ptr<const MemberNames>;
  using Walk = std::map<Reach, Names>;

  // The names of the type itself and of the types up to reach.second levels
  // above it. walk holds what this one question has worked out already, so
  // that supertypes met again along another path are not walked again.
  Names above(const Reach& reach, Walk& walk);
  // The module type an inheritance entry of the type at `context` names,
  // as its key in symbols.types.
  std::optional<std::string_view> supertype(std::string_view entry, std::string_view context) const;

  const ModuleSymbols& symbols_;
  const MemberIndex& members_;
  // What is worked out a second time is kept for every later question; what
  // is needed once (each link of a long chain of classes) is not, so that
  // the kept names stay in proportion to the supertypes many types share.
  std::map<std::string_view, std::bitset<maxDepth>> workedOut_;
  std::map<Reach, Names> kept_;
};

}  // namespace tovrane
