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

// How many overloads of one name a call is matched against: a name declared
// thousands of times over would otherwise be searched at each of its calls.
constexpr std::size_t maxOverloads = 1024;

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

// Builds the shared parameter list. `required` is a prefix count: `required[i]` counts the
// parameters before i that have neither a default nor are variadic. For example, (a, b = 1, c)
// gives [0, 1, 1, 2], so match may pass over b because `required[2] == required[1]`.
Checker::Signature Checker::makeSignature(std::vector<std::optional<std::string>> labels, std::vector<TypeId> params,
                                          std::vector<bool> defaults, std::vector<bool> variadic, TypeId result) {
  auto list = std::make_shared<ParamList>();
  list->required.push_back(0);
  for (std::size_t i = 0; i < params.size(); ++i) {
    list->required.push_back(list->required.back() + (defaults[i] || variadic[i] ? 0 : 1));
    // `positions` maps each label (nullopt for unlabelled) to its parameter indices. They are
    // pushed in ascending order, which the `lower_bound` in match relies on.
    list->positions[labels[i]].push_back(i);
    // Parameters whose unwrapped type is a function or not yet known (unknown, generic param,
    // variable) are the ones an unlabelled trailing closure may fill.
    const TypeKind kind = arena_.kind(arena_.unwrapped(params[i]));
    if (kind == TypeKind::function || kind == TypeKind::unknown || kind == TypeKind::param ||
        kind == TypeKind::variable) {
      list->closures.push_back(i);
    }
  }
  // Moved only after the loop, because the loop reads `labels[i]`, `defaults[i]` and
  // `variadic[i]`.
  list->labels = std::move(labels);
  list->defaults = std::move(defaults);
  list->variadic = std::move(variadic);
  // The parameter types are shared between copies of the signature. signatureOf replaces the
  // vector rather than editing it, so the cached copy keeps the declared types.
  return Signature{std::move(list), std::make_shared<const std::vector<TypeId>>(std::move(params)), result};
}

// Each (function, owner) pair is resolved once into `declared_` with its generic parameters still
// in place. Each use copies that entry, fills in the owner's generic arguments from `ownerArgs`
// and `base`, and replaces the function's own generic parameters with solver variables new to this
// use.
Checker::Signature Checker::signatureOf(const IRFunction& function, const Member* member, TypeId base,
                                        std::span<const TypeId> ownerArgs, TypeId result) {
  // A null member means a free function, which has no owner to substitute.
  const std::optional<DeclId> owner = member ? std::optional(member->owner) : std::nullopt;
  const std::vector<ParamId> generics = decls_.functionParams(function);
  auto known = declared_.find({&function, owner});
  if (known == declared_.end()) {
    // The owner's declaration context, extended by the function's generic parameters, so parameter
    // types naming them resolve.
    DeclContext context = owner ? decls_.contextOf(*owner) : DeclContext{};
    context.params = generics;
    std::vector<std::optional<std::string>> labels;
    std::vector<TypeId> params;
    std::vector<bool> defaults;
    std::vector<bool> variadic;
    for (const IRParam& param : function.params) {
      TypeId type = decls_.resolve(param.type, context).value_or(TypeArena::unknown);
      const TypeNode& node = arena_.node(type);
      // A parameter resolving to the nominal type whose path is "Variadic" is variadic. Its
      // element type (the first child, unknown if there is none) becomes the parameter type.
      const bool many = node.kind == TypeKind::nominal && decls_.nominal(DeclId{node.ref}).path == "Variadic";
      if (many) type = node.children.empty() ? TypeArena::unknown : node.children.front();
      // «@autoclosure () -> T»: the caller writes the T.
      if (param.isAutoclosure && node.kind == TypeKind::function && node.children.size() == 1) type = node.children.front();
      labels.push_back(param.label);
      params.push_back(type);
      defaults.push_back(param.defaultValue.has_value());
      variadic.push_back(many);
    }
    const TypeId declaredResult =
        function.returnType ? decls_.resolve(*function.returnType, context).value_or(TypeArena::unknown)
        : function.isInit   ? TypeArena::unknown
                            : arena_.voidType();
    known = declared_.emplace(std::pair(&function, owner),
                              makeSignature(std::move(labels), std::move(params), std::move(defaults),
                                            std::move(variadic), declaredResult))
                .first;
  }
  // A copy of the cached signature; its parameter list and types are still shared with the cache.
  Signature made = known->second;
  made.function = &function;
  // An initializer without a written result makes the type it is called on.
  if (function.isInit && !function.returnType) made.result = result;
  // The owner's generic parameters are what the base holds, a protocol's
  // Self is the base, and the function's own are fresh for this use.
  const bool ownerGeneric = owner && !decls_.nominal(*owner).params.empty();
  // With no generic parameters on the owner or the function, the cached types need no substitution
  // and are returned as they are.
  if (!ownerGeneric && generics.empty()) return made;
  std::vector<TypeId> fresh;
  // New variables on every call, so two calls of one generic function do not share bindings.
  for (std::size_t i = 0; i < generics.size(); ++i) fresh.push_back(solver().fresh());
  const auto typed = [&](TypeId type) {
    // The owner's parameters are substituted first, then the function's own, for every parameter
    // and for the result.
    if (owner) type = decls_.substitute(type, *owner, ownerArgs, base);
    return decls_.substitute(type, generics, fresh);
  };
  std::vector<TypeId> params;
  params.reserve(made.size());
  for (const TypeId param : *made.params) params.push_back(typed(param));
  made.params = std::make_shared<const std::vector<TypeId>>(std::move(params));
  made.result = typed(made.result);
  return made;
}

