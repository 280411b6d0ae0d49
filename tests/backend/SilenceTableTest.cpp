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
      {.name = "catchClausesInOrder",
       .verdict = Verdict::translated,
       .with = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch Oops.a { return 1 } catch Oops.b(let c) { return c } catch { return 3 } }",
       .without = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch { return 1 } }"},
      {.name = "catchClauseWhere",
       .verdict = Verdict::translated,
       .with = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch Oops.b(let c) where c > 1 { return c } catch { return 3 } }",
       .without = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch Oops.b(let c) { return c } catch { return 3 } }"},
      {.name = "catchLetAsType",
       .verdict = Verdict::translated,
       .with = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch let p as Plain { return 1 } catch { return 3 } }",
       .without = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch { return 1 } }"},
      {.name = "catchIsType",
       .verdict = Verdict::translated,
       .with = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch is Plain { return 1 } catch { return 3 } }",
       .without = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Int { do { try f(); return 0 } catch { return 1 } }"},
      {.name = "catchWithoutCatchAllRethrows",
       .verdict = Verdict::translated,
       .with = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() throws -> Int { do { try f(); return 0 } catch Oops.a { return 1 } }",
       .without = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() throws -> Int { do { try f(); return 0 } catch { return 1 } }"},
      {.name = "catchAllImplicitErrorCast",
       .verdict = Verdict::translated,
       .with = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Bool { do { try f(); return false } catch { return error is Oops } }",
       .without = "enum Oops: Error { case a; case b(Int) }\nstruct Plain: Error {}\nfunc f() throws {}\nfunc g() -> Bool { do { try f(); return false } catch { return true } }"},
      {.name = "tuplePatternWithRange",
       .verdict = Verdict::translated,
       .with = "func g(_ x: Int, _ y: Int) -> Int { switch (x, y) { case (-2...2, -2...2): return 1\ndefault: return 0 } }",
       .without = "func g(_ x: Int, _ y: Int) -> Int { switch (x, y) { case (0, 0): return 1\ndefault: return 0 } }"},
      {.name = "casePatternsBindingOneName",
       .verdict = Verdict::translated,
       .with = "enum Shape { case circle(Double); case square(Double) }\nfunc g(_ s: Shape) -> Double { switch s { case .circle(let r), .square(let r): return r } }",
       .without = "enum Shape { case circle(Double); case square(Double) }\nfunc g(_ s: Shape) -> Double { switch s { case .circle(let r): return r\ncase .square: return 0 } }"},
      {.name = "resultCases",
       .verdict = Verdict::translated,
       .with = "struct Oops: Error {}\nfunc g(_ r: Result<Int, Oops>) -> Int { switch r { case .success(let v): return v\ncase .failure: return -1 } }",
       .without = "struct Oops: Error {}\nfunc g(_ r: Result<Int, Oops>) -> Int { return (try? r.get()) ?? -1 }"},
      {.name = "switchTypeTest",
       .verdict = Verdict::translated,
       .with = "func g(_ v: Any) -> Int { switch v { case is String: return 1\ndefault: return 0 } }",
       .without = "func g(_ v: Any) -> Int { switch v { default: return 0 } }"},
      {.name = "caseWhere",
       .verdict = Verdict::translated,
       .with = "func g(_ n: Int) -> Int { switch n { case let x where x > 5: return x\ndefault: return 0 } }",
       .without = "func g(_ n: Int) -> Int { switch n { case let x: return x } }"},
      {.name = "labelledBreak",
       .verdict = Verdict::translated,
       .with = "func g(_ xs: [Int]) -> Int { var n = 0\nouter: for i in xs { for j in xs { if j > i { break outer }\nn += 1 } }\nreturn n }",
       .without = "func g(_ xs: [Int]) -> Int { var n = 0\nfor i in xs { for j in xs { if j > i { break }\nn += 1 } }\nreturn n }"},
      {.name = "labelledContinue",
       .verdict = Verdict::translated,
       .with = "func g(_ xs: [Int]) -> Int { var n = 0\nouter: for i in xs { for j in xs { if j > i { continue outer }\nn += 1 } }\nreturn n }",
       .without = "func g(_ xs: [Int]) -> Int { var n = 0\nfor i in xs { for j in xs { if j > i { continue }\nn += 1 } }\nreturn n }"},
      {.name = "breakInsideSwitchCase",
       .verdict = Verdict::translated,
       .with = "func g(_ xs: [Int]) -> Int { var n = 0\nfor i in xs { switch i { case 0: if n > 2 { break }\nn += 1\ndefault: n += 2 } }\nreturn n }",
       .without = "func g(_ xs: [Int]) -> Int { var n = 0\nfor i in xs { switch i { case 0: n += 1\ndefault: n += 2 } }\nreturn n }"},
      {.name = "forCasePattern",
       .verdict = Verdict::translated,
       .with = "func g(_ xs: [Int?]) -> Int { var n = 0\nfor case let x? in xs { n += x }\nreturn n }",
       .without = "func g(_ xs: [Int?]) -> Int { var n = 0\nfor x in xs { n += x ?? 0 }\nreturn n }"},
      {.name = "loopWhere",
       .verdict = Verdict::translated,
       .with = "func g(_ xs: [Int]) -> Int { var n = 0\nfor x in xs where x > 1 { n += x }\nreturn n }",
       .without = "func g(_ xs: [Int]) -> Int { var n = 0\nfor x in xs { n += x }\nreturn n }"},
      {.name = "ifCaseThenCondition",
       .verdict = Verdict::translated,
       .with = "enum Shape { case circle(Double); case square(Double) }\nfunc g(_ s: Shape) -> Bool { if case .square(let r) = s, r > 5 { return true }\nreturn false }",
       .without = "enum Shape { case circle(Double); case square(Double) }\nfunc g(_ s: Shape) -> Bool { if case .square = s { return true }\nreturn false }"},
      {.name = "labelledIf",
       .verdict = Verdict::counted,
       .with = "func g(_ ok: Bool) -> Int { check: if ok { break check }\nreturn 1 }",
       .without = "func g(_ ok: Bool) -> Int { if ok { }\nreturn 1 }"},
      {.name = "valueInCasePayload",
       .verdict = Verdict::counted,
       .with = "enum Step { case wait(Int); case go }\nfunc g(_ s: Step) -> Int { switch s { case .wait(1): return 1\ndefault: return 0 } }",
       .without = "enum Step { case wait(Int); case go }\nfunc g(_ s: Step) -> Int { switch s { case .wait: return 1\ndefault: return 0 } }"},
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
