/*
 * Tests how the Kotlin backend turns Swift expression trees into Kotlin source text. Most tests
 * use one fixture emitter built from a small hand-made module of enumerations, structs and
 * functions. They drive its expr, identExpr, implicitMember, path and escape methods directly and
 * compare the exact output text, the warnings and the counters the emitter keeps. The tests named
 * KotlinExpressionsTyped instead run whole Swift sources through kotlinOf and only check that
 * chosen fragments appear. In the fixture tests the scope, the label counter and the warning list
 * carry over from one case to the next, so the order of cases inside a test matters.
 */
#include <gtest/gtest.h>

#include "core/backend/KotlinBackend.hpp"
#include "tests/backend/BackendFixtures.hpp"

namespace tovrane {
namespace {

using namespace testsupport;

// Builds a binary node with the operator kept as Swift text; nested calls give the tree its
// grouping, which the expected Kotlin shows as nested parentheses.
IRExpr bin(IRExpr lhs, std::string op, IRExpr rhs) { return IRExpr::binary{std::move(lhs), std::move(op), std::move(rhs)}; }
// A closure whose body returns value.
IRExpr lambda(std::vector<std::string> params, IRExpr value) {
  std::vector<IRStmt> body;
  // The body is one return statement, so the emitter's single-expression closure form can drop the
  // return.
  body.push_back(ret(std::move(value)));
  return closure(std::move(params), std::move(body));
}
IRExpr cast(IRExpr value, std::string keyword, std::string type) {
  // The keyword picks the kind of cast ("as", "as!", "as?" or "is"), and the target type is always
  // a plain named type.
  return IRExpr::cast{std::move(value), std::move(keyword), named(std::move(type))};
}
IRExpr tuple(std::size_t count) {
  IRExpr::tuple t;
  const char* names[] = {"a", "b", "c", "x", "n"};
  // Elements are unlabeled identifier arguments taken in order from the fixed names, so count 2
  // gives (a, b) and count 4 gives (a, b, c, x).
  for (std::size_t i = 0; i < count; ++i) t.elements.push_back(arg(ident(names[i])));
  return t;
}

IREnumCase enumCase(std::string name, std::vector<IRParam> associated = {}) {
  // The case has no raw value; a case counts as having a payload only through its associated
  // parameters.
  return IREnumCase{.name = std::move(name), .associated = std::move(associated), .rawValue = std::nullopt};
}
IRTypeDecl enumDecl(std::string name, std::vector<IREnumCase> cases) {
  IRTypeDecl decl = typeDecl(IRTypeKind::enum_, std::move(name));
  decl.cases = std::move(cases);
  return decl;
}

IRParam param(std::optional<std::string> label, std::string name, IRType type) {
  // A label of nullopt stands for an unlabeled parameter, which callers pass without a name.
  return IRParam{.label = std::move(label), .name = std::move(name), .type = std::move(type), .defaultValue = std::nullopt};
}
IRFunction method(std::string name, std::vector<IRParam> params, bool isStatic = false) {
  IRFunction made = function(std::move(name));
  made.params = std::move(params);
  // Only static functions can be called through the type name, as Task.make(estimate:) is in the
  // typed tests.
  made.isStatic = isStatic;
  return made;
}

// A small module: the enumerations Theme (dark, light, in, blue) and Shade (dark,
// none, with a payload case), the structs Settings (mode: Theme, price:
// Double, name: String, count computed, look: Theme) and Outer/Inner, a
// class Store holding items: [Item]?, and the struct Item whose look is a
// Shade by its initializer. Task and Project each nest an enumeration Kind
// (Task's also an Item); Task has the methods scale(by:), handle(_:) and the
// static make(estimate:). Style has a backquoted case `default`, Figure has
// payload cases, and area(of:) and area(width:height:) are top-level
// functions.
ModuleSymbols sampleSymbols() {
  IRModule module;
  // Every declaration goes into one file, "Model.swift", which is also the file name the fixture
  // sets as current.
  IRFile file{.path = "Model.swift", .decls = {}};
  file.decls.push_back(declOf(enumDecl("Theme", {enumCase("dark"), enumCase("light"), enumCase("in"), enumCase("blue")})));
  // An unlabeled Int payload, so Shade has one case with a payload; MemberAccesses relies on this
  // when Shade.allCases gives an empty list.
  IRParam payload{.label = std::nullopt, .name = "v", .type = named("Int"), .defaultValue = std::nullopt};
  file.decls.push_back(declOf(enumDecl("Shade", {enumCase("dark"), enumCase("none"), enumCase("custom", {payload})})));
  IRTypeDecl settings = typeDecl(IRTypeKind::struct_, "Settings");
  settings.properties = {storedVar("mode", named("Theme")), storedVar("price", named("Double")),
                         storedVar("name", named("String")), computed("count"),
                         storedVar("look", named("Theme"))};
  // The static property goes in after the list assignment, because that assignment replaces the
  // whole property list.
  IRProperty shared = storedVar("shared", named("Double"));
  shared.isStatic = true;
  settings.properties.push_back(shared);
  file.decls.push_back(declOf(settings));
  IRTypeDecl item = typeDecl(IRTypeKind::struct_, "Item");
  IRProperty look = storedVar("look", named("Int"));
  // The declared type is Int, but the initializer names Shade.dark; only the initializer ties this
  // look to Shade.
  look.initializer = member(ident("Shade"), "dark");
  item.properties = {look};
  file.decls.push_back(declOf(item));
  IRTypeDecl store = typeDecl(IRTypeKind::class_, "Store");
  store.properties = {storedVar("items", optionalOf(arrayOf(named("Item")))), storedVar("labels", arrayOf(named("String")))};
  file.decls.push_back(declOf(store));
  IRTypeDecl outer = typeDecl(IRTypeKind::struct_, "Outer");
  outer.nested = {typeDecl(IRTypeKind::struct_, "Inner")};
  file.decls.push_back(declOf(outer));

  IRTypeDecl task = typeDecl(IRTypeKind::struct_, "Task");
  IRTypeDecl taskKind = enumDecl("Kind", {enumCase("chore"), enumCase("errand")});
  // Inheriting String makes Task.Kind an enumeration with raw values.
  taskKind.inherits = {"String"};
  IRTypeDecl taskItem = typeDecl(IRTypeKind::struct_, "Item");
  taskItem.properties = {storedVar("weight", named("Double"))};
  // Both nested types get their parent's prefix in Kotlin, as Task_Kind and Task_Item, and
  // Task_Item is a different type from the top-level Item.
  task.nested = {taskKind, taskItem};
  task.properties = {storedVar("kind", named("Kind"))};
  task.functions = {method("scale", {param("by", "factor", named("Double"))}),
                    method("handle", {param(std::nullopt, "v", named("String"))}),
                    method("make", {param("estimate", "estimate", named("Double"))}, true)};
  file.decls.push_back(declOf(task));
  IRTypeDecl project = typeDecl(IRTypeKind::struct_, "Project");
  // A second nested Kind with the same simple name, so resolving Kind depends on which type the
  // emitter is inside.
  project.nested = {enumDecl("Kind", {enumCase("personal"), enumCase("shared", {param("with", "with", named("Int"))})})};
  project.properties = {storedVar("kind", named("Kind"))};
  file.decls.push_back(declOf(project));
  // The case name is stored with its backquotes; the tests expect the emitter to strip them at
  // each use.
  file.decls.push_back(declOf(enumDecl("Style", {enumCase("`default`"), enumCase("plain")})));
  file.decls.push_back(declOf(enumDecl("Figure", {enumCase("circle", {param("radius", "radius", named("Double"))}),
                                                  enumCase("box", {param("width", "width", named("Double")),
                                                                   param("height", "height", named("Double"))})})));
  file.decls.push_back(declOf(method("area", {param("of", "size", named("Double"))})));
  // A second overload of area that differs only in its labels, so finding the parameter types
  // needs the labels as well as the name.
  file.decls.push_back(
      declOf(method("area", {param("width", "width", named("Double")), param("height", "height", named("Double"))})));
  module.files.push_back(std::move(file));
  // The collector turns the module into the symbol tables the emitter looks names up in.
  return SymbolCollector::collect(module);
}

// Google Test makes a new fixture object for each test, so every test starts with a new emitter,
// label counter and warning list.
class KotlinExpressions : public ::testing::Test {
 protected:
  // Built from the sample symbols with a package name; members are initialized before SetUp runs.
  KotlinEmitter emitter{sampleSymbols(), "com.example.app"};

