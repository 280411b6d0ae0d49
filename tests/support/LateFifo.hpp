#pragma once
// A FIFO in place of a file: opening it waits for the other side, and reading
// waits for data, which no test would wait out. A reader still held there
// after `bound` is handed `text` and the end of the stream, and a writer
// still held there is given a reader that takes what it writes, so that code
// which blocks on it fails its test with a wrong result instead of hanging
// it. Code that never waits on the FIFO never meets the other side.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace tovrane::testsupport {

class LateFifo {
 public:
  LateFifo(const std::filesystem::path& path, std::string text,
           std::chrono::milliseconds bound = std::chrono::seconds(20));
  // Stops the helper; a reader or writer that came after the bound has been served.
  ~LateFifo() = default;
  LateFifo(const LateFifo&) = delete;
  LateFifo& operator=(const LateFifo&) = delete;

  // Whether code was still waiting on the FIFO, to read or to write, when
  // the bound passed; once the helper has served it, if it is at it.
  bool metAWaiter() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool serving_ = false;
  bool met_ = false;
  std::jthread helper_;
};

}  // namespace tovrane::testsupport
