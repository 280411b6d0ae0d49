#pragma once
// What the view files (view types, view content, view calls and view
// initializers) all ask of a property or a type.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "core/backend/KotlinNames.hpp"
#include "core/ir/IR.hpp"

namespace tovrane {

class KotlinEmitter;

// A view-valued argument as a composable lambda around the view's lines:
// "{ " and " }" take the place of the white space at both ends.
std::string viewLambda(KotlinEmitter& emitter, const IRExpr& value);

// Marked @ViewBuilder, as its first attribute or a later one.
inline bool isViewBuilder(const IRProperty& property) {
  return property.wrapper == "ViewBuilder" ||
         std::find(property.otherAttributes.begin(), property.otherAttributes.end(), "ViewBuilder") !=
             property.otherAttributes.end();
}

// A view as a value («View», «AnyView», «some View»).
inline bool isViewValueType(const IRType& type) {
  const auto* named = type.as<IRType::named>();
  return named && (named->name == "View" || named->name == "AnyView" || named->name == "some View");
}

// View content: a view, or a closure that builds one. Kotlin passes both
// as a composable lambda.
inline bool isContentType(const IRType& type) {
  const auto* function = type.as<IRType::function>();
  return isViewValueType(type) || (function && isViewValueType(*function->result));
}

// A stored property that holds view content: one of a content type, or a
// closure marked @ViewBuilder.
inline bool holdsViewContent(const IRProperty& property) {
  return isContentType(property.type) || (property.type.is<IRType::function>() && isViewBuilder(property));
}

// A type that a closure can be given for: a function type, optional or not,
// or view content.
inline bool takesClosure(const IRType& type) {
  const auto* optional = type.as<IRType::optional>();
  const IRType& wrapped = optional ? *optional->wrapped : type;
  return wrapped.is<IRType::function>() || isContentType(type);
}

// The property a key path of one component names: «\.compact», which the
// frontend writes as the closure «{ $0.compact }».
inline std::optional<std::string> keyPathName(const IRExpr& value) {
  const auto* closure = value.as<IRExpr::closure>();
  if (!closure || closure->value->params.size() != 1 || closure->value->body.size() != 1) return std::nullopt;
  const auto* ret = closure->value->body.front().as<IRStmt::ret>();
  const auto* member = ret && ret->value ? (*ret->value)->as<IRExpr::member>() : nullptr;
  const auto* root = member && member->base ? (*member->base)->as<IRExpr::ident>() : nullptr;
  if (!root || root->name != closure->value->params.front()) return std::nullopt;
  return member->name;
}

// The CompositionLocal that carries the module's environment value `key`
// («LocalCompact» for «compact»), as Compose names its locals.
inline std::string environmentLocal(std::string_view key) {
  std::string name(withoutBackquotes(key));
  if (!name.empty() && name.front() >= 'a' && name.front() <= 'z') {
    name.front() = static_cast<char>(name.front() - 'a' + 'A');
  }
  return kwMade("Local", name);
}

}  // namespace tovrane
