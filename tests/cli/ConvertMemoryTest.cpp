// `tovrane convert` when memory runs out: under a limit on its address space,
// from the least that lets the program start up to what the conversion
// needs, and with one allocation made to fail in each stage of the run, a
// run either converts or ends with the German sentence, exit code 1 and
// nothing left behind; it never aborts.
#include "core/project/Converter.hpp"
#include "core/support/Files.hpp"
#include "core/support/Host.hpp"
#include "core/support/Process.hpp"
#include "tests/support/BuildPaths.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tovrane::cli {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool sanitized = false;
#endif

// The command with its address space limited to `kib` KiB, set by the shell
// that then becomes the command.
process::Result runLimited(std::size_t kib, const std::vector<std::string>& arguments) {
  process::Spec spec;
  spec.program = "/bin/sh";
  spec.arguments = {"-c", "ulimit -v \"$1\" && shift && exec \"$0\" \"$@\"", testsupport::tovraneCommand,
                    std::to_string(kib)};
  spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
  spec.environment = Host::system().environment();
  spec.outputs = process::Outputs::separate;
  spec.input = process::Input::null;
  return process::Child(spec).run();
}

TEST(ConvertMemory, RunningOutOfMemoryAnywhereIsAGermanFailureThatLeavesNothing) {
  if (sanitized) GTEST_SKIP() << "a sanitizer reserves terabytes of address space: no limit on it can be met";
  TempDir temp;
  // An example app, and a file whose every other line is left untranslated,
  // for a long report and warnings list.
  const fs::path project = temp / "App";
  fs::copy(fs::path(testsupport::sourceDir) / "examples/Trips", project, fs::copy_options::recursive);
  std::string stray = "func f() {\n";
  for (int i = 0; i < 5000; ++i) stray += "#\nx()\n";
  files::writeFile(project / "Stray.swift", stray + "}\n");
  const fs::path output = temp / "Out";
  const std::vector<std::string> before = temp.entries();

  // Below this limit the system cannot even load the program's libraries.
  std::size_t least = 2048;
  while (runLimited(least, {"--version"}).status != 0) {
    ASSERT_LT(least, std::size_t{1} << 22) << "the command does not start under any limit";
    least = least * 5 / 4;
  }

  // Rising in steps of a quarter up to the first limit under which the run
  // converts, then in finer steps across the last quarter below it.
  std::vector<std::size_t> failedAt;
  const auto convertUnder = [&](std::size_t kib) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    const process::Result result = runLimited(kib, {"convert", project.string(), "--out", output.string()});
    EXPECT_FALSE(result.signaled) << result.errorOutput;
    if (result.status == 0) {
      EXPECT_TRUE(readManifest(output)) << "a finished run is whole";
      fs::remove_all(output);
      return true;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errorOutput, "Nicht genug Arbeitsspeicher f\xC3\xBCr diese Konvertierung.\n");
    EXPECT_EQ(temp.entries(), before) << "a failed run leaves nothing";
    failedAt.push_back(kib);
    return false;
  };
  std::size_t enough = least;
  while (!convertUnder(enough)) {
    ASSERT_LT(enough, std::size_t{16} << 20) << "no limit up to 16 GiB lets the run convert";
    enough = enough * 5 / 4;
  }
  for (int step = 1; step < 8; ++step) convertUnder(enough - enough / 5 * step / 8);
  EXPECT_GE(failedAt.size(), 8u);
}

// The allocation probe: the command with the n-th allocation after it has
// reached `stage` made to fail.
process::Result probe(const std::string& stage, long long n, const fs::path& project, const fs::path& output) {
  process::Spec spec;
  spec.program = testsupport::allocationProbe;
  spec.arguments = {stage, std::to_string(n), project.string(), "--out", output.string()};
  spec.environment = Host::system().environment();
  spec.outputs = process::Outputs::separate;
  spec.input = process::Input::null;
  return process::Child(spec).run();
}

// What the probe says of the run: "allocations" (the count per stage) and
// "failed in" (the stage of the allocation that failed), from its lines
// "probe: <what> <value>".
std::map<std::string, std::string> probeLines(const std::string& output) {
  std::map<std::string, std::string> said;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    for (const std::string what : {"allocations", "failed in"}) {
      const std::string head = "probe: " + what + " ";
      if (line.starts_with(head)) said[what] = line.substr(head.size());
    }
  }
  return said;
}

// Every stage of a run, from the scan to the summary, at eight places spread
// over its allocations, the first among them. An allocation that fails
// inside the standard library where the library copes without it (a vector
// asked to give back room it does not use) lets the run convert: then the
// next allocation is made to fail, until one is not absorbed. Until the
// project is in place that ends the run in German with nothing left; once it
// is, the run has converted and only its summary may be short.
TEST(ConvertMemory, RunningOutOfMemoryInAnyStageIsAGermanFailureThatLeavesNothing) {
  TempDir temp;
  // The Trips app without its colour sets, whose descriptions are JSON
  // documents: the JSON library frees a document with memory it asks for
  // where running out ends the program. And a file whose every other line is
  // left untranslated, for a long report and warnings list.
  const fs::path project = temp / "App";
  fs::copy(fs::path(testsupport::sourceDir) / "examples/Trips", project, fs::copy_options::recursive);
  for (const auto& entry : fs::directory_iterator(project / "Trips/Assets.xcassets"))
    if (entry.path().extension() == ".colorset") fs::remove_all(entry.path());
  std::string stray = "func f() {\n";
  for (int i = 0; i < 500; ++i) stray += "#\nx()\n";
  files::writeFile(project / "Stray.swift", stray + "}\n");
  const fs::path output = temp / "Out";
  const std::vector<std::string> before = temp.entries();

  const process::Result counting = probe("none", 0, project, output);
  ASSERT_EQ(counting.status, 0) << counting.errorOutput;
  fs::remove_all(output);
  std::map<std::string, long long> counts;
  std::istringstream counted(probeLines(counting.output)["allocations"]);
  for (std::string pair; counted >> pair;) counts[pair.substr(0, pair.find('='))] = std::stoll(pair.substr(pair.find('=') + 1));

  for (const std::string stage : {"scanning", "parsing", "generating", "writing", "done"}) {
    ASSERT_GT(counts[stage], 0) << stage << ": the probe sees no allocation of the stage";
    for (int eighth = 0; eighth < 8; ++eighth) {
      long long n = 1 + counts[stage] * eighth / 8;
      SCOPED_TRACE(stage + ", allocation " + std::to_string(n) + " of " + std::to_string(counts[stage]));
      process::Result run = probe(stage, n, project, output);
      // Absorbed: the run converted. Its project is whole.
      for (const long long first = n; stage != "done" && run.status == 0 && n < first + 64;
           run = probe(stage, ++n, project, output)) {
        EXPECT_TRUE(readManifest(output)) << "a finished run is whole";
        fs::remove_all(output);
      }
      EXPECT_FALSE(run.signaled) << run.errorOutput;
      EXPECT_EQ(probeLines(run.output)["failed in"], stage) << run.output;
      if (stage == "done") {
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        EXPECT_NE(run.output.find("Fertig"), std::string::npos) << run.output;
        EXPECT_TRUE(readManifest(output)) << "a finished run is whole";
        fs::remove_all(output);
      } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errorOutput, "Nicht genug Arbeitsspeicher f\xC3\xBCr diese Konvertierung.\n");
      }
      EXPECT_EQ(temp.entries(), before) << "a failed run leaves nothing";
    }
  }
}

}  // namespace
}  // namespace tovrane::cli
