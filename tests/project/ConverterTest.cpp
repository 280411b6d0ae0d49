/*
 * Tests of TovraneConverter and the pieces around it: the static helpers for line counts, Kotlin
 * file names and coverage; reportText on a ConversionResult; and the project manifest's encoding,
 * including escapedFiles for paths that are not UTF-8. End-to-end cases then write small Swift
 * projects into a temporary folder, run convert, and check the reported stage sequence, the output
 * files, which entry is chosen, and how a missing source, a writer failure or a stop ends the run.
 * stageName turns each ConversionStage into a string so that the callback's sequence can be
 * compared as one list.
 */
#include "core/project/Converter.hpp"

#include "core/backend/Placeholders.hpp"
#include "core/ir/IRJson.hpp"
#include "core/project/AndroidProjectWriter.hpp"
#include "core/support/Cancelled.hpp"
#include "core/support/Files.hpp"
#include "core/support/Json.hpp"
#include "core/support/Text.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tovrane {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// The last line of a report without warnings.
const std::string reportEnd =
    "diese Vermerke z\xC3\xA4hlen wie die Platzhalter zu den nicht \xC3\xBC" "bersetzten Stellen.\n";

// Whitespace-only lines count, blank lines do not, CR LF ends a line once, and a lone CR is not a
// line end, so "a\rb" counts as one line; a last line without a line feed still counts.
TEST(Converter, CountsNonEmptyLinesWithCrLfAsOneLineEnd) {
  const struct {
    const char* text;
    int lines;
  } cases[] = {
      {"a\n\nb\n", 2}, {"", 0}, {"   ", 1}, {"a\r\nb\r\n", 2}, {"a\nb", 2}, {"a\r\n\r\nb", 2}, {"a\rb", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(TovraneConverter::countLines(c.text), c.lines) << c.text;
}

// The directory and ".swift" are dropped, "+" and blanks become "_", and other dots stay. A name
// taken in any letter case gets "_2", "_3" and so on, and MainActivity is always taken. A name
// without ".swift" keeps its whole name, and each invalid byte becomes "_".
TEST(Converter, NamesKotlinFilesUniquelyIgnoringCase) {
  const struct {
    std::vector<std::string> taken;
    const char* swift;
    const char* kotlin;
  } cases[] = {
      {{}, "Views/Item+Style.swift", "Item_Style.kt"},
      {{}, "A.b.swift", "A.b.kt"},
      {{}, "My View.swift", "My_View.kt"},
      {{"Item.kt"}, "B/Item.swift", "Item_2.kt"},
      {{"Item.kt", "Item_2.kt"}, "C/Item.swift", "Item_3.kt"},
      {{"Item_Style.kt"}, "Item+Style.swift", "Item_Style_2.kt"},
      {{"item.kt"}, "Item.swift", "Item_2.kt"},  // one file on a case-insensitive disk
      {{}, "MainActivity.swift", "MainActivity_2.kt"},
      {{}, "mainactivity.swift", "mainactivity_2.kt"},
      {{}, "Makefile", "Makefile.kt"},
      {{}, "bad\xFF\xFEname.swift", "bad__name.kt"},  // names are UTF-8 whatever the Swift file's is
  };
  for (const auto& c : cases) EXPECT_EQ(TovraneConverter::kotlinFileName(c.swift, c.taken), c.kotlin) << c.swift;
  // Shortened where a name would pass the file system's limit, still unique.
  const std::string longest(252, 'L');
  EXPECT_EQ(TovraneConverter::kotlinFileName(longest + ".swift", {}), longest + ".kt");
  EXPECT_EQ(TovraneConverter::kotlinFileName(longest + "L.swift", {}), longest + ".kt");
  // The numbered name must also fit, so the stem drops to 250 to make room for "_2".
  EXPECT_EQ(TovraneConverter::kotlinFileName("B/" + longest + ".swift", {longest + ".kt"}),
            std::string(250, 'L') + "_2.kt");
}

TEST(Converter, CoverageAndErrorText) {
  // 10 open places in 100 lines give 0.7 and 40 give 0.0, so the estimate falls with the places
  // and stops at zero. With no lines, the estimate is 1.0.
  EXPECT_DOUBLE_EQ(coverageEstimate(100, 10), 0.7);
  EXPECT_EQ(coverageEstimate(100, 40), 0.0);
  EXPECT_EQ(coverageEstimate(0, 7), 1.0);
  // A lost file counts as wholly untranslated.
  EXPECT_DOUBLE_EQ(coverageEstimate(100, 10, 4, 1), 0.7 * 0.75);
  EXPECT_EQ(coverageEstimate(0, 0, 1, 1), 0.0);
  EXPECT_EQ(coverageEstimate(0, 0, 2, 0), 1.0);
  // The message names only the last folder of the path, and a trailing slash does not matter.
  EXPECT_STREQ(ConversionError::noSwiftFiles("/x/MyApp/").what(), "Im Ordner MyApp wurden keine Swift-Dateien gefunden.");
}

TEST(ConversionReport, WithoutWarningsHasTwentyFiveLines) {
  ConversionResult result;
  result.appName = "My *App*";
  result.packageName = "com.example.app";
  result.swiftFiles = 3;
  result.swiftLines = 120;
  result.kotlinFiles = 3;
  result.images = 2;
  result.colors = 4;
  result.unsupportedCount = 1;
  // The percent is cut, not rounded, so 0.29 shows as 28 %, because 0.29 times 100 falls just
  // under 29 in binary floating point.
  result.coverage = 0.29;
  const std::string text = AndroidProjectWriter::reportText(result, "2025-03-01T14:05:09Z");
  const auto lines = text::splitLines(text);
  // splitLines leaves one more piece than lines when the text ends with a line feed.
  ASSERT_EQ(lines.size(), 26u);  // 25 lines and the empty piece after the last line feed
  EXPECT_EQ(lines[0], "# Konvertierungsbericht \xE2\x80\x93 My *App*");
  EXPECT_EQ(lines[2], "Erzeugt von **tovrane** am 2025-03-01T14:05:09Z.");
  EXPECT_EQ(lines[6], "| Swift-Dateien | 3 (120 Zeilen) |");
  EXPECT_EQ(lines[8], "| Paketname | `com.example.app` |");
  EXPECT_EQ(lines[9], "| Bilder / Farben | 2 / 4 |");
  EXPECT_EQ(lines[11], "| Gesch\xC3\xA4tzte Abdeckung | 28 % |");
  EXPECT_EQ(lines[17], "3. Oben einen Emulator oder ein Ger\xC3\xA4t w\xC3\xA4hlen und auf \xE2\x96\xB6\xEF\xB8\x8E klicken.");
  EXPECT_TRUE(text.ends_with(reportEnd));
  // The two ends of the range print as "100 %" and "0 %".
  for (double coverage : {1.0, 0.0}) {
    result.coverage = coverage;
    EXPECT_NE(AndroidProjectWriter::reportText(result, "d").find(coverage == 1 ? "| 100 % |" : "| 0 % |"),
              std::string::npos);
  }
  // One line in the singular.
  result.swiftLines = 1;
  EXPECT_NE(AndroidProjectWriter::reportText(result, "d").find("| Swift-Dateien | 3 (1 Zeile) |\n"),
            std::string::npos);
}

// The opening names every mark that the backend leaves where Swift was not
// translated, as it writes them: each counts as an open place in the figures.
TEST(ConversionReport, TheOpeningShowsEveryMarkOfAnOpenPlace) {
  // A default result still produces the opening text, which must list every mark.
  const std::string text = AndroidProjectWriter::reportText(ConversionResult{}, "d");
  const std::string anything = "\xE2\x80\xA6";
  // Each builder makes one mark, placeholderPlaces counts it as exactly one place, and the report
  // shows it inside backticks.
  for (const std::string& mark :
       {codePlaceholder(anything, 1), untranslatedLine(anything, 1), untranslatedNote(anything, 1)}) {
    EXPECT_EQ(placeholderPlaces(mark), 1) << mark;
    // Readable as it stands, the ellipsis not escaped.
    EXPECT_NE(mark.find(anything), std::string::npos) << mark;
    EXPECT_NE(text.find("`" + mark + "`"), std::string::npos) << mark << "\n" << text;
  }
}

// Warnings are grouped by file, with groups in name order and warnings in their first order inside
// a group. An exact repeat within a group is dropped, but the same warning in another file is
// kept. Sources are cut to 140 characters, line feeds become blanks and backticks become
// apostrophes.
TEST(ConversionReport, GroupsWarningsByFileAndSkipsRepeatsWithinAGroup) {
  ConversionResult result;
  const std::string longSource(200, 'x');
  result.warnings = {
      {"Views/List.swift", "M1", "a\nb `c`\nd"},
      {"ContentView.swift", "M2", longSource},
      {"Views/List.swift", "M3", "s"},
      {"Views/List.swift", "M3", "s"},
      {"ContentView.swift", "M3", "s"},
      // Message and source that read alike only when run together: two lines.
      {"ContentView.swift", "M3", "4"},
      {"ContentView.swift", "M34", ""},
  };
  const std::string text = AndroidProjectWriter::reportText(result, "d");
  const std::string expected = "\n## Hinweise\n\n### ContentView.swift\n\n- M2: `" + std::string(140, 'x') +
                               "`\n- M3: `s`\n- M3: `4`\n- M34: ``\n\n### Views/List.swift\n\n- M1: `a b 'c' d`\n"
                               "- M3: `s`\n\n";
  EXPECT_TRUE(text.ends_with(reportEnd + expected)) << text;
}

TEST(ProjectManifest, DecodesOnlyCompleteManifests) {
  const ProjectManifest manifest{"com.a", "/p", {{"A.kt", "/p/A.swift"}, {"Item_2.kt", "/p/B/Item.swift"}}};
  // Encoding and decoding again gives back an equal manifest.
  EXPECT_EQ(decodeManifest(encodeManifest(manifest)), manifest);
  const struct {
    const char* text;
    bool decodes;
  } cases[] = {
      {R"({"packageName":"a","sourceRoot":"/p","files":{}})", true},
      {R"({"packageName":"a","sourceRoot":"/p","files":{},"extra":1})", true},
      {R"({"packageName":"a","sourceRoot":"/p"})", false},
      {R"({"packageName":"a","sourceRoot":"/p","files":{"A.kt":1}})", false},
      {R"({"packageName":1,"sourceRoot":"/p","files":{}})", false},
      {R"([1])", false},
      {R"({"packageName":"a",)", false},
  };
  // packageName and sourceRoot must be strings and files must be an object of strings; extra keys
  // are allowed, while arrays and cut-off text decode to nothing.
  for (const auto& c : cases) EXPECT_EQ(decodeManifest(c.text).has_value(), c.decodes) << c.text;
}

// A JSON string holds UTF-8 only. A Swift path that is not reads back from
// "escapedFiles" as the bytes it is, while "files" shows it as before; a
// path that is UTF-8 ("%" and U+FFFD included) adds nothing.
TEST(ProjectManifest, PathsThatAreNotUtf8ReadBackAsTheyAre) {
  // escaped is true exactly when the path is not valid UTF-8. A "%" in such a path is escaped too,
  // so "%41" reads back as written, while a UTF-8 path keeps its "%" as it is.
  const struct {
    const char* name;
    bool escaped;
  } paths[] = {
      {"/p/caf\xE9.swift", true},
      {"/p/\xFF\xFE/A.swift", true},
      {"/p/%41\xC3.swift", true},
      {"/p/\xED\xA0\x80%.swift", true},
      {"/p/%41\xEF\xBF\xBD\xC3\xA9.swift", false},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.name);
    const ProjectManifest manifest{"com.a", "/p", {{"A.kt", path.name}, {"B.kt", "/p/B.swift"}}};
    const std::string text = encodeManifest(manifest);
    EXPECT_EQ(decodeManifest(text), manifest);
    const auto document = json::tryParse(text);
    ASSERT_TRUE(document);
    // files holds the lossy UTF-8 reading of the path, as it did before escapedFiles existed.
    EXPECT_EQ((*document)["files"]["A.kt"], text::decodeLossy(path.name));
    EXPECT_EQ(document->contains("escapedFiles"), path.escaped);
  }
  // Escapes that do not read back, or name no listed file, are passed over.
  const std::string head = R"({"packageName":"a","sourceRoot":"/p","files":{"A.kt":"/p/caf\uFFFD.swift"})";
  const struct {
    const char* escaped;
    const char* path;
  } cases[] = {
      {R"("escapedFiles":{"A.kt":"/p/caf%E9.swift"})", "/p/caf\xE9.swift"},
      {R"("escapedFiles":{"A.kt":"/p/caf%e9.swift"})", "/p/caf\xE9.swift"},
      {R"("escapedFiles":{"A.kt":"/p/caf%E.swift"})", "/p/caf\xEF\xBF\xBD.swift"},
      {R"("escapedFiles":{"A.kt":"/p/caf%"})", "/p/caf\xEF\xBF\xBD.swift"},
      {R"("escapedFiles":{"A.kt":1})", "/p/caf\xEF\xBF\xBD.swift"},
      {R"("escapedFiles":["/p/caf%E9.swift"])", "/p/caf\xEF\xBF\xBD.swift"},
      {R"("escapedFiles":{"B.kt":"/p/caf%E9.swift"})", "/p/caf\xEF\xBF\xBD.swift"},
  };
  for (const auto& c : cases) {
    const auto manifest = decodeManifest(head + "," + c.escaped + "}");
    ASSERT_TRUE(manifest) << c.escaped;
    EXPECT_EQ(manifest->files, (std::map<std::string, std::string>{{"A.kt", c.path}})) << c.escaped;
  }
}

// Written piece by piece, the manifest is the compact text the JSON library
// gives for the whole object, texts escaped alike.
TEST(ProjectManifest, EncodesAsTheWholeDocumentDid) {
  // Text with a quote, an escape control character, a backslash, an invalid byte and a line feed
  // inside both a key and a value.
  const ProjectManifest manifest{
      "com.a\"b", "/p/\x1B\\q\xFF",
      {{"A.kt", "/p/A.swift"}, {"\xC3\xA4\n.kt", "/p/\xC3\xA4\n.swift"}, {"Item_2.kt", "/p/B/Item.swift"}}};
  // The expected text is the library's compact printing of the whole object, with keys in
  // insertion order.
  json::OrderedJson files = json::OrderedJson::object();
  for (const auto& [kotlin, swift] : manifest.files) files[kotlin] = swift;
  json::OrderedJson whole;
  whole["packageName"] = manifest.packageName;
  whole["sourceRoot"] = manifest.sourceRoot;
  whole["files"] = std::move(files);
  EXPECT_EQ(encodeManifest(manifest), json::dumpCompact(whole));
  // An empty manifest still writes all three keys.
  EXPECT_EQ(encodeManifest(ProjectManifest{}), R"({"packageName":"","sourceRoot":"","files":{}})");
}

// Every file below a folder with its bytes, to see that a conversion leaves
// the source project as it was.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  // Keys are paths relative to the root, and only regular files are read.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) out[fs::relative(entry.path(), root).string()] = files::readFile(entry.path());
  return out;
}

