/*
 * Declares at compile time the JSON key of every member of each IR struct and union case listed
 * here, as one Keys<T>::shape per type. A Field pairs a key with a pointer to member, a Shape
 * pairs a case key with a tuple of Fields, and record and unionCase build the Shapes. The macro
 * stamps out each Keys specialization. The tuple's order is the order the members are taken in, so
 * a table must keep the member order of its struct in IR.hpp.
 */
#pragma once
// The JSON keys of the IR, one table per record and per union case: each
// lists every member of the struct in declaration order with its key (the
// field name or payload label, else "_" and the payload position). The
// encoder and the reader of IRJson.cpp are derived from these tables alone;
// a union case additionally names its case key.
//
// To add a case: add the struct to its union in IR.hpp, then one Keys
// specialization here listing all its members in order.
#include "core/ir/IR.hpp"

#include <string_view>
#include <tuple>

namespace tovrane::irjson {

// One table entry: the key a member is written under, and the pointer to member that reaches it
// inside an S. Type exposes M, so code holding only a Field can still name the member's type.
template <typename S, typename M>
struct Field {
  using Type = M;
  // Every key in the tables is a string literal, so this view has static storage behind it and
  // never dangles.
  std::string_view key;
  // A pointer to member, so one Field can reach that member of any S object, for reading or
  // writing alike.
  M S::*member;
};
// Deduction guide: Field{"path", &IRFile::path} deduces S = IRFile and M from the member pointer,
// so no table entry has to spell template arguments.
template <typename S, typename M>
Field(std::string_view, M S::*) -> Field<S, M>;

// One table: a case key and all of its Fields in order. Each Shape has its own type, fixed by the
// Field types it holds, so shapes of different structs never share a type.
template <typename... Fields>
struct Shape {
  std::string_view name;  // the case key; empty for records
  // A tuple rather than an array because each Field has a different type. Position 0 is the first
  // member declared.
  std::tuple<Fields...> fields;
};

// Builds a record's Shape. The leading {} value-initializes name to an empty view.
template <typename... Fields>
constexpr Shape<Fields...> record(Fields... fields) {
  return {{}, {fields...}};
}
// Builds a union case's Shape under its case key. With no Fields, as in unionCase("inferred"), the
// tuple is empty and the case carries only its key.
template <typename... Fields>
constexpr Shape<Fields...> unionCase(std::string_view name, Fields... fields) {
  return {name, {fields...}};
}

// Declared but never defined. Naming Keys<T>::shape for a T with no specialization below uses an
// incomplete type, so a struct with no table fails at compile time rather than at run time.
template <typename T>
struct Keys;

// Each use is an explicit specialization, so it must stand at namespace scope inside
// tovrane::irjson. The shape passes through __VA_ARGS__ because the commas between its Fields
// would otherwise split it into separate macro arguments. constexpr auto takes the exact Shape
// type from the expression; this compiles because string literals and member pointers are constant
// expressions.
#define TOVRANE_IR_KEYS(T, ...)                             \
  template <>                                               \
  struct Keys<T> {                                          \
    static constexpr auto shape = __VA_ARGS__;              \
  }

// Records: the key is the field name.
TOVRANE_IR_KEYS(IRModule, record(Field{"files", &IRModule::files}));
TOVRANE_IR_KEYS(IRFile, record(Field{"path", &IRFile::path}, Field{"decls", &IRFile::decls}));
// Eleven entries. Every key is spelled exactly like its member, typealiases and sameTypes
// included, because a record's key is its field name.
TOVRANE_IR_KEYS(IRTypeDecl,
                record(Field{"kind", &IRTypeDecl::kind}, Field{"name", &IRTypeDecl::name},
                       Field{"inherits", &IRTypeDecl::inherits}, Field{"attributes", &IRTypeDecl::attributes},
                       Field{"properties", &IRTypeDecl::properties}, Field{"functions", &IRTypeDecl::functions},
                       Field{"cases", &IRTypeDecl::cases}, Field{"nested", &IRTypeDecl::nested},
                       Field{"typealiases", &IRTypeDecl::typealiases}, Field{"generics", &IRTypeDecl::generics},
                       Field{"sameTypes", &IRTypeDecl::sameTypes}));
// Seventeen entries. wrapperArg and wrapperArgs are separate members and therefore separate keys,
// and only the final letter tells them apart.
TOVRANE_IR_KEYS(IRProperty,
                record(Field{"name", &IRProperty::name}, Field{"type", &IRProperty::type},
                       Field{"isLet", &IRProperty::isLet}, Field{"isStatic", &IRProperty::isStatic},
                       Field{"wrapper", &IRProperty::wrapper}, Field{"wrapperArg", &IRProperty::wrapperArg},
                       Field{"wrapperArgs", &IRProperty::wrapperArgs}, Field{"isOverride", &IRProperty::isOverride},
                       Field{"otherAttributes", &IRProperty::otherAttributes},
                       Field{"initializer", &IRProperty::initializer}, Field{"getter", &IRProperty::getter},
                       Field{"setter", &IRProperty::setter}, Field{"setterParam", &IRProperty::setterParam},
                       Field{"isPrivate", &IRProperty::isPrivate}, Field{"willSet", &IRProperty::willSet},
                       Field{"didSet", &IRProperty::didSet}, Field{"isLazy", &IRProperty::isLazy}));
TOVRANE_IR_KEYS(IRObserver, record(Field{"param", &IRObserver::param}, Field{"body", &IRObserver::body}));
// Entries must keep the struct's member order. A new member goes at the position where it is
// declared, not next to the flags it resembles.
TOVRANE_IR_KEYS(IRFunction,
                record(Field{"name", &IRFunction::name}, Field{"params", &IRFunction::params},
                       Field{"returnType", &IRFunction::returnType}, Field{"body", &IRFunction::body},
                       Field{"isStatic", &IRFunction::isStatic}, Field{"isMutating", &IRFunction::isMutating},
                       Field{"isAsync", &IRFunction::isAsync}, Field{"isThrows", &IRFunction::isThrows},
                       Field{"isInit", &IRFunction::isInit}, Field{"isPrivate", &IRFunction::isPrivate},
                       Field{"attributes", &IRFunction::attributes}, Field{"isOverride", &IRFunction::isOverride},
                       Field{"generics", &IRFunction::generics}));
TOVRANE_IR_KEYS(IRGenericParam,
                record(Field{"name", &IRGenericParam::name}, Field{"constraints", &IRGenericParam::constraints}));
TOVRANE_IR_KEYS(IRParam, record(Field{"label", &IRParam::label}, Field{"name", &IRParam::name},
                                Field{"type", &IRParam::type}, Field{"defaultValue", &IRParam::defaultValue},
                                Field{"isInout", &IRParam::isInout},
                                Field{"isAutoclosure", &IRParam::isAutoclosure},
                                Field{"isConsuming", &IRParam::isConsuming}));
TOVRANE_IR_KEYS(IREnumCase, record(Field{"name", &IREnumCase::name}, Field{"associated", &IREnumCase::associated},
                                   Field{"rawValue", &IREnumCase::rawValue}));
TOVRANE_IR_KEYS(IRSwitchCase, record(Field{"patterns", &IRSwitchCase::patterns}, Field{"body", &IRSwitchCase::body}));
TOVRANE_IR_KEYS(IRArg, record(Field{"label", &IRArg::label}, Field{"value", &IRArg::value}));
TOVRANE_IR_KEYS(IRClosure, record(Field{"params", &IRClosure::params}, Field{"body", &IRClosure::body}));
TOVRANE_IR_KEYS(IRDictEntry, record(Field{"key", &IRDictEntry::key}, Field{"value", &IRDictEntry::value}));

// IRDecl
TOVRANE_IR_KEYS(IRDecl::type, unionCase("type", Field{"_0", &IRDecl::type::decl}));
// A positional key names the payload by its position: "_0" is the first member of the case struct.
TOVRANE_IR_KEYS(IRDecl::function, unionCase("function", Field{"_0", &IRDecl::function::decl}));
TOVRANE_IR_KEYS(IRDecl::variable, unionCase("variable", Field{"_0", &IRDecl::variable::property}));
// A two-member payload with no labels is keyed "_0" and "_1".
TOVRANE_IR_KEYS(IRDecl::typeAlias,
                unionCase("typeAlias", Field{"_0", &IRDecl::typeAlias::name}, Field{"_1", &IRDecl::typeAlias::aliased}));
// Labels and positions mix: reason has no label and is "_0", while source and pieces keep their
// labels.
TOVRANE_IR_KEYS(IRDecl::unsupported, unionCase("unsupported", Field{"_0", &IRDecl::unsupported::reason},
                                               Field{"source", &IRDecl::unsupported::source},
                                               Field{"pieces", &IRDecl::unsupported::pieces}));

// IRType
TOVRANE_IR_KEYS(IRType::named,
                unionCase("named", Field{"_0", &IRType::named::name}, Field{"_1", &IRType::named::args}));
TOVRANE_IR_KEYS(IRType::optional, unionCase("optional", Field{"_0", &IRType::optional::wrapped}));
TOVRANE_IR_KEYS(IRType::array, unionCase("array", Field{"_0", &IRType::array::element}));
TOVRANE_IR_KEYS(IRType::dictionary, unionCase("dictionary", Field{"_0", &IRType::dictionary::key},
                                              Field{"_1", &IRType::dictionary::value}));
TOVRANE_IR_KEYS(IRType::tuple, unionCase("tuple", Field{"_0", &IRType::tuple::elements}));
// IRDecl::function is also keyed "function". Case keys need only differ among the cases of one
// union.
TOVRANE_IR_KEYS(IRType::function, unionCase("function", Field{"_0", &IRType::function::params},
                                            Field{"_1", &IRType::function::result}));
// A case with no payload: its Shape holds an empty tuple.
TOVRANE_IR_KEYS(IRType::inferred, unionCase("inferred"));

// IRStmt
TOVRANE_IR_KEYS(IRStmt::expr, unionCase("expr", Field{"_0", &IRStmt::expr::value}));
// local labels all four of its members, so none of its keys is positional.
TOVRANE_IR_KEYS(IRStmt::local, unionCase("local", Field{"name", &IRStmt::local::name},
                                         Field{"type", &IRStmt::local::type}, Field{"isLet", &IRStmt::local::isLet},
                                         Field{"value", &IRStmt::local::value}));
TOVRANE_IR_KEYS(IRStmt::destructure, unionCase("destructure", Field{"names", &IRStmt::destructure::names},
                                               Field{"value", &IRStmt::destructure::value}));
// The number in a positional key is the member's position, not a count of unlabelled members.
// value is the third member, so it is "_2", even though "op" takes position 1.
TOVRANE_IR_KEYS(IRStmt::assign,
                unionCase("assign", Field{"_0", &IRStmt::assign::target}, Field{"op", &IRStmt::assign::op},
                          Field{"_2", &IRStmt::assign::value}));
TOVRANE_IR_KEYS(IRStmt::ret, unionCase("ret", Field{"_0", &IRStmt::ret::value}));
TOVRANE_IR_KEYS(IRStmt::ifStmt,
                unionCase("ifStmt", Field{"conds", &IRStmt::ifStmt::conds}, Field{"then", &IRStmt::ifStmt::then},
                          Field{"els", &IRStmt::ifStmt::els}));
TOVRANE_IR_KEYS(IRStmt::guardStmt, unionCase("guardStmt", Field{"conds", &IRStmt::guardStmt::conds},
                                             Field{"els", &IRStmt::guardStmt::els}));
TOVRANE_IR_KEYS(IRStmt::forIn,
                unionCase("forIn", Field{"name", &IRStmt::forIn::name}, Field{"seq", &IRStmt::forIn::seq},
                          Field{"body", &IRStmt::forIn::body}, Field{"label", &IRStmt::forIn::label}));
TOVRANE_IR_KEYS(IRStmt::whileLoop, unionCase("whileLoop", Field{"conds", &IRStmt::whileLoop::conds},
                                             Field{"body", &IRStmt::whileLoop::body},
                                             Field{"label", &IRStmt::whileLoop::label}));
TOVRANE_IR_KEYS(IRStmt::repeatWhile, unionCase("repeatWhile", Field{"body", &IRStmt::repeatWhile::body},
                                               Field{"cond", &IRStmt::repeatWhile::cond},
                                               Field{"label", &IRStmt::repeatWhile::label}));
// subject and cases are positional and label is named. The same "label" key recurs in forIn,
// whileLoop, repeatWhile and switchStmt.
TOVRANE_IR_KEYS(IRStmt::switchStmt, unionCase("switchStmt", Field{"_0", &IRStmt::switchStmt::subject},
                                              Field{"_1", &IRStmt::switchStmt::cases},
                                              Field{"label", &IRStmt::switchStmt::label}));
TOVRANE_IR_KEYS(IRStmt::doCatch, unionCase("doCatch", Field{"body", &IRStmt::doCatch::body},
                                           Field{"catchBody", &IRStmt::doCatch::catchBody},
                                           Field{"clauses", &IRStmt::doCatch::clauses}));
TOVRANE_IR_KEYS(IRStmt::breakStmt, unionCase("breakStmt", Field{"label", &IRStmt::breakStmt::label}));
TOVRANE_IR_KEYS(IRStmt::continueStmt, unionCase("continueStmt", Field{"label", &IRStmt::continueStmt::label}));
TOVRANE_IR_KEYS(IRStmt::throwStmt, unionCase("throwStmt", Field{"_0", &IRStmt::throwStmt::value}));
// The case key is whatever string is given, not derived from the struct name. This one keeps its
// trailing underscore, while bool_ below is keyed "bool".
TOVRANE_IR_KEYS(IRStmt::defer_, unionCase("defer_", Field{"_0", &IRStmt::defer_::body}));
TOVRANE_IR_KEYS(IRStmt::localFunc, unionCase("localFunc", Field{"_0", &IRStmt::localFunc::function}));
TOVRANE_IR_KEYS(IRStmt::localType, unionCase("localType", Field{"_0", &IRStmt::localType::decl}));
TOVRANE_IR_KEYS(IRStmt::unsupported, unionCase("unsupported", Field{"_0", &IRStmt::unsupported::source},
                                                Field{"pieces", &IRStmt::unsupported::pieces}));

// IRCondition
TOVRANE_IR_KEYS(IRCondition::bool_, unionCase("bool", Field{"_0", &IRCondition::bool_::value}));
// Three labelled members. The binding's name, value and isVar are keyed exactly as spelled.
TOVRANE_IR_KEYS(IRCondition::optionalBinding,
                unionCase("optionalBinding", Field{"name", &IRCondition::optionalBinding::name},
                          Field{"value", &IRCondition::optionalBinding::value},
                          Field{"isVar", &IRCondition::optionalBinding::isVar}));
TOVRANE_IR_KEYS(IRCondition::casePattern, unionCase("casePattern", Field{"_0", &IRCondition::casePattern::pattern},
                                                    Field{"_1", &IRCondition::casePattern::value}));

// IRPattern
TOVRANE_IR_KEYS(IRPattern::expr, unionCase("expr", Field{"_0", &IRPattern::expr::value}));
// The first member is positional and the next two are labelled, so the keys run "_0", "bindings",
// "type".
TOVRANE_IR_KEYS(IRPattern::enumCase, unionCase("enumCase", Field{"_0", &IRPattern::enumCase::name},
                                               Field{"bindings", &IRPattern::enumCase::bindings},
                                               Field{"type", &IRPattern::enumCase::type}));
TOVRANE_IR_KEYS(IRPattern::wildcard, unionCase("wildcard"));
TOVRANE_IR_KEYS(IRPattern::binding, unionCase("binding", Field{"_0", &IRPattern::binding::name}));
// A key need not match its member: condition is stored under "where".
TOVRANE_IR_KEYS(IRPattern::guarded, unionCase("guarded", Field{"_0", &IRPattern::guarded::pattern},
                                              Field{"where", &IRPattern::guarded::condition}));
// IRExpr::cast below shares the key "cast", but it sits in a different union with different
// members.
TOVRANE_IR_KEYS(IRPattern::cast, unionCase("cast", Field{"name", &IRPattern::cast::name},
                                           Field{"type", &IRPattern::cast::type}));

// IRExpr
TOVRANE_IR_KEYS(IRExpr::ident, unionCase("ident", Field{"_0", &IRExpr::ident::name}));
TOVRANE_IR_KEYS(IRExpr::intLit, unionCase("intLit", Field{"_0", &IRExpr::intLit::text}));
TOVRANE_IR_KEYS(IRExpr::floatLit, unionCase("floatLit", Field{"_0", &IRExpr::floatLit::text}));
TOVRANE_IR_KEYS(IRExpr::stringLit, unionCase("stringLit", Field{"_0", &IRExpr::stringLit::parts}));
TOVRANE_IR_KEYS(IRExpr::boolLit, unionCase("boolLit", Field{"_0", &IRExpr::boolLit::value}));
TOVRANE_IR_KEYS(IRExpr::nilLit, unionCase("nilLit"));
TOVRANE_IR_KEYS(IRExpr::selfRef, unionCase("selfRef"));
TOVRANE_IR_KEYS(IRExpr::member,
                unionCase("member", Field{"_0", &IRExpr::member::base}, Field{"_1", &IRExpr::member::name}));
// trailing keeps its label after two positional members.
TOVRANE_IR_KEYS(IRExpr::call, unionCase("call", Field{"_0", &IRExpr::call::callee}, Field{"_1", &IRExpr::call::args},
                                        Field{"trailing", &IRExpr::call::trailing}));
TOVRANE_IR_KEYS(IRExpr::subscriptExpr, unionCase("subscriptExpr", Field{"_0", &IRExpr::subscriptExpr::base},
                                                 Field{"_1", &IRExpr::subscriptExpr::args}));
// Operator and operands are all positional, so the operator sits at "_1" between the two sides.
TOVRANE_IR_KEYS(IRExpr::binary, unionCase("binary", Field{"_0", &IRExpr::binary::lhs},
                                          Field{"_1", &IRExpr::binary::op}, Field{"_2", &IRExpr::binary::rhs}));
TOVRANE_IR_KEYS(IRExpr::prefix,
                unionCase("prefix", Field{"_0", &IRExpr::prefix::op}, Field{"_1", &IRExpr::prefix::operand}));
TOVRANE_IR_KEYS(IRExpr::postfix,
                unionCase("postfix", Field{"_0", &IRExpr::postfix::operand}, Field{"_1", &IRExpr::postfix::op}));
TOVRANE_IR_KEYS(IRExpr::ternary,
                unionCase("ternary", Field{"_0", &IRExpr::ternary::cond}, Field{"_1", &IRExpr::ternary::thenValue},
                          Field{"_2", &IRExpr::ternary::elseValue}));
TOVRANE_IR_KEYS(IRExpr::closure, unionCase("closure", Field{"_0", &IRExpr::closure::value}));
TOVRANE_IR_KEYS(IRExpr::arrayLit, unionCase("arrayLit", Field{"_0", &IRExpr::arrayLit::elements}));
TOVRANE_IR_KEYS(IRExpr::dictLit, unionCase("dictLit", Field{"_0", &IRExpr::dictLit::entries}));
TOVRANE_IR_KEYS(IRExpr::tuple, unionCase("tuple", Field{"_0", &IRExpr::tuple::elements}));
TOVRANE_IR_KEYS(IRExpr::cast, unionCase("cast", Field{"_0", &IRExpr::cast::value},
                                        Field{"_1", &IRExpr::cast::keyword}, Field{"_2", &IRExpr::cast::type}));
TOVRANE_IR_KEYS(IRExpr::tryExpr,
                unionCase("tryExpr", Field{"_0", &IRExpr::tryExpr::value}, Field{"_1", &IRExpr::tryExpr::keyword}));
TOVRANE_IR_KEYS(IRExpr::awaitExpr, unionCase("awaitExpr", Field{"_0", &IRExpr::awaitExpr::value}));
// The range operator is positional at "_1" between its two bounds, as in binary.
TOVRANE_IR_KEYS(IRExpr::range, unionCase("range", Field{"_0", &IRExpr::range::lower},
                                         Field{"_1", &IRExpr::range::op}, Field{"_2", &IRExpr::range::upper}));
TOVRANE_IR_KEYS(IRExpr::ifExpr, unionCase("ifExpr", Field{"_0", &IRExpr::ifExpr::stmt}));
// IRDecl, IRStmt and IRExpr all use the case key "unsupported". Each of these cases has a pieces
// member, which is what PieceCounter detects, and only the IRDecl case also has a reason at "_0".
TOVRANE_IR_KEYS(IRExpr::unsupported, unionCase("unsupported", Field{"_0", &IRExpr::unsupported::source},
                                                Field{"pieces", &IRExpr::unsupported::pieces}));

// IRStringPart
TOVRANE_IR_KEYS(IRStringPart::text, unionCase("text", Field{"_0", &IRStringPart::text::value}));
// Of the two IRStringPart cases, interp is the one whose value the IR walks descend into.
TOVRANE_IR_KEYS(IRStringPart::interp, unionCase("interp", Field{"_0", &IRStringPart::interp::value}));

#undef TOVRANE_IR_KEYS

}  // namespace tovrane::irjson
