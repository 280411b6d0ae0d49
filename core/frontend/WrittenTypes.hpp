#pragma once
// What the source writes about types that the IR leaves out: the labels of
// tuple types («(fill: Color, text: Color)») and the generic arguments
// written after a name in an expression («Queue<String>()»). The frontend
// gathers them beside the IR it lowers, keyed by the nodes they belong to;
// the typing component reads them. A key is the address of a node that
// keeps its place while the IR is moved (not copied) from the frontend
// into the merged module: the first element of a tuple type's list, and an
// expression held in a box or in an argument list.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ir/IR.hpp"

namespace tovrane {

struct WrittenTypes {
  // The labels of a tuple type by its first element; "" for an element without one.
  std::unordered_map<const IRType*, std::vector<std::string>> tupleLabels;
  // The generic arguments of a specialized name by the expression it became.
  std::unordered_map<const IRExpr*, std::vector<IRType>> genericArgs;

  // Takes over what another file's holds.
  void merge(WrittenTypes&& other);
  const std::vector<std::string>* labels(const IRType::tuple& tuple) const;
  const std::vector<IRType>* args(const IRExpr& value) const;
};

}  // namespace tovrane
