#pragma once
// For tests of what becomes of tools when the process that started them
// ends: the test lets a second process start them and end (quit, or be
// killed), and looks at what is left. The second process is a death test's
// child, which runs the test again from its start in a fresh program; every
// temporary folder of the test, the child's too, lies in one folder of the
// first process (TMPDIR points there in both), so that the first reads the
// pid files of the fake tools that the second started and removes it all.
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tovrane::testsupport {

class SecondProcessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs start in the second process, which kills itself with SIGKILL once
  // start returns true (its runs are under way), or exits with status 2
  // when start returns false. Expects the death by SIGKILL.
  void killAfter(const std::function<bool()>& start);
  // The ids in the pid file of every fake tool below the folder, the second
  // process's tools included.
  std::vector<pid_t> toolPids() const;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::optional<TempDir> own_;  // in the first process
  std::filesystem::path folder_;
  std::optional<std::string> savedTemp_;
};

}  // namespace tovrane::testsupport