// A parsing stage shows its file and its zero-based index out of the total; every other stage
// shows only its name.
std::string stageName(const ConversionStage& stage) {
  if (const auto* p = std::get_if<ConversionStage::parsing>(&stage.node))
    return "parsing " + p->file + " " + std::to_string(p->index) + "/" + std::to_string(p->total);
  return std::visit(
      [](const auto& s) -> std::string {
        using S = std::decay_t<decltype(s)>;
        // Each if constexpr branch is kept only for its own alternative, so any alternative not
        // named here falls through to "done".
        if constexpr (std::is_same_v<S, ConversionStage::scanning>) return "scanning";
        if constexpr (std::is_same_v<S, ConversionStage::generating>) return "generating";
        if constexpr (std::is_same_v<S, ConversionStage::writingProject>) return "writingProject";
        return "done";
      },
      stage.node);
}

TEST(Converter, ConvertsAProjectEndToEnd) {
  TempDir temp;
  const fs::path project = temp / "Shop";
  // The project file gives both the bundle identifier, used as the package name, and the product
  // name, used as the app name.
  files::writeFile(project / "Shop.xcodeproj/project.pbxproj",
                   "PRODUCT_BUNDLE_IDENTIFIER = com.example.shop;\nPRODUCT_NAME = Shop;\n");
  files::writeFile(project / "Shop/ShopApp.swift",
                   "import SwiftUI\n\n@main\nstruct ShopApp: App {\n    var body: some Scene { WindowGroup { ContentView() } }\n}\n");
  // Written with CR LF line ends, it still counts three lines.
  files::writeFile(project / "Shop/ContentView.swift",
                   "struct ContentView: View {\r\n    var body: some View { Text(\"Hi\") }\r\n}\r\n");
  files::writeFile(project / "Shop/Item+Style.swift", "extension Item {\n    var style: Int { 1 }\n}\n");
  files::writeFile(project / "Shop/Model/Item.swift", "struct Item {\n    var name: String\n}\n");
  // Not valid UTF-8, so it counts no lines and is parsed as an empty file.
  files::writeFile(project / "Shop/Broken.swift", "let x = \"\xFF\"\n");
  const auto before = snapshot(project);

  std::vector<std::string> stages;
  const fs::path output = temp / "Shop-Android";
  const ConversionResult result =
      TovraneConverter().convert(project, output, {}, [&](const ConversionStage& s) { stages.push_back(stageName(s)); });

  // Scanning is reported once, then the files in path order with indices from 0 out of 5, then
  // generating, writingProject and done.
  EXPECT_EQ(stages, (std::vector<std::string>{"scanning", "parsing Shop/Broken.swift 0/5",
                                              "parsing Shop/ContentView.swift 1/5", "parsing Shop/Item+Style.swift 2/5",
                                              "parsing Shop/Model/Item.swift 3/5", "parsing Shop/ShopApp.swift 4/5",
                                              "generating", "writingProject", "done"}));
  EXPECT_EQ(result.outputDirectory, output);
  EXPECT_EQ(result.appName, "Shop");
  EXPECT_EQ(result.packageName, "com.example.shop");
  EXPECT_EQ(result.swiftFiles, 5);
  // In parse order: Broken 0, ContentView 3, Item+Style 3, Item 3 and ShopApp 5; the blank line in
  // ShopApp is not counted.
  EXPECT_EQ(result.swiftLines, 0 + 3 + 3 + 3 + 5);
  EXPECT_EQ(result.kotlinFiles, 5);
  // Converting must leave every byte of the source project as it was.
  EXPECT_EQ(snapshot(project), before);

  const fs::path package = output / "app/src/main/java/com/example/shop";
  for (const char* name : {"Broken.kt", "ContentView.kt", "Item_Style.kt", "Item.kt", "ShopApp.kt", "MainActivity.kt"})
    EXPECT_TRUE(fs::exists(package / name)) << name;
  EXPECT_TRUE(files::readFile(output / "TOVRANE_BERICHT.md").starts_with("# Konvertierungsbericht \xE2\x80\x93 Shop\n"));
  EXPECT_TRUE(json::tryParse(files::readFile(output / ".tovrane/warnings.json"))->is_array());

  // The manifest maps each of the five Kotlin names to the absolute path of its Swift file.
  const auto manifest = readManifest(output);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->packageName, "com.example.shop");
  EXPECT_EQ(manifest->sourceRoot, project.string());
  EXPECT_EQ(manifest->files.size(), 5u);
  EXPECT_EQ(manifest->files.at("Item_Style.kt"), (project / "Shop/Item+Style.swift").string());

  // ir.json is the module as parsed: the extension still stands in its own file.
  const std::string ir = files::readFile(output / ".tovrane/ir.json");
  auto module = decodeIRJson<IRModule>(ir);
  ASSERT_TRUE(std::holds_alternative<IRModule>(module));
  const IRModule& parsed = std::get<IRModule>(module);
  // Index 2 is Item+Style.swift, which still holds its single extension declaration, because the
  // merge happens only in the generated Kotlin.
  ASSERT_EQ(parsed.files.size(), 5u);
  EXPECT_EQ(parsed.files[0].path, "Shop/Broken.swift");
  EXPECT_TRUE(parsed.files[0].decls.empty());  // not UTF-8: converted as an empty file
  EXPECT_EQ(parsed.files[2].decls.size(), 1u);
  // Encoding the decoded module again must give back the same text.
  EXPECT_EQ(encodeIRJson(parsed), ir);
}

