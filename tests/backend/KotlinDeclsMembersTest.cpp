// Functions, properties and stored properties from IR to Kotlin text. Where
// the expected text embeds a translated expression or statement, it is taken
// from a second emitter, so these tests pin only what the member emitters
// decide themselves.
#include <gtest/gtest.h>

#include "core/backend/KotlinBackend.hpp"
#include "core/support/Text.hpp"
#include "tests/backend/BackendFixtures.hpp"
#include "tests/backend/IdiomHarness.hpp"

namespace tovrane {
namespace {

using namespace testsupport;

// The module of these tests: an enumeration Tint and a struct Note.
ModuleSymbols moduleSymbols() {
  // Tint gets a single case with no associated values and no raw value, so member accesses such as
  // Tint.red can resolve against a module type.
  IRTypeDecl tint = typeDecl(IRTypeKind::enum_, "Tint");
  tint.cases = {IREnumCase{.name = "red", .associated = {}, .rawValue = std::nullopt}};
  // Both declarations sit in one file, and SymbolCollector gathers them into the ModuleSymbols
  // that every emitter here is built from.
  IRFile file{.path = "Module.swift", .decls = {declOf(tint), declOf(typeDecl(IRTypeKind::struct_, "Note"))}};
  return SymbolCollector::collect(IRModule{.files = {file}});
}

// A fresh emitter renders the embedded expression, so the expected text follows the expression
// emitter and no scope or counters from the emitter under test leak into it.
std::string exprText(const IRExpr& value) {
  KotlinEmitter other(moduleSymbols(), "com.example.app");
  return other.expr(value);
}

TEST(KotlinDeclsMembers, Functions) {
  IRFunction greet = withBody(function("greet"));
  // The label "to" becomes the Kotlin parameter, and the differing internal name is bound in the
  // body, as the expected "val name = to" shows.
  greet.params = {param("to", "name", named("String"))};

  IRFunction draw = withBody(function("draw"));
  // The unlabelled x keeps its name, and y has a label equal to its name, so neither gets a
  // rebinding; y's inferred type is written as Any?.
  draw.params = {param(std::nullopt, "x", named("Double")), param("y", "y", inferred()),
                 param("scale", "factor", named("Double"))};
  // The default literal 1 is printed as 1.0 because the parameter is declared Double.
  draw.params[2].defaultValue = intLit("1");
  // A Void result writes no return type after the parameter list.
  draw.returnType = named("Void");

  IRFunction load = withBody(function("load"));
  // The table expects "private suspend fun" even when "open " is passed, so the open prefix does
  // not reach a private function; override goes between private and suspend.
  load.isPrivate = true;
  load.isAsync = true;

  // Built without withBody, area has no body and is emitted as a bare signature; with override
  // set, the open prefix is dropped.
  IRFunction area = function("area");
  area.returnType = named("Double");

  // "when" is a Kotlin keyword and comes out in backticks, and the lone expression 2 is returned
  // as 2.0 because of the Double result.
  IRFunction when = withBody(function("when"), {IRStmt::expr{intLit("2")}});
  when.returnType = named("Double");

  struct Case {
    IRFunction function;
    // When set, the receiver turns the function into an extension, as in "fun String.`when`()".
    std::optional<std::string> receiver;
    bool override;
    std::string open;
    std::string kotlin;
  };
  const std::vector<Case> cases = {
      {greet, std::nullopt, false, "", "fun greet(to: String) {\n    val name = to\n}"},
      {draw, std::nullopt, false, "open ",
       "open fun draw(x: Double, y: Any?, scale: Double = 1.0) {\n    val factor = scale\n}"},
      {load, std::nullopt, false, "open ", "private suspend fun load() {\n}"},
      {load, std::nullopt, true, "", "private override suspend fun load() {\n}"},
      {area, std::nullopt, false, "", "fun area(): Double"},
      {area, std::nullopt, true, "open ", "override fun area(): Double"},
      {when, "String", false, "", "fun String.`when`(): Double {\n    return 2.0\n}"},
  };
  // Each case uses a fresh emitter, so the counts below reflect only this one emission.
  for (const Case& c : cases) {
    KotlinEmitter emitter(moduleSymbols(), "com.example.app");
    Writer writer;
    emitter.emitFunction(c.function, writer, c.receiver, c.override, c.open);
    EXPECT_EQ(written(writer), c.kotlin) << c.function.name;
    // A single frame and a single return type remain, so emitFunction pops whatever it pushed.
    EXPECT_EQ(emitter.scope.names.size(), 1u) << c.function.name;
    EXPECT_EQ(emitter.scope.returnTypes.size(), 1u) << c.function.name;
    EXPECT_EQ(emitter.warnings.size(), 0u) << c.function.name;
  }
}

TEST(KotlinDeclsMembers, OperatorFunctionsAreQuotedAsCountedComments) {
  // "<~" is not a Kotlin identifier, so the function cannot be emitted as written.
  IRFunction less = withBody(function("<~"), {IRStmt::expr{IRExpr::boolLit{true}}});
  less.params = {param(std::nullopt, "lhs", named("Note")), param(std::nullopt, "rhs", named("Note"))};
  less.returnType = named("Bool");
  KotlinEmitter emitter(moduleSymbols(), "com.example.app");
  Writer writer;
  emitter.emitFunction(less, writer, std::nullopt, false, "");
  // Header, signature and body are all prefixed "// ". The body expression is still translated and
  // returned, because the function has a Bool result.
  EXPECT_EQ(written(writer),
            "// tovrane: nicht übersetzt (Operatorfunktion <~):\n"
            "// fun <~(lhs: Note, rhs: Note): Boolean {\n"
            "//     return " + exprText(IRExpr::boolLit{true}) + "\n"
            "// }");
  // One operator function adds exactly one to unsupportedCount and one warning.
  EXPECT_EQ(emitter.unsupportedCount, 1);
  ASSERT_EQ(emitter.warnings.size(), 1u);
  EXPECT_EQ(emitter.warnings.front().message, "Nicht unterstützte Operatorfunktion <~");
  // Names that merely start unusually are no operators.
  for (const char* name : {"_reset", "`default`", "über"}) {
    Writer plain;
    // The same emitter is reused, so the count check after the loop shows that none of these names
    // were treated as operators.
    emitter.emitFunction(withBody(function(name)), plain, std::nullopt, false, "");
    EXPECT_TRUE(text::startsWith(written(plain), "fun ")) << name;
  }
  EXPECT_EQ(emitter.unsupportedCount, 1);
}

TEST(KotlinDeclsMembers, ParametersAreDeclaredUnderNameAndLabel) {
  KotlinEmitter emitter(moduleSymbols(), "com.example.app");
  // Two labels are seeded so the test can show that emitFunction restores them unchanged.
  emitter.scope.returnLabels = {std::nullopt, "c4"};
  IRFunction move = function("move");
  move.params = {param("to", "target", named("Note")), param(std::nullopt, "tint", named("Tint")),
                 param(std::nullopt, "count", named("Int"))};
  // Each parameter is written under its label when it has one, and under its name otherwise.
  EXPECT_EQ(emitter.paramList(move), "to: Note, tint: Tint, count: Int");
  // paramList declares both label and internal name in the innermost frame, which is why "to" and
  // "target" both appear.
  EXPECT_EQ(emitter.scope.names.back(), (NameSet{"to", "target", "tint", "count"}));

  // emitFunction opens its own frame and gives the return labels back.
  Writer writer;
  emitter.emitFunction(move, writer, std::nullopt, false, "");
  // Return labels and the frame count return to their values from before the call.
  EXPECT_EQ(emitter.scope.returnLabels, (std::vector<std::optional<std::string>>{std::nullopt, "c4"}));
  EXPECT_EQ(emitter.scope.names.size(), 1u);
}

// Bodies of one if, switch or expression are returned as a value when the
// function has a result; other bodies are plain statements.
TEST(KotlinDeclsMembers, SingleStatementBodies) {
  // The if has an else branch, so it can stand as a value.
  const IRStmt ifStmt = IRStmt::ifStmt{{IRCondition::bool_{ident("flag")}}, {IRStmt::expr{intLit("1")}},
                                       std::vector<IRStmt>{IRStmt::expr{intLit("2")}}};
  const IRStmt refresh = IRStmt::expr{call(ident("refresh"))};

  // The reference renders the if as an expression at level 0 and the call as a statement at level
  // 1, so the expected lines come from the same emitter code.
  KotlinEmitter reference(moduleSymbols(), "com.example.app");
  Writer asExpression;
  reference.emitStmtAsExpression(ifStmt, asExpression);
  Writer plain;
  plain.level = 1;
  reference.emitStmt(refresh, plain);

  KotlinEmitter emitter(moduleSymbols(), "com.example.app");
  Writer writer;
  writer.level = 1;
  const std::vector<IRStmt> ifBody{ifStmt};
  // With a result of type Int, the first line gains "return " and the later lines keep their
  // relative indentation under writer level 1. Int needs no literal change, so the lines match the
  // reference.
  emitter.emitFunctionBody(ifBody, writer, true, named("Int"));
  const std::vector<std::string> lines = writer.lines();
  const std::vector<std::string> expressionLines = asExpression.lines();
  ASSERT_EQ(lines.size(), expressionLines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], (i == 0 ? "    return " : "    ") + expressionLines[i]);
  }

