// Calls of the module's own views. A view's composable function takes what
// Swift's initializer of the view takes: the fields of the memberwise
// initializer, or the parameters of each initializer the view declares. A
// call is matched against them as Swift matches a call to an initializer,
// trailing closures by Swift's forward scan, and every argument is written
// by the name of the parameter it fills: so a closure reaches the parameter
// it is meant for wherever that stands, and is composable exactly when that
// parameter is view content.
#include <algorithm>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/KotlinViewSupport.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

// One parameter of a module view's composable function.
struct ViewParam {
  // The Swift argument label; absent for «_».
  std::optional<std::string> label;
  // The Swift name the Kotlin parameter is written by.
  std::string name;
  // What an argument is coerced to; null for a binding, passed as it is.
  const IRType* type = nullptr;
  bool hasDefault = false;
  // A closure can be given for it.
  bool takesClosure = false;
  // It is view content: a closure for it is a composable lambda.
  bool composable = false;
};

using ViewSignature = std::vector<ViewParam>;

// The parameter each argument and each trailing closure fills, by index.
struct Matched {
  std::vector<std::size_t> args;
  std::vector<std::size_t> trailing;
};

// Swift's matching of a call to one initializer: each argument takes the
// next parameter of its label, passing over parameters with a default. The
// first trailing closure takes the next parameter a closure can be given
// for; one with a default is passed over where a later parameter that needs
// a closure would otherwise get none (the forward scan). Labelled trailing
// closures take the next parameter of their label. Every parameter without
// a default must be filled.
std::optional<Matched> match(const ViewSignature& params, const std::vector<KotlinEmitter::ViewArg>& args,
                             const std::vector<IRArg>& trailing) {
  Matched matched;
  std::vector<bool> filled(params.size(), false);
  std::size_t next = 0;
  const auto take = [&](const std::optional<std::string>& label) -> std::optional<std::size_t> {
    while (next < params.size() && params[next].label != label && params[next].hasDefault) ++next;
    if (next == params.size() || params[next].label != label) return std::nullopt;
    filled[next] = true;
    return next++;
  };
  for (const KotlinEmitter::ViewArg& arg : args) {
    const std::optional<std::size_t> index = take(arg.label);
    if (!index) return std::nullopt;
    matched.args.push_back(*index);
  }
  for (std::size_t t = 0; t < trailing.size(); ++t) {
    if (t > 0 && trailing[t].label) {
      const std::optional<std::size_t> index = take(trailing[t].label);
      if (!index) return std::nullopt;
      matched.trailing.push_back(*index);
      continue;
    }
    // A later parameter that needs a closure and that no labelled trailing
    // closure fills.
    const auto neededLater = [&](std::size_t from) {
      for (std::size_t i = from + 1; i < params.size(); ++i) {
        const bool labelled = std::any_of(trailing.begin() + static_cast<std::ptrdiff_t>(t) + 1, trailing.end(),
                                          [&](const IRArg& c) { return c.label && c.label == params[i].label; });
        if (params[i].takesClosure && !params[i].hasDefault && !labelled) return true;
      }
      return false;
    };
    while (next < params.size() &&
           (!params[next].takesClosure ? params[next].hasDefault : params[next].hasDefault && neededLater(next))) {
      ++next;
    }
    if (next == params.size() || !params[next].takesClosure) return std::nullopt;
    filled[next] = true;
    matched.trailing.push_back(next++);
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (!filled[i] && !params[i].hasDefault) return std::nullopt;
  }
  return matched;
}

const IRClosure* closureOf(const IRExpr& value) {
  const auto* closure = value.as<IRExpr::closure>();
  return closure ? &*closure->value : nullptr;
}

}  // namespace

