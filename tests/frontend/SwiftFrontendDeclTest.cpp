/*
 * Lowers small Swift sources with SwiftFrontend and compares the resulting IR with hand-built
 * expectations. Both sides are encoded as IR JSON text, so a failure prints the whole difference.
 * prop, func and type start from the IRBuilders defaults and apply an optional edit lambda, so
 * each expectation states only what differs. lower, propertyType and onlyType pull the part under
 * test from a parse under the path App/A.swift. The tests cover top-level items, type syntax, type
 * guesses from initial values, type declarations and their members, subscripts, generics,
 * properties, functions, lowered values, and a file whose operators cannot be folded.
 */
#include "core/frontend/SwiftFrontend.hpp"
#include "core/ir/IRJson.hpp"
#include "tests/support/IRBuilders.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tovrane {
namespace {

using namespace testsupport;

// Comparing the JSON text shows the whole difference on failure.
template <typename T>
std::string json(const T& value) {
  // A value too deep for encodeIRJson gives a fixed text that no real encoding equals, so the
  // comparison fails instead of dereferencing an empty result.
  return encodeIRJson(value).value_or("<nested too deeply>");
}
template <typename T>
std::string json(const std::vector<T>& values) {
  std::string text = "[";
  for (const T& value : values) {
    if (text.size() > 1) text += ',';
    text += json(value);
  }
  return text + "]";
}

// Only the declarations are returned. The path is fixed because one test alone checks how paths
// are kept.
std::vector<IRDecl> lower(std::string_view source) { return SwiftFrontend().parse(source, "App/A.swift").decls; }

IRDecl unsupported(std::string reason, std::string source) {
  return IRDecl::unsupported{std::move(reason), std::move(source)};
}

// Starts from storedVar's defaults, and an empty edit leaves them untouched. func and type below
// follow the same pattern with their own builders.
IRProperty prop(std::string name, IRType type, const std::function<void(IRProperty&)>& edit = {}) {
  IRProperty p = storedVar(std::move(name), std::move(type));
  if (edit) edit(p);
  return p;
}
IRFunction func(std::string name, const std::function<void(IRFunction&)>& edit = {}) {
  IRFunction f = function(std::move(name));
  if (edit) edit(f);
  return f;
}
IRTypeDecl type(IRTypeKind kind, std::string name, const std::function<void(IRTypeDecl&)>& edit = {}) {
  IRTypeDecl t = typeDecl(kind, std::move(name));
  if (edit) edit(t);
  return t;
}

// The path is kept byte for byte, the non-ASCII letter and the space included, and empty source
// yields no declarations.
TEST(SwiftFrontendDecl, KeepsThePathAsGiven) {
  IRFile file = SwiftFrontend().parse("", "Sources/Ä b/View.swift");
  EXPECT_EQ(file.path, "Sources/Ä b/View.swift");
  EXPECT_TRUE(file.decls.empty());
}

TEST(SwiftFrontendDecl, TopLevelItems) {
  // Fifty lines push the block well past 200 characters, so the source text kept in its
  // unsupported node is cut.
  const std::string longIf = [] {
    // "e" with a combining accent is one character of two code points.
    std::string body = "#if\tDEBUG\n";
    for (int i = 0; i < 50; ++i) body += "let e\xCC\x81" + std::to_string(i) + " = 1\n";
    return body + "#endif";
  }();
  // 200 characters: "#if\tDEBUG\n" (10), lines 0 to 9 (11 each), lines 10 to 15 (12 each),
  // then 8 characters of line 16. Counting bytes or code points would cut elsewhere.
  const std::string longIfCut = [] {
    std::string cut = "#if\tDEBUG\n";
    for (int i = 0; i < 16; ++i) cut += "let e\xCC\x81" + std::to_string(i) + " = 1\n";
    return cut + "let e\xCC\x81" "16 ";
  }();
  // Top-level code without an IR form becomes unsupported with either a German label or the syntax
  // node's kind name. A destructuring, a wildcard and several bindings all share the
  // multi-variable label. Imports, #Preview and #warning give nothing, and comments are not part
  // of the kept source.
  const struct {
    std::string source;
    std::vector<IRDecl> expected;
  } cases[] = {
      {"", {}},
      {"// only a comment\nimport SwiftUI\nimport struct Foundation.Date\n", {}},
      {"import SwiftUI\n\n#Preview {\n  ContentView()\n}\n", {}},
      {"#warning(\"later\")", {}},
      {"// say hello\nprint(x) // trailing", {unsupported("Top-Level-Ausdruck", "print(x)")}},
      {"42", {unsupported("Top-Level-Ausdruck", "42")}},
      {"/* c */ if flag { run() }", {unsupported("Top-Level-Anweisung", "if flag { run() }")}},
      {"for i in 0..<3 { print(i) }", {unsupported("Top-Level-Anweisung", "for i in 0..<3 { print(i) }")}},
      {"guard ok else { fatalError() }", {unsupported("Top-Level-Anweisung", "guard ok else { fatalError() }")}},
      {"let (a, b) = (1, 2)", {unsupported("Mehrfach-Variable", "let (a, b) = (1, 2)")}},
      {"let _ = setup()", {unsupported("Mehrfach-Variable", "let _ = setup()")}},
      {"var x = 1, y = 2", {unsupported("Mehrfach-Variable", "var x = 1, y = 2")}},
      {"infix operator <> : AdditionPrecedence", {unsupported("operatorDecl", "infix operator <> : AdditionPrecedence")}},
      {"precedencegroup Strong { higherThan: AdditionPrecedence }",
       {unsupported("precedenceGroupDecl", "precedencegroup Strong { higherThan: AdditionPrecedence }")}},
      {"macro m() = #externalMacro(module: \"M\", type: \"T\")",
       {unsupported("macroDecl", "macro m() = #externalMacro(module: \"M\", type: \"T\")")}},
      {"#sourceLocation(file: \"a.swift\", line: 1)",
       {unsupported("poundSourceLocation", "#sourceLocation(file: \"a.swift\", line: 1)")}},
      {"using @MainActor", {unsupported("usingDecl", "using @MainActor")}},
      {"init() {}", {unsupported("initializerDecl", "init() {}")}},
      {"deinit {}", {unsupported("deinitializerDecl", "deinit {}")}},
      {"subscript(i: Int) -> Int { i }", {unsupported("subscriptDecl", "subscript(i: Int) -> Int { i }")}},
      {"associatedtype Item", {unsupported("associatedTypeDecl", "associatedtype Item")}},
      {"@MainActor\n", {unsupported("missingDecl", "@MainActor")}},
      // The pre-pass does not see "#if" + tab as a directive, so the block reaches the parser.
      {"#if\tDEBUG\nlet a = 1\n#endif\n", {unsupported("#if-Block", "#if\tDEBUG\nlet a = 1\n#endif")}},
      {longIf, {unsupported("#if-Block", longIfCut)}},
      {"typealias Pair = (Int, name: String)",
       {IRDecl::typeAlias{"Pair", IRType::tuple{{named("Int"), named("String")}}}}},
      {"var title: String?", {IRDecl::variable{prop("title", optionalOf(named("String")))}}},
      // A case alone on its line does not take the declaration after it.
      {"case\nstruct S {}", {unsupported("enumCaseDecl", "case"), IRDecl::type{type(IRTypeKind::struct_, "S")}}},
      {"func f() {}\nstruct S {}",
       {IRDecl::function{func("f", [](IRFunction& f) { f.body.emplace(); })},
        IRDecl::type{type(IRTypeKind::struct_, "S")}}},
  };
  // Each source is shown on failure, next to the two JSON texts.
  for (const auto& c : cases) EXPECT_EQ(json(lower(c.source)), json(c.expected)) << c.source;
}

// The type of the one property declared by `source`.
IRType propertyType(const std::string& source) {
  // A sentinel named type stands for "not exactly one property", so a wrong declaration count
  // fails the comparison with a readable name.
  std::vector<IRDecl> decls = lower(source);
  if (decls.size() != 1 || !decls[0].is<IRDecl::variable>()) return named("<no single property>");
  return decls[0].as<IRDecl::variable>()->property->type;
}

// Optional<Int> and Int! become optionals just like Int?. Array, Optional and Dictionary with the
// wrong number of arguments stay named types. Qualified names, member types, compositions and
// inline arrays are kept as written text. some and any, tuple labels, function effects and
// attributes are dropped, and a single parenthesised type is unwrapped.
TEST(SwiftFrontendDecl, TypeSyntax) {
  IRType intType = named("Int");
  const struct {
    std::string spelling;
    IRType expected;
  } cases[] = {
      {"Int", intType},
      {"Set<Int>", named("Set", {intType})},
      {"Int?", optionalOf(intType)},
      {"Optional<Int>", optionalOf(intType)},
      {"Int!", optionalOf(intType)},
      {"Int??", optionalOf(optionalOf(intType))},
      {"[Int]", arrayOf(intType)},
      {"Array<Int>", arrayOf(intType)},
      {"Array<Int, Int>", named("Array", {intType, intType})},
      {"Optional<Int, Int>", named("Optional", {intType, intType})},
      {"[String: [Int]]", IRType::dictionary{named("String"), arrayOf(intType)}},
      {"Dictionary<String, Int>", IRType::dictionary{named("String"), intType}},
      {"Dictionary<String>", named("Dictionary", {named("String")})},
      // Value generic arguments are skipped.
      {"Vector<3, Int>", named("Vector", {intType})},
      {"()", named("Void")},
      {"(Int)", intType},
      {"(a: Int, b: String)", IRType::tuple{{intType, named("String")}}},
      {"(Int, String) async throws -> Bool", IRType::function{{intType, named("String")}, named("Bool")}},
      {"() -> Void", IRType::function{{}, named("Void")}},
      {"@MainActor @Sendable (Int) -> ()", IRType::function{{intType}, named("Void")}},
      {"Swift.Int", named("Swift.Int")},
      {"Foo.Bar<Int>", named("Foo.Bar<Int>")},
      {"some View", named("View")},
      {"any P & Q", named("P & Q")},
      {"P & Q", named("P & Q")},
      {"Int.Type", named("Int.Type")},
      {"[3 of Int]", named("[3 of Int]")},
      {"[Item]?", optionalOf(arrayOf(named("Item")))},
  };
  // Each spelling is tried as the annotation of "var v".
  for (const auto& c : cases)
    EXPECT_EQ(json(propertyType("var v: " + c.spelling)), json(c.expected)) << c.spelling;
}

// In these cases only literals, negated numeric literals and a call of a bare name starting with a
// capital letter (Ä included) give a type. Lower-case calls, member or generic calls, nil,
// collection literals, other operators and bare identifiers leave the type to inference.
TEST(SwiftFrontendDecl, GuessesThePropertyTypeFromTheInitialValue) {
  const struct {
    std::string value;
    IRType expected;
  } cases[] = {
      {"0", named("Int")},
      {"0x1F", named("Int")},
      {"2.5", named("Double")},
      {"1e3", named("Double")},
      {"\"a\\(b)\"", named("String")},
      {"\"\"\"\n  text\n  \"\"\"", named("String")},
      {"false", named("Bool")},
      {"UUID()", named("UUID")},
      {"Date(timeIntervalSince1970: 0)", named("Date")},
      {"Ärger()", named("Ärger")},
      {"formatter()", inferred()},
      {"nil", inferred()},
      {"[1, 2]", inferred()},
      {"[:]", inferred()},
      {"Foo.bar()", inferred()},
      {"Foo<Int>()", inferred()},
      {"-3", named("Int")},
      {"-2.5", named("Double")},
      {"-x", inferred()},
      {"!flag", inferred()},
      {"1 + 2", inferred()},
      {"x", inferred()},
  };
  // Each value is tried as the initial value of "let v" with no annotation.
  for (const auto& c : cases) EXPECT_EQ(json(propertyType("let v = " + c.value)), json(c.expected)) << c.value;
  // A written annotation wins; without annotation and value the type is left to inference.
  EXPECT_EQ(json(propertyType("let v: Double = 1")), json(named("Double")));
  EXPECT_EQ(json(propertyType("var v")), json(inferred()));
}

// The single type declaration of `source`.
IRTypeDecl onlyType(const std::string& source) {
  // Same sentinel approach as propertyType: a struct named "<no single type>" never matches a real
  // expectation.
  std::vector<IRDecl> decls = lower(source);
  if (decls.size() != 1 || !decls[0].is<IRDecl::type>()) return typeDecl(IRTypeKind::struct_, "<no single type>");
  return *decls[0].as<IRDecl::type>()->decl;
}

TEST(SwiftFrontendDecl, TypeDeclarations) {
  using K = IRTypeKind;
  const struct {
    std::string source;
    IRTypeDecl expected;
  } cases[] = {
      {"@MainActor @Observable\nfinal class Store: ObservableObject, Identifiable {}",
       type(K::class_, "Store", [](IRTypeDecl& t) {
         // Conformances and attributes keep source order; final and public leave no trace in the
         // expectation.
         t.inherits = {"ObservableObject", "Identifiable"};
         t.attributes = {"MainActor", "Observable"};
       })},
      {"public struct Row: SwiftUI.View, Codable {}",
       type(K::struct_, "Row", [](IRTypeDecl& t) { t.inherits = {"SwiftUI.View", "Codable"}; })},
      {"actor Cache { var hits: Int }",
       type(K::actor, "Cache", [](IRTypeDecl& t) { t.properties = {prop("hits", named("Int"))}; })},
      // An associated type is a generic parameter of its protocol.
      {"protocol Named<ID>: AnyObject {\n  associatedtype ID\n  associatedtype Tag: Hashable, Codable\n"
       "  var name: String { get set }\n"
       "  func rename(to name: String) async throws -> Bool\n  init(name: String)\n}",
       type(K::protocol, "Named", [](IRTypeDecl& t) {
         t.inherits = {"AnyObject"};
         // ID has no constraints, and Tag's inheritance list becomes its constraints in written
         // order.
         t.generics = std::vector<IRGenericParam>{{.name = "ID", .constraints = {}},
                                                  {.name = "Tag", .constraints = {"Hashable", "Codable"}}};
         // A "{ get set }" requirement gets a setter with nothing to run and no getter.
         t.properties = {prop("name", named("String"), [](IRProperty& p) { p.setter.emplace(); })};
         t.functions = {func("rename", [](IRFunction& f) {
                          // The argument label and the parameter name are kept apart. The
                          // protocol's init becomes a function named init with isInit set and no
                          // body.
                          f.params = {param("to", "name", named("String"))};
                          f.returnType = named("Bool");
                          f.isAsync = true;
                          f.isThrows = true;
                        }),
                        func("init", [](IRFunction& f) {
                          f.params = {param("name", "name", named("String"))};
                          f.isInit = true;
                        })};
       })},
      {"extension Array: Identifiable where Element: Identifiable {\n  func ids() {}\n}",
       type(K::extension, "Array", [](IRTypeDecl& t) {
         // The extension's where clause is not kept: no generics appear, and only Identifiable is
         // inherited.
         t.inherits = {"Identifiable"};
         t.functions = {func("ids", [](IRFunction& f) { f.body.emplace(); })};
       })},
      {"extension Foo.Bar {}", type(K::extension, "Foo.Bar")},
      {"extension [Int] {}", type(K::extension, "[Int]")},
      // Members without IR form are dropped; nested types are kept in order.
      // A subscript and a deinitializer are functions of their own names.
      {"struct Outer {\n  typealias ID = Int\n  typealias ID = String\n  subscript(i: Int) -> Int { i }\n"
       "  deinit {}\n  #if DEBUG_EXTRA\n  var debug: Bool\n  #endif\n  #warning(\"x\")\n"
       "  enum Inner {}\n  extension Nope {}\n  class Deep { struct Deeper {} }\n}",
       type(K::struct_, "Outer", [](IRTypeDecl& t) {
         // Of two typealiases with the same name, the later one is kept. The member under "#if
         // DEBUG_EXTRA" and the #warning leave nothing.
         t.typealiases = {{"ID", named("String")}};
         t.functions = {func("subscript",
                             [](IRFunction& f) {
                               f.params = {param(std::nullopt, "i", named("Int"))};
                               f.returnType = named("Int");
                               f.body = std::vector<IRStmt>{IRStmt::expr{IRExpr::ident{"i"}}};
                             }),
                        func("deinit", [](IRFunction& f) { f.body.emplace(); })};
         // An extension written inside a struct is kept as a nested type, as are nested types at
         // any depth.
         t.nested = {type(K::enum_, "Inner"), type(K::extension, "Nope"),
                     type(K::class_, "Deep", [](IRTypeDecl& d) { d.nested = {type(K::struct_, "Deeper")}; })};
       })},
      {"enum Action {\n  case load(Int, String), move(to: Point)\n  case tap(_ point: Point)\n"
       "  case `default`, fill(color: Color = .red)\n  case pair(a b: Int, c: Int)\n}",
       type(K::enum_, "Action", [](IRTypeDecl& t) {
         // Unlabelled associated values are named value0, value1 and so on by position. "_ point"
         // keeps "_" as its label, backticks stay in the case name, and "a b" gives label a and
         // name b.
         t.cases = {
             IREnumCase{.name = "load",
                        .associated = {param(std::nullopt, "value0", named("Int")),
                                       param(std::nullopt, "value1", named("String"))}},
             IREnumCase{.name = "move", .associated = {param("to", "to", named("Point"))}},
             IREnumCase{.name = "tap", .associated = {param("_", "point", named("Point"))}},
             IREnumCase{.name = "`default`", .associated = {}},
             IREnumCase{.name = "fill",
                        .associated = {[] {
                          IRParam color = param("color", "color", named("Color"));
                          // The default .red becomes a member access with no base.
                          color.defaultValue = IRExpr::member{std::nullopt, "red"};
                          return color;
                        }()}},
             IREnumCase{.name = "pair",
                        .associated = {param("a", "b", named("Int")), param("c", "c", named("Int"))}},
         };
       })},
      // A case without a name is stray source, not a case: the next line's
      // keyword or first word is no name for it.
      {"enum Mode {\n  case a\n  case\n  case b,\n  case c\n  case\n  mutating func flip() {}\n}",
       type(K::enum_, "Mode", [](IRTypeDecl& t) {
         // Only a, b and c remain: the two nameless cases are dropped, and the comma after b names
         // nothing.
         t.cases = {IREnumCase{.name = "a", .associated = {}}, IREnumCase{.name = "b", .associated = {}},
                    IREnumCase{.name = "c", .associated = {}}};
         t.functions = {func("flip", [](IRFunction& f) {
           f.isMutating = true;
           f.body.emplace();
         })};
       })},
      // A keyword is never a case's name: a switch's case pasted into an
      // enum names no case «let» or «var».
      {"enum Load {\n  case idle\n  case let .loaded(v): print(v)\n  case var .failed(e): print(e)\n}",
       type(K::enum_, "Load", [](IRTypeDecl& t) { t.cases = {IREnumCase{.name = "idle", .associated = {}}}; })},
  };
  for (const auto& c : cases) EXPECT_EQ(json(onlyType(c.source)), json(c.expected)) << c.source;
}

// A subscript's accessors: the getter with the result type, the setter
// without one and the new value last (named as its accessor names it);
// parameters take a label only where one is written before the name.
TEST(SwiftFrontendDecl, SubscriptsBecomeAGetterAndASetter) {
  const IRTypeDecl grid = onlyType(
      "struct Grid {\n  subscript(row r: Int, column: Int) -> Double {\n    get { 0 }\n    set(value) { }\n  }\n"
      "  static subscript(_ key: String) -> Int { 1 }\n}");
  // Within the type the getter precedes the setter, and both share the subscript's parameter list.
  IRTypeDecl expected = type(IRTypeKind::struct_, "Grid", [](IRTypeDecl& t) {
    const std::vector<IRParam> params = {param("row", "r", named("Int")), param(std::nullopt, "column", named("Int"))};
    t.functions = {func("subscript",
                        [&](IRFunction& f) {
                          f.params = params;
                          f.returnType = named("Double");
                          f.body = std::vector<IRStmt>{IRStmt::expr{IRExpr::intLit{"0"}}};
                        }),
                   func("subscript",
                        [&](IRFunction& f) {
                          f.params = params;
                          // The setter's extra parameter takes its name from set(value) and its
                          // type from the subscript's result, Double.
                          f.params.push_back(param(std::nullopt, "value", named("Double")));
                          f.body.emplace();
                        }),
                   func("subscript", [](IRFunction& f) {
                     f.params = {param(std::nullopt, "key", named("String"))};
                     f.returnType = named("Int");
                     f.body = std::vector<IRStmt>{IRStmt::expr{IRExpr::intLit{"1"}}};
                     // The static subscript has only a getter body, so it yields a single
                     // function.
                     f.isStatic = true;
                   })};
  });
  EXPECT_EQ(json(grid), json(expected));
  // A protocol's requirement has accessors without bodies.
  const IRTypeDecl lookup = onlyType("protocol Lookup { subscript(key: String) -> Int { get set } }");
  // get and set in a requirement still give two functions; neither has a body, and the setter has
  // no return type.
  ASSERT_EQ(lookup.functions.size(), 2u);
  EXPECT_FALSE(lookup.functions[0].body.has_value());
  EXPECT_FALSE(lookup.functions[1].body.has_value());
  EXPECT_FALSE(lookup.functions[1].returnType.has_value());
}

TEST(SwiftFrontendDecl, GenericParametersKeepTheirConstraints) {
  using Generics = std::vector<IRGenericParam>;
  const struct {
    std::string source;
    std::optional<Generics> expected;
  } cases[] = {
      {"struct Box<T> {}", Generics{{.name = "T", .constraints = {}}}},
      {"enum Phase<T> { case done(T) }", Generics{{.name = "T", .constraints = {}}}},
      {"class Repo<Item: Storable, Key> {}",
       Generics{{.name = "Item", .constraints = {"Storable"}}, {.name = "Key", .constraints = {}}}},
      // Inline first, then the where clause; compositions in parts; other
      // requirements (same type, on a member type) have no constraint.
      {"struct Pair<A: Codable & Hashable, B> where B: Comparable, A == Int, B.Element: Equatable {}",
       Generics{{.name = "A", .constraints = {"Codable", "Hashable"}}, {.name = "B", .constraints = {"Comparable"}}}},
      {"actor Cache<Value> {}", Generics{{.name = "Value", .constraints = {}}}},
      {"struct Plain {}", std::nullopt},
      {"extension Array where Element: Comparable {}", std::nullopt},
  };
  // Presence is checked first; the lists are compared only when both sides have them.
  for (const auto& c : cases) {
    const IRTypeDecl lowered = onlyType(c.source);
    EXPECT_EQ(lowered.generics.has_value(), c.expected.has_value()) << c.source;
    if (lowered.generics && c.expected) {
      EXPECT_EQ(json(*lowered.generics), json(*c.expected)) << c.source;
    }
  }
  // A function's where clause adds Comparable to the function's own generic parameter T.
  const IRTypeDecl holder = onlyType("struct H { func largest<T>(_ xs: [T]) -> T? where T: Comparable { nil } }");
  ASSERT_EQ(holder.functions.size(), 1u);
  ASSERT_TRUE(holder.functions[0].generics);
  EXPECT_EQ(json(*holder.functions[0].generics), json(Generics{{.name = "T", .constraints = {"Comparable"}}}));
}

TEST(SwiftFrontendDecl, ViewConstrainedGenericParametersOfStructs) {
  // Every mention of a parameter constrained to View in the members of a
  // struct is view content: the type itself, inside an optional, an array
  // or a closure type, and in the parameters and results of its functions
  // and initializers.
  IRTypeDecl card = type(IRTypeKind::struct_, "Card", [](IRTypeDecl& t) {
    // Content<Int> turns into View as well, while the unconstrained Label is kept as written.
    t.inherits = {"View"};
    t.properties = {prop("content", named("View"), [](IRProperty& p) { p.isLet = true; }),
                    prop("title", optionalOf(named("View")), [](IRProperty& p) { p.isLet = true; }),
                    prop("make", IRType::function{{}, named("View")}),
                    prop("row", IRType::function{{named("Int")}, named("View")}),
                    prop("label", named("Label")), prop("wrapped", named("View")),
                    prop("pages", arrayOf(named("View")))};
    t.functions = {func("init", [](IRFunction& f) {
      f.isInit = true;
      f.params = {param("content", "content", IRType::function{{}, named("View")})};
      f.body.emplace();
    })};
  });
  const std::string members =
      " { let content: Content; let title: Content?; var make: () -> Content; var row: (Int) -> Content; "
      "var label: Label; var wrapped: Content<Int>; var pages: [Content]\n"
      "init(content: () -> Content) {} }";
  // generics are cleared before comparing, because the two spellings below differ only in where
  // the constraint is written. Label == Text gives Label no constraint and changes nothing.
  const auto withoutGenerics = [&](std::string source) {
    IRTypeDecl lowered = onlyType(source);
    lowered.generics.reset();
    return json(lowered);
  };
  EXPECT_EQ(withoutGenerics("struct Card<Content: View, Label>: View" + members), json(card));
  EXPECT_EQ(withoutGenerics("struct Card<Content, Label>: View where Content: View, Label == Text" + members),
            json(card));

  // Only a struct gets the replacement, and only for a constraint spelled exactly "View".
  IRTypeDecl box = onlyType("class Box<Content: View> { let content: Content }");
  ASSERT_EQ(box.properties.size(), 1u);
  EXPECT_EQ(json(box.properties[0].type), json(named("Content")));
  IRTypeDecl other = onlyType("struct Box<Content: SwiftUI.View> { let content: () -> Content }");
  ASSERT_EQ(other.properties.size(), 1u);
  EXPECT_EQ(json(other.properties[0].type), json(IRType(IRType::function{{}, named("Content")})));
}

// Each source is the one member of struct Holder. A setter-only restriction does not make a
// property private, while private and fileprivate do. A multi-binding declaration keeps only its
// plainly named bindings. A lone setter or _read/_modify accessors leave neither getter nor
// setter.
TEST(SwiftFrontendDecl, Properties) {
  const struct {
    std::string source;
    std::vector<IRProperty> expected;
  } cases[] = {
      {"@State private var count: Int", {prop("count", named("Int"), [](IRProperty& p) {
         p.wrapper = "State";
         p.isPrivate = true;
       })}},
      {"@Environment(\\.dismiss) var dismiss", {prop("dismiss", inferred(), [](IRProperty& p) {
         p.wrapper = "Environment";
         // Without an annotation a wrapped property's type is left to inference; the key path is
         // kept only as wrapperArg text.
         p.wrapperArg = "\\.dismiss";
       })}},
      {"@AppStorage(\"count\", store: .standard) var c: Int", {prop("c", named("Int"), [](IRProperty& p) {
         p.wrapper = "AppStorage";
         p.wrapperArg = "\"count\", store: .standard";
         // Here the argument text is also lowered into wrapperArgs: the string and the labelled
         // member access.
         p.wrapperArgs = std::vector<IRArg>{arg(stringLit("count")), arg("store", dot("standard"))};
       })}},
      // A storage wrapper's initial value given as an argument is the
      // property's initial value, and gives its type.
      {"@SceneStorage(wrappedValue: 3, \"k\") var c", {prop("c", named("Int"), [](IRProperty& p) {
         p.wrapper = "SceneStorage";
         p.wrapperArg = "wrappedValue: 3, \"k\"";
         // wrappedValue is taken out of the argument list, and its 3 gives the type Int.
         p.wrapperArgs = std::vector<IRArg>{arg(stringLit("k"))};
         p.initializer = intLit("3");
       })}},
      {"@available(iOS 17, *) var v: Int", {prop("v", named("Int"), [](IRProperty& p) {
         p.wrapper = "available";
         p.wrapperArg = "iOS 17, *";
       })}},
      {"@MainActor @Published @objc var x: Double", {prop("x", named("Double"), [](IRProperty& p) {
         p.wrapper = "MainActor";
         // The first attribute becomes the wrapper even when it is not a property wrapper; the
         // rest, in order, become otherAttributes.
         p.otherAttributes = {"Published", "objc"};
       })}},
      {"@SwiftUI.State var on: Bool", {prop("on", named("Bool"), [](IRProperty& p) { p.wrapper = "SwiftUI.State"; })}},
      // An #if among the attributes that the pre-pass left in place ("#if" + tab) is no wrapper.
      {"#if\tDEBUG\n@available(*, deprecated)\n#endif\n@State var on: Bool",
       {prop("on", named("Bool"), [](IRProperty& p) { p.wrapper = "State"; })}},
      // Without arguments the query starts empty and the written initial value is not kept.
      {"@Query var items: [Item] = []", {prop("items", arrayOf(named("Item")), [](IRProperty& p) {
         p.wrapper = "Query";
         // With no arguments the initializer becomes a call of __Query with none, and the written
         // [] is dropped.
         p.initializer = IRExpr::call{ident("__Query"), {}, {}};
       })}},
      {"static let shared: Store", {prop("shared", named("Store"), [](IRProperty& p) {
         p.isLet = true;
         p.isStatic = true;
       })}},
      {"class var kind: String", {prop("kind", named("String"), [](IRProperty& p) { p.isStatic = true; })}},
      {"override var title: String", {prop("title", named("String"), [](IRProperty& p) { p.isOverride = true; })}},
      // A setter-only restriction keeps the property readable from other types.
      {"private(set) var n: Int", {prop("n", named("Int"))}},
      {"public private(set) var n: Int", {prop("n", named("Int"))}},
      {"fileprivate(set) var n: Int", {prop("n", named("Int"))}},
      {"private private(set) var n: Int", {prop("n", named("Int"), [](IRProperty& p) { p.isPrivate = true; })}},
      {"fileprivate var n: Int", {prop("n", named("Int"), [](IRProperty& p) { p.isPrivate = true; })}},
      {"nonisolated(unsafe) public var n: Int", {prop("n", named("Int"))}},
      {"var a: Int, b: String, (c, d): (Int, Int), _: Int",
       {prop("a", named("Int")), prop("b", named("String"))}},
      {"let (c, d): (Int, Int)", {}},
      // Accessors: a plain block is a getter; get and set are found wherever they stand.
      {"var total: Int { }", {prop("total", named("Int"), [](IRProperty& p) { p.getter.emplace(); })}},
      {"var v: Int { set(nv) { } get { } }", {prop("v", named("Int"), [](IRProperty& p) {
         p.getter.emplace();
         p.setter.emplace();
         // set stands before get here and both are still found; the name in set(nv) becomes
         // setterParam.
         p.setterParam = "nv";
       })}},
      {"var v: Int { get { } set { } }", {prop("v", named("Int"), [](IRProperty& p) {
         p.getter.emplace();
         p.setter.emplace();
       })}},
      {"var v: Int { get { } }", {prop("v", named("Int"), [](IRProperty& p) { p.getter.emplace(); })}},
      // A requirement that may be set: a setter with nothing to run.
      {"var v: Int { get set }", {prop("v", named("Int"), [](IRProperty& p) { p.setter.emplace(); })}},
      {"var v: Int { set(nv) { } }", {prop("v", named("Int"))}},
      // Observers keep their bodies and the names their values are bound to.
      {"var v: Int { willSet { } didSet { } }", {prop("v", named("Int"), [](IRProperty& p) {
         p.willSet = IRObserver{.param = "newValue", .body = {}};
         // Without written names, the observers bind newValue and oldValue.
         p.didSet = IRObserver{.param = "oldValue", .body = {}};
       })}},
      {"var v: Int { didSet(before) { } willSet(next) { } didSet { } }", {prop("v", named("Int"), [](IRProperty& p) {
         p.willSet = IRObserver{.param = "next", .body = {}};
         // Of two didSet blocks, the first one written is kept.
         p.didSet = IRObserver{.param = "before", .body = {}};
       })}},
      {"lazy var v: Int = 1", {prop("v", named("Int"), [](IRProperty& p) {
         p.initializer = intLit("1");
         // lazy is kept as a flag next to the lowered initializer.
         p.isLazy = true;
       })}},
      {"var v: Int { _read { } _modify { } }", {prop("v", named("Int"))}},
  };
  for (const auto& c : cases) {
    // Each case is wrapped in struct Holder, and only the properties are compared.
    IRTypeDecl holder = onlyType("struct Holder {\n" + c.source + "\n}");
    EXPECT_EQ(json(holder.properties), json(c.expected)) << c.source;
  }
}

// class func counts as static. fileprivate makes a function private but not an initializer, and
// override is kept only for functions. reasync counts as async, and typed throws and rethrows as
// throws. Failable markers, convenience and required leave nothing.
TEST(SwiftFrontendDecl, FunctionsAndInitializers) {
  const struct {
    std::string source;
    IRFunction expected;
  } cases[] = {
      {"static func make() -> Self", func("make", [](IRFunction& f) {
         f.returnType = named("Self");
         f.isStatic = true;
       })},
      {"class func make()", func("make", [](IRFunction& f) { f.isStatic = true; })},
      {"mutating func bump() {}", func("bump", [](IRFunction& f) {
         f.isMutating = true;
         f.body.emplace();
       })},
      {"fileprivate func hide()", func("hide", [](IRFunction& f) { f.isPrivate = true; })},
      {"override public func layout()", func("layout", [](IRFunction& f) { f.isOverride = true; })},
      {"@MainActor @discardableResult func run() async -> Int", func("run", [](IRFunction& f) {
         f.attributes = {"MainActor", "discardableResult"};
         f.isAsync = true;
         f.returnType = named("Int");
       })},
      {"func retry(_ body: () async -> Void) reasync", func("retry", [](IRFunction& f) {
         f.params = {param(std::nullopt, "body", IRType::function{{}, named("Void")})};
         f.isAsync = true;
       })},
      {"func load() throws(LoadError)", func("load", [](IRFunction& f) { f.isThrows = true; })},
      {"func each(_ body: () throws -> Void) rethrows", func("each", [](IRFunction& f) {
         f.params = {param(std::nullopt, "body", IRType::function{{}, named("Void")})};
         f.isThrows = true;
       })},
      {"static func == (lhs: Item, rhs: Item) -> Bool", func("==", [](IRFunction& f) {
         f.params = {param("lhs", "lhs", named("Item")), param("rhs", "rhs", named("Item"))};
         f.returnType = named("Bool");
         f.isStatic = true;
       })},
      {"func pick<T: View>(_ x: T, label y: inout [String], z: Int..., _ _: Int) -> T where T: Equatable",
       func("pick", [](IRFunction& f) {
         IRParam inout = param("label", "y", arrayOf(named("String")));
         // The inout flag sits on the parameter, while its type stays the plain array.
         inout.isInout = true;
         // A parameter constrained to View is view content.
         // A variadic parameter's type is written as the library table writes it.
         f.params = {param(std::nullopt, "x", named("View")), inout, param("z", "z", named("Variadic", {named("Int")})),
                     param(std::nullopt, "unused", named("Int"))};
         // The return type T becomes View too, since T is constrained to View in its own list. "_
         // _: Int" is given the name "unused".
         f.returnType = named("View");
         // Inline and where-clause constraints merge into one list, inline first.
         f.generics = std::vector<IRGenericParam>{{.name = "T", .constraints = {"View", "Equatable"}}};
       })},
      {"func wrap(@ViewBuilder content: @escaping () -> Content)", func("wrap", [](IRFunction& f) {
         // @ViewBuilder and @escaping leave no trace. Content is not a constrained generic here,
         // so it stays named.
         f.params = {param("content", "content", IRType::function{{}, named("Content")})};
       })},
      {"private init() {}", func("init", [](IRFunction& f) {
         f.isInit = true;
         f.isPrivate = true;
         f.body.emplace();
       })},
      // fileprivate keeps an initializer visible; override is not kept for initializers.
      {"fileprivate init()", func("init", [](IRFunction& f) { f.isInit = true; })},
      {"override init()", func("init", [](IRFunction& f) { f.isInit = true; })},
      {"@MainActor convenience required init?(id: Int) async throws", func("init", [](IRFunction& f) {
         f.params = {param("id", "id", named("Int"))};
         f.isInit = true;
         f.isAsync = true;
         f.isThrows = true;
         f.attributes = {"MainActor"};
       })},
      {"init!<T>(x: T)", func("init", [](IRFunction& f) {
         f.params = {param("x", "x", named("T"))};
         f.isInit = true;
         // The generic parameter written after init! is kept, with no constraints.
         f.generics = std::vector<IRGenericParam>{{.name = "T", .constraints = {}}};
       })},
      // The caller of an autoclosure writes its result; other attributes say nothing of that.
      {"func check(_ c: @autoclosure () -> Bool, _ m: @autoclosure @escaping () -> String, d: @escaping () -> Int)",
       func("check", [](IRFunction& f) {
         IRParam condition = param(std::nullopt, "c", IRType::function{{}, named("Bool")});
         // @autoclosure sets isAutoclosure, alone or beside @escaping; @escaping alone on d sets
         // nothing.
         condition.isAutoclosure = true;
         IRParam message = param(std::nullopt, "m", IRType::function{{}, named("String")});
         message.isAutoclosure = true;
         f.params = {condition, message, param("d", "d", IRType::function{{}, named("Int")})};
       })},
  };
  for (const auto& c : cases) {
    // Each case is the single member of class Holder, so exactly one function must result.
    IRTypeDecl holder = onlyType("class Holder {\n" + c.source + "\n}");
    ASSERT_EQ(holder.functions.size(), 1u) << c.source;
    EXPECT_EQ(json(holder.functions[0]), json(c.expected)) << c.source;
  }
}

TEST(SwiftFrontendDecl, InitialDefaultAndRawValuesAreLoweredAsExpressions) {
  IRTypeDecl holder = onlyType(
      "struct Holder {\n"
      "  @State private var count = 0\n"
      "  @Query(sort: \\Item.date) var items: [Item] = []\n"
      "  var saved: Int = 1 { didSet { save() } }\n"
      "  func f(label y: inout [String] = []) {}\n"
      "}");
  // \Item.date becomes a closure with the one parameter $0 that returns $0.date.
  IRExpr keyPath = IRExpr::closure{IRClosure{
      .params = {"$0"}, .body = {IRStmt::ret{IRExpr::member{ident("$0"), "date"}}}}};
  std::vector<IRProperty> properties = {
      prop("count", named("Int"), [](IRProperty& p) {
        p.wrapper = "State";
        p.isPrivate = true;
        p.initializer = intLit("0");
      }),
      prop("items", arrayOf(named("Item")), [&](IRProperty& p) {
        p.wrapper = "Query";
        p.wrapperArg = "sort: \\Item.date";
        // With arguments, sort is passed to __Query as the lowered key path, and the written [] is
        // dropped.
        p.initializer = IRExpr::call{ident("__Query"), {arg("sort", keyPath)}, {}};
      }),
      prop("saved", named("Int"), [](IRProperty& p) {
        p.initializer = intLit("1");
        // The observer's body is lowered to statements, here one call of save.
        p.didSet = IRObserver{.param = "oldValue", .body = {IRStmt::expr{IRExpr::call{ident("save"), {}, {}}}}};
      }),
  };
  EXPECT_EQ(json(holder.properties), json(properties));
  ASSERT_EQ(holder.functions.size(), 1u);
  ASSERT_EQ(holder.functions[0].params.size(), 1u);
  IRParam expected = param("label", "y", arrayOf(named("String")));
  expected.isInout = true;
  // The default [] is lowered to an empty array literal.
  expected.defaultValue = IRExpr::arrayLit{};
  EXPECT_EQ(json(holder.functions[0].params[0]), json(expected));

  IRTypeDecl raw = onlyType("enum E: String { case a = \"x\", b }");
  std::vector<IREnumCase> cases = {
      IREnumCase{.name = "a", .associated = {}, .rawValue = IRExpr::stringLit{{IRStringPart::text{"x"}}}},
      IREnumCase{.name = "b", .associated = {}},
  };
  // Only a written raw value is lowered; b gets none even though the enum is backed by String.
  EXPECT_EQ(json(raw.cases), json(cases));
}

TEST(SwiftFrontendDecl, FileWhoseFoldingFailsIsLoweredUnfolded) {
  // The custom operator is unknown to the standard table, so the whole file
  // keeps its flat operator sequences, the ordinary assignment included.
  std::vector<IRDecl> expected = {
      unsupported("operatorDecl", "infix operator <> : AdditionPrecedence"),
      IRDecl::variable{prop("z", inferred(), [](IRProperty& p) {
        p.isLet = true;
        // Unfolded, the initializer is kept as the unsupported source text "a <> b".
        p.initializer = IRExpr::unsupported{"a <> b"};
      })},
      IRDecl::function{func("f", [](IRFunction& f) {
        // Even the ordinary assignment in another declaration stays an unsupported expression,
        // because folding failed for the whole file.
        f.body = std::vector<IRStmt>{exprStmt(IRExpr::unsupported{"x = y + 1"})};
      })},
  };
  EXPECT_EQ(json(lower("infix operator <> : AdditionPrecedence\nlet z = a <> b\nfunc f() { x = y + 1 }\n")),
            json(expected));

  // Without the unknown operator the same assignment folds.
  std::vector<IRDecl> folded = lower("func f() { x = y + 1 }");
  ASSERT_EQ(folded.size(), 1u);
  const IRFunction& f = *folded[0].as<IRDecl::function>()->decl;
  ASSERT_TRUE(f.body && f.body->size() == 1);
  // Folded, the same text becomes an assignment statement.
  EXPECT_TRUE((*f.body)[0].is<IRStmt::assign>());
}

}  // namespace
}  // namespace tovrane
