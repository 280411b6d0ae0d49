// Calls of the module's own views. A view's composable function takes what
// Swift's initializer of the view takes: the fields of the memberwise
// initializer, or the parameters of each initializer the view declares. A
// call is matched against them as Swift matches a call to an initializer,
// trailing closures by Swift's forward scan, and every argument is written
// by the name of the parameter it fills: so a closure reaches the parameter
// it is meant for wherever that stands, and is composable exactly when that
// parameter is view content.
#include <algorithm>
#include <map>
#include <memory>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/KotlinViewSupport.hpp"
#include "core/support/Text.hpp"

namespace tovrane {

// The composable functions of one module view, as calls see them.
struct ModuleViewSignatures {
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

  // The parameters of one composable function of a view, indexed so that a
  // call is matched in time proportional to its arguments, not to the
  // parameters: a view of many properties is called many times.
  class ViewSignature {
   public:
    explicit ViewSignature(std::vector<ViewParam> params) : params_(std::move(params)) {
      requiredBefore_.push_back(0);
      for (std::size_t i = 0; i < params_.size(); ++i) {
        const ViewParam& param = params_[i];
        byLabel_[param.label].push_back(i);
        if (param.takesClosure) closures_.push_back(i);
        if (param.takesClosure && !param.hasDefault) requiredClosures_.push_back(i);
        requiredBefore_.push_back(requiredBefore_.back() + (param.hasDefault ? 0 : 1));
      }
    }

    const std::vector<ViewParam>& params() const { return params_; }
    std::size_t required() const { return requiredBefore_.back(); }
    // Whether every parameter in [from, to) has a default, so a call may pass over them.
    bool passable(std::size_t from, std::size_t to) const { return requiredBefore_[to] == requiredBefore_[from]; }
    // The first parameter from `from` on with that label.
    std::optional<std::size_t> labelled(const std::optional<std::string>& label, std::size_t from) const {
      const auto found = byLabel_.find(label);
      return found == byLabel_.end() ? std::nullopt : firstFrom(found->second, from);
    }
    // The first parameter from `from` on that takes a closure.
    std::optional<std::size_t> closure(std::size_t from) const { return firstFrom(closures_, from); }
    // The parameters that take a closure and have no default.
    const std::vector<std::size_t>& requiredClosures() const { return requiredClosures_; }

   private:
    static std::optional<std::size_t> firstFrom(const std::vector<std::size_t>& positions, std::size_t from) {
      const auto found = std::lower_bound(positions.begin(), positions.end(), from);
      return found == positions.end() ? std::nullopt : std::optional(*found);
    }

    std::vector<ViewParam> params_;
    std::map<std::optional<std::string>, std::vector<std::size_t>> byLabel_;
    std::vector<std::size_t> closures_;
    std::vector<std::size_t> requiredClosures_;
    // requiredBefore_[i]: the parameters without a default before the i-th.
    std::vector<std::size_t> requiredBefore_;
  };

