// The walk's bookkeeping and the declarations: which code is being
// checked, the names in scope, the statement being solved, and the members
// of each type, whose bodies are checked one after the other.
#include "core/typing/Checker.hpp"

#include <algorithm>
#include <utility>

namespace tovrane::typing {
// Starts with one Solve, one base frame and one default Code whose first frame is 0, so
// solves_.back(), frames_.back() and codes_.back() are valid before any code is entered.
Checker::Checker(TypeDecls& decls, TypeTable& table, const IRModule& module, const WrittenTypes* moduleWritten,
                 const IRModule& library)
    : decls_(decls), arena_(decls.arena()), table_(table), module_(module), moduleWritten_(moduleWritten) {
  solves_.push_back(std::make_unique<Solve>(decls));
  frames_.emplace_back();
  codes_.emplace_back();
  codeFrames_.push_back(0);
  // Indexes the module's top-level functions by name, keeping every overload, and its variables,
  // where emplace keeps the first of two with the same name; from the library only functions are
  // indexed.
  for (const IRFile& file : module.files) {
    for (const IRDecl& decl : file.decls) {
      if (const auto* function = decl.as<IRDecl::function>()) {
        moduleFunctions_[function->decl->name].push_back(&function->decl.get());
      } else if (const auto* variable = decl.as<IRDecl::variable>()) {
        moduleVariables_.emplace(variable->property->name, &variable->property.get());
      }
    }
  }
  for (const IRFile& file : library.files) {
    for (const IRDecl& decl : file.decls) {
      if (const auto* function = decl.as<IRDecl::function>()) {
        libraryFunctions_[function->decl->name].push_back(&function->decl.get());
      }
    }
  }
}

// --- Statements being solved

void Checker::settle() {
  Solve& solve = *solves_.back();
  Solver& solver = solve.solver;
  // Defaults are applied before anything is finished, so a literal that nothing else constrained
  // settles to its default type.
  solver.applyDefaults();
  for (const Solve::Pending& pending : solve.exprs) {
    // Each pending expression, node and closure parameter list is written into the table with its
    // finished types.
    table_.exprs[pending.expr] = ExprFacts{solver.finished(pending.type), solver.finished(pending.expected)};
  }
  for (const auto& [node, type] : solve.declared) table_.declared[node] = solver.finished(type);
  for (const auto& [closure, params] : solve.closures) {
    std::vector<TypeId> finished;
    for (const TypeId param : params) finished.push_back(solver.finished(param));
    table_.closureParams[closure] = std::move(finished);
  }
  // Names declared on the way keep their settled types for the statements
  // after; those of blocks the statement opened are gone with them.
  for (const auto& [frame, entry] : solve.names) {
    // An entry whose frame or index no longer exists belonged to a block the statement opened and
    // closed, and is skipped.
    if (frame < frames_.size() && entry < frames_[frame].names.size()) {
      TypeId& type = frames_[frame].names[entry].second;
      type = solver.finished(type);
    }
  }
  // Everything is cleared and the solver reset, so the next statement starts from an empty solve.
  solve.names.clear();
  solve.exprs.clear();
  solve.declared.clear();
  solve.closures.clear();
  solver.reset();
}

void Checker::record(const IRExpr& value, TypeId type, TypeId expected) {
  // Kept pending until settle writes it into the table with its finished type.
  solves_.back()->exprs.push_back(Solve::Pending{&value, type, expected});
}

void Checker::declare(std::string name, TypeId type) {
  Frame& frame = frames_.back();
  // last points at the newest entry, so a name declared twice in one frame finds the later one.
  // The solve records the entry so settle can finish its type.
  frame.last.insert_or_assign(name, frame.names.size());
  frame.names.emplace_back(std::move(name), type);
  solves_.back()->names.emplace_back(frames_.size() - 1, frame.names.size() - 1);
}

void Checker::declareNode(const void* node, TypeId type) { solves_.back()->declared.emplace_back(node, type); }

std::optional<TypeId> Checker::local(std::string_view name) const {
  // A closure or local function sees the blocks of the code around it;
  // the members of a type declared in a body see none of them.
  std::size_t first = 0;
  // Finds the innermost code that is not a closure and searches only from its first frame. The
  // constructor's Code is not a closure, so the loop always stops. Frames of closures and of their
  // enclosing code are seen; frames of code outside that one are not.
  for (std::size_t i = codes_.size(); i-- > 0;) {
    if (!codes_[i].closure) {
      first = codeFrames_[i];
      break;
    }
  }
  // Innermost frame first, so a name in an inner block shadows the same name in an outer one.
  for (std::size_t i = frames_.size(); i-- > first;) {
    const Frame& frame = frames_[i];
    if (const auto found = frame.last.find(name); found != frame.last.end()) return frame.names[found->second].second;
  }
  return std::nullopt;
}

// --- Declarations

void Checker::checkModule() {
  // Walks the module's top-level declarations in order: types with their nested types, extensions,
  // functions with an empty Code, and variables with no owner.
  for (const IRFile& file : module_.files) {
    for (const IRDecl& decl : file.decls) {
      if (const auto* type = decl.as<IRDecl::type>()) {
        const IRTypeDecl& declared = *type->decl;
        if (declared.kind != IRTypeKind::extension) {
          if (const std::optional<DeclId> id = decls_.idOf(declared)) checkTypeDecl(declared, *id);
          continue;
        }
        // An extension of a type the module does not declare: its members
        // belong to the library type it names, where one does.
        std::optional<DeclId> owner;
        // The extension's named type is resolved in an empty context, and its owner is that type's
        // carrier. Where none is found, the members are checked with no self.
        if (const std::optional<TypeId> extended = decls_.resolveName(declared.name, DeclContext{})) {
          if (const auto carried = decls_.carrier(*extended)) owner = carried->first;
        }
        checkMembers(declared, owner);
        for (const IRTypeDecl& nested : declared.nested) {
          if (const std::optional<DeclId> id = decls_.idOf(nested)) checkTypeDecl(nested, *id);
        }
      } else if (const auto* function = decl.as<IRDecl::function>()) {
        checkFunction(*function->decl, Code{});
      } else if (const auto* variable = decl.as<IRDecl::variable>()) {
        checkProperty(*variable->property, std::nullopt, nullptr);
      }
    }
  }
}

void Checker::checkTypeDecl(const IRTypeDecl& decl, DeclId id) {
  checkMembers(decl, id);
  for (const IRTypeDecl& nested : decl.nested) {
    if (const std::optional<DeclId> inner = decls_.idOf(nested)) checkTypeDecl(nested, *inner);
  }
}

// With no owner there is no self and the context is empty; an extension's self comes from the
// extension. returns is Void until a caller sets it.
Checker::Code Checker::memberCode(std::optional<DeclId> owner, const IRTypeDecl* holder, bool isStatic) {
  Code made;
  made.decl = owner ? decls_.contextOf(*owner) : DeclContext{};
  if (owner) made.self = holder ? decls_.extensionSelf(*owner, *holder) : decls_.declaredType(*owner);
  made.isStatic = isStatic;
  made.returns = arena_.voidType();
  return made;
}

void Checker::checkMembers(const IRTypeDecl& holder, std::optional<DeclId> owner) {
  const IRTypeDecl* extension = holder.kind == IRTypeKind::extension ? &holder : nullptr;
  // Properties are checked first, then functions, then the enumeration's cases.
  for (const IRProperty& property : holder.properties) checkProperty(property, owner, extension);
  for (const IRFunction& function : holder.functions) {
    checkFunction(function, memberCode(owner, extension, function.isStatic));
  }
  // Raw values and the default values of associated values.
  const std::optional<TypeId> raw =
      owner && holder.kind == IRTypeKind::enum_ && !holder.inherits.empty()
          ? decls_.resolveName(holder.inherits.front(), decls_.contextOf(*owner))
          : std::nullopt;
  // The raw type is the first name the enumeration inherits, resolved in its own context. Raw
  // values and defaults are checked in a static code with its own recorded first frame, so local()
  // sees none of the frames outside.
  const Code code = memberCode(owner, extension, true);
  codes_.push_back(code);
  codeFrames_.push_back(frames_.size());
  frames_.emplace_back();
  for (const IREnumCase& enumCase : holder.cases) {
    if (enumCase.rawValue) statement([&] { expr(*enumCase.rawValue, raw.value_or(TypeArena::unknown)); });
    for (const IRParam& param : enumCase.associated) {
      if (!param.defaultValue) continue;
      const TypeId type = paramType(param, code.decl);
      statement([&] { expr(*param.defaultValue, type); });
    }
  }
  frames_.pop_back();
  codeFrames_.pop_back();
  codes_.pop_back();
}

TypeId Checker::paramType(const IRParam& param, const DeclContext& context) {
  TypeId type = decls_.resolve(param.type, context).value_or(TypeArena::unknown);
  // A variadic parameter holds its arguments as an array.
  const TypeNode& node = arena_.node(type);
  // A Variadic nominal with an argument stands for an array of that argument: a Variadic<Int>
  // parameter is [Int] in the body.
  if (node.kind == TypeKind::nominal && decls_.nominal(DeclId{node.ref}).path == "Variadic" && !node.children.empty()) {
    type = arena_.array(node.children.front());
  }
  return type;
}

void Checker::checkFunction(const IRFunction& function, const Code& around) {
  Code code = around;
  const std::vector<ParamId> generics = decls_.functionParams(function);
  code.decl.params.insert(code.decl.params.end(), generics.begin(), generics.end());
  // An initializer returns Void whatever return type is written; a written type that does not
  // resolve is unknown.
  code.returns = function.returnType && !function.isInit
                     ? decls_.resolve(*function.returnType, code.decl).value_or(TypeArena::unknown)
                     : arena_.voidType();
  std::vector<std::pair<std::string, TypeId>> names;
  for (const IRParam& param : function.params) {
    const TypeId type = paramType(param, code.decl);
    names.emplace_back(param.name, type);
    // Parameter types go into the table directly, not through a Solve.
    table_.declared[&param] = type;
    if (param.defaultValue) {
      // A default value is checked in the code around the function with a fresh frame, so it sees
      // neither the other parameters nor the function's generic parameters.
      codes_.push_back(around);
      codeFrames_.push_back(frames_.size());
      frames_.emplace_back();
      statement([&] { expr(*param.defaultValue, type); });
      frames_.pop_back();
      codeFrames_.pop_back();
      codes_.pop_back();
    }
  }
  if (function.body) checkBody(*function.body, std::move(code), names);
}

void Checker::checkBody(const std::vector<IRStmt>& body, Code code,
                        std::span<const std::pair<std::string, TypeId>> names) {
  codes_.push_back(std::move(code));
  codeFrames_.push_back(frames_.size());
  frames_.emplace_back();
  // Parameters are declared in the body's first frame, before any of its statements.
  for (const auto& [name, type] : names) declare(name, type);
  // A body of one expression returns it: it is of the declared type, as a
  // returned value is («func third() -> Double { 1 / 3 }» divides Doubles).
  const IRStmt::expr* single = body.size() == 1 ? body.front().as<IRStmt::expr>() : nullptr;
  const TypeNode& returns = arena_.node(codes_.back().returns);
  // A single expression is checked against the return type unless that type is the empty tuple,
  // Void; then it is checked as an ordinary statement.
  if (single && !(returns.kind == TypeKind::tuple && returns.children.empty())) {
    statement([&] { expr(*single->value, codes_.back().returns); });
  } else {
    // stmts, not block: the frame pushed above already holds the parameters.
    stmts(body);
  }
  frames_.pop_back();
  codeFrames_.pop_back();
  codes_.pop_back();
}

void Checker::checkProperty(const IRProperty& property, std::optional<DeclId> owner, const IRTypeDecl* holder) {
  // Recorded before propertyType, so a later use elsewhere that passes no owner finds this one.
  propertyOwners_[&property] = {owner, holder};
  const TypeId type = propertyType(property, owner, holder);
  // Top-level and static properties are checked in a static code.
  const Code code = memberCode(owner, holder, property.isStatic || !owner);
  // Only an initializer whose written type tells the whole is checked here. Otherwise propertyType
  // has already typed the property by solving its initializer.
  if (property.initializer && writtenPropertyType(property, code)) {
    codes_.push_back(code);
    codeFrames_.push_back(frames_.size());
    frames_.emplace_back();
    statement([&] { expr(*property.initializer, type); });
    frames_.pop_back();
    codeFrames_.pop_back();
    codes_.pop_back();
  }
  if (property.wrapperArgs) {
    codes_.push_back(code);
    codeFrames_.push_back(frames_.size());
    frames_.emplace_back();
    // Each wrapper argument is its own statement, with nothing expected.
    for (const IRArg& arg : *property.wrapperArgs) statement([&] { expr(arg.value); });
    frames_.pop_back();
    codeFrames_.pop_back();
    codes_.pop_back();
  }
  // The getter returns the property's type. The setter and observers return Void and declare their
  // parameter with the property's type.
  Code accessor = memberCode(owner, holder, property.isStatic);
  if (property.getter) {
    accessor.returns = type;
    checkBody(*property.getter, accessor, {});
  }
  if (property.setter) {
    accessor.returns = arena_.voidType();
    const std::pair<std::string, TypeId> value{property.setterParam, type};
    checkBody(*property.setter, accessor, std::span(&value, 1));
  }
  for (const auto* observer : {&property.willSet, &property.didSet}) {
    if (!*observer) continue;
    accessor.returns = arena_.voidType();
    const std::pair<std::string, TypeId> value{(*observer)->param, type};
    checkBody((*observer)->body, accessor, std::span(&value, 1));
  }
}

TypeId Checker::propertyType(const IRProperty& property, std::optional<DeclId> owner, const IRTypeDecl* holder) {
  // Cached: each property is typed once, and its first answer is kept, unknown included.
  if (const auto known = propertyTypes_.find(&property); known != propertyTypes_.end()) return known->second;
  // A caller that passes no owner gets the owner and holder that checkProperty recorded.
  if (const auto where = propertyOwners_.find(&property); where != propertyOwners_.end() && !owner) {
    owner = where->second.first;
    holder = where->second.second;
  }
  const Code code = memberCode(owner, holder, property.isStatic || !owner);
  TypeId type = TypeArena::unknown;
  if (const std::optional<TypeId> written = writtenPropertyType(property, code)) {
    type = *written;
  } else if (typing_.contains(&property)) {
    // Used inside its own initial value: Swift rejects that.
    return TypeArena::unknown;
  } else if (property.initializer) {
    // Typed on its own, in the middle of whatever asked: its own statement,
    // names and code.
    typing_.insert(&property);
    // The current frames, codes and solve are set aside and fresh ones started, so typing the
    // initializer in the middle of another statement leaves that statement's pending types and
    // names untouched; all are restored afterwards.
    std::vector<Frame> frames;
    std::vector<Code> codes{code};
    std::vector<std::size_t> codeFrames{0};
    frames.emplace_back();
    std::swap(frames, frames_);
    std::swap(codes, codes_);
    std::swap(codeFrames, codeFrames_);
    solves_.push_back(std::make_unique<Solve>(decls_));
    statement([&] { declareNode(&property, expr(*property.initializer)); });
    solves_.pop_back();
    std::swap(frames, frames_);
    std::swap(codes, codes_);
    std::swap(codeFrames, codeFrames_);
    typing_.erase(&property);
    // settle wrote the initializer's finished type here through declareNode.
    type = table_.declared[&property];
  } else if (property.wrapper == "Environment" && property.wrapperArg) {
    // «@Environment(\.dismiss)» reads an environment value; «@Environment(Store.self)» an object.
    std::string key = *property.wrapperArg;
    // The key «\\.dismiss» names the member «dismiss» of the library's EnvironmentValues; when
    // several properties match, the last one's type is kept.
    if (key.starts_with("\\.")) {
      if (const std::optional<DeclId> values = decls_.library("EnvironmentValues")) {
        for (const Member& member : decls_.members(*values, key.substr(2))) {
          if (member.property) type = propertyType(*member.property, values, nullptr);
        }
      }
    } else if (key.ends_with(".self")) {
      // «Store.self» loses its five-character «.self» suffix, and «Store» is resolved in the
      // property's context.
      type = decls_.resolveName(key.substr(0, key.size() - 5), code.decl).value_or(TypeArena::unknown);
    }
  }
  propertyTypes_.emplace(&property, type);
  table_.declared[&property] = type;
  return type;
}

std::optional<TypeId> Checker::writtenPropertyType(const IRProperty& property, const Code& code) {
  // An inferred type tells nothing, so the initializer decides.
  if (property.type.is<IRType::inferred>()) return std::nullopt;
  const TypeId type = decls_.resolve(property.type, code.decl).value_or(TypeArena::unknown);
  // A value made by calling a type's name is declared of that type
  // («Array(repeating: false, count: 9)» an Array): the generic arguments
  // the name leaves out, its value tells.
  const TypeNode& node = arena_.node(type);
  // Function and tuple types never count as leaving arguments out, even with an unknown child.
  // Without an initializer, a partial type is returned as it is.
  const bool argumentsLeftOut = node.kind != TypeKind::function && node.kind != TypeKind::tuple &&
                                std::ranges::find(node.children, TypeArena::unknown) != node.children.end();
  if (property.initializer && argumentsLeftOut) return std::nullopt;
  return type;
}

TypeId Checker::selfType() const {
  const Code& current = codes_.back();
  // Unknown where the current code has no self: at file level and for members with no owner.
  if (!current.self) return TypeArena::unknown;
  return *current.self;
}

TypeId Checker::libraryType(std::string_view name) {
  const std::optional<DeclId> found = decls_.library(name);
  if (!found) return TypeArena::unknown;
  // A protocol gets no arguments; any other type gets one unknown argument per generic parameter,
  // so an Array has its element unknown.
  std::vector<TypeId> args(decls_.nominal(*found).kind == IRTypeKind::protocol ? 0 : decls_.nominal(*found).params.size(),
                           TypeArena::unknown);
  return decls_.nominalType(*found, std::move(args));
}

}  // namespace tovrane::typing
