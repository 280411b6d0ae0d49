#include "tests/support/LateFifo.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace tovrane::testsupport {

namespace {

// Succeeds only while a reader holds the FIFO open, also one still waiting
// in its open(); hands it text and the end of the stream.
bool serveAReader(const std::filesystem::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // A reader that has gone meanwhile must not end the test program.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
  ::close(fd);
  return true;
}

// Opens the FIFO to read, which lets a writer still waiting in its open()
// go on, and takes what it writes until it closes: true when one came
// within a few seconds. A reader that never had a writer sees no hang-up, so
// the wait ends only when one comes or time is up.
bool serveAWriter(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool came = false;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, came ? 10000 : 2000) <= 0) break;
    char buffer[4096];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0 && came) break;
    came = true;
  }
  ::close(fd);
  return came;
}

}  // namespace

LateFifo::LateFifo(const std::filesystem::path& path, std::string text, std::chrono::milliseconds bound) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::system_error(errno, std::generic_category(), "mkfifo");
  helper_ = std::jthread([this, path, text = std::move(text), bound](std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    if (never.wait_for(lock, stop, bound, [] { return false; }) || stop.stop_requested()) return;
    {
      std::lock_guard state(mutex_);
      serving_ = true;
    }
    const bool met = serveAReader(path, text) || serveAWriter(path);
    {
      std::lock_guard state(mutex_);
      serving_ = false;
      met_ = met;
    }
    changed_.notify_all();
  });
}

bool LateFifo::metAWaiter() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !serving_; });
  return met_;
}

}  // namespace tovrane::testsupport
