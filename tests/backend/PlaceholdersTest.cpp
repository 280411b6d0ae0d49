// The placeholders in the Kotlin, counted as the repair and the app count
// them: a placeholder counts the places it was written for, and a text that
// only looks like one of a run counts one.
#include <gtest/gtest.h>

#include <limits>

#include "core/backend/Placeholders.hpp"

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
      // A note quoted from Swift is Swift text.
      {"a quoted line note", "// " + untranslatedLine("x", 5), 0},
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
  };
  for (const auto& c : cases) EXPECT_EQ(placeholderPlaces(c.kotlin), c.places) << c.what << ": " << c.kotlin;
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
