// Swift text that the Kotlin quotes, in a note, a comment block, a
// placeholder's string or a stored preference's key, whatever characters it
// holds: none of it becomes Kotlin code, and none of it counts as a place.
#include "core/project/StagedConversion.hpp"
#include "core/repair/AIRepairer.hpp"
#include "core/support/Files.hpp"
#include "core/support/Process.hpp"
#include "core/support/Text.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovrane {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Texts that end a comment or a string early, or look like what the count of
// untranslated places looks for. In each, "@" stands for a declaration of a
// function that the rest would make live code, "#" for a call of it. The
// function calls a name declared nowhere: wherever it became code, even
// where the probe cannot see it, it would not compile.
const struct HostileText {
  const char* name;
  std::string text;
} hostileTexts[] = {
    {"LF", "\n@\n//"},
    {"CR", "\r@\r//"},
    {"CR LF", "\r\n@\r\n//"},
    {"U+2028", "\xE2\x80\xA8@\xE2\x80\xA8//"},
    {"*/", "*/ @ /*"},
    {"/*", "/* @"},
    {"${", "${#}"},
    {"a block note", "/* tovrane: nicht \xC3\xBC" "bersetzt (99 Stellen: x) */"},
    {"a line note", "tovrane: nicht \xC3\xBC" "bersetzt (99 Stellen: x):"},
    {"a code placeholder", "TODO(\"tovrane: 99 Stellen in Folge: x\")"},
    {"a view placeholder", "Unsupported(\"99 Stellen: x\")"},
};