  Writer unitBody;
  unitBody.level = 1;
  const std::vector<IRStmt> refreshBody{refresh};
  // Without a result, the single statement is emitted exactly as emitStmt would emit it.
  emitter.emitFunctionBody(refreshBody, unitBody, false, std::nullopt);
  EXPECT_EQ(unitBody.lines(), plain.lines());

  Writer uncoerced;
  const std::vector<IRStmt> totalBody{IRStmt::expr{ident("total")}};
  // A result with no known type still returns the expression, only without coercing it to a type.
  emitter.emitFunctionBody(totalBody, uncoerced, true, std::nullopt);
  EXPECT_EQ(uncoerced.lines(), std::vector<std::string>{"return " + exprText(ident("total"))});
}

// Swift: func f() -> Double { switch n { case 0: 1  default: if flag { 2 } else { return 3 } } }
TEST(KotlinDeclsMembers, ReturnedIfAndSwitchValuesTakeTheResultType) {
  // The else branch holds an explicit return of 3, yet in the output it becomes the plain value
  // 3.0 inside the returned when.
  const IRStmt inner = IRStmt::ifStmt{{IRCondition::bool_{ident("flag")}}, {IRStmt::expr{intLit("2")}},
                                      std::vector<IRStmt>{IRStmt::ret{intLit("3")}}};
  // The second case has no patterns and becomes the else branch.
  const IRStmt outer = IRStmt::switchStmt{
      ident("n"), {IRSwitchCase{.patterns = {IRPattern::expr{intLit("0")}}, .body = {IRStmt::expr{intLit("1")}}},
                   IRSwitchCase{.patterns = {}, .body = {inner}}}};
  KotlinEmitter emitter(moduleSymbols(), "com.example.app");
  Writer writer;
  const std::vector<IRStmt> body{outer};
  emitter.emitFunctionBody(body, writer, true, named("Double"));
  // Every integer literal reached through the when and the nested if is printed as a Double: 1.0,
  // 2.0 and 3.0.
  EXPECT_EQ(written(writer), "return when (" + exprText(ident("n")) +
                                 ") {\n"
                                 "    0 -> {\n"
                                 "        1.0\n"
                                 "    }\n"
                                 "    else -> {\n"
                                 "        if (" + exprText(ident("flag")) +
                                 ") {\n"
                                 "            2.0\n"
                                 "        } else {\n"
                                 "            3.0\n"
                                 "        }\n"
                                 "    }\n"
                                 "}");
  // The expected value type is cleared once the body is done, so it cannot affect later
  // expressions.
  EXPECT_FALSE(emitter.scope.valueType.has_value());
  // An if written as an expression elsewhere keeps its values as they are.
  Writer plain;
  emitter.emitStmtAsExpression(inner, plain);
  EXPECT_EQ(plain.lines().at(1), "    2");
}

