#pragma once
// What the source writes that the IR leaves out: the labels of tuple types
// («(fill: Color, text: Color)»), the generic arguments written after a
// name in an expression («Queue<String>()») and the values a closure
// captures («[x] in») and what an interpolation writes beside its value
// («\(x, specifier: "%.2f")»). The frontend gathers them beside the IR it lowers,
// keyed by the nodes they belong to; the typing component and the Kotlin
// writer read them. A key is the address of a node that keeps its place
// while the IR is moved (not copied) from the frontend into the merged
// module: the first element of a tuple type's list, an expression held in a
// box or in an argument list, a closure in its box.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ir/IR.hpp"

namespace tovrane {

struct WrittenTypes {
  // What an interpolation writes beside its value («\(total, specifier:
  // "%.2f")», «\(amount: x)»): the value's label and the further arguments.
  struct Interpolation {
    std::optional<std::string> label;
    std::vector<IRArg> more;
  };

  // The labels of a tuple type by its first element; "" for an element without one.
  std::unordered_map<const IRType*, std::vector<std::string>> tupleLabels;
  // The generic arguments of a specialized name by the expression it became.
  std::unordered_map<const IRExpr*, std::vector<IRType>> genericArgs;
  // The names a closure captures the values of as they are when it is made
  // («{ [x] in … }»), by the closure.
  std::unordered_map<const IRClosure*, std::vector<std::string>> captures;
  // The bindings of enum-case patterns written with `var` («.some(var x)»),
  // by their place in the pattern's list.
  std::unordered_set<const std::optional<std::string>*> varBindings;
  // The place an in-out argument («&x») passes, by the unsupported
  // expression the IR holds for it.
  std::unordered_map<const IRExpr*, Box<IRExpr>> inoutPlaces;
  // The interpolations that write more than their value, by that value.
  std::unordered_map<const IRExpr*, Interpolation> interpolations;

  // Takes over what another file's holds.
  void merge(WrittenTypes&& other);
  const std::vector<std::string>* labels(const IRType::tuple& tuple) const;
  const std::vector<IRType>* args(const IRExpr& value) const;
  const std::vector<std::string>* captured(const IRClosure& closure) const;
  const IRExpr* inoutPlace(const IRExpr& argument) const;
  const Interpolation* interpolation(const IRExpr& value) const;
  bool isVar(const std::optional<std::string>& binding) const { return varBindings.contains(&binding); }
};

}  // namespace tovrane