  std::vector<ViewSignature> signatures;
};

namespace {

using ViewParam = ModuleViewSignatures::ViewParam;
using ViewSignature = ModuleViewSignatures::ViewSignature;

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
std::optional<Matched> match(const ViewSignature& signature, const std::vector<KotlinEmitter::ViewArg>& args,
                             const std::vector<IRArg>& trailing) {
  const std::vector<ViewParam>& params = signature.params();
  Matched matched;
  std::size_t next = 0;
  std::size_t filledRequired = 0;
  const auto fill = [&](std::size_t index) {
    if (!params[index].hasDefault) ++filledRequired;
    next = index + 1;
    return index;
  };
  const auto take = [&](const std::optional<std::string>& label) -> std::optional<std::size_t> {
    const std::optional<std::size_t> index = signature.labelled(label, next);
    if (!index || !signature.passable(next, *index)) return std::nullopt;
    return fill(*index);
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
    // Whether a parameter after `index` needs a closure that no labelled
    // trailing closure gives.
    const auto neededLater = [&](std::size_t index) {
      const std::vector<std::size_t>& required = signature.requiredClosures();
      for (auto later = std::upper_bound(required.begin(), required.end(), index); later != required.end(); ++later) {
        const std::optional<std::string>& label = params[*later].label;
        const bool labelled = std::any_of(trailing.begin() + static_cast<std::ptrdiff_t>(t) + 1, trailing.end(),
                                          [&](const IRArg& c) { return c.label && c.label == label; });
        if (!labelled) return true;
      }
      return false;
    };
    std::optional<std::size_t> index = signature.closure(next);
    while (index && params[*index].hasDefault && neededLater(*index)) index = signature.closure(*index + 1);
    if (!index || !signature.passable(next, *index)) return std::nullopt;
    matched.trailing.push_back(fill(*index));
  }
  if (filledRequired != signature.required()) return std::nullopt;
  return matched;
}

// A function of more parameters than this is called without their types:
// matching every call against them would cost their number at each call.
constexpr std::size_t maxTypedParams = 1024;

const IRClosure* closureOf(const IRExpr& value) {
  const auto* closure = value.as<IRExpr::closure>();
  return closure ? &*closure->value : nullptr;
}

}  // namespace

const ModuleViewSignatures& KotlinEmitter::viewSignatures(const std::string& path, const IRTypeDecl& view) {
  if (const auto found = viewSignatures_.find(path); found != viewSignatures_.end()) return *found->second;
  auto made = std::make_shared<ModuleViewSignatures>();
  for (const IRFunction& function : view.functions) {
    if (!function.isInit) continue;
    std::vector<ViewParam> params;
    for (const IRParam& param : function.params) {
      params.push_back(ViewParam{.label = param.label,
                                 .name = param.label.value_or(param.name),
                                 .type = &param.type,
                                 .hasDefault = param.defaultValue.has_value(),
                                 .takesClosure = takesClosure(param.type),
                                 .composable = isContentType(param.type)});
    }
    made->signatures.emplace_back(std::move(params));
  }
  if (made->signatures.empty()) {
    std::vector<ViewParam> params;
    for (const IRProperty& property : view.properties) {
      if (property.isStatic || property.getter) continue;
      const ViewField field = classify(property);
      const bool binding = field.is<ViewField::binding>();
      if (!binding && !field.is<ViewField::param>()) continue;
      params.push_back(ViewParam{.label = property.name,
                                 .name = property.name,
                                 .type = binding ? nullptr : &property.type,
                                 .hasDefault =
                                     !binding && (property.initializer || property.type.is<IRType::optional>()),
                                 .takesClosure = !binding && takesClosure(property.type),
                                 .composable = holdsViewContent(property)});
    }
    made->signatures.emplace_back(std::move(params));
  }
  return *viewSignatures_.emplace(path, std::move(made)).first->second;
}

bool KotlinEmitter::viewTakesNoArguments(const std::string& path) {
  const auto found = symbols.types.find(path);
  if (found == symbols.types.end() || !symbols.views.contains(path)) return false;
  const IRTypeDecl& view = *found->second;
  // A type parameter no argument gives cannot be inferred.
  if (view.generics && !std::ranges::all_of(*view.generics, isViewConstrained)) return false;
  const std::vector<ViewSignature>& signatures = viewSignatures(path, view).signatures;
  return std::ranges::any_of(signatures, [](const ViewSignature& signature) { return signature.required() == 0; });
}

bool KotlinEmitter::emitModuleViewCall(const std::string& path, const std::vector<ViewArg>& args,
                                       const std::vector<IRArg>& trailing, const std::optional<std::string>& mod,
                                       Writer& writer) {
  const auto found = symbols.types.find(path);
  if (found == symbols.types.end()) return false;
  const IRTypeDecl& view = *found->second;
  for (const ViewSignature& signature : viewSignatures(path, view).signatures) {
    const std::optional<Matched> matched = match(signature, args, trailing);
    if (!matched) continue;
    const std::vector<ViewParam>& params = signature.params();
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
  if (function && function->params.size() > maxTypedParams) function = nullptr;
  const std::vector<IRParam> none;
  const std::vector<IRParam>& params = function ? function->params : none;
  // Each argument takes the next parameter of its label, passing over those
  // with a default.
  std::size_t next = 0;
  for (const IRArg& arg : args) {
    while (next < params.size() && params[next].label != arg.label && params[next].defaultValue) ++next;
    if (next < params.size() && params[next].label == arg.label) ++next;
  }
  std::vector<std::string> parts = argList(args, callee);
  // Trailing closures fill the parameters after them that take a closure,
  // by name, as content where the parameter is view content.
  for (const IRArg& closure : trailing) {
    while (next < params.size() && !takesClosure(params[next].type)) ++next;
    const IRParam* param = next < params.size() ? &params[next++] : nullptr;
    const IRClosure* lambda = closureOf(closure.value);
    if (!lambda) continue;
    // A closure given a view («transform: (Self) -> Content», Self being
    // the view a view's or a view extension's function is called on)
    // applies modifiers to it: its parameter is view content there.
    const auto* type = param ? param->type.as<IRType::function>() : nullptr;
    NameSet added;
    for (std::size_t i = 0; type && i < type->params.size() && i < lambda->params.size(); ++i) {
      const auto* named = type->params[i].as<IRType::named>();
      const bool view = isContentType(type->params[i]) || (named && named->name == "Self");
      if (view && scope.contentValues.insert(lambda->params[i]).second) {
        added.insert(lambda->params[i]);
      }
    }
    const std::string text = closureExpr(*lambda, param ? isContentType(param->type) : true);
    for (const std::string& name : added) scope.contentValues.erase(name);
    parts.push_back(param ? kw(param->label.value_or(param->name)) + " = " + text : text);
  }
  return parts;
}

}  // namespace tovrane
