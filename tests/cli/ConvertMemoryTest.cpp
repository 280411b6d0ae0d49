// `tovrane convert` when memory runs out: under a limit on its address space,
// from the least that lets the program start up to what the conversion
// needs, a run either converts or ends with the German sentence, exit code 1
// and nothing left behind; it never aborts.
#include "core/project/Converter.hpp"
#include "core/support/Files.hpp"
#include "core/support/Host.hpp"
#include "core/support/Process.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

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
  spec.arguments = {"-c", "ulimit -v \"$1\" && shift && exec \"$0\" \"$@\"", TOVRANE_COMMAND, std::to_string(kib)};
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
  fs::copy(fs::path(TOVRANE_SOURCE_DIR) / "examples/Trips", project, fs::copy_options::recursive);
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

}  // namespace
}  // namespace tovrane::cli
