#pragma once
// The Kotlin backend: one recursive translator from merged IR files to
// Kotlin/Compose source text. KotlinEmitter holds the run-wide state; its
// operations live in one file per area so the areas can grow independently:
//   KotlinBackend.cpp      scope, blocks inside lines, placeholder, keyword escaping, type mapping
//   KotlinDecls.cpp        file template, declaration and type dispatch, extensions
//   KotlinDeclsTypes.cpp   structs, classes, enumerations, protocols (members: KotlinDeclsMembers.cpp)
//   KotlinExpressions.cpp  expressions, closures, identifiers and members, implicit members, calls
//   KotlinEnumMembers.cpp  members of enum classes named like Kotlin's Enum members
//   KotlinStatements.cpp   statements, conditions, patterns, switch, if chains, expression bodies
//   KotlinGenerics.cpp     generic parameters as Kotlin type parameters
//   KotlinViewTypes.cpp    SwiftUI view and app types (content: KotlinViews.cpp)
//   KotlinViews.cpp        view content, view calls, modifier chains
//   KotlinViewCalls.cpp    calls of the module's own views and view functions
//   KotlinViewExtensions.cpp  extensions of EnvironmentValues and View
//   KotlinPlaceholderValues.cpp  placeholders where a value of a type is expected
// Helpers private to one area are free functions in that area's file taking
// the emitter; everything here is what the areas call of each other. The
// lines are collected by a Writer (Writer.hpp); lambdas and other blocks that
// stand inside a line are held by InlineBlocks (InlineBlocks.hpp).
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "core/backend/ConversionWarning.hpp"
#include "core/backend/InheritedMembers.hpp"
#include "core/backend/InlineBlocks.hpp"
#include "core/backend/KotlinNameTables.hpp"
#include "core/backend/KotlinNames.hpp"
#include "core/backend/KotlinStringLiteral.hpp"
#include "core/backend/MemberIndex.hpp"
#include "core/backend/Placeholders.hpp"
#include "core/backend/RuntimeGlobals.hpp"
#include "core/backend/SymbolCollector.hpp"
#include "core/backend/WarningList.hpp"
#include "core/backend/Writer.hpp"
#include "core/ir/IR.hpp"
#include "core/typing/Typing.hpp"

namespace tovrane {

struct ModuleViewSignatures;

// What the context of an expression knows: the call or modifier whose
// argument it is, that argument's label and the type it should have. The
// empty hint knows nothing.
struct Hint {
  std::optional<std::string> callee{};
  std::optional<std::string> label{};
  std::optional<IRType> type{};
};

// The emission context of one type declaration: which Swift names are in
// scope and how the members of the type are written. The first name frame
// and the first entries of returnLabels and returnTypes are never popped.
class EmitScope {
 public:
  // Lexical frames of declared Swift names; the last is the innermost.
  std::vector<NameSet> names{NameSet{}};
  // Per frame, in step with names: the written types of typed locals.
  std::vector<std::map<std::string, IRType, std::less<>>> localTypes{{}};
  // Per frame, in step with names: locals declared without a value, which
  // Kotlin must see definitely assigned before they are read.
  std::vector<NameSet> unsetLocals{{}};
  // Per frame, in step with names: the names its block declares as Kotlin
  // locals (a relabelled parameter's own name, a local, a guard's binding),
  // which Kotlin lets no declaration of that block take again.
  std::vector<NameSet> blockLocals{{}};
  // Per frame, in step with names: a local declared again in its block,
  // written under a Kotlin name of its own (Swift name → Kotlin name).
  std::vector<std::map<std::string, std::string, std::less<>>> ownNames{{}};
  // Per frame, in step with names: the names that never change (a `let`,
  // a parameter), whose value another constant may share.
  std::vector<NameSet> constants{{}};
  // Per open closure: Swift parameter name to Kotlin name.
  std::vector<std::map<std::string, std::string, std::less<>>> closureRename;
  // The loops and switches being written, the innermost last: what a
  // `break` or `continue` leaves. kotlinLabel: the label the Kotlin gives
  // it, empty for none (a plain jump reaches it).
  struct JumpTarget {
    bool loop;
    std::optional<std::string> swiftLabel;
    std::string kotlinLabel;
  };
  std::vector<JumpTarget> jumps;
  // The last entry decides how `return` is written: plain, or "return@" + label.
  std::vector<std::optional<std::string>> returnLabels{std::nullopt};
  NameSet stateFields;
  // The stored properties with observers of the type being written, each
  // by the Kotlin place that holds its value.
  std::map<std::string, std::string, std::less<>> observedStores;
  // Properties whose stores here go straight to that place, as Swift's do in
  // the type's initializers and in a property's own observers.
  std::map<std::string, std::string, std::less<>> directStores;
  NameSet bindingFields;
  NameSet appStorageFields;
  NameSet viewMembers;
  NameSet methodNames;
  // Members of the type written under another name than their own: those
  // of an enum class named like a member Kotlin's Enum has (enumMemberName).
  NameSet renamedMembers;
  // While a view's initializer is written as its holder's method: the
  // holder's flag that tells whether state is seeded already, and the
  // parameters that are view content. What it assigns to the view's fields
  // (emitViewInitAssign) is set on the holder.
  struct ViewInit {
    std::string seeded;
    NameSet content;
  };
  std::optional<ViewInit> viewInit;
  // While a member of an `extension View` is written: the Kotlin name of
  // the content it is applied to, which `self` stands for; and while any of
  // an extension View is, whose `Self` is view content.
  std::optional<std::string> extensionContent;
  bool inViewExtension = false;
  // Parameters of the closures being written that hold view content («$0»
  // of «.if(flag) { $0.bold() }»): views that modifiers apply to.
  NameSet contentValues;
  // The generic parameters of the type and of the function being written:
  // these names are type parameters there, whatever the module declares.
  NameSet typeParams;
  // Those of the function being written that a parameter of their metatype
  // hands in («_ kind: T.Type»), by that parameter's Kotlin name: «T()»
  // makes its value through it.
  std::map<std::string, std::string, std::less<>> metatypeParams;
  // Member names the type takes over from its supertypes; known like the
  // names of the outermost frame.
  MemberNames inherited;
  std::optional<std::string> typeName;
  // While an extension of a type the module does not declare is written:
  // that type as the extension names it, whose type aliases its members use.
  std::optional<std::string> extendedType;
  // While an extension of Sequence or Collection is written: the type
  // parameter its Kotlin receiver names («Iterable<Element>»), which each of
  // its functions declares.
  std::optional<std::string> receiverParam;
  bool isViewHolder = false;
  // Whether the type being written is a struct whose stored values can change.
  bool selfIsValue = false;
  // While a member of such a struct that does not mutate it is written: its
  // closures that may outlive the member and read self. Swift's closure holds
  // the value self has where the closure is made, so each reads a copy made
  // there, which later changes of the original do not reach.
  std::set<const IRClosure*> selfCopies;
  // While a function or an initializer is written: the names that its
  // closures which may outlive it read (namesKeptByClosures). A binding
  // among them (a loop's element, an `if let`) holds a copy of its value,
  // as Swift's does, not the element the collection still holds.
  NameSet keptNames;
  // The last entry is the type a returned value is coerced to.
  std::vector<std::optional<IRType>> returnTypes{std::nullopt};
  // One-shot request that the next closure destructure its two parameters.
  bool tupleClosure = false;
  // One-shot: the type the values of the next if or switch written as an
  // expression are coerced to (a returned one); its branches take it over.
  std::optional<IRType> valueType;
  // While the statements of an enumeration's initializer are written as its
  // factory's, which builds the value in a local named "self": `self = v`
  // assigns the local, a plain `return` returns it, and `self.init(…)`
  // assigns what the other factory makes. The statements nested in them are
  // the factory's too; closures, local functions and ifs written as values
  // have statements of their own, written with it cleared. Writing the
  // statements so, rather than from a rewritten copy, copies no local type
  // in them once for every factory they are nested in.
  bool enumFactory = false;

