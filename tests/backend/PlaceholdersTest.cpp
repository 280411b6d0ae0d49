// The placeholders in the Kotlin, counted as the repair and the app count
// them: a placeholder counts the places it was written for, and a text that
// only looks like one of a run counts one.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/backend/Placeholders.hpp"
#include "core/backend/SwiftSpelling.hpp"
#include "tests/backend/IdiomHarness.hpp"

namespace tovrane {
namespace {

TEST(Placeholders, CountTheirPlacesAsWritten) {
  const struct {
    const char* what;
    std::string kotlin;
    int places;
  } cases[] = {
      {"one place", codePlaceholder("x + y", 1), 1},
      {"a run", codePlaceholder("# # #", 40), 40},
      {"one place whose source begins with digits", codePlaceholder("12 34", 1), 1},
      {"a run whose source begins with digits", codePlaceholder("12 34", 3), 3},
      {"a run cut to what a placeholder shows", codePlaceholder(std::string(500, '#'), 500), 500},
      {"the most a run can hold", codePlaceholder("#", mostPlaces), static_cast<int>(mostPlaces)},
      {"a view placeholder of a run", "Unsupported(\"7 Stellen in Folge: $\")", 7},
      {"a view placeholder", "Unsupported(\"Map\", mod = Mod())", 1},
      {"code and views together", codePlaceholder("a", 2) + "\nUnsupported(\"3 Stellen in Folge: b\")\n", 5},
      {"no placeholder", "val x = TODO()\n// TODO tovrane: nicht übersetzt\n", 0},
      {"a view placeholder with what it holds", "Unsupported(\"41 Stellen: GeometryReader\")", 41},
      {"a quoted declaration", untranslatedLine("operatorDecl", 1) + "\n// static func + (a: A) {\n", 1},
      {"a quoted run", untranslatedLine("Top-Level-Anweisung", 40), 40},
      {"an indented quoted declaration", "    " + untranslatedLine("Vorschau P", 7, PlaceCount::within), 7},
      {"a note in a line", "Text(\"x\", mod = Mod() " + untranslatedNote(".onDrop", 40) + ")", 40},
      {"a note of one place", untranslatedNote("NavigationLink(value:)", 1), 1},
      // A note in a comment block of Kotlin, as an operator function's,
      // counts; one quoted from Swift has its words broken (commentText).
      {"a line note in a comment block", "    //     " + untranslatedLine("x", 5), 5},
      {"a line note quoted from Swift", "// " + commentText(untranslatedLine("x", 5)), 0},
      {"a line note behind code", "val x = 1 " + untranslatedLine("x", 5), 0},
      {"note words without their comment", "\"tovrane: nicht übersetzt (5 Stellen: x)\"", 0},
      // Edited by hand or by a model: only what the writer writes names a run.
      {"a count of one", "TODO(\"tovrane: 1 Stellen in Folge: x\")", 1},
      {"a count of none", "TODO(\"tovrane: 0 Stellen in Folge: x\")", 1},
      {"a leading zero", "TODO(\"tovrane: 040 Stellen in Folge: x\")", 1},
      {"more than a run can hold", "TODO(\"tovrane: 99999999999 Stellen in Folge: x\")", 1},
      {"a count without its words", "TODO(\"tovrane: 40 x\")", 1},
      {"a count without the colon", "TODO(\"tovrane: 40 Stellen in Folge\")", 1},
      {"a count the marker does not lead to", "TODO(\"tovrane:40 Stellen in Folge: x\")", 1},
      // Swift that begins like a count is shown, not read as one.
      {"a source that names a count", codePlaceholder("99 Stellen in Folge: x", 1), 1},
      {"a view that names a count", "Unsupported(\"" + placeholderText("99 Stellen: x", 1) + "\")", 1},
      {"a note that names a count", untranslatedNote("99 Stellen: x", 1), 1},
      {"a line note that names a count", untranslatedLine("99 Stellen in Folge: x", 1), 1},
      // A marker counts where it starts a name, not inside a longer one.
      {"a function of the app's own", "Text(showUnsupported(\"x\"))\nText(showUnsupported(\"x\"))", 0},
      {"a code marker inside a name", "val a = myTODO(\"tovrane: x\") + TODO_2(\"tovrane: x\")", 0},
      {"a marker after a letter beyond ASCII", "Text(caf\xC3\xA9Unsupported(\"x\"))", 0},
      {"a marker after a digit", "f(x2TODO(\"tovrane: x\"))", 0},
      {"markers after what ends no name",
       "Unsupported(\"a\")\n(TODO(\"tovrane: b\")) + -TODO(\"tovrane: c\") .Unsupported(\"d\")\t"
       "Unsupported(\"e\")",
       5},
  };
  for (const auto& c : cases) EXPECT_EQ(placeholderPlaces(c.kotlin), c.places) << c.what << ": " << c.kotlin;
}

// A placeholder on its own, with the notes of what it leaves out, is a value
// of no type; anything around it gives it one or uses it.
TEST(Placeholders, BarePlaceholdersAreThoseStandingAlone) {
  const std::string code = codePlaceholder("say \"hi\") + ", 1);
  const struct {
    std::string text;
    bool bare;
  } cases[] = {
      {code, true},
      {code + " " + untranslatedNote("Teile des Ausdrucks", 2), true},
      {codePlaceholder("# # #", 40), true},
      {"(" + code + " as Int)", false},
      {code + " + 1", false},
      {code + ".padding()", false},
      {"Unsupported(\"Map\")", false},
      {"TODO(\"tovrane: x", false},
      {code + " /* not closed", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isBarePlaceholder(c.text), c.bare) << c.text;
}

// Text from outside in a comment: whatever it holds, the comment neither ends
// early nor nests, and counts no place, as a line comment of its own line or
// as a block comment inside a line, also quoted by a note.
TEST(Placeholders, CommentTextStaysAComment) {
  const std::string texts[] = {
      "a\nb", "a\rb", "a\r\nb", "a\xE2\x80\xA8" "b", "a\xE2\x80\xA9" "b", "a\xC2\x85" "b", "a\vb\fc",
      "*/ fun f() {} /*", "/*/", "*/*", "a*", "/",
      "TODO(\"tovrane: 9 Stellen in Folge: x\")", "Unsupported(\"9 Stellen: x\")",
      "/* tovrane: nicht \xC3\xBC" "bersetzt (9 Stellen: x) */", "tovrane: nicht \xC3\xBC" "bersetzt (9 Stellen: x):",
      "tovrane: nicht\n\xC3\xBC" "bersetzt (9 Stellen: x):", "\xFF\xFE", "\x1B[31m", "\xE2\x80\xAE" "evil",
  };
  for (const std::string& text : texts) {
    const std::string quoted = commentText(text);
    EXPECT_EQ(quoted.find_first_of("\n\r\v\f"), std::string::npos) << text;
    for (const char* other : {"\xE2\x80\xA8", "\xE2\x80\xA9", "\xC2\x85", "\x1B", "\xE2\x80\xAE"})
      EXPECT_EQ(quoted.find(other), std::string::npos) << text;
    EXPECT_EQ(quoted.find("/*"), std::string::npos) << text;
    EXPECT_EQ(quoted.find("*/"), std::string::npos) << text;
    EXPECT_EQ(placeholderPlaces("// " + quoted + "\n"), 0) << quoted;
    EXPECT_EQ(placeholderPlaces("x /* " + quoted + " */"), 0) << quoted;
    EXPECT_EQ(placeholderPlaces(untranslatedNote(text, 1)), 1) << text;
    EXPECT_EQ(placeholderPlaces(untranslatedLine(text, 1) + "\n"), 1) << text;
    for (const std::string& line : commentLines(text, 30)) EXPECT_EQ(placeholderPlaces("// " + line), 0) << line;
  }
  // What is left reads as it was written.
  EXPECT_EQ(commentText("\tlet x = a*b / c // d"), "\tlet x = a*b / c // d");
  EXPECT_EQ(commentText("a */ b /* c"), "a * / b / * c");
  EXPECT_EQ(commentText("one\r\n\r\ntwo"), "one two");
  EXPECT_EQ(commentLines("  a\r\n\nb\rc\xE2\x80\xA8" "d\n", 30), (std::vector<std::string>{"  a", "b", "c", "d"}));
  EXPECT_EQ(commentLines("a\nb\nc", 2), (std::vector<std::string>{"a", "b"}));
}

// What the code placeholders of a Kotlin text quote, in order.
std::vector<std::string> quotes(const std::string& kotlin) {
  static const std::string lead = "TODO(\"tovrane: ";
  std::vector<std::string> found;
  for (std::size_t at = kotlin.find(lead); at != std::string::npos; at = kotlin.find(lead, at + 1)) {
    // To the first quote no backslash escapes.
    const std::size_t begin = at + lead.size();
    std::size_t end = begin;
    while (end < kotlin.size() && kotlin[end] != '"') end += kotlin[end] == '\\' ? 2 : 1;
    found.push_back(kotlin.substr(begin, end - begin));
  }
  return found;
}

// A placeholder that stands for a whole call or chain quotes all of it, not
// the piece that could not be translated (the callee, its base, an
// argument): that piece is the warning's, the place is what the repair
// sees. Every position a piece can hold in a call, once each.
TEST(Placeholders, APlaceForAWholeCallQuotesTheWholeCall) {
  const struct {
    const char* swift;
    const char* quoted;
  } cases[] = {
      {"_ = unknownMaker(1, label: \"a\")", "unknownMaker(1, label: \\\"a\\\")"},
      {"_ = .wobble(3)", ".wobble(3)"},
      {"unknownStore.load(3)", "unknownStore.load(3)"},
      {"_ = unknownStore.items.first", "unknownStore.items.first"},
      {"_ = Maker(size: 2).build(twice: true)", "Maker(size: 2).build(twice: true)"},
      {"_ = unknownList[2]", "unknownList[2]"},
      {"unknownRun(times: 2) { print(1) }", "unknownRun(times: 2) { \xE2\x80\xA6 }"},
      {"let card: Any = 1\n    print(card as? Card)", "print(card as? Card)"},
      {"_ = unknownStore.loader().run(first: unknownCount, 2)", "unknownStore.loader().run(first: unknownCount, 2)"},
  };
  for (const auto& c : cases) {
    const std::string swift = std::string("import SwiftUI\nstruct Card: View {\n    var body: some View { Text(\"c\") }\n}\n"
                                          "func f() {\n    ") + c.swift + "\n}\n";
    const testsupport::ConvertedIdiom converted =
        testsupport::convertIdiom(testsupport::Idiom{.name = "wholeCall", .swift = swift.c_str(), .kotlin = {}});
    EXPECT_EQ(quotes(converted.joined()), std::vector<std::string>{c.quoted}) << c.swift << "\n" << converted.joined();
  }
}

// A spelling of a long chain stops at what a placeholder can show.
TEST(Placeholders, SpellingsOfLongChainsAreCut) {
  IRExpr chain = IRExpr::ident{"start"};
  for (int i = 0; i < 2000; ++i) chain = IRExpr::member{.base = Box<IRExpr>(std::move(chain)), .name = "next"};
  const std::string spelled = swiftSpelling(chain, 40);
  EXPECT_EQ(spelled, "start.next.next.next.next.next.next.next\xE2\x80\xA6");
}

// However many runs a text names, the sum stays an int, also summed again.
TEST(Placeholders, SumsStopAtTheLargestInt) {
  std::string kotlin;
  for (int i = 0; i < 100; ++i) kotlin += codePlaceholder("#", mostPlaces) + "\n";
  EXPECT_EQ(placeholderPlaces(kotlin), std::numeric_limits<int>::max());
  EXPECT_EQ(addPlaces(placeholderPlaces(kotlin), placeholderPlaces(kotlin)), std::numeric_limits<int>::max());
  EXPECT_EQ(addPlaces(2, 3), 5);
}

}  // namespace
}  // namespace tovrane
