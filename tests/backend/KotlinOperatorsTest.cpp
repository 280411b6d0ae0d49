// Every operator a struct or class of the module writes is the Kotlin
// member Kotlin finds it by, with no note beside it; the neighbouring forms
// Kotlin has no member for stay quoted, each one counted place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/support/Text.hpp"
#include "tests/backend/IdiomHarness.hpp"

namespace tovrane {
namespace {

// Pairs one Swift operator declaration with the Kotlin text expected for it. An empty member
// selects the branch where the operator must stay quoted as exactly one counted, warned place.
struct OperatorCase {
  const char* swift;
  // The Kotlin member the operator becomes; empty where it stays quoted.
  const char* member;
};

// Wraps a declaration in a one-field struct Vec so that each case converts as the type's only
// operator. For example, "static func + ..." yields "struct Vec {\n    var x = 0.0\n    static
// func + ...\n}\n".
std::string typeWith(const std::string& declaration) {
  return "struct Vec {\n    var x = 0.0\n    " + declaration + "\n}\n";
}

TEST(KotlinOperators, EachFormBecomesTheMemberKotlinFindsItBy) {
  const std::vector<OperatorCase> cases = {
      {"static func == (a: Vec, b: Vec) -> Bool { a.x == b.x }",
       "override fun equals(other: Any?): Boolean = other is Vec && Vec.opEquals(this, other)"},
      {"static func < (a: Vec, b: Vec) -> Bool { a.x < b.x }",
       "override fun compareTo(other: Vec): Int = if (Vec.opLess(this, other)) -1 else if (Vec.opLess(other, this)) 1 "
       "else 0"},
      {"static func + (a: Vec, b: Vec) -> Vec { Vec(x: a.x + b.x) }",
       "operator fun plus(other: Vec): Vec = Vec.opPlus(this, other)"},
      {"static func - (a: Vec, b: Vec) -> Vec { Vec(x: a.x - b.x) }",
       "operator fun minus(other: Vec): Vec = Vec.opMinus(this, other)"},
      {"static func * (a: Vec, k: Double) -> Vec { Vec(x: a.x * k) }",
       "operator fun times(other: Double): Vec = Vec.opTimes(this, other)"},
      {"static func / (a: Vec, k: Double) -> Vec { Vec(x: a.x / k) }",
       "operator fun div(other: Double): Vec = Vec.opDiv(this, other)"},
      {"static func % (a: Vec, k: Double) -> Vec { Vec(x: a.x.truncatingRemainder(dividingBy: k)) }",
       "operator fun rem(other: Double): Vec = Vec.opRem(this, other)"},
      {"static prefix func - (a: Vec) -> Vec { Vec(x: -a.x) }", "operator fun unaryMinus(): Vec = Vec.opNegate(this)"},
      {"static prefix func + (a: Vec) -> Vec { a }", "operator fun unaryPlus(): Vec = Vec.opUnaryPlus(this)"},
      {"static prefix func ! (a: Vec) -> Vec { Vec(x: 1 - a.x) }", "operator fun not(): Vec = Vec.opNot(this)"},
      {"static func == (a: Self, b: Self) -> Bool { a.x == b.x }",
       "override fun equals(other: Any?): Boolean = other is Vec && Vec.opEquals(this, other)"},
      // Neighbours: no member takes them.
      {"static func * (k: Double, a: Vec) -> Vec { Vec(x: a.x * k) }", ""},
      {"static func == (a: Vec, b: Int) -> Bool { a.x == Double(b) }", ""},
      {"static func < (a: Vec, b: Vec) -> Int { 0 }", ""},
      {"static func > (a: Vec, b: Vec) -> Bool { a.x > b.x }", ""},
      {"static func += (a: inout Vec, b: Vec) { a.x += b.x }", ""},
  };
  for (const OperatorCase& each : cases) {
    SCOPED_TRACE(each.swift);
    // swift is kept in a named local for the whole iteration, because only its c_str() pointer is
    // handed to convertIdiom.
    const std::string swift = typeWith(each.swift);
    const testsupport::ConvertedIdiom converted =
        testsupport::convertIdiom({.name = "operators", .swift = swift.c_str(), .kotlin = {}});
    const std::string kotlin = converted.joined();
    const std::string notes = text::join(converted.warnings, "\n");
    // Looks at the first character instead of comparing strings: an empty member starts with '\0',
    // which selects the quoted branch.
    if (*each.member != '\0') {
      EXPECT_NE(kotlin.find(each.member), std::string::npos) << kotlin;
      // A mapped operator must leave nothing counted and no warning, so the right member written
      // beside a stray note still fails.
      EXPECT_EQ(converted.counted, 0) << notes << "\n" << kotlin;
      EXPECT_TRUE(converted.warnings.empty()) << notes;
    } else {
      // Neighbours each give exactly one counted place and one warning with the fixed prefix
      // checked below: a Double on the left of *, a mismatched right operand, a non-Bool <, and
      // the forms > and +=.
      EXPECT_EQ(converted.counted, 1) << notes << "\n" << kotlin;
      ASSERT_EQ(converted.warnings.size(), 1u) << notes;
      EXPECT_TRUE(converted.warnings.front().starts_with("Nicht unterst\xC3\xBCtzte Operatorfunktion")) << notes;
    }
  }
}

}  // namespace
}  // namespace tovrane