bool KotlinEmitter::emitModuleViewCall(const std::string& path, const std::vector<ViewArg>& args,
                                       const std::vector<IRArg>& trailing, const std::optional<std::string>& mod,
                                       Writer& writer) {
  const auto found = symbols.types.find(path);
  if (found == symbols.types.end()) return false;
  const IRTypeDecl& view = *found->second;

  std::vector<ViewSignature> signatures;
  for (const IRFunction& function : view.functions) {
    if (!function.isInit) continue;
    ViewSignature& params = signatures.emplace_back();
    for (const IRParam& param : function.params) {
      params.push_back(ViewParam{.label = param.label,
                                 .name = param.label.value_or(param.name),
                                 .type = &param.type,
                                 .hasDefault = param.defaultValue.has_value(),
                                 .takesClosure = takesClosure(param.type),
                                 .composable = isContentType(param.type)});
    }
  }
  if (signatures.empty()) {
    ViewSignature& params = signatures.emplace_back();
    for (const IRProperty& property : view.properties) {
      if (property.isStatic || property.getter) continue;
      const ViewField field = classify(property);
      const bool binding = field.is<ViewField::binding>();
      if (!binding && !field.is<ViewField::param>()) continue;
      params.push_back(ViewParam{.label = property.name,
                                 .name = property.name,
                                 .type = binding ? nullptr : &property.type,
                                 .hasDefault = !binding && (property.initializer || property.type.is<IRType::optional>()),
                                 .takesClosure = !binding && takesClosure(property.type),
                                 .composable = holdsViewContent(property)});
    }
  }

  for (const ViewSignature& params : signatures) {
    const std::optional<Matched> matched = match(params, args, trailing);
    if (!matched) continue;
    // A type that names the view's generic parameters types nothing here.
    const NameSet generics = genericNames(view.generics);
    std::vector<std::string> parts;
    const auto argument = [&](const ViewParam& param, const IRExpr& value) {
      std::string text;
      if (const IRClosure* closure = closureOf(value)) {
        text = closureExpr(*closure, param.composable);
      } else if (param.composable && isViewExpr(value)) {
        text = viewLambda(*this, value);
      } else if (param.type && !mentionsAny(*param.type, generics)) {
        text = coerced(value, qualified(*param.type, path));
      } else {
        text = expr(value, Hint{.callee = view.name, .label = param.label, .type = std::nullopt});
      }
      parts.push_back(kw(param.name) + " = " + text);
    };
    for (std::size_t i = 0; i < args.size(); ++i) argument(params[matched->args[i]], *args[i].value);
    for (std::size_t i = 0; i < trailing.size(); ++i) argument(params[matched->trailing[i]], trailing[i].value);
    if (mod) parts.push_back(*mod);
    writer.line(kwNested(path) + "(" + text::join(parts, ", ") + ")");
    return true;
  }
  return false;
}

std::vector<std::string> KotlinEmitter::declaredCallArgs(const IRFunction* function, const std::string& callee,
                                                        const std::vector<IRArg>& args,
                                                        const std::vector<IRArg>& trailing) {
  const std::vector<IRParam> none;
  const std::vector<IRParam>& params = function ? function->params : none;
  const NameSet generics = function ? genericNames(function->generics) : NameSet{};
  // Each argument takes the next parameter of its label, passing over those
  // with a default; its type types the argument unless it names the
  // function's generic parameters.
  std::vector<std::optional<IRType>> types;
  std::size_t next = 0;
  for (const IRArg& arg : args) {
    while (next < params.size() && params[next].label != arg.label && params[next].defaultValue) ++next;
    const bool fits = next < params.size() && params[next].label == arg.label;
    types.push_back(fits && !mentionsAny(params[next].type, generics) ? std::optional(params[next].type) : std::nullopt);
    if (fits) ++next;
  }
  std::vector<std::string> parts = argList(args, callee, types);
  // Trailing closures fill the parameters after them that take a closure,
  // by name, as content where the parameter is view content.
  for (const IRArg& closure : trailing) {
    while (next < params.size() && !takesClosure(params[next].type)) ++next;
    const IRParam* param = next < params.size() ? &params[next++] : nullptr;
    const IRClosure* lambda = closureOf(closure.value);
    if (!lambda) continue;
    const std::string text = closureExpr(*lambda, param ? isContentType(param->type) : true);
    parts.push_back(param ? kw(param->label.value_or(param->name)) + " = " + text : text);
  }
  return parts;
}

}  // namespace tovrane