  void declare(std::string name);
  // Declares a local with its written type, which assignments to it use;
  // hasValue false: declared without a value.
  void declare(std::string name, const IRType& type, bool hasValue = true);
  // The declaration of `name` just made never changes.
  void declareConstant(const std::string& name);
  bool isConstant(std::string_view name) const;
  // Whether the innermost local `name` was declared without a value.
  bool isUnsetLocal(std::string_view name) const;
  // Declares `name` as a Kotlin local of the innermost frame's block.
  void declareBlockLocal(const std::string& name);
  // Whether the innermost frame's block already declares `name` as a local.
  bool isBlockLocal(std::string_view name) const;
  // The declaration of `name` just made in the innermost frame is written
  // as `kotlinName` (a name declared again in its block).
  void writeAs(const std::string& name, std::string kotlinName);
  // The Kotlin name of the innermost declaration of `name`, when it was
  // declared again under a name of its own.
  std::optional<std::string> writtenName(std::string_view name) const;
  // For the innermost local `name` declared after the outermost frame: its
  // written type, or null when it has none; nullopt when there is no such local.
  std::optional<const IRType*> localType(std::string_view name) const;
  void push();
  // Removes the innermost frame; the outermost one stays.
  void pop();
  bool knows(std::string_view name) const;

  // What the innermost frame declares, set aside and put back: a guard's
  // else reads the names as they were before the guard's bindings.
  struct Frame {
    NameSet names;
    std::map<std::string, IRType, std::less<>> localTypes;
    NameSet unsetLocals;
    NameSet blockLocals;
    std::map<std::string, std::string, std::less<>> ownNames;
    NameSet constants;
  };
  Frame innermost() const;
  void setInnermost(Frame frame);
};

// While a generic function is written, its generic parameters are type
// parameters of the scope too; afterwards those of the type alone again.
class FunctionTypeParams {
 public:
  FunctionTypeParams(EmitScope& scope, const IRFunction& function);
  FunctionTypeParams(const FunctionTypeParams&) = delete;
  FunctionTypeParams& operator=(const FunctionTypeParams&) = delete;
  ~FunctionTypeParams();

 private:
  EmitScope& scope_;
  NameSet saved_;
  std::map<std::string, std::string, std::less<>> savedMetatypes_;
};

// Whether a Swift identifier is a binding reference ("$isOn"): a "$" followed
// by a name, not by the number of an anonymous closure parameter ("$0").
bool isBindingReference(std::string_view name);

// What an enum class's member named like a member of Kotlin's Enum («name»,
// «ordinal») is called instead («name_»).
std::string renamedEnumMember(std::string_view name);
// What a note calls a switch case or catch clause after the one that matches everything.
inline constexpr std::string_view unreachableCase = "Fall nach einem Fall, der alles trifft";
// The Kotlin type of view content: what a SwiftUI view value becomes.
inline constexpr std::string_view composableContent = "@Composable () -> Unit";

// The names of a declaration's generic parameters.
NameSet genericNames(const std::optional<std::vector<IRGenericParam>>& generics);
// A generic parameter constrained to View: it stands for view content.
bool isViewConstrained(const IRGenericParam& param);
// Whether a type names one of the names anywhere in it.
bool mentionsAny(const IRType& type, const NameSet& names);

// An integer or floating-point literal, possibly negated.
bool isNumberLiteral(const IRExpr& value);
// A floating-point literal, possibly negated.
bool isFloatLiteral(const IRExpr& value);

// The Kotlin operator of a Swift binary operator («&» is «and»).
std::string kotlinOperator(std::string_view op);

// A dictionary read with a fallback: «d[k, default: v]».
bool isDefaultSubscript(const IRExpr& value);
// Whether a stored property has a `willSet` or `didSet`.
inline bool hasObservers(const IRProperty& property) { return property.willSet || property.didSet; }
// Whether it is a `lazy var`.
inline bool isLazy(const IRProperty& property) { return property.isLazy == true; }
// The Kotlin property that holds the value of a stored property whose own
// accessors run its observers or make its lazy value.
std::string storedName(const IRProperty& property);
// The value a place is read from: the base of a member, of a subscript, of a
// forced or optional unwrap; null for a root.
const IRExpr* placeBase(const IRExpr& link);

// The names that closures of a body read where they may be called after the
// body has run (returned, stored, handed on): what they read is kept.
NameSet namesKeptByClosures(const std::vector<IRStmt>& body);
// The element type of a variadic parameter («_ xs: Int...»); none for any
// other parameter.
const IRType* variadicElement(const IRParam& param);
// The type a metatype names («T.Type», «Note.Type»: T, Note); none for any
// other type and for a metatype of a spelled collection or optional.
std::optional<std::string> metatypeInstance(const IRType& type);
// The type an expression spells as a type: «Item», «Outer.Item», «[Item]»,
// «[String: Int]», «Item?».
std::optional<IRType> spelledType(const IRExpr& value);

// Whether a value is the end of a Swift optional chain («a?.b», «a?.b.c[0]»),
// so that Kotlin must reach what follows it by a safe call.
bool inOptionalChain(const IRExpr& value);
// «.dateTime.day()», «Date.FormatStyle.dateTime.year().month()»: a chain
// that starts at a date style's `dateTime`, with or without its type.
bool builtFromDateTime(const IRExpr& value);

// The call a statement makes of `self.init(…)`, also behind `try` or `!`;
// null for any other statement. forced: behind `!`.
const IRExpr::call* selfInitCall(const IRStmt& stmt, bool* forced = nullptr);
// Whether a delegation is to the raw-value constructor («self.init(rawValue: v)»).
bool delegatesToRawValue(const IRExpr::call& delegation);

// An operator function Kotlin finds by a member of the type: the Swift
// operator with its number of operands, the member, and the plain name its
// function is written under.
struct OperatorForm {
  std::string_view swift;
  std::size_t operands;
  std::string_view member;
  std::string_view helper;
};
// The form an operator function of the module takes, the path of the
// struct or class it belongs to, and whether it is the type's own (static)
// or global.
struct TypeOperator {
  const OperatorForm* form;
  std::string type;
  bool isStatic;
};

// Translates the merged IR files of one conversion run into Kotlin source
// files. Warnings, the count of untranslated places and the counter of
// generated names accumulate over the whole run; currentFile and hoisted
// belong to the file being written; scope belongs to the type being written
// (a fresh one per type, and per top-level function, variable or extension).
// Used by one thread at a time; never fails: what cannot be translated
// becomes a placeholder with a warning.
class KotlinEmitter {
  // The symbols and the index of their members live together, shared by
  // copies of an emitter, so the index always points into the symbols it
  // was built from.
  struct Module {
    explicit Module(ModuleSymbols taken);
    ModuleSymbols symbols;
    MemberIndex members;
    // What Swift's types of the module's expressions are.
    typing::Typing types;
  };
  std::shared_ptr<const Module> module_;

 public:
  // How a stored property of a view or app is held; the property is the
  // module's own, which the typing has typed. Each refers to the property
  // where the view's IR holds it: written from a copy, a local type in its
  // value would be written after the copy is gone.
  struct ViewField {
    struct param {
      const IRProperty* property;
    };
    struct binding {
      const IRProperty* property;
    };
    struct state {
      const IRProperty* property;
    };
    // typeName: the Kotlin type name of the environment object; path: the
    // module type it is, if it is one.
    struct envObject {
      const IRProperty* property;
      std::string typeName;
      std::optional<std::string> path;
    };
    // key: the key path's name ("dismiss" for \.dismiss).
    struct envValue {
      const IRProperty* property;
      std::string key;
    };
    struct appStorage {
      const IRProperty* property;
    };
    struct constant {
      const IRProperty* property;
    };

