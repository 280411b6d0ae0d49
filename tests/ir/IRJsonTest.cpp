/*
 * Pins down the IR's JSON form. A table of golden cases gives each IR value's exact text, which
 * must equal encodeIRJson's output and must come back unchanged after a decode and a second
 * encode. CaseCoverage walks every golden value through the same irjson::Keys field tables as the
 * coder and records which alternative of each union's Node variant appears. A test fails when a
 * union gains a case the table lacks. Further tests check the streamed writer writeIRJson against
 * encodeIRJson, what the reader tolerates, and the kind, path and message of each read error. The
 * last tests bound nesting at irJsonMaxDepth and make hostile nesting end in an error.
 */
#include "core/ir/IRJson.hpp"

#include "core/ir/IRJsonKeys.hpp"
#include "tests/support/IRBuilders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <typeindex>

namespace tovrane {
namespace {

using namespace testsupport;

// Records which case of which union a tree uses, walking the same key
// tables as the coder, so every case added to a union must show up here.
class CaseCoverage {
 public:
  // Branches are tried top to bottom, so their order matters. The order is: scalars, optionals
  // (has_value), values reached through get(), maps (begin()->second), other ranges, unions (types
  // with a nested Node), and finally records described by Keys<S>.
  template <typename T>
  void walk(const T& value) {
    // Leaf values hold no union case, so nothing is recorded. std::string must be caught here,
    // because it also has begin() and would otherwise be walked as a range of chars.
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool> || std::is_same_v<T, std::uint32_t> ||
                  std::is_same_v<T, IRTypeKind>) {
    } else if constexpr (requires { value.has_value(); }) {
      // An empty optional adds nothing. A case counts only when some golden value actually fills
      // the field.
      if (value) walk(*value);
    } else if constexpr (requires { value.get(); }) {
      // Values exposed through get() are followed to what get() returns, so members held behind
      // such a wrapper are still reached.
      walk(value.get());
    } else if constexpr (requires { value.begin()->second; }) {
      // Only the mapped values are walked; keys are never visited.
      for (const auto& entry : value) walk(entry.second);
    } else if constexpr (requires { value.begin(); }) {
      // Each element of a sequence is walked in turn.
      for (const auto& element : value) walk(element);
    } else if constexpr (requires { typename T::Node; }) {
      // Records the active alternative's index under the union's own type. missing() later
      // compares these indices against the variant's size.
      seen_[typeid(T)].insert(value.node.index());
      // Descends into the active payload so that unions nested inside it, such as an IRExpr inside
      // an IRStmt, are counted too.
      std::visit([&](const auto& payload) { fields(payload); }, value.node);
    } else {
      // Anything left is treated as a record, and its fields come from Keys<S>.
      fields(value);
    }
  }

  // Returns every index from 0 to variant_size − 1 of U::Node that no walked value used, so an
  // empty set means full coverage. If U was never seen at all, every index is reported; for a
  // three-case union that is {0,1,2}.
  template <typename U>
  std::set<std::size_t> missing() const {
    std::set<std::size_t> result;
    // The lookup is done once. A missing entry is handled inside the loop by treating every index
    // as unseen.
    const auto it = seen_.find(typeid(U));
    for (std::size_t i = 0; i < std::variant_size_v<typename U::Node>; ++i)
      if (it == seen_.end() || !it->second.count(i)) result.insert(i);
    return result;
  }

 private:
  // Expands Keys<S>::shape.fields, a tuple of descriptors each holding a member pointer, and walks
  // each member in tuple order with a fold expression. Coverage therefore follows exactly the
  // fields the coder knows about; a member left out of the shape is never visited.
  template <typename S>
  void fields(const S& value) {
    std::apply([&](const auto&... field) { (walk(value.*(field.member)), ...); }, irjson::Keys<S>::shape.fields);
  }

