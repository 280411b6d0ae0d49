#include "core/backend/WarningList.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrane {
namespace {

// One step of a case: `times` equal warnings, or code translated without one.
struct Step {
  std::string file;
  std::string message;
  std::string source;
  std::size_t times = 1;
  bool translated = false;
};

Step translatedCode() { return Step{.file = {}, .message = {}, .source = {}, .times = 0, .translated = true}; }

void apply(WarningList& list, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.translated) {
      const WarningList::Stretch translated(list);
    }
    for (std::size_t i = 0; i < step.times; ++i) list.add(step.file, step.message, step.source);
  }
}

// Equal warnings one after the other are one run; from sixteen places on it
// is one warning that counts them. Anything between ends a run.
TEST(WarningList, EqualWarningsInARowAreOneRunFromSixteenPlaces) {
  const auto unknown = [](std::size_t times, std::string file = "A.swift") {
    return Step{.file = std::move(file), .message = "Unbekannter Bezeichner 'x'", .source = "x", .times = times};
  };
  const auto counted = [](std::size_t places) {
    return ConversionWarning{
        .file = "A.swift", .message = "Unbekannter Bezeichner 'x' (" + std::to_string(places) + " Stellen in Folge)",
        .source = "x"};
  };
  const ConversionWarning single{.file = "A.swift", .message = "Unbekannter Bezeichner 'x'", .source = "x"};
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<ConversionWarning> expected;
  } cases[] = {
      {"fifteen in a row stay listed one by one", {unknown(15)}, std::vector<ConversionWarning>(15, single)},
      {"sixteen in a row are one warning", {unknown(16)}, {counted(16)}},
      {"the run goes on counting", {unknown(40)}, {counted(40)}},
      {"another message ends the run",
       {unknown(20), {.file = "A.swift", .message = "Nicht unterstützte Anweisung", .source = "x"}, unknown(20)},
       {counted(20), {.file = "A.swift", .message = "Nicht unterstützte Anweisung", .source = "x"}, counted(20)}},
      {"another source ends the run",
       {unknown(20), {.file = "A.swift", .message = "Unbekannter Bezeichner 'x'", .source = "x ", .times = 16}},
       {counted(20), {.file = "A.swift", .message = "Unbekannter Bezeichner 'x' (16 Stellen in Folge)", .source = "x "}}},
      {"translated code between ends the run", {unknown(20), translatedCode(), unknown(17)}, {counted(20), counted(17)}},
      {"two short runs with code between stay short", {unknown(10), translatedCode(), unknown(10)},
       std::vector<ConversionWarning>(20, single)},
      {"a warning of another file ends the run", {unknown(8), unknown(1, "B.swift"), unknown(8)},
       [&] {
         std::vector<ConversionWarning> list(17, single);
         list[8].file = "B.swift";
         return list;
       }()},
  };
  for (const auto& c : cases) {
    WarningList list;
    apply(list, c.steps);
    EXPECT_EQ(list.list(), c.expected) << c.name;
  }
}

// A file's warnings take at most its budget as the warnings file lists them;
// the rest are counted by one closing warning, and other files keep theirs.
TEST(WarningList, AFileWarnsWithinItsBudgetAndCountsTheRest) {
  WarningList list;
  list.setSourceBytes("A.swift", 1000);
  constexpr std::size_t made = 1000;
  for (std::size_t i = 0; i < made; ++i) {
    const std::string name = std::string("x").append(std::to_string(i));
    list.add("A.swift", "Unbekannter Bezeichner '" + name + "'", name);
  }
  list.add("B.swift", "Unbekannter Bezeichner 'y'", "y");
  ASSERT_GE(list.size(), 3u);
  std::size_t taken = 0;
  for (std::size_t i = 0; i + 1 < list.size(); ++i) taken += listedSize(list[i]);
  EXPECT_LE(taken, WarningList::budgetFloor + WarningList::budgetPerSourceByte * 1000);
  EXPECT_GT(taken, WarningList::budgetPerSourceByte * 1000);
  const std::size_t listed = list.size() - 2;
  const ConversionWarning& closing = list[list.size() - 2];
  EXPECT_EQ(closing, (ConversionWarning{.file = "A.swift",
                                        .message = std::to_string(made - listed) +
                                                   " weitere Hinweise zu dieser Datei nicht aufgef\xC3\xBChrt (zu "
                                                   "viele) \xE2\x80\x93 die nicht \xC3\xBC" "bersetzten Stellen sind "
                                                   "im Kotlin-Code markiert",
                                        .source = ""}));
  EXPECT_EQ(list.back(), (ConversionWarning{.file = "B.swift", .message = "Unbekannter Bezeichner 'y'", .source = "y"}));

  // A path that fills the budget alone: its first warning is still listed,
  // then the closing one counts the others.
  WarningList longPath;
  const std::string path = std::string(5000, 'p') + ".swift";
  for (const char* name : {"a", "b", "c"}) longPath.add(path, "Unbekannter Bezeichner", name);
  ASSERT_EQ(longPath.size(), 2u);
  EXPECT_EQ(longPath[0].source, "a");
  EXPECT_EQ(longPath[1].message.substr(0, 19), "2 weitere Hinweise ");
}

// However it is named when each warning is made, a file's warnings hold one
// copy of its path; a copy of the list goes on as the list would.
TEST(WarningList, AFilesWarningsShareItsPath) {
  const std::string path = "Sources/" + std::string(3000, 'd') + "/View.swift";
  WarningList list;
  list.setSourceBytes(SharedText(path), 100000);
  list.add(SharedText(path), "Unbekannter Bezeichner 'a'", "a");
  list.add(ConversionWarning{.file = path, .message = "Modifier .x entfällt", .source = ".x(...)"});
  const SharedText emitted(path);
  for (int i = 0; i < 20; ++i) list.add(emitted, "Unbekannter Bezeichner 'b'", "b");
  ASSERT_EQ(list.size(), 3u);
  for (const ConversionWarning& warning : list) {
    EXPECT_EQ(warning.file, path);
    EXPECT_TRUE(warning.file.sharesWith(list.front().file));
  }
  EXPECT_EQ(list.back().message, "Unbekannter Bezeichner 'b' (20 Stellen in Folge)");

  WarningList copy = list;
  list.clear();
  copy.add(emitted, "Unbekannter Bezeichner 'b'", "b");
  EXPECT_EQ(copy.back().message, "Unbekannter Bezeichner 'b' (21 Stellen in Folge)");
  // The cut of a source still applies to a warning made with its text.
  copy.add(emitted, "Lang", std::string(400, 's'));
  EXPECT_EQ(copy.back().source, std::string(WarningList::sourceLength, 's'));
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace tovrane