// Whether text can stand in a name between backquotes: Swift ends it at a
// line end.
bool fitsAName(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

// Every writer that quotes Swift, as the Swift file that makes it quote text,
// or none where Swift cannot carry the text there; id makes the file's names
// its own.
const struct QuotingWriter {
  const char* name;
  std::function<std::optional<std::string>(const std::string& id, const std::string& text)> swift;
} quotingWriters[] = {
    {"the note over skipped source",
     [](const std::string& id, const std::string& text) {
       return "struct Skipped" + id + " {\n    var x = 1\n    $ " + text + "\n}\n";
     }},
    {"the comment block of a declaration",
     [](const std::string&, const std::string& text) { return "print(\"\"\"\n" + text + "\n\"\"\")\n"; }},
    // The text in a comment inside the extended type, which the note names.
    {"the note of an extension's initializer",
     [](const std::string& id, const std::string& text) -> std::optional<std::string> {
       const bool inLine = text.find("*/") != std::string::npos || text.find("/*") != std::string::npos;
       if (inLine && !fitsAName(text)) return std::nullopt;
       const std::string comment = inLine ? "// " + text + "\n" : "/* " + text + " */";
       return "extension Dictionary<String, " + comment + " Int> {\n    init(k" + id + ": Int) { $ $ }\n}\n";
     }},
    {"the note of a preview",
     [](const std::string& id, const std::string& text) -> std::optional<std::string> {
       if (!fitsAName(text)) return std::nullopt;
       return "import SwiftUI\nstruct `Preview" + id + " " + text +
              "`: PreviewProvider {\n    static var previews: some View { Text($ $) }\n}\n";
     }},
    {"the note of a dropped modifier",
     [](const std::string& id, const std::string& text) -> std::optional<std::string> {
       if (!fitsAName(text)) return std::nullopt;
       return "import SwiftUI\nstruct Modified" + id + ": View {\n    var body: some View {\n        Text(\"a\").`" +
              text + "`($ $)\n    }\n}\n";
     }},
    {"a code placeholder",
     [](const std::string& id, const std::string& text) {
       return "func placeholder" + id + "() {\n    #warning(\"\"\"\n" + text + "\n\"\"\")\n}\n";
     }},
    {"a view placeholder",
     [](const std::string& id, const std::string& text) {
       return "import SwiftUI\nstruct Placeholder" + id + ": View {\n    var body: some View {\n        #warning(\"\"\"\n" +
              text + "\n\"\"\")\n    }\n}\n";
     }},
    {"a stored preference's key",
     [](const std::string& id, const std::string& text) {
       return "import SwiftUI\nstruct Stored" + id + ": View {\n    @AppStorage(\"\"\"\n" + text +
              "\n\"\"\") var k = 1\n    var body: some View { Text(\"a\") }\n}\n";
     }},
    {"a string",
     [](const std::string& id, const std::string& text) {
       return "import SwiftUI\nstruct Shown" + id + ": View {\n    var body: some View { Text(\"\"\"\n" + text +
              "\n\"\"\") }\n}\n";
     }},
};

// The folder's Kotlin compiled with the probe by kotlin-check.sh: its output.
std::string compiled(const fs::path& script, const fs::path& folder, const fs::path& probe) {
  process::Spec spec;
  spec.program = "/bin/bash";
  spec.arguments = {script.string(), folder.string(), probe.string()};
  for (const char* name : {"PATH", "HOME", "XDG_CACHE_HOME", "JAVA_HOME"})
    if (const char* value = std::getenv(name)) spec.environment[name] = value;
  spec.input = process::Input::null;
  return process::run(spec).output;
}

// Each hostile text quoted by each writer, converted in a project of its
// own: the conversion counts exactly the places its placeholders and notes
// name (as the app and the repair count them). Given kotlin-check.sh in
// TOVRANE_KOTLIN_CHECK, the Kotlin of all of them compiles in one run, while
// a probe that calls every function the texts would declare finds none.
//
// Also previews whose name the parser loses (a name Swift cannot take, or
// none): they are left out as any preview is, rather than written as a class
// whose `previews` calls views outside a composable function. Any other type
// whose name is lost, of every kind and wherever it stands, is a counted
// place that quotes it: nothing could name it, and two of them in a file
// would declare one Kotlin name twice.
TEST(QuotedSwift, NothingOfItBecomesCodeOrAPlace) {
  TempDir temp;
  const fs::path kotlin = temp / "Kotlin";
  fs::create_directories(kotlin);
  // Converts the Swift file Q<id>.swift in a project of its own, checks the
  // count and keeps the Kotlin for the compiler run; returns its Kotlin.
  const auto convert = [&](const std::string& id, const std::string& swift, const std::string& row) {
    const fs::path project = temp / ("App" + id);
    files::writeFile(project / "App.xcodeproj/project.pbxproj", "PRODUCT_BUNDLE_IDENTIFIER = com.example.app;\n");
    files::writeFile(project / "ContentView.swift",
                     "import SwiftUI\nstruct ContentView: View {\n    var body: some View { Text(\"a\") }\n}\n");
    files::writeFile(project / ("Q" + id + ".swift"), swift);
    const fs::path output = temp / ("Out" + id);
    const ConversionResult result = convertIntoNewFolder(project, output, {}, {});
    const fs::path package = output / "app/src/main/java/com/example/app";
    EXPECT_EQ(AIRepairer::countPlaceholders(package), result.unsupportedCount) << row;
    // One activity and entry view for all.
    for (const char* file : {"MainActivity.kt", "ContentView.kt"})
      if (!fs::exists(kotlin / file)) fs::copy(package / file, kotlin / file);
    fs::copy(package / ("Q" + id + ".kt"), kotlin / ("Q" + id + ".kt"));
    std::string written = files::readFile(package / ("Q" + id + ".kt"));
    fs::remove_all(output);
    return written;
  };

  std::string probe = "package com.example.app\n\nfun probe() {\n";
  // The functions the texts would declare, each with its row.
  std::vector<std::pair<std::string, std::string>> names;
  for (std::size_t w = 0; w < std::size(quotingWriters); ++w) {
    for (std::size_t t = 0; t < std::size(hostileTexts); ++t) {
      const std::string id = std::to_string(w) + "_" + std::to_string(t);
      const std::string name = "injected" + id;
      std::string text = text::replaceAll(hostileTexts[t].text, "@", "fun " + name + "() { undefined" + id + "() }");
      text = text::replaceAll(text, "#", name + "()");
      const std::optional<std::string> swift = quotingWriters[w].swift(id, text);
      if (!swift) continue;
      const std::string row = std::string(quotingWriters[w].name) + ", " + hostileTexts[t].name;
      names.emplace_back(name, row);
      probe += "    " + name + "()\n";
      convert(id, *swift, row);
    }
  }
  probe += "}\n";

  const struct {
    const char* name;
    const char* head;
  } lostNames[] = {
      {"no name", "struct: PreviewProvider"},
      {"a keyword", "struct class: PreviewProvider"},
      {"a number", "struct 1st: PreviewProvider"},
      {"empty backquotes", "struct ``: PreviewProvider"},
      {"a name with a word after it", "struct Preview 2: PreviewProvider"},
      {"a view's preview without a name", "struct: View, PreviewProvider"},
  };
  for (std::size_t n = 0; n < std::size(lostNames); ++n) {
    const std::string written = convert(
        "lost" + std::to_string(n),
        "import SwiftUI\n" + std::string(lostNames[n].head) +
            " {\n    static var previews: some View {\n        VStack { Text($ $) }\n    }\n}\n",
        lostNames[n].name);
    EXPECT_EQ(written.find("previews"), std::string::npos) << lostNames[n].name << "\n" << written;
  }

  const struct {
    const char* name;
    const char* open;
    const char* close;
  } containers[] = {
      {"at the top level", "", ""},
      {"in a struct", "struct Outer@ {\n    var kept = 1\n", "}\n"},
      {"in an enum", "enum Outer@ {\n    case kept\n", "}\n"},
      {"in an extension", "extension Color {\n    static let kept@ = Color.red\n", "}\n"},
      {"in a function", "func outer@() {\n    let kept = 1\n", "}\n"},
  };
  const char* lostTypes[] = {"struct : View", "class 1st", "enum class", "protocol 2", "actor : Equatable"};
  for (std::size_t c = 0; c < std::size(containers); ++c) {
    for (std::size_t k = 0; k < std::size(lostTypes); ++k) {
      const std::string id = "nameless" + std::to_string(c) + "_" + std::to_string(k);
      const std::string row = std::string(lostTypes[k]) + " " + containers[c].name;
      // Twice, so that a name made up for it would be declared twice.
      std::string swift = "import SwiftUI\n" + text::replaceAll(containers[c].open, "@", id);
      for (const char* marker : {"first", "second"})
        swift += std::string(lostTypes[k]) + " {\n    var " + marker + id + ": Int { 1 }\n}\n";
      swift += containers[c].close;
      const std::string written = convert(id, swift, row);
      EXPECT_NE(written.find("tovrane: "), std::string::npos) << row << "\n" << written;
      // Quoted in a note, or in the placeholder of a statement.
      for (const std::string_view line : text::splitLines(written)) {
        if (text::startsWith(text::trimBlanks(line), "//") || text::startsWith(text::trimBlanks(line), "TODO(\"tovrane: "))
          continue;
        for (const char* marker : {"first", "second"})
          EXPECT_EQ(line.find(marker + id), std::string::npos) << row << "\n" << written;
      }
      if (*containers[c].open) {
        EXPECT_NE(written.find("kept"), std::string::npos) << row << "\n" << written;
      }
    }
  }

  const char* script = std::getenv("TOVRANE_KOTLIN_CHECK");
  if (!script) return;
  files::writeFile(temp / "Probe.kt", probe);
  const std::string log = compiled(script, kotlin, temp / "Probe.kt");
  // The only errors are the probe's calls, one for each name.
  std::string probeErrors;
  std::size_t errors = 0;
  for (const std::string_view line : text::splitLines(log)) {
    if (line.find(": error: ") == std::string::npos) continue;
    ++errors;
    const bool inProbe = line.find("Probe.kt:") != std::string::npos;
    EXPECT_TRUE(inProbe) << line;
    if (inProbe) probeErrors.append(line).append("\n");
  }
  EXPECT_EQ(errors, names.size()) << log;
  for (const auto& [name, row] : names) EXPECT_NE(probeErrors.find("'" + name + "'"), std::string::npos) << row;
}

}  // namespace
}  // namespace tovrane