    TOVRANE_IR_UNION_BODY(ViewField, param, binding, state, envObject, envValue, appStorage, constant)

    const IRProperty& property() const {
      return std::visit([](const auto& c) -> const IRProperty& { return *c.property; }, node);
    }
  };

  // One modifier peeled off a view expression: views into the modifier
  // call's arguments, since a chain is peeled for every emitted view and
  // copies would duplicate whole trailing closures.
  struct ModifierEntry {
    std::string name;
    std::span<const IRArg> args;
    std::span<const IRArg> trailing;
  };

  // A condition list split into what Kotlin needs: value lines before the
  // test, one predicate per condition, and payload bindings for the guarded
  // code.
  struct CondParts {
    std::vector<std::string> prelude;
    std::vector<std::string> predicates;
    std::vector<std::string> bindingLines;
  };

  // The Kotlin test of one pattern and the lines binding its payload values.
  struct PatternTest {
    std::string test;
    std::vector<std::string> bindingLines;
  };

  KotlinEmitter(ModuleSymbols symbols, std::string packageName);

  const ModuleSymbols& symbols;
  const MemberIndex& members;
  const typing::Typing& types;
  const std::string packageName;
  // The run's warnings. The driver may hand over a list that already holds
  // warnings, so that each file's budget covers its warnings of every stage.
  WarningList warnings;
  SharedText currentFile;
  EmitScope scope;
  int labelCounter = 0;
  // A generated Kotlin name: prefix + the next value of labelCounter.
  std::string freshName(std::string_view prefix);
  int unsupportedCount = 0;
  // Bytes of text handed to the writers of the files written so far: each
  // line's text once, however deep in blocks and lambdas it stands.
  std::size_t writtenBytes = 0;
  // When requested, emitFile writes no further top-level declaration and
  // returns what it has; the caller, which asked for the stop, drops it.
  std::stop_token stop;
  // A nested or local type waiting to be written at file level, with the
  // path the module symbols know it by (a local type's is its name). decl
  // points into the IR of the file being written, or into IR the emitter
  // made and keeps until the file is written (keep): types are not copied,
  // bodies and all, once more for every level they are nested in.
  struct HoistedType {
    const IRTypeDecl* decl;
    std::string path;
  };
  std::vector<HoistedType> hoisted;

  // Placeholder for code that cannot be translated: records a warning with
  // the first 300 characters of source, counts the untranslated places it
  // stands for (one, or the stray pieces of a run, which the warning names)
  // and returns its codePlaceholder.
  std::string todo(std::string_view source, std::string_view message, std::optional<std::uint32_t> pieces = {});
  // Untranslated pieces in Swift that the Kotlin leaves out with `what` (a
  // preview, a dropped modifier, the arguments of a call written as one
  // placeholder): counts them and records a warning that names them. The
  // caller writes the note (untranslatedNote, untranslatedLine) that marks
  // them in the Kotlin. Nothing for no pieces.
  void countLeftOut(std::string_view what, std::uint32_t pieces);
  // The same for `what` left out as a whole, with the note that marks its
  // pieces written in its place, on a line of its own.
  void noteLeftOut(std::string_view what, std::uint32_t pieces, Writer& writer);
  // The attribute of the module's own that the attributes name, declared by
  // a type with `kind` («propertyWrapper», «resultBuilder»): what it does to
  // the declaration has no Kotlin counterpart. None where no such is named.
  std::optional<std::string> ownAttributeType(const std::vector<std::string>& attributes, std::string_view kind) const;
  // Records a warning about source (cut to its first 300 characters) in the
  // current file, without counting an untranslated place. Made one after
  // another, equal warnings form a run (WarningList).
  void warn(std::string_view source, std::string message);

  // --- Placeholders where a value is expected (KotlinPlaceholderValues.cpp)
  // A placeholder is Kotlin's Nothing, which an overloaded call, an operator
  // or a member cannot take: where it stands for a value of a known type it
  // is written as one, and where the type is unknown the place grows to the
  // expression around it, whose type the code around that may know.
  // The type the placeholder for `place` stands for where the emitter knows
  // it: the one its position expects, else the Swift value's; only a type
  // Kotlin can name where it is written.
  std::optional<IRType> placeholderType(const IRExpr& place, const Hint& hint);
  // text, a bare placeholder (isBarePlaceholder) for place, as a value of
  // that type («(TODO("tovrane: …") as Color)»); unchanged where none is known.
  std::string typedPlaceholder(std::string text, const IRExpr& place, const Hint& hint);
  // The same where the type is given.
  std::string typedPlaceholder(std::string text, const IRType& type) const;
  // The bare placeholder kept, standing for the expression around it whose
  // other translated parts (dropped) it leaves out: the places they mark,
  // counted already, and the untranslated pieces of what was not translated
  // (counted here) are noted behind it.
  std::string grownPlaceholder(std::string kept, std::span<const std::string> dropped, std::uint32_t pieces = 0);
  // The places the placeholders and notes in a translated text stand for,
  // those of the blocks it holds (inlineBlock) too.
  std::uint32_t placesIn(const std::string& text) const;

  // --- Blocks inside lines (KotlinBackend.cpp)
  // The text that stands for a block of lines inside a line (a lambda, an if
  // written as a value): while a file is written, a token of a block held
  // until the file's text is put together, so that blocks nested in blocks
  // are written once; otherwise the block's text. quoted: each of its lines
  // is a line comment.
  std::string inlineBlock(Writer lines, bool quoted = false);
  // Keeps a function the emitter made (a method given a placeholder body)
  // until the file is written: local types hoisted from it point into it.
  const IRFunction& keep(IRFunction function);

  // --- What the typing knows (KotlinBackend.cpp)
  // The Swift type of an expression of the module as it stands, as the IR
  // spells types (module types by their path, unknown parts inferred);
  // none where Swift's context does not tell it, and for IR made while
  // writing.
  std::optional<IRType> typeOf(const IRExpr& value) const;
  // The type the place an expression stands in expects of it.
  std::optional<IRType> expectedTypeOf(const IRExpr& value) const;
  // The type a value of a metatype stands for: Note of «Note» in
  // «Note.self»; none for other values.
  std::optional<IRType> metatypeOf(const IRExpr& value) const;
  // Whether a call's callee is a closure held as a value («f» of a
  // parameter «f: (inout Item) -> Void»), not a declared function.
  bool callsClosureValue(const IRExpr& callee) const;
  // A type named as a value («Note», «[Habit]», a generic T handed in by its
  // metatype), as the runtime's Metatype of it; none where it is no type.
  std::optional<std::string> metatypeValue(const IRExpr& type);
  // The type of a declared name: an IRStmt::local, an IRProperty, an
  // IRParam, an IRCondition::optionalBinding, an IRStmt::forIn's element.
  std::optional<IRType> declaredTypeOf(const void* node) const;
  // The closures of a member's body that may outlive it and read self.
  std::set<const IRClosure*> closuresKeepingSelf(const std::vector<IRStmt>& body) const;
  // The path of the module type an expression's value has, optionals unwrapped.
  std::optional<std::string> moduleTypeOfValue(const IRExpr& value) const;
  // Whether the type at path has members of that name, and all of them
  // static: a member read through the type.
  bool isTypeMemberOnly(const std::string& path, std::string_view name) const;
  // The class that holds a view's or an app's state and statics; none for
  // another type.
  std::optional<std::string> viewHolder(std::string_view path) const;
  // The Kotlin text of a library type's static member read through the
  // type's name («Font.Weight.bold»), as the library table spells it.
  std::optional<std::string> libraryTypeMember(const IRExpr& base, std::string_view name) const;
  // Where value, the member `name` named through typeName or a call of a
  // type's name («init»), names a library type that declares no such member
  // or initializer (Swift's library has more than the runtime carries): the
  // place's quote, «CharacterSet.uppercaseLetters».
  std::optional<std::string> missingLibraryMember(const IRExpr& value, const IRExpr& typeName,
                                                  std::string_view name) const;
  // The Kotlin member a labelled element of a tuple is read by («.first»),
  // when `base` is a tuple with that label.
  std::optional<std::string> tupleElement(const IRExpr& base, std::string_view label) const;
  // Whether an expression may be a Bool: Swift types it so, or its type
  // is not known.
  bool mayBeBool(const IRExpr& value) const;
  // Whether Swift types an expression as the library or module type of that name.
  bool isTyped(const IRExpr& value, std::string_view name) const;
  // Whether a call calls a mutating method of an enumeration of the module
  // without result: Kotlin's enum values cannot change, so the method gives
  // the new value and the call stores it.
  bool replacesEnumValue(const IRExpr::call& call) const;
  // Whether a function is such a method of the type being written.
  bool givesNewEnumValue(const IRFunction& function) const;

