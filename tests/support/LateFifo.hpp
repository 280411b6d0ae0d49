#pragma once
// A FIFO in place of a file: opening it to read waits for a writer, and
// reading waits for data, which no test would wait out. A reader still held
// there after `bound` is handed `text` and the end of the stream, so that
// code which blocks on it fails its test with a wrong result instead of
// hanging it. Code that never waits on the FIFO never meets the writer.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace tovrane::testsupport {

class LateFifo {
 public:
  LateFifo(const std::filesystem::path& path, std::string text,
           std::chrono::milliseconds bound = std::chrono::seconds(20));
  // Stops the writer; a reader that came after the bound has been served.
  ~LateFifo() = default;
  LateFifo(const LateFifo&) = delete;
  LateFifo& operator=(const LateFifo&) = delete;

 private:
  std::jthread writer_;
};

}  // namespace tovrane::testsupport
