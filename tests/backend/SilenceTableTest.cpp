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
      // --- Operator functions of the module's types.
      {.name = "equalityWrittenInStruct",
       .verdict = Verdict::translated,
       .with = R"swift(struct Cell: Equatable {
    var row: Int
    var col: Int
    var note = ""
    static func == (a: Cell, b: Cell) -> Bool { a.row == b.row && a.col == b.col }
}
func same(_ a: Cell, _ b: [Cell]) -> Bool { b.contains(a) })swift",
       .without = R"swift(struct Cell: Equatable {
    var row: Int
    var col: Int
    var note = ""
}
func same(_ a: Cell, _ b: [Cell]) -> Bool { b.contains(a) })swift"},
      {.name = "equalityWrittenInClass",
       .verdict = Verdict::translated,
       .with = R"swift(class Account: Equatable {
    var id = 0
    static func == (l: Account, r: Account) -> Bool { l.id == r.id }
}
func same(_ a: Account, _ b: Account) -> Bool { a == b })swift",
       .without = R"swift(class Account {
    var id = 0
}
func same(_ a: Account, _ b: Account) -> Bool { a === b })swift"},
      {.name = "equalityWrittenGlobally",
       .verdict = Verdict::translated,
       .with = R"swift(struct Cell: Equatable {
    var row: Int
    var note = ""
}
func == (a: Cell, b: Cell) -> Bool { a.row == b.row })swift",
       .without = R"swift(struct Cell: Equatable {
    var row: Int
    var note = ""
})swift"},
      {.name = "equalityWrittenWithItsHash",
       .verdict = Verdict::translated,
       .with = R"swift(struct Cell: Hashable {
    var row: Int
    var note = ""
    static func == (a: Cell, b: Cell) -> Bool { a.row == b.row }
    func hash(into hasher: inout Hasher) { hasher.combine(row) }
})swift",
       .without = R"swift(struct Cell: Hashable {
    var row: Int
    var note = ""
    static func == (a: Cell, b: Cell) -> Bool { a.row == b.row }
})swift"},
      {.name = "equalityWrittenInEnumeration",
       .verdict = Verdict::counted,
       .with = R"swift(enum Suit: Equatable {
    case red(Int), black
    static func == (a: Suit, b: Suit) -> Bool { true }
})swift",
       .without = R"swift(enum Suit: Equatable {
    case red(Int), black
})swift"},
      {.name = "lessThanWritten",
       .verdict = Verdict::translated,
       .with = R"swift(struct Score: Comparable {
    var points: Int
    static func < (a: Score, b: Score) -> Bool { a.points < b.points }
}
func best(_ all: [Score]) -> Score? { all.max() })swift",
       .without = R"swift(struct Score {
    var points: Int
}
func best(_ all: [Score]) -> Score? { all.max { $0.points < $1.points } })swift"},
      {.name = "lessThanOfGenericType",
       .verdict = Verdict::counted,
       .with = R"swift(struct Tagged<T>: Comparable {
    var rank: Int
    var tag: T
    static func < (a: Tagged<T>, b: Tagged<T>) -> Bool { a.rank < b.rank }
})swift",
       .without = R"swift(struct Tagged<T> {
    var rank: Int
    var tag: T
})swift"},
      {.name = "plusWritten",
       .verdict = Verdict::translated,
       .with = R"swift(struct Vec {
    var x = 0.0
    static func + (l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x) }
}
func sum(_ a: Vec, _ b: Vec) -> Vec { a + b })swift",
       .without = R"swift(struct Vec {
    var x = 0.0
    static func add(l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x) }
}
func sum(_ a: Vec, _ b: Vec) -> Vec { Vec.add(l: a, r: b) })swift"},
      {.name = "minusWrittenGlobally",
       .verdict = Verdict::translated,
       .with = R"swift(struct Vec { var x = 0.0 }
func - (l: Vec, r: Vec) -> Vec { Vec(x: l.x - r.x) }
func gap(_ a: Vec, _ b: Vec) -> Vec { a - b })swift",
       .without = R"swift(struct Vec { var x = 0.0 }