  // --- Type mapping (KotlinBackend.cpp)
  // The path of the module type that a Swift type name names where the
  // current type is being written (scope.typeName), as Swift resolves it.
  std::optional<std::string> typePath(std::string_view name) const;
  // The type with every module type it names replaced by that type's path,
  // resolved where `context` (a type's path) declares it: a type read from
  // another declaration keeps its meaning wherever it is used.
  IRType qualified(const IRType& type, std::string_view context) const;
  // The path of the module type a named type names, if it does.
  std::optional<std::string> moduleTypeOf(const IRType& type) const;
  std::string typeName(std::string_view name) const;
  // Kotlin type text; empty for an inferred type.
  std::string kt(const IRType& type) const;
  // Type arguments as written after a generic name («<Int, String>»);
  // nothing where one of them cannot be written.
  std::string ktArgs(const std::vector<const IRType*>& args) const;
  // Whether a type name alone names a whole type: not a generic type
  // named without its arguments.
  bool namesWholeType(std::string_view name) const;
  bool isNumeric(const IRType& type, const NameSet& names) const;
  // The expression written so that literals take the expected type.
  std::string coerced(const IRExpr& value, const IRType& type);
  // A number literal as Kotlin writes a number of the type Swift gives it.
  std::string numberLiteral(const IRExpr& value, const std::string& text) const;
  // Initial value of a stored property without one, if the type has one.
  std::optional<std::string> defaultValue(const IRType& type) const;

  // --- Generic parameters (KotlinGenerics.cpp)
  // Kotlin type parameters: the list in angle brackets with the bounds
  // Kotlin can state, and the where clause that more bounds than one on a
  // parameter need (" where T : A, T : B"). Both empty without parameters.
  struct TypeParams {
    std::string list;
    std::string where;
  };
  // The Kotlin bound of a Swift constraint on param, where Kotlin has one.
  std::optional<std::string> kotlinBound(std::string_view constraint, std::string_view param) const;
  // variance: written before each parameter ("out ").
  TypeParams typeParamList(std::span<const IRGenericParam> generics, std::string_view variance) const;
  // withoutViews: leaves out the parameters constrained to View, whose uses
  // the frontend made view content (those of a struct and of a function).
  TypeParams typeParams(const std::optional<std::vector<IRGenericParam>>& generics, bool withoutViews = false) const;

  // --- File template and dispatch (KotlinDecls.cpp)
  // The file's Kotlin text.
  std::string emitFile(const IRFile& file) { return emitHeldFile(file).text(); }
  // The same, held until it is put together: what is held keeps the
  // indentation of deep lines as a count, so it can be far smaller than the
  // text (a caller puts it together once it holds the IR no more).
  HeldText emitHeldFile(const IRFile& file);
  // One warning for each name the file declares that kw replaces.
  void warnReplacedNames(const IRFile& file);
  void emitDecl(const IRDecl& decl, Writer& writer);
  // path: the type's path in the module symbols; empty for a top-level or
  // local type, whose path is its name. The type emitters are given the
  // path emitType settled on.
  void emitType(const IRTypeDecl& decl, Writer& writer, std::string_view path = {});

  // --- Structs and classes (KotlinDeclsTypes.cpp)
  void emitStructOrClass(const IRTypeDecl& decl, Writer& writer, bool isStruct, std::string_view path);
  // The type's Kotlin supertypes. A protocol with associated types whose
  // types the conformer does not tell is left out, noted and counted.
  std::vector<std::string> kotlinSupertypes(const IRTypeDecl& decl, Writer& writer);
  // The members of the protocols the type conforms to, as Kotlin has them.
  MemberNames protocolMembers(const IRTypeDecl& decl);
  // What a conformer gives the associated types of the module protocol at
  // path (its generic parameters): by its own type alias, or by the type of
  // a member that implements a requirement naming one. Empty for a protocol
  // without; none when one stays unknown.
  std::optional<std::vector<IRType>> conformanceArgs(const IRTypeDecl& conformer, const std::string& protocol);
  // The module protocol at path as a type: with a star for each associated
  // type, which Kotlin writes as a type argument.
  std::string protocolType(std::string_view path) const;
  // callsSuper: the class has a superclass of the module that its
  // constructors call (superclassCalledByConstructors).
  // primaryStart: where the class has a primary constructor, the arguments
  // an initializer that sets the properties itself hands it first.
  void emitInit(const IRFunction& initializer, Writer& writer, bool callsSuper = false,
                const std::function<std::string()>& primaryStart = {});
  // The module class a class inherits from, if any.
  std::optional<std::string> superclassOf(const IRTypeDecl& decl) const;
  // The initializers a class without its own takes over from its nearest
  // superclass that declares some; empty when none does.
  std::vector<const IRFunction*> inheritedInits(const IRTypeDecl& decl) const;
  // Whether the class's constructors call its superclass's (it has
  // initializers, of its own or taken over), so that the supertype is
  // written without a call.
  bool superclassCalledByConstructors(const IRTypeDecl& decl) const;
  void emitCompanion(const IRTypeDecl& decl, Writer& writer);

  // --- Operator functions of the module's types (KotlinOperators.cpp)
  // The Kotlin form of an operator function (static in the type being
  // written, or global); none where it keeps its quoted form.
  std::optional<TypeOperator> typeOperator(const IRFunction& function) const;
  struct OperatorOfType {
    const IRFunction* function;
    TypeOperator op;
  };
  // Whether a compound assignment of the type being written («+=») only
  // stores what its operator gives («l = l + r»), as Kotlin derives it
  // from that operator's member: it needs no Kotlin of its own.
  bool isDerivedCompound(const IRFunction& function) const;
  // The operator functions of the type being written, its own and the global ones.
  std::vector<OperatorOfType> operatorsOf(const IRTypeDecl& decl) const;
  // The members through which Kotlin finds them (equals and hashCode,
  // compareTo, plus …).
  void emitOperatorMembers(const IRTypeDecl& decl, const std::vector<OperatorOfType>& operators, Writer& writer);

  // --- Enumerations and protocols (KotlinDeclsTypes.cpp)
  void emitEnum(const IRTypeDecl& decl, Writer& writer, std::string_view path);
  void emitProtocol(const IRTypeDecl& decl, Writer& writer, std::string_view path);