  void SetUp() override {
    emitter.currentFile = "Model.swift";
    // Declares these names as locals so identExpr treats them as known. Names left out, such as
    // score, l, f, recipe and model, are what the tests use to get unknown identifiers.
    for (const char* name : {"a", "b", "x", "n", "c", "done", "counts", "key", "grid", "row", "col", "mode",
                             "value", "user", "pair", "dict", "error", "items", "list", "isOn", "settings", "ok"}) {
      emitter.scope.declare(name);
    }
  }
};

// The Swift text is only streamed into failure messages; the test compares the IR node's output
// against the kotlin string.
struct ExprCase {
  const char* swift;
  IRExpr value;
  std::string kotlin;
};

void expectAll(KotlinEmitter& emitter, const std::vector<ExprCase>& cases, const Hint& hint = {}) {
  // EXPECT_EQ lets every case run after a failure, and all cases share the same hint and the
  // emitter's state.
  for (const ExprCase& c : cases) EXPECT_EQ(emitter.expr(c.value, hint), c.kotlin) << c.swift;
}

TEST_F(KotlinExpressions, OperatorsLiteralsAndCollections) {
  std::vector<ExprCase> cases;
  // Nil-coalescing maps to the Elvis operator, and each binary result gets its own parentheses.
  cases.push_back({"x ?? 0", bin(ident("x"), "??", intLit("0")), "(x ?: 0)"});
  cases.push_back({"a & b", bin(ident("a"), "&", ident("b")), "(a and b)"});
  // The bitwise operators become Kotlin's infix functions; the inner xor stays in its own
  // parentheses because the tree nests it.
  cases.push_back({"a | b ^ c", bin(ident("a"), "|", bin(ident("b"), "^", ident("c"))), "(a or (b xor c))"});
  cases.push_back({"a << 2 >> 1", bin(bin(ident("a"), "<<", intLit("2")), ">>", intLit("1")), "((a shl 2) shr 1)"});
  cases.push_back({"a == b", bin(ident("a"), "==", ident("b")), "(a == b)"});
  cases.push_back({"a = b", bin(ident("a"), "=", ident("b")), "(a = b)"});
  cases.push_back({"!done", IRExpr::prefix{"!", ident("done")}, "!done"});
  cases.push_back({"-x", IRExpr::prefix{"-", ident("x")}, "-x"});
  // Force-unwrap becomes the non-null assertion, while a lone optional-chaining mark is dropped
  // because it adds nothing outside a member access.
  cases.push_back({"x!", IRExpr::postfix{ident("x"), "!"}, "x!!"});
  cases.push_back({"x?", IRExpr::postfix{ident("x"), "?"}, "x"});
  cases.push_back({"c ? a : b", IRExpr::ternary{ident("c"), ident("a"), ident("b")}, "(if (c) a else b)"});
  // The literal's text is already "1000"; the emitter copies literal text and does no grouping of
  // digits.
  cases.push_back({"1_000", intLit("1000"), "1000"});
  cases.push_back({"2.5e3", floatLit("2.5e3"), "2.5e3"});
  cases.push_back({"true", IRExpr::boolLit{true}, "true"});
  cases.push_back({"nil", nilLit(), "null"});
  cases.push_back({"self", IRExpr::selfRef{}, "this"});
  cases.push_back({"[1, 2]", arrayLit({intLit("1"), intLit("2")}), "mutableListOf(1, 2)"});
  cases.push_back({"[:]", dictLit({}), "mutableMapOf()"});
  cases.push_back({"[a: 1]", dictLit({IRDictEntry{ident("a"), intLit("1")}}), "mutableMapOf(a to 1)"});
  cases.push_back({"()", tuple(0), "Unit"});
  cases.push_back({"(a, b)", tuple(2), "Pair(a, b)"});
  cases.push_back({"(a, b, c)", tuple(3), "Triple(a, b, c)"});
  // A cast to a numeric library type such as Double or CGFloat yields the bare value, while a cast
  // to a module type stays a Kotlin cast.
  cases.push_back({"x as Double", cast(ident("x"), "as", "Double"), "x"});
  cases.push_back({"x as! CGFloat", cast(ident("x"), "as!", "CGFloat"), "x"});
  cases.push_back({"x as! Item", cast(ident("x"), "as!", "Item"), "(x as Item)"});
  cases.push_back({"x as? Item", cast(ident("x"), "as?", "Item"), "(x as? Item)"});
  cases.push_back({"x is Item", cast(ident("x"), "is", "Item"), "(x is Item)"});
  // try? wraps its operand in runCatching and takes getOrNull, so a failure becomes null; plain
  // try and await just pass the value on.
  cases.push_back({"try? load()", IRExpr::tryExpr{call(ident("Array")), "try?"}, "runCatching { mutableListOf() }.getOrNull()"});
  cases.push_back({"try x", IRExpr::tryExpr{ident("x"), "try"}, "x"});
  cases.push_back({"await x", IRExpr::awaitExpr{ident("x")}, "x"});
  cases.push_back({"0..<n", range(intLit("0"), "..<", ident("n")), "(0 until n)"});
  cases.push_back({"1...n", range(intLit("1"), "...", ident("n")), "(1..n)"});
  // Kotlin has no one-sided range syntax, so each open form calls a helper named after what it
  // keeps.
  cases.push_back({"..<5", range(std::nullopt, "..<", intLit("5")), "swiftRangeUpTo(5)"});
  cases.push_back({"...5", range(std::nullopt, "...", intLit("5")), "swiftRangeThrough(5)"});
  cases.push_back({"5...", range(intLit("5"), "...", std::nullopt), "swiftRangeFrom(5)"});
  // A subscript with a default argument becomes a lookup with an Elvis fallback; a subscript with
  // several plain arguments passes them unchanged.
  cases.push_back({"counts[key, default: 0]",
                   IRExpr::subscriptExpr{ident("counts"), {arg(ident("key")), arg("default", intLit("0"))}},
                   "(counts[key] ?: 0)"});
  cases.push_back({"grid[row, col]", IRExpr::subscriptExpr{ident("grid"), {arg(ident("row")), arg(ident("col"))}},
                   "grid[row, col]"});
  expectAll(emitter, cases);
  // None of these forms may raise a warning, so each has a direct translation.
  EXPECT_TRUE(emitter.warnings.empty());
}

TEST_F(KotlinExpressions, ExpectedTypesReachCollectionsAndClosedRanges) {
  // The hint's type is the expected array type, and the emitter writes the element type into an
  // empty list literal.
  const Hint listOfInt{.callee = std::nullopt, .label = std::nullopt, .type = arrayOf(named("Int"))};
  EXPECT_EQ(emitter.expr(arrayLit({}), listOfInt), "mutableListOf<Int>()");
  const Hint listOfDouble{.callee = std::nullopt, .label = std::nullopt, .type = arrayOf(named("Double"))};
  // Under an expected Double element type, the integer literal 1 is written as 1.0 so the list
  // holds one Kotlin type.
  EXPECT_EQ(emitter.expr(arrayLit({intLit("1"), floatLit("2.5")}), listOfDouble), "mutableListOf<Double>(1.0, 2.5)");
  const Hint map{.callee = std::nullopt, .label = std::nullopt, .type = dictionaryOf(named("String"), named("Int"))};
  EXPECT_EQ(emitter.expr(dictLit({}), map), "mutableMapOf<String, Int>()");
  // Closed ranges pass the hint to their bounds; half-open ones do not.
  const Hint theme{.callee = std::nullopt, .label = std::nullopt, .type = named("Theme")};
  // With the Theme hint, .dark and .blue resolve to Theme's cases.
  EXPECT_EQ(emitter.expr(range(dot("dark"), "...", dot("blue")), theme), "(Theme.dark..Theme.blue)");
  // The half-open range does not pass the hint on, so .blue falls through to the library's
  // unhinted lookup, which gives Color.
  EXPECT_EQ(emitter.expr(range(dot("blue"), "..<", dot("blue")), theme), "(Color.blue until Color.blue)");
}

// An operand that is a placeholder of no type makes the operation one
// place, which notes the places of the other operand: Kotlin has no
// operator to take a value of type Nothing.
TEST_F(KotlinExpressions, PlaceholdersStandForTheOperationAroundThem) {
  // The left operand is unsupported. The right one multiplies a four-element tuple, which has no
  // Kotlin form, by a range with neither bound.
  const IRExpr sum = bin(IRExpr::unsupported{"left #weird"}, "+", bin(tuple(4), "*", range(std::nullopt, "...", std::nullopt)));
  const std::string kotlin = emitter.expr(sum);
  // The placeholder quotes only the left operand's source, and its trailing note counts the 2
  // places the right operand held.
  EXPECT_EQ(kotlin, "TODO(\"tovrane: left #weird\") /* tovrane: nicht \xC3\xBC" "bersetzt (2 Stellen: Teile des Ausdrucks) */");
  // Three places in all: the placeholder itself plus the two in the note, which matches
  // unsupportedCount below.
  EXPECT_EQ(placeholderPlaces(kotlin), 3);
  // The right operand is translated before the left one, so its warnings come first.
  ASSERT_EQ(emitter.warnings.size(), 3u);
  EXPECT_EQ(emitter.warnings[0].source, "einseitiger Bereich");
  EXPECT_EQ(emitter.warnings[1].source, "Tupel mit 4 Elementen");
  EXPECT_EQ(emitter.warnings[2].source, "left #weird");
  EXPECT_EQ(emitter.warnings[2].message, "Nicht unterstützter Ausdruck");
  EXPECT_EQ(emitter.unsupportedCount, 3);

  // A call with an argument of no type is the place, and notes what else
  // it held («print(l, f)»).
  emitter.unsupportedCount = 0;
  // l and f are not among the names declared in SetUp, so both arguments are unknown and each
  // counts as a place.
  const std::string called = emitter.expr(call(ident("print"), {arg(ident("l")), arg(ident("f"))}));
  EXPECT_EQ(placeholderPlaces(called), emitter.unsupportedCount) << called;
  EXPECT_EQ(emitter.unsupportedCount, 2);

  // A leading-dot member with no hint and no table entry becomes a placeholder that quotes it, dot
  // included.
  EXPECT_EQ(emitter.expr(dot("unknownThing")), "TODO(\"tovrane: .unknownThing\")");
  EXPECT_EQ(emitter.warnings.back().message, "Unbekannter impliziter Member .unknownThing");
  // A tuple with one element is neither Unit, Pair nor Triple, so it has no Kotlin form.
  EXPECT_EQ(emitter.expr(tuple(1)), "TODO(\"tovrane: Tupel mit 1 Elementen\")");
}

// A case compared with a value is of the value's type: a module
// enumeration (also nested, also one with backquoted cases), a library type;
// «.none» is nil where the value is optional.
TEST(KotlinExpressionsTyped, ComparisonWithALeadingDotCaseTakesTheTypeOfTheOtherSide) {
  // kotlinOf runs the whole pipeline on Swift source, so these checks also cover parsing, symbol
  // collection and type inference of the locals.
  const std::string kotlin = kotlinOf(R"(import SwiftUI
enum Theme { case dark, light, `in`, blue }
enum Shade { case dark, none, custom(Int) }
enum Style { case `default`, plain }
struct Settings {
    var mode: Theme
    func check(other: Settings, value: Shade?, x: Color) {
        let a = mode == .dark
        let b = mode != .in
        let c = other.mode == .light
        let d = self.mode == .dark
        let e = value == .none
        let f = x == .red
        let g = .dark == mode
    }
}
struct Task {
    enum Kind { case chore, errand }
    var kind: Kind
    var style: Style
    func check() {
        let h = kind == .errand
        let i = style != .default
    }
}
)");
  // holdsAll checks for substrings only. `in` stays backquoted because it is a Kotlin keyword,
  // default is not; value is optional so .none becomes null, and x's type Color is a library type.
  EXPECT_TRUE(holdsAll(kotlin, {"(mode == Theme.dark)", "(mode != Theme.`in`)", "(other.mode == Theme.light)",
                                "(this.mode == Theme.dark)", "(value == null)", "(x == Color.red)",
                                "(Theme.dark == mode)", "(kind == Task_Kind.errand)", "(style != Style.default)"}));
}

// Each pair maps Swift literal text, escapes still raw, to the body of a Kotlin literal.
TEST_F(KotlinExpressions, StringLiteralsEscapeWhatKotlinWouldReadDifferently) {
  const struct {
    std::string swift;
    std::string kotlin;
  } cases[] = {
      {"costs $5", "costs \\$5"},
      {"smile \\u{1F600}", "smile \U0001F600"},
      {"line\\nbreak\\t\\\\ \\\"q\\\"", "line\\nbreak\\t\\\\ \\\"q\\\""},
      {"it\\'s", "it's"},
      {"two\nlines \"quoted\"", "two\\nlines \\\"quoted\\\""},
      {"bad \\u{D800} \\u{110000} \\u{zz} \\u{}!", "bad    !"},
      {"huge \\u{FFFFFFFFFFFFFFFFFFFF} end", "huge  end"},
      {"open \\u{41", "open A"},
      // Escapes of the characters that would end or break the literal.
      {"\\u{22}\\u{24}\\u{5C}\\u{0A}\\u{0D}", "\\\"\\$\\\\\\n\\r"},
      {"nul\\0", "nul\\u0000"},
      {"joined \\\n  line", "joined   line"},
      {"crlf\r\nlone\r", "crlf\\nlone\\r"},
      {"ends with \\", "ends with \\"},
  };
  for (const auto& c : cases) EXPECT_EQ(emitter.escapeSwiftText(c.swift), c.kotlin) << c.swift;

  // One literal made of text, an interpolation and more text; the "$" in the text part must still
  // be escaped.
  const IRExpr counted = IRExpr::stringLit{{IRStringPart::text{"Count: "}, IRStringPart::interp{ident("n")},
                                            IRStringPart::text{" $"}}};
  // The interpolation is written as ${n} with braces, so a letter after it cannot join the name.
  EXPECT_EQ(emitter.expr(counted), "\"Count: ${n} \\$\"");
  // A literal with no parts still gives a pair of quotes.
  EXPECT_EQ(emitter.stringExpr({}), "\"\"");
  EXPECT_TRUE(emitter.warnings.empty());
}

TEST_F(KotlinExpressions, ClosuresTakeTheirShapeFromTheirParameters) {
  std::vector<ExprCase> cases;
  // A closure whose only parameter is $0 uses Kotlin's implicit it; two anonymous parameters get
  // the names p0 and p1.
  cases.push_back({"{ $0 * 2 }", lambda({"$0"}, bin(ident("$0"), "*", intLit("2"))), "{ (it * 2) }"});
  cases.push_back({"{ $0 < $1 }", lambda({"$0", "$1"}, bin(ident("$0"), "<", ident("$1"))), "{ p0, p1 -> (p0 < p1) }"});
  cases.push_back({"{ x in return x + 1 }", lambda({"x"}, bin(ident("x"), "+", intLit("1"))), "{ x -> (x + 1) }"});
  cases.push_back({"{ }", closure({}, {}), "{ }"});
  // An underscore parameter stays as it is, since Kotlin uses _ for an unused lambda parameter as
  // well.
  cases.push_back({"{ _, x in x }", lambda({"_", "x"}, ident("x")), "{ _, x -> x }"});
  // Parameters named like Kotlin keywords are backquoted at the declaration and at each use.
  cases.push_back({"{ in, object in in }", lambda({"in", "object"}, ident("in")), "{ `in`, `object` -> `in` }"});
  // The leading $ of a named parameter is dropped, and the body's item refers to that parameter.
  cases.push_back({"{ $item in item }", lambda({"$item"}, ident("item")), "{ item -> item }"});
  // The key path \.name shows up here as an ordinary closure over $0.
  cases.push_back({"key path \\.name", lambda({"$0"}, member(member(ident("$0"), "name"), "count")), "{ it.name.count }"});
  // The label is written when a line mentions it, even inside a text.
  cases.push_back({"{ \"a@c91\" }", lambda({}, stringLit("a@c91")), "c9@{ \"a@c91\" }"});
  expectAll(emitter, cases);
  EXPECT_TRUE(emitter.warnings.empty());
  // Every closure used one number; the scope is back as it was.
  EXPECT_EQ(emitter.labelCounter, 9);
  EXPECT_TRUE(emitter.scope.closureRename.empty());
  EXPECT_EQ(emitter.scope.returnLabels.size(), 1u);
  EXPECT_EQ(emitter.scope.returnTypes.size(), 1u);
  // Only the frame from SetUp is left, so each closure pops the frames and renames it pushed, and
  // p0 does not leak out.
  EXPECT_EQ(emitter.scope.names.size(), 1u);
  EXPECT_FALSE(emitter.scope.knows("p0"));
}

TEST_F(KotlinExpressions, TheTupleRequestDestructuresExactlyTwoParametersOnce) {
  // The request is a one-shot flag that the next closure clears, whatever its parameter count.
  emitter.scope.tupleClosure = true;
  // Exactly two parameters become one destructured pair.
  EXPECT_EQ(emitter.expr(lambda({"k", "v"}, ident("k"))), "{ (k, v) -> k }");
  EXPECT_FALSE(emitter.scope.tupleClosure);
  EXPECT_EQ(emitter.expr(lambda({"k", "v"}, ident("k"))), "{ k, v -> k }");
  emitter.scope.tupleClosure = true;
  // Three parameters cannot destructure a pair, so the request is dropped but still cleared.
  EXPECT_EQ(emitter.expr(lambda({"a", "b", "c"}, ident("a"))), "{ a, b, c -> a }");
  EXPECT_FALSE(emitter.scope.tupleClosure);
  // A nested closure does not see the request of its outer one.
  emitter.scope.tupleClosure = true;
  // The outer closure clears the flag before its body is emitted, so the inner one gets plain
  // parameters.
  EXPECT_EQ(emitter.expr(lambda({"k", "v"}, lambda({"x", "y"}, ident("x")))), "{ (k, v) -> { x, y -> x } }");
}

TEST_F(KotlinExpressions, ClosureLabelsCountOnOverFilesOfOneRun) {
  // The outer closure takes its number before the inner one.
  emitter.currentFile = "A.swift";
  // The outer closure takes c1 and the inner one c2; only the inner label is written, because its
  // body text mentions "@c2".
  EXPECT_EQ(emitter.expr(lambda({}, lambda({}, stringLit("@c2")))), "{ c2@{ \"@c2\" } }");
  emitter.currentFile = "B.swift";
  // Changing the current file does not reset the counter, so labels stay unique across all files
  // of one emitter.
  EXPECT_EQ(emitter.expr(lambda({}, stringLit("@c3"))), "c3@{ \"@c3\" }");
  EXPECT_EQ(emitter.labelCounter, 3);
}

TEST_F(KotlinExpressions, IdentifiersFollowRenamesBindingsAndMethods) {
  // Each table changes what identExpr writes for a $-prefixed or bare name: binding fields, app
  // storage fields, method names and closure renames.
  emitter.scope.bindingFields.insert("isOn");
  emitter.scope.appStorageFields.insert("volume");
  emitter.scope.methodNames = {"save", "load", "when"};
  // The rename frame maps a name to what it becomes inside the current closure, operators
  // included.
  emitter.scope.closureRename.push_back({{"$0", "it"}, {"+", "plus"}});
  const struct {
    std::string swift;
    std::string kotlin;
  } cases[] = {
      {"$0", "it"},
      {"+", "plus"},
      {"-", "{ a, b -> a - b }"},
      {"<", "{ a, b -> a < b }"},
      {"$isOn", "_isOn"},
      {"$volume", "_volume.binding()"},
      {"$settings", "Binding({ settings }, { settings = it })"},
      {"$object", "Binding({ `object` }, { `object` = it })"},
      {"print", "swiftPrint"},
      {"$5", "n_0cbbb472"},  // no closure parameter here: no name Kotlin knows either
      {"save", "{ save() }"},
      {"when", "{ `when`() }"},
      {"Theme", "Theme"},
  };
  // Operators with no rename become two-parameter lambdas. A binding field becomes its backing
  // _field, app storage calls binding(), and a declared local becomes a Binding with getter and
  // setter. A method named bare becomes a lambda that calls it.
  for (const auto& c : cases) EXPECT_EQ(emitter.identExpr(c.swift), c.kotlin) << c.swift;
  EXPECT_TRUE(emitter.warnings.empty());

  // score is not declared, so the result is a placeholder plus a warning.
  EXPECT_EQ(emitter.identExpr("score"), "TODO(\"tovrane: score\")");
  // A type's name that nothing declares, UIKit's say.
  EXPECT_EQ(emitter.identExpr("Foo"), "TODO(\"tovrane: Foo\")");
  // The two unknown names give one warning each, in order.
  EXPECT_EQ(messages(emitter), (std::vector<std::string>{"Unbekannter Bezeichner 'score'", "Unbekannter Bezeichner 'Foo'"}));

  // A local of the same name hides the method.
  emitter.scope.push();
  emitter.scope.declare("save");
  EXPECT_EQ(emitter.identExpr("save"), "save");
  emitter.scope.pop();

  // A method that takes parameters passes them on; a type is named by
  // where the name is written.
  EXPECT_EQ(emitter.identExpr("Item"), "Item");
  emitter.scope = EmitScope();
  emitter.scope.typeName = "Task";
  emitter.scope.methodNames = {"handle", "scale", "make"};
  // The names are declared as well as listed as methods, so they resolve as known rather than as
  // unknown identifiers.
  for (const char* name : {"handle", "scale", "make", "kind"}) emitter.scope.declare(name);
  const struct {
    std::string swift;
    std::string kotlin;
  } inTask[] = {
      {"handle", "{ p0 -> handle(p0) }"}, {"scale", "{ p0 -> scale(p0) }"}, {"Kind", "Task_Kind"},
      {"Item", "Task_Item"},             {"Outer", "Outer"},
  };
  // handle and scale take one parameter, so their lambdas pass p0 on. Inside Task, Kind and Item
  // resolve to Task's nested types, while Outer has no nested counterpart.
  for (const auto& c : inTask) EXPECT_EQ(emitter.identExpr(c.swift), c.kotlin) << c.swift;
}

TEST_F(KotlinExpressions, KnownIdentifiersComeFromScopeTablesAndModule) {
  // $0 is known through the rename frame, $x through the declared x, and min, Theme, Settings and
  // area through the library and module tables.
  emitter.scope.closureRename.push_back({{"$0", "it"}});
  for (const char* name : {"x", "$x", "$0", "$2", "min", "Theme", "Settings", "area", "$0"}) {
    EXPECT_TRUE(emitter.isKnownIdent(name)) << name;
  }
  // A nested type is known by its simple name only inside its parent.
  for (const char* name : {"score", "$5", "$score", "frobnicate", "Inner"}) EXPECT_FALSE(emitter.isKnownIdent(name)) << name;
  emitter.scope.typeName = "Outer";
  EXPECT_TRUE(emitter.isKnownIdent("Inner"));
}

TEST_F(KotlinExpressions, MemberAccesses) {
  std::vector<ExprCase> cases;
  // Theme has only plain cases, so allCases maps to Kotlin's entries; Shade has a payload case and
  // gets an empty list of its type instead.
  cases.push_back({"Theme.allCases", member(ident("Theme"), "allCases"), "Theme.entries.toMutableList()"});
  cases.push_back({"Shade.allCases", member(ident("Shade"), "allCases"), "listOf<Shade>()"});
  cases.push_back({"Theme.in", member(ident("Theme"), "in"), "Theme.`in`"});
  cases.push_back({"Color.red", member(ident("Color"), "red"), "Color.red"});
  cases.push_back({"Font.title", member(ident("Font"), "title"), "Font.title"});
  // Library constants map to Kotlin names; Date.now builds a new java.util.Date.
  cases.push_back({"Double.pi", member(ident("Double"), "pi"), "Math.PI"});
  cases.push_back({"Double.infinity", member(ident("Double"), "infinity"), "Double.POSITIVE_INFINITY"});
  cases.push_back({"Int.max", member(ident("Int"), "max"), "Int.MAX_VALUE"});
  cases.push_back({"Int.min", member(ident("Int"), "min"), "Int.MIN_VALUE"});
  cases.push_back({"Date.now", member(ident("Date"), "now"), "java.util.Date()"});
  // Nested types join their names with an underscore, and cases named through them keep that
  // prefix.
  cases.push_back({"Outer.Inner", member(ident("Outer"), "Inner"), "Outer_Inner"});
  cases.push_back({"Task.Kind.chore", member(member(ident("Task"), "Kind"), "chore"), "Task_Kind.chore"});
  cases.push_back({"Project.Kind.personal", member(member(ident("Project"), "Kind"), "personal"), "Project_Kind.personal"});
  // Backquotes in a Swift case name are stripped; Kotlin's default needs none.
  cases.push_back({"Style.`default`", member(ident("Style"), "`default`"), "Style.default"});
  cases.push_back({"user?.name", member(IRExpr::postfix{ident("user"), "?"}, "name"), "user?.name"});
  cases.push_back({"user!.name", member(IRExpr::postfix{ident("user"), "!"}, "name"), "user!!.name"});
  // Tuple elements .0 and .1 become Pair's first and second.
  cases.push_back({"pair.0", member(ident("pair"), "0"), "pair.first"});
  cases.push_back({"pair.1", member(ident("pair"), "1"), "pair.second"});
  // keys and values get a trailing underscore, which keeps them apart from Kotlin's own map
  // members.
  cases.push_back({"dict.keys", member(ident("dict"), "keys"), "dict.keys_"});
  cases.push_back({"dict.values", member(ident("dict"), "values"), "dict.values_"});
  cases.push_back({"error.localizedDescription", member(ident("error"), "localizedDescription"), "error.localizedDescription"});
  // .self on a value is that value, and a member named like a Kotlin keyword is backquoted.
  cases.push_back({"value.self", member(ident("value"), "self"), "value"});
  cases.push_back({"value.is", member(ident("value"), "is"), "value.`is`"});
  // A $ at the root of any member or subscript chain makes a Binding whose getter reads the whole
  // chain and whose setter assigns it, even when the root is not declared.
  cases.push_back({"$settings.volume", member(ident("$settings"), "volume"),
                   "Binding({ settings.volume }, { settings.volume = it })"});
  cases.push_back({"$recipe.owner.name", member(member(ident("$recipe"), "owner"), "name"),
                   "Binding({ recipe.owner.name }, { recipe.owner.name = it })"});
  cases.push_back({"$recipe.steps[2].text",
                   member(IRExpr::subscriptExpr{member(ident("$recipe"), "steps"), {arg(intLit("2"))}}, "text"),
                   "Binding({ recipe.steps[2].text }, { recipe.steps[2].text = it })"});
  cases.push_back({"$items[0]", IRExpr::subscriptExpr{ident("$items"), {arg(intLit("0"))}},
                   "Binding({ items[0] }, { items[0] = it })"});
  // String.init used as a value becomes a lambda that calls the constructor.
  cases.push_back({"String.init", member(ident("String"), "init"), "{ String(it) }"});
  cases.push_back({"Swift.min", member(ident("Swift"), "min"), "min"});
  // .none through Optional, written with or without a wrapped type, is null.
  cases.push_back({"Optional.none", member(ident("Optional"), "none"), "null"});
  cases.push_back({"Int?.none", member(ident("Int?"), "none"), "null"});
  cases.push_back({"DispatchQueue.main", member(ident("DispatchQueue"), "main"), "DispatchQueue.main"});
  expectAll(emitter, cases);
  EXPECT_TRUE(emitter.warnings.empty());

  // A member of view state or of a binding is changed in place, so the
  // setter re-assigns the root for Compose to notice.
  emitter.scope.stateFields.insert("draft");
  emitter.scope.bindingFields.insert("in");
  EXPECT_EQ(emitter.expr(member(ident("$draft"), "name")),
            "Binding({ draft.name }, { draft.name = it; draft = draft })");
  EXPECT_EQ(emitter.expr(member(ident("$in"), "name")), "Binding({ `in`.name }, { `in`.name = it; `in` = `in` })");

  // One unknown name at the root of a chain gives one warning for the
  // chain, whose placeholder quotes the chain.
  EXPECT_EQ(emitter.expr(member(member(ident("score"), "a"), "b")), "TODO(\"tovrane: score.a.b\")");
  EXPECT_EQ(emitter.warnings.size(), 1u);
}

TEST_F(KotlinExpressions, PathsOfExpressions) {
  // self.store().items[0]: path lists the segments from the root, a call as "()" and a subscript
  // as "[]".
  const IRExpr chain = IRExpr::subscriptExpr{member(call(member(IRExpr::selfRef{}, "store")), "items"), {arg(intLit("0"))}};
  EXPECT_EQ(emitter.path(chain), (std::vector<std::string>{"self", "store", "()", "items", "[]"}));
  // An optional-chaining mark adds no segment.
  EXPECT_EQ(emitter.path(member(IRExpr::postfix{ident("user"), "?"}, "name")), (std::vector<std::string>{"user", "name"}));
  // A leading-dot root has no name, so the path starts with the member after it, and a dot alone
  // or a literal gives an empty path.
  EXPECT_EQ(emitter.path(member(dot("a"), "b")), std::vector<std::string>{"b"});
  EXPECT_TRUE(emitter.path(dot("a")).empty());
  EXPECT_TRUE(emitter.path(intLit("1")).empty());
}

TEST_F(KotlinExpressions, NamesOfTheCurrentTypeAreItsPropertiesUnlessALocalHidesThem) {
  emitter.scope.typeName = "Settings";
  // price is a stored property of Settings, while save is not and is not yet a local.
  EXPECT_TRUE(emitter.isPropertyOfCurrentType("price"));
  EXPECT_FALSE(emitter.isPropertyOfCurrentType("save"));
  emitter.scope.push();
  emitter.scope.declare("save");
  // Declaring save in a pushed frame turns the answer for save to true, so the check looks at the
  // scope frames as well as the type's properties.
  EXPECT_TRUE(emitter.isPropertyOfCurrentType("save"));
  emitter.scope.typeName = std::nullopt;
  // With no current type, every name passes.
  EXPECT_TRUE(emitter.isPropertyOfCurrentType("anything"));
}

TEST_F(KotlinExpressions, ImplicitMembersFollowTheOrderedRules) {
  // An empty string means the callee or label is absent from the hint.
  const auto h = [](std::string callee, std::string label, std::optional<IRType> type = std::nullopt) {
    return Hint{.callee = callee.empty() ? std::nullopt : std::optional(callee),
                .label = label.empty() ? std::nullopt : std::optional(label),
                .type = std::move(type)};
  };
  const struct {
    std::string name;
    Hint hint;
    std::optional<std::string> kotlin;
  } cases[] = {
      {"infinity", h("", ""), "Double.infinity"},
      {"now", h("", ""), "java.util.Date()"},
      {"zero", h("", ""), "0"},
      {"dark", h("", "", named("Theme")), "Theme.dark"},
      {"dark", h("", "", optionalOf(named("Theme"))), "Theme.dark"},
      {"in", h("", "", named("Theme")), "Theme.`in`"},
      {"red", h("VStack", "", named("Theme")), "HorizontalAlignment.red"},
      {"automatic", h("", "placement"), "null"},
      {"leading", h("ToolbarItem", ""), "null"},
      {"leading", h("VStack", ""), "HorizontalAlignment.leading"},
      {"leading", h("LazyHStack", ""), "VerticalAlignment.leading"},
      {"leading", h("ZStack", ""), "Alignment.leading"},
      {"leading", h("Text", "alignment"), "Alignment.leading"},
      {"leading", h("VStack", "spacing"), "Alignment.leading"},
      {"center", h("multilineTextAlignment", ""), "TextAlignment.center"},
      {"bold", h("fontWeight", ""), "FontWeight.bold"},
      {"black", h("fontWeight", ""), "FontWeight.black"},
      {"condensed", h("fontWeight", ""), "FontWeight.regular"},
      {"rounded", h("system", "design"), "FontDesign.rounded"},
      {"destructive", h("Button", "role"), "ButtonRole.destructive"},
      {"vertical", h("ScrollView", ""), "Axis.vertical"},
      {"top", h("padding", ""), "Edge.top"},
      {"circle", h("clipShape", ""), "Shape.circle"},
      {"circle", h("", "in"), "Shape.circle"},
      {"whitespaces", h("trimmingCharacters", "in"), "null"},
      {"title", h("font", ""), "Font.title"},
      {"red", h("", ""), "Color.red"},
      {"title", h("", ""), "Font.title"},
      {"light", h("", ""), "Theme.light"},
      {"dateTime", h("", ""), "DateFormatStyle.dateTime"},
      {"up", h("rounded", ""), "RoundingRule.up"},
      {"gregorian", h("Calendar", "identifier"), "null"},
      // A format style is the format's to write, never dropped as null.
      {"number", h("formatted", ""), std::nullopt},
      {"wide", h("month", ""), "\"wide\""},
      {"abbreviated", h("", "date"), "FormatStyleLevel.abbreviated"},
      {"month", h("", ""), "SwiftCalendar.Component.month"},
      {"nextTime", h("", ""), "SwiftCalendar.MatchingPolicy.nextTime"},
      {"distantFuture", h("", ""), "distantFuture"},
      {"leading", h("", ""), "Alignment.leading"},
      {"horizontal", h("", ""), "Edge.horizontal"},
      {"unknownThing", h("", ""), std::nullopt},
      {"abbreviated", h("", ""), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(emitter.implicitMember(c.name, c.hint), c.kotlin)
        << c.name << " callee " << c.hint.callee.value_or("-") << " label " << c.hint.label.value_or("-");
  }
  // The module declares a case none (Shade), so .none is that case.
  EXPECT_EQ(emitter.implicitMember("none", {}), "Shade.none");

  // A case declared in backquotes is the bare name at its uses; an
  // expected type named inside a type is that type's own.
  const struct {
    const char* inside;
    std::string name;
    Hint hint;
    std::string kotlin;
  } located[] = {
      {"", "default", h("", ""), "Style.default"},
      {"", "default", h("", "", named("Style")), "Style.default"},
      {"", "`default`", h("", "", optionalOf(named("Style"))), "Style.default"},
      {"Task", "errand", h("", "", named("Kind")), "Task_Kind.errand"},
      {"Project", "personal", h("", "", named("Kind")), "Project_Kind.personal"},
      {"", "chore", h("", "", named("Task.Kind")), "Task_Kind.chore"},
  };
  for (const auto& c : located) {
    // typeName is set or cleared on every pass, so no row inherits the previous row's scope.
    emitter.scope.typeName = *c.inside ? std::optional<std::string>(c.inside) : std::nullopt;
    // Within Task or Project the hint Kind means that parent's nested Kind; the dotted name
    // Task.Kind resolves from anywhere. A backquoted name, bare or in an optional hint, resolves
    // to the same case.
    EXPECT_EQ(emitter.implicitMember(c.name, c.hint), c.kotlin) << c.name << " in " << c.inside;
  }
  // An emitter with empty symbols has no case none, so .none falls back to null.
  KotlinEmitter plain(ModuleSymbols{}, "app");
  EXPECT_EQ(plain.implicitMember("none", {}), "null");
}

TEST_F(KotlinExpressions, CallsOfLibraryFunctionsAndMethods) {
  // reload listed as a method makes a bare call to it known, with no warning.
  emitter.scope.methodNames.insert("reload");
  std::vector<ExprCase> cases;
  // toggle on a Bool becomes assigning its negation.
  cases.push_back({"isOn.toggle()", call(member(ident("isOn"), "toggle")), "(isOn = !isOn)"});
  // A literal nanosecond count gets the Long suffix, while a non-literal gets toLong().
  cases.push_back({"Task.sleep(nanoseconds: 500_000_000)",
                   call(member(ident("Task"), "sleep"), {arg("nanoseconds", intLit("500000000"))}),
                   "TaskStatic.sleep(500000000L)"});
  cases.push_back({"Task.sleep(nanoseconds: n)", call(member(ident("Task"), "sleep"), {arg("nanoseconds", ident("n"))}),
                   "TaskStatic.sleep((n).toLong())"});
  // .seconds(2) is turned into milliseconds by multiplying by 1000 before delay; .milliseconds(n)
  // passes n on directly.
  cases.push_back({"Task.sleep(for: .seconds(2))",
                   call(member(ident("Task"), "sleep"), {arg("for", call(dot("seconds"), {arg(intLit("2"))}))}),
                   "kotlinx.coroutines.delay((2 * 1000).toLong())"});
  cases.push_back({"Task.sleep(for: .milliseconds(n))",
                   call(member(ident("Task"), "sleep"), {arg("for", call(dot("milliseconds"), {arg(ident("n"))}))}),
                   "kotlinx.coroutines.delay((n).toLong())"});
  cases.push_back({"Task.sleep(for: n)", call(member(ident("Task"), "sleep"), {arg("for", ident("n"))}),
                   "TaskStatic.sleep(n)"});
  // reduce(into:) maps to a separate helper with a named argument, while reduce with an unlabeled
  // first argument keeps its name.
  cases.push_back({"items.reduce(into: n) { }",
                   call(member(ident("items"), "reduce"), {arg("into", ident("n"))}, {arg(lambda({"$0", "$1"}, ident("$1")))}),
                   "items.reduceInto(into = n) { p0, p1 -> p1 }"});
  cases.push_back({"items.reduce(n) { }", call(member(ident("items"), "reduce"), {arg(ident("n"))}, {arg(lambda({"$0", "$1"}, ident("$1")))}),
                   "items.reduce(n) { p0, p1 -> p1 }"});
  cases.push_back({".constant(true)", call(dot("constant"), {arg(IRExpr::boolLit{true})}), "Binding.constant(true)"});
  // Some collection methods map to underscored helpers; sorted(by:) keeps its name and its
  // operator argument becomes a lambda, contains with a closure becomes any, and contains with a
  // value stays.
  cases.push_back({"items.sorted()", call(member(ident("items"), "sorted")), "items.sorted_()"});
  cases.push_back({"items.sorted(by: <)", call(member(ident("items"), "sorted"), {arg("by", ident("<"))}),
                   "items.sorted(by = { a, b -> a < b })"});
  cases.push_back({"items.filter { $0.done }", call(member(ident("items"), "filter"), {}, {arg(lambda({"$0"}, member(ident("$0"), "done")))}),
                   "items.filter_ { it.done }"});
  cases.push_back({"items.contains { $0 > 3 }",
                   call(member(ident("items"), "contains"), {}, {arg(lambda({"$0"}, bin(ident("$0"), ">", intLit("3"))))}),
                   "items.any { (it > 3) }"});
  cases.push_back({"items.contains(x)", call(member(ident("items"), "contains"), {arg(ident("x"))}), "items.contains(x)"});
  cases.push_back({"list.reversed().map(f)",
                   call(member(call(member(ident("list"), "reversed")), "map"), {arg(ident("x"))}),
                   "list.reversed_().map_(x)"});
  // Empty Array, Set and Dictionary constructors become Kotlin's mutable factories.
  cases.push_back({"Array()", call(ident("Array")), "mutableListOf()"});
  cases.push_back({"Set<Int>()", call(ident("Set")), "mutableSetOf()"});
  cases.push_back({"Dictionary()", call(ident("Dictionary")), "mutableMapOf()"});
  // fatalError without a message uses its own name as the message; assert keeps only its
  // condition, and an empty precondition checks true.
  cases.push_back({"fatalError()", call(ident("fatalError")), "error(\"fatalError\")"});
  cases.push_back({"fatalError(\"x\")", call(ident("fatalError"), {arg(stringLit("boom"))}), "error(\"boom\")"});
  cases.push_back({"assert(ok, \"m\")", call(ident("assert"), {arg(ident("ok")), arg(stringLit("m"))}), "check(ok)"});
  cases.push_back({"precondition()", call(ident("precondition")), "check(true)"});
  // withAnimation's animation argument is dropped, and its closure runs with run.
  cases.push_back({"withAnimation { ... }", call(ident("withAnimation"), {arg(dot("default"))}, {arg(lambda({}, ident("x")))}),
                   "run { x }"});
  cases.push_back({"Task { ... }", call(ident("Task"), {}, {arg(lambda({}, ident("x")))}), "Task { x }"});
  cases.push_back({"print(a, b)", call(ident("print"), {arg(ident("a")), arg(ident("b"))}), "swiftPrint(a, b)"});
  // Optional(5) is just the wrapped value.
  cases.push_back({"Optional(5)", call(ident("Optional"), {arg(intLit("5"))}), "5"});
  // The through label chooses the inclusive stride helper; to keeps stride.
  cases.push_back({"stride(from: 0, through: 10, by: 2)",
                   call(ident("stride"), {arg("from", intLit("0")), arg("through", intLit("10")), arg("by", intLit("2"))}),
                   "strideThrough(from = 0, through = 10, by = 2)"});
  cases.push_back({"stride(from: 0, to: 10, by: 2)",
                   call(ident("stride"), {arg("from", intLit("0")), arg("to", intLit("10")), arg("by", intLit("2"))}),
                   "stride(from = 0, to = 10, by = 2)"});
  cases.push_back({"reload()", call(ident("reload")), "reload()"});
  cases.push_back({"max(`in`: 1)", call(ident("max"), {arg("`in`", intLit("1"))}), "max(`in` = 1)"});
  cases.push_back({"$isOn.animation()", call(member(ident("$isOn"), "animation")),
                   "Binding({ isOn }, { isOn = it }).animation()"});
  cases.push_back({"$model.isOn.animation()", call(member(member(ident("$model"), "isOn"), "animation")),
                   "Binding({ model.isOn }, { model.isOn = it }).animation()"});
  // An argument passed to a module struct's initializer is wrapped in valueCopy.
  cases.push_back({"Item.init(name: n)", call(member(ident("Item"), "init"), {arg("name", ident("n"))}), "Item(name = valueCopy(n))"});
  // An array or dictionary literal used as a type and then called becomes a typed empty factory,
  // with nested types mapped inside the type arguments.
  cases.push_back({"[Int]()", call(arrayLit({ident("Int")})), "mutableListOf<Int>()"});
  cases.push_back({"[String: [Task.Item]]()", call(dictLit({{ident("String"), arrayLit({member(ident("Task"), "Item")})}})),
                   "mutableMapOf<String, MutableList<Task_Item>>()"});
  // A closure cast to a function type gets explicit parameter types from it, and Bool becomes
  // Boolean.
  cases.push_back({"{ $0 < $1 } as (Int, Int) -> Bool",
                   IRExpr::cast{lambda({"$0", "$1"}, bin(ident("$0"), "<", ident("$1"))), "as",
                                functionOf({named("Int"), named("Int")}, named("Bool"))},
                   "({ p0: Int, p1: Int -> (p0 < p1) } as (Int, Int) -> Boolean)"});
  cases.push_back({"{ $0 * 2 } as (Int) -> Int",
                   IRExpr::cast{lambda({"$0"}, bin(ident("$0"), "*", intLit("2"))), "as", functionOf({named("Int")}, named("Int"))},
                   "({ p0: Int -> (p0 * 2) } as (Int) -> Int)"});
  cases.push_back({"DispatchQueue.main.async { }", call(member(member(ident("DispatchQueue"), "main"), "async"), {}, {arg(closure({}, {}))}),
                   "DispatchQueue.main.async { }"});
  expectAll(emitter, cases);
  EXPECT_TRUE(emitter.warnings.empty());

  const Hint font{.callee = "font", .label = std::nullopt, .type = std::nullopt};
  // The font callee hint resolves .system to Font's member.
  EXPECT_EQ(emitter.expr(call(dot("system"), {arg("size", intLit("20"))}), font), "Font.system(size = 20)");
}

TEST_F(KotlinExpressions, CallsThatCannotBeTranslatedLeaveTheirArgumentsAlone) {
  // Kept so the test can show that no closure inside an untranslatable call takes a label number.
  const int before = emitter.labelCounter;
  const std::vector<IRArg> trailing{arg(lambda({}, ident("score")))};
  EXPECT_EQ(emitter.expr(call(member(ident("DispatchQueue"), "concurrentPerform"), {arg("iterations", intLit("4"))}, trailing)),
            "TODO(\"tovrane: DispatchQueue.concurrentPerform(iterations: 4) { \xE2\x80\xA6 }\")");
  EXPECT_EQ(emitter.expr(call(ident("frobnicate"), {arg(ident("score"))})), "TODO(\"tovrane: frobnicate(score)\")");
  EXPECT_EQ(emitter.expr(call(ident("Frobnicate"), {})), "TODO(\"tovrane: Frobnicate()\")");
  EXPECT_EQ(emitter.expr(call(dot("wobble"), {arg(ident("score"))})), "TODO(\"tovrane: .wobble(score)\")");
  EXPECT_EQ(emitter.expr(call(member(ident("score"), "run"), {arg(ident("score"))}, trailing)),
            "TODO(\"tovrane: score.run(score) { \xE2\x80\xA6 }\")");
  // score in argument position is never translated, so it raises no warning; only the last call,
  // where score is the receiver, adds one.
  EXPECT_EQ(messages(emitter), (std::vector<std::string>{"DispatchQueue: bitte durch Task/Coroutine ersetzen",
                                                  "Unbekannte Funktion 'frobnicate'", "Unbekannte Funktion 'Frobnicate'",
                                                  "Unbekannter impliziter Aufruf .wobble", "Unbekannter Bezeichner 'score'"}));
  EXPECT_EQ(emitter.labelCounter, before);
}

TEST_F(KotlinExpressions, TrailingClosuresBecomeLambdasOrNamedArguments) {
  std::vector<ExprCase> cases;
  // Settings is a known struct, so unlabeled trailing closures get parameter names: the first
  // becomes content, a labeled one keeps its label, and a later unlabeled one gets arg plus its
  // index, as arg2 shows.
  cases.push_back({"Section(\"A\") { a } footer: { b }",
                   call(ident("Settings"), {arg(stringLit("A"))},
                        {arg(lambda({}, ident("a"))), arg("footer", lambda({}, ident("b"))), arg(lambda({}, ident("c")))}),
                   "Settings(\"A\", content = { a }, footer = { b }, arg2 = { c })"});
  cases.push_back({"f(x) { a }", call(ident("max"), {arg(ident("x"))}, {arg(lambda({}, ident("a")))}), "max(x) { a }"});
  // A trailing argument that is not a closure is dropped.
  cases.push_back({"f(x) trailing non-closure", call(ident("max"), {arg(ident("x"))}, {arg(ident("a"))}), "max(x)"});
  // For map, a closure with two parameters destructures one pair, whether the parameters are named
  // or anonymous; reduce keeps them separate.
  cases.push_back({"dict.map { key, value in key }",
                   call(member(ident("dict"), "map"), {}, {arg(lambda({"key", "value"}, ident("key")))}),
                   "dict.map_ { (key, value) -> key }"});
  cases.push_back({"list.map { $1 }", call(member(ident("list"), "map"), {}, {arg(lambda({"$0", "$1"}, ident("$1")))}),
                   "list.map_ { (p0, p1) -> p1 }"});
  cases.push_back({"list.reduce(0) { a, b in a }",
                   call(member(ident("list"), "reduce"), {arg(intLit("0"))}, {arg(lambda({"a", "b"}, ident("a")))}),
                   "list.reduce(0) { a, b -> a }"});
  cases.push_back({"f(action: { a })", call(ident("max"), {arg("action", lambda({}, ident("a")))}), "max(action = { a })"});
  expectAll(emitter, cases);
  EXPECT_TRUE(emitter.warnings.empty());
}

// Arguments take the types of the parameters they fill: of a memberwise
// initializer, an initializer, a case with a payload (named through its
// enumeration or its leading dot), a nested type named through its parent or
// inside it, a function or method (also an overloaded one, also through a
// value of the type), a static function. Labels that fit nothing leave the
// arguments as they are; argument labels still tell leading-dot members.
TEST(KotlinExpressionsTyped, CallsOfKnownDeclarationsTypeTheirArguments) {
  // Parameters of type Double make integer literals in their arguments print as Double, whichever
  // kind of declaration the call reaches.
  const std::string kotlin = kotlinOf(R"(import SwiftUI
enum Theme { case dark, light }
enum Figure { case circle(radius: Double), box(width: Double, height: Double) }
struct Settings { var mode: Theme = .light; var price: Double = 0; var name: String = "" }
struct Task {
    struct Item { var weight: Double }
    var kind = 0
    func scale(by factor: Double) {}
    static func make(estimate: Double) -> Task { Task() }
    func inside() {
        let a = Item(weight: 1)
        scale(by: 2)
        self.scale(by: 3)
    }
}
func area(of size: Double) -> Double { size }
func area(width: Double, height: Double) -> Double { width * height }
func calls(task: Task) {
    let a = Settings(price: 3, name: "n")
    let b = Settings(mode: .dark)
    let c = Figure.circle(radius: 2)
    let d: Figure = .box(width: 3, height: 4)
    let e = Task.Item(weight: 1)
    let f = Task.Item.init(weight: 5)
    let g = area(of: 2)
    let h = area(width: 1, height: 2)
    let i = Task.make(estimate: 3)
    task.scale(by: 4)
}
)");
  EXPECT_TRUE(holdsAll(kotlin, {"Settings(price = 3.0, name = \"n\")", "Settings(mode = Theme.dark)",
                                "Figure.circle(radius = 2.0)", "Figure.box(width = 3.0, height = 4.0)",
                                "Task_Item(weight = 1.0)", "Task_Item(weight = 5.0)", "area(of = 2.0)",
                                "area(width = 1.0, height = 2.0)", "Task.make(estimate = 3.0)", "scale(by = 2.0)",
                                "this.scale(by = 3.0)", "task.scale(by = 4.0)"}));

  KotlinEmitter emitter{sampleSymbols(), "com.example.app"};
  // The argument label weight alone picks FontWeight for .bold, even though max has no such
  // parameter.
  EXPECT_EQ(emitter.expr(call(ident("max"), {arg("weight", dot("bold"))})), "max(weight = FontWeight.bold)");
  // A constructor delegates only in its head; anywhere else the call stays
  // visible to the repair.
  EXPECT_EQ(emitter.expr(call(selfMember("init"), {arg("weight", intLit("1"))})),
            "TODO(\"tovrane: self.init(weight: 1)\")");
}

// Optional's own map and flatMap give nil for nil and pass the value on
// otherwise; through an optional chain they are the value's own.
TEST(KotlinExpressionsTyped, OptionalsMapTheirValue) {
  // Through an optional value, map and flatMap become ?.let. names?.map goes through the chain to
  // the array's map, while names.map without ? is Optional's map over the whole array.
  const std::string kotlin = kotlinOf(R"(func f(count: Int?, names: [String]?, twice: (Int) -> Int) {
    let a = count.map { $0 * 2 }
    let b = count.map(twice)
    let c = count.flatMap { $0 > 1 ? $0 : nil }
    let d = names?.map { $0.count }
    let e = names.map { $0.count }
    let f: Int? = Optional.some(3)
}
)");
  EXPECT_TRUE(holdsAll(kotlin, {"val a = count?.let { (it * 2) }", "val b = count?.let(twice)",
                                "val c = count?.let { (if ((it > 1)) it else null) }", "val d = names?.map_ { it.count }",
                                "val e = names?.let { it.count }", "val f: Int? = 3"}));
}

// A static member named through its library type is written as the library
// table spells it, unless the name is the module's own.
TEST(KotlinExpressionsTyped, LibraryMembersNamedThroughTheirType) {
  // Nested library type names map through the library table, while Edge is declared by this module
  // and keeps its own name.
  const std::string kotlin = kotlinOf(R"(import SwiftUI
enum Edge { case top, all }
struct Oops: Error {}
func f() {
    let a = Font.Weight.bold
    let b = Calendar.Component.day
    let c = Int.zero
    let c2 = Int64.max
    let d = Date.FormatStyle.DateStyle.numeric
    let e = Edge.all
    let g = Locale.current
    let h = Result<Int, Error>.failure(Oops())
}
)");
  // The "\n" after "val c = 0" keeps that check from matching the start of another line. The
  // failure case of the generic Result keeps only its success type argument.
  EXPECT_TRUE(holdsAll(kotlin, {"val a = FontWeight.bold", "val b = SwiftCalendar.Component.day", "val c = 0\n",
                                "val c2 = Long.MAX_VALUE", "val d = FormatStyleLevel.numeric",
                                "val e = Edge.all", "val g = java.util.Locale.getDefault()",
                                "val h = Result.failure<Int>(Oops())"}));
}

// A closure's parameter is an element of what it goes through, inside the
// closure only: item.look is a Shade there, though Theme lists a case dark
// first and another type's look is a Theme.
TEST(KotlinExpressionsTyped, ClosureParametersAreElementsOfWhatTheyGoThrough) {
  // Both types have a case dark and both structs have a look, so each comparison shows which type
  // the closure parameter got.
  const std::string kotlin = kotlinOf(R"(enum Theme { case dark, light }
enum Shade { case dark, pale }
struct Item { var look: Shade = .dark }
struct Other { var look: Theme = .dark }
class Store {
    var items: [Item] = []
    func check(item: Other) {
        items.forEach { item in print(item.look == .dark) }
        let kept = items.filter { $0.look != .dark }
        let outside = item.look == .dark
    }
}
)");
  // Inside the closures item and it are Items, whose look is a Shade; outside, the parameter item
  // is an Other, whose look is a Theme.
  EXPECT_TRUE(holdsAll(kotlin, {"items.forEach { item -> swiftPrint((item.look == Shade.dark)) }",
                                "items.filter_ { (it.look != Shade.dark) }", "(item.look == Theme.dark)"}));
}

}  // namespace
}  // namespace tovrane