// Collects the initializer signatures of a type. Type arguments still unknown become fresh
// variables, so for a generic `Box<T>` called as `Box(1)` the type made is `Box<$v>` and the
// argument binds `$v`.
std::vector<Checker::Signature> Checker::initializers(TypeId constructed) {
  std::vector<Signature> found;
  const TypeId type = solver().resolved(constructed);
  const std::optional<std::pair<DeclId, std::vector<TypeId>>> carried = decls_.carrier(type);
  // A type without a carrying declaration has no initializers, and the result is empty.
  if (!carried) return found;
  // A generic type named without its arguments takes them from the call.
  std::vector<TypeId> args = carried->second;
  for (TypeId& arg : args) {
    if (arg == TypeArena::unknown) arg = solver().fresh();
  }
  const TypeKind kind = arena_.kind(type);
  // Array, dictionary and optional are rebuilt as their structural types with the new arguments;
  // every other type becomes a nominal type.
  const TypeId made = kind == TypeKind::array        ? arena_.array(args.at(0))
                      : kind == TypeKind::dictionary ? arena_.dictionary(args.at(0), args.at(1))
                      : kind == TypeKind::optional   ? arena_.optional(args.at(0))
                                                     : decls_.nominalType(carried->first, args);
  for (const Member& member : decls_.initializers(carried->first)) {
    // Stops at maxOverloads candidates.
    if (found.size() == maxOverloads) break;
    found.push_back(signatureOf(*member.function, &member, made, args, made));
  }
  return found;
}