  // --- Functions and properties (KotlinDeclsMembers.cpp)
  void emitFunction(const IRFunction& function, Writer& writer, const std::optional<std::string>& receiver,
                    bool override, std::string_view open);
  std::string paramList(const IRFunction& function);
  // The same, one text per parameter.
  std::vector<std::string> paramTexts(const IRFunction& function);
  // The lines that open a function's body: a parameter Kotlin names
  // otherwise (by its label) is named as Swift names it, and one a closure
  // that may outlive the call reads is a copy of its own, as Swift's is.
  std::vector<std::string> renameLines(const IRFunction& function);
  // Bodies are written from where the IR holds them, never from a temporary
  // copy: a local type in one waits in `hoisted` to be written at file level,
  // after the call returns (so a temporary is refused here and below).
  void emitFunctionBody(const std::vector<IRStmt>& body, Writer& writer, bool returns,
                        const std::optional<IRType>& returnType);
  void emitFunctionBody(std::vector<IRStmt>&&, Writer&, bool, const std::optional<IRType>&) = delete;
  // open: the modifier a class's overridable members take ("open " or none).
  void emitProperty(const IRProperty& property, Writer& writer, const MemberNames& protocolMembers,
                    std::string_view open = "");
  void emitGetter(const std::vector<IRStmt>& getter, Writer& writer, const IRType& type);
  void emitGetter(std::vector<IRStmt>&&, Writer&, const IRType&) = delete;
  void emitSetter(const IRProperty& property, Writer& writer);
  // fromConstructor: its value is the primary constructor's parameter of its name.
  void emitStoredProperty(const IRProperty& property, Writer& writer, bool observable, bool override,
                          std::string_view open, bool fromConstructor = false);
  // --- Observers and lazy values (KotlinStoredObservers.cpp)
  // A stored property with observers or a lazy one: its value in a place of
  // its own (in a state for `state`), which starts as `value` ("": set by
  // the initializers), and accessors that run the observers or make the value.
  void emitBackedProperty(const IRProperty& property, Writer& writer, bool state, const std::string& modifiers,
                          const std::string& value);
  // get() and set() of a property whose value `backing` holds: the setter
  // runs willSet, stores and runs didSet, as Swift runs them around a store.
  void emitObservedAccessors(const IRProperty& property, const std::string& backing, Writer& writer);
  // A statement that changes in place a value held by a property with
  // observers («items.append(x)», «items[0].done = true»): it changes a copy,
  // which is then stored, so that the observers run with the old and the new
  // value. False when the statement changes no such value.
  bool emitThroughObserved(const IRStmt& stmt, Writer& writer);
  // The value held by a property with observers that a change of `changed`
  // (a place) changes in place, nearest to the place's root; null for none.
  const IRExpr* observedIn(const IRExpr* changed);
  // Writes a copy of observed, then `change` with the copy standing for
  // it, then the store of the copy.
  void emitThroughCopy(const IRExpr& observed, const std::function<void()>& change, Writer& writer);
  // The setter of an in-out argument's box: `it` stored in the place (as
  // written), through copies of the observed values it lies in.
  std::string inoutStore(const IRExpr& place, const std::string& written);
  // The Kotlin place a store to target goes to directly (directStores).
  std::optional<std::string> directStore(const IRExpr& target) const;
  // Whether value reads a stored property with observers, or a computed one
  // with a setter, that holds a value of its own (a struct, an array, …),
  // which a change in place must store.
  bool readsObservedValue(const IRExpr& value);
  // The type a stored property holds: the written one where Kotlin can
  // spell it, else the one Swift infers where that is whole, else the
  // written one (inferred: Kotlin infers it).
  IRType storedType(const IRProperty& property) const;
  std::string propType(const IRProperty& property);

  // --- Expressions (KotlinExpressions.cpp)
  // A placeholder it makes stands for a value of the type the hint or the
  // Swift value tells (typedPlaceholder).
  std::string expr(const IRExpr& value, const Hint& hint = {});
  std::string stringExpr(const std::vector<IRStringPart>& parts);

  // --- Interpolations with a format (KotlinInterpolations.cpp)
  // The text an interpolation's value shows, with what it writes beside it
  // («specifier:», «format:», «style:»); a counted place where the runtime
  // cannot honour that.
  std::string interpolated(const IRExpr& value);
  // The runtime's number style for a format style written as Swift's
  // («.currency(code: "EUR")», «.number.precision(.fractionLength(2))»).
  std::optional<std::string> numberStyle(const IRExpr& style);
  // A value shown with what is written beside it, as Kotlin text; none
  // for a form the runtime cannot honour.
  std::optional<std::string> formattedText(const IRExpr& value, const IRArg& format);
  // The text of «Text(value, format: …)» or «Text(date, style: …)»; a
  // counted place where the runtime cannot honour the format.
  std::string textOfFormat(const IRExpr& value, const IRArg& format);
  // «value.formatted(style)»: a number style as the runtime formats it; a
  // counted place for a style it cannot honour. None for the forms the
  // runtime's own `formatted` takes (none, or a date's `date:` and `time:`).
  std::optional<std::string> formattedCall(const IRExpr& value, const std::vector<IRArg>& args);
  std::string escapeSwiftText(std::string_view text);
  // A string literal of one character as a Kotlin char literal; none for
  // any other expression.
  std::optional<std::string> charLiteral(const IRExpr& value);

  // --- Closures (KotlinExpressions.cpp)
  // paramTypes: the parameters' types when Kotlin cannot learn them from
  // where the lambda stands (written into its head).
  std::string closureExpr(const IRClosure& closure, bool viewMode, const std::vector<IRType>* paramTypes = nullptr);
  // A call of callee with args and a trailing closure. Where a capture list
  // makes copies, they are made in a block around the call, so that the
  // closure stays a trailing lambda (one made by a block is no trailing
  // lambda, and as an argument it would need its parameter's name).
  std::string callWithClosure(const std::string& callee, const std::vector<std::string>& args,
                              const IRClosure& closure, bool viewMode);
  // A closure's lambda and the declarations of the copies its capture list
  // makes, which go before it.
  struct ClosureText {
    std::string held;
    std::string lambda;
  };
  ClosureText closureText(const IRClosure& closure, bool viewMode, const std::vector<IRType>* paramTypes);
  // The closure's text made where a copy of self is this, when it is one of
  // scope.selfCopies; else as it is.
  std::string withCopyOfSelf(const IRClosure& closure, std::string made) const;
  // The Kotlin names of the closure's parameters that closures made in it
  // keep, and that are values Swift copies.
  std::vector<std::string> paramsKept(const IRClosure& closure, const std::vector<std::string>& names,
                                      const std::map<std::string, std::string, std::less<>>& renames);

  // --- Identifiers and members (KotlinExpressions.cpp)
  std::string identExpr(std::string_view name);
  bool isKnownIdent(std::string_view name);
  // Whether a name (or a call's callee) names, by the typing, a member of
  // self that the writer knows by no other way («isEmpty» inside an
  // extension of String): it is written as «self.isEmpty» is.
  bool writesAsSelfMember(const IRExpr& name);
  static const IRExpr& selfExpr();
  std::string memberExpr(const IRExpr& base, std::string_view name, const Hint& hint);
  // The binding to a member and subscript chain rooted at a binding
  // reference («$recipe.steps[i]», with member: «$recipe.steps[i].text»);
  // none for any other expression.
  std::optional<std::string> bindingTo(const IRExpr& chain, std::string_view member = {});
  // Translates, with translate, a text that its caller writes twice (a
  // toggled base, the target of a binding). Such a text inside another would
  // double again at every level of nesting, so inside one there is none.
  std::optional<std::string> writtenTwice(const std::function<std::string()>& translate);
  std::vector<std::string> path(const IRExpr& value);
  // The property `name` of the type being written, when that is a module type.
  const IRProperty* currentTypeProperty(std::string_view name) const;
  // Its first method (not an initializer) of that name, likewise.
  const IRFunction* currentTypeMethod(std::string_view name) const;
  bool isPropertyOfCurrentType(std::string_view name);

