/*
 * Looks up, by the address of an IR node, what the frontend noted beside the IR, and merges the
 * notes of several files into one; each lookup returns null when nothing was noted for that node.
 */
#include "core/frontend/WrittenTypes.hpp"

namespace tovrane {

// std::unordered_map::merge moves only entries whose key is not here yet; on a duplicate key this
// holder's entry stays and the other's remains in `other`.
void WrittenTypes::merge(WrittenTypes&& other) {
  tupleLabels.merge(other.tupleLabels);
  genericArgs.merge(other.genericArgs);
  captures.merge(other.captures);
  varBindings.merge(other.varBindings);
  inoutPlaces.merge(other.inoutPlaces);
  interpolations.merge(other.interpolations);
}

const std::vector<std::string>* WrittenTypes::labels(const IRType::tuple& tuple) const {
  // An empty tuple has no first element to key its labels by, and front() on it would be
  // undefined.
  if (tuple.elements.empty()) return nullptr;
  const auto found = tupleLabels.find(&tuple.elements.front());
  return found == tupleLabels.end() ? nullptr : &found->second;
}

const std::vector<IRType>* WrittenTypes::args(const IRExpr& value) const {
  const auto found = genericArgs.find(&value);
  return found == genericArgs.end() ? nullptr : &found->second;
}

const IRExpr* WrittenTypes::inoutPlace(const IRExpr& argument) const {
  const auto found = inoutPlaces.find(&argument);
  // Returns the address of the expression the Box owns, which stays valid while the map entry
  // exists.
  return found == inoutPlaces.end() ? nullptr : &*found->second;
}

const WrittenTypes::Interpolation* WrittenTypes::interpolation(const IRExpr& value) const {
  const auto found = interpolations.find(&value);
  return found == interpolations.end() ? nullptr : &found->second;
}

const std::vector<std::string>* WrittenTypes::captured(const IRClosure& closure) const {
  const auto found = captures.find(&closure);
  return found == captures.end() ? nullptr : &found->second;
}

}  // namespace tovrane