// Finds every signature the callee could denote, by the callee's shape. For a plain name the
// search stops at the first source that yields anything: locals, then members of self, module
// functions, module variables, type names (their initializers), and library functions last.
std::vector<Checker::Signature> Checker::signatures(const IRExpr& callee, TypeId expected, std::size_t args) {
  (void)args;
  std::vector<Signature> found;
  // A function type's children are its parameters followed by its result. For example, `(Int,
  // String) -> Bool` has children [Int, String, Bool], giving two parameters and the result Bool.
  // No parameter gets a default or is variadic, and labels are kept only when `labelled` is true
  // and the label is non-empty.
  const auto fromFunctionType = [&](TypeId type, bool labelled) {
    const TypeNode& shape = arena_.node(solver().resolved(type));
    // A callee whose resolved type is not a function adds no candidate.
    if (shape.kind != TypeKind::function) return;
    std::vector<std::optional<std::string>> labels;
    for (std::size_t i = 0; i + 1 < shape.children.size(); ++i) {
      const bool named = labelled && i < shape.labels.size() && !shape.labels[i].empty();
      labels.push_back(named ? std::optional(shape.labels[i]) : std::nullopt);
    }
    const std::size_t count = shape.children.size() - 1;
    found.push_back(makeSignature(std::move(labels),
                                  std::vector<TypeId>(shape.children.begin(), shape.children.end() - 1),
                                  std::vector<bool>(count, false), std::vector<bool>(count, false),
                                  shape.children.back()));
  };
  // Adds the members of base's declaration named `name`. `onType` selects static members (true) or
  // instance members (false); nested types and enum cases count only on the type.
  const auto addMembers = [&](TypeId base, std::string_view name, bool onType) {
    const TypeId type = solver().resolved(base);
    const std::optional<std::pair<DeclId, std::vector<TypeId>>> carried = decls_.carrier(type);
    if (!carried) return;
    for (const Member& member : decls_.members(carried->first, name)) {
      // Stops at maxOverloads candidates.
      if (found.size() == maxOverloads) return;
      if (member.memberType) {
        // A nested type called by name: its initializers.
        if (!onType) continue;
        const std::vector<Signature> inits =
            initializers(decls_.substitute(*member.memberType, member.owner, carried->second, type));
        found.insert(found.end(), inits.begin(), inits.end());
      } else if (member.function) {
        if (member.function->isStatic != onType) continue;
        found.push_back(signatureOf(*member.function, &member, type, carried->second, TypeArena::unknown));
      } else if (member.enumCase) {
        // A case with a payload, called with its values.
        if (!onType || member.enumCase->associated.empty()) continue;
        // An enum case keeps its payload labels, so `.custom(value: 0.5)` must be called with
        // them.
        fromFunctionType(memberType(member, type, carried->second), true);
      } else if (member.property && member.property->isStatic == onType) {
        // A property holding a closure, called without labels.
        fromFunctionType(memberType(member, type, carried->second), false);
      }
    }
  };

  if (const auto* access = callee.as<IRExpr::member>()) {
    if (!access->base) {
      // «.custom(0.5)», «.init(…)»: a member of the expected type.
      TypeId target = solver().resolved(expected);
      // An optional expected type is peeled once: with `Color?` expected, `.custom(0.5)` is looked
      // up in Color.
      if (arena_.kind(target) == TypeKind::optional) target = arena_.node(target).children.front();
      if (access->name == "init") return initializers(target);
      addMembers(target, access->name, true);
      return found;
    }
    // The base is typed first, with defaults applied, so its members can be found.
    TypeId base = solver().resolved(solver().defaulted(expr(**access->base)));
    if (chained(**access->base)) base = arena_.unwrapped(base);
    // A type used as the base (its metatype) offers its static members and initializers of its
    // instance type.
    if (arena_.kind(base) == TypeKind::metatype) {
      const TypeId instance = arena_.node(base).children.front();
      if (access->name == "init") return initializers(instance);
      addMembers(instance, access->name, true);
    } else if (access->name == "init") {
      // «self.init(…)», «super.init(…)».
      return initializers(base);
    } else {
      addMembers(base, access->name, false);
      // «Self.make()»: the IR writes Self as self.
      if (found.empty() && access->base->get().is<IRExpr::selfRef>()) addMembers(base, access->name, true);
      // A value called as a function: its callAsFunction.
      if (found.empty()) {
        // Only the first member found by that name is tried; the loop always ends after one pass.
        for (const Found& property : membersOf(base, access->name, false)) {
          if (property.member.property) addMembers(property.type, "callAsFunction", false);
          break;
        }
      }
    }
    return found;
  }
  // «Self(…)»: the IR writes Self as self.
  if (callee.is<IRExpr::selfRef>()) return initializers(selfType());
  if (const auto* ident = callee.as<IRExpr::ident>()) {
    const std::string& name = ident->name;
    // A local name shadows everything else: its function type, or failing that its callAsFunction.
    if (const std::optional<TypeId> type = local(name)) {
      fromFunctionType(*type, false);
      if (found.empty()) addMembers(*type, "callAsFunction", false);
      return found;
    }
    if (const TypeId self = selfType(); self != TypeArena::unknown) {
      // Static code sees static members of self; instance code sees instance members and then
      // static ones too.
      addMembers(self, name, code().isStatic);
      if (!code().isStatic) addMembers(self, name, true);
      if (found.empty()) {
        // A property of self called: a closure, or a value's callAsFunction.
        for (const Found& property : membersOf(self, name, code().isStatic)) {
          if (!property.member.property) continue;
          fromFunctionType(property.type, false);
          if (found.empty()) addMembers(property.type, "callAsFunction", false);
          break;
        }
      }
      if (!found.empty()) {
        // Recorded only when the name resolved through self.
        table_.selfMembers.insert(&callee);
        return found;
      }
    }
    // Returns once the name is a module function, even if no signature was collected.
    if (const auto functions = moduleFunctions_.find(name); functions != moduleFunctions_.end()) {
      for (const IRFunction* function : functions->second) {
        if (found.size() == maxOverloads) break;
        found.push_back(signatureOf(*function, nullptr, TypeArena::unknown, {}, TypeArena::unknown));
      }
      return found;
    }
    if (const auto variable = moduleVariables_.find(name); variable != moduleVariables_.end()) {
      fromFunctionType(propertyType(*variable->second, std::nullopt, nullptr), false);
      return found;
    }
    // A type name: its initializers, with any explicitly written generic arguments applied.
    if (const std::optional<TypeId> type = decls_.resolveName(name, code().decl)) {
      return initializers(specialized(callee, *type));
    }
    // Reached only when nothing above knows the name.
    if (const auto functions = libraryFunctions_.find(name); functions != libraryFunctions_.end()) {
      for (const IRFunction* function : functions->second) {
        found.push_back(signatureOf(*function, nullptr, TypeArena::unknown, {}, TypeArena::unknown));
      }
    }
    return found;
  }
  // «[Item](repeating: …)», «[String: Int]()», «[[Int]]()»: a collection of the written type.
  if (callee.is<IRExpr::arrayLit>() || callee.is<IRExpr::dictLit>()) {
    // The literal is read as a type, and the type's initializers are the candidates.
    if (const std::optional<TypeId> type = spelledType(callee)) return initializers(*type);
  }
  // An optional closure called when there is one («onTap?()»), or any other value.
  const IRExpr* called = &callee;
  // For `onTap?()` the operand's type is used, unwrapped, as the function type.
  if (const auto* optional = callee.as<IRExpr::postfix>(); optional && optional->op == "?") called = &*optional->operand;
  fromFunctionType(arena_.unwrapped(solver().resolved(expr(*called))), false);
  return found;
}