  // --- Members of enum classes named like Kotlin's Enum members (KotlinEnumMembers.cpp)
  // The Kotlin name of a member of the type being written: kw of its name,
  // or the name it is renamed to (scope.renamedMembers).
  std::string memberName(std::string_view name) const;
  // Whether `base.name` is a member of a module enum class that Kotlin's Enum
  // would hide («name», «ordinal»), so that it is written under its new
  // name: where base is known to be such an enum, or where no other type of
  // the module has a member of that name.
  bool renamesEnumMember(const IRExpr& base, std::string_view name);
  // The names of an enum class's members that clash with Kotlin's Enum.
  NameSet enumClashes(const IRTypeDecl& decl) const;
  // The Kotlin name of the case `name` of the module enumeration at path: kw
  // of it, but for a case of an enum class that Kotlin's enum classes would
  // clash with («name», «ordinal», «values», «entries»), which takes a name
  // with underscores added that nothing else of the enumeration has. Any
  // other member of the type is kw of its name.
  std::string caseName(std::string_view enumPath, std::string_view name) const;

  // --- Implicit members (KotlinExpressions.cpp)
  // called: the member is the callee of a leading-dot call.
  std::optional<std::string> implicitMember(std::string_view name, const Hint& hint, bool called = false);
  // The member `name` as the expected type names it: a case or a static
  // member of a module type, a member of a library type (LibraryTypes.hpp),
  // or, called, a static function of a library type. Under an optional type
  // «.none» is Swift's nil, whatever the wrapped type declares. None when
  // the type does not tell.
  // found: the typing found the member on that type, so a library type's
  // member the table does not spell is written through the type's name.
  std::optional<std::string> typedMember(std::string_view name, const IRType& expected, bool called = false,
                                         bool found = false) const;

  // --- Calls and argument lists (KotlinExpressions.cpp)
  // call: the call's own node, whose type tells what it makes (none for a
  // call the writer made up).
  std::string callExpr(const IRExpr& callee, const std::vector<IRArg>& args, const std::vector<IRArg>& trailing,
                       const Hint& hint, const IRExpr* call = nullptr);
  // The expression that names the type the typing gives value («Outer.Inner»).
  std::optional<IRExpr> spelledTypeOf(const IRExpr& value) const;
  // The type arguments of the generic type a call makes, in angle brackets,
  // where Swift tells them all; empty otherwise.
  std::string typeArgsOf(const IRExpr* call) const;
  // The arguments a callee keeps (storesEveryArg all of them; append,
  // insert and updateValue their elements: unlabelled or «contentsOf»),
  // which are written as copies (storedCopy).
  enum class StoredArgs { none, all, elements };
  // Each argument is written with the type its parameter gives it, and
  // those the callee keeps (stored) as copies of their own.
  std::vector<std::string> argList(const std::vector<IRArg>& args, const std::optional<std::string>& callee,
                                   StoredArgs stored = StoredArgs::none);
  // The path of the module type an expression names: «Item», «Outer.Item»;
  // none for a local or parameter.
  std::optional<std::string> typePathOf(const IRExpr& value) const;
  // The initializer the module's extensions give the type the module does
  // not declare that a call of it with these arguments calls; null for none.
  const IRFunction* extensionInit(std::string_view type, const std::vector<IRArg>& args,
                                  const std::vector<IRArg>& trailing) const;
  // Whether `base.name(…)` calls a method a module type declares: base
  // names the type, or is a value known to be of it.
  bool declaresMethod(const IRExpr& base, std::string_view name);

  // --- Copies of values (KotlinValueCopies.cpp)
  // Where Swift stores a struct, an array, a dictionary or a set in a place
  // of its own, the Kotlin stores valueCopy(…) unless the value is made there.
  // Whether Kotlin shares a value of the type where Swift copies it: arrays,
  // dictionaries, sets, structs of the module with a stored `var`, the
  // runtime's geometry values, generic parameters, Any and protocols not
  // bound to classes (decided when it runs), and optionals and tuples of them.
  bool isCopiedValueType(const IRType& type) const;
  // Whether a value of the type may be a class instance or a struct: only
  // the run tells (a generic parameter, Any, a protocol).
  bool isDecidedAtRun(const IRType& type) const;
  // Whether the struct at path has a stored `var`, which a copy would share.
  bool isChangeableStruct(std::string_view path) const;
  // written (the Kotlin text of value) as what a place of its own stores:
  // valueCopy(written) where the value of that type (declared: the place's
  // type; else the value's) may be one that lives elsewhere too.
  std::string storedCopy(const IRExpr& value, std::string written,
                         const std::optional<IRType>& declared = std::nullopt);
  // Whether a value is read from a place that can change while a constant
  // holding it lives: one rooted in a variable, self, or reached through a
  // class; a constant that takes it holds a copy.
  bool readsChangeablePlace(const IRExpr& value) const;
  // Whether a call calls a function or method the module declares.
  bool callsModuleFunction(const IRExpr::call& call) const;
  // The collection a call of the library is made on when it hands out one
  // of its elements («items.first(where: …)»); null otherwise.
  const IRExpr* elementCollection(const IRExpr& value) const;
  // Whether value (of the type declared, where known) may be or hold a
  // value of a copied type that lives elsewhere too.
  bool sharesValue(const IRExpr& value, const std::optional<IRType>& declared, int depth);
  // For «for var» (isVar) the body begins with a variable of the loop
  // variable's name (Kotlin's loop variable cannot change) that holds a
  // copy of the element.
  void emitLoopElement(const std::string& name, bool isVar, const IRStmt::forIn& loop, Writer& writer);
  // Whether a call keeps every argument it is given: a struct's memberwise
  // initializer, whose fields take them, or a case of an enumeration of the
  // module (expected: the type the call's value is expected to have).
  bool storesEveryArg(const IRExpr& callee, const std::optional<IRType>& expected) const;
  // The member structCopy of a changeable struct: the runtime's valueCopy
  // calls it. stored: its stored instance properties; typeArgs: its generic
  // parameters in angle brackets, or empty.
  void emitStructCopy(std::span<const IRProperty* const> stored, const std::string& typeArgs, Writer& writer);

  // --- Statements (KotlinStatements.cpp)
  void emitStmt(const IRStmt& stmt, Writer& writer);
  // A block's statements; from a defer on, the rest of the block runs in a
  // try whose finally is the defer's body.
  // last: writes what comes after the statements inside that try too (the
  // value of a lambda or of a branch written as a value).
  void emitStmts(std::span<const IRStmt> stmts, Writer& writer, const std::function<void()>& last = {});
  void emitStmts(std::vector<IRStmt>&&, Writer&, const std::function<void()>& = {}) = delete;
  // The same for a block some of whose statements are left out.
  void emitStmts(std::span<const IRStmt* const> stmts, Writer& writer);
  // --- Changes through a dictionary read with a fallback (KotlinDefaultSubscripts.cpp)
  // While one lives, the dictionary reads with a fallback on the chain of a
  // container that is changed in place (a member's owner, a subscript's
  // collection, the container itself) are written as getOrPut, which stores
  // the fallback.
  class InPlaceScope {
   public:
    InPlaceScope(KotlinEmitter& emitter, const IRExpr* container);
    ~InPlaceScope();
    InPlaceScope(const InPlaceScope&) = delete;
    InPlaceScope& operator=(const InPlaceScope&) = delete;

