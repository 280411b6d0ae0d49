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
       .why = "the Swift compiler already enforced it; no access changes what a running program computes"},      // --- Property observers, on each kind of stored property that the
      // Kotlin writes its own way, and lazy values.
      {.name = "didSetOnStructField",
       .verdict = Verdict::translated,
       .with = R"swift(struct Game { var moves = 0 { didSet { print(moves) } } })swift",
       .without = R"swift(struct Game { var moves = 0 })swift"},
      {.name = "didSetOnMemberwiseStructField",
       .verdict = Verdict::translated,
       .with = R"swift(struct Game { var moves: Int { didSet { print(moves) } }; var name: String })swift",
       .without = R"swift(struct Game { var moves: Int; var name: String })swift"},
      {.name = "didSetOnClassField",
       .verdict = Verdict::translated,
       .with = R"swift(class Game { var moves = 0 { didSet { print(oldValue) } }; init() { moves = 1 } })swift",
       .without = R"swift(class Game { var moves = 0; init() { moves = 1 } })swift"},
      {.name = "willSetWithCustomName",
       .verdict = Verdict::translated,
       .with = R"swift(class Game { var moves = 0 { willSet(next) { print(next) } } })swift",
       .without = R"swift(class Game { var moves = 0 })swift"},
      {.name = "didSetWithCustomName",
       .verdict = Verdict::translated,
       .with = R"swift(class Game { var moves = 0 { didSet(previous) { print(previous) } } })swift",
       .without = R"swift(class Game { var moves = 0 })swift"},
      {.name = "didSetOnStaticOfEnum",
       .verdict = Verdict::translated,
       .with = R"swift(enum Sound { case on, off; static var volume = 5 { didSet { print(volume) } } })swift",
       .without = R"swift(enum Sound { case on, off; static var volume = 5 })swift"},
      {.name = "didSetOnTopLevelVariable",
       .verdict = Verdict::translated,
       .with = R"swift(var volume = 5 { didSet { print(volume) } })swift",
       .without = R"swift(var volume = 5)swift"},
      {.name = "didSetOnOverridingProperty",
       .verdict = Verdict::translated,
       .with = R"swift(class Base { var level = 1 }
class Child: Base { override var level: Int { didSet { print(level) } } })swift",
       .without = R"swift(class Base { var level = 1 }
class Child: Base {})swift"},
      {.name = "didSetOnViewState",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
struct Counter: View {
    @State private var count = 0 { didSet { print(count) } }
    var body: some View { Button("\(count)") { count += 1 } }
})swift",
       .without = R"swift(import SwiftUI
struct Counter: View {
    @State private var count = 0
    var body: some View { Button("\(count)") { count += 1 } }
})swift"},
      {.name = "didSetOnStoredPreference",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
struct Prefs: View {
    @AppStorage("volume") private var volume = 5 { didSet { print(volume) } }
    var body: some View { Button("\(volume)") { volume += 1 } }
})swift",
       .without = R"swift(import SwiftUI
struct Prefs: View {
    @AppStorage("volume") private var volume = 5
    var body: some View { Button("\(volume)") { volume += 1 } }
})swift"},
      {.name = "didSetOnPublished",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
class Store: ObservableObject { @Published var items: [String] = [] { didSet { print(items.count) } } })swift",
       .without = R"swift(import SwiftUI
class Store: ObservableObject { @Published var items: [String] = [] })swift"},
      {.name = "didSetOnObservable",
       .verdict = Verdict::translated,
       .with = R"swift(import Observation
@Observable class Store { var items: [String] = [] { didSet { print(items.count) } } })swift",
       .without = R"swift(import Observation
@Observable class Store { var items: [String] = [] })swift"},
      {.name = "lazyInStruct",
       .verdict = Verdict::translated,
       .with = R"swift(struct Grid { var size = 3; lazy var cells: [Int] = [3] })swift",
       .without = R"swift(struct Grid { var size = 3; var cells: [Int] = [3] })swift"},
      {.name = "lazyInClass",
       .verdict = Verdict::translated,
       .with = R"swift(class Game { var name = "a"; lazy var title: String = "A" })swift",
       .without = R"swift(class Game { var name = "a"; var title: String = "A" })swift"},
      {.name = "didSetOnLocalVariable",
       .verdict = Verdict::counted,
       .with = R"swift(func run() { var count = 0 { didSet { print(count) } }; count += 1 })swift",
       .without = R"swift(func run() { var count = 0; count += 1 })swift"},
      {.name = "lazyLocalVariable",
       .verdict = Verdict::counted,
       .with = R"swift(func run() { lazy var big = [1]; print(big) })swift",
       .without = R"swift(func run() { var big = [1]; print(big) })swift"},
      {.name = "didSetOnViewParameter",
       .verdict = Verdict::counted,
       .with = R"swift(import SwiftUI
struct Row: View {
    var title: String { didSet { print(title) } }
    var body: some View { Text(title) }
})swift",
       .without = R"swift(import SwiftUI
struct Row: View {
    var title: String
    var body: some View { Text(title) }
})swift"},
      {.name = "observerOfLazy",
       .verdict = Verdict::counted,
       .with = R"swift(class Game { lazy var title: String = "a" { didSet { print(title) } } })swift",
       .without = R"swift(class Game { lazy var title: String = "a" })swift"},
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
