#include "core/backend/KotlinBackend.hpp"

#include <gtest/gtest.h>

#include "core/support/Text.hpp"
#include "tests/backend/BackendFixtures.hpp"
#include "tests/support/IRBuilders.hpp"

namespace tovrane {
namespace {

using namespace testsupport;

// Each table's size is pinned, so adding, removing or merging an entry in any of them shows up
// here as a count mismatch that names the table.
TEST(KotlinNameTables, HaveTheirExactSizesWithoutDuplicates) {
  // Each row pairs a label for the failure message with the table the accessor returns and the
  // entry count that table must have.
  const struct {
    const char* name;
    const NameSet& table;
    std::size_t size;
  } tables[] = {
      {"kotlinKeywords", kotlinKeywords(), 28},
      {"enumEntryKeywords", enumEntryKeywords(), 32},
      {"swiftColorNames", swiftColorNames(), 26},
      {"swiftFontNames", swiftFontNames(), 11},
      {"fontWeightNames", fontWeightNames(), 9},
      {"knownGlobals", knownGlobals(), 58},
      {"mutatingMethods", mutatingMethods(), 17},
      {"runtimeViews", runtimeViews(), 42},
      {"unsupportedViews", unsupportedViews(), 29},
      {"viewClosureLabels", viewClosureLabels(), 9},
      {"runtimeModifiers", runtimeModifiers(), 42},
      {"silentlyDroppedModifiers", silentlyDroppedModifiers(), 111},
      {"viewClosureModifiers", viewClosureModifiers(), 7},
      {"modifierShapeNames", modifierShapeNames(), 4},
      {"positionalModifiers", positionalModifiers(), 8},
  };
  // Streaming t.name makes a failing row report which table changed size.
  for (const auto& t : tables) EXPECT_EQ(t.table.size(), t.size) << t.name;
}

TEST(KotlinNameTables, ViewAndModifierTablesAgreeWhereTheyMeet) {
  // A modifier is either kept or dropped, never both; the modifier shapes
  // are runtime views and every view-closure modifier is kept.
  for (const std::string& name : runtimeModifiers()) EXPECT_FALSE(silentlyDroppedModifiers().contains(name)) << name;
  for (const std::string& name : modifierShapeNames()) EXPECT_TRUE(runtimeViews().contains(name)) << name;
  for (const std::string& name : viewClosureModifiers()) EXPECT_TRUE(runtimeModifiers().contains(name)) << name;
  // Positional modifiers are a subset of the kept ones, just as the view-closure modifiers are on
  // the line before.
  for (const std::string& name : positionalModifiers()) EXPECT_TRUE(runtimeModifiers().contains(name)) << name;
  // A view is either provided by the runtime or reported as unsupported, never listed in both
  // tables.
  for (const std::string& name : runtimeViews()) EXPECT_FALSE(unsupportedViews().contains(name)) << name;
  // The one entry that really ends in a backslash.
  EXPECT_TRUE(silentlyDroppedModifiers().contains("environment\\"));
  // The lookup is exact: the bare name is absent, so the backslash is part of the entry and not an
  // escape of some other text.
  EXPECT_FALSE(silentlyDroppedModifiers().contains("environment"));
}

// Every Swift name becomes a legal Kotlin name: as it is, between backquotes,
// or replaced by a stable made-up name; what a name holds never becomes code.
TEST(KotlinBackend, KwMakesEverySwiftNameALegalKotlinName) {
  // Each row maps a Swift spelling to the Kotlin it must become. A name Kotlin accepts stays as it
  // is, keywords and names Kotlin only takes quoted get backquotes, and the rest get a made-up
  // name: a legal prefix, an underscore and eight hex digits that stay the same for the same
  // input.
  const struct {
    std::string_view name;
    std::string_view expected;
  } cases[] = {
      {"when", "`when`"},
      {"`default`", "default"},
      {"`class`", "`class`"},
      {"it", "it"},
      {"value", "value"},
      {"object", "`object`"},
      {"typeof", "`typeof`"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                      // letters of every script are letters
      {"\xE6\x97\xA5\xE6\x9C\xAC" "2", "\xE6\x97\xA5\xE6\x9C\xAC" "2"},
      {"_", "_"},                                           // Kotlin's own placeholder
      {"\xF0\x9F\x90\xB6", "`\xF0\x9F\x90\xB6`"},           // emoji: only between backquotes
      {"`\xF0\x9F\x90\xB6View`", "`\xF0\x9F\x90\xB6View`"},
      {"a-b", "`a-b`"},
      // Blanks (refused by Android's dex format before version 040), the
      // characters the JVM refuses, line breaks, backquotes, reserved names.
      {"`a: Int = 1; init { println(\"X\") }; val b`", "a_7964134a"},
      {"`my value`", "my_82c3b336"},
      {"x;y", "x_cafe12f7"},
      {"a\nb", "a_28e4c710"},
      {"`", "n_e50c2abf"},
      {"``", "n_811c9dc5"},
      {"", "n_811c9dc5"},
      {"__", "___720ba823"},
      {"1st", "`1st`"},
      {"$5", "n_0cbbb472"},
      {std::string_view("a\0b", 3), "a_10f3abd2"},
      // The placeholders' names: a call of the app's own would read as one.
      {"Unsupported", "Unsupported_3f4e39d0"},
      {"TODO", "TODO_355fcf7d"},
  };
  // Besides the expected result, each case checks that kw leaves its own output unchanged, so a
  // backquoted or made-up name that passes through kw a second time is not quoted or renamed
  // again.
  for (const auto& c : cases) {
    const std::string name = kw(c.name);
    EXPECT_EQ(name, c.expected) << c.name;
    EXPECT_EQ(kw(name), name) << "a Kotlin name stays as it is: " << name;
  }
  // Made names go through the same rule as a whole.
  EXPECT_EQ(kwMade("_", "`tap count`"), kw("_tap count"));
  // kwMade joins its parts before applying the rule: "View" alone would stay bare, but the emoji
  // in front makes the whole name need backquotes, as kw gives for the emoji on its own.
  EXPECT_EQ(kwMade("", "\xF0\x9F\x90\xB6", "View"), "`\xF0\x9F\x90\xB6View`");
  // kwPath applies kw to each dot-separated part on its own: Outer stays bare, the already quoted
  // `in` stays as it is, and only the emoji part is backquoted.
  EXPECT_EQ(kwPath("Outer.`in`.\xF0\x9F\x90\xB6"), "Outer.`in`.`\xF0\x9F\x90\xB6`");
  // An empty path stays empty here, while kw turns an empty name into a made-up one.
  EXPECT_EQ(kwPath(""), "");
}

// Every piece of the text gets four blanks per level, empty pieces included, as "a\n\nb" at level
// 1 gives "    a", "    ", "    b". Only a wholly empty text stays unindented. At level 40 the
// indent would be 160 blanks, but it is capped at maxIndent. In the next case, level 2 adds 8 to
// maxIndent - 4, which is capped to maxIndent; the line that already has maxIndent + 8 is neither
// indented further nor cut; c gets its 8 blanks.
TEST(KotlinBackend, WriterLineIndentsEveryPieceButNotAnEmptyText) {
  const struct {
    int level;
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {2, "", {""}},
      {1, "a\n\nb", {"    a", "    ", "    b"}},
      {0, "x", {"x"}},
      {1, "x\n", {"    x", "    "}},
      {3, "if (a) {", {"            if (a) {"}},
      // Indentation stops at maxIndent blanks, also for the lines a nested
      // writer indented already; shallower lines keep their depth.
      {40, "x", {std::string(Writer::maxIndent, ' ') + "x"}},
      {2, std::string(Writer::maxIndent - 4, ' ') + "a\n" + std::string(Writer::maxIndent + 8, ' ') + "b\nc",
       {std::string(Writer::maxIndent, ' ') + "a", std::string(Writer::maxIndent + 8, ' ') + "b", "        c"}},
      // Ten blanks: as many as a line feed's code.
      {0, "          x\n          ", {"          x", "          "}},
      {2, "  \n\n  y", {"          ", "        ", "          y"}},
  };
  // Each case writes into a fresh writer and then reads it back five ways, which must all agree
  // with the expected pieces.
  for (const auto& c : cases) {
    Writer writer;
    writer.level = c.level;
    writer.line(c.text);
    EXPECT_EQ(writer.lines(), c.expected) << c.text;
    // Each way of reading the lines gives the same text.
    EXPECT_EQ(writer.lineCount(), c.expected.size());
    EXPECT_EQ(writer.firstLine(), c.expected.front());
    EXPECT_EQ(writer.joined(), text::join(c.expected, "\n"));
    // take puts the head in front and ends the text with one newline.
    EXPECT_EQ(writer.take("head\n"), "head\n" + text::join(c.expected, "\n") + "\n");
    // take drains the writer: once the text is taken, nothing is left.
    EXPECT_TRUE(writer.empty());
  }
}

// A line started before («return » in front of an if written as a value) is
// completed by the next text written, at the level it is written at.
TEST(KotlinBackend, WriterStartLineBeginsTheNextTextWritten) {
  // Level 1 puts four blanks in front of every line this writer writes.
  Writer writer;
  writer.level = 1;
  // startLine writes nothing yet. It holds the text until the next call to line.
  writer.startLine("return ");
  // The held "return " is placed after the first piece's indent. The second piece of the same text
  // keeps its own four blanks on top of the level, which gives eight.
  writer.line("if (a) {\n    1");
  writer.line("}");
  // The closing brace is written by a later call and no longer gets the held text.
  EXPECT_EQ(writer.lines(), (std::vector<std::string>{"    return if (a) {", "        1", "    }"}));
}

// EmitScope starts with one frame, and declare writes into the innermost frame.
TEST(KotlinBackend, EmitScopeFramesKeepTheirOutermostFrame) {
  EmitScope scope;
  scope.declare("count");
  // push opens an inner frame, so "item" lives only until the matching pop while "count" stays in
  // the outer frame.
  scope.push();
  scope.declare("item");
  EXPECT_TRUE(scope.knows("count"));
  EXPECT_TRUE(scope.knows("item"));
  scope.pop();
  EXPECT_FALSE(scope.knows("item"));
  // An unpaired pop must not take away the frame that declare writes into.
  scope.pop();
  // declare still works after the extra pop, so the outermost frame was kept and the new name
  // lands beside "count".
  scope.declare("late");
  EXPECT_TRUE(scope.knows("late"));
  EXPECT_TRUE(scope.knows("count"));
  // The return state also keeps exactly one entry each after the extra pop, and the outermost
  // return label is empty.
  EXPECT_EQ(scope.returnLabels, std::vector<std::optional<std::string>>{std::nullopt});
  EXPECT_EQ(scope.returnTypes.size(), 1u);
}

// The text in a placeholder is cut to 120 user-perceived characters: 150 copies of e plus a
// combining accent (3 bytes, 2 code points each) come out as 120 whole characters, which is 360
// bytes, never splitting an accent from its letter. The cut comes before escaping.
TEST(KotlinBackend, TodoCutsGraphemeClustersAndEscapesAfterCutting) {
  const std::string eAcute = "e\xCC\x81";  // one character, two code points
  std::string source;
  for (int i = 0; i < 150; ++i) source += eAcute;
  std::string first120;
  for (int i = 0; i < 120; ++i) first120 += eAcute;
  std::string long400;
  for (int i = 0; i < 400; ++i) long400 += "x";

  // An emitter over an empty module; currentFile is copied into each warning the emitter records.
  KotlinEmitter emitter(ModuleSymbols{}, "app");
  emitter.currentFile = "Sources/View.swift";
  EXPECT_EQ(emitter.todo(source, "Ausdruck nicht übersetzt"), "TODO(\"tovrane: " + first120 + "\")");
  // Plain ASCII is cut the same way: 400 x keep their first 120.
  EXPECT_EQ(emitter.todo(long400, "zu lang"), "TODO(\"tovrane: " + long400.substr(0, 120) + "\")");
  // A quote and a dollar sign are each escaped with a backslash, so the source text stays one
  // Kotlin string literal with no string template in it.
  EXPECT_EQ(emitter.todo("a\"b$c", "m"), R"(TODO("tovrane: a\"b\$c"))");
  // The cut comes first: 119 x and a quote give exactly one escape at the end.
  EXPECT_EQ(emitter.todo(std::string(119, 'x') + "\"\"", "m"), "TODO(\"tovrane: " + std::string(119, 'x') + "\\\"\")");

  ASSERT_EQ(emitter.warnings.size(), 4u);
  // The warning keeps the whole 150-character source, not the 120 kept in the placeholder. Its
  // limit of 300 counts characters, since the 450 bytes here are not cut.
  EXPECT_EQ(emitter.warnings[0],
            (ConversionWarning{.file = "Sources/View.swift", .message = "Ausdruck nicht übersetzt", .source = source}));
  // The 400 x are cut to 300 in the warning, a longer limit than the 120 of the placeholder text.
  EXPECT_EQ(emitter.warnings[1].source, long400.substr(0, 300));
  EXPECT_EQ(emitter.unsupportedCount, 4);
}

// warn records a warning but leaves unsupportedCount alone. It is for Swift that is left out
// without leaving a placeholder in the Kotlin.
TEST(KotlinBackend, WarnRecordsWithoutCounting) {
  KotlinEmitter emitter(ModuleSymbols{}, "app");
  emitter.currentFile = "A.swift";
  emitter.warn(std::string(310, 'y'), "Modifier .x entfällt");
  ASSERT_EQ(emitter.warnings.size(), 1u);
  EXPECT_EQ(emitter.warnings[0].source, std::string(300, 'y'));
  EXPECT_EQ(emitter.unsupportedCount, 0);
}

// Outer with the nested Inner and Mode, a top-level Shape, and A.B with a
// Shape of its own.
ModuleSymbols symbolsWithNested() {
  // The module name lets a type named through it, as Shapes.Shape, resolve to the module's own
  // type.
  ModuleSymbols symbols;
  symbols.moduleName = "Shapes";
  // Types are keyed by their full dotted path, so Outer.Inner and A.B are nested in Outer and A.
  for (const char* path : {"Outer", "Outer.Inner", "A", "A.B"}) {
    symbols.types.emplace(path, std::make_shared<const IRTypeDecl>(typeDecl(IRTypeKind::struct_, path)));
  }
  // Outer.Mode is known only as an enumeration, not as a type entry, yet it resolves like a nested
  // type.
  symbols.enums.emplace("Outer.Mode", ModuleSymbols::EnumInfo{.name = "Outer.Mode", .cases = {}, .sealed = false,
                                                              .rawType = std::nullopt});
  // Two protocols share the simple name Shape: one at the top level and one nested in A.B. Which
  // one a name means depends on where it is written.
  symbols.protocols.emplace("Shape", NameSet{});
  symbols.protocols.emplace("A.B.Shape", NameSet{});
  return symbols;
}

// Library names map to fixed Kotlin types, and nested module types are written with underscores in
// place of dots. A module or library prefix is stripped. A dotted name the module does not know is
// kept dotted, and an empty last part goes through kw like any other part.
TEST(KotlinTypeMapping, TypeNameMapsSwiftNamesAndResolvesNestedModuleTypes) {
  const KotlinEmitter emitter(symbolsWithNested(), "app");
  const struct {
    std::string_view swift;
    std::string_view kotlin;
  } cases[] = {
      {"Int", "Int"},           {"UInt8", "Int"},
      {"Int64", "Long"},        {"UInt64", "Long"},
      {"CGFloat", "Double"},    {"Decimal", "Double"},
      {"TimeInterval", "Double"}, {"Float", "Float"},
      {"URL", "String"},        {"Substring", "String"},
      {"LocalizedStringKey", "String"}, {"Character", "Char"},
      {"Bool", "Boolean"},      {"Void", "Unit"},
      {"()", "Unit"},           {"AnyHashable", "Any"},
      {"Date", "java.util.Date"}, {"UUID", "java.util.UUID"},
      {"Data", "ByteArray"},    {"any Error", "Throwable"},
      {"Error", "Throwable"},   {"Set", "MutableSet"},
      {"Locale", "java.util.Locale"}, {"UserDefaults", "SwiftUserDefaults"},
      {"PartialRangeFrom", "PartialRange"}, {"PartialRangeThrough", "PartialRange"},
      {"some View", "@Composable () -> Unit"}, {"AnyView", "@Composable () -> Unit"},
      {"Item", "Item"},         {"Outer.Inner", "Outer_Inner"},
      {"Outer.Mode", "Outer_Mode"}, {"A.B.Shape", "A_B_Shape"},
      {"Shape", "Shape"},       {"Shapes.Shape", "Shape"},
      // Nested types are not visible by their simple name from outside.
      {"Inner", "Inner"},       {"Outer.Missing", "Outer.Missing"},
      // A library type named through its module is that type.
      {"Foundation.Date", "java.util.Date"}, {"Swift.Int", "Int"},
      {"Outer.", "Outer.n_811c9dc5"},  // an empty part is no name either
  };
  // The emitter's scope has no type set here, so every name is looked up from the top level.
  for (const auto& c : cases) EXPECT_EQ(emitter.typeName(c.swift), c.kotlin) << c.swift;
}

// A name is looked up from the type set in scope.typeName outward. From Outer.Inner, Mode is found
// as Outer.Mode. From A.B, Shape is the nested protocol, and from A it is the top-level one. A
// qualified B.Shape written inside A resolves to A.B.Shape.
TEST(KotlinTypeMapping, ANameMeansTheTypeNearestToWhereItIsWritten) {
  KotlinEmitter emitter(symbolsWithNested(), "app");
  const struct {
    const char* inside;
    std::string_view swift;
    std::string_view kotlin;
  } cases[] = {
      {"Outer", "Inner", "Outer_Inner"},       {"Outer.Inner", "Mode", "Outer_Mode"},
      {"A.B", "Shape", "A_B_Shape"},           {"A", "Shape", "Shape"},
      {"A.B", "Shapes.Shape", "Shape"},        {"Outer.Inner", "Self", "Outer_Inner"},
      {"A", "B.Shape", "A_B_Shape"},
  };
  for (const auto& c : cases) {
    // The lookup starts from this type. It stays set until the next case overwrites it.
    emitter.scope.typeName = c.inside;
    EXPECT_EQ(emitter.typeName(c.swift), c.kotlin) << c.swift << " in " << c.inside;
  }
}

// Self is written as the name of the type in scope.typeName, and stays Self while no type is set.
TEST(KotlinTypeMapping, SelfNamesTheTypeBeingWritten) {
  KotlinEmitter emitter(symbolsWithNested(), "app");
  // Outside a type (a protocol, a top-level function) there is nothing to name.
  EXPECT_EQ(emitter.typeName("Self"), "Self");
  emitter.scope.typeName = "Item";
  EXPECT_EQ(emitter.typeName("Self"), "Item");
  // kt resolves Self inside an optional too, then adds the question mark.
  EXPECT_EQ(emitter.kt(IRType::optional{IRType::named{"Self", {}}}), "Item?");
}

// A member type written as Type.Member becomes the Kotlin type it stands for: ID through the id
// property's type, or a typealias through what it names. A member the module does not know, a type
// the module does not have, and an ID that would name itself stay as written.
TEST(KotlinTypeMapping, MemberTypesOfModuleTypesAreWrittenAsWhatTheyName) {
  IRTypeDecl trip = typeDecl(IRTypeKind::struct_, "Trip");
  // Trip's id is a UUID, so Trip.ID is written as java.util.UUID in the cases below.
  trip.properties.push_back(storedVar("id", named("UUID")));
  // Trip.Tag is an alias, written as the String it names.
  trip.typealiases.emplace("Tag", named("String"));
  // An identifier typed by its own member type must not loop.
  IRTypeDecl node = typeDecl(IRTypeKind::class_, "Node");
  node.properties.push_back(storedVar("id", named("Node.ID")));
  // An alias of a function type, and one naming a type nested beside it.
  IRTypeDecl sorter = typeDecl(IRTypeKind::struct_, "Sorter");
  // An alias of a function type is written as a Kotlin function type: Sorter.Order becomes (Int,
  // Int) -> Boolean.
  sorter.typealiases.emplace("Order", functionOf({named("Int"), named("Int")}, named("Bool")));
  // Current names the nested Mode, so Sorter.Current becomes Sorter_Mode.
  sorter.typealiases.emplace("Current", named("Mode"));
  sorter.nested.push_back(typeDecl(IRTypeKind::enum_, "Mode"));
  // symbolsFor builds the module's symbols from these declarations, the nested Mode included.
  ModuleSymbols symbols = testsupport::symbolsFor({trip, node, sorter});
  KotlinEmitter emitter(std::move(symbols), "app");
  const struct {
    std::string_view swift;
    std::string_view kotlin;
  } cases[] = {
      {"Trip.ID", "java.util.UUID"},  {"Trip.Tag", "String"},          {"Trip.Other", "Trip.Other"},
      {"Node.ID", "Node.ID"},         {"Other.ID", "Other.ID"},        {"Sorter.Order", "(Int, Int) -> Boolean"},
      {"Sorter.Current", "Sorter_Mode"}, {"Order", "Order"},
  };
  // Order without its type in front is not visible from the top level, so it stays Order.
  for (const auto& c : cases) EXPECT_EQ(emitter.typeName(c.swift), c.kotlin) << c.swift;
  // Inside the type, and inside a type nested in it, the simple name is the alias.
  for (const char* inside : {"Sorter", "Sorter.Mode"}) {
    emitter.scope.typeName = inside;
    EXPECT_EQ(emitter.kt(named("Order")), "(Int, Int) -> Boolean") << inside;
    // Sorter has no id property, so a bare ID stays as written inside it.
    EXPECT_EQ(emitter.typeName("ID"), "ID") << inside;
  }
  // From inside Trip the bare ID resolves through Trip's id to the UUID type.
  emitter.scope.typeName = "Trip";
  EXPECT_EQ(emitter.typeName("ID"), "java.util.UUID");
}

// kt writes a whole IR type or returns empty text when it cannot: for an inferred type, a generic
// library type without its arguments, or anything containing one of these. Nested optionals
// collapse to one question mark, and a function type is put in parentheses before it. Tuples of
// two or three become Pair or Triple, other sizes Any. Result keeps only its first argument. Range
// types depend on the element: Int gives IntRange, Double gives OpenEndRange or ClosedRange.
TEST(KotlinTypeMapping, KtWritesWholeTypes) {
  const KotlinEmitter emitter(symbolsWithNested(), "app");
  const IRType intType = named("Int");
  const struct {
    const char* name;
    IRType type;
    std::string_view kotlin;
  } cases[] = {
      {"optional Int", optionalOf(intType), "Int?"},
      {"optional optional Int", optionalOf(optionalOf(intType)), "Int?"},
      {"optional function", optionalOf(functionOf({intType}, named("Bool"))), "((Int) -> Boolean)?"},
      {"optional inferred stays inferred", optionalOf(inferred()), ""},
      {"Void parameter and inferred result", functionOf({named("Void")}, inferred()), "() -> Unit"},
      {"two parameters", functionOf({intType, named("String")}, named("Void")), "(Int, String) -> Unit"},
      {"View", named("View"), "@Composable () -> Unit"},
      {"array of views", arrayOf(named("View")), "MutableList<@Composable () -> Unit>"},
      {"four-tuple", tupleOf({intType, intType, intType, intType}), "Any"},
      {"pair", tupleOf({intType, named("String")}), "Pair<Int, String>"},
      {"triple", tupleOf({intType, intType, named("Bool")}), "Triple<Int, Int, Boolean>"},
      {"empty tuple", tupleOf({}), "Any"},
      {"Result drops its error", named("Result", {intType, named("Error")}), "Result<Int>"},
      // A generic type named without its arguments cannot be written whole.
      {"Result without arguments", named("Result"), ""},
      {"Set without arguments", named("Set"), ""},
      {"an array of an inferred element", arrayOf(inferred()), ""},
      {"dictionary of arrays", dictionaryOf(named("String"), arrayOf(intType)), "MutableMap<String, MutableList<Int>>"},
      {"Set", named("Set", {named("String")}), "MutableSet<String>"},
      {"Set with two arguments", named("Set", {intType, intType}), "MutableSet<Int, Int>"},
      // Ranges as Kotlin makes them from «a..<b» and «a...b».
      {"Range of Int", named("Range", {intType}), "IntRange"},
      {"ClosedRange of Int", named("ClosedRange", {intType}), "IntRange"},
      {"Range of Double", named("Range", {named("Double")}), "OpenEndRange<Double>"},
      {"ClosedRange of Double", named("ClosedRange", {named("Double")}), "ClosedRange<Double>"},
      {"PartialRangeUpTo of Int", named("PartialRangeUpTo", {intType}), "PartialRange<Int>"},
      {"generic module type", named("Outer.Inner", {named("Double")}), "Outer_Inner<Double>"},
      {"inferred", inferred(), ""},
  };
  // The emitter is const here, so kt is used on a const emitter.
  for (const auto& c : cases) EXPECT_EQ(emitter.kt(c.type), c.kotlin) << c.name;
}

// isNumeric removes every optional layer and then compares the written Swift name with the given
// set. It neither resolves an alias nor strips a module prefix.
TEST(KotlinTypeMapping, IsNumericLooksAtTheSwiftNameThroughOptionals) {
  const KotlinEmitter emitter(ModuleSymbols{}, "app");
  const NameSet doubles{"Double", "CGFloat"};
  EXPECT_TRUE(emitter.isNumeric(named("CGFloat"), doubles));
  // Two optional layers around Double still count.
  EXPECT_TRUE(emitter.isNumeric(optionalOf(optionalOf(named("Double"))), doubles));
  // TimeInterval is not in the set, and isNumeric does not follow it to Double.
  EXPECT_FALSE(emitter.isNumeric(named("TimeInterval"), doubles));
  // Swift.Double is compared as written and is not found in the set.
  EXPECT_FALSE(emitter.isNumeric(named("Swift.Double"), doubles));
  EXPECT_FALSE(emitter.isNumeric(arrayOf(named("Double")), doubles));
}

TEST(KotlinTypeMapping, CoercedTypesLiteralsForTheExpectedType) {
  KotlinEmitter emitter(ModuleSymbols{}, "app");
  const IRType intType = named("Int");
  // A string literal made of one text part holding exactly the given value.
  const auto text = [](std::string value) -> IRExpr { return IRExpr::stringLit{{IRStringPart::text{std::move(value)}}}; };
  const struct {
    const char* name;
    IRExpr value;
    IRType type;
    std::string_view kotlin;
  } cases[] = {
      {"int to Double", intLit("5"), named("Double"), "5.0"},
      {"int to optional CGFloat", intLit("5"), optionalOf(named("CGFloat")), "5.0"},
      {"int to TimeInterval", intLit("1_000"), named("TimeInterval"), "1_000.0"},
      {"negative int to Double", negated(intLit("5")), named("Double"), "-5.0"},
      {"int to Float", intLit("5"), named("Float"), "5f"},
      {"float to Float", floatLit("1.5"), named("Float"), "1.5f"},
      {"negative int to Float", negated(intLit("2")), named("Float"), "-2f"},
      {"negative float to Float", negated(floatLit("0.5")), named("Float"), "-0.5f"},
      {"int to Int64", intLit("5"), named("Int64"), "5L"},
      {"int to optional Int64", intLit("7"), optionalOf(named("Int64")), "7L"},
      {"empty array of String", arrayLit({}), arrayOf(named("String")), "mutableListOf<String>()"},
      {"array of Double", arrayLit({intLit("1"), negated(intLit("2"))}), arrayOf(named("Double")),
       "mutableListOf<Double>(1.0, -2.0)"},
      {"nested arrays", arrayLit({arrayLit({intLit("1")})}), arrayOf(arrayOf(named("Float"))),
       "mutableListOf<MutableList<Float>>(mutableListOf<Float>(1f))"},
      {"empty dictionary", dictLit({}), dictionaryOf(named("String"), intType), "mutableMapOf<String, Int>()"},
      {"dictionary from Float to Double", dictLit({IRDictEntry{intLit("1"), intLit("2")}, IRDictEntry{floatLit("0.5"), intLit("3")}}),
       dictionaryOf(named("Float"), named("Double")), "mutableMapOf<Float, Double>(1f to 2.0, 0.5f to 3.0)"},
      {"array to Set", arrayLit({intLit("1"), intLit("2")}), named("Set", {named("Int64")}),
       "mutableSetOf<Long>(1L, 2L)"},
      {"nil to optional", nilLit(), optionalOf(named("String")), "null"},
      {"one character to Character", text("a"), named("Character"), "'a'"},
      {"an escaped backslash to Character", text("\\\\"), named("Character"), "'\\\\'"},
      {"an apostrophe to Character", text("'"), named("Character"), "'\\''"},
      {"a dollar sign to Character", text("$"), named("Character"), "'\\$'"},
      {"a letter beyond ASCII to Character", text("é"), named("Character"), "'é'"},
      {"an emoji stays a string", text("😀"), named("Character"), "\"😀\""},
      {"two characters stay a string", text("ab"), named("Character"), "\"ab\""},
      {"set of Character", arrayLit({text("*"), text("\\\\")}), named("Set", {named("Character")}),
       "mutableSetOf<Char>('*', '\\\\')"},
      {"closed range of Double", IRExpr::range{Box<IRExpr>(intLit("0")), "...", Box<IRExpr>(intLit("1"))}, named("ClosedRange", {named("Double")}), "(0.0..1.0)"},
      {"closed range of Int", IRExpr::range{Box<IRExpr>(intLit("0")), "...", Box<IRExpr>(intLit("1"))}, named("ClosedRange", {intType}), "(0..1)"},
  };
  // Each row goes through the same emitter, so state carried over between rows would show here.
  for (const auto& c : cases) EXPECT_EQ(emitter.coerced(c.value, c.type), c.kotlin) << c.name;
  // No row leaves a placeholder.
  EXPECT_EQ(emitter.unsupportedCount, 0);
}

// For values it has no rule for, coerced gives exactly what the general expression writer gives
// with the target type as its hint, and records the same warnings.
TEST(KotlinTypeMapping, CoercedLeavesOtherValuesToTheExpressionTranslation) {
  const struct {
    const char* name;
    IRExpr value;
    IRType type;
  } cases[] = {
      {"int to UInt64 has no suffix rule", intLit("5"), named("UInt64")},
      {"int to Int", intLit("5"), named("Int")},
      {"float to Double", floatLit("2.5"), named("Double")},
      {"nil to a non-optional type", nilLit(), named("String")},
      {"array literal to a dictionary", arrayLit({}), dictionaryOf(named("String"), named("Int"))},
      {"negated float to Double", negated(floatLit("1.5")), named("Double")},
  };
  // Each case uses two fresh emitters, so the two warning lists and counters start from the same
  // empty state.
  for (const auto& c : cases) {
    KotlinEmitter coercing(ModuleSymbols{}, "app");
    KotlinEmitter translating(ModuleSymbols{}, "app");
    // The Hint passes the target type on to the expression writer, as coerced does itself.
    EXPECT_EQ(coercing.coerced(c.value, c.type), translating.expr(c.value, Hint{.type = c.type})) << c.name;
    EXPECT_EQ(coercing.warnings.list(), translating.warnings.list()) << c.name;
  }
}

// A default value follows the Kotlin type the Swift name maps to: Int32 becomes Int and gets "0",
// UInt64 becomes Long and gets "0L", CGFloat becomes Double and gets "0.0". Types without a
// default (Character, Set, tuples, functions, inferred) give nullopt. Any optional gets null,
// whatever it wraps.
TEST(KotlinTypeMapping, DefaultValuesFollowTheKotlinName) {
  const KotlinEmitter emitter(ModuleSymbols{}, "app");
  const struct {
    const char* name;
    IRType type;
    std::optional<std::string> value;
  } cases[] = {
      {"Int32", named("Int32"), "0"},
      {"UInt64", named("UInt64"), "0L"},
      {"CGFloat", named("CGFloat"), "0.0"},
      {"Float", named("Float"), "0f"},
      {"URL", named("URL"), "\"\""},
      {"Bool", named("Bool"), "false"},
      {"Character", named("Character"), std::nullopt},
      {"Set", named("Set", {named("Int")}), std::nullopt},
      {"optional anything", optionalOf(named("Character")), "null"},
      {"array", arrayOf(named("Bool")), "mutableListOf<Boolean>()"},
      {"dictionary", dictionaryOf(named("String"), arrayOf(named("Int"))), "mutableMapOf<String, MutableList<Int>>()"},
      {"tuple", tupleOf({named("Int"), named("Int")}), std::nullopt},
      {"function", functionOf({}, named("Void")), std::nullopt},
      {"inferred", inferred(), std::nullopt},
  };
  // Compared as optionals, so a missing default and an empty text are told apart.
  for (const auto& c : cases) EXPECT_EQ(emitter.defaultValue(c.type), c.value) << c.name;
}

}  // namespace
}  // namespace tovrane
