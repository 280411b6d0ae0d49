// Calls: the ways a callee can be called (its overloads, a type's
// initializers, the cases of an enumeration, a closure), the one the
// arguments' labels and types fit, and the arguments typed by its
// parameters. Generic parameters of the callee are fresh variables for
// each call, bound by the arguments and by the type the call's value is
// expected to have.
#include <algorithm>

#include "core/typing/Checker.hpp"

namespace tovrane::typing {
namespace {

const IRClosure* closureOf(const IRExpr& value) {
  const auto* closure = value.as<IRExpr::closure>();
  return closure ? &*closure->value : nullptr;
}

// The member a leading-dot expression names: «.red», «.custom(0.5)».
const std::string* implicitName(const IRExpr& value) {
  if (const auto* member = value.as<IRExpr::member>(); member && !member->base) return &member->name;
  if (const auto* call = value.as<IRExpr::call>()) {
    if (const auto* member = call->callee->as<IRExpr::member>(); member && !member->base) return &member->name;
  }
  return nullptr;
}

}  // namespace

TypeId Checker::instantiate(TypeId type, std::span<const ParamId> params) {
  if (params.empty()) return type;
  std::vector<TypeId> fresh;
  for (std::size_t i = 0; i < params.size(); ++i) fresh.push_back(solver().fresh());
  return decls_.substitute(type, params, fresh);
}

Checker::Signature Checker::signatureOf(const IRFunction& function, const Member* member, TypeId base,
                                        std::span<const TypeId> ownerArgs, TypeId result) {
  DeclContext context = member ? decls_.contextOf(member->owner) : DeclContext{};
  const std::vector<ParamId> generics = decls_.functionParams(function);
  context.params = generics;
  // The function's own generic parameters are fresh for this use; the
  // owner's are what the base holds.
  std::vector<TypeId> fresh;
  for (std::size_t i = 0; i < generics.size(); ++i) fresh.push_back(solver().fresh());
  const auto typed = [&](TypeId type) {
    if (member) type = decls_.substitute(type, member->owner, ownerArgs, base);
    return decls_.substitute(type, generics, fresh);
  };
  Signature made;
  for (const IRParam& param : function.params) {
    TypeId type = decls_.resolve(param.type, context).value_or(TypeArena::unknown);
    const TypeNode& node = arena_.node(type);
    const bool variadic = node.kind == TypeKind::nominal && decls_.nominal(DeclId{node.ref}).path == "Variadic";
    if (variadic) type = node.children.empty() ? TypeArena::unknown : node.children.front();
    made.labels.push_back(param.label);
    made.params.push_back(typed(type));
    made.defaults.push_back(param.defaultValue.has_value());
    made.variadic.push_back(variadic);
  }
  if (function.isInit) {
    made.result = function.returnType ? typed(decls_.resolve(*function.returnType, context).value_or(result)) : result;
  } else {
    made.result = function.returnType ? typed(decls_.resolve(*function.returnType, context).value_or(TypeArena::unknown))
                                      : arena_.voidType();
  }
  return made;
}

std::vector<Checker::Signature> Checker::initializers(TypeId constructed) {
  std::vector<Signature> found;
  const TypeId type = solver().resolved(constructed);
  const std::optional<std::pair<DeclId, std::vector<TypeId>>> carried = decls_.carrier(type);
  if (!carried) return found;
  // A generic type named without its arguments takes them from the call.
  std::vector<TypeId> args = carried->second;
  for (TypeId& arg : args) {
    if (arg == TypeArena::unknown) arg = solver().fresh();
  }
  const TypeId made = arena_.kind(type) == TypeKind::nominal ? decls_.nominalType(carried->first, args)
                      : arena_.kind(type) == TypeKind::array ? arena_.array(args.at(0))
                      : arena_.kind(type) == TypeKind::dictionary ? arena_.dictionary(args.at(0), args.at(1))
                      : arena_.kind(type) == TypeKind::optional   ? arena_.optional(args.at(0))
                                                                   : type;
  for (const Member& member : decls_.initializers(carried->first)) {
    found.push_back(signatureOf(*member.function, &member, made, args, made));
  }
  return found;
}

std::vector<Checker::Signature> Checker::signatures(const IRExpr& callee, TypeId expected, std::size_t args) {
  (void)args;
  std::vector<Signature> found;
  const auto addMembers = [&](TypeId base, std::string_view name, bool onType) {
    const TypeId type = solver().resolved(base);
    const std::optional<std::pair<DeclId, std::vector<TypeId>>> carried = decls_.carrier(type);
    for (const Found& member : membersOf(type, name, onType)) {
      if (member.member.function) {
        found.push_back(signatureOf(*member.member.function, &member.member, type,
                                    carried ? carried->second : std::vector<TypeId>{}, TypeArena::unknown));
      } else if (member.member.memberType) {
        // A nested type called by name: its initializers.
        const std::vector<Signature> inits = initializers(arena_.node(member.type).children.front());
        found.insert(found.end(), inits.begin(), inits.end());
      } else if (arena_.kind(member.type) == TypeKind::function) {
        // A case with a payload, or a property holding a closure.
        Signature made;
        const TypeNode& shape = arena_.node(member.type);
        for (std::size_t i = 0; i + 1 < shape.children.size(); ++i) {
          made.labels.push_back(i < shape.labels.size() && !shape.labels[i].empty() ? std::optional(shape.labels[i])
                                                                                     : std::nullopt);
          made.params.push_back(shape.children[i]);
          made.defaults.push_back(false);
          made.variadic.push_back(false);
        }
        made.result = shape.children.back();
        // A closure is called without labels.
        if (member.member.property) std::fill(made.labels.begin(), made.labels.end(), std::nullopt);
        found.push_back(std::move(made));
      }
    }
  };
  const auto fromFunctionType = [&](TypeId type) {
    const TypeNode& shape = arena_.node(solver().resolved(type));
    if (shape.kind != TypeKind::function) return;
    Signature made;
    for (std::size_t i = 0; i + 1 < shape.children.size(); ++i) {
      made.labels.push_back(std::nullopt);
      made.params.push_back(shape.children[i]);
      made.defaults.push_back(false);
      made.variadic.push_back(false);
    }
    made.result = shape.children.back();
    found.push_back(std::move(made));
  };

  if (const auto* access = callee.as<IRExpr::member>()) {
    if (!access->base) {
      // «.custom(0.5)», «.init(…)»: a member of the expected type.
      TypeId target = solver().resolved(expected);
      if (arena_.kind(target) == TypeKind::optional) target = arena_.node(target).children.front();
      if (access->name == "init") return initializers(target);
      addMembers(target, access->name, true);
      return found;
    }
    TypeId base = solver().resolved(solver().defaulted(expr(**access->base)));
    if (chained(**access->base)) base = arena_.unwrapped(base);
    if (arena_.kind(base) == TypeKind::metatype) {
      const TypeId instance = arena_.node(base).children.front();
      if (access->name == "init") return initializers(instance);
      addMembers(instance, access->name, true);
    } else if (access->name == "init") {
      // «self.init(…)», «super.init(…)».
      return initializers(base);
    } else {
      addMembers(base, access->name, false);
    }
    return found;
  }
  if (const auto* ident = callee.as<IRExpr::ident>()) {
    const std::string& name = ident->name;
    if (const std::optional<TypeId> type = local(name)) {
      fromFunctionType(*type);
      return found;
    }
    if (const TypeId self = selfType(); self != TypeArena::unknown) {
      addMembers(self, name, code().isStatic);
      if (!code().isStatic) addMembers(self, name, true);
      if (!found.empty()) return found;
    }
    if (const auto functions = moduleFunctions_.find(name); functions != moduleFunctions_.end()) {
      for (const IRFunction* function : functions->second) {
        found.push_back(signatureOf(*function, nullptr, TypeArena::unknown, {}, TypeArena::unknown));
      }
      return found;
    }
    if (const auto variable = moduleVariables_.find(name); variable != moduleVariables_.end()) {
      fromFunctionType(propertyType(*variable->second, std::nullopt, nullptr));
      return found;
    }
    if (std::optional<TypeId> type = decls_.resolveName(name, code().decl)) {
      // «Queue<String>()»: the arguments written after the name.
      if (const std::vector<IRType>* written = moduleWritten_ ? moduleWritten_->args(callee) : nullptr) {
        if (const auto carried = decls_.carrier(*type)) {
          std::vector<TypeId> args;
          for (const IRType& arg : *written) args.push_back(decls_.resolve(arg, code().decl).value_or(TypeArena::unknown));
          args.resize(carried->second.size(), TypeArena::unknown);
          type = decls_.nominalType(carried->first, std::move(args));
        }
      }
      return initializers(*type);
    }
    if (const auto functions = libraryFunctions_.find(name); functions != libraryFunctions_.end()) {
      for (const IRFunction* function : functions->second) {
        found.push_back(signatureOf(*function, nullptr, TypeArena::unknown, {}, TypeArena::unknown));
      }
    }
    return found;
  }
  // «[Item](repeating: …)», «[String: Int]()»: a collection of the written type.
  if (const auto* array = callee.as<IRExpr::arrayLit>(); array && array->elements.size() == 1) {
    if (const auto* element = array->elements.front().as<IRExpr::ident>()) {
      if (const std::optional<TypeId> type = decls_.resolveName(element->name, code().decl)) {
        return initializers(arena_.array(*type));
      }
    }
  }
  if (const auto* dictionary = callee.as<IRExpr::dictLit>(); dictionary && dictionary->entries.size() == 1) {
    const auto* key = dictionary->entries.front().key.as<IRExpr::ident>();
    const auto* value = dictionary->entries.front().value.as<IRExpr::ident>();
    const std::optional<TypeId> keyType = key ? decls_.resolveName(key->name, code().decl) : std::nullopt;
    const std::optional<TypeId> valueType = value ? decls_.resolveName(value->name, code().decl) : std::nullopt;
    if (keyType && valueType) return initializers(arena_.dictionary(*keyType, *valueType));
  }
  // An optional closure called when there is one («onTap?()»), or any other value.
  const IRExpr* called = &callee;
  if (const auto* optional = callee.as<IRExpr::postfix>(); optional && optional->op == "?") called = &*optional->operand;
  fromFunctionType(arena_.unwrapped(solver().resolved(expr(*called))));
  return found;
}

std::optional<std::vector<std::size_t>> Checker::match(const Signature& signature, const std::vector<IRArg>& args,
                                                       const std::vector<IRArg>& trailing) const {
  std::vector<std::size_t> mapping;
  const std::size_t count = signature.params.size();
  std::size_t next = 0;
  bool variadicOpen = false;
  for (const IRArg& arg : args) {
    // A variadic parameter takes the unlabelled arguments after its first.
    if (variadicOpen && !arg.label) {
      mapping.push_back(next - 1);
      continue;
    }
    variadicOpen = false;
    while (next < count && signature.labels[next] != arg.label &&
           (signature.defaults[next] || signature.variadic[next])) {
      ++next;
    }
    if (next == count || signature.labels[next] != arg.label) return std::nullopt;
    variadicOpen = signature.variadic[next];
    mapping.push_back(next++);
  }
  for (std::size_t i = 0; i < trailing.size(); ++i) {
    const IRArg& closure = trailing[i];
    // A labelled trailing closure fills the parameter of its label; the
    // first one the next parameter that takes a function.
    std::size_t q = next;
    while (q < count) {
      const TypeNode& param = arena_.node(arena_.unwrapped(solves_.back()->solver.resolved(signature.params[q])));
      const bool takesFunction = param.kind == TypeKind::function || param.kind == TypeKind::unknown ||
                                 param.kind == TypeKind::variable || param.kind == TypeKind::param;
      if (closure.label ? signature.labels[q] == closure.label : takesFunction) break;
      ++q;
    }
    if (q == count) return std::nullopt;
    mapping.push_back(q);
    next = q + 1;
  }
  for (std::size_t q = next; q < count; ++q) {
    if (!signature.defaults[q] && !signature.variadic[q]) return std::nullopt;
  }
  return mapping;
}

bool Checker::fits(const IRExpr& value, TypeId param, std::optional<TypeId> typed) {
  const TypeId wanted = solver().resolved(param);
  const TypeId inner = arena_.unwrapped(wanted);
  const TypeKind kind = arena_.kind(inner);
  const bool open = kind == TypeKind::unknown || kind == TypeKind::variable || kind == TypeKind::param;
  if (closureOf(value)) return open || kind == TypeKind::function;
  if (const std::string* name = implicitName(value)) {
    if (open) return true;
    if (*name == "none" && arena_.kind(wanted) == TypeKind::optional) return true;
    if (*name == "init") return !initializers(inner).empty();
    return !membersOf(inner, *name, true).empty();
  }
  if (value.is<IRExpr::nilLit>()) return open || arena_.kind(wanted) == TypeKind::optional;
  if (!typed) return true;
  const std::size_t mark = solver().mark();
  const bool converts = solver().convert(*typed, param);
  solver().rollback(mark);
  return converts;
}

TypeId Checker::call(const IRExpr::call& value, TypeId expected) {
  std::vector<Signature> candidates = signatures(*value.callee, expected, value.args.size());
  std::vector<std::pair<const Signature*, std::vector<std::size_t>>> matching;
  for (const Signature& candidate : candidates) {
    if (std::optional<std::vector<std::size_t>> mapping = match(candidate, value.args, value.trailing)) {
      matching.emplace_back(&candidate, std::move(*mapping));
    }
  }
  // The arguments whose type is their own are typed once, first; the
  // others (implicit members, closures, nil) take the chosen parameter's.
  std::vector<std::optional<TypeId>> typed(value.args.size());
  const bool ambiguous = matching.size() > 1;
  if (ambiguous || matching.empty()) {
    for (std::size_t i = 0; i < value.args.size(); ++i) {
      if (!needsContext(value.args[i].value)) typed[i] = expr(value.args[i].value);
    }
  }
  const std::pair<const Signature*, std::vector<std::size_t>>* chosen = matching.empty() ? nullptr : &matching.front();
  if (ambiguous) {
    for (const auto& candidate : matching) {
      bool all = true;
      for (std::size_t i = 0; i < value.args.size() && all; ++i) {
        all = fits(value.args[i].value, candidate.first->params[candidate.second[i]], typed[i]);
      }
      for (std::size_t i = 0; i < value.trailing.size() && all; ++i) {
        all = fits(value.trailing[i].value, candidate.first->params[candidate.second[value.args.size() + i]], std::nullopt);
      }
      if (all) {
        chosen = &candidate;
        break;
      }
    }
  }
  if (!chosen) {
    for (std::size_t i = 0; i < value.args.size(); ++i) {
      if (!typed[i]) expr(value.args[i].value);
    }
    for (const IRArg& closure : value.trailing) expr(closure.value);
    return TypeArena::unknown;
  }
  const Signature& signature = *chosen->first;
  const std::vector<std::size_t>& mapping = chosen->second;
  // The call's value is what is expected of it: that binds the generic
  // parameters the result names before the arguments are typed.
  if (expected != TypeArena::unknown) {
    const std::size_t mark = solver().mark();
    if (!solver().convert(signature.result, expected)) solver().rollback(mark);
  }
  // Closures last: by then the other arguments have bound what they can.
  for (std::size_t i = 0; i < value.args.size(); ++i) {
    const IRExpr& argument = value.args[i].value;
    const TypeId param = signature.params[mapping[i]];
    if (closureOf(argument)) continue;
    if (typed[i]) {
      solver().convert(*typed[i], param);
      record(argument, *typed[i], param);
    } else {
      expr(argument, param);
    }
  }
  for (std::size_t i = 0; i < value.args.size(); ++i) {
    if (closureOf(value.args[i].value)) expr(value.args[i].value, signature.params[mapping[i]]);
  }
  for (std::size_t i = 0; i < value.trailing.size(); ++i) {
    expr(value.trailing[i].value, signature.params[mapping[value.args.size() + i]]);
  }
  return signature.result;
}

}  // namespace tovrane::typing