TEST(KotlinDeclsMembers, Properties) {
  // The computed helper's getter yields 1, so a Double property renders it as 1.0.
  IRProperty ratio = computed("ratio", named("Double"));
  IRProperty size = computed("size", named("Double"));
  // A setter makes the property a var, and the parameter name "val" is a Kotlin keyword, so it is
  // quoted.
  size.setter = std::vector<IRStmt>{};
  size.setterParam = "val";
  IRProperty empty = storedVar("empty", named("Double"));
  // A stored var with an empty getter is emitted as a val with a block getter.
  empty.getter = std::vector<IRStmt>{};
  IRProperty total = storedVar("total", inferred());
  // With no written type, the getter is rendered without any type annotation.
  total.getter = std::vector<IRStmt>{IRStmt::expr{ident("sum")}};
  IRProperty secret = computed("secret", inferred());
  secret.isPrivate = true;
  IRProperty limit = withInit(storedVar("limit", named("Double")), intLit("3"));
  limit.isLet = true;
  // A let without a value is expected as "var count: Int = 0".
  IRProperty count = storedVar("count");
  count.isLet = true;
  IRProperty guessed = withInit(storedVar("guessed", inferred()), ident("start"));
  // Early returns inside a longer getter take the property's type too.
  IRProperty progress = computed("progress", named("Double"));
  // The early return of 0 goes before the getter's existing 1, so both returns are expected as
  // Double.
  progress.getter->insert(progress.getter->begin(), IRStmt::ret{intLit("0")});

  struct Case {
    IRProperty property;
    // These names mark members that the enclosing type must override.
    NameSet protocolMembers;
    std::string kotlin;
  };
  const std::vector<Case> cases = {
      {ratio, {}, "val ratio: Double\n    get() = 1.0"},
      {size, {"size"}, "override var size: Double\n    get() = 1.0\n    set(`val`) {\n    }"},
      {empty, {}, "val empty: Double\n    get() {\n    }"},
      {total, {}, "val total\n    get() = " + exprText(ident("sum"))},
      {secret, {"secret"}, "private override val secret\n    get() = " + exprText(intLit("1"))},
      {limit, {}, "val limit: Double = 3.0"},
      {count, {}, "var count: Int = 0"},
      {storedVar("note", optionalOf(named("Note"))), {}, "var note: Note? = null"},
      {storedVar("note", named("Note")), {"note"}, "override lateinit var note: Note"},
      {storedVar("any", inferred()), {}, "lateinit var any: Any"},
      {guessed, {}, "var guessed: Nothing = " + exprText(ident("start"))},
      {progress, {}, "val progress: Double\n    get() {\n        return 0.0\n        return 1.0\n    }"},
  };
  for (const Case& c : cases) {
    KotlinEmitter emitter(moduleSymbols(), "com.example.app");
    Writer writer;
    MemberNames protocolMembers;
    // The protocol names are wrapped in MemberNames, which is the form emitProperty accepts.
    protocolMembers.add(c.protocolMembers);
    emitter.emitProperty(c.property, writer, protocolMembers);
    EXPECT_EQ(written(writer), c.kotlin) << c.property.name;
    // A stored property joins the current frame; accessors use their own.
    EXPECT_EQ(emitter.scope.knows(c.property.name), !c.property.getter) << c.property.name;
    EXPECT_EQ(emitter.scope.names.size(), 1u) << c.property.name;
  }
}