func minus(_ l: Vec, _ r: Vec) -> Vec { Vec(x: l.x - r.x) }
func gap(_ a: Vec, _ b: Vec) -> Vec { minus(a, b) })swift"},
      {.name = "negationWritten",
       .verdict = Verdict::translated,
       .with = R"swift(struct Vec {
    var x = 0.0
    static prefix func - (v: Vec) -> Vec { Vec(x: -v.x) }
}
func flip(_ a: Vec) -> Vec { -a })swift",
       .without = R"swift(struct Vec {
    var x = 0.0
    func negated() -> Vec { Vec(x: -x) }
}
func flip(_ a: Vec) -> Vec { a.negated() })swift"},
      {.name = "scaleByAnotherTypeFirst",
       .verdict = Verdict::counted,
       .with = R"swift(struct Vec {
    var x = 0.0
    static func * (k: Double, v: Vec) -> Vec { Vec(x: k * v.x) }
})swift",
       .without = R"swift(struct Vec {
    var x = 0.0
})swift"},
      {.name = "compoundAssignmentOfItsOperator",
       .verdict = Verdict::translated,
       .with = R"swift(struct Vec {
    var x = 0.0
    static func + (l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x) }
    static func += (l: inout Vec, r: Vec) { l = l + r }
}
func grow(_ a: Vec) -> Vec { var b = a; b += a; return b })swift",
       .without = R"swift(struct Vec {
    var x = 0.0
    static func + (l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x) }
}
func grow(_ a: Vec) -> Vec { var b = a; b = b + a; return b })swift"},
      {.name = "compoundAssignmentOfItsOwn",
       .verdict = Verdict::counted,
       .with = R"swift(struct Vec {
    var x = 0.0
    static func + (l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x) }
    static func += (l: inout Vec, r: Vec) { l.x += 2 * r.x }
})swift",
       .without = R"swift(struct Vec {
    var x = 0.0
    static func + (l: Vec, r: Vec) -> Vec { Vec(x: l.x + r.x) }
})swift"},
      {.name = "customOperator",
       .verdict = Verdict::counted,
       .with = R"swift(infix operator <>
func <> (l: Int, r: Int) -> Int { l * 10 + r }
func joined() -> Int { 1 <> 2 })swift",
       .without = R"swift(func glue(_ l: Int, _ r: Int) -> Int { l * 10 + r }
func joined() -> Int { glue(1, 2) })swift"},
      // --- Interpolations with a format.
      {.name = "interpolationSpecifier",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
struct Total: View {
    var sum = 1200.5
    var body: some View { Text("$\(sum, specifier: "%.2f")") }
})swift",
       .without = R"swift(import SwiftUI
struct Total: View {
    var sum = 1200.5
    var body: some View { Text("$\(sum)") }
})swift"},
      {.name = "interpolationNumberFormat",
       .verdict = Verdict::translated,
       .with = R"swift(func shown(_ x: Double) -> String { "\(x, format: .number)" })swift",
       .without = R"swift(func shown(_ x: Double) -> String { "\(x)" })swift"},
      {.name = "interpolationCurrencyFormat",
       .verdict = Verdict::translated,
       .with = R"swift(func shown(_ x: Double) -> String { "\(x, format: .currency(code: "EUR"))" })swift",
       .without = R"swift(func shown(_ x: Double) -> String { "\(x)" })swift"},
      {.name = "interpolationPercentFormat",
       .verdict = Verdict::translated,
       .with = R"swift(func shown(_ x: Double) -> String { "\(x, format: .percent)" })swift",
       .without = R"swift(func shown(_ x: Double) -> String { "\(x)" })swift"},
      {.name = "interpolationPrecisionFormat",
       .verdict = Verdict::translated,
       .with = R"swift(func shown(_ x: Double) -> String { "\(x, format: .number.precision(.fractionLength(2)))" })swift",
       .without = R"swift(func shown(_ x: Double) -> String { "\(x, format: .number)" })swift"},
      {.name = "interpolationDateTimeFormat",
       .verdict = Verdict::counted,
       .with = R"swift(func shown(_ d: Date) -> String { "\(d, format: .dateTime.year())" })swift",
       .without = R"swift(func shown(_ d: Date) -> String { "\(d)" })swift"},
      {.name = "interpolationDateStyle",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day, style: .date)") }
})swift",
       .without = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day)") }
})swift"},
      {.name = "interpolationRelativeDateStyle",
       .verdict = Verdict::counted,
       .with = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day, style: .relative)") }
})swift",
       .without = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day)") }
})swift"},
      {.name = "interpolationOfTheAppsOwn",
       .verdict = Verdict::counted,
       .with = R"swift(func shown(_ x: Double) -> String { "\(money: x)" })swift",
       .without = R"swift(func shown(_ x: Double) -> String { "\(x)" })swift"},
      {.name = "textOfNumberFormat",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
struct Total: View {
    var sum = 1200.5
    var body: some View { Text(sum, format: .currency(code: "EUR")) }
})swift",
       .without = R"swift(import SwiftUI
struct Total: View {
    var sum = 1200.5
    var body: some View { Text("\(sum)") }
})swift"},
      {.name = "textOfDateStyle",
       .verdict = Verdict::translated,
       .with = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text(day, style: .time) }
})swift",
       .without = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day)") }
})swift"},
      {.name = "textOfRelativeDateStyle",
       .verdict = Verdict::counted,
       .with = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text(day, style: .relative) }
})swift",
       .without = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day)") }
})swift"},
      {.name = "textOfDateTimeFormat",
       .verdict = Verdict::counted,
       .with = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text(day, format: .dateTime.day().month()) }
})swift",
       .without = R"swift(import SwiftUI
struct Due: View {
    var day = Date()
    var body: some View { Text("\(day)") }
})swift"},
      {.name = "interpolationPrivacy",
       .verdict = Verdict::counted,
       .with = R"swift(func shown(_ x: Int) -> String { "\(x, privacy: .public)" })swift",
       .without = R"swift(func shown(_ x: Int) -> String { "\(x)" })swift"},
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
