#include "core/typing/Typing.hpp"

#include "core/frontend/SwiftFrontend.hpp"
#include "core/support/Resources.hpp"
#include "core/typing/Checker.hpp"

namespace tovrane::typing {

const SwiftLibrary& swiftLibrary() {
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
  Checker checker(*decls_, table_, module, written, library.module);
  checker.checkModule();
}

TypeId Typing::typeOf(const IRExpr& value) const {
  const auto found = table_.exprs.find(&value);
  return found == table_.exprs.end() ? TypeArena::unknown : found->second.type;
}

TypeId Typing::expectedType(const IRExpr& value) const {
  const auto found = table_.exprs.find(&value);
  return found == table_.exprs.end() ? TypeArena::unknown : found->second.expected;
}

TypeId Typing::declaredType(const void* node) const {
  const auto found = table_.declared.find(node);
  return found == table_.declared.end() ? TypeArena::unknown : found->second;
}

const std::vector<TypeId>* Typing::closureParams(const IRClosure& closure) const {
  const auto found = table_.closureParams.find(&closure);
  return found == table_.closureParams.end() ? nullptr : &found->second;
}

std::optional<IRType> Typing::irType(TypeId type) const {
  const TypeNode& node = arena_->node(type);
  const auto children = [&](std::size_t count) -> std::optional<std::vector<IRType>> {
    std::vector<IRType> made;
    for (std::size_t i = 0; i < count; ++i) {
      std::optional<IRType> child = irType(node.children[i]);
      if (!child) return std::nullopt;
      made.push_back(std::move(*child));
    }
    return made;
  };
  switch (node.kind) {
    case TypeKind::nominal: {
      std::optional<std::vector<IRType>> args = children(node.children.size());
      if (!args) return std::nullopt;
      return IRType::named{decls_->nominal(DeclId{node.ref}).path, std::move(*args)};
    }
    case TypeKind::optional:
    case TypeKind::array: {
      std::optional<IRType> inner = irType(node.children.front());
      if (!inner) return std::nullopt;
      if (node.kind == TypeKind::optional) return IRType::optional{std::move(*inner)};
      return IRType::array{std::move(*inner)};
    }
    case TypeKind::dictionary: {
      std::optional<std::vector<IRType>> parts = children(2);
      if (!parts) return std::nullopt;
      return IRType::dictionary{std::move((*parts)[0]), std::move((*parts)[1])};
    }
    case TypeKind::tuple: {
      if (node.children.empty()) return IRType::named{"Void", {}};
      std::optional<std::vector<IRType>> elements = children(node.children.size());
      if (!elements) return std::nullopt;
      return IRType::tuple{std::move(*elements)};
    }
    case TypeKind::function: {
      std::optional<std::vector<IRType>> parts = children(node.children.size());
      if (!parts) return std::nullopt;
      IRType result = std::move(parts->back());
      parts->pop_back();
      return IRType::function{std::move(*parts), std::move(result)};
    }
    case TypeKind::param: return IRType::named{decls_->param(ParamId{node.ref}).name, {}};
    default: return std::nullopt;
  }
}

}  // namespace tovrane::typing
