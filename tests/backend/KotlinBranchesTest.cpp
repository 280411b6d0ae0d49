// Conditions, patterns, switches, if chains and expression bodies.
#include <gtest/gtest.h>

#include "tests/backend/StatementHarness.hpp"

namespace tovrane {
namespace {

using namespace statements;

// Joining with line breaks lets a list of written lines be compared with one expected text.
std::string lines(const std::vector<std::string>& texts) { return text::join(texts, "\n"); }

// name > number
IRExpr above(std::string name, std::string number) {
  // Swift's name > number as an IR binary expression, used as the condition of a guarded pattern.
  return IRExpr::binary{ident(std::move(name)), ">", intLit(std::move(number))};
}

// conditionParts splits a Swift condition list into three lists: prelude lines that store values,
// predicates that are joined into the test, and binding lines that run once the test holds. An
// optional binding stores its value and tests it against null. Each case pattern stores its
// subject in a fresh swN variable, even when the same subject n appears twice (sw6 and sw7).
TEST(KotlinConditions, SplitIntoPreludeTestsAndBindings) {
  Harness h;
  // Starting the counter at 4 makes the case-pattern variables sw5 to sw8, so the test also checks
  // that the numbers continue from the counter.
  h.emitter.labelCounter = 4;
  // The conditions are an optional binding, a plain test, a payload case, a range, a value and a
  // payload-free case. Only the four case patterns take numbers.
  const KotlinEmitter::CondParts parts = h.emitter.conditionParts(
      {bind("v", ident("y")), test(ident("flag")), casePattern(enumCase("circle", {"r"}), ident("shape")),
        casePattern(valuePattern(range(intLit("1"), "...", intLit("5"))), ident("n")),
        casePattern(valuePattern(intLit("0")), ident("n")), casePattern(enumCase("north"), ident("dir"))});
  // h.kotlin fills each {i} in the text with the Kotlin written for the i-th expression given.
  EXPECT_EQ(lines(parts.prelude),
            h.kotlin("val v = {0}\nval sw5 = {1}\nval sw6 = {2}\nval sw7 = {2}\nval sw8 = {3}",
                     {ident("y"), ident("shape"), ident("n"), ident("dir")}));
  // A payload case is tested with is against its class, a range with in, a value with ==, and a
  // payload-free case compares against the enumeration's entry.
  EXPECT_EQ(lines(parts.predicates),
            h.kotlin("v != null\n{0}\nsw5 is Shape.circle\nsw6 in {1}\nsw7 == {2}\nsw8 == Direction.north",
                     {ident("flag"), range(intLit("1"), "...", intLit("5")), intLit("0")}));
  // Only the circle pattern binds a name, and it reads the payload through a cast of the stored
  // subject.
  EXPECT_EQ(lines(parts.bindingLines), "val r = (sw5 as Shape.circle).radius");
  EXPECT_TRUE(h.emitter.scope.knows("v"));
  EXPECT_TRUE(h.emitter.scope.knows("r"));
  // Four case patterns took four numbers: 4 + 4 = 8.
  EXPECT_EQ(h.emitter.labelCounter, 8);
}

// A wildcard pattern still stores its subject in a variable, but its predicate is the literal true
// and it binds nothing.
TEST(KotlinConditions, WildcardCaseConditionMatchesEverything) {
  Harness h;
  const KotlinEmitter::CondParts parts = h.emitter.conditionParts({casePattern(wildcard(), ident("x"))});
  EXPECT_EQ(lines(parts.prelude), h.kotlin("val sw1 = {0}", {ident("x")}));
  EXPECT_EQ(lines(parts.predicates), "true");
  EXPECT_TRUE(parts.bindingLines.empty());

  // if case let v = x: the value under a name.
  const KotlinEmitter::CondParts bound = h.emitter.conditionParts({casePattern(binding("v"), ident("x"))});
  EXPECT_EQ(lines(bound.predicates), "true");
  // A binding of the whole value has the always-true predicate and writes its name as a copy of
  // the stored subject, which enters the scope.
  EXPECT_EQ(lines(bound.bindingLines), "val v = sw2");
  EXPECT_TRUE(h.emitter.scope.knows("v"));
}

// patternTest writes one pattern against a subject already held in the variable s. It returns the
// text that tests s and the lines that bind payload names. The hint names an enumeration to prefer
// when several define the case.
TEST(KotlinPatterns, EnumCasesResolveToModuleEnumerations) {
  struct Case {
    std::string name;
    IRPattern pattern;
    std::optional<std::string> hint;
    std::string test;
    std::string bindings;
  };
  // Each case gets a fresh harness, so nothing carries over between rows.
  const auto check = [&](const Case& c) {
    Harness h;
    // The pattern is tested against the variable name s, which appears in every binding line.
    const KotlinEmitter::PatternTest result = h.emitter.patternTest(c.pattern, "s", c.hint);
    EXPECT_EQ(result.test, c.test) << c.name;
    EXPECT_EQ(lines(result.bindingLines), c.bindings) << c.name;
    // Every row here resolves to a module enumeration, so none leaves a placeholder.
    EXPECT_EQ(h.emitter.unsupportedCount, 0) << c.name;
  };
  // A discarded position binds nothing. A name at the second position reads rect's second payload
  // field, height.
  check({"payload with a discarded position", enumCase("rect", {std::nullopt, "h"}), std::nullopt, "is Shape.rect",
        "val h = (s as Shape.rect).height"});
  check({"more bindings than values", enumCase("rect", {"w", "h", "extra"}), std::nullopt, "is Shape.rect",
        "val w = (s as Shape.rect).width\nval h = (s as Shape.rect).height"});
  check({"keyword binding", enumCase("circle", {"in"}), std::nullopt, "is Shape.circle",
        "val `in` = (s as Shape.circle).radius"});
  // A sealed enumeration's case without payload is compared by its entry, without is; a payload
  // case is tested with is even when nothing is bound.
  check({"payload-free case of a sealed enumeration", enumCase("empty"), std::nullopt, "Shape.empty", ""});
  check({"payload case matched without bindings", enumCase("circle"), std::nullopt, "is Shape.circle", ""});
  check({"keyword case", enumCase("object"), std::nullopt, "Token.`object`", ""});
  check({"case in backquotes", enumCase("`object`"), "Token", "Token.`object`", ""});
  check({"binding of the whole value", binding("in"), std::nullopt, "else", "val `in` = s"});
  // Light and Power both define on. Without a hint the first enumeration wins.
  check({"shared case name takes the first enumeration", enumCase("on"), std::nullopt, "Light.on", ""});
  // The hint names Power, which has on, so Power is chosen.
  check({"hint picks among shared case names", enumCase("on"), "Power", "Power.on", ""});
  // Direction has no on, so the hint is dropped and the first enumeration is used again.
  check({"hint without that case is ignored", enumCase("on"), "Direction", "Light.on", ""});
  check({"wildcard", wildcard(), std::nullopt, "else", ""});
}

TEST(KotlinPatterns, CaseOfNoModuleEnumerationIsAPlaceholder) {
  Harness h;
  h.emitter.currentFile = "Match.swift";
  // The hint is empty, so only the case name can resolve the enumeration, and it finds none.
  const KotlinEmitter::PatternTest result = h.emitter.patternTest(enumCase("some", {"x", std::nullopt}), "s", {});
  EXPECT_EQ(result.test, "TODO(\"tovrane: .some(x, _)\")");
  EXPECT_TRUE(result.bindingLines.empty());
  EXPECT_EQ(h.emitter.unsupportedCount, 1);
  ASSERT_EQ(h.emitter.warnings.size(), 1u);
  EXPECT_EQ(h.emitter.warnings[0], (ConversionWarning{"Match.swift", "Unbekannter Enum-Fall .some", ".some(x, _)"}));
}

// A value pattern yields only the right-hand side: a range becomes "in" followed by the range, any
// other value its own Kotlin text. The caller puts the subject and the == in front when it needs
// them.
TEST(KotlinPatterns, ValuePatterns) {
  Harness h;
  const IRExpr halfOpen = range(intLit("1"), "..<", intLit("10"));
  // A half-open range is written through the general expression writer, as h.text shows.
  EXPECT_EQ(h.emitter.patternTest(valuePattern(halfOpen), "s", {}).test, "in " + h.text(halfOpen));
  EXPECT_EQ(h.emitter.patternTest(valuePattern(intLit("3")), "s", {}).test, h.text(intLit("3")));
}

// switchEnum picks the one enumeration that defines every enum case of the switch, ignoring value
// patterns. It gives none when two enumerations fit, when no single one fits, and when there are
// no enum cases at all.
TEST(KotlinSwitch, InfersTheEnumeration) {
  Harness h;
  // Builds a case for each enum name and always adds a value case, so every list has a pattern
  // switchEnum must skip.
  const auto cases = [](std::vector<std::string> names) {
    std::vector<IRSwitchCase> list;
    for (std::string& name : names) list.push_back(caseOf({enumCase(std::move(name))}, {}));
    list.push_back(caseOf({valuePattern(intLit("1"))}, {}));
    return list;
  };
  EXPECT_EQ(h.emitter.switchEnum(ident("x"), cases({"north", "west"})), "Direction");
  // Light and Power both have on and off, so the choice is ambiguous.
  EXPECT_EQ(h.emitter.switchEnum(ident("x"), cases({"on", "off"})), std::nullopt);
  // Only Power has surge, which settles the choice between the two.
  EXPECT_EQ(h.emitter.switchEnum(ident("x"), cases({"on", "surge"})), "Power");
  // north and on belong to different enumerations, so no single one fits.
  EXPECT_EQ(h.emitter.switchEnum(ident("x"), cases({"north", "on"})), std::nullopt);
  EXPECT_EQ(h.emitter.switchEnum(ident("x"), cases({})), std::nullopt);
  h.emitter.scope.typeName = "Shape";
  // With self as the subject the current type is taken from scope.typeName, even though Shape does
  // not define north.
  EXPECT_EQ(h.emitter.switchEnum(IRExpr::selfRef{}, cases({"north"})), "Shape");
}

// A switch becomes a Kotlin when. Several patterns in one case are joined with commas, a switch
// without default gets an empty else branch, and a break in a case writes nothing. A payload
// binding makes the subject a val in the when's head, so the binding lines can cast it.
TEST(KotlinSwitch, WritesWhen) {
  // After each switch the counter has taken exactly one number and every scope frame the switch
  // opened is closed again.
  const auto check = [&](const EmitCase& c) {
    Harness h;
    const std::string expected = h.kotlin(c.expected, c.leaves);
    EXPECT_EQ(h.emit(c.input), expected) << c.name;
    // The counter moves to 1 even in rows that write no sw variable, so each switch takes a number
    // whether it needs one or not.
    EXPECT_EQ(h.emitter.labelCounter, 1) << c.name;
    EXPECT_EQ(h.emitter.scope.names.size(), 1u) << c.name;
  };
  check({"plain enumeration with default",
        {switchStmt(ident("dir"), {caseOf({enumCase("north"), enumCase("south")}, {exprStmt(ident("x"))}),
                                 caseOf({}, {exprStmt(ident("y"))})})},
        "when ({0}) {\n"
        "    Direction.north, Direction.south -> {\n"
        "        {1}\n"
        "    }\n"
        "    else -> {\n"
        "        {2}\n"
        "    }\n"
        "}",
        {ident("dir"), ident("x"), ident("y")}});
  check({"payload bindings on the subject variable",
        {switchStmt(ident("shape"), {caseOf({enumCase("circle", {"r"})}, {exprStmt(ident("x"))}),
                                   caseOf({enumCase("rect", {std::nullopt, "h"})}, {breakStmt()})})},
        "when (val sw1 = {0}) {\n"
        "    is Shape.circle -> {\n"
        "        val r = (sw1 as Shape.circle).radius\n"
        "        {1}\n"
        "    }\n"
        "    is Shape.rect -> {\n"
        "        val h = (sw1 as Shape.rect).height\n"
        "    }\n"
        "    else -> {}\n"
        "}",
        {ident("shape"), ident("x")}});
  // A wildcard beside a value makes the whole case match everything, so it is written as the else
  // branch.
  check({"values, ranges and a wildcard beside a value",
        {switchStmt(ident("n"),
                  {caseOf({valuePattern(intLit("0"))}, {breakStmt()}),
                   caseOf({valuePattern(range(intLit("1"), "..<", intLit("10"))),
                           valuePattern(range(intLit("10"), "...", intLit("20")))},
                          {exprStmt(ident("x"))}),
                   caseOf({valuePattern(intLit("99")), wildcard()}, {exprStmt(ident("y"))})})},
        "when ({0}) {\n"
        "    {1} -> {\n"
        "    }\n"
        "    in {2}, in {3} -> {\n"
        "        {4}\n"
        "    }\n"
        "    else -> {\n"
        "        {5}\n"
        "    }\n"
        "}",
        {ident("n"), intLit("0"), range(intLit("1"), "..<", intLit("10")), range(intLit("10"), "...", intLit("20")),
        ident("x"), ident("y")}});
  // A tuple subject is compared as a whole value against the tuple pattern.
  check({"tuples",
        {switchStmt(pairOf(ident("a"), ident("b")), {caseOf({valuePattern(pairOf(intLit("0"), intLit("0")))},
                                                          {exprStmt(ident("x"))})})},
        "when ({0}) {\n"
        "    {1} -> {\n"
        "        {2}\n"
        "    }\n"
        "    else -> {}\n"
        "}",
        {pairOf(ident("a"), ident("b")), pairOf(intLit("0"), intLit("0")), ident("x")}});
  check({"cases of the inferred enumeration",
        {switchStmt(ident("x"), {caseOf({enumCase("on")}, {}), caseOf({enumCase("surge")}, {})})},
        "when ({0}) {\n"
        "    Power.on -> {\n"
        "    }\n"
        "    Power.surge -> {\n"
        "    }\n"
        "    else -> {}\n"
        "}",
        {ident("x")}});
  // Even with no cases, the when still gets an else branch.
  check({"no cases", {switchStmt(ident("x"), {})}, "when ({0}) {\n    else -> {}\n}", {ident("x")}});
}

TEST(KotlinSwitch, WithoutDefaultFailsOnlyWhereKotlinMustSeeTheEnd) {
  // A statement switch runs on when no case matches (a case resolved
  // wrongly must not end the app); it fails where Kotlin needs the `when`
  // to end in every case: each case leaves, or assigns a local that has no
  // value yet.
  const std::string runsOn = "    else -> {}\n}";
  // The branch written when Kotlin must see every path end; the message is kept as the runtime
  // error text.
  const std::string fails = "    else -> error(\"unerwarteter Fall\")\n}";
  const auto cases = [](std::vector<IRStmt> north, std::vector<IRStmt> south) {
    return std::vector<IRSwitchCase>{caseOf({enumCase("north")}, std::move(north)),
                                     caseOf({enumCase("south")}, std::move(south))};
  };
  const struct {
    const char* name;
    std::vector<IRStmt> input;
    // Each row refers to one of the two endings above instead of copying it.
    const std::string& end;
  } rows[] = {
      {"every case returns", {switchStmt(ident("dir"), cases({ret(intLit("1"))}, {ret(intLit("2"))}))}, fails},
      {"one case returns", {switchStmt(ident("dir"), cases({ret(intLit("1"))}, {exprStmt(ident("x"))}))}, runsOn},
      {"the other case stops the app",
       {switchStmt(ident("dir"), cases({ret(intLit("1"))}, {exprStmt(call(ident("fatalError")))}))}, fails},
      {"assigns a local without value",
       {local("label", named("String"), true, std::nullopt),
        switchStmt(ident("dir"), cases({assign(ident("label"), "=", stringLit("n"))},
                                       {ifStmt({test(ident("a"))}, {assign(ident("label"), "=", stringLit("s"))},
                                               std::vector<IRStmt>{assign(ident("label"), "=", stringLit("t"))})}))},
       fails},
      {"assigns a local that has a value",
       {local("label", named("String"), false, stringLit("")),
        switchStmt(ident("dir"), cases({assign(ident("label"), "=", stringLit("n"))}, {}))},
       runsOn},
      {"adds to a local without value", {local("total", named("Int"), false, std::nullopt),
                                         switchStmt(ident("dir"), cases({assign(ident("total"), "+=", intLit("1"))}, {}))},
       runsOn},
  };
  // Each row has its own harness. Only the end of the written text is compared.
  for (const auto& row : rows) {
    Harness h;
    const std::string written = h.emit(row.input);
    EXPECT_TRUE(text::endsWith(written, row.end)) << row.name << "\n" << written;
  }
  // In view content the branch stays empty.
  Harness h;
  Writer writer;
  // The true flag asks for view content, as in the view-mode test below. Both cases return, yet
  // the branch is the empty else.
  h.emitter.emitSwitch(ident("dir"), cases({ret(intLit("1"))}, {ret(intLit("2"))}), writer, true, false);
  EXPECT_TRUE(text::endsWith(writer.joined(), runsOn));
}

// A condition on a case turns the when into its subject-less form. The subject is stored in sw1
// before it, and each case becomes a full condition. A guarded binding is written as a run block
// that binds v and then tests the condition, and the binding is repeated at the start of the body
// where v is used.
TEST(KotlinSwitch, CasesWithConditionsAndWholeValueBindings) {
  // switch n { case 0: x  case let v where v > 5: v  default: y }
  Harness h;
  EXPECT_EQ(h.emit({switchStmt(ident("n"), {caseOf({valuePattern(intLit("0"))}, {exprStmt(ident("x"))}),
                                           caseOf({guarded(binding("v"), above("v", "5"))},
                                                  {exprStmt(ident("v"))}),
                                           caseOf({}, {exprStmt(ident("y"))})})}),
            h.kotlin("val sw1 = {0}\n"
                     "when {\n"
                     "    sw1 == {1} -> {\n"
                     "        {2}\n"
                     "    }\n"
                     "    run { val v = sw1; (v > 5) } -> {\n"
                     "        val v = sw1\n"
                     "        v\n"
                     "    }\n"
                     "    else -> {\n"
                     "        {3}\n"
                     "    }\n"
                     "}",
                     {ident("n"), intLit("0"), ident("x"), ident("y")}));
  EXPECT_TRUE(h.emitter.warnings.empty());
  // The run blocks add no names to the scope that outlast the switch.
  EXPECT_EQ(h.emitter.scope.names.size(), 1u);

  // A payload case with a condition, another item of the same case, and a
  // binding that takes the rest; as a value the whole stands in a block.
  Harness e;
  // One case holds a guarded payload pattern and a payload-free one; the next matches circle
  // again; the last binds the whole value and so becomes the else branch. Written as a value, the
  // stored subject and the when are wrapped in a run block.
  const IRStmt shapes = switchStmt(
      ident("shape"),
      {caseOf({guarded(enumCase("circle", {"r"}), above("r", "1")), enumCase("empty")},
              {exprStmt(intLit("1"))}),
       caseOf({enumCase("circle")}, {exprStmt(intLit("2"))}), caseOf({binding("other")}, {exprStmt(ident("other"))})});
  // The guarded item is the is-test and the condition's run block, joined with && and put in
  // parentheses before being joined with || to the next item of the same case.
  EXPECT_EQ(e.emitAsExpression(shapes),
            e.kotlin("run {\n"
                     "    val sw1 = {0}\n"
                     "    when {\n"
                     "        (sw1 is Shape.circle && run { val r = (sw1 as Shape.circle).radius; (r > 1) }) || "
                     "sw1 == Shape.empty -> {\n"
                     "            val r = (sw1 as Shape.circle).radius\n"
                     "            1\n"
                     "        }\n"
                     "        sw1 is Shape.circle -> {\n"
                     "            2\n"
                     "        }\n"
                     "        else -> {\n"
                     "            val other = sw1\n"
                     "            other\n"
                     "        }\n"
                     "    }\n"
                     "}",
                     {ident("shape")}));

  // Without conditions a binding is the branch for everything else.
  Harness b;
  // Without a guard the when keeps its subject, and the binding case becomes else with its name
  // copied from sw1.
  EXPECT_EQ(b.emit({switchStmt(ident("dir"), {caseOf({enumCase("north")}, {}), caseOf({binding("d")}, {exprStmt(ident("d"))})})}),
            b.kotlin("when (val sw1 = {0}) {\n"
                     "    Direction.north -> {\n"
                     "    }\n"
                     "    else -> {\n"
                     "        val d = sw1\n"
                     "        d\n"
                     "    }\n"
                     "}",
                     {ident("dir")}));
}

// Everything after a case that matches everything is dropped from the Kotlin: the wildcard case
// becomes else, the default after it is not written, and a warning is recorded.
TEST(KotlinSwitch, CasesAfterACatchAllAreLeftOutWithAWarning) {
  // Swift: case 7: x  case _: y  default: z — the default can never be reached.
  Harness h;
  const std::string expected = h.kotlin(
      "when ({0}) {\n"
      "    {1} -> {\n"
      "        {2}\n"
      "    }\n"
      "    else -> {\n"
      "        {3}\n"
      "    }\n"
      "}",
      {ident("n"), intLit("7"), ident("x"), ident("y")});
  // Counting from here means only warnings added by this switch are checked.
  const std::size_t before = h.emitter.warnings.size();
  EXPECT_EQ(h.emit({switchStmt(ident("n"), {caseOf({valuePattern(intLit("7"))}, {exprStmt(ident("x"))}),
                                           caseOf({wildcard()}, {exprStmt(ident("y"))}),
                                           caseOf({}, {exprStmt(ident("z"))})})}),
            expected);
  ASSERT_GT(h.emitter.warnings.size(), before);
  EXPECT_EQ(h.emitter.warnings.back().message,
            "Nicht erreichbarer Fall nach einem Fall, der alles trifft, weggelassen");
}

// What a case left out after a catch-all holds untranslated is counted and
// marked where the app and the repair count it. Swift lets no case follow
// its default: one there comes from text the parser recovered from, and is
// itself Swift the Kotlin leaves out, a place of its own. After a pattern
// that matches everything, it is Swift's own unreachable case.
TEST(KotlinSwitch, ACaseLeftOutAfterACatchAllKeepsItsUntranslatedPiecesCounted) {
  // Four cases that both rows place after the catch-all. The unsupported pieces are counted 2, 1
  // and 2, which gives the five.
  const std::vector<IRSwitchCase> leftOut = {
      caseOf({valuePattern(IRExpr::unsupported{"case\ncase", 2})}, {}),
      caseOf({valuePattern(IRExpr::unsupported{"return b"})}, {exprStmt(IRExpr::unsupported{"$ $", 2})}),
      caseOf({valuePattern(intLit("8"))}, {exprStmt(ident("z"))}),
      caseOf({}, {exprStmt(ident("w"))}),
  };
  // Each row is one kind of catch-all with the number of placeholder places the switch must leave.
  const struct {
    const char* name;
    IRSwitchCase catchAll;
    int places;  // the pieces held (5), and one per left-out case after a default
  } rows[] = {
      {"after the default", caseOf({}, {exprStmt(ident("y"))}), 5 + 4},
      {"after a wildcard", caseOf({wildcard()}, {exprStmt(ident("y"))}), 5},
  };
  // The left-out cases follow a value case and the row's catch-all, in that order.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<IRSwitchCase> cases = {caseOf({valuePattern(intLit("7"))}, {exprStmt(ident("x"))}), row.catchAll};
    cases.insert(cases.end(), leftOut.begin(), leftOut.end());
    Harness h;
    const std::string kotlin = h.emit({switchStmt(ident("n"), cases)});
    // The count the emitter keeps and the placeholders in the written text must agree, so the
    // left-out Swift is reported as often as it is marked.
    EXPECT_EQ(h.emitter.unsupportedCount, row.places);
    EXPECT_EQ(placeholderPlaces(kotlin), row.places) << kotlin;
  }
}

// An unknown enum case is not left out of a when: its placeholder stands as the branch's test, and
// a warning names the case.
TEST(KotlinSwitch, CaseOfNoModuleEnumerationStaysVisible) {
  Harness h;
  const std::string expected = h.kotlin(
      "when (val sw1 = {0}) {\n"
      "    TODO(\"tovrane: .some(v)\") -> {\n"
      "    }\n"
      "    else -> {}\n"
      "}",
      {ident("x")});
  // The subject is still bound in the head, as for a payload pattern of a known enumeration.
  EXPECT_EQ(h.emit({switchStmt(ident("x"), {caseOf({enumCase("some", {"v"})}, {})})}), expected);
  ASSERT_FALSE(h.emitter.warnings.empty());
  EXPECT_EQ(h.emitter.warnings.back().message, "Unbekannter Enum-Fall .some");
}

// Written as a value, each branch ends in its value: a return in the last position becomes the
// bare value, a break becomes Unit, and a local before it stays a statement. Without a default the
// else raises an error, so the when yields a value on every path.
TEST(KotlinSwitch, AsExpressionEveryBranchEndsInItsValue) {
  Harness h;
  // A local declared before the return; it stays as a plain val line.
  const IRStmt south = local("k", inferred(), true, intLit("2"));
  const IRStmt input = switchStmt(ident("dir"), {caseOf({enumCase("north")}, {exprStmt(intLit("1"))}),
                                                 caseOf({enumCase("south")}, {south, ret(intLit("3"))}),
                                                 caseOf({enumCase("east")}, {breakStmt()})});
  const std::string expected = h.kotlin(
      "when ({0}) {\n"
      "    Direction.north -> {\n"
      "        {1}\n"
      "    }\n"
      "    Direction.south -> {\n"
      "        val k = {2}\n"
      "        {3}\n"
      "    }\n"
      "    Direction.east -> {\n"
      "        Unit\n"
      "    }\n"
      "    else -> error(\"unerwarteter Fall\")\n"
      "}",
      {ident("dir"), intLit("1"), intLit("2"), intLit("3")});
  EXPECT_EQ(h.emitAsExpression(input), expected);
}

// An else holding a single if without bindings is merged into an else-if chain. An if with an
// optional binding is wrapped in a run block that declares the value first. If its body jumps out
// of an enclosing loop, it is wrapped in if (true) instead, since break and continue cannot leave
// a lambda.
TEST(KotlinIf, WritesIfStatementsAndElseChains) {
  const auto check = [&](const EmitCase& c) {
    Harness h;
    const std::string expected = h.kotlin(c.expected, c.leaves);
    EXPECT_EQ(h.emit(c.input), expected) << c.name;
    // After each if, only the outermost scope frame is left.
    EXPECT_EQ(h.emitter.scope.names.size(), 1u) << c.name;
  };
  check({"without else", {ifStmt({test(ident("a"))}, {breakStmt()})}, "if ({0}) {\n    break\n}", {ident("a")}});
  check({"with else", {ifStmt({test(ident("a")), test(ident("b"))}, {breakStmt()}, std::vector<IRStmt>{continueStmt()})},
        "if ({0} && {1}) {\n    break\n} else {\n    continue\n}", {ident("a"), ident("b")}});
  check({"else-if chain",
        {ifStmt({test(ident("a"))}, {breakStmt()},
              std::vector<IRStmt>{ifStmt({test(ident("b"))}, {continueStmt()}, std::vector<IRStmt>{ret()})})},
        "if ({0}) {\n    break\n} else if ({1}) {\n    continue\n} else {\n    return\n}", {ident("a"), ident("b")}});
  check({"chain without final else",
        {ifStmt({test(ident("a"))}, {},
              std::vector<IRStmt>{ifStmt({test(ident("b"))}, {},
                                         std::vector<IRStmt>{ifStmt({test(ident("flag"))}, {breakStmt()})})})},
        "if ({0}) {\n} else if ({1}) {\n} else if ({2}) {\n    break\n}", {ident("a"), ident("b"), ident("flag")}});
  check({"chain inside a loop keeps its indentation",
        {forIn("item", ident("items"),
             {ifStmt({test(ident("a"))}, {breakStmt()},
                     std::vector<IRStmt>{ifStmt({test(ident("b"))}, {continueStmt()})})})},
        "for (item in {0}) {\n    if ({1}) {\n        break\n    } else if ({2}) {\n        continue\n    }\n}",
        {ident("items"), ident("a"), ident("b")}});
  check({"optional binding in a run block", {ifStmt({bind("v", ident("y"))}, {exprStmt(ident("x"))})},
        "run {\n    val v = {0}\n    if (v != null) {\n        {1}\n    }\n}", {ident("y"), ident("x")}});
  // The break would have to leave the run lambda, so an if (true) block holds the binding instead.
  check({"a loop jump cannot leave run",
        {ifStmt({bind("v", ident("y"))}, {breakStmt()})},
        "if (true) {\n    val v = {0}\n    if (v != null) {\n        break\n    }\n}", {ident("y")}});
  // Swift's break leaves the switch, which Kotlin writes as a loop run once.
  check({"a break of a nested switch counts",
        {ifStmt({bind("v", ident("y"))}, {switchStmt(ident("x"), {caseOf({}, {exprStmt(ident("x")), breakStmt()})})})},
        "if (true) {\n    val v = {0}\n    if (v != null) {\n        switch1@ do {\n            when ({1}) {\n"
        "                else -> {\n                    {1}\n                    break@switch1\n                }\n"
        "            }\n        } while (false)\n    }\n}",
        {ident("y"), ident("x")}});
  // The break stays inside the nested while, so a run block is enough.
  check({"a break of a nested loop does not",
        {ifStmt({bind("v", ident("y"))}, {whileLoop({test(ident("flag"))}, {breakStmt()})})},
        "run {\n    val v = {0}\n    if (v != null) {\n        while ({1}) {\n            break\n        }\n    }\n}",
        {ident("y"), ident("flag")}});
  // The continue in the else branch is a loop jump, so the case pattern's stored subject goes into
  // an if (true) block.
  check({"case pattern with else",
        {ifStmt({casePattern(enumCase("circle", {"r"}), ident("shape"))}, {exprStmt(ident("x"))},
              std::vector<IRStmt>{continueStmt()})},
        "if (true) {\n    val sw1 = {0}\n    if (sw1 is Shape.circle) {\n        val r = (sw1 as Shape.circle).radius\n"
        "        {1}\n    } else {\n        continue\n    }\n}",
        {ident("shape"), ident("x")}});
  // The inner if has a binding, so it is not merged. It stays inside the else, wrapped in its own
  // run block.
  check({"else-if with a binding is not merged",
        {ifStmt({test(ident("a"))}, {breakStmt()},
              std::vector<IRStmt>{ifStmt({bind("v", ident("y"))}, {exprStmt(ident("x"))})})},
        "if ({0}) {\n    break\n} else {\n    run {\n        val v = {1}\n        if (v != null) {\n            {2}\n"
        "        }\n    }\n}",
        {ident("a"), ident("y"), ident("x")}});
}

// Names bound by the condition and locals declared in either branch all leave the scope when the
// if ends.
TEST(KotlinIf, NamesBoundByConditionsEndWithTheIf) {
  Harness h;
  h.emit({ifStmt({bind("found", ident("y"))}, {local("inner", inferred(), true, intLit("1"))},
                 std::vector<IRStmt>{local("other", inferred(), true, intLit("2"))})});
  for (const char* name : {"found", "inner", "other"}) EXPECT_FALSE(h.emitter.scope.knows(name)) << name;
}

// containsLoopJump looks for break or continue in the statements, inside ifs, guards and switch
// cases, but not inside loops, do blocks or defer blocks.
TEST(KotlinIf, LoopJumpsAreFoundOutsideNestedLoops) {
  struct Case {
    std::string name;
    std::vector<IRStmt> stmts;
    bool jumps;
  };
  Harness h;
  // One harness serves every row; containsLoopJump only reads the statements.
  const auto check = [&](const Case& c) { EXPECT_EQ(h.emitter.containsLoopJump(c.stmts), c.jumps) << c.name; };
  check({"nothing", {}, false});
  check({"break", {exprStmt(ident("x")), breakStmt()}, true});
  check({"continue", {continueStmt()}, true});
  check({"in an else branch", {ifStmt({test(ident("a"))}, {}, std::vector<IRStmt>{continueStmt()})}, true});
  check({"in a guard", {guardStmt({}, {breakStmt()})}, true});
  check({"in a switch case", {switchStmt(ident("x"), {caseOf({}, {breakStmt()})})}, true});
  // A jump inside a for or while belongs to that loop and does not count for the outer statements.
  check({"in a for loop", {forIn("i", ident("items"), {breakStmt()})}, false});
  check({"in a while loop", {whileLoop({}, {continueStmt()})}, false});
  // Jumps inside do and defer blocks are not counted either.
  check({"in a do block", {IRStmt::doCatch{{breakStmt()}, std::nullopt, std::nullopt}}, false});
  check({"in a defer block", {IRStmt::defer_{{breakStmt()}}}, false});
}

// Written as a value, an if without else gets an else yielding Unit, also in a nested if. A return
// in a value position becomes its bare value, and a binding turns the whole if into a run block.
TEST(KotlinIf, AsExpression) {
  const auto check = [&](const EmitCase& c) {
    Harness h;
    const std::string expected = h.kotlin(c.expected, c.leaves);
    EXPECT_EQ(h.emitAsExpression(c.input.front()), expected) << c.name;
  };
  check({"with else", {ifStmt({test(ident("a"))}, {exprStmt(intLit("1"))}, std::vector<IRStmt>{ret(intLit("2"))})},
        "if ({0}) {\n    {1}\n} else {\n    {2}\n}", {ident("a"), intLit("1"), intLit("2")}});
  // Without else, the added branch yields Unit so the if has a value on both paths.
  check({"without else", {ifStmt({test(ident("a"))}, {exprStmt(intLit("1"))})},
        "if ({0}) {\n    {1}\n} else {\n    Unit\n}", {ident("a"), intLit("1")}});
  check({"with a binding",
        {ifStmt({bind("v", ident("y"))}, {exprStmt(intLit("1"))}, std::vector<IRStmt>{exprStmt(intLit("2"))})},
        "run {\n    val v = {0}\n    if (v != null) {\n        {1}\n    } else {\n        {2}\n    }\n}",
        {ident("y"), intLit("1"), intLit("2")}});
  // Only the last statement of a branch is its value; x before it stays a statement.
  check({"statements before the value and a nested if",
        {ifStmt({test(ident("a"))}, {exprStmt(ident("x")), exprStmt(intLit("1"))},
              std::vector<IRStmt>{ifStmt({test(ident("b"))}, {ret()})})},
        "if ({0}) {\n    {1}\n    {2}\n} else {\n    if ({3}) {\n        return\n    } else {\n        Unit\n    }\n}",
        {ident("a"), ident("x"), intLit("1"), ident("b")}});
  // A branch that ends in a declaration gets no value added, while the empty else still yields
  // Unit.
  check({"a branch ending in a declaration",
        {ifStmt({test(ident("a"))}, {local("k", inferred(), true, intLit("1"))}, std::vector<IRStmt>{})},
        "if ({0}) {\n    val k = {1}\n} else {\n    Unit\n}", {ident("a"), intLit("1")}});
  // Any statement other than an if is written as a statement.
  check({"any other statement", {breakStmt()}, "break"});
}

// In view mode the branches are view content: the view writer writes each
// statement, the structure around it stays the same.
TEST(KotlinIf, ViewModeBranchesAreViewContent) {
  // The expected branch bodies are made by writing the same statement with emitViewStmt at the
  // levels the if and the when put their bodies at.
  Harness h;
  const IRStmt content = exprStmt(call(ident("Text"), {arg(ident("x"))}));
  const auto viewLines = [&](int level) {
    // Works on a copy, so writing the expected text leaves the harness's emitter untouched.
    KotlinEmitter probe = h.emitter;
    Writer writer;
    writer.level = level;
    probe.emitViewStmt(content, writer);
    return writer.joined();
  };
  // An if body sits one level deep, a when case body two levels deep.
  const std::string body = viewLines(1);
  const std::string caseBody = viewLines(2);
  Writer writer;
  // The true flag asks for view content: each branch holds only what the view writer makes of the
  // statement.
  h.emitter.emitIf({test(ident("a"))}, {content},
                   std::vector<IRStmt>{ifStmt({test(ident("b"))}, {content}, std::vector<IRStmt>{content})}, writer,
                   true, false);
  // The switch is written into the same writer after the if, so the expected text is the two
  // joined by a line break.
  h.emitter.emitSwitch(ident("dir"), {caseOf({enumCase("north")}, {content})}, writer, true, false);
  EXPECT_EQ(writer.joined(),
            h.kotlin("if ({0}) {\n" + body + "\n} else if ({1}) {\n" + body + "\n} else {\n" + body +
                         "\n}\nwhen ({2}) {\n    Direction.north -> {\n" + caseBody + "\n    }\n    else -> {}\n}",
                     {ident("a"), ident("b"), ident("dir")}));
}

}  // namespace
}  // namespace tovrane