// Unlike emitProperty, emitStoredProperty leaves the property name undeclared in every case, as
// the check at the end of the loop shows.
TEST(KotlinDeclsMembers, StoredProperties) {
  IRProperty hidden = withInit(storedVar("hidden", named("Double")), intLit("1"));
  hidden.isPrivate = true;
  IRProperty fixed = storedVar("fixed");
  fixed.isLet = true;
  const IRExpr red = member(ident("Tint"), "red");
  const IRExpr other = member(ident("Other"), "red");

  struct Case {
    IRProperty property;
    bool observable;
    bool override;
    std::string open;
    std::string kotlin;
  };
  const std::vector<Case> cases = {
      {withInit(storedVar("x", named("Double")), intLit("1")), false, false, "open ", "open var x: Double = 1.0"},
      {hidden, false, false, "open ", "private var hidden: Double = 1.0"},
      {hidden, false, true, "open ", "private override var hidden: Double = 1.0"},
      {storedVar("count"), true, false, "", "var count by mutableStateOf<Int>(0, neverEqualPolicy())"},
      // A let without value is set by the initializers, so it stays assignable.
      {fixed, true, false, "", "var fixed: Int = 0"},
      {fixed, false, false, "", "var fixed: Int = 0"},
      {withInit(fixed, intLit("2")), false, false, "", "val fixed: Int = 2"},
      {withInit(storedVar("tint", inferred()), other), true, false, "",
       "var tint by mutableStateOf<Nothing>(" + exprText(other) + ", neverEqualPolicy())"},
      {storedVar("note", named("Note")), true, false, "open ", "open lateinit var note: Note"},
      {withInit(storedVar("made", named("Note")), call(ident("Note"))), false, false, "",
       "var made: Note = " + exprText(call(ident("Note")))},
      {storedVar("any", inferred()), false, false, "", "lateinit var any: Any"},
      {storedVar("items", arrayOf(named("String"))), true, false, "",
       "var items by mutableStateOf<MutableList<String>>(mutableListOf<String>(), neverEqualPolicy())"},
  };
  for (const Case& c : cases) {
    KotlinEmitter emitter(moduleSymbols(), "com.example.app");
    Writer writer;
    emitter.emitStoredProperty(c.property, writer, c.observable, c.override, c.open);
    EXPECT_EQ(written(writer), c.kotlin) << c.property.name;
    EXPECT_FALSE(emitter.scope.knows(c.property.name)) << c.property.name;
  }
}

