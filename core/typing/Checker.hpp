#pragma once
// The walk that types a module: every function body, accessor, property
// initializer, closure and default value, statement by statement, each
// expression once. Types flow both ways as in Swift: the type a place
// expects (an argument's parameter, a declared type, a return type, the
// other operand, the subject of a switch) is handed down first, and an
// expression that the expectation does not settle gives its own type up.
// A statement's variables (literals, generic parameters) are bound as the
// walk goes and settled when the statement ends (Solver); only then are
// its types written into the TypeTable.
//
// Names are looked up as Swift looks them up: locals and parameters from
// the innermost block outwards (a closure sees the blocks around it), then
// the members of self, then the module's and the library's declarations.
#include <map>
#include <unordered_map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ir/IR.hpp"
#include "core/typing/Solver.hpp"
#include "core/typing/TypeDecls.hpp"
#include "core/typing/TypeTable.hpp"

namespace tovrane::typing {

class Checker {
 public:
  Checker(TypeDecls& decls, TypeTable& table, const IRModule& module, const WrittenTypes* moduleWritten,
          const IRModule& library);
  Checker(const Checker&) = delete;
  Checker& operator=(const Checker&) = delete;

  void checkModule();

 private:
  // --- Where the walk is
  // The names a block declares, in order, and the last of each by name.
  struct Frame {
    std::vector<std::pair<std::string, TypeId>> names;
    std::unordered_map<std::string, std::size_t, TransparentHash, std::equal_to<>> last;
  };
  // The code being checked: a function, accessor, initializer, closure or
  // a property's initial value.
  struct Code {
    DeclContext decl;
    // self's type in an instance context; none at file level.
    std::optional<TypeId> self;
    bool isStatic = false;
    // What a `return` gives back.
    TypeId returns = TypeArena::unknown;
    // A closure sees the names of the code around it.
    bool closure = false;
  };
  // One statement's typing; properties typed on first use start one of
  // their own in the middle of another's.
  struct Solve {
    explicit Solve(TypeDecls& decls) : solver(decls) {}
    Solver solver;
    struct Pending {
      const IRExpr* expr;
      TypeId type;
      TypeId expected;
    };
    std::vector<Pending> exprs;
    std::vector<std::pair<const void*, TypeId>> declared;
    std::vector<std::pair<const IRClosure*, std::vector<TypeId>>> closures;
    // The names declared while it is solved, by frame and entry.
    std::vector<std::pair<std::size_t, std::size_t>> names;
    int open = 0;
  };
  Solver& solver() { return solves_.back()->solver; }
  // Runs body as one statement: its types are settled when the outermost ends.
  template <typename Body>
  void statement(Body body) {
    Solve& solve = *solves_.back();
    solve.open += 1;
    body();
    solve.open -= 1;
    if (solve.open == 0) settle();
  }
  void settle();
  void record(const IRExpr& value, TypeId type, TypeId expected);
  void declare(std::string name, TypeId type);
  void declareNode(const void* node, TypeId type);
  std::optional<TypeId> local(std::string_view name) const;
  Code& code() { return codes_.back(); }

  // --- Declarations (CheckDecls.cpp)
  void checkTypeDecl(const IRTypeDecl& decl, DeclId id);
  void checkMembers(const IRTypeDecl& holder, std::optional<DeclId> owner);
  void checkFunction(const IRFunction& function, const Code& around);
  void checkProperty(const IRProperty& property, std::optional<DeclId> owner, const IRTypeDecl* holder);
  void checkBody(const std::vector<IRStmt>& body, Code code, std::span<const std::pair<std::string, TypeId>> names);
  // The type of a property: written, or what its initializer gives; typed
  // on first use.
  TypeId propertyType(const IRProperty& property, std::optional<DeclId> owner, const IRTypeDecl* holder);
  // The type a property's declaration tells, where it tells the whole; none
  // where its value tells it.
  std::optional<TypeId> writtenPropertyType(const IRProperty& property, const Code& code);
  TypeId paramType(const IRParam& param, const DeclContext& context);
  // The context of a member declared in holder (an extension, or the owner).
  Code memberCode(std::optional<DeclId> owner, const IRTypeDecl* holder, bool isStatic);

  // --- Statements (CheckStmts.cpp)
  void stmts(const std::vector<IRStmt>& list);
  void block(const std::vector<IRStmt>& list);
  void stmt(const IRStmt& value);
  void conditions(const std::vector<IRCondition>& conds);
  void pattern(const IRPattern& value, TypeId subject);
  void bindLoopVariable(std::string_view name, TypeId element);
  // The type of the elements a for-in over a value of that type takes.
  TypeId elementOf(TypeId sequence);

