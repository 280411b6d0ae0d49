// The everyday idioms of SwiftUI apps: each one's Kotlin must compile against
// the runtime and mean what the Swift means, or mark and count the place; no
// idiom may lose a declaration without a count.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/backend/Placeholders.hpp"
#include "core/support/Host.hpp"
#include "core/support/Process.hpp"
#include "tests/backend/IdiomHarness.hpp"
#include "tests/support/TempDir.hpp"

namespace tovrane {
namespace {

using testsupport::Idiom;

const std::vector<Idiom>& idioms() {
  static const std::vector<Idiom> table = {
      // Declarations: extensions, enumerations, protocols, classes, members.
      {.name = "enumExtensionMember",
       .swift = R"(enum Level { case low, high }
extension Level {
    var label: String { self == .low ? "niedrig" : "hoch" }
}
)",
       .kotlin = {"enum class Level", "val label: String"},
       .probe = R"(fun probe() { check(Level.high.label == "hoch") })"},

      // Views: generic content, closures of views, init, environment.

      // Expressions and statements: implicit members, switch, optionals, locals.

      // The runtime: value types and library members that views use.
  };
  return table;
}

std::string described(const testsupport::ConvertedIdiom& converted) {
  std::string text;
  for (const std::string& warning : converted.warnings) text += "warning: " + warning + "\n";
  return text + converted.joined();
}

TEST(IdiomTable, EveryIdiomIsTranslatedOrItsPlacesCounted) {
  for (const Idiom& idiom : idioms()) {
    SCOPED_TRACE(idiom.name);
    const testsupport::ConvertedIdiom converted = testsupport::convertIdiom(idiom);
    const std::string kotlin = converted.joined();
    for (const char* fragment : idiom.kotlin) {
      EXPECT_NE(kotlin.find(fragment), std::string::npos) << "missing: " << fragment << "\n" << described(converted);
    }
    // What the summary counts is what the Kotlin marks, and what the idiom expects.
    EXPECT_EQ(converted.counted, idiom.places) << described(converted);
    EXPECT_EQ(placeholderPlaces(kotlin), idiom.places) << described(converted);
  }
}

// Run by the Kotlin tests, which set TOVRANE_KOTLIN_CHECK to the compile
// check; the ordinary runs leave the compiler out.
TEST(IdiomTable, EveryIdiomCompilesWithTheKotlinCompiler) {
  const char* check = std::getenv("TOVRANE_KOTLIN_CHECK");
  if (check == nullptr) GTEST_SKIP() << "TOVRANE_KOTLIN_CHECK is not set";
  const testsupport::TempDir folder("tovrane-idioms");
  testsupport::writeIdiomSources(idioms(), folder.path());
  process::Spec spec;
  spec.program = "/bin/bash";
  spec.arguments = {check, "--run", "idioms.IdiomMainKt", folder.path().string()};
  spec.environment = Host::system().environment();
  spec.input = process::Input::null;
  spec.timeout = std::chrono::minutes(30);
  const process::Result result = process::run(spec);
  EXPECT_TRUE(result.status == 0 && !result.signaled && !result.timedOut) << result.output;
}

}  // namespace
}  // namespace tovrane