  // Maps each union's type to the set of Node indices seen, keyed by type_index so that all unions
  // share one map.
  std::map<std::type_index, std::set<std::size_t>> seen_;
};

// One IR value with its exact JSON text.
struct Golden {
  // Shown through SCOPED_TRACE, so a failing case can be told apart from the others.
  std::string label;
  // Compared byte for byte, including key order and which optional keys are present.
  std::string expected;
  // Gives nullopt when encoding fails, and nullopt never equals the expected text.
  std::function<std::optional<std::string>()> encode;
  // Reads the text back and encodes the result again.
  std::function<std::optional<std::string>(const std::string&)> reencode;
  // Feeds the stored value to a CaseCoverage.
  std::function<void(CaseCoverage&)> cover;
};

// Reads text as a T and encodes the result again; a failure gives its path and message.
template <typename T>
std::optional<std::string> reencode(const std::string& text) {
  // decodeIRJson gives a variant that holds either the T or an IRJsonError.
  auto read = decodeIRJson<T>(text);
  // Turning an error into text makes a failed read show up as a mismatch against the expected
  // string, with the path showing where reading stopped.
  if (const auto* error = std::get_if<IRJsonError>(&read)) return error->path + ": " + error->message;
  // The error case has already returned, so std::get finds a T here.
  return encodeIRJson(std::get<T>(read));
}

// Moves the value into a shared_ptr, so the encode and cover lambdas, copied along with the
// Golden, share one copy. reencode<T> fixes the decode target to the value's static type. That is
// why callers wrap payloads in IRType(...), IRExpr(...) and so on: it selects the union form, for
// example {"inferred":{}}, rather than the payload record.
template <typename T>
Golden golden(std::string label, T value, std::string expected) {
  auto shared = std::make_shared<T>(std::move(value));
  return Golden{std::move(label), std::move(expected), [shared] { return encodeIRJson(*shared); }, reencode<T>,
                [shared](CaseCoverage& coverage) { coverage.walk(*shared); }};
}

// Reused snippets of expected text. A union value is written as an object with one key naming the
// case, whose payload object holds positional fields _0, _1 and so on.
const std::string X = R"({"ident":{"_0":"x"}})";
const std::string ONE = R"({"intLit":{"_0":"1"}})";
// An empty argument list is still written as "_1":[]. Empty arrays are kept, while absent
// optionals are left out.
const std::string INT = R"({"named":{"_0":"Int","_1":[]}})";
const std::string VOID = R"({"named":{"_0":"Void","_1":[]}})";
// The text of function("f"): every flag false and empty lists written out. returnType, body and
// generics are absent because the builder leaves them unset, whereas fullFunction below sets them
// and they appear.
const std::string MIN_FUNCTION =
    R"({"name":"f","params":[],"isStatic":false,"isMutating":false,"isAsync":false,"isThrows":false,"isInit":false,"isPrivate":false,"attributes":[],"isOverride":false})";

// els is nullopt, so the text has no els key. Compare "if with empty else", where an empty vector
// writes "els":[].
IRStmt ifWithoutElse() { return IRStmt::ifStmt{{IRCondition::bool_{ident("x")}}, {}, std::nullopt}; }

// Builds the whole table afresh on each call, so each test gets its own values. Taken together,
// the cases must use every alternative of every union that CaseCoverage checks.
std::vector<Golden> goldenCases() {
  // Every optional field of this property is filled in so that each one appears in the expected
  // text.
  IRProperty fullProperty = storedVar("title", IRType::optional{named("String")});
  fullProperty.isLet = true;
  fullProperty.isStatic = true;
  fullProperty.wrapper = "Environment";
  // In C++ this is a backslash followed by .dismiss. JSON escapes the backslash, so the expected
  // raw text shows "\\.dismiss".
  fullProperty.wrapperArg = "\\.dismiss";
  fullProperty.isOverride = true;
  fullProperty.otherAttributes = {"MainActor"};
  fullProperty.initializer = IRExpr::nilLit{};
  fullProperty.getter = std::vector<IRStmt>{IRStmt::ret{ident("x")}};
  // An engaged empty setter writes "setter":[], unlike an unset setter, which writes nothing.
  fullProperty.setter = std::vector<IRStmt>{};
  fullProperty.setterParam = "v";
  fullProperty.isPrivate = true;

  // Differs from a stored property only by an engaged getter.
  IRProperty computed = storedVar("n", named("Int"));
  // emplace() engages the getter with an empty body, so the text gains "getter":[] between
  // otherAttributes and setterParam.
  computed.getter.emplace();

  // Sets every field, including a generic parameter with a constraint, so each key and each true
  // flag appears in the text.
  IRFunction fullFunction{.name = "init",
                          .params = {IRParam{.label = "to", .name = "x", .type = named("Int"),
                                             .defaultValue = intLit("1"), .isInout = true, .isAutoclosure = true}},
                          .returnType = named("Void"),
                          .body = std::vector<IRStmt>{},
                          .isStatic = true,
                          .isMutating = true,
                          .isAsync = true,
                          .isThrows = true,
                          .isInit = true,
                          .isPrivate = true,
                          .attributes = {"MainActor", "discardableResult"},
                          .isOverride = true,
                          .generics = std::vector<IRGenericParam>{{.name = "T", .constraints = {"Comparable"}}}};

  // Exercises every list field of a type declaration, including nested types and typealiases.
  IRTypeDecl enumDecl = typeDecl(IRTypeKind::enum_, "Shape");
  enumDecl.inherits = {"String", "Codable"};
  enumDecl.attributes = {"frozen"};
  enumDecl.properties = {storedVar("p", IRType::inferred{})};
  enumDecl.functions = {function("f")};
  // Only the second case has a rawValue, so only it writes that key. An empty stringLit writes
  // "_0":[].
  enumDecl.cases = {IREnumCase{.name = "circle", .associated = {IRParam{.name = "value0", .type = named("Int")}}},
                    IREnumCase{.name = "none", .associated = {}, .rawValue = IRExpr::stringLit{}}};
  enumDecl.nested = {typeDecl(IRTypeKind::class_, "Inner")};
  // Typealiases are written as a JSON object keyed by alias name, not as a list of pairs.
  enumDecl.typealiases = {{"Id", named("Int")}, {"Name", named("String")}};
  // An engaged empty generics list writes "generics":[]. A plain typeDecl leaves it unset and
  // writes no generics key, as the localType case shows.
  enumDecl.generics = std::vector<IRGenericParam>{};

  // The else branch holds a nested if, so els contains the ifNoElse text.
  IRStmt elseIf = IRStmt::ifStmt{{IRCondition::bool_{ident("x")}}, {}, std::vector<IRStmt>{ifWithoutElse()}};
  // The condition case is written under the key "bool", not the C++ name bool_. The reader rejects
  // "bool_" further below.
  const std::string ifNoElse = R"({"ifStmt":{"conds":[{"bool":{"_0":)" + X + R"(}}],"then":[]}})";
  // A closure payload is a record with params and body rather than positional fields.
  const std::string closure = R"({"closure":{"_0":{"params":["$0"],"body":[{"expr":{"_0":)" + X + "}}]}}}";

  // Grouped by union. Labels must stay distinct for the trace output to be useful.
  return {
      // IRType
      golden("named", named("Array", {named("Int")}),
             R"({"named":{"_0":"Array","_1":[)" + INT + "]}}"),
      golden("optional", IRType(IRType::optional{named("Int")}), R"({"optional":{"_0":)" + INT + "}}"),
      golden("array", IRType(IRType::array{named("Int")}), R"({"array":{"_0":)" + INT + "}}"),
      golden("dictionary", IRType(IRType::dictionary{named("String"), named("Int")}),
             R"({"dictionary":{"_0":{"named":{"_0":"String","_1":[]}},"_1":)" + INT + "}}"),
      golden("tuple type", IRType(IRType::tuple{{named("Int"), named("Void")}}),
             R"({"tuple":{"_0":[)" + INT + "," + VOID + "]}}"),
      golden("function type", IRType(IRType::function{{named("Int")}, named("Void")}),
             R"({"function":{"_0":[)" + INT + R"(],"_1":)" + VOID + "}}"),
      golden("inferred", IRType(IRType::inferred{}), R"({"inferred":{}})"),

      // IRExpr
      golden("ident", ident("x"), X),
      golden("intLit", intLit("0x1F"), R"({"intLit":{"_0":"0x1F"}})"),
      golden("floatLit", IRExpr(IRExpr::floatLit{"1.5e3"}), R"({"floatLit":{"_0":"1.5e3"}})"),
      golden("stringLit with escapes kept",
             IRExpr(IRExpr::stringLit{{IRStringPart::text{"say \"hi\"\\n\t\xC3\xBC"}, IRStringPart::interp{ident("x")}}}),
             R"({"stringLit":{"_0":[{"text":{"_0":"say \"hi\"\\n\t)" "\xC3\xBC" R"("}},{"interp":{"_0":)" + X +
                 "}}]}}"),
      golden("boolLit", IRExpr(IRExpr::boolLit{true}), R"({"boolLit":{"_0":true}})"),
      golden("nilLit", IRExpr(IRExpr::nilLit{}), R"({"nilLit":{}})"),
      golden("selfRef", IRExpr(IRExpr::selfRef{}), R"({"selfRef":{}})"),
      golden("implicit member", IRExpr(IRExpr::member{std::nullopt, "red"}), R"({"member":{"_1":"red"}})"),
      golden("member", IRExpr(IRExpr::member{ident("x"), "count"}),
             R"({"member":{"_0":)" + X + R"(,"_1":"count"}})"),
      golden("call with trailing closures",
             IRExpr(IRExpr::call{ident("f"),
                                 {arg("a", intLit("1")), arg(ident("x"))},
                                 {arg(IRExpr::closure{IRClosure{{"$0"}, {exprStmt(ident("x"))}}}),
                                  arg("bar", IRExpr::closure{IRClosure{{}, {}}})}}),
             R"({"call":{"_0":{"ident":{"_0":"f"}},"_1":[{"label":"a","value":)" + ONE + R"(},{"value":)" + X +
                 R"(}],"trailing":[{"value":)" + closure +
                 R"(},{"label":"bar","value":{"closure":{"_0":{"params":[],"body":[]}}}}]}})"),
      golden("subscriptExpr", IRExpr(IRExpr::subscriptExpr{ident("x"), {arg(intLit("1"))}}),
             R"({"subscriptExpr":{"_0":)" + X + R"(,"_1":[{"value":)" + ONE + "}]}}"),
      golden("binary", IRExpr(IRExpr::binary{ident("x"), "+=", intLit("1")}),
             R"({"binary":{"_0":)" + X + R"(,"_1":"+=","_2":)" + ONE + "}}"),
      golden("prefix", IRExpr(IRExpr::prefix{"!", ident("x")}), R"({"prefix":{"_0":"!","_1":)" + X + "}}"),
      golden("postfix", IRExpr(IRExpr::postfix{ident("x"), "?"}), R"({"postfix":{"_0":)" + X + R"(,"_1":"?"}})"),
      golden("ternary", IRExpr(IRExpr::ternary{ident("x"), intLit("1"), IRExpr::nilLit{}}),
             R"({"ternary":{"_0":)" + X + R"(,"_1":)" + ONE + R"(,"_2":{"nilLit":{}}}})"),
      golden("arrayLit", IRExpr(IRExpr::arrayLit{{intLit("1"), ident("x")}}),
             R"({"arrayLit":{"_0":[)" + ONE + "," + X + "]}}"),
      golden("dictLit", IRExpr(IRExpr::dictLit{{IRDictEntry{ident("x"), intLit("1")}}}),
             R"({"dictLit":{"_0":[{"key":)" + X + R"(,"value":)" + ONE + "}]}}"),
      golden("empty dictLit", IRExpr(IRExpr::dictLit{}), R"({"dictLit":{"_0":[]}})"),
      golden("tuple", IRExpr(IRExpr::tuple{{arg("label", ident("x"))}}),
             R"({"tuple":{"_0":[{"label":"label","value":)" + X + "}]}}"),
      golden("cast", IRExpr(IRExpr::cast{ident("x"), "as?", named("Int")}),
             R"({"cast":{"_0":)" + X + R"(,"_1":"as?","_2":)" + INT + "}}"),
      golden("tryExpr", IRExpr(IRExpr::tryExpr{ident("x"), "try!"}), R"({"tryExpr":{"_0":)" + X + R"(,"_1":"try!"}})"),
      golden("awaitExpr", IRExpr(IRExpr::awaitExpr{ident("x")}), R"({"awaitExpr":{"_0":)" + X + "}}"),
      golden("prefix range", IRExpr(IRExpr::range{std::nullopt, "...", intLit("5")}),
             R"({"range":{"_1":"...","_2":{"intLit":{"_0":"5"}}}})"),
      golden("postfix range", IRExpr(IRExpr::range{intLit("2"), "...", std::nullopt}),
             R"({"range":{"_0":{"intLit":{"_0":"2"}},"_1":"..."}})"),
      golden("closed range", IRExpr(IRExpr::range{intLit("1"), "..<", ident("x")}),
             R"({"range":{"_0":)" + ONE + R"(,"_1":"..<","_2":)" + X + "}}"),
      golden("ifExpr", IRExpr(IRExpr::ifExpr{ifWithoutElse()}), R"({"ifExpr":{"_0":)" + ifNoElse + "}}"),
      golden("unsupported expr", IRExpr(IRExpr::unsupported{"#selector(tap)"}),
             R"j({"unsupported":{"_0":"#selector(tap)"}})j"),
      golden("run of unsupported exprs", IRExpr(IRExpr::unsupported{", , ,", 3}),
             R"({"unsupported":{"_0":", , ,","pieces":3}})"),

      // IRStmt
      golden("expr", exprStmt(ident("x")), R"({"expr":{"_0":)" + X + "}}"),
      golden("local without value", IRStmt(IRStmt::local{"n", named("Int"), false}),
             R"({"local":{"name":"n","type":)" + INT + R"(,"isLet":false}})"),
      golden("local", IRStmt(IRStmt::local{"n", IRType::inferred{}, true, intLit("1")}),
             R"({"local":{"name":"n","type":{"inferred":{}},"isLet":true,"value":)" + ONE + "}}"),
      golden("destructure", IRStmt(IRStmt::destructure{{"a", "_"}, ident("x")}),
             R"({"destructure":{"names":["a","_"],"value":)" + X + "}}"),
      golden("assign", IRStmt(IRStmt::assign{ident("x"), "+=", intLit("1")}),
             R"({"assign":{"_0":{"ident":{"_0":"x"}},"op":"+=","_2":{"intLit":{"_0":"1"}}}})"),
      golden("bare return", IRStmt(IRStmt::ret{}), R"({"ret":{}})"),
      golden("return", IRStmt(IRStmt::ret{ident("x")}), R"({"ret":{"_0":)" + X + "}}"),
      golden("if without else", ifWithoutElse(), ifNoElse),
      golden("if with empty else", IRStmt(IRStmt::ifStmt{{}, {exprStmt(ident("x"))}, std::vector<IRStmt>{}}),
             R"({"ifStmt":{"conds":[],"then":[{"expr":{"_0":)" + X + R"(}}],"els":[]}})"),
      golden("else if", elseIf,
             R"({"ifStmt":{"conds":[{"bool":{"_0":)" + X + R"(}}],"then":[],"els":[)" + ifNoElse + "]}}"),
      golden("guardStmt", IRStmt(IRStmt::guardStmt{{IRCondition::optionalBinding{"v", ident("x")}}, {IRStmt::ret{}}}),
             R"({"guardStmt":{"conds":[{"optionalBinding":{"name":"v","value":)" + X +
                 R"(}}],"els":[{"ret":{}}]}})"),
      golden("guard var", IRStmt(IRStmt::guardStmt{{IRCondition::optionalBinding{"v", ident("x"), true}}, {}}),
             R"({"guardStmt":{"conds":[{"optionalBinding":{"name":"v","value":)" + X + R"(,"isVar":true}}],"els":[]}})"),
      golden("forIn", IRStmt(IRStmt::forIn{"(k,v)", ident("x"), {IRStmt::continueStmt{}}}),
             R"j({"forIn":{"name":"(k,v)","seq":)j" + X + R"(,"body":[{"continueStmt":{}}]}})"),
      golden("whileLoop",
             IRStmt(IRStmt::whileLoop{{IRCondition::casePattern{IRPattern::enumCase{"pair", {std::nullopt, "y"}},
                                                                 ident("x")}},
                                      {IRStmt::breakStmt{}}}),
             R"({"whileLoop":{"conds":[{"casePattern":{"_0":{"enumCase":{"_0":"pair","bindings":[null,"y"]}},"_1":)" +
                 X + R"(}}],"body":[{"breakStmt":{}}]}})"),
      golden("repeatWhile", IRStmt(IRStmt::repeatWhile{{}, ident("x")}),
             R"({"repeatWhile":{"body":[],"cond":)" + X + "}}"),
      golden("switchStmt",
             IRStmt(IRStmt::switchStmt{
                 ident("x"),
                 {IRSwitchCase{{IRPattern::expr{intLit("1")}, IRPattern::enumCase{"done", {}}}, {exprStmt(ident("x"))}},
                  IRSwitchCase{{IRPattern::wildcard{}}, {}}, IRSwitchCase{{}, {IRStmt::breakStmt{}}}}}),
             R"({"switchStmt":{"_0":)" + X + R"(,"_1":[{"patterns":[{"expr":{"_0":)" + ONE +
                 R"(}},{"enumCase":{"_0":"done","bindings":[]}}],"body":[{"expr":{"_0":)" + X +
                 R"(}}]},{"patterns":[{"wildcard":{}}],"body":[]},{"patterns":[],"body":[{"breakStmt":{}}]}]}})"),
      golden("switch with a binding and a where condition",
             IRStmt(IRStmt::switchStmt{
                 ident("x"), {IRSwitchCase{{IRPattern::guarded{IRPattern::binding{"n"}, ident("x")}}, {}}}}),
             R"({"switchStmt":{"_0":)" + X + R"(,"_1":[{"patterns":[{"guarded":{"_0":{"binding":{"_0":"n"}},"where":)" +
                 X + R"(}}],"body":[]}]}})"),
      golden("do without catch", IRStmt(IRStmt::doCatch{{}, std::nullopt, std::nullopt}), R"({"doCatch":{"body":[]}})"),
      golden("do catch", IRStmt(IRStmt::doCatch{{}, std::vector<IRStmt>{}, std::nullopt}), R"({"doCatch":{"body":[],"catchBody":[]}})"),
      golden("catch clauses with patterns and labels",
             IRStmt(IRStmt::doCatch{
                 {},
                 std::nullopt,
                 std::vector<IRSwitchCase>{
                     IRSwitchCase{{IRPattern::enumCase{"bad", {"n"}, "E"}, IRPattern::cast{std::nullopt, named("F")},
                                   IRPattern::cast{"e", named("G")}},
                                  {IRStmt::breakStmt{"outer"}, IRStmt::continueStmt{"outer"}}},
                     IRSwitchCase{{}, {}}}}),
             R"({"doCatch":{"body":[],"clauses":[{"patterns":[{"enumCase":{"_0":"bad","bindings":["n"],"type":"E"}},)"
             R"({"cast":{"type":{"named":{"_0":"F","_1":[]}}}},{"cast":{"name":"e","type":{"named":{"_0":"G","_1":[]}}}}],)"
             R"("body":[{"breakStmt":{"label":"outer"}},{"continueStmt":{"label":"outer"}}]},{"patterns":[],"body":[]}]}})"),
      golden("throwStmt", IRStmt(IRStmt::throwStmt{ident("x")}), R"({"throwStmt":{"_0":)" + X + "}}"),
      golden("defer_", IRStmt(IRStmt::defer_{{exprStmt(ident("x"))}}),
             R"({"defer_":{"_0":[{"expr":{"_0":)" + X + "}}]}}"),
      golden("localFunc", IRStmt(IRStmt::localFunc{function("f")}), R"({"localFunc":{"_0":)" + MIN_FUNCTION + "}}"),
      golden("localType", IRStmt(IRStmt::localType{typeDecl(IRTypeKind::actor, "A")}),
             R"({"localType":{"_0":{"kind":"actor","name":"A","inherits":[],"attributes":[],"properties":[],"functions":[],"cases":[],"nested":[],"typealiases":{}}}})"),
      golden("unsupported stmt", IRStmt(IRStmt::unsupported{"fallthrough"}), R"({"unsupported":{"_0":"fallthrough"}})"),
      golden("run of unsupported stmts", IRStmt(IRStmt::unsupported{"#####", 5}),
             R"({"unsupported":{"_0":"#####","pieces":5}})"),

      // IRDecl and the records
      golden("type decl", IRDecl(IRDecl::type{enumDecl}),
             R"({"type":{"_0":{"kind":"enum","name":"Shape","inherits":["String","Codable"],"attributes":["frozen"],"properties":[{"name":"p","type":{"inferred":{}},"isLet":false,"isStatic":false,"isOverride":false,"otherAttributes":[],"setterParam":"newValue","isPrivate":false}],"functions":[)" +
                 MIN_FUNCTION +
                 R"(],"cases":[{"name":"circle","associated":[{"name":"value0","type":)" + INT +
                 R"(,"isInout":false,"isAutoclosure":false,"isConsuming":false}]},{"name":"none","associated":[],"rawValue":{"stringLit":{"_0":[]}}}],"nested":[{"kind":"class","name":"Inner","inherits":[],"attributes":[],"properties":[],"functions":[],"cases":[],"nested":[],"typealiases":{}}],"typealiases":{"Id":)" +
                 INT + R"(,"Name":{"named":{"_0":"String","_1":[]}}},"generics":[]}}})"),
      golden("function decl without body", IRDecl(IRDecl::function{function("f")}),
             R"({"function":{"_0":)" + MIN_FUNCTION + "}}"),
      golden("function with everything", fullFunction,
             R"({"name":"init","params":[{"label":"to","name":"x","type":)" + INT + R"(,"defaultValue":)" + ONE +
                 R"(,"isInout":true,"isAutoclosure":true,"isConsuming":false}],"returnType":)" + VOID +
                 R"(,"body":[],"isStatic":true,"isMutating":true,"isAsync":true,"isThrows":true,"isInit":true,"isPrivate":true,"attributes":["MainActor","discardableResult"],"isOverride":true,"generics":[{"name":"T","constraints":["Comparable"]}]})"),
      golden("variable", IRDecl(IRDecl::variable{storedVar("n", named("Int"))}),
             R"({"variable":{"_0":{"name":"n","type":)" + INT +
                 R"(,"isLet":false,"isStatic":false,"isOverride":false,"otherAttributes":[],"setterParam":"newValue","isPrivate":false}}})"),
      golden("property with everything", fullProperty,
             R"({"name":"title","type":{"optional":{"_0":{"named":{"_0":"String","_1":[]}}}},"isLet":true,"isStatic":true,"wrapper":"Environment","wrapperArg":"\\.dismiss","isOverride":true,"otherAttributes":["MainActor"],"initializer":{"nilLit":{}},"getter":[{"ret":{"_0":)" +
                 X + R"(}}],"setter":[],"setterParam":"v","isPrivate":true})"),
      golden("computed property with empty getter", computed,
             R"({"name":"n","type":)" + INT +
                 R"(,"isLet":false,"isStatic":false,"isOverride":false,"otherAttributes":[],"getter":[],"setterParam":"newValue","isPrivate":false})"),
      golden("unlabeled param", IRParam{.name = "x", .type = named("Int")},
             R"({"name":"x","type":)" + INT + R"(,"isInout":false,"isAutoclosure":false,"isConsuming":false})"),
      golden("typeAlias", IRDecl(IRDecl::typeAlias{"Id", named("Int")}),
             R"({"typeAlias":{"_0":"Id","_1":)" + INT + "}}"),
      golden("unsupported decl", IRDecl(IRDecl::unsupported{"operatorDecl", "infix operator <>"}),
             R"({"unsupported":{"_0":"operatorDecl","source":"infix operator <>"}})"),
      golden("run of unsupported decls", IRDecl(IRDecl::unsupported{"Top-Level-Ausdruck", "x\nx", 4294967295u}),
             R"({"unsupported":{"_0":"Top-Level-Ausdruck","source":"x\nx","pieces":4294967295}})"),
      golden("file", IRFile{"Sources/A b.swift", {}}, R"({"path":"Sources/A b.swift","decls":[]})"),
  };
}

// Encoding must match exactly. The expected text is then decoded and encoded again, which must
// reproduce it, so the writer and the reader agree on every case.
TEST(IRJson, EveryCaseEncodesExactlyAndReadsBack) {
  for (const auto& c : goldenCases()) {
    // Tags every failure below with this case's label.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.encode(), c.expected);
    // Starts from the expected text rather than the encoder's output, so a writer fault cannot
    // hide or distort the reader check.
    EXPECT_EQ(c.reencode(c.expected), c.expected);
  }
}

// Fails when a union alternative has no golden case.
TEST(IRJson, CaseTableCoversEveryUnionCase) {
  CaseCoverage coverage;
  // Every case's stored value is walked into one shared CaseCoverage, so a case counts whichever
  // golden value uses it, even a nested one.
  for (const auto& c : goldenCases()) c.cover(coverage);
  // Comparing against an empty set prints the unused indices on failure; for example, {3} means
  // the fourth IRDecl alternative is never used.
  EXPECT_EQ(coverage.missing<IRDecl>(), std::set<std::size_t>{});
  EXPECT_EQ(coverage.missing<IRType>(), std::set<std::size_t>{});
  EXPECT_EQ(coverage.missing<IRStmt>(), std::set<std::size_t>{});
  EXPECT_EQ(coverage.missing<IRCondition>(), std::set<std::size_t>{});
  EXPECT_EQ(coverage.missing<IRPattern>(), std::set<std::size_t>{});
  EXPECT_EQ(coverage.missing<IRExpr>(), std::set<std::size_t>{});
  EXPECT_EQ(coverage.missing<IRStringPart>(), std::set<std::size_t>{});
}

// End-to-end check on a whole module: exact text first, then field values after reading, then a
// second encode.
TEST(IRJson, CounterModuleIsWrittenExactly) {
  IRProperty count = storedVar("count", named("Int"));
  count.initializer = intLit("0");
  IRTypeDecl counter = typeDecl(IRTypeKind::struct_, "Counter");
  counter.properties = {count};
  // One file containing one struct with a single property that has an initializer.
  const IRModule module{{IRFile{"Counter.swift", {IRDecl::type{counter}}}}};

  const std::string expected =
      R"({"files":[{"path":"Counter.swift","decls":[{"type":{"_0":{"kind":"struct","name":"Counter","inherits":[],"attributes":[],"properties":[{"name":"count","type":{"named":{"_0":"Int","_1":[]}},"isLet":false,"isStatic":false,"isOverride":false,"otherAttributes":[],"initializer":{"intLit":{"_0":"0"}},"setterParam":"newValue","isPrivate":false}],"functions":[],"cases":[],"nested":[],"typealiases":{}}}}]}]})";
  EXPECT_EQ(encodeIRJson(module), expected);

  // The decoded value is checked field by field, not only by re-encoding, so a reader that wrote
  // back the right text from wrong values would still fail.
  const auto read = decodeIRJson<IRModule>(expected);
  ASSERT_TRUE(std::holds_alternative<IRModule>(read));
  // Walks down to the first declaration's type payload.
  const auto& decl = *std::get<IRModule>(read).files.at(0).decls.at(0).as<IRDecl::type>()->decl;
  EXPECT_EQ(decl.kind, IRTypeKind::struct_);
  EXPECT_EQ(decl.properties.at(0).type, named("Int"));
  // "newValue" comes from the text itself. The reader requires setterParam, as the error table
  // shows.
  EXPECT_EQ(decl.properties.at(0).setterParam, "newValue");
  // The decoded module must write out the same text again.
  EXPECT_EQ(encodeIRJson(std::get<IRModule>(read)), expected);
}

// Covers escaping on write and repair of bytes that are not UTF-8.
TEST(IRJson, TextsStayValidJson) {
  // Control characters are escaped; everything else above them is written as is.
  const IRExpr controls = IRExpr::unsupported{"a\x01\x1f\x7f\b\f\r/"};
  EXPECT_EQ(encodeIRJson(controls), R"({"unsupported":{"_0":"a\u0001\u001f)" "\x7f" R"(\b\f\r/"}})");
  // Reading the escapes back yields the same bytes, so the second encode matches the first.
  EXPECT_EQ(reencode<IRExpr>(*encodeIRJson(controls)), encodeIRJson(controls));

  // Bytes that are not UTF-8 cannot be written as JSON text; they become U+FFFD.
  const auto repaired = encodeIRJson(IRExpr(IRExpr::ident{"x\xFFy"}));
  // The bad byte is replaced by a three-byte sequence; x and y are kept.
  EXPECT_EQ(repaired, "{\"ident\":{\"_0\":\"x\xEF\xBF\xBDy\"}}");
  // The repair is stable: the repaired text reads back and writes identically, even though the
  // original byte is gone.
  EXPECT_EQ(reencode<IRExpr>(*repaired), repaired);
}

// A large module reaches its writer in pieces of bounded size, never as one
// text; together they are the text that encodeIRJson gives.
TEST(IRJson, LargeModulesAreWrittenInBoundedPieces) {
  // Built from 3,000 files, each with one unsupported declaration whose first field is 1,000
  // characters long.
  IRModule module;
  const std::string longest(1000, 'x');
  // 3,000 files of more than 1,000 bytes each exceed the 2 MiB floor checked below, since 2 << 20
  // = 2,097,152 bytes.
  for (int i = 0; i < 3000; ++i)
    module.files.push_back(IRFile{std::to_string(i).append(".swift"), {IRDecl::unsupported{longest, "#"}}});
  std::string whole;
  std::size_t pieces = 0, largest = 0;
  // The sink is called once per piece. writeIRJson must also report success.
  ASSERT_TRUE(writeIRJson(module, [&](std::string_view piece) {
    whole.append(piece);
    ++pieces;
    largest = std::max(largest, piece.size());
  }));
  // The pieces, joined in order, must equal the one-shot text.
  EXPECT_EQ(whole, encodeIRJson(module));
  EXPECT_GT(whole.size(), std::size_t{2} << 20);
  // Each piece is at most 65,536 + 2 × 1,000 = 67,536 bytes.
  EXPECT_LE(largest, (std::size_t{64} << 10) + 2 * longest.size());
  // The lower bound on the piece count uses the same cap. With integer division, 3,000,000 bytes
  // would need at least 44 pieces, so a writer that sends a few huge pieces fails.
  EXPECT_GE(pieces, whole.size() / ((std::size_t{64} << 10) + 2 * longest.size()));
}

// Inputs the writer never produces but the reader accepts, with the text
// the value is written as afterwards.
TEST(IRJson, ReaderToleratesNullOptionalsUnknownKeysAndAnyKeyOrder) {
  // Each case pairs an input with the text its decoded value is written as.
  const struct {
    // Typed per case, so one table can mix IRStmt, IRExpr, IRType, IRParam and IRArg inputs.
    std::function<std::optional<std::string>(const std::string&)> reencode;
    std::string input;
    std::string written;
  } cases[] = {
      {reencode<IRStmt>, R"({"ret":{"_0":null}})", R"({"ret":{}})"},
      {reencode<IRExpr>, R"({"member":{"_1":"red","_0":null}})", R"({"member":{"_1":"red"}})"},
      {reencode<IRType>, R"({"inferred":{"note":1}})", R"({"inferred":{}})"},
      {reencode<IRExpr>, R"({"ident":{"_0":"x"},"note":"y"})", X},
      {reencode<IRExpr>, R"({"note":{"_0":"y"},"ident":{"_0":"x","_1":5}})", X},
      {reencode<IRParam>, R"({"isConsuming":false,"isAutoclosure":false,"isInout":false,"type":{"inferred":{}},"name":"x","label":null})",
       R"({"name":"x","type":{"inferred":{}},"isInout":false,"isAutoclosure":false,"isConsuming":false})"},
      {reencode<IRArg>, R"({"value":{"nilLit":{}},"extra":[1,2]})", R"({"value":{"nilLit":{}}})"},
  };
  // Appending the input to a failure message shows which case failed.
  for (const auto& c : cases) EXPECT_EQ(c.reencode(c.input), c.written) << c.input;
}

// Gives nullopt when the read succeeds, so callers can require that an error occurred.
template <typename T>
std::optional<IRJsonError> readError(const std::string& text) {
  auto read = decodeIRJson<T>(text);
  if (auto* error = std::get_if<IRJsonError>(&read)) return *error;
  return std::nullopt;
}

using Kind = IRJsonError::Kind;
// The message given when a union object does not have exactly one recognised case key. That covers
// two case keys, no keys, a misspelt case such as "Ident", and the C++ name "bool_". Unknown keys
// next to one valid case key are ignored, as the tolerance test shows.
const std::string oneKey = "Invalid number of keys found, expected one.";
// Only name and type are given. The cases below add isInout, then isAutoclosure, and each time the
// reader reports the next flag as missing.
const std::string minimalParam = R"("name":"x","type":{"inferred":{}})";
// Keys appear in a different order from the writer's (isPrivate before isOverride), which the
// reader accepts.
const std::string minimalProperty =
    R"("name":"n","type":{"inferred":{}},"isLet":false,"isStatic":false,"isPrivate":false,"isOverride":false)";

// Each bad input must fail with the given kind and path. Paths start at $, add .key for fields and
// map keys, and [i] for list indices.
TEST(IRJson, ReaderFailsWithKindAndPath) {
  const struct {
    std::function<std::optional<IRJsonError>(const std::string&)> read;
    std::string input;
    Kind kind;
    std::string path;
    // An empty message means the text is not compared.
    std::string message = {};  // checked when given
  } cases[] = {
      // Not JSON at all.
      {readError<IRModule>, "{", Kind::dataCorrupted, "$"},
      {readError<IRModule>, "{} x", Kind::dataCorrupted, "$"},
      {readError<IRModule>, "", Kind::dataCorrupted, "$"},
      // Records.
      {readError<IRModule>, "[]", Kind::typeMismatch, "$", "Erwartet: Objekt, gefunden: Liste."},
      {readError<IRModule>, "{}", Kind::keyNotFound, "$.files", "Schlüssel „files“ fehlt."},
      {readError<IRModule>, R"({"files":null})", Kind::valueNotFound, "$.files", "Wert für „files“ ist null."},
      {readError<IRModule>, R"({"files":{}})", Kind::typeMismatch, "$.files"},
      {readError<IRModule>, R"({"files":[{"path":"a.swift"}]})", Kind::keyNotFound, "$.files[0].decls"},
      {readError<IRModule>, R"({"files":[{"path":"a.swift","decls":[]},{"path":7,"decls":[]}]})", Kind::typeMismatch,
       "$.files[1].path", "Erwartet: Text, gefunden: Zahl."},
      {readError<IRFile>, R"({"path":"a","decls":[{"typeAlias":{"_0":"A","_1":{"inferred":{}}}},{"type":{"_0":5}}]})",
       Kind::typeMismatch, "$.decls[1].type._0"},
      {readError<IRParam>, "{" + minimalParam + "}", Kind::keyNotFound, "$.isInout"},
      {readError<IRParam>, "{" + minimalParam + R"(,"isInout":"no"})", Kind::typeMismatch, "$.isInout"},
      {readError<IRParam>, "{" + minimalParam + R"(,"isInout":false})", Kind::keyNotFound, "$.isAutoclosure"},
      {readError<IRParam>, "{" + minimalParam + R"(,"isInout":false,"isAutoclosure":false})", Kind::keyNotFound,
       "$.isConsuming"},
      {readError<IRProperty>, "{" + minimalProperty + R"(,"otherAttributes":[]})", Kind::keyNotFound, "$.setterParam"},
      {readError<IRProperty>, "{" + minimalProperty + R"(,"setterParam":"newValue"})", Kind::keyNotFound,
       "$.otherAttributes"},
      {readError<IRProperty>, "{" + minimalProperty + R"(,"setterParam":"v","otherAttributes":[],"getter":{}})",
       Kind::typeMismatch, "$.getter"},
      {readError<IRFunction>, R"({"name":"f"})", Kind::keyNotFound, "$.params"},
      {readError<IRTypeDecl>, R"({"kind":"Struct"})", Kind::dataCorrupted, "$.kind", "Unbekannte Typart „Struct“."},
      {readError<IRTypeDecl>, R"({"kind":{"struct":{}}})", Kind::typeMismatch, "$.kind"},
      {readError<IRTypeDecl>,
       R"({"kind":"actor","name":"A","inherits":[],"attributes":[],"properties":[],"functions":[],"cases":[],"nested":[],"typealiases":{"Id":5}})",
       Kind::typeMismatch, "$.typealiases.Id"},
      {readError<IRTypeDecl>,
       R"({"kind":"actor","name":"A","inherits":["View",null],"attributes":[],"properties":[],"functions":[],"cases":[],"nested":[],"typealiases":{}})",
       Kind::typeMismatch, "$.inherits[1]"},
      // Unions.
      {readError<IRExpr>, R"({"ident":{"_0":"x"},"intLit":{"_0":"1"}})", Kind::typeMismatch, "$", oneKey},
      {readError<IRExpr>, "{}", Kind::typeMismatch, "$", oneKey},
      {readError<IRExpr>, R"({"Ident":{"_0":"x"}})", Kind::typeMismatch, "$", oneKey},
      {readError<IRCondition>, R"({"bool_":{"_0":{"nilLit":{}}}})", Kind::typeMismatch, "$", oneKey},
      {readError<IRExpr>, R"("x")", Kind::typeMismatch, "$"},
      {readError<IRType>, R"({"inferred":[]})", Kind::typeMismatch, "$.inferred"},
      {readError<IRStmt>, R"({"breakStmt":null})", Kind::typeMismatch, "$.breakStmt"},
      {readError<IRExpr>, R"({"intLit":{"_0":1}})", Kind::typeMismatch, "$.intLit._0"},
      {readError<IRExpr>, R"({"boolLit":{"_0":"true"}})", Kind::typeMismatch, "$.boolLit._0"},
      {readError<IRExpr>, R"({"member":{"_0":null}})", Kind::keyNotFound, "$.member._1"},
      {readError<IRExpr>, R"({"binary":{"_0":{"ident":{"_0":"a"}},"_1":"+","_2":{"ident":{}}}})", Kind::keyNotFound,
       "$.binary._2.ident._0"},
      {readError<IRStmt>, R"({"assign":{"_0":{"ident":{"_0":"x"}},"_2":{"ident":{"_0":"y"}}}})", Kind::keyNotFound,
       "$.assign.op"},
      {readError<IRStmt>, R"({"ifStmt":{"conds":[],"then":null}})", Kind::valueNotFound, "$.ifStmt.then"},
      {readError<IRPattern>, R"({"enumCase":{"_0":"some","bindings":[1]}})", Kind::typeMismatch,
       "$.enumCase.bindings[0]"},
      {readError<IRPattern>, R"({"enumCase":{"_0":"some"}})", Kind::keyNotFound, "$.enumCase.bindings"},
      {readError<IRExpr>, R"({"call":{"_0":{"selfRef":{}},"_1":[{"label":3,"value":{"nilLit":{}}}],"trailing":[]}})",
       Kind::typeMismatch, "$.call._1[0].label"},
      // A count is a whole number that fits 32 bits.
      {readError<IRStmt>, R"({"unsupported":{"_0":"x","pieces":"2"}})", Kind::typeMismatch, "$.unsupported.pieces",
       "Erwartet: Anzahl, gefunden: Text."},
      {readError<IRStmt>, R"({"unsupported":{"_0":"x","pieces":-2}})", Kind::typeMismatch, "$.unsupported.pieces",
       "Erwartet: Anzahl, gefunden: Zahl."},
      {readError<IRExpr>, R"({"unsupported":{"_0":"x","pieces":2.5}})", Kind::typeMismatch, "$.unsupported.pieces"},
      {readError<IRDecl>, R"({"unsupported":{"_0":"r","source":"x","pieces":4294967296}})", Kind::typeMismatch,
       "$.unsupported.pieces"},
  };
  // Cases are checked in table order.
  for (const auto& c : cases) {
    // Shows the offending input with each failure.
    SCOPED_TRACE(c.input);
    const auto error = c.read(c.input);
    // ASSERT returns from the whole test, so an input that unexpectedly reads successfully ends
    // the test at that case.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, c.kind);
    EXPECT_EQ(error->path, c.path);
    // Only cases that give a message have it compared.
    if (!c.message.empty()) {
      EXPECT_EQ(error->message, c.message);
    }
  }
}

// A chain of `depth` prefix operations around one identifier, as JSON text.
std::string prefixChainJson(std::size_t depth) {
  // With depth 2 the result is {"prefix":{"_0":"-","_1":{"prefix":{"_0":"-","_1":X}}}}; with depth
  // 0 it is X alone.
  std::string text;
  // Each level adds 25 opening and 2 closing bytes, so 32 per level leaves room without regrowth.
  text.reserve(depth * 32);
  for (std::size_t i = 0; i < depth; ++i) text += R"({"prefix":{"_0":"-","_1":)";
  text += X;
  for (std::size_t i = 0; i < depth; ++i) text += "}}";
  return text;
}

// Checks the same depth limit on both writing and reading.
TEST(IRJson, DeepChainsRoundTripUpToTheLimitAndFailBeyondIt) {
  // A left-deep operator chain as long operator sequences fold into.
  IRExpr chain = ident("x");
  // Wraps the identifier irJsonMaxDepth − 1 times, the deepest tree that still encodes and then
  // reads back.
  for (std::size_t i = 1; i < irJsonMaxDepth; ++i) chain = IRExpr::binary{std::move(chain), "+", intLit("1")};
  const auto text = encodeIRJson(chain);
  ASSERT_TRUE(text);
  auto read = decodeIRJson<IRExpr>(*text);
  ASSERT_TRUE(std::holds_alternative<IRExpr>(read));
  EXPECT_EQ(encodeIRJson(std::get<IRExpr>(read)), text);

  // One more level pushes the tree past the limit.
  chain = IRExpr::binary{std::move(chain), "+", intLit("1")};
  // Encoding then gives nullopt rather than text.
  EXPECT_EQ(encodeIRJson(chain), std::nullopt);

  // Reading text at depth irJsonMaxDepth − 1 succeeds.
  EXPECT_TRUE(std::holds_alternative<IRExpr>(decodeIRJson<IRExpr>(prefixChainJson(irJsonMaxDepth - 1))));
  // One more level of text fails to read.
  const auto error = readError<IRExpr>(prefixChainJson(irJsonMaxDepth));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, Kind::dataCorrupted);
  // The path has one ".prefix._1" (10 characters) per level after "$". With a limit of 3 it would
  // be 1 + 30 = 31 characters long, reaching the operand of the innermost prefix.
  EXPECT_EQ(error->path.size(), std::string("$").size() + irJsonMaxDepth * std::string(".prefix._1").size());
}

TEST(IRJson, HostileNestingGivesAnErrorNotACrash) {
  // Far deeper than irJsonMaxDepth.
  const std::size_t depth = 200'000;
  // An over-deep chain gives a dataCorrupted error instead of running out of stack.
  EXPECT_EQ(readError<IRExpr>(prefixChainJson(depth))->kind, Kind::dataCorrupted);
  // 200,000 nested brackets form valid JSON, but the root is a list where a module needs an
  // object, so the error is a type mismatch at the top.
  EXPECT_EQ(readError<IRModule>(std::string(depth, '[') + std::string(depth, ']'))->kind, Kind::typeMismatch);
  std::string nestedTypes;
  // Only opening parts are added, so the text is never closed.
  for (std::size_t i = 0; i < depth; ++i) nestedTypes += R"({"optional":{"_0":)";
  EXPECT_EQ(readError<IRType>(nestedTypes)->kind, Kind::dataCorrupted);  // truncated, not even JSON
}

}  // namespace
}  // namespace tovrane