  // --- Expressions (CheckExprs.cpp)
  TypeId expr(const IRExpr& value, TypeId expected = TypeArena::unknown);
  TypeId exprKind(const IRExpr& value, TypeId expected);
  // named: the expression that names it, noted where it names a member of self.
  TypeId identifier(std::string_view name, TypeId expected, const IRExpr* named = nullptr);
  TypeId memberAccess(const IRExpr::member& access, TypeId expected);
  TypeId implicitMember(std::string_view name, TypeId expected);
  TypeId subscript(const IRExpr::subscriptExpr& access, TypeId expected);
  TypeId binary(const IRExpr::binary& operation, TypeId expected);
  TypeId closure(const IRClosure& value, TypeId expected);
  TypeId collection(const IRExpr& value, TypeId expected);
  // The type of a member found on a value (or, static, a type) of type base.
  struct Found {
    Member member;
    TypeId type;
  };
  std::vector<Found> membersOf(TypeId base, std::string_view name, bool onType);
  TypeId memberType(const Member& member, TypeId base, std::span<const TypeId> args);
  // Whether the expression is in an optional chain («a?.b»), whose value is
  // optional where the chain ends.
  bool chained(const IRExpr& value) const;
  TypeId selfType() const;
  TypeId libraryType(std::string_view name);
  // Whether a value's type is decided by the place it stands in: an
  // implicit member, a closure, nil, an empty literal, or a conditional
  // or literal of such.
  bool needsContext(const IRExpr& value) const;

  // --- Calls (CheckCalls.cpp)
  // The parameters of one way to call something, with what matching
  // arguments to them asks of the list: where each label stands, where a
  // closure may go, and how many parameters before each place must be
  // passed. A long list is matched without walking it at every call.
  struct ParamList {
    std::vector<std::optional<std::string>> labels;
    std::vector<bool> defaults;
    std::vector<bool> variadic;
    // required[i]: the parameters before i that have no default and are not variadic.
    std::vector<std::size_t> required;
    std::map<std::optional<std::string>, std::vector<std::size_t>> positions;
    // The places whose parameter may take a closure.
    std::vector<std::size_t> closures;
  };
  // One way to call something: its parameters and what the call gives.
  // A declaration's is worked out once and shared by every call that
  // substitutes nothing in it.
  struct Signature {
    std::shared_ptr<const ParamList> list;
    std::shared_ptr<const std::vector<TypeId>> params;
    TypeId result = TypeArena::unknown;
    // The declaration called; null for a function type's call.
    const IRFunction* function = nullptr;
    TypeId param(std::size_t i) const { return (*params)[i]; }
    std::size_t size() const { return params->size(); }
  };
  Signature makeSignature(std::vector<std::optional<std::string>> labels, std::vector<TypeId> params,
                          std::vector<bool> defaults, std::vector<bool> variadic, TypeId result);
  TypeId call(const IRExpr::call& value, TypeId expected);
  // The ways the callee can be called, each with its parameters and result.
  std::vector<Signature> signatures(const IRExpr& callee, TypeId expected, std::size_t args);
  // member: where the function is declared; null for a top-level one.
  Signature signatureOf(const IRFunction& function, const Member* member, TypeId base,
                        std::span<const TypeId> ownerArgs, TypeId result);
  std::vector<Signature> initializers(TypeId constructed);
  // Which parameter each argument and trailing closure fills; none when
  // the labels do not fit.
  std::optional<std::vector<std::size_t>> match(const Signature& signature, const std::vector<IRArg>& args,
                                                const std::vector<IRArg>& trailing) const;
  bool fits(const IRExpr& value, TypeId param, std::optional<TypeId> typed);
  // The type an expression spells as a type: «Item», «Outer.Item»,
  // «[Item]», «[String: Int]», «Item?».
  std::optional<TypeId> spelledType(const IRExpr& value);
  // The type a name of a generic type stands for with the arguments
  // written after it («Queue<String>», «Phase<[Item]>.empty»); as it is
  // where none are written.
  TypeId specialized(const IRExpr& name, TypeId type);

  TypeDecls& decls_;
  TypeArena& arena_;
  TypeTable& table_;
  const IRModule& module_;
  const WrittenTypes* moduleWritten_;
  std::vector<Frame> frames_;
  std::vector<Code> codes_;
  // The first frame of each open code, in step with codes_.
  std::vector<std::size_t> codeFrames_;
  std::vector<std::unique_ptr<Solve>> solves_;
  // Properties whose type is being worked out: a use inside its own
  // initializer is unknown.
  std::set<const IRProperty*> typing_;
  std::map<const IRProperty*, TypeId> propertyTypes_;
  // Each declaration's signature as written where it is declared, by the
  // function and the nominal it is looked up in.
  std::map<std::pair<const IRFunction*, std::optional<DeclId>>, Signature> declared_;
  // Top-level functions and variables of the module and the library, by name.
  std::map<std::string, std::vector<const IRFunction*>, std::less<>> moduleFunctions_;
  std::map<std::string, const IRProperty*, std::less<>> moduleVariables_;
  std::map<std::string, std::vector<const IRFunction*>, std::less<>> libraryFunctions_;
  // Where each module type's members are declared: the type and its extensions.
  std::map<const IRProperty*, std::pair<std::optional<DeclId>, const IRTypeDecl*>> propertyOwners_;
};

}  // namespace tovrane::typing