TEST(Converter, TheAppMarkedMainIsTheEntryAndTheModuleNameQualifiesItsTypes) {
  TempDir temp;
  const fs::path project = temp / "Shop";
  files::writeFile(project / "Shop.xcodeproj/project.pbxproj", "PRODUCT_BUNDLE_IDENTIFIER = com.example.shop;\n");
  // Of two App types, only the one marked @main becomes the entry, even though the other comes
  // first.
  files::writeFile(project / "Shop/Apps.swift",
                   "import SwiftUI\n"
                   "struct AlphaApp: App {\n    var body: some Scene { WindowGroup { Text(\"A\") } }\n}\n"
                   "@main\nstruct ZedApp: App {\n    var body: some Scene { WindowGroup { Text(\"Z\") } }\n}\n");
  // The extension names its type with the module name "Shop" in front, which is also the project
  // folder's name.
  files::writeFile(project / "Shop/Item.swift",
                   "struct Item {\n    var name: String\n}\n"
                   "extension Shop.Item {\n    var label: String { name }\n}\n");
  const fs::path output = temp / "Out";
  TovraneConverter().convert(project, output, {}, nullptr);
  const fs::path package = output / "app/src/main/java/com/example/shop";
  const std::string activity = files::readFile(package / "MainActivity.kt");
  EXPECT_NE(activity.find("ZedApp()"), std::string::npos) << activity;
  EXPECT_EQ(activity.find("AlphaApp()"), std::string::npos) << activity;
  // The extension is merged: its property is the type's own, not an
  // extension property of a type named «Shop.Item».
  const std::string item = files::readFile(package / "Item.kt");
  // The property shows up inside the type's own body.
  EXPECT_NE(item.find("\n    val label: String\n"), std::string::npos) << item;
  EXPECT_EQ(item.find("Shop.Item"), std::string::npos) << item;
}

