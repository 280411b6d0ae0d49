/*
 * Checks how the Kotlin emitter turns IR statements into Kotlin text through the statements
 * Harness. Most cases build IR, emit it, and compare the result with an expected template whose
 * {0}, {1} slots h.kotlin fills from the listed leaf expressions. Other tests first set the
 * emitter's scope (return types, return labels, state and binding fields) to select a rule. Some
 * convert whole Swift sources with kotlinOf and look for fragments with holdsAll. Touch lines are
 * the re-assignments that follow an in-place change of an observed value; they are checked both
 * from hand-built IR and from Swift. Further tests check that declared names end up in the right
 * scope frame, and that unsupported statements are counted and warned.
 */
#include <gtest/gtest.h>

#include "tests/backend/StatementHarness.hpp"

namespace tovrane {
namespace {

using namespace statements;

// Each check builds a fresh Harness, so no case's scope, counts or warnings carry over into the
// next one.
TEST(KotlinStatements, EachStatementRule) {
  const auto check = [&](const EmitCase& c) {
    Harness h;
    const std::string expected = h.kotlin(c.expected, c.leaves);
    EXPECT_EQ(h.emit(c.input), expected) << c.name;
  };
  check({"expression", {exprStmt(ident("x"))}, "{0}", {ident("x")}});
  check({"let without type", {local("sum", inferred(), true, call(ident("total")))}, "val sum = {0}",
         {call(ident("total"))}});
  // Worked example: the Int literal 1 stored into a var declared Double is written 1.0, so the
  // literal takes the declared type rather than its own.
  check({"var with type coerces its literal", {local("ratio", named("Double"), false, intLit("1"))},
        "var ratio: Double = 1.0"});
  check({"typed without value", {local("count", named("Int"), false, std::nullopt)}, "var count: Int"});
  // With neither a Kotlin type nor an initial value to go by, the local falls back to the nullable
  // Any? and stays a var.
  check({"no Kotlin type and no value", {local("thing", inferred(), false, std::nullopt)}, "var thing: Any?"});
  // A Kotlin keyword used as a name is wrapped in backticks, here `in`. The destructure case below
  // does the same for `object` while leaving _ bare.
  check({"keyword name", {local("in", inferred(), true, call(ident("total")))}, "val `in` = {0}",
         {call(ident("total"))}});
  check({"destructure", {IRStmt::destructure{{"first", "_", "object"}, ident("pair")}},
        "val (first, _, `object`) = {0}", {ident("pair")}});
  check({"compound assignment", {assign(ident("x"), "+=", intLit("1"))}, "{0} += {1}", {ident("x"), intLit("1")}});
  // Assigning to _ drops the target and keeps only the value as an expression statement, so
  // whatever the value does still runs.
  check({"assignment to _ keeps only the value", {assign(ident("_"), "=", ident("x"))}, "{0}", {ident("x")}});
  check({"bare return", {ret()}, "return"});
  check({"return without known type", {ret(intLit("2"))}, "return {0}", {intLit("2")}});
  check({"throw", {IRStmt::throwStmt{ident("x")}}, "throw SwiftError({0})", {ident("x")}});
  check({"break and continue", {breakStmt(), continueStmt()}, "break\ncontinue"});
  // An optional binding becomes a val followed by a null test. The guard's block runs when the
  // negated test holds, and the bound name stays visible after the block.
  check({"guard with optional binding", {guardStmt({bind("found", ident("y"))}, {ret()})},
        "val found = {0}\nif (!(found != null)) {\n    return\n}", {ident("y")}});
  // With no tests the condition is the constant false, so the block is written but never runs.
  check({"guard without tests", {guardStmt({}, {ret()})}, "if (false) {\n    return\n}"});
  // Each test is negated on its own and the results are joined with ||, so the block runs as soon
  // as any one test fails.
  check({"guard with two tests", {guardStmt({test(ident("a")), test(ident("b"))}, {ret()})},
        "if (!({0}) || !({1})) {\n    return\n}", {ident("a"), ident("b")}});
  // The case pattern's subject is stored once in sw1 and tested with is. The payload name r is
  // bound only after the guard block, by casting sw1 to the case class and reading its payload
  // field, radius here.
  check({"guard binds a payload after its block",
        {guardStmt({casePattern(enumCase("circle", {"r"}), ident("shape"))}, {ret()})},
        "val sw1 = {0}\nif (!(sw1 is Shape.circle)) {\n    return\n}\nval r = (sw1 as Shape.circle).radius",
        {ident("shape")}});
  // «case .rect(let w?, _)»: an optional pattern binds the unwrapped name.
  check({"payload bindings that are no plain names",
        {guardStmt({casePattern(enumCase("rect", {"w?", std::nullopt}), ident("shape"))}, {ret()})},
        "val sw1 = {0}\nif (!(sw1 is Shape.rect)) {\n    return\n}\nval w = (sw1 as Shape.rect).width",
        {ident("shape")}});
  // «case .rect(let w?, 1)»: a value in the payload is a test the Kotlin
  // does not make, a counted place.
  check({"a value in the payload",
        {guardStmt({casePattern(enumCase("rect", {"w?", "1"}), ident("shape"))}, {ret()})},
        "val sw1 = {0}\nif (!(sw1 == TODO(\"tovrane: .rect(w?, 1)\"))) {\n    return\n}",
        {ident("shape")}});
  // A tuple target is first stored in the temporary tuple1, and each element is then assigned from
  // tuple1's componentN() in order.
  check({"assignment to a tuple takes the components",
        {assign(pairOf(ident("a"), ident("b")), "=", ident("pair"))},
        "val tuple1 = {0}\n{1} = tuple1.component1()\n{2} = tuple1.component2()",
        {ident("pair"), ident("a"), ident("b")}});
  // A discarded element skips its assignment but keeps its position, so b still reads component2()
  // rather than component1().
  check({"a discarded tuple element is not assigned", {assign(pairOf(ident("_"), ident("b")), "=", ident("pair"))},
        "val tuple1 = {0}\n{1} = tuple1.component2()", {ident("pair"), ident("b")}});
  check({"for in", {forIn("item", ident("items"), {continueStmt()})}, "for (item in {0}) {\n    continue\n}",
        {ident("items")}});
  // The pattern text is normalized: "(key,value)" is written as the Kotlin destructuring (key,
  // value).
  check({"for in over a tuple pattern", {forIn("(key,value)", ident("pair"), {breakStmt()})},
        "for ((key, value) in {0}) {\n    break\n}", {ident("pair")}});
  // In "(_, in ,)" the empty trailing element is dropped, the discard is kept and the keyword is
  // escaped; an empty Swift body gives empty braces.
  check({"tuple pattern with discard and keyword", {forIn("(_, in ,)", ident("pair"), {})},
        "for ((_, `in`) in {0}) {\n}", {ident("pair")}});
  // Each nested tuple gets a numbered temporary, tuple1 then tuple2, in the for pattern. Each
  // temporary is then unpacked by a val at the top of the body, ahead of the original statements.
  check({"nested tuple patterns are unpacked at the top of the body",
        {forIn("(i,(a,(b,c)))", ident("rows"), {breakStmt()})},
        "for ((i, tuple1) in {0}) {\n    val (a, tuple2) = tuple1\n    val (b, c) = tuple2\n    break\n}",
        {ident("rows")}});
  check({"plain while", {whileLoop({test(ident("flag"))}, {breakStmt()})}, "while ({0}) {\n    break\n}",
        {ident("flag")}});
  // A binding cannot sit in the while condition, so the loop becomes while (true). The binding
  // goes at the top, followed by a break when the combined test fails, and only then the body.
  check({"while with a binding loops until the test fails",
        {whileLoop({bind("next", ident("y")), test(ident("flag"))}, {continueStmt()})},
        "while (true) {\n    val next = {0}\n    if (!(next != null && {1})) break\n    continue\n}",
        {ident("y"), ident("flag")}});
  check({"repeat while", {IRStmt::repeatWhile{{continueStmt()}, ident("flag")}}, "do {\n    continue\n} while ({0})",
        {ident("flag")}});
  // A catch without a pattern is written as catching Exception bound to the name error.
  check({"do catch", {IRStmt::doCatch{{exprStmt(ident("x"))}, std::vector<IRStmt>{exprStmt(ident("y"))}, std::nullopt}},
        "try {\n    {0}\n} catch (error: Exception) {\n    {1}\n}", {ident("x"), ident("y")}});
  // A `do` without a catch clause catches nothing: what it throws goes on.
  check({"do without catch", {IRStmt::doCatch{{exprStmt(ident("x"))}, std::nullopt, std::nullopt}},
        "try {\n    {0}\n} finally {\n}", {ident("x")}});
  // The defer body is written in place after a marker comment, not moved to the end of the block.
  // UnsupportedIsCountedAndDeferOnlyWarned checks the warning this raises.
  check({"defer runs in place", {IRStmt::defer_{{breakStmt()}}}, "// tovrane: defer-Block (bitte prüfen)\nbreak"});
  // A local type statement writes no line where it stands; the type's declaration is written at
  // file level instead.
  check({"local type leaves no line", {IRStmt::localType{typeDecl(IRTypeKind::struct_, "Row")}}, ""});
}

TEST(KotlinStatements, ReturnsFollowTheInnermostLabelAndResultType) {
  Harness h;
  // With Double on top of scope.returnTypes, the Int literal 2 is written 2.0.
  h.emitter.scope.returnTypes.push_back(named("Double"));
  EXPECT_EQ(h.emit({ret(intLit("2"))}), "return 2.0");
  // A labelled return leaves a lambda; its value is never coerced.
  h.emitter.scope.returnLabels.push_back("c3");
  // Both returns take the innermost label c3. The literal stays 2 even though Double is still on
  // the returnTypes stack.
  EXPECT_EQ(h.emit({ret(intLit("2")), ret()}), h.kotlin("return@c3 {0}\nreturn@c3", {intLit("2")}));
}

TEST(KotlinStatements, UnsupportedIsCountedAndDeferOnlyWarned) {
  Harness h;
  // currentFile is set so that every warning raised below carries Flow.swift as its file.
  h.emitter.currentFile = "Flow.swift";
  EXPECT_EQ(h.emit({IRStmt::unsupported{"fallthrough"}, IRStmt::defer_{{}}}),
            "TODO(\"tovrane: fallthrough\")\n// tovrane: defer-Block (bitte prüfen)");
  // Only the unsupported fallthrough is counted. The empty defer adds a warning but no count,
  // which gives two warnings against one count.
  EXPECT_EQ(h.emitter.unsupportedCount, 1);
  ASSERT_EQ(h.emitter.warnings.size(), 2u);
  EXPECT_EQ(h.emitter.warnings[0], (ConversionWarning{"Flow.swift", "Nicht unterstützte Anweisung", "fallthrough"}));
  EXPECT_EQ(h.emitter.warnings[1],
            (ConversionWarning{"Flow.swift", "defer wird am Ende des Blocks nicht automatisch ausgeführt", "defer"}));
}

// The statements run in the harness's outermost frame. Names declared directly there stay known: a
// let, a destructure's parts, a guard's binding and a local function. The for loop's pattern names
// and body locals, and the catch's error, belong to inner frames.
TEST(KotlinStatements, DeclaredNamesLiveInTheirFrames) {
  Harness h;
  h.emit({local("total", inferred(), true, intLit("0")),
          IRStmt::destructure{{"left", "right"}, ident("pair")},
          forIn("(k,v)", ident("pair"), {local("inner", inferred(), true, intLit("1"))}),
          IRStmt::doCatch{{}, std::vector<IRStmt>{}, std::nullopt},
          guardStmt({bind("unwrapped", ident("y"))}, {ret()}),
          IRStmt::localFunc{function("helper")}});
  for (const char* name : {"total", "left", "right", "unwrapped", "helper"}) {
    EXPECT_TRUE(h.emitter.scope.knows(name)) << name;
  }
  for (const char* name : {"k", "v", "inner", "error"}) EXPECT_FALSE(h.emitter.scope.knows(name)) << name;
  // Exactly one frame is left after emit, so every inner frame the loop and the catch opened was
  // popped again.
  EXPECT_EQ(h.emitter.scope.names.size(), 1u);
}

// A value takes the type of the place it is stored in: a local's or a
// property's, written or of its own, also where a local hides a property.
TEST(KotlinStatements, AssignedValuesTakeTheTypeOfTheirTarget) {
  // Each assignment takes its target's type: total = 0 becomes 0.0, self.scale = -2 becomes -2f,
  // and [] becomes a typed mutableSetOf or mutableMapOf. The local scale: Int hides the Float
  // property, so scale = 0 keeps no suffix. The trailing \n keeps "scale = 0" from matching as the
  // prefix of a longer line.
  const std::string kotlin = kotlinOf(R"(enum Direction { case north, south }
class Store {
    var total: Double = 0
    var scale: Float = 1
    var tags: Set<String> = []
    var counts: [String: Int] = [:]
    func update(x: Double) {
        var heading: Direction = .south
        heading = .north
        total = 0
        self.scale = -2
        total += 1
        total = x
        tags = []
        tags = ["a"]
        counts = [:]
        var scale: Int = 1
        scale = 0
    }
}
)");
  EXPECT_TRUE(holdsAll(kotlin, {"heading = Direction.north", "total = 0.0", "this.scale = -2f", "total += 1.0",
                                "total = x", "tags = mutableSetOf<String>()", "tags = mutableSetOf<String>(\"a\")",
                                "counts = mutableMapOf<String, Int>()", "var scale: Int = 1", "scale = 0\n"}));
}

// Touch lines re-assign a Compose-observed value after an in-place change.
TEST(KotlinStatements, TouchLinesAfterInPlaceMutation) {
  const IRExpr self = IRExpr::selfRef{};
  const IRExpr done = member(subscript(ident("items"), ident("i")), "done");
  const auto check = [&](const EmitCase& c) {
    Harness h;
    // items and flag are named as state fields and a as a binding field. After an in-place change
    // through one of them, the expected text adds a line assigning the field to itself through
    // this.
    h.emitter.scope.stateFields = {"items", "flag"};
    h.emitter.scope.bindingFields = {"a"};
    const std::string expected = h.kotlin(c.expected, c.leaves);
    EXPECT_EQ(h.emit(c.input), expected) << c.name;
  };
  check({"append to a state field", {exprStmt(call(member(ident("items"), "append"), {arg(ident("x"))}))},
        "{0}\nthis.items = this.items", {call(member(ident("items"), "append"), {arg(ident("x"))})}});
  check({"append through self", {exprStmt(call(member(member(self, "items"), "append"), {arg(ident("x"))}))},
        "{0}\nthis.items = this.items", {call(member(member(self, "items"), "append"), {arg(ident("x"))})}});
  check({"append through optional chaining",
        {exprStmt(call(member(IRExpr::postfix{ident("items"), "?"}, "append"), {arg(ident("x"))}))},
        "{0}\nthis.items = this.items",
        {call(member(IRExpr::postfix{ident("items"), "?"}, "append"), {arg(ident("x"))})}});
  check({"the module's own mutating method on an element",
         {exprStmt(call(member(subscript(ident("items"), ident("i")), "markDone")))},
         "{0}\nthis.items = this.items", {call(member(subscript(ident("items"), ident("i")), "markDone"))}});
  check({"method that does not mutate", {exprStmt(call(member(ident("items"), "filter")))}, "{0}",
        {call(member(ident("items"), "filter"))}});
  // Under try the mutating call gets no touch line; only the call is written.
  check({"mutating call under try", {exprStmt(IRExpr::tryExpr{call(member(ident("items"), "append")), "try"})},
        "{0}", {IRExpr::tryExpr{call(member(ident("items"), "append")), "try"}}});
  // toggle becomes a negating assignment of the name itself, and no touch line follows because the
  // field is assigned whole.
  check({"toggle of a plain name", {exprStmt(call(member(ident("flag"), "toggle")))}, "{0} = !{0}", {ident("flag")}});
  // When the toggled Bool sits inside a subscripted element of items, the negation is followed by
  // a touch line for items.
  check({"toggle inside a subscripted state field", {exprStmt(call(member(done, "toggle")))},
        "{0} = !{0}\nthis.items = this.items", {done}});
  // A value stored through a subscript is wrapped in valueCopy. The Bool literal in the next case
  // is written as it is.
  check({"assignment through a subscript", {assign(subscript(ident("items"), ident("i")), "=", ident("x"))},
        "{0} = valueCopy({1})\nthis.items = this.items", {subscript(ident("items"), ident("i")), ident("x")}});
  check({"assignment through a member", {assign(done, "=", IRExpr::boolLit{true})}, "{0} = {1}\nthis.items = this.items",
        {done, IRExpr::boolLit{true}}});
  check({"assignment through a member of a binding", {assign(member(ident("a"), "done"), "=", ident("x"))},
         "{0} = valueCopy({1})\nthis.a = this.a", {member(ident("a"), "done"), ident("x")}});
  check({"append to a binding", {exprStmt(call(member(ident("a"), "append"), {arg(ident("x"))}))},
         "{0}\nthis.a = this.a", {call(member(ident("a"), "append"), {arg(ident("x"))})}});
  // What x holds is not known here: it is stored as a copy, which copies
  // where it runs a value Swift would copy.
  check({"assignment of a whole binding", {assign(ident("a"), "=", ident("x"))}, "{0} = valueCopy({1})",
         {ident("a"), ident("x")}});
  // Assigning the whole field needs no touch line, but the value is still passed through
  // valueCopy.
  check({"assignment of a whole state field", {assign(ident("items"), "=", ident("x"))}, "{0} = valueCopy({1})",
        {ident("items"), ident("x")}});
}

// A Kotlin string never changes: appending to a Swift one stores the longer
// string in its place, wherever that place is; an array still appends.
TEST(KotlinStatements, AppendingToAStringStoresALongerOne) {
  // text, note.text and lines[0] are all strings, so append becomes +=. lines itself is an array
  // and keeps append.
  const std::string kotlin = kotlinOf(R"(struct Note { var text = "" }
class Log {
    var lines: [String] = [""]
    var note = Note()
    func add(_ word: String, mark: Character) {
        var text = "a"
        text.append(word)
        text.append(mark)
        note.text.append(word)
        lines[0].append(word)
        lines.append(word)
    }
}
)");
  EXPECT_TRUE(holdsAll(kotlin, {"text += word\n", "text += mark\n", "note.text += word\n", "lines[0] += word\n",
                                "lines.append(word)\n"}));
}

// A change through a value of an observable class of the module, however
// the value is known to be one, re-assigns the observed property it went through.
TEST(KotlinStatements, TouchLinesThroughValuesOfObservableClasses) {
  // model is a parameter, local a local value and shared a top-level let, all of the observable
  // class Model. Each change to the @Published items gets a touch line through that same value.
  // The change to other, which has no @Published, is followed directly by the next statement with
  // no touch line.
  const std::string kotlin = kotlinOf(R"(class Model: ObservableObject {
    @Published var items: [Int] = []
    var other: [Int] = []
}
let shared = Model()
func clear(model: Model) {
    model.items.removeAll()
    model.other.removeAll()
    let local = Model()
    local.items.append(1)
    shared.items.append(2)
}
)");
  EXPECT_TRUE(holdsAll(kotlin, {"model.items.removeAll()\n    model.items = model.items\n    model.other.removeAll()\n    val",
                                "local.items.append(1)\n    local.items = local.items",
                                "shared.items.append(2)\n    shared.items = shared.items"}));
}

// touchLine returns the re-assignment text for an expression, or nullopt. A keyword field is
// escaped, and a bare self names no field, so it gives nothing. A call whose callee is a state
// field's name gives that field's touch line.
TEST(KotlinStatements, TouchLineKeywordsAndSelf) {
  Harness h;
  h.emitter.scope.stateFields = {"in"};
  EXPECT_EQ(h.emitter.touchLine(member(IRExpr::selfRef{}, "in")), "this.`in` = this.`in`");
  EXPECT_EQ(h.emitter.touchLine(IRExpr::selfRef{}), std::nullopt);
  EXPECT_EQ(h.emitter.touchLine(call(ident("in"))), "this.`in` = this.`in`");
}

}  // namespace
}  // namespace tovrane
