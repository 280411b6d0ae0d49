#include <gtest/gtest.h>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/Placeholders.hpp"
#include "core/backend/SymbolCollector.hpp"
#include "core/support/Text.hpp"
#include "tests/support/IRBuilders.hpp"

namespace tovrane {
namespace {

using namespace testsupport;

// Rebuilds the exact text emitFile writes before any declaration: a comment naming the source
// path, one file-wide Suppress annotation, the package line and two imports. The package is fixed
// to com.example.app, which matches the argument every emitter here is built with. The text ends
// in a newline, so a file with no declarations is this header plus "\n".
std::string header(const std::string& path) {
  return "// Automatisch aus " + path +
         " erzeugt von tovrane.\n"
         R"(@file:Suppress("UNUSED_VARIABLE", "UNUSED_PARAMETER", "UNREACHABLE_CODE", "NAME_SHADOWING", )"
         R"("UNCHECKED_CAST", "RedundantExplicitType", "FunctionName", "LocalVariableName", "PropertyName", )"
         R"("ClassName", "EnumEntryName", "unused", "UNUSED_EXPRESSION", "USELESS_CAST", "SENSELESS_COMPARISON", )"
         R"("UNNECESSARY_SAFE_CALL", "UNNECESSARY_NOT_NULL_ASSERTION"))"
         "\n\npackage com.example.app\n\nimport androidx.compose.runtime.*\nimport tovrane.runtime.*\n";
}

// The lines this file's spine writes itself: everything at file level. The
// members below them belong to the member emitters.
std::string fileLevelLines(const std::string& kotlin) {
  std::string kept;
  for (std::string_view line : text::splitLines(kotlin)) {
    // Only non-empty lines whose first character is not a space are kept. This drops every
    // indented member line and every blank line. For example, "data class A(\n    var kind…\n) :
    // SwiftStruct {\n}\n" keeps the header, ")" and "}" lines and nothing of the member.
    if (!line.empty() && line.front() != ' ') {
      kept += line;
      kept += '\n';
    }
  }
  return kept;
}

// An extension of a type the module does not declare, with one computed
// property: its spine line names where it was written.
IRTypeDecl marker(std::string receiver, std::string property, std::vector<IRTypeDecl> nested = {}) {
  // The expected Kotlin for such a declaration is one line, "val Receiver.property: Int". The
  // receiver name alone shows where in the output the declaration was written.
  IRTypeDecl decl = typeDecl(IRTypeKind::extension, std::move(receiver));
  decl.properties.push_back(computed(std::move(property)));
  // Nested markers let tests build trees of any depth to watch the order in which hoisting writes
  // them.
  decl.nested = std::move(nested);
  return decl;
}

TEST(KotlinDecls, AFileWithoutDeclarationsIsTheHeaderAndOneEmptyLine) {
  KotlinEmitter emitter(ModuleSymbols{}, "com.example.app");
  // A file with no declarations still gets the header and exactly one empty line.
  EXPECT_EQ(emitter.emitFile(IRFile{.path = "Sources/Empty.swift", .decls = {}}),
            header("Sources/Empty.swift") + "\n");
  // emitFile records the path it is writing, and the test reads it back afterwards.
  EXPECT_EQ(emitter.currentFile, "Sources/Empty.swift");
  EXPECT_TRUE(emitter.warnings.empty());
}

TEST(KotlinDecls, WritesTypeAliasesAndSkipsPreviewProviders) {
  // The preview provider carries a nested type. Its absence from the output shows that skipping
  // the provider also skips what it contains.
  IRTypeDecl preview = typeDecl(IRTypeKind::struct_, "ContentView_Previews");
  preview.inherits = {"PreviewProvider"};
  preview.nested.push_back(typeDecl(IRTypeKind::struct_, "Hidden"));
  IRFile file{.path = "Aliases.swift",
              .decls = {IRDecl{IRDecl::typeAlias{"Lookup", dictionaryOf(named("String"), arrayOf(named("UInt8")))}},
                        declOf(preview),
                        IRDecl{IRDecl::typeAlias{"when", named("Outer.Thing")}}}};
  KotlinEmitter emitter(ModuleSymbols{}, "com.example.app");
  // UInt8 maps to Int and a dictionary of arrays to MutableMap<String, MutableList<Int>>. The
  // skipped provider leaves only an empty line between the two aliases. The keyword alias name is
  // backquoted.
  EXPECT_EQ(emitter.emitFile(file), header("Aliases.swift") +
                                        "typealias Lookup = MutableMap<String, MutableList<Int>>\n"
                                        "\n"
                                        "\n"
                                        "typealias `when` = Outer.Thing\n"
                                        "\n");
  // Skipping a preview provider is not an untranslated place and adds nothing to the count.
  EXPECT_EQ(emitter.unsupportedCount, 0);
}

TEST(KotlinDecls, UnsupportedDeclarationsBecomeACountedCommentBlock) {
  std::string source;
  // Builds 45 numbered lines, with an extra blank line after each tenth, so the quoted source has
  // both blank lines and more lines than are quoted.
  for (int i = 1; i <= 45; ++i) source += "line " + std::to_string(i) + (i % 10 == 0 ? "\n\n" : "\n");
  IRFile file{.path = "Ops.swift", .decls = {IRDecl{IRDecl::unsupported{"operatorDecl", source}}}};
  KotlinEmitter emitter(ModuleSymbols{}, "com.example.app");
  std::string expected = header("Ops.swift") + "// tovrane: nicht übersetzt (operatorDecl):\n";
  for (int i = 1; i <= 30; ++i) expected += "// line " + std::to_string(i) + "\n";
  EXPECT_EQ(emitter.emitFile(file), expected + "\n");

  ASSERT_EQ(emitter.warnings.size(), 1u);
  EXPECT_EQ(emitter.warnings[0].file, "Ops.swift");
  EXPECT_EQ(emitter.warnings[0].message, "Nicht unterstützte Deklaration (operatorDecl)");
  // The warning keeps only the first 300 characters of the source, not the whole declaration.
  EXPECT_EQ(emitter.warnings[0].source, source.substr(0, 300));
  EXPECT_EQ(emitter.unsupportedCount, 1);
}

// A node that stands for a run of stray pieces is one placeholder, whose
// warning and text say how many pieces in a row it holds, and which counts
// every one of them as an untranslated place: folding makes the output
// smaller, not the count. Counted in the Kotlin, the placeholders and the
// note over the quoted declaration give the same figure.
TEST(KotlinDecls, ARunOfStrayPiecesIsOnePlaceholderThatCountsEveryPiece) {
  // The second field of each unsupported node is how many stray pieces it stands for: 5 here, 3 in
  // the expression below, and 1 for fallthrough.
  std::vector<IRStmt> body;
  body.emplace_back(IRStmt::unsupported{"#####", 5});
  body.emplace_back(IRStmt::local{"y", inferred(), true, IRExpr(IRExpr::unsupported{", , ,", 3})});
  body.emplace_back(IRStmt::unsupported{"fallthrough", 1});
  IRFile file{.path = "Runs.swift",
              .decls = {IRDecl{IRDecl::unsupported{"Top-Level-Ausdruck", "x\nx\nx", 3}},
                        IRDecl{IRDecl::function{function("f", std::move(body))}}}};
  KotlinEmitter emitter(ModuleSymbols{}, "com.example.app");
  const std::string kotlin = emitter.emitFile(file);
  EXPECT_NE(kotlin.find("// tovrane: nicht übersetzt (3 Stellen in Folge: Top-Level-Ausdruck):\n// x\n// x\n// x\n"),
            std::string::npos)
      << kotlin;
  EXPECT_NE(kotlin.find("    TODO(\"tovrane: 5 Stellen in Folge: #####\")\n"
                        "    val y = TODO(\"tovrane: 3 Stellen in Folge: , , ,\")\n"
                        "    TODO(\"tovrane: fallthrough\")\n"),
            std::string::npos)
      << kotlin;
  // The warnings follow output order: the top-level declaration first, then the statements of f,
  // with the expression nested in the local declaration in its place.
  EXPECT_EQ(emitter.warnings.list(),
            (std::vector<ConversionWarning>{
                {"Runs.swift", "Nicht unterstützte Deklaration (Top-Level-Ausdruck, 3 Stellen in Folge)", "x\nx\nx"},
                {"Runs.swift", "Nicht unterstützte Anweisung (5 Stellen in Folge)", "#####"},
                {"Runs.swift", "Nicht unterstützter Ausdruck (3 Stellen in Folge)", ", , ,"},
                {"Runs.swift", "Nicht unterstützte Anweisung", "fallthrough"}}));
  // Each piece is counted, not each node: 3 + 5 + 3 + 1 = 12 untranslated places from four nodes.
  EXPECT_EQ(emitter.unsupportedCount, 3 + 5 + 3 + 1);
  // placeholderPlaces counts the places stated in the generated text. Its agreement with
  // unsupportedCount shows that the output itself reports the full count.
  EXPECT_EQ(placeholderPlaces(kotlin), emitter.unsupportedCount);
}

TEST(KotlinDecls, RunStateAccumulatesOverFilesWhileFileStateIsReset) {
  KotlinEmitter emitter(ModuleSymbols{}, "com.example.app");
  // Starts the counter at a nonzero value, so the test can show that emitFile neither resets it
  // nor advances it when no labels are generated.
  emitter.labelCounter = 5;
  emitter.emitFile(IRFile{.path = "A.swift", .decls = {IRDecl{IRDecl::unsupported{"macroDecl", "#a"}}}});
  emitter.emitFile(IRFile{.path = "B.swift", .decls = {IRDecl{IRDecl::unsupported{"macroDecl", "#b"}}}});
  // Warnings pile up across files, and each one keeps the path of the file that produced it.
  ASSERT_EQ(emitter.warnings.size(), 2u);
  EXPECT_EQ(emitter.warnings[0].file, "A.swift");
  EXPECT_EQ(emitter.warnings[1].file, "B.swift");
  EXPECT_EQ(emitter.unsupportedCount, 2);
  // Generated names stay unique within the run.
  EXPECT_EQ(emitter.labelCounter, 5);
}

TEST(KotlinDecls, EveryLineEndOfAnUnsupportedSourceEndsItsCommentLine) {
  // Kotlin ends a line comment at a lone CR too; what follows it must not
  // become code.
  const struct {
    // The name is only printed when a case fails.
    const char* name;
    std::string source;
  } cases[] = {
      {"LF", "a\nb"}, {"CR LF", "a\r\nb\r\n"}, {"lone CR", "a\rb"}, {"blank lines of each kind", "a\r\n\r\n\n\r\rb"},
  };
  for (const auto& c : cases) {
    // A fresh emitter for each case keeps one case's warnings and count from affecting the next.
    KotlinEmitter emitter(ModuleSymbols{}, "com.example.app");
    IRFile file{.path = "X.swift", .decls = {IRDecl{IRDecl::unsupported{"macroDecl", c.source}}}};
    // Every line-end variant gives exactly the lines "// a" and "// b". Blank lines are dropped,
    // and a trailing line end adds no empty comment line.
    EXPECT_EQ(emitter.emitFile(file), header("X.swift") + "// tovrane: nicht übersetzt (macroDecl):\n// a\n// b\n\n")
        << c.name;
  }
}

TEST(KotlinDecls, NestedTypesAreHoistedPassByPassAfterTheFileLevel) {
  // Color holds First and Second, and First holds Deep. Id is a second declaration at file level.
  IRFile file{.path = "Nested.swift",
              .decls = {declOf(marker("Color", "top", {marker("First", "one", {marker("Deep", "three")}),
                                                       marker("Second", "two")})),
                        IRDecl{IRDecl::typeAlias{"Id", named("String")}}}};
  KotlinEmitter emitter(ModuleSymbols{}, "com.example.app");
  // Expected order is breadth-first. Both file-level declarations come first (Color.top, then Id),
  // then the first nested level (First, Second), then Deep from the level below.
  EXPECT_EQ(fileLevelLines(emitter.emitFile(file)), fileLevelLines(header("Nested.swift")) +
                                                        "val Color.top: Int\n"
                                                        "typealias Id = String\n"
                                                        "val First.one: Int\n"
                                                        "val Second.two: Int\n"
                                                        "val Deep.three: Int\n");
}

TEST(KotlinDecls, NestedTypesOfOneSimpleNameAreWrittenUnderTheirOwnNames) {
  // struct A { enum Kind: String { case x, y }; var kind: Kind = .x }
  // struct B { enum Kind { case p(Int), q }; var kind: Kind = .q }
  // struct Outer { struct Item { var count: Int }; var items: [Item] }, struct Item { var title: String }
  IRTypeDecl kindA = typeDecl(IRTypeKind::enum_, "Kind");
  kindA.inherits = {"String"};
  // Kind in A has a String raw type and no associated values, so it becomes an enum class. Kind in
  // B has an associated value, so it becomes a sealed class.
  kindA.cases = {IREnumCase{.name = "x", .associated = {}}, IREnumCase{.name = "y", .associated = {}}};
  IRTypeDecl a = typeDecl(IRTypeKind::struct_, "A", {withInit(storedVar("kind", named("Kind")), dot("x"))});
  a.nested = {kindA};
  IRTypeDecl kindB = typeDecl(IRTypeKind::enum_, "Kind");
  kindB.cases = {IREnumCase{.name = "p", .associated = {IRParam{.name = "value0", .type = named("Int")}}},
                 IREnumCase{.name = "q", .associated = {}}};
  IRTypeDecl b = typeDecl(IRTypeKind::struct_, "B", {withInit(storedVar("kind", named("Kind")), dot("q"))});
  b.nested = {kindB};
  IRTypeDecl outer = typeDecl(IRTypeKind::struct_, "Outer", {storedVar("items", arrayOf(named("Item")))});
  // Outer.Item has the same simple name as the top-level Item declared below, so only a prefixed
  // name can tell them apart.
  outer.nested = {typeDecl(IRTypeKind::struct_, "Item", {storedVar("count")})};
  IRFile file{.path = "Kinds.swift",
              .decls = {declOf(a), declOf(b), declOf(outer),
                        declOf(typeDecl(IRTypeKind::struct_, "Item", {storedVar("title", named("String"))}))}};
  // Symbols are collected from the module so the emitter knows the nested types and can rename
  // references to them.
  KotlinEmitter emitter(SymbolCollector::collect(IRModule{.files = {file}}), "com.example.app");
  // Emits the file held by the collected module rather than the local copy, so the emitter works
  // on the declarations the symbols were built from.
  const std::string kotlin = emitter.emitFile(emitter.symbols.module->files[0]);
  // Hoisted types are written after all top-level types as Parent_Name. The top-level Item keeps
  // its own name.
  EXPECT_EQ(fileLevelLines(kotlin), fileLevelLines(header("Kinds.swift")) +
                                        "data class A(\n) : SwiftStruct {\n}\n"
                                        "data class B(\n) : SwiftStruct {\n}\n"
                                        "data class Outer(\n) : SwiftStruct {\n}\n"
                                        "data class Item(\n) : SwiftStruct {\n}\n"
                                        "enum class A_Kind(val rawValue: String) {\n}\n"
                                        "sealed class B_Kind {\n}\n"
                                        "data class Outer_Item(\n) : SwiftStruct {\n}\n");
  // References inside the parents use the prefixed names too: property types, defaults such as
  // A_Kind.x, and the list element type Outer_Item. Only the top-level Item's member keeps plain
  // types.
  for (const char* line : {"\n    var kind: A_Kind = A_Kind.x", "\n    var kind: B_Kind = B_Kind.q",
                           "\n    data class p(val value0: Int) : B_Kind()", "\n    data object q : B_Kind()",
                           "\n    var items: MutableList<Outer_Item>\n", "\n    var title: String\n"}) {
    EXPECT_NE(kotlin.find(line), std::string::npos) << line;
  }
  EXPECT_TRUE(emitter.warnings.empty());
}

TEST(KotlinDecls, HoistingStopsAfterTwentyPassesAndForgetsTheRest) {
  // Builds a chain from the inside out. Level0 holds Level1 and so on down to Level21, which is 21
  // nesting levels below the top.
  IRTypeDecl chain = marker("Level21", "p21");
  for (int level = 20; level >= 0; --level) {
    chain = marker("Level" + std::to_string(level), "p" + std::to_string(level), {chain});
  }
  KotlinEmitter emitter(ModuleSymbols{}, "com.example.app");
  std::string expected = fileLevelLines(header("Chain.swift"));
  // Only Level0 through Level20 are expected: the top level plus twenty hoisting passes. Level21
  // is never written.
  for (int level = 0; level <= 20; ++level) {
    expected += "val Level" + std::to_string(level) + ".p" + std::to_string(level) + ": Int\n";
  }
  EXPECT_EQ(fileLevelLines(emitter.emitFile(IRFile{.path = "Chain.swift", .decls = {declOf(chain)}})), expected);
  // After the passes stop, exactly one type, Level21, is still waiting in hoisted.
  EXPECT_EQ(emitter.hoisted.size(), 1u);
  // The leftover from the previous file does not appear in the next file's output.
  EXPECT_EQ(emitter.emitFile(IRFile{.path = "Next.swift", .decls = {}}), header("Next.swift") + "\n");
}

// Nested types wait to be written as the declarations they are, not as
// copies of them, bodies and all. A local type is kept by the emitter: the
// body it stands in may be a rewritten copy (an enumeration's initializer)
// that is gone before the file's hoisted types are written.
TEST(KotlinDecls, HoistedTypesAreTheFilesOwnOrKeptByTheEmitter) {
  IRTypeDecl outer = typeDecl(IRTypeKind::struct_, "Outer");
  outer.nested = {typeDecl(IRTypeKind::struct_, "Inner", {storedVar("count")})};
  KotlinEmitter emitter(ModuleSymbols{}, "com.example.app");
  Writer writer;
  // emitType on its own queues the nested type for hoisting. It does not write it.
  emitter.emitType(outer, writer);
  ASSERT_EQ(emitter.hoisted.size(), 1u);
  // The entry points at the element of outer.nested itself, checked by address. That declaration
  // must therefore outlive the emitter's use of hoisted.
  EXPECT_EQ(emitter.hoisted[0].decl, &outer.nested[0]);

  // enum Mode { case a; init(code: Int) { struct Local { var v: Int }; self = .a } }
  IRTypeDecl mode = typeDecl(IRTypeKind::enum_, "Mode");
  mode.cases = {IREnumCase{.name = "a", .associated = {}}};
  IRFunction init = withBody(function("init"), {IRStmt::localType{typeDecl(IRTypeKind::struct_, "Local", {storedVar("v")})},
                                                IRStmt::assign{IRExpr::selfRef{}, "=", dot("a")}});
  init.isInit = true;
  init.params = {param("code", "code", named("Int"))};
  mode.functions = {init};
  const IRFile file{.path = "Mode.swift", .decls = {declOf(mode)}};
  KotlinEmitter modes(SymbolCollector::collect(IRModule{.files = {file}}), "com.example.app");
  const std::string kotlin = modes.emitFile(modes.symbols.module->files[0]);
  // The enum initializer becomes a companion factory. This is the rewritten copy whose body held
  // the local struct.
  EXPECT_NE(kotlin.find("operator fun invoke(code: Int): Mode {"), std::string::npos) << kotlin;
  // Local is still written at file level and its member survives, even though the body it came
  // from belonged to a rewritten copy.
  EXPECT_NE(fileLevelLines(kotlin).find("data class Local(\n"), std::string::npos) << kotlin;
  EXPECT_NE(kotlin.find("\n    var v: Int"), std::string::npos) << kotlin;
}

// What an extension of a foreign type holds that has no Kotlin form (a
// stored instance property, an initializer that does not delegate) is
// counted with a note that names it, never left out silently.
TEST(KotlinDecls, ExtensionsOfForeignTypesBecomeExtensionProperties) {
  // Color is not declared in this module, so the extension can only add extension members.
  IRTypeDecl extension = typeDecl(IRTypeKind::extension, "Color");
  IRProperty shade = computed("shade", named("CGFloat"));
  // An empty setter is enough to make the computed property mutable, so it is written as var.
  shade.setter = std::vector<IRStmt>{};
  // The stored property has no extension form. The property named "in" has an inferred type and
  // becomes Any, with its name backquoted.
  extension.properties = {storedVar("dropped"), shade, computed("in", inferred())};
  IRFunction initializer = function("init");
  initializer.isInit = true;
  extension.functions = {initializer};
  IRTypeDecl nestedQualified = typeDecl(IRTypeKind::extension, "Foundation.Date");
  nestedQualified.properties = {computed("year")};

  KotlinEmitter emitter(ModuleSymbols{}, "com.example.app");
  const std::string kotlin =
      emitter.emitFile(IRFile{.path = "Ext.swift", .decls = {declOf(extension), declOf(nestedQualified)}});
  // Notes come first: the initializer, then the stored property, each as a block comment. Then the
  // translatable properties follow in order. CGFloat becomes Double, and the qualified
  // Foundation.Date becomes java.util.Date.
  EXPECT_EQ(fileLevelLines(kotlin), fileLevelLines(header("Ext.swift")) +
                                        "/* tovrane: nicht \xC3\xBC" "bersetzt (Color.init) */\n"
                                        "/* tovrane: nicht \xC3\xBC" "bersetzt (var Color.dropped) */\n"
                                        "var Color.shade: Double\n"
                                        "val Color.`in`: Any\n"
                                        "val java.util.Date.year: Int\n");
  // One count each for the dropped initializer and the dropped stored property. Translated members
  // add nothing.
  EXPECT_EQ(emitter.unsupportedCount, 2);
}

TEST(KotlinDecls, TypesNamedLikeAViewGoToTheViewEmitterWhateverTheirKind) {
  ModuleSymbols symbols;
  // Views and apps are looked up by name, so a declaration of any kind with one of these names is
  // routed away from the type emitter.
  symbols.views.insert("Card");
  symbols.apps.insert("Main");
  KotlinEmitter emitter(std::move(symbols), "com.example.app");
  const std::string kotlin = emitter.emitFile(
      IRFile{.path = "V.swift", .decls = {declOf(marker("Card", "asExtension")), declOf(marker("Main", "alsoNot")),
                                          declOf(marker("Plain", "written"))}});
  // The extension member of a view is not written as an extension property.
  EXPECT_EQ(kotlin.find("val Card.asExtension"), std::string::npos);
  EXPECT_EQ(kotlin.find("val Main.alsoNot"), std::string::npos);
  // A view becomes a function with a Mod parameter that has a default. The app's function in the
  // next check has no parameters.
  EXPECT_NE(kotlin.find("fun Card(mod: Mod = Mod()) {"), std::string::npos);
  EXPECT_NE(kotlin.find("fun Main() {"), std::string::npos);
  EXPECT_NE(kotlin.find("val Plain.written: Int"), std::string::npos);
}

TEST(KotlinDecls, TopLevelMembersStartFromAFreshScope) {
  IRFile file{.path = "Top.swift", .decls = {declOf(function("helper")), declOf(storedVar("counter"))}};
  for (const IRDecl& decl : file.decls) {
    KotlinEmitter emitter(ModuleSymbols{}, "com.example.app");
    // Pre-loads a scope as if an earlier type were still open, so the test can show that emitFile
    // clears it for top-level members.
    emitter.scope.typeName = "EarlierType";
    emitter.scope.stateFields = {"counter"};
    emitter.scope.isViewHolder = true;
    emitter.emitFile(IRFile{.path = file.path, .decls = {decl}});
    // After emitting either a top-level function or a top-level variable, no type name, state
    // fields or view-holder flag remain from the earlier setup.
    EXPECT_FALSE(emitter.scope.typeName.has_value());
    EXPECT_TRUE(emitter.scope.stateFields.empty());
    EXPECT_FALSE(emitter.scope.isViewHolder);
  }
}

}  // namespace
}  // namespace tovrane
