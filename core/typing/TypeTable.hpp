#pragma once
// What the typing of a module found, by the IR nodes it found it for: the
// type of each expression as it stands and the type its place expects, the
// type of each declared name (locals, properties, bindings, loop
// variables) and the parameter types of each closure. Keys are addresses
// of nodes of the module that was typed; a node made later (a copy) has no
// entry.
#include <unordered_set>
#include <vector>

#include "core/ir/IR.hpp"
#include "core/typing/NodeMap.hpp"
#include "core/typing/Types.hpp"

namespace tovrane::typing {

struct ExprFacts {
  TypeId type = TypeArena::unknown;
  // The type the expression's place expects; unknown where none does.
  TypeId expected = TypeArena::unknown;
};

struct TypeTable {
  NodeMap<IRExpr, ExprFacts> exprs;
  // Locals, properties, optional bindings, for-in loops (their element),
  // parameters, by their node.
  NodeMap<void, TypeId> declared;
  NodeMap<IRClosure, std::vector<TypeId>> closureParams;
  // The function or initializer each call was found to call.
  NodeMap<IRExpr::call, const IRFunction*> callees;
  // The names (and the callees of calls) that name a member of self
  // without it («isEmpty» in an extension of String).
  std::unordered_set<const IRExpr*> selfMembers;
};

}  // namespace tovrane::typing