// Without an App the activity shows a view it can call as it is: one that
// takes no argument without a default (a memberwise field, an initializer's
// parameter, a type parameter no argument gives); ContentView first, else
// the smallest name. With none, the activity's placeholder is a counted place.
TEST(Converter, TheEntryViewIsOneThatTakesNoArguments) {
  // Each case gives the views of one file and the entry the activity should show, or none.
  const struct {
    const char* what;
    const char* swift;
    const char* entry;  // null: none
  } cases[] = {
      {"ContentView needs none", "struct Alpha: View { let a: Int; var body: some View { Text(\"\") } }\n"
                                 "struct ContentView: View { var body: some View { Text(\"\") } }\n",
       "ContentView"},
      {"ContentView needs its field", "struct ContentView: View { let title: String; var body: some View { Text(title) } }\n"
                                      "struct Zeta: View { var body: some View { Text(\"\") } }\n"
                                      "struct Beta: View { let b: Int; var body: some View { Text(\"\") } }\n",
       "Zeta"},
      {"a field with a default", "struct Beta: View { var title = \"x\"; var body: some View { Text(title) } }\n",
       "Beta"},
      {"one initializer of several takes none",
       "struct Beta: View {\n  let n: Int\n  init(n: Int) { self.n = n }\n  init() { n = 1 }\n"
       "  var body: some View { Text(\"\\(n)\") }\n}\n",
       "Beta"},
      {"a type parameter no argument gives",
       "struct Beta<Item>: View { var items: [Item] = []; var body: some View { Text(\"\") } }\n"
       "struct Gamma: View { let g: Int; var body: some View { Text(\"\") } }\n",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    const fs::path project = temp / "Shop";
    files::writeFile(project / "Shop.xcodeproj/project.pbxproj", "PRODUCT_BUNDLE_IDENTIFIER = com.example.shop;\n");
    files::writeFile(project / "Shop/Views.swift", std::string("import SwiftUI\n") + c.swift);
    const fs::path output = temp / "Out";
    const ConversionResult result = TovraneConverter().convert(project, output, {}, nullptr);
    const std::string activity = files::readFile(output / "app/src/main/java/com/example/shop/MainActivity.kt");
    // Counts the marks in every generated file of the package, the activity included;
    // unsupportedCount must equal that sum.
    int places = 0;
    for (const auto& file : fs::recursive_directory_iterator(output / "app/src/main/java/com/example/shop"))
      places += placeholderPlaces(files::readFile(file.path()));
    EXPECT_EQ(result.unsupportedCount, places);
    if (c.entry) {
      EXPECT_NE(activity.find(std::string("NavigationStack { ") + c.entry + "() }"), std::string::npos) << activity;
      EXPECT_EQ(placeholderPlaces(activity), 0) << activity;
    } else {
      // With no view callable without arguments, the activity's placeholder is the one place it
      // holds.
      EXPECT_EQ(placeholderPlaces(activity), 1) << activity;
    }
  }
}

TEST(Converter, ProjectWithoutSwiftFilesFailsBeforeWriting) {
  TempDir temp;
  files::writeFile(temp / "Empty/readme.txt", "");
  std::vector<std::string> stages;
  try {
    TovraneConverter().convert(temp / "Empty", temp / "Out", {},
                               [&](const ConversionStage& s) { stages.push_back(stageName(s)); });
    FAIL();
  } catch (const ConversionError& e) {
    // The message names the folder "Empty".
    EXPECT_STREQ(e.what(), "Im Ordner Empty wurden keine Swift-Dateien gefunden.");
  }
  // Scanning is the only stage reported, and the output folder is never created.
  EXPECT_EQ(stages, (std::vector<std::string>{"scanning"}));
  EXPECT_FALSE(fs::exists(temp / "Out"));
}

TEST(Converter, WriterFailureEndsTheRunWithoutMetadataOrDone) {
  TempDir temp;
  files::writeFile(temp / "App/A.swift", "struct A {}\n");
  // A plain file where the output folder should be makes the writer throw FileError.
  files::writeFile(temp / "Out", "a file where the project folder should go");
  std::vector<std::string> stages;
  EXPECT_THROW(TovraneConverter().convert(temp / "App", temp / "Out", {},
                                          [&](const ConversionStage& s) { stages.push_back(stageName(s)); }),
               files::FileError);
  // The run ends with writingProject as the last stage reported; done never follows.
  EXPECT_EQ(stages.back(), "writingProject");
}

// A stop asked for while a stage works takes effect inside that stage: no
// later stage is reported, and no file of the project is written after it.
TEST(Converter, AStopTakesEffectInsideTheStage) {
  const struct {
    const char* stopAt;
    std::vector<std::string> stages;
  } cases[] = {
      {"scanning", {"scanning"}},
      {"parsing A.swift 0/2", {"scanning", "parsing A.swift 0/2"}},
      {"generating", {"scanning", "parsing A.swift 0/2", "parsing B.swift 1/2", "generating"}},
      {"writingProject", {"scanning", "parsing A.swift 0/2", "parsing B.swift 1/2", "generating", "writingProject"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stopAt);
    TempDir temp;
    files::writeFile(temp / "App/A.swift", "struct A {}\n");
    files::writeFile(temp / "App/B.swift", "struct B {}\n");
    std::stop_source stop;
    std::vector<std::string> stages;
    EXPECT_THROW(TovraneConverter().convert(temp / "App", temp / "Out", {},
                                            [&](const ConversionStage& s) {
                                              stages.push_back(stageName(s));
                                              // The stop is asked for from within the callback of
                                              // the chosen stage, so convert must throw Cancelled
                                              // before any later stage is reported.
                                              if (stages.back() == c.stopAt) stop.request_stop();
                                            },
                                            stop.get_token()),
                 Cancelled);
    EXPECT_EQ(stages, c.stages);
    // A.kt must not exist after any of the stops.
    EXPECT_FALSE(fs::exists(temp / "Out/app/src/main/java/com/tovrane/app/A.kt"));
  }
}

TEST(Converter, OptionsOverrideNamesUnchanged) {
  TempDir temp;
  files::writeFile(temp / "App/A.swift", "struct A {}\n");
  ConversionOptions options;
  // Options set by the caller are used as they stand, even an empty app name or a package name
  // with a blank, and the package name goes into the manifest too.
  options.appName = "";
  options.packageName = "com.with blank";
  const auto result = TovraneConverter().convert(temp / "App", temp / "Out", options, nullptr);
  EXPECT_EQ(result.appName, "");
  EXPECT_EQ(result.packageName, "com.with blank");
  EXPECT_EQ(readManifest(temp / "Out")->packageName, "com.with blank");
}

}  // namespace
}  // namespace tovrane
