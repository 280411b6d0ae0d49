/*
 * Shares one folder between the first process and its death-test child: SetUp in the first creates
 * it and points TMPDIR and a marker variable at it, and the child, inheriting both, adopts it.
 * After killAfter, toolPids reads the pid files left there, and TearDown undoes all of this only
 * where own_ is set.
 */
#include "tests/support/SecondProcess.hpp"

#include "tests/support/FakeTool.hpp"

#include <csignal>
#include <cstdlib>

namespace tovrane::testsupport {

namespace fs = std::filesystem;

namespace {

constexpr const char* folderVariable = "TOVRANE_TEST_SECOND_PROCESS_FOLDER";

void setVariable(const char* name, const std::optional<std::string>& value) {
  if (value) ::setenv(name, value->c_str(), 1);
  else ::unsetenv(name);
}

}  // namespace

void SecondProcessTest::SetUp() {
  // A fresh program: the first process has threads, which a plain fork of it
  // would leave in an unknown state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child finds the first process's folder here and leaves own_ empty, so its TearDown neither
  // restores variables nor removes the folder.
  if (const char* inherited = std::getenv(folderVariable)) {
    folder_ = inherited;
    return;
  }
  own_.emplace("tovrane-second-process");
  folder_ = own_->path();
  if (const char* temp = std::getenv("TMPDIR")) savedTemp_ = temp;
  setVariable(folderVariable, folder_.string());
  setVariable("TMPDIR", folder_.string());
}

void SecondProcessTest::TearDown() {
  if (!own_) return;
  setVariable(folderVariable, std::nullopt);
  setVariable("TMPDIR", savedTemp_);
  own_.reset();
}

void SecondProcessTest::killAfter(const std::function<bool()>& start) {
  EXPECT_EXIT(
      {
        if (!start()) std::_Exit(2);
        ::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
}

std::vector<pid_t> SecondProcessTest::toolPids() const {
  std::vector<pid_t> pids;
  std::error_code error;
  // Errors end the walk without throwing, and the ids gathered so far are returned.
  for (fs::recursive_directory_iterator entry(folder_, error), end; !error && entry != end; entry.increment(error)) {
    const std::string path = entry->path().string();
    if (!path.ends_with(".pids")) continue;
    const std::vector<pid_t> more = InstalledTool{path.substr(0, path.size() - 5), {}}.pids();
    pids.insert(pids.end(), more.begin(), more.end());
  }
  return pids;
}

}  // namespace tovrane::testsupport