   private:
    KotlinEmitter& emitter_;
    std::size_t mark_;
  };
  // Whether value is a dictionary read with a fallback that an InPlaceScope
  // marks as changed in place.
  bool changedInPlace(const IRExpr& value) const;
  // An assignment to a dictionary read with a fallback (target), with op
  // "=", a compound operator («+=») or "toggle" (value null): the element is
  // set under its key.
  void emitDefaultSubscriptAssign(const IRExpr& target, std::string_view op, const IRExpr* value, Writer& writer);
  std::optional<std::string> touchLine(const IRExpr& mutated);
  // What an enumeration's factory writes for `self.init(…)`: self takes
  // what the other factory makes. The raw-value constructor finds no case
  // for a foreign value; unless forced with `!`, self takes its value only
  // when there is one, and the factory fails otherwise.
  void emitFactoryDelegation(const IRExpr::call& delegation, bool forced, Writer& writer);
  // The Kotlin name of a local just declared again in its block: a fresh
  // one, which its later uses are written with.
  std::string localNameAgain(const std::string& name);

  // --- Conditions, patterns and switch (KotlinStatements.cpp)
  // outerNamesStay: code beside the guarded code (an else) still reads the
  // names the bindings shadow, so a binding that shadows one takes a Kotlin
  // name of its own.
  CondParts conditionParts(const std::vector<IRCondition>& conds, bool outerNamesStay = false);
  // subjectType: the subject's Swift type where known; expression patterns
  // take it (`case 0...10` over a Double), and so do cases of a library
  // enumeration (`case .dark` over a ColorScheme).
  PatternTest patternTest(const IRPattern& pattern, const std::string& subject,
                          const std::optional<std::string>& enumHint, const IRType* subjectType = nullptr);
  // The pattern as a Boolean test of subject (what an `if case` and a
  // switch case with a `where` condition need), with its binding lines.
  PatternTest patternCondition(const IRPattern& pattern, const std::string& subject,
                               const std::optional<std::string>& enumHint, const IRType* subjectType = nullptr);
  std::optional<std::string> switchEnum(const IRExpr& subject, const std::vector<IRSwitchCase>& cases);
  // The binding lines of a case of these patterns, whose tests are given
  // (conditions: as Boolean tests of subject, else as `when` branch tests).
  std::vector<std::string> caseBindings(const std::vector<IRPattern>& patterns, std::vector<PatternTest> tests,
                                        const std::string& subject, const std::optional<std::string>& enumHint,
                                        const IRType* typed, bool conditions);
  // Whether a value is typed as Swift's Error, which Kotlin holds as the
  // exception that carries the Swift value thrown.
  bool isErrorValue(const IRExpr& value);
  // The error type a catch clause tests for («catch let e as URLError»,
  // «catch DecodingError.dataCorrupted») that neither the module nor the
  // library table declares; none where it names no such type.
  std::optional<std::string> foreignErrorType(const IRSwitchCase& clause) const;
  // The catch clauses of a `do` after its try block.
  void emitCatchClauses(const std::vector<IRSwitchCase>& clauses, Writer& writer);
  void emitSwitch(const IRExpr& subject, const std::vector<IRSwitchCase>& cases, Writer& writer, bool view,
                  bool asExpression);

  // --- If, else chains and expression bodies (KotlinStatements.cpp)
  void emitIf(const std::vector<IRCondition>& conds, const std::vector<IRStmt>& then,
              const std::optional<std::vector<IRStmt>>& els, Writer& writer, bool view, bool isElseIf);
  void emitElse(const std::optional<std::vector<IRStmt>>& els, Writer& writer, bool view);
  bool containsLoopJump(const std::vector<IRStmt>& stmts);
  // A break or continue, to the target Swift gives it.
  std::string jumpText(bool isBreak, const std::optional<std::string>& label) const;
  // The Kotlin label a loop is written with: its Swift one, or one of its
  // own where a `continue` inside must pass a switch written as a loop.
  std::string loopLabel(const std::optional<std::string>& label, const std::vector<IRStmt>& body);
  void emitStmtAsExpression(const IRStmt& stmt, Writer& writer);
  void emitExpressionBody(const std::vector<IRStmt>& stmts, Writer& writer);

  // --- SwiftUI view types (KotlinViewTypes.cpp)
  void emitViewType(const IRTypeDecl& decl, Writer& writer, std::string_view path);
  // The composable function of a view without initializers of its own,
  // whose parameters are its fields as Swift's memberwise initializer
  // takes them. head: "fun " and the name up to the parameters. Returns the
  // holder's constructor parameters.
  std::vector<std::string> emitMemberwiseViewFunction(const std::vector<ViewField>& fields, const std::string& head,
                                                      const std::string& where, const std::string& holderType,
                                                      bool hasMod, Writer& writer);
  // The composable function of one initializer of a view's own: it runs the
  // holder's `init` on every recomposition; seeded names the holder's flag
  // that stops it from seeding state again.
  void emitViewInitFunction(const IRFunction& initializer, const std::vector<ViewField>& fields,
                            const std::string& head, const std::string& where, const std::string& holderType,
                            const std::string& seeded, bool hasMod, Writer& writer);
  // What both end with: environment values and stored preferences, then the body.
  void emitViewFunctionEnd(const std::vector<ViewField>& fields, bool hasMod, Writer& writer);
  // The holder's method of one initializer, and an assignment of it to a
  // field of the view, set on the holder (false for any other statement).
  void emitViewInitMethod(const IRFunction& initializer, const std::string& seeded, Writer& writer);
  bool emitViewInitAssign(const IRStmt& stmt, Writer& writer);
  // A state field of the holder.
  void emitViewState(const IRProperty& property, Writer& writer);
  ViewField classify(const IRProperty& property);
  void emitQuery(const IRProperty& property, Writer& writer);
  void emitViewBody(const std::vector<IRStmt>& stmts, Writer& writer);
  void emitViewBody(std::vector<IRStmt>&&, Writer&) = delete;

  // --- View expressions (KotlinViews.cpp)
  void emitViewBlock(const std::vector<IRStmt>& stmts, Writer& writer);
  void emitViewBlock(std::vector<IRStmt>&&, Writer&) = delete;
  void emitViewStmt(const IRStmt& stmt, Writer& writer);
  void emitView(const IRExpr& value, Writer& writer);
  bool isViewExpr(const IRExpr& value);
  // Whether a Swift name names a view of the module where it is written.
  bool isModuleView(std::string_view name) const;
  // The members of the module type at path that produce view content.
  NameSet viewFunctionsOf(std::string_view path) const;
  // The path of the module type, neither view nor app, whose member `name`
  // reached through base produces view content: base names the type
  // («Badges.star()») or is a value of it («mark.icon»). None otherwise.
  std::optional<std::string> contentOwner(const IRExpr& base, std::string_view name);
  // The top-level function of that name that produces view content, where
  // no local hides it; null otherwise.
  const IRFunction* fileViewFunction(std::string_view name) const;
  std::string describe(const IRExpr& value);
  void emitViewCall(const std::string& name, const std::vector<IRArg>& args, const std::vector<IRArg>& trailing,
                    const std::optional<std::string>& mod, Writer& writer, const IRExpr& source);
  // An argument of a view call: its label and its value where the IR holds
  // it. The arguments of a view call hold whole views and closures, which a
  // copy would copy again at every level they are nested in.
  struct ViewArg {
    std::optional<std::string> label;
    const IRExpr* value;
  };
  // A call of the module view at path (KotlinViewCalls.cpp): its arguments
  // and trailing closures matched to the parameters of one of the view's
  // composable functions as Swift matches them to an initializer, each
  // written by the name of the parameter it fills. False, with nothing
  // written, when no function fits.
  bool emitModuleViewCall(const std::string& path, const std::vector<ViewArg>& args,
                          const std::vector<IRArg>& trailing, const std::optional<std::string>& mod, Writer& writer);
  // Whether the module view at path can be shown without arguments: one of
  // its composable functions takes none that lack a default.
  bool viewTakesNoArguments(const std::string& path);
  // The arguments of a call of a function the module declares (null: one
  // not known), its trailing closures among them, each by the name of the
  // parameter it fills and composable where that parameter is view content.
  std::vector<std::string> declaredCallArgs(const IRFunction* function, const std::string& callee,
                                            const std::vector<IRArg>& args, const std::vector<IRArg>& trailing);
  void emitViewArgs(const std::string& name, const std::vector<ViewArg>& args, const NameSet& viewClosureLabels,
                    const std::vector<IRArg>& trailing, const std::optional<std::string>& mod, Writer& writer,
                    bool trailingIsView);