// A stored property without a written type is typed as Swift infers it
// from its initial value: a literal, a module type, a library type's member
// of its own type or its factory; where Swift's type is unknown, Any.
TEST(KotlinDeclsMembers, StoredPropertiesWithoutTypeTakeTheTypeOfTheirValue) {
  // Here the whole Swift source runs through the converter, and the Kotlin output is checked only
  // by searching for fragments.
  const testsupport::ConvertedIdiom converted = testsupport::convertIdiom(testsupport::Idiom{
      .name = "inferredProperties",
      .swift = R"(import SwiftUI
enum Tint { case red }
struct Note {}
class Model: ObservableObject {
    @Published var tint = Tint.red
}
class Holder {
    var count = 1
    var ratio = 2.5
    var title = "a"
    var done = true
    var tint = Tint.red
    var color = Color.red
    var angle = Angle.zero
    var turn = Angle.degrees(90)
    var note = Note()
    var notes = [Note()]
    var unknown = Gadget.make()
}
)",
      .kotlin = {}});
  const std::string kotlin = converted.joined();
  for (const char* fragment :
       {"var count: Int = 1", "var ratio: Double = 2.5", "var title: String = \"a\"", "var done: Boolean = true",
        "var tint: Tint = Tint.red", "var color: Color = Color.red", "var angle: Angle = Angle.zero",
        "var turn: Angle = Angle.degrees(90.0)", "var note: Note = Note()", "var notes: MutableList<Note> = ",
        "var unknown: Any = ", "var tint by mutableStateOf<Tint>(Tint.red, neverEqualPolicy())"}) {
    EXPECT_NE(kotlin.find(fragment), std::string::npos) << fragment << "\n" << kotlin;
  }

  KotlinEmitter emitter(moduleSymbols(), "com.example.app");
  IRProperty property = storedVar("x", inferred());
  // An inferred type with no initialiser gives Any, and a written type such as Float is passed
  // through as is.
  EXPECT_EQ(emitter.propType(property), "Any");
  property.type = named("Float");
  EXPECT_EQ(emitter.propType(property), "Float");
}

}  // namespace
}  // namespace tovrane