// Maps each argument, then each trailing closure, to a parameter index, or gives nullopt when the
// labels cannot fit. Each goes to the first parameter at or after `next` with its label, and every
// parameter skipped must have a default or be variadic. For example, (x: Int, y: Int = 0, _ z:
// Int) called as (x: 1, 2): x goes to 0; the unlabelled 2 goes to 2 past y, since required is [0,
// 1, 1, 2]. The mapping is [0, 2].
std::optional<std::vector<std::size_t>> Checker::match(const Signature& signature, const std::vector<IRArg>& args,
                                                       const std::vector<IRArg>& trailing) const {
  const ParamList& list = *signature.list;
  const std::size_t count = signature.size();
  // The first place at or after from holding one of places.
  const auto firstFrom = [](const std::vector<std::size_t>& places, std::size_t from) -> std::optional<std::size_t> {
    const auto found = std::lower_bound(places.begin(), places.end(), from);
    return found == places.end() ? std::nullopt : std::optional(*found);
  };
  // Only parameters with a default or variadic ones may be passed over.
  const auto skippable = [&](std::size_t from, std::size_t to) { return list.required[to] == list.required[from]; };
  std::vector<std::size_t> mapping;
  std::size_t next = 0;
  bool variadicOpen = false;
  for (const IRArg& arg : args) {
    // A variadic parameter takes the unlabelled arguments after its first.
    if (variadicOpen && !arg.label) {
      mapping.push_back(next - 1);
      continue;
    }
    const auto places = list.positions.find(arg.label);
    const std::optional<std::size_t> place = places == list.positions.end() ? std::nullopt : firstFrom(places->second, next);
    if (!place || !skippable(next, *place)) return std::nullopt;
    variadicOpen = list.variadic[*place];
    mapping.push_back(*place);
    next = *place + 1;
  }
  for (const IRArg& closure : trailing) {
    // A labelled trailing closure fills the parameter of its label; the
    // first one the next parameter that takes a function.
    std::optional<std::size_t> place;
    if (closure.label) {
      const auto places = list.positions.find(closure.label);
      place = places == list.positions.end() ? std::nullopt : firstFrom(places->second, next);
    } else {
      // An unlabelled trailing closure takes the next parameter listed in `closures`.
      place = firstFrom(list.closures, next);
    }
    if (!place || !skippable(next, *place)) return std::nullopt;
    mapping.push_back(*place);
    next = *place + 1;
  }
  // Every parameter after the last one filled must be skippable. With required [0, 1, 1, 2] and
  // next at 1, `required[3]` is 2 and `required[1]` is 1, so the call fails.
  if (!skippable(next, count)) return std::nullopt;
  return mapping;
}

