/*
 * Collects the nominal types of a library and a module into one table and turns written types into
 * arena TypeIds. Each type gets a DeclId that indexes nominals_ and the parallel tables_. The
 * constructor registers types, with nested ones under dotted paths, and attaches extensions only
 * after all types of that side exist. resolveAt, for IR types, and resolveIn, for written text,
 * turn types into TypeIds; lookups of plain names are cached per owner, and all of them are
 * bounded by maxDepth against aliases that name themselves. Member lookups gather a type's
 * members, aliases and nested types from lazily built tables and from its supertypes, and cache
 * them by name. The rest conforms types, substitutes generic arguments, settles associated types,
 * and synthesizes the members and initializers Swift gives without writing them.
 */
#include "core/typing/TypeDecls.hpp"

#include <algorithm>
#include <utility>

#include "core/support/Text.hpp"

namespace tovrane::typing {
namespace {

// Aliases naming aliases, and member types of member types, are followed
// this far: an alias that names itself stops there.
constexpr int maxDepth = 16;

// A written name without what does not change the type it names: «any P»,
// «some View», the backquotes of «`Type`», a module's name in front.
std::string_view bareName(std::string_view name) {
  // The prefixes are removed in list order, each at most once: " some SwiftUI.View " becomes
  // "SwiftUI.View" and then "View". Backquotes go last, so "`Type`" becomes "Type".
  name = text::trimBlanks(name);
  for (std::string_view prefix : {"any ", "some ", "Swift.", "SwiftUI.", "Foundation."}) {
    if (name.starts_with(prefix)) name = text::trimBlanks(name.substr(prefix.size()));
  }
  if (name.size() >= 2 && name.front() == '`' && name.back() == '`') name = name.substr(1, name.size() - 2);
  return name;
}

// A written type's text split into its name and its generic arguments
// («Result<Int, Error>»): how inheritance clauses and member types spell them.
struct SpelledType {
  std::string_view name;
  std::vector<std::string_view> args;
};

SpelledType spelled(std::string_view written) {
  written = text::trimBlanks(written);
  const std::size_t open = written.find('<');
  // Text without '<', or not ending in '>', is all name. "Result<Int, Error>" gives the name
  // "Result" and the text between the outer brackets, split at commas outside nested brackets.
  if (open == std::string_view::npos || written.back() != '>') return SpelledType{written, {}};
  return SpelledType{text::trimBlanks(written.substr(0, open)),
                     text::splitOutsideBrackets(written.substr(open + 1, written.size() - open - 2), ',')};
}

// The name an extension extends, without generic arguments or a where clause.
std::string extendedName(std::string_view name) {
  name = bareName(name);
  // "Array<Int>" extends "Array". A module prefix was already removed by bareName.
  if (const std::size_t open = name.find('<'); open != std::string_view::npos) name = name.substr(0, open);
  return std::string(text::trimBlanks(name));
}

}  // namespace

bool Member::isStatic() const {
  // Members that are neither properties nor functions, such as enum cases and member types, are
  // named on the type itself and so count as static. Initializers count as static too.
  if (property) return property->isStatic;
  if (function) return function->isStatic || function->isInit;
  return true;
}

TypeDecls::TypeDecls(TypeArena& arena, const IRModule& library, const WrittenTypes* libraryWritten,
                     const IRModule& module, const WrittenTypes* moduleWritten, std::string moduleName)
    : arena_(arena),
      moduleName_(std::move(moduleName)),
      libraryWritten_(libraryWritten),
      moduleWritten_(moduleWritten) {
  // Library extensions wait until every library type has an id, so that an extension can name a
  // type declared in a later file.
  std::vector<const IRTypeDecl*> libraryExtensions;
  // The lambda calls itself through self. Nested types are registered as "Outer.Inner" with their
  // parent's id, and libraryNames_ is keyed by that full path.
  const auto addLibrary = [&](const auto& self, const IRTypeDecl& decl, const std::string& path,
                              std::optional<DeclId> parent) -> void {
    const DeclId id = add(decl, path, true, parent);
    libraryNames_.insert_or_assign(path, id);
    for (const IRTypeDecl& nested : decl.nested) self(self, nested, path + "." + nested.name, id);
  };
  for (const IRFile& file : library.files) {
    for (const IRDecl& decl : file.decls) {
      if (const auto* type = decl.as<IRDecl::type>()) {
        if (type->decl->kind == IRTypeKind::extension) {
          libraryExtensions.push_back(&type->decl.get());
        } else {
          addLibrary(addLibrary, *type->decl, type->decl->name, std::nullopt);
        }
      } else if (const auto* alias = decl.as<IRDecl::typeAlias>()) {
        // A later alias of the same name replaces an earlier one.
        libraryAliases_.insert_or_assign(alias->name, &alias->aliased.get());
      }
    }
  }
  for (const IRTypeDecl* extension : libraryExtensions) {
    // An extension of a name that no library type has is left out.
    if (const std::optional<DeclId> target = this->library(extendedName(extension->name))) {
      nominals_[static_cast<std::uint32_t>(*target)].extensions.push_back(extension);
    }
  }

  // The module's extensions of types it does not declare stay apart after
  // merging; those of library types extend them, and the types they nest
  // are known by their own name.
  std::vector<const IRTypeDecl*> moduleExtensions;
  for (const IRFile& file : module.files) {
    for (const IRDecl& decl : file.decls) {
      if (const auto* type = decl.as<IRDecl::type>()) {
        if (type->decl->kind == IRTypeKind::extension) {
          moduleExtensions.push_back(&type->decl.get());
          // Types nested in a module extension are registered under their bare name, with no
          // parent.
          for (const IRTypeDecl& nested : type->decl->nested) addModuleType(nested, nested.name, std::nullopt);
        } else {
          addModuleType(*type->decl, type->decl->name, std::nullopt);
        }
      } else if (const auto* alias = decl.as<IRDecl::typeAlias>()) {
        moduleAliases_.insert_or_assign(alias->name, &alias->aliased.get());
      }
    }
  }
  for (const IRTypeDecl* extension : moduleExtensions) {
    // A module extension goes to a module type of that name first and to a library type only
    // otherwise.
    if (const std::optional<DeclId> target = extended(*extension)) {
      nominals_[static_cast<std::uint32_t>(*target)].extensions.push_back(extension);
    }
  }
}

DeclId TypeDecls::add(const IRTypeDecl& decl, std::string path, bool library, std::optional<DeclId> parent) {
  // The id is the index into nominals_. tables_ grows alongside it, so memberTable can index it by
  // the same id.
  const DeclId id{static_cast<std::uint32_t>(nominals_.size())};
  Nominal made{.path = std::move(path), .kind = decl.kind, .decl = &decl, .library = library, .parent = parent,
               .params = {}, .extensions = {}};
  if (decl.generics) {
    for (const IRGenericParam& param : *decl.generics) made.params.push_back(addParam(param.name, param.constraints));
  }
  if (decl.kind == IRTypeKind::protocol) {
    // A protocol's Self is always its last parameter. declaredType, declaredAssociated and
    // substitute rely on this, and selfOwners_ leads back from Self to the protocol.
    made.params.push_back(addParam("Self", {}));
    selfOwners_.emplace(made.params.back(), id);
  }
  nominals_.push_back(std::move(made));
  tables_.emplace_back();
  // ids_ maps the IR declaration's address to its id, for idOf.
  ids_.insert_or_assign(&decl, id);
  return id;
}

std::optional<DeclId> TypeDecls::idOf(const IRTypeDecl& decl) const {
  const auto found = ids_.find(&decl);
  return found == ids_.end() ? std::nullopt : std::optional(found->second);
}

TypeId TypeDecls::nominalType(DeclId id, std::vector<TypeId> args) {
  const Nominal& made = nominal(id);
  // Library Array, Optional and Dictionary with a matching argument count become the arena's
  // structural kinds, so Array<Int> and [Int] are one type.
  if (made.library && made.params.size() == args.size()) {
    if (made.path == "Array" && args.size() == 1) return arena_.array(args[0]);
    if (made.path == "Optional" && args.size() == 1) return arena_.optional(args[0]);
    if (made.path == "Dictionary" && args.size() == 2) return arena_.dictionary(args[0], args[1]);
  }
  return arena_.nominal(id, std::move(args));
}

void TypeDecls::addModuleType(const IRTypeDecl& decl, const std::string& path, std::optional<DeclId> parent) {
  const DeclId id = add(decl, path, false, parent);
  modulePaths_.insert_or_assign(path, id);
  // Each nested type is reachable in modulePaths_ by its full dotted path, with its parent's id.
  for (const IRTypeDecl& nested : decl.nested) addModuleType(nested, path + "." + nested.name, id);
}

DeclId TypeDecls::addLocalType(const IRTypeDecl& decl, const DeclContext& context) {
  // A local type is not in modulePaths_ under its own name and is found only through a context's
  // localTypes. Its nested types are registered under "Local.Inner".
  const DeclId id = add(decl, decl.name, false, context.owner);
  for (const IRTypeDecl& nested : decl.nested) addModuleType(nested, decl.name + "." + nested.name, id);
  return id;
}

ParamId TypeDecls::addParam(std::string name, std::vector<std::string> constraints) {
  // A new id is made on every call, so two parameters named T of different declarations stay
  // distinct.
  const ParamId id{static_cast<std::uint32_t>(params_.size())};
  params_.push_back(GenericParam{std::move(name), std::move(constraints)});
  return id;
}

std::vector<ParamId> TypeDecls::functionParams(const IRFunction& function) {
  if (!function.generics) return {};
  // The ids are made once per function address and then reused, so each use of one generic
  // function names the same parameters.
  auto found = functionParams_.find(&function);
  if (found == functionParams_.end()) {
    std::vector<ParamId> made;
    for (const IRGenericParam& param : *function.generics) made.push_back(addParam(param.name, param.constraints));
    found = functionParams_.emplace(&function, std::move(made)).first;
  }
  return found->second;
}

std::optional<DeclId> TypeDecls::library(std::string_view name) const {
  const auto found = libraryNames_.find(name);
  return found == libraryNames_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<DeclId> TypeDecls::moduleType(std::string_view path) const {
  const auto found = modulePaths_.find(path);
  return found == modulePaths_.end() ? std::nullopt : std::optional(found->second);
}

TypeId TypeDecls::declaredType(DeclId id) {
  const Nominal& made = nominal(id);
  std::vector<TypeId> args;
  // Inside a protocol, Self stands for the conforming type.
  if (made.kind == IRTypeKind::protocol) return arena_.param(made.params.back());
  // Inside Box<T>, the type is Box with its own parameter T as argument.
  for (const ParamId param : made.params) args.push_back(arena_.param(param));
  return nominalType(id, std::move(args));
}

TypeId TypeDecls::bareNominal(DeclId id) {
  // Written without arguments outside itself, a generic type's are unknown;
  // a protocol named as a type takes none.
  const Nominal& made = nominal(id);
  // A bare "Box" outside Box is Box<?>.
  std::vector<TypeId> args(made.kind == IRTypeKind::protocol ? 0 : made.params.size(), TypeArena::unknown);
  return nominalType(id, std::move(args));
}

TypeId TypeDecls::extensionSelf(DeclId id, const IRTypeDecl& extension) {
  const TypeId self = declaredType(id);
  if (!extension.sameTypes) return self;
  const std::vector<ParamId>& params = nominal(id).params;
  std::vector<TypeId> args;
  for (const ParamId param : params) {
    // For "where T == Int", sameTypes maps T to Int and Box<T> becomes Box<Int>. A parameter
    // without such a constraint stays itself.
    const auto bound = extension.sameTypes->find(this->param(param).name);
    const std::optional<TypeId> type =
        bound == extension.sameTypes->end() ? std::nullopt : resolve(bound->second, contextOf(id));
    args.push_back(type.value_or(arena_.param(param)));
  }
  return substitute(self, params, args);
}

std::optional<DeclId> TypeDecls::extended(const IRTypeDecl& extension) const {
  const std::string name = extendedName(extension.name);
  // A module type shadows a library type of the same name.
  if (const std::optional<DeclId> own = moduleType(name)) return own;
  return library(name);
}

DeclContext TypeDecls::contextOf(DeclId id) const { return DeclContext{.owner = id, .params = {}, .localTypes = {}}; }

std::optional<TypeId> TypeDecls::resolve(const IRType& type, const DeclContext& context) {
  return resolveAt(type, context, 0);
}

std::optional<TypeId> TypeDecls::resolveName(std::string_view name, const DeclContext& context) {
  return resolveIn(name, context, 0);
}

std::optional<TypeId> TypeDecls::resolveAt(const IRType& type, const DeclContext& context, int depth) {
  // Past the depth bound the type is unknown rather than nothing, so a self-naming alias still
  // yields a type.
  if (depth > maxDepth) return TypeArena::unknown;
  const auto inner = [&](const IRType& part) { return resolveAt(part, context, depth + 1).value_or(TypeArena::unknown); };
  if (const auto* named = type.as<IRType::named>()) {
    const std::string_view name = bareName(named->name);
    std::vector<TypeId> args;
    for (const IRType& arg : named->args) args.push_back(inner(arg));
    // These checks use the written name, so Array<Int> becomes [Int] before any lookup of the
    // name.
    if (name == "Array" && args.size() == 1) return arena_.array(args[0]);
    if (name == "Optional" && args.size() == 1) return arena_.optional(args[0]);
    if (name == "Dictionary" && args.size() == 2) return arena_.dictionary(args[0], args[1]);
    const std::optional<TypeId> base = resolveIn(name, context, depth + 1);
    // A base that is not nominal (an alias to an array, a generic parameter, an unknown name)
    // drops the written arguments.
    if (!base || args.empty() || arena_.kind(*base) != TypeKind::nominal) return base.value_or(TypeArena::unknown);
    const Nominal& declared = nominal(DeclId{arena_.node(*base).ref});
    // Arguments are padded with unknown or cut to the declared count. Foo<Int, String> with one
    // parameter gives Foo<Int>, and a protocol takes none.
    args.resize(declared.kind == IRTypeKind::protocol ? 0 : declared.params.size(), TypeArena::unknown);
    return nominalType(DeclId{arena_.node(*base).ref}, std::move(args));
  }
  if (const auto* optional = type.as<IRType::optional>()) return arena_.optional(inner(*optional->wrapped));
  if (const auto* array = type.as<IRType::array>()) return arena_.array(inner(*array->element));
  if (const auto* dictionary = type.as<IRType::dictionary>()) {
    return arena_.dictionary(inner(*dictionary->key), inner(*dictionary->value));
  }
  if (const auto* tuple = type.as<IRType::tuple>()) {
    std::vector<TypeId> elements;
    for (const IRType& element : tuple->elements) elements.push_back(inner(element));
    std::vector<std::string> labels;
    const WrittenTypes* written =
        context.owner && !nominal(*context.owner).library ? moduleWritten_ : context.owner ? libraryWritten_ : nullptr;
    for (const WrittenTypes* source : {written, moduleWritten_, libraryWritten_}) {
      if (const std::vector<std::string>* found = source ? source->labels(*tuple) : nullptr) {
        labels = *found;
        break;
      }
    }
    return arena_.tuple(std::move(elements), std::move(labels));
  }
  if (const auto* function = type.as<IRType::function>()) {
    std::vector<TypeId> params;
    for (const IRType& param : function->params) {
      const TypeId resolved = inner(param);
      // «() -> T» is written with Void as its one parameter.
      const TypeNode& node = arena_.node(resolved);
      // A lone empty tuple is the written "()" parameter list, so () -> T gets no parameters.
      if (function->params.size() == 1 && node.kind == TypeKind::tuple && node.children.empty()) continue;
      params.push_back(resolved);
    }
    return arena_.function(std::move(params), inner(*function->result));
  }
  // IR type shapes not handled above give no type.
  return std::nullopt;
}

std::optional<TypeId> TypeDecls::resolveIn(std::string_view written, const DeclContext& context, int depth) {
  if (depth > maxDepth) return TypeArena::unknown;
  const std::string_view name = bareName(written);
  if (name.empty()) return std::nullopt;
  // Void and "()" give the same node as arena_.voidType().
  if (name == "Void" || name == "()") return arena_.voidType();
  // «Outer<A>.Inner»: the dots outside angle brackets. Most names have
  // none, and are not split.
  const std::vector<std::string_view> pieces =
      name.find('.') == std::string_view::npos ? std::vector<std::string_view>{} : text::splitOutsideBrackets(name, '.');
  // "App.Item.ID" in module App: App is not itself a type, so Item is resolved at file level and
  // ID as its member type. The walk stops at the first piece that has no type.
  if (pieces.size() > 1) {
    // «Outer.Inner», «App.Item» (the module's own), «Array<Int>.Index».
    std::size_t first = 0;
    std::optional<TypeId> owner;
    // The module name is skipped only when nothing in scope has that name.
    if (pieces.front() == moduleName_ && !resolveIn(pieces.front(), context, depth + 1)) {
      owner = resolveIn(pieces[1], DeclContext{}, depth + 1);
      first = 1;
    } else {
      const SpelledType head = spelled(pieces.front());
      owner = resolveIn(head.name, context, depth + 1);
      if (owner && !head.args.empty() && arena_.kind(*owner) == TypeKind::nominal) {
        std::vector<TypeId> args;
        for (std::string_view arg : head.args) args.push_back(resolveIn(arg, context, depth + 1).value_or(TypeArena::unknown));
        // Arguments written on the head are padded or cut to its parameter count.
        args.resize(nominal(DeclId{arena_.node(*owner).ref}).params.size(), TypeArena::unknown);
        owner = nominalType(DeclId{arena_.node(*owner).ref}, std::move(args));
      }
    }
    for (std::size_t i = first + 1; owner && i < pieces.size(); ++i) owner = memberTypeOf(*owner, pieces[i], depth + 1);
    return owner;
  }
  const SpelledType head = spelled(name);
  if (!head.args.empty()) {
    IRType::named written{std::string(head.name), {}};
    std::vector<TypeId> args;
    for (std::string_view arg : head.args) args.push_back(resolveIn(arg, context, depth + 1).value_or(TypeArena::unknown));
    std::optional<TypeId> base = resolveIn(head.name, context, depth + 1);
    if (head.name == "Array" && args.size() == 1) return arena_.array(args[0]);
    if (head.name == "Optional" && args.size() == 1) return arena_.optional(args[0]);
    if (head.name == "Dictionary" && args.size() == 2) return arena_.dictionary(args[0], args[1]);
    // A base that resolves to no type, or to one that is not nominal, is returned as it is.
    if (!base || arena_.kind(*base) != TypeKind::nominal) return base;
    args.resize(nominal(DeclId{arena_.node(*base).ref}).params.size(), TypeArena::unknown);
    return nominalType(DeclId{arena_.node(*base).ref}, std::move(args));
  }

  // Generic parameters of the functions around, innermost first.
  for (auto param = context.params.rbegin(); param != context.params.rend(); ++param) {
    if (this->param(*param).name == name) return arena_.param(*param);
  }
  for (auto local = context.localTypes.rbegin(); local != context.localTypes.rend(); ++local) {
    if (local->first == name) return bareNominal(local->second);
  }
  // What a name means in a type does not change: each is looked up once.
  const std::uint32_t scope = context.owner ? static_cast<std::uint32_t>(*context.owner) : fileLevel;
  if (const auto known = names_[scope].find(name); known != names_[scope].end()) return known->second;
  std::optional<TypeId> found = resolveOutside(name, context, depth);
  names_[scope].emplace(name, found);
  return found;
}

std::optional<TypeId> TypeDecls::resolveOutside(std::string_view name, const DeclContext& context, int depth) {
  // The enclosing types, innermost first: their parameters, Self, the
  // types they nest and their aliases.
  for (std::optional<DeclId> owner = context.owner; owner; owner = nominal(*owner).parent) {
    // Inner scopes shadow outer ones. For each enclosing type, its parameters, Self, its member
    // types and its own name come first; after all of them come module types, module aliases,
    // library types and library aliases.
    const Nominal& around = nominal(*owner);
    for (const ParamId param : around.params) {
      if (this->param(param).name == name) return arena_.param(param);
    }
    if (name == "Self") return declaredType(*owner);
    if (std::optional<TypeId> member = memberTypeOf(declaredType(*owner), name, depth + 1)) return member;
    // Inside Outer.Inner, the type is found by either its path or its bare name.
    if (around.path == name || around.decl->name == name) return declaredType(*owner);
  }
  if (const std::optional<DeclId> found = moduleType(name)) {
    return bareNominal(*found);
  }
  if (const auto alias = moduleAliases_.find(name); alias != moduleAliases_.end()) {
    // An alias is resolved at file level, not where it is used.
    return resolveAt(*alias->second, DeclContext{}, depth + 1);
  }
  if (const std::optional<DeclId> found = library(name)) {
    return bareNominal(*found);
  }
  if (const auto alias = libraryAliases_.find(name); alias != libraryAliases_.end()) {
    return resolveAt(*alias->second, DeclContext{}, depth + 1);
  }
  return std::nullopt;
}

std::optional<TypeId> TypeDecls::memberTypeOf(TypeId owner, std::string_view name, int depth) {
  if (depth > maxDepth) return std::nullopt;
  const TypeKind kind = arena_.kind(owner);
  // Parameters, associated types and variables get member types as associated types first, then
  // through what they are constrained to.
  if (kind == TypeKind::param || kind == TypeKind::associated || kind == TypeKind::variable) {
    if (std::optional<TypeId> associated = associatedType(owner, name)) return associated;
  }
  const std::optional<std::pair<DeclId, std::vector<TypeId>>> carried = carrier(owner);
  if (!carried) return std::nullopt;
  for (const Member& member : members(carried->first, name)) {
    if (!member.memberType) continue;
    // members lists a type's own members before its supertypes', so the nearest member type wins.
    // Its generic arguments are substituted from the carried arguments.
    return substitute(*member.memberType, member.owner, carried->second, owner);
  }
  // «Array<Int>.Element»: a generic parameter named through the type.
  const Nominal& own = nominal(carried->first);
  for (std::size_t i = 0; i < own.params.size() && i < carried->second.size(); ++i) {
    // If Array's parameter is named Element, then Array<Int>.Element is Int.
    if (param(own.params[i]).name == name) return carried->second[i];
  }
  return std::nullopt;
}

std::optional<ParamId> TypeDecls::declaredAssociated(DeclId protocol, std::string_view name, int depth) {
  const Nominal& own = nominal(protocol);
  // maxSupertypeDepth bounds the walk through protocols that refine protocols.
  if (own.kind != IRTypeKind::protocol || depth > maxSupertypeDepth) return std::nullopt;
  // The last parameter is Self.
  for (std::size_t i = 0; i + 1 < own.params.size(); ++i) {
    if (param(own.params[i]).name == name) return own.params[i];
  }
  // Associated types that a refined protocol declares are found through the protocols it refines.
  for (const TypeId super : supertypes(protocol)) {
    if (arena_.kind(super) != TypeKind::nominal) continue;
    if (const auto found = declaredAssociated(DeclId{arena_.node(super).ref}, name, depth + 1)) return found;
  }
  return std::nullopt;
}

std::optional<ParamId> TypeDecls::associatedParam(TypeId base, std::string_view name, int depth) {
  if (depth > maxSupertypeDepth) return std::nullopt;
  const TypeNode& node = arena_.node(base);
  std::vector<std::string> constraints;
  if (node.kind == TypeKind::param) {
    // A protocol's Self has what the protocol declares.
    if (const auto owner = selfOwners_.find(ParamId{node.ref}); owner != selfOwners_.end()) {
      // Self of Sink has exactly the associated types Sink declares.
      return declaredAssociated(owner->second, name, 0);
    }
    constraints = param(ParamId{node.ref}).constraints;
  } else if (node.kind == TypeKind::associated) {
    // For T.Item, the parameter that declares Item supplies the constraints that Item is searched
    // in.
    const std::optional<ParamId> declared = associatedParam(node.children[0], node.labels[0], depth + 1);
    if (declared) constraints = param(*declared).constraints;
  }
  for (const std::string& constraint : constraints) {
    // Constraints are resolved at file level. With T: Collection, T.Element is found when
    // Collection declares Element.
    const std::optional<TypeId> bound = resolveIn(constraint, DeclContext{}, 1);
    if (!bound || arena_.kind(*bound) != TypeKind::nominal) continue;
    if (const auto found = declaredAssociated(DeclId{arena_.node(*bound).ref}, name, 0)) return found;
  }
  return std::nullopt;
}

std::optional<TypeId> TypeDecls::associatedType(TypeId base, std::string_view name) {
  switch (arena_.kind(base)) {
    case TypeKind::unknown: return std::nullopt;
    // Settled when the variable is bound.
    case TypeKind::variable: return arena_.associated(base, std::string(name));
    case TypeKind::param:
    case TypeKind::associated:
      // A parameter gets an associated type only for a name that its constraints declare.
      if (!associatedParam(base, name, 0)) return std::nullopt;
      return arena_.associated(base, std::string(name));
    // A concrete base has its member type looked up directly.
    default: return memberTypeOf(base, name, 1);
  }
}

TypeId TypeDecls::settled(TypeId type) {
  const TypeNode& node = arena_.node(type);
  // A type without children cannot hold an associated type.
  if (node.children.empty()) return type;
  const bool associated =
      arena_.any(type, [&](TypeId part) { return arena_.kind(part) == TypeKind::associated; });
  if (!associated) return type;
  // A copy is used, because settling a child can add nodes to the arena.
  TypeNode made = node;
  for (TypeId& child : made.children) child = settled(child);
  if (made.kind == TypeKind::associated) {
    const TypeKind base = arena_.kind(made.children[0]);
    // An associated type on a still-generic base is kept as a node.
    if (base == TypeKind::param || base == TypeKind::associated || base == TypeKind::variable) {
      return arena_.make(std::move(made));
    }
    // On a concrete base it becomes that base's member type, or unknown where there is none.
    return associatedType(made.children[0], made.labels[0]).value_or(TypeArena::unknown);
  }
  if (made.kind == TypeKind::optional) return arena_.optional(made.children[0]);
  return arena_.make(std::move(made));
}

std::optional<std::pair<DeclId, std::vector<TypeId>>> TypeDecls::carrier(TypeId type) {
  const TypeNode& node = arena_.node(type);
  // Arrays, dictionaries and optionals take their members from the library type of that name, with
  // their children as arguments.
  const auto libraryCarrier = [&](std::string_view name) -> std::optional<std::pair<DeclId, std::vector<TypeId>>> {
    const std::optional<DeclId> found = library(name);
    if (!found) return std::nullopt;
    return std::pair(*found, node.children);
  };
  // What a generic parameter is bound to carries its members.
  const auto constrained = [&](std::vector<std::string> constraints)
      -> std::optional<std::pair<DeclId, std::vector<TypeId>>> {
    // The first constraint that resolves to a nominal supplies the members.
    for (const std::string& constraint : constraints) {
      const std::optional<TypeId> bound = resolveIn(constraint, DeclContext{}, 1);
      if (bound && arena_.kind(*bound) == TypeKind::nominal) {
        return std::pair(DeclId{arena_.node(*bound).ref}, arena_.node(*bound).children);
      }
    }
    return std::nullopt;
  };
  switch (node.kind) {
    case TypeKind::nominal: return std::pair(DeclId{node.ref}, node.children);
    case TypeKind::array: return libraryCarrier("Array");
    case TypeKind::dictionary: return libraryCarrier("Dictionary");
    case TypeKind::optional: return libraryCarrier("Optional");
    case TypeKind::param: {
      // A protocol's Self carries the protocol's members; a generic
      // parameter those of what it is bound to.
      if (const auto owner = selfOwners_.find(ParamId{node.ref}); owner != selfOwners_.end()) {
        // Self of a protocol carries the protocol's members, with no arguments.
        return std::pair(owner->second, std::vector<TypeId>{});
      }
      return constrained(param(ParamId{node.ref}).constraints);
    }
    case TypeKind::associated: {
      // «S.Item» where Sink declares «associatedtype Item: Identifiable».
      const std::optional<ParamId> declared = associatedParam(node.children[0], node.labels[0], 0);
      if (!declared) return std::nullopt;
      return constrained(param(*declared).constraints);
    }
    // Tuples, functions, metatypes, variables and unknown carry no members.
    default: return std::nullopt;
  }
}

const std::vector<Member>& TypeDecls::members(DeclId id, std::string_view name) {
  // «Animation.`default`» names the member «default».
  if (name.size() >= 2 && name.front() == '`' && name.back() == '`') name = name.substr(1, name.size() - 2);
  // Kept: a name called again and again (an overloaded function) is
  // gathered once, however many overloads it has.
  ByName<std::vector<Member>>& known = members_[static_cast<std::uint32_t>(id)];
  // Cached per declaration and name. Repeated questions about one overloaded name cost one
  // gathering.
  if (const auto found = known.find(name); found != known.end()) return found->second;
  // A member type that names itself («typealias ID = ID», an `id` of type
  // ID) is asked about again while its answer is worked out: then it has none.
  static const std::vector<Member> none;
  auto key = std::pair(id, std::string(name));
  // A question already being worked on for the same declaration and name gets the empty list
  // instead of recursing.
  if (!asked_.insert(key).second) return none;
  std::vector<Member> found;
  std::vector<DeclId> seen;
  collectMembers(id, name, found, seen, 0);
  asked_.erase(key);
  return known.insert_or_assign(std::move(key.second), std::move(found)).first->second;
}

const TypeDecls::MemberTable& TypeDecls::memberTable(DeclId id) {
  // Built once per declaration and kept for later lookups.
  std::unique_ptr<MemberTable>& table = tables_[static_cast<std::uint32_t>(id)];
  if (table) return *table;
  table = std::make_unique<MemberTable>();
  const auto collect = [&](const IRTypeDecl& decl, const IRTypeDecl* holder) {
    // Keys are bare names, so "`default`" and "default" meet. holder is null for the declaration
    // itself and the extension otherwise.
    for (const IRProperty& property : decl.properties) {
      table->members[std::string(bareName(property.name))].push_back(
          Member{.owner = id, .property = &property, .holder = holder});
    }
    for (const IRFunction& function : decl.functions) {
      // Initializers are not members; initializers() gathers them.
      if (function.isInit) continue;
      table->members[std::string(bareName(function.name))].push_back(
          Member{.owner = id, .function = &function, .holder = holder});
    }
    for (const IREnumCase& enumCase : decl.cases) {
      table->members[std::string(bareName(enumCase.name))].push_back(
          Member{.owner = id, .enumCase = &enumCase, .holder = holder});
    }
    // An alias already in the table keeps its first definition.
    for (const auto& [name, aliased] : decl.typealiases) table->aliases.try_emplace(name, &aliased);
  };
  const Nominal& own = nominal(id);
  collect(*own.decl, nullptr);
  for (const IRTypeDecl* extension : own.extensions) collect(*extension, extension);
  // What Swift gives an enumeration: rawValue where it has a raw type,
  // allCases where no case has a payload.
  if (own.kind == IRTypeKind::enum_ && !own.library) {
    // Only module enumerations get these members.
    const bool payload = std::ranges::any_of(own.decl->cases, [](const IREnumCase& c) { return !c.associated.empty(); });
    if (!payload) {
      // allCases is a static let of type [Self].
      const IRProperty& allCases = madeProperties_.emplace_back(
          IRProperty{.name = "allCases", .type = IRType::array{IRType::named{"Self", {}}}, .isLet = true,
                     .isStatic = true, .isPrivate = false});
      table->members["allCases"].push_back(Member{.owner = id, .property = &allCases});
    }
    const std::optional<TypeId> raw =
        !payload && !own.decl->inherits.empty() ? resolveIn(own.decl->inherits.front(), DeclContext{}, 1) : std::nullopt;
    if (raw && arena_.kind(*raw) == TypeKind::nominal && nominal(DeclId{arena_.node(*raw).ref}).library) {
      const IRProperty& rawValue = madeProperties_.emplace_back(
          IRProperty{.name = "rawValue", .type = IRType::named{own.decl->inherits.front(), {}}, .isLet = true,
                     .isStatic = false, .isPrivate = false});
      table->members["rawValue"].push_back(Member{.owner = id, .property = &rawValue});
    }
  }
  return *table;
}

void TypeDecls::collectMembers(DeclId id, std::string_view name, std::vector<Member>& found,
                               std::vector<DeclId>& seen, int depth) {
  // seen stops a declaration reached along two supertype paths from being gathered twice.
  if (depth > maxSupertypeDepth || std::ranges::find(seen, id) != seen.end()) return;
  seen.push_back(id);
  const MemberTable& table = memberTable(id);
  if (const auto named = table.members.find(name); named != table.members.end()) {
    found.insert(found.end(), named->second.begin(), named->second.end());
  }
  if (const auto alias = table.aliases.find(name); alias != table.aliases.end()) {
    if (const std::optional<TypeId> aliased = resolveAt(*alias->second, contextOf(id), 1)) {
      found.push_back(Member{.owner = id, .memberType = *aliased});
    }
  }
  const Nominal& own = nominal(id);
  // Nested types.
  const std::string nestedPath = own.path + "." + std::string(name);
  // The nested type is looked up on the owner's own side, library or module, with unknown generic
  // arguments.
  if (const std::optional<DeclId> nested = own.library ? library(nestedPath) : moduleType(nestedPath)) {
    const Nominal& inner = nominal(*nested);
    std::vector<TypeId> args(inner.kind == IRTypeKind::protocol ? 0 : inner.params.size(), TypeArena::unknown);
    found.push_back(Member{.owner = id, .memberType = nominalType(*nested, std::move(args))});
  }
  // Identifiable's ID is the type of `id`.
  if (name == "ID" && std::ranges::none_of(found, [](const Member& m) { return m.memberType.has_value(); })) {
    if (const auto ids = table.members.find("id"); ids != table.members.end()) {
      for (const Member& member : ids->second) {
        if (!member.property || member.property->isStatic) continue;
        if (const std::optional<TypeId> type = resolveAt(member.property->type, contextOf(id), 1)) {
          found.push_back(Member{.owner = id, .memberType = *type});
        }
        break;
      }
    }
  }
  const std::vector<TypeId> supers = supertypes(id);
  if (supers.size() <= wideSupertypes) {
    for (const TypeId super : supers) {
      const std::optional<std::pair<DeclId, std::vector<TypeId>>> carried = carrier(super);
      // With a few supertypes, each one's members are gathered depth first, nearer ones before
      // farther ones.
      if (carried) collectMembers(carried->first, name, found, seen, depth + 1);
    }
    return;
  }
  // A type of many supertypes (a protocol refining a thousand others)
  // knows which of them declare each name: gathered once, not walked at
  // every use by every type below it.
  const std::map<std::string, std::vector<DeclId>, std::less<>>& reach = reachOf(id, depth);
  if (const auto declaring = reach.find(name); declaring != reach.end()) {
    // Entered at maxSupertypeDepth, each declaring type adds only its own members, because reach
    // already covers the deeper supertypes.
    for (const DeclId owner : declaring->second) collectMembers(owner, name, found, seen, maxSupertypeDepth);
  }
}

const std::map<std::string, std::vector<DeclId>, std::less<>>& TypeDecls::reachOf(DeclId id, int depth) {
  // Cached per declaration, so each type below a wide protocol reuses one map.
  if (const auto known = reaches_.find(id); known != reaches_.end()) return known->second;
  std::map<std::string, std::vector<DeclId>, std::less<>> reach;
  std::vector<DeclId> pending;
  for (const TypeId super : supertypes(id)) {
    if (const auto carried = carrier(super)) pending.push_back(carried->first);
  }
  // Breadth first, so that nearer supertypes come first for a name.
  std::set<DeclId> seen{id};
  // Levels start at depth + 1, so they count toward maxSupertypeDepth as the recursive walk would.
  for (int level = depth + 1; level <= maxSupertypeDepth && !pending.empty(); ++level) {
    std::vector<DeclId> next;
    for (const DeclId owner : pending) {
      if (!seen.insert(owner).second) continue;
      // Each name records every declaration that has it as a member or an alias, nearest level
      // first.
      for (const auto& [name, members] : memberTable(owner).members) reach[name].push_back(owner);
      for (const auto& [name, aliased] : memberTable(owner).aliases) reach[name].push_back(owner);
      for (const TypeId super : supertypes(owner)) {
        if (const auto carried = carrier(super)) next.push_back(carried->first);
      }
    }
    pending = std::move(next);
  }
  return reaches_.emplace(id, std::move(reach)).first->second;
}

std::vector<TypeId> TypeDecls::supertypes(DeclId id) {
  if (const auto known = supertypes_.find(id); known != supertypes_.end()) return known->second;
  // The entry is empty while the supertypes are worked out, so a cycle that leads back here ends
  // with no supertypes.
  supertypes_[id] = {};
  std::vector<std::string> written = nominal(id).decl->inherits;
  for (const IRTypeDecl* extension : nominal(id).extensions) {
    written.insert(written.end(), extension->inherits.begin(), extension->inherits.end());
  }
  // Inherited names are resolved in the parent's scope, which is where they are written. Their
  // arguments are resolved in the type's own scope.
  const DeclContext context{.owner = nominal(id).parent, .params = {}};
  std::vector<TypeId> found;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const SpelledType type = spelled(bareName(written[i]));
    std::optional<TypeId> resolved = resolveIn(type.name, context, 1);
    if (!resolved) continue;
    if (arena_.kind(*resolved) != TypeKind::nominal) continue;
    const DeclId super{arena_.node(*resolved).ref};
    // An enumeration's raw type is no supertype: its members are not the case's.
    if (nominal(id).kind == IRTypeKind::enum_ && nominal(super).kind != IRTypeKind::protocol) continue;
    // Only protocols and classes are supertypes. A struct's other inherited names are skipped.
    if (nominal(super).kind != IRTypeKind::protocol && nominal(super).kind != IRTypeKind::class_) continue;
    std::vector<TypeId> args;
    for (std::string_view arg : type.args) {
      args.push_back(resolveIn(arg, contextOf(id), 1).value_or(TypeArena::unknown));
    }
    args.resize(nominal(super).params.size(), TypeArena::unknown);
    // A protocol supertype takes no arguments.
    if (nominal(super).kind == IRTypeKind::protocol) args.clear();
    found.push_back(arena_.nominal(super, std::move(args)));
  }
  supertypes_[id] = found;
  return found;
}

bool TypeDecls::conforms(DeclId id, std::string_view protocol) {
  // Depth first over the supertypes, each nominal answered once for the
  // protocol: many types below one wide protocol cost its width once. A
  // nominal is taken as not conforming while it is being looked through,
  // so that a cycle (which Swift rejects) ends.
  struct Frame {
    DeclId id;
    std::vector<TypeId> supers;
    std::size_t next = 0;
  };
  std::vector<Frame> open;
  const auto enter = [&](DeclId next) -> std::optional<bool> {
    ByName<bool>& answers = conformances_[static_cast<std::uint32_t>(next)];
    // Answers are cached per declaration and protocol name.
    if (const auto known = answers.find(protocol); known != answers.end()) return known->second;
    const Nominal& own = nominal(next);
    bool named = own.decl->name == protocol || own.path == protocol;
    // Written inherited names are compared as text, without resolving them.
    for (const std::string& written : own.decl->inherits) named = named || bareName(written) == protocol;
    // A false stored here is provisional while this type's supertypes are walked.
    answers.emplace(protocol, named);
    if (named) return true;
    open.push_back(Frame{next, supertypes(next)});
    return std::nullopt;
  };
  if (const std::optional<bool> known = enter(id)) return *known;
  while (!open.empty()) {
    Frame& top = open.back();
    if (top.next == top.supers.size()) {
      open.pop_back();
      continue;
    }
    const TypeId super = top.supers[top.next++];
    if (arena_.kind(super) != TypeKind::nominal) continue;
    if (enter(DeclId{arena_.node(super).ref}).value_or(false)) {
      // Every type on the stack reaches the protocol, so each is recorded as conforming. With C: B
      // and B: P, asking about C for P records both.
      for (const Frame& below : open)
        conformances_[static_cast<std::uint32_t>(below.id)].insert_or_assign(std::string(protocol), true);
      return true;
    }
  }
  return false;
}

std::optional<TypeId> TypeDecls::superclass(DeclId id) {
  for (const TypeId super : supertypes(id)) {
    // Supertypes are nominal nodes, so the ref is a DeclId. The first class found is the
    // superclass.
    if (nominal(DeclId{arena_.node(super).ref}).kind == IRTypeKind::class_) return super;
  }
  return std::nullopt;
}

TypeId TypeDecls::substitute(TypeId type, DeclId owner, std::span<const TypeId> args, TypeId base) {
  const Nominal& own = nominal(owner);
  if (own.kind == IRTypeKind::protocol) {
    // Self is the base, and each associated type the one the base binds,
    // or names through itself where it is a generic parameter.
    const std::span<const ParamId> params(own.params);
    const TypeId mapped = arena_.map(type, [&](TypeId leaf) {
      const TypeNode& node = arena_.node(leaf);
      if (node.kind != TypeKind::param) return leaf;
      // Self becomes the base, so a member of type Self named through Box is Box.
      if (node.ref == static_cast<std::uint32_t>(params.back())) return base;
      for (const ParamId associated : params.first(params.size() - 1)) {
        if (node.ref != static_cast<std::uint32_t>(associated)) continue;
        // Each associated type becomes the base's, or stays the parameter where the base names
        // none.
        return associatedType(base, param(associated).name).value_or(leaf);
      }
      return leaf;
    });
    return settled(mapped);
  }
  return substitute(type, own.params, args);
}

TypeId TypeDecls::substitute(TypeId type, std::span<const ParamId> params, std::span<const TypeId> args) {
  if (params.empty()) return type;
  return settled(arena_.map(type, [&](TypeId leaf) {
    const TypeNode& node = arena_.node(leaf);
    if (node.kind != TypeKind::param) return leaf;
    for (std::size_t i = 0; i < params.size(); ++i) {
      // With Dictionary's parameters Key and Value and the arguments [String, Int], Value becomes
      // Int. A parameter past the given arguments becomes unknown.
      if (static_cast<std::uint32_t>(params[i]) == node.ref) return i < args.size() ? args[i] : TypeArena::unknown;
    }
    return leaf;
  }));
}

std::vector<Member> TypeDecls::initializers(DeclId id) {
  std::vector<Member> found;
  const Nominal& own = nominal(id);
  const auto collect = [&](const IRTypeDecl& decl, const IRTypeDecl* holder) {
    for (const IRFunction& function : decl.functions) {
      if (function.isInit) found.push_back(Member{.owner = id, .function = &function, .holder = holder});
    }
  };
  collect(*own.decl, nullptr);
  for (const IRTypeDecl* extension : own.extensions) collect(*extension, extension);
  // Inits that extensions add leave a struct its memberwise one.
  const bool ownInit = std::ranges::any_of(own.decl->functions, [](const IRFunction& function) {
    // An initializer in the declaration that carries the "extension" attribute does not take the
    // memberwise one away.
    return function.isInit && std::ranges::find(function.attributes, "extension") == function.attributes.end();
  });
  // Only module structs get the memberwise initializer.
  if (own.kind == IRTypeKind::struct_ && !own.library && !ownInit) {
    found.push_back(Member{.owner = id, .function = &memberwiseInit(id)});
  }
  if (own.kind == IRTypeKind::enum_ && !own.library) {
    const bool payload = std::ranges::any_of(own.decl->cases, [](const IREnumCase& c) { return !c.associated.empty(); });
    // The enumeration gets init?(rawValue:), with the same raw-type rule as the rawValue property.
    if (!payload && !own.decl->inherits.empty()) {
      const std::optional<TypeId> raw = resolveIn(own.decl->inherits.front(), DeclContext{}, 1);
      if (raw && arena_.kind(*raw) == TypeKind::nominal && nominal(DeclId{arena_.node(*raw).ref}).library) {
        IRFunction& made = madeFunctions_.emplace_back(IRFunction{
            .name = "init",
            .params = {IRParam{.label = "rawValue", .name = "rawValue",
                               .type = IRType::named{own.decl->inherits.front(), {}}}},
            .returnType = IRType::optional{IRType::named{"Self", {}}},
            .isInit = true,
            .attributes = {}});
        found.push_back(Member{.owner = id, .function = &made});
      }
    }
  }
  // A class without initializers of its own takes its superclass's, or
  // has the one without parameters that its initial values allow.
  if (found.empty() && (own.kind == IRTypeKind::class_ || own.kind == IRTypeKind::actor) && !own.library) {
    if (const std::optional<TypeId> super = superclass(id)) return initializers(DeclId{arena_.node(*super).ref});
    found.push_back(Member{.owner = id, .function = &plainInit()});
  }
  return found;
}

const IRFunction& TypeDecls::plainInit() {
  // The parameterless init is kept at the front of madeFunctions_ and made at most once. Other
  // made functions are appended at the back.
  if (madeFunctions_.empty() || madeFunctions_.front().name != "init" || !madeFunctions_.front().params.empty()) {
    madeFunctions_.push_front(IRFunction{.name = "init", .params = {}, .isInit = true, .attributes = {}});
  }
  return madeFunctions_.front();
}

const IRFunction& TypeDecls::memberwiseInit(DeclId id) {
  // Cached per struct, so every use names the same IRFunction.
  if (const auto known = memberwise_.find(id); known != memberwise_.end()) return *known->second;
  IRFunction made{.name = "init", .params = {}, .isInit = true, .attributes = {}};
  for (const IRProperty& property : declOf(id).properties) {
    // Computed, static and initialized let properties take no argument.
    if (property.getter || property.isStatic) continue;
    if (property.isLet && property.initializer) continue;
    // A wrapper its attribute makes («@Environment(\\.dismiss)»,
    // «@AppStorage("k")») holds a value no caller passes.
    if (property.wrapper && (property.wrapperArg || property.wrapperArgs) && !property.initializer) continue;
    IRParam param{.label = property.name, .name = property.name, .type = property.type};
    // For struct P { var x: Int; var y = 0; var w: String? }, the result is init(x:, y: = 0, w: =
    // nil).
    if (property.initializer) {
      param.defaultValue = *property.initializer;
    } else if (property.type.is<IRType::optional>()) {
      param.defaultValue = IRExpr::nilLit{};
    }
    made.params.push_back(std::move(param));
  }
  const IRFunction& kept = madeFunctions_.emplace_back(std::move(made));
  memberwise_.emplace(id, &kept);
  return kept;
}

std::string TypeDecls::describe(TypeId type) const {
  const TypeNode& node = arena_.node(type);
  // Only tuples show labels.
  const auto list = [&](std::size_t count, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) text += separator;
      if (i < node.labels.size() && !node.labels[i].empty() && node.kind == TypeKind::tuple) text += node.labels[i] + ": ";
      text += describe(node.children[i]);
    }
    return text;
  };
  switch (node.kind) {
    case TypeKind::unknown: return "?";
    case TypeKind::nominal: {
      std::string text = nominal(DeclId{node.ref}).path;
      if (!node.children.empty()) text += "<" + list(node.children.size(), ", ") + ">";
      return text;
    }
    case TypeKind::optional: {
      const TypeKind inner = arena_.kind(node.children[0]);
      const std::string wrapped = describe(node.children[0]);
      // An optional function is parenthesized, as in (() -> Int)?.
      return inner == TypeKind::function ? "(" + wrapped + ")?" : wrapped + "?";
    }
    case TypeKind::array: return "[" + describe(node.children[0]) + "]";
    case TypeKind::dictionary: return "[" + describe(node.children[0]) + ": " + describe(node.children[1]) + "]";
    case TypeKind::tuple: return node.children.empty() ? "Void" : "(" + list(node.children.size(), ", ") + ")";
    case TypeKind::function:
      // All children but the last are parameters; the last is the result.
      return "(" + list(node.children.size() - 1, ", ") + ") -> " + describe(node.children.back());
    case TypeKind::metatype: return describe(node.children[0]) + ".Type";
    case TypeKind::param: return param(ParamId{node.ref}).name;
    // A variable is shown by its node ref, as in $T3.
    case TypeKind::variable: return "$T" + std::to_string(node.ref);
    case TypeKind::associated: return describe(node.children[0]) + "." + node.labels[0];
  }
  return "?";
}

}  // namespace tovrane::typing
