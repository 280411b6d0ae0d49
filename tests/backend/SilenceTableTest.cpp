// The inventory of what the Swift can say beyond the bare shape of a
// declaration, statement, pattern or expression: observers, `lazy`, catch
// clauses, operator functions, formats, patterns, labels, modifiers … Each
// construct is swept by one rule: two Swift sources that differ only in it
// must give Kotlin that differs, or a count that differs. A construct the
// Kotlin drops without either changes what the app does while the summary
// reads 100 %.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/backend/IdiomHarness.hpp"

namespace tovrane {
namespace {

enum class Verdict {
  // The Kotlin says what the Swift says: it differs, and nothing more is counted.
  translated,
  // The Kotlin cannot say it: the source with the construct counts more places.
  counted,
  // It cannot change what the program does (access control, `final`,
  // `@discardableResult` …): it may vanish; `why` says why.
  silent,
};

struct Construct {
  // Unique; names the construct in failures.
  const char* name;
  Verdict verdict;
  // One Swift file with the construct, and the same file without it.
  const char* with;
  const char* without;
  // For a silent construct: why dropping it cannot change what the app does.
  const char* why = "";
};

const std::vector<Construct>& inventory() {
  static const std::vector<Construct> table = {
      {.name = "deferStatement",
       .verdict = Verdict::translated,
       .with = R"(func run(_ log: inout [String]) { defer { log.append("done") }; log.append("work") })",
       .without = R"(func run(_ log: inout [String]) { log.append("work") })"},
      {.name = "accessModifier",
       .verdict = Verdict::silent,
       .with = R"(struct Box { private var size = 1 })",
       .without = R"(struct Box { var size = 1 })",
       .why = "the Swift compiler already enforced it; no access changes what a running program computes"},
  };
  return table;
}

testsupport::ConvertedIdiom converted(const Construct& construct, const char* swift) {
  return testsupport::convertIdiom({.name = construct.name, .swift = swift, .kotlin = {}});
}

std::string shown(const testsupport::ConvertedIdiom& result) {
  std::string text = "counted " + std::to_string(result.counted) + "\n";
  for (const std::string& warning : result.warnings) text += "warning: " + warning + "\n";
  return text + result.joined();
}

TEST(SilenceTable, EveryConstructIsTranslatedOrCounted) {
  for (const Construct& construct : inventory()) {
    SCOPED_TRACE(construct.name);
    const testsupport::ConvertedIdiom with = converted(construct, construct.with);
    const testsupport::ConvertedIdiom without = converted(construct, construct.without);
    switch (construct.verdict) {
      case Verdict::translated:
        EXPECT_NE(with.joined(), without.joined()) << "the construct left no trace:\n" << shown(with);
        EXPECT_EQ(with.counted, without.counted) << "with:\n" << shown(with) << "without:\n" << shown(without);
        break;
      case Verdict::counted:
        EXPECT_GT(with.counted, without.counted) << "with:\n" << shown(with) << "without:\n" << shown(without);
        break;
      case Verdict::silent:
        EXPECT_STRNE(construct.why, "");
        break;
    }
  }
}

TEST(SilenceTable, RowsAreWellFormed) {
  std::set<std::string> names;
  for (const Construct& construct : inventory()) {
    EXPECT_TRUE(names.insert(construct.name).second) << "twice: " << construct.name;
    EXPECT_STRNE(construct.with, construct.without) << construct.name;
  }
}

}  // namespace
}  // namespace tovrane