// Applies generic arguments written at this name (from `moduleWritten_`) to the type's
// declaration. The list is padded with unknown or truncated to the declaration's count, and the
// type is returned unchanged when none were written or the type has no carrier.
TypeId Checker::specialized(const IRExpr& name, TypeId type) {
  const std::vector<IRType>* written = moduleWritten_ ? moduleWritten_->args(name) : nullptr;
  const auto carried = written ? decls_.carrier(type) : std::nullopt;
  if (!carried) return type;
  std::vector<TypeId> typeArgs;
  for (const IRType& arg : *written) typeArgs.push_back(decls_.resolve(arg, code().decl).value_or(TypeArena::unknown));
  typeArgs.resize(carried->second.size(), TypeArena::unknown);
  return decls_.nominalType(carried->first, std::move(typeArgs));
}

// Reads an expression as a type: a name, a nested type through a member access, a one-element
// array literal, a one-entry dictionary literal, or a postfix `?`. For example, `[[Int]]` gives
// array(array(Int)).
std::optional<TypeId> Checker::spelledType(const IRExpr& value) {
  if (const auto* ident = value.as<IRExpr::ident>()) {
    const std::optional<TypeId> named = decls_.resolveName(ident->name, code().decl);
    return named ? std::optional(specialized(value, *named)) : std::nullopt;
  }
  if (const auto* access = value.as<IRExpr::member>(); access && access->base) {
    const std::optional<TypeId> owner = spelledType(**access->base);
    if (!owner) return std::nullopt;
    for (const Found& found : membersOf(*owner, access->name, true)) {
      // The first nested-type member found decides; its type's first child is taken as the result.
      if (found.member.memberType) return arena_.node(found.type).children.front();
    }
    return std::nullopt;
  }
  if (const auto* array = value.as<IRExpr::arrayLit>(); array && array->elements.size() == 1) {
    const std::optional<TypeId> element = spelledType(array->elements.front());
    if (element) return arena_.array(*element);
  }
  if (const auto* dictionary = value.as<IRExpr::dictLit>(); dictionary && dictionary->entries.size() == 1) {
    const std::optional<TypeId> key = spelledType(dictionary->entries.front().key);
    const std::optional<TypeId> mapped = spelledType(dictionary->entries.front().value);
    if (key && mapped) return arena_.dictionary(*key, *mapped);
  }
  if (const auto* postfix = value.as<IRExpr::postfix>(); postfix && postfix->op == "?") {
    const std::optional<TypeId> wrapped = spelledType(*postfix->operand);
    if (wrapped) return arena_.optional(*wrapped);
  }
  return std::nullopt;
}

