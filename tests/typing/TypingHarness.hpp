#pragma once
// Swift source typed as a conversion types it (parsed, extensions merged),
// and what the typing says about it, in Swift's spelling.
#include <memory>
#include <string>
#include <string_view>

#include "core/frontend/WrittenTypes.hpp"
#include "core/ir/IR.hpp"
#include "core/typing/Typing.hpp"

namespace tovrane::testsupport {

struct TypedSwift {
  std::shared_ptr<const IRModule> module;
  WrittenTypes written;
  std::unique_ptr<typing::Typing> typing;

  // The type of the first local, property or parameter of that name.
  std::string typeOfName(std::string_view name) const;
  // The value of the first local or property of that name (or that a
  // function or computed property of that name gives back in a body of one
  // expression) with its
  // literals, names, implicit members and closure parameters annotated
  // («Color(red: (200: Double / 255: Double), …): Color»).
  std::string typedValue(std::string_view name) const;
};

// Files are separated by lines "// file: Name.swift"; the module is named
// moduleName («extension App.Item»).
TypedSwift typeSwift(std::string_view source, const std::string& moduleName = "App");

}  // namespace tovrane::testsupport