  // --- Extensions of SwiftUI types (KotlinViewExtensions.cpp)
  // Writes an extension of EnvironmentValues or View; false for any other.
  bool emitSwiftUIExtension(const IRTypeDecl& decl, Writer& writer);
  // The environment value `key` the module declares with a type: one that
  // views read and set through its CompositionLocal. Null for any other.
  const IRProperty* environmentValue(std::string_view key) const;
  // Each environment value as the CompositionLocal that hands it down.
  void emitEnvironmentValues(const IRTypeDecl& decl, Writer& writer);
  void emitViewExtension(const IRTypeDecl& decl, Writer& writer);
  // A member that makes view content around the view it is applied to, as a
  // composable taking that view as its last parameter; function: its
  // parameters, or null for a computed property.
  void emitViewModifierFunction(const std::string& name, const IRFunction* function, const std::vector<IRStmt>& body,
                                Writer& writer);
  void emitViewModifierFunction(const std::string&, const IRFunction*, std::vector<IRStmt>&&, Writer&) = delete;
  // A use of one: «content.name(args)» as «name(args, mod) { content }».
  void emitViewExtensionCall(const std::string& name, const std::vector<IRArg>& args,
                             const std::vector<IRArg>& trailing, const IRExpr& content,
                             const std::optional<std::string>& mod, Writer& writer);

  // --- Modifier chains (KotlinViews.cpp)
  std::string modString(const std::vector<ModifierEntry>& modifiers);
  // «Text("a").bold() + Text("b")»: the pieces of texts joined with +, each
  // with the chain of its own text modifiers; none where an operand is no
  // such text.
  std::optional<std::string> textPieces(const IRExpr& value);
  // Whether a modifier is given code of the app's: a closure, a function of
  // the app's, a binding, or a view that holds one (holdsAppView).
  bool holdsAppCode(const ModifierEntry& entry);
  bool holdsAppView(const IRExpr& view);

  // What bindingTo learns about a chain is kept while the expression that
  // asked is being written and forgotten when this scope ends, so only links
  // of the IR in hand are remembered, never addresses that may be reused.
  class ChainMemoScope {
   public:
    explicit ChainMemoScope(KotlinEmitter& emitter) : emitter_(emitter), mark_(emitter.plainLinks_.size()) {
      ++emitter_.memoScopes_;
    }
    ~ChainMemoScope();
    ChainMemoScope(const ChainMemoScope&) = delete;
    ChainMemoScope& operator=(const ChainMemoScope&) = delete;

   private:
    KotlinEmitter& emitter_;
    std::size_t mark_;
  };

 private:
  // The blocks of the file being written, while holdsBlocks_ (inlineBlock).
  InlineBlocks blocks_;
  bool holdsBlocks_ = false;
  // inlineBlock, with lines summed up by blocks_ before.
  std::string inlineBlock(Writer lines, InlineBlocks::Summary summary, bool quoted = false);
  // What is kept until the file is written (keep); deques, so that it stays
  // where it is as more is added.
  std::deque<IRFunction> keptFunctions_;
  // Links of member and subscript chains whose root is no binding
  // reference, in the order learnt and as a set (bindingTo, ChainMemoScope).
  std::vector<const IRExpr*> plainLinks_;
  std::unordered_set<const IRExpr*> plainLinkSet_;
  // Open ChainMemoScopes; without one, bindingTo remembers nothing.
  int memoScopes_ = 0;
  // A text that will be written twice is being translated (writtenTwice).
  bool writingTwice_ = false;
  // The dictionary reads with a fallback that are changed in place (InPlaceScope).
  std::vector<const IRExpr*> inPlace_;
  // The parameters of the composable functions of each module view called
  // so far, by its path (KotlinViewCalls.cpp).
  std::map<std::string, std::shared_ptr<const ModuleViewSignatures>, std::less<>> viewSignatures_;
  const ModuleViewSignatures& viewSignatures(const std::string& path, const IRTypeDecl& view);
  // The member names of supertypes, gathered once for all types below them.
  InheritedMembers inherited_;
  // Superclass path to the initializers a subclass without its own takes
  // over through it (inheritedInits).
  mutable std::map<std::string, std::vector<const IRFunction*>, std::less<>> initsHandedOn_;
  // Member names that some enum class renames (enumClashes), and those of
  // them that another module type declares too; made on first use.
  std::optional<std::pair<NameSet, NameSet>> enumRenames_;
  // What caseName gave for a renamed case, by enumeration path and case
  // name (joined by a zero byte).
  mutable std::map<std::string, std::string, std::less<>> caseNames_;
  // The module's structs that have a stored `var`, those that keep their
  // memberwise initializer, and the protocols a struct may conform to (not
  // bound to classes); gathered on first use.
  struct StructFacts {
    NameSet changeable;
    NameSet memberwise;
    NameSet valueProtocols;
  };
  mutable std::optional<StructFacts> structFacts_;
  const StructFacts& structFacts() const;

  // The type a member type name stands for: «Owner.Alias» or a simple alias
  // of the type being written or one around it, and Identifiable's «ID» (the
  // type of `id`). Kotlin has no member type aliases, so these are written
  // as what they name.
  std::optional<IRType> memberType(std::string_view name) const;
  // typeName and kt, following at most a few aliases deep.
  std::string typeNameAt(std::string_view name, int depth) const;
  std::string ktAt(const IRType& type, int depth) const;

  // The expression's text as its form gives it, before a placeholder is typed.
  std::string exprText(const IRExpr& value, const Hint& hint);
  // Expressions written as a name of a local instead (emitThroughObserved).
  std::map<const IRExpr*, std::string> substituted_;
  // The parts of emitType for an extension of a type the module does not
  // declare: extension functions and extension properties.
  void emitExtension(const IRTypeDecl& decl, Writer& writer);
  // Whether an initializer an extension gives the type the module does not
  // declare (as the extension names it) is written as a factory function.
  bool writesExtensionInit(std::string_view type, const IRFunction& initializer) const;
  // An initializer of such an extension: a factory function named like the
  // type, or a counted note where it cannot be one.
  void emitExtensionInit(const IRTypeDecl& decl, const IRFunction& initializer, Writer& writer);
  // Where static members of a type the module does not declare take their
  // place: the companion object of the Kotlin type, or the object it is;
  // none when it has neither.
  std::optional<std::string> staticReceiver(const std::string& swiftType, const std::string& kotlinType) const;
  // A member of such an extension that has no Kotlin form: counted, with a
  // note that names it, and the untranslated pieces it holds.
  void leaveOutMember(const std::string& what, std::uint32_t pieces, Writer& writer);
  void emitUnsupportedDecl(const IRDecl::unsupported& decl, Writer& writer);
};

}  // namespace tovrane