// Whether an argument could be passed to `param`, without keeping any solver bindings. Closures,
// implicit members and nil fit any open parameter (unknown, variable or generic param after
// unwrapping). `.none` and nil also fit an optional parameter. Any other implicit member must
// exist on the unwrapped type.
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
  // With no type worked out in advance, the argument is not held against the candidate.
  if (!typed) return true;
  const std::size_t mark = solver().mark();
  // A trial conversion, rolled back so one candidate's bindings never leak into the next.
  const bool converts = solver().convert(*typed, param);
  solver().rollback(mark);
  return converts;
}

// Resolves a call. It matches candidate signatures by labels; when several match, it picks the
// first whose arguments all fit. It then binds the result against the expected type and types the
// arguments against their parameters, closures last, returning the signature's result.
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
  // With exactly one match nothing is typed in advance; every argument is later typed with its
  // parameter as context.
  const bool ambiguous = matching.size() > 1;
  if (ambiguous || matching.empty()) {
    for (std::size_t i = 0; i < value.args.size(); ++i) {
      // Arguments that need no context are typed once here, so trying several candidates does not
      // type them again.
      if (!needsContext(value.args[i].value)) typed[i] = expr(value.args[i].value);
    }
  }
  // When several match and none fits every argument, the first match stays chosen.
  const std::pair<const Signature*, std::vector<std::size_t>>* chosen = matching.empty() ? nullptr : &matching.front();
  if (ambiguous) {
    for (const auto& candidate : matching) {
      bool all = true;
      for (std::size_t i = 0; i < value.args.size() && all; ++i) {
        all = fits(value.args[i].value, candidate.first->param(candidate.second[i]), typed[i]);
      }
      for (std::size_t i = 0; i < value.trailing.size() && all; ++i) {
        all = fits(value.trailing[i].value, candidate.first->param(candidate.second[value.args.size() + i]),
                   std::nullopt);
      }
      if (all) {
        chosen = &candidate;
        break;
      }
    }
  }
  if (!chosen) {
    // With no candidate, the arguments not yet typed are still typed without context before the
    // call gives unknown.
    for (std::size_t i = 0; i < value.args.size(); ++i) {
      if (!typed[i]) expr(value.args[i].value);
    }
    for (const IRArg& closure : value.trailing) expr(closure.value);
    return TypeArena::unknown;
  }
  const Signature& signature = *chosen->first;
  const std::vector<std::size_t>& mapping = chosen->second;
  // Only signatures made from a declared function carry one; calls through a function-typed value
  // record no callee.
  if (signature.function) table_.callees[&value] = signature.function;
  // The call's value is what is expected of it: that binds the generic
  // parameters the result names before the arguments are typed.
  if (expected != TypeArena::unknown) {
    const std::size_t mark = solver().mark();
    // An expected type the result cannot take is rolled back, leaving no partial bindings; the
    // call is typed anyway.
    if (!solver().convert(signature.result, expected)) solver().rollback(mark);
  }
  // Closures last: by then the other arguments have bound what they can.
  for (std::size_t i = 0; i < value.args.size(); ++i) {
    const IRExpr& argument = value.args[i].value;
    const TypeId param = signature.param(mapping[i]);
    // Closures are skipped here and typed in the next loop.
    if (closureOf(argument)) continue;
    if (typed[i]) {
      // An argument typed in advance is converted to its parameter, and `record` is given both
      // types.
      solver().convert(*typed[i], param);
      record(argument, *typed[i], param);
    } else {
      expr(argument, param);
    }
  }
  for (std::size_t i = 0; i < value.args.size(); ++i) {
    if (closureOf(value.args[i].value)) expr(value.args[i].value, signature.param(mapping[i]));
  }
  for (std::size_t i = 0; i < value.trailing.size(); ++i) {
    // Trailing closures follow the arguments in the mapping, so their indices are offset by
    // `value.args.size()`.
    expr(value.trailing[i].value, signature.param(mapping[value.args.size() + i]));
  }
  // The result type, with generic variables bound by the expected type and the arguments.
  return signature.result;
}

}  // namespace tovrane::typing
