// tovrane-keeper: the process between a tracked run of our runner
// (core/support/Process.hpp) and the program it runs, on Linux. How the
// runner starts it: KeeperLaunch.hpp.
//
// It leads the run's session and is the subreaper of everything below it, so
// that a process whose parent ends stays below it instead of moving away, and
// is found when the run ends. It starts the program in a process group of its
// own (a tool's "kill 0" does not reach the keeper), sends the program's raw
// wait status on its line once it has collected it, and goes once the run has
// released it and nothing is left below it: what the program leaves running
// (a build daemon, the debug bridge's server) stays in its care until that
// ends. When the run's end of the line closes before the release (the
// starting process died: killed, crashed, taken by the out-of-memory killer),
// it ends the whole tree itself: SIGTERM, the run's grace, SIGKILL.
//
// It is a program of its own, started with exec, so it holds only its own few
// pages however large the starting process is. It blocks every signal but
// SIGCHLD from its start (a run that ends its processes sends SIGTERM to the
// keeper too, which must stay until the program has been collected);
// SIGKILL still ends it, and then the starting process, a subreaper itself,
// ends what the keeper leaves.
#include "core/support/ProcessTree.hpp"
#include "core/support/keeper/KeeperLaunch.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace keeper = tovrane::process::keeper;
using keeper::Step;

// After the grace, how long the keeper sends SIGKILL to what is left before
// it goes (a process stuck in the kernel ends when it can).
constexpr long long killMilliseconds = 2000;

[[noreturn]] void fail(Step step) {
  const int message[2] = {static_cast<int>(step), errno};
  // Eight bytes into a pipe arrive whole.
  [[maybe_unused]] const ssize_t written = ::write(keeper::reportFd, message, sizeof message);
  ::_exit(127);
}

long long nowMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void onChildEnded(int) {}

// Collects every ended child of the keeper, and sends the program's status
// on line (when not -1) when it is among them. False when the keeper has no
// child left: then nothing is left below it, since whatever loses its parent
// there becomes its child.
bool collectChildren(pid_t program, int line, bool& programEnded) {
  while (true) {
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid > 0 && pid == program) {
      programEnded = true;
      if (line >= 0) {
        [[maybe_unused]] const ssize_t sent = ::send(line, &status, sizeof status, MSG_NOSIGNAL);
      }
    }
    if (pid > 0) continue;
    if (pid == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Waits until a child of the keeper ends (SIGCHLD, the one signal that
// mask lets through), line (when not -1) is readable, or milliseconds pass
// (-1: no limit). True when line is readable.
bool awaitChange(int line, long long milliseconds, const sigset_t& mask) {
  fd_set readable;
  FD_ZERO(&readable);
  if (line >= 0) FD_SET(line, &readable);
  timespec limit{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
  const int ready = ::pselect(line + 1, line >= 0 ? &readable : nullptr, nullptr, nullptr,
                              milliseconds < 0 ? nullptr : &limit, &mask);
  return ready > 0 && line >= 0 && FD_ISSET(line, &readable);
}

// The starting process is gone: ends everything below the keeper as a run's
// ending does, SIGTERM first and SIGKILL to what is left after the grace,
// then goes.
[[noreturn]] void endTree(long long grace, const sigset_t& mask) {
  const pid_t self = ::getpid();
  bool ended = false;
  tovrane::process::tree::signalDescendants(self, SIGTERM);
  const long long killAt = nowMilliseconds() + grace;
  while (collectChildren(0, -1, ended)) {
    const long long left = killAt - nowMilliseconds();
    if (left <= 0) break;
    awaitChange(-1, left, mask);
  }
  const long long giveUpAt = nowMilliseconds() + killMilliseconds;
  while (true) {
    tovrane::process::tree::signalDescendants(self, SIGKILL);
    if (!collectChildren(0, -1, ended) || nowMilliseconds() >= giveUpAt) ::_exit(0);
    awaitChange(-1, 10, mask);
  }
}

// The keeper's life once the program runs.
[[noreturn]] void watch(pid_t program, long long grace) {
  sigset_t mask;
  sigfillset(&mask);
  sigdelset(&mask, SIGCHLD);
  int line = keeper::lineFd;
  bool programEnded = false;
  bool released = false;
  bool toldStaying = false;
  while (true) {
    const bool childrenLeft = collectChildren(program, line, programEnded);
    if (programEnded && released) {
      if (!childrenLeft) ::_exit(0);
      // One byte after the status: the run need not wait for the keeper.
      if (!toldStaying && line >= 0) {
        const char staying = 1;
        [[maybe_unused]] const ssize_t sent = ::send(line, &staying, 1, MSG_NOSIGNAL);
        toldStaying = true;
      }
    }
    if (!awaitChange(line, -1, mask)) continue;
    char bytes[16];
    const ssize_t count = ::read(line, bytes, sizeof bytes);
    if (count > 0) {
      released = true;
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The starting process is gone before its run was over.
      if (!released || !programEnded) endTree(grace, mask);
      // The run is over and listens no more; what the program left stays in
      // the keeper's care until it ends.
      ::close(line);
      line = -1;
    }
  }
}

// The program, forked by the keeper.
[[noreturn]] void startProgram(char** argv, const char* folder, pid_t keeperPid) {
  if (::setpgid(0, 0) != 0) fail(Step::setup);
  // Should the keeper be killed, the program does not outlive it even when
  // the starting process is gone too.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != keeperPid) ::_exit(127);
  if (*folder != '\0' && ::chdir(folder) != 0) fail(Step::folder);
  ::signal(SIGCHLD, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // The line closes at exec, the report pipe too: its end tells the run
  // that the program runs.
  ::execve(argv[0], argv, environ);
  fail(Step::exec);
}

bool isA(int fd, mode_t type) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && (st.st_mode & S_IFMT) == type;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc <= keeper::programArgument || !isA(keeper::lineFd, S_IFSOCK) || !isA(keeper::reportFd, S_IFIFO)) {
    std::fputs("tovrane-keeper wird von Tovrane für jedes Werkzeug gestartet, nicht von Hand.\n", stderr);
    return 2;
  }
  char* end = nullptr;
  const long long grace = std::strtoll(argv[keeper::graceArgument], &end, 10);
  if (*end != '\0' || grace < 0) {
    errno = EINVAL;
    fail(Step::setup);
  }
  // The file it was started from is no business of the program's.
  ::close(keeper::programFd);
  // Started through that file (/proc/self/fd/5), it would show in the
  // process list as "5".
  ::prctl(PR_SET_NAME, keeper::programName);
  ::fcntl(keeper::lineFd, F_SETFD, FD_CLOEXEC);
  ::fcntl(keeper::reportFd, F_SETFD, FD_CLOEXEC);
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) fail(Step::setup);
  struct sigaction childEnded {};
  childEnded.sa_handler = onChildEnded;
  sigfillset(&childEnded.sa_mask);
  childEnded.sa_flags = SA_NOCLDSTOP;
  if (::sigaction(SIGCHLD, &childEnded, nullptr) != 0) fail(Step::setup);

  const pid_t self = ::getpid();
  const pid_t program = ::fork();
  if (program == 0) startProgram(argv + keeper::programArgument, argv[keeper::folderArgument], self);
  if (program < 0) fail(Step::setup);
  // The program holds its streams now; the keeper holds none of them.
  ::close(keeper::reportFd);
  if (const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC); null >= 0) {
    for (int fd = 0; fd <= 2; ++fd)
      if (fd != null) ::dup2(null, fd);
    if (null > 2) ::close(null);
  }
  watch(program, grace);
}
