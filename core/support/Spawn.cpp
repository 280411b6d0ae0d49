#include "core/support/Spawn.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__linux__)
#include "core/support/ProcessTree.hpp"

#include <array>
#include <ctime>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#endif

namespace tovrane::process {

void Fd::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

Pipe makePipe(const std::filesystem::path& program) {
  int fds[2];
#if defined(__APPLE__)
  if (::pipe(fds) != 0) throw StartError(errno, program);
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#else
  if (::pipe2(fds, O_CLOEXEC) != 0) throw StartError(errno, program);
#endif
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

namespace {

// The program, its argument vector and its environment as exec takes them,
// made before the start (a forked child may not allocate).
class CommandLine {
 public:
  explicit CommandLine(const Spec& spec) : program_(spec.program.string()), arguments_(spec.arguments) {
    for (const auto& [name, value] : spec.environment) environment_.push_back(name + "=" + value);
    argv_.push_back(program_.data());
    for (std::string& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    for (std::string& entry : environment_) envp_.push_back(entry.data());
    envp_.push_back(nullptr);
  }
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  const char* program() const { return program_.c_str(); }
  char* const* argv() const { return argv_.data(); }
  char* const* envp() const { return envp_.data(); }

 private:
  std::string program_;
  std::vector<std::string> arguments_;
  std::vector<std::string> environment_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

void checkBeforeStart(const Spec& spec) {
  if (!spec.program.is_absolute()) throw StartError(EINVAL, spec.program);
  if (spec.workingFolder) {
    struct stat st {};
    if (::stat(spec.workingFolder->c_str(), &st) != 0) throw StartError(errno, spec.program, spec.workingFolder);
    if (!S_ISDIR(st.st_mode)) throw StartError(ENOTDIR, spec.program, spec.workingFolder);
  }
}

// Each failure to prepare the start is the program's StartError.
class SpawnActions {
 public:
  explicit SpawnActions(const std::filesystem::path& program) : program_(program) {
    check(::posix_spawn_file_actions_init(&actions_));
  }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

  void dup(int from, int to) { check(::posix_spawn_file_actions_adddup2(&actions_, from, to)); }
  void null(int to, int flags) { check(::posix_spawn_file_actions_addopen(&actions_, to, "/dev/null", flags, 0)); }
  void inherit([[maybe_unused]] int fd) {
#if defined(__APPLE__)
    check(::posix_spawn_file_actions_addinherit_np(&actions_, fd));
#endif
  }
  void chdir(const std::filesystem::path& folder) {
    check(::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()));
  }
  void closeTheRest() {
#if !defined(__APPLE__)
    // On macOS POSIX_SPAWN_CLOEXEC_DEFAULT does this.
    check(::posix_spawn_file_actions_addclosefrom_np(&actions_, 3));
#endif
  }

 private:
  void check(int error) const {
    if (error != 0) throw StartError(error, program_);
  }
  const std::filesystem::path& program_;
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ::posix_spawnattr_init(&attributes_); }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* get() { return &attributes_; }

  // Default dispositions, an empty mask, a session of its own.
  void set() {
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID;
#if defined(__APPLE__)
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
    ::posix_spawnattr_setflags(&attributes_, flags);
  }

 private:
  posix_spawnattr_t attributes_;
};

pid_t posixSpawn(const Spec& spec, const Streams& streams) {
  SpawnActions actions(spec.program);
  if (streams.input >= 0) {
    actions.dup(streams.input, 0);
  } else if (streams.inputNull) {
    actions.null(0, O_RDONLY);
  } else {
    actions.inherit(0);
  }
  if (streams.output >= 0) actions.dup(streams.output, 1);
  else actions.null(1, O_WRONLY);
  if (streams.error >= 0) actions.dup(streams.error, 2);
  else actions.null(2, O_WRONLY);
  if (spec.workingFolder) actions.chdir(*spec.workingFolder);
  actions.closeTheRest();

  SpawnAttributes attributes;
  attributes.set();

  const CommandLine command(spec);
  pid_t pid = -1;
  if (const int error = ::posix_spawn(&pid, command.program(), actions.get(), attributes.get(), command.argv(),
                                      command.envp());
      error != 0)
    throw StartError(error, spec.program);
  return pid;
}

#if defined(__linux__)

// posix_spawn can make neither a keeper nor a subreaper, so a tracked run is
// forked. Between fork and exec a child may only make async-signal-safe
// calls (our process has threads): everything is prepared before, and the
// keeper, which never execs, keeps to such calls for its whole life.

enum class Step : int { exec, folder, setup };

// After its grace, how long the keeper sends SIGKILL to what is left before
// it goes (a process stuck in the kernel ends when it can).
constexpr long long keeperKillMilliseconds = 2000;

// What the keeper and the program need, made before the fork.
struct Launch {
  const CommandLine& command;
  const Streams& streams;
  const char* folder;  // none: ours
  int report;          // write end: why the start failed, as two ints
  int line;            // the keeper's end of its line to the run
  int highestFd;
  std::chrono::milliseconds grace;
};

[[noreturn]] void failInChild(int report, Step step) {
  const int message[2] = {static_cast<int>(step), errno};
  // Eight bytes into a pipe arrive whole.
  [[maybe_unused]] const ssize_t written = ::write(report, message, sizeof message);
  ::_exit(127);
}

// to gets from's file; a descriptor that is already in place only loses
// its close-on-exec mark.
bool redirect(int from, int to) {
  if (from == to) return ::fcntl(to, F_SETFD, 0) == 0;
  return ::dup2(from, to) == to;
}

bool redirectToNull(int to, int flags) {
  const int fd = ::open("/dev/null", flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool done = redirect(fd, to);
  if (fd != to) ::close(fd);
  return done;
}

// The program, forked by the keeper.
[[noreturn]] void startProgram(const Launch& launch, pid_t keeper) {
  const int report = launch.report;
  const Streams& streams = launch.streams;
  // A group of its own: a tool that signals its group ("kill 0") does not
  // reach the keeper.
  if (::setpgid(0, 0) != 0) failInChild(report, Step::setup);
  // Should the keeper be killed, the program does not outlive it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != keeper) ::_exit(127);

  bool ready = true;
  if (streams.input >= 0) ready = ready && redirect(streams.input, 0);
  else if (streams.inputNull) ready = ready && redirectToNull(0, O_RDONLY);
  ready = ready && (streams.output >= 0 ? redirect(streams.output, 1) : redirectToNull(1, O_WRONLY));
  ready = ready && (streams.error >= 0 ? redirect(streams.error, 2) : redirectToNull(2, O_WRONLY));
  if (!ready) failInChild(report, Step::setup);
  if (launch.folder && ::chdir(launch.folder) != 0) failInChild(report, Step::folder);

  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  // SIGKILL, SIGSTOP and the C library's own signals refuse quietly.
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &standard, nullptr);

  // Every other descriptor closes at exec, the report pipe too.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd <= launch.highestFd; ++fd)
      if (fd != report) ::close(fd);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const CommandLine& command = launch.command;
  ::execve(command.program(), command.argv(), command.envp());
  failInChild(report, Step::exec);
}

void closeRange(unsigned first, unsigned last, int highestFd) {
  if (first > last || ::close_range(first, last, 0) == 0) return;
  for (unsigned fd = first; fd <= last && fd <= static_cast<unsigned>(highestFd); ++fd) ::close(static_cast<int>(fd));
}

// Closes every descriptor but those in keep (-1 entries stand for none).
template <std::size_t count>
void closeAllBut(std::array<int, count> keep, int highestFd) {
  std::sort(keep.begin(), keep.end());
  unsigned from = 0;
  for (const int fd : keep) {
    if (fd < 0 || static_cast<unsigned>(fd) < from) continue;
    if (fd > 0) closeRange(from, static_cast<unsigned>(fd) - 1, highestFd);
    from = static_cast<unsigned>(fd) + 1;
  }
  closeRange(from, ~0U, highestFd);
}

long long nowMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void onChildEnded(int) {}

// Collects every ended child of the keeper, and sends the program's status
// on line when it is among them. False when the keeper has no child left:
// then nothing is left below it, since whatever loses its parent there
// becomes its child.
bool collectChildren(pid_t program, int line, bool& programEnded) {
  while (true) {
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid > 0 && pid == program) {
      programEnded = true;
      [[maybe_unused]] const ssize_t sent = ::send(line, &status, sizeof status, MSG_NOSIGNAL);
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

// Our process is gone: ends everything below the keeper as a run's ending
// does, SIGTERM first and SIGKILL to what is left after the grace, then goes.
[[noreturn]] void endTree(std::chrono::milliseconds grace, const sigset_t& mask) {
  const pid_t keeper = ::getpid();
  bool ended = false;
  tree::signalDescendants(keeper, SIGTERM);
  const long long killAt = nowMilliseconds() + grace.count();
  while (collectChildren(0, -1, ended)) {
    const long long left = killAt - nowMilliseconds();
    if (left <= 0) break;
    awaitChange(-1, left, mask);
  }
  const long long giveUpAt = nowMilliseconds() + keeperKillMilliseconds;
  while (true) {
    tree::signalDescendants(keeper, SIGKILL);
    if (!collectChildren(0, -1, ended) || nowMilliseconds() >= giveUpAt) ::_exit(0);
    awaitChange(-1, 10, mask);
  }
}

// The keeper's life once the program runs: it collects whatever ends below
// it, sends the program's status, and goes once the program has ended and
// the run has released it, or ends the whole tree when the run's end of the
// line closes unreleased.
[[noreturn]] void watch(pid_t program, int line, std::chrono::milliseconds grace) {
  // Every other signal stays blocked, as it was when the run forked: a run
  // that ends its processes sends SIGTERM to the keeper too, which must stay
  // until the program has been collected. SIGKILL still ends it.
  sigset_t mask;
  sigfillset(&mask);
  sigdelset(&mask, SIGCHLD);
  bool programEnded = false;
  bool released = false;
  while (true) {
    collectChildren(program, line, programEnded);
    if (programEnded && released) ::_exit(0);
    if (!awaitChange(line, -1, mask)) continue;
    char bytes[16];
    const ssize_t count = ::read(line, bytes, sizeof bytes);
    if (count > 0) released = true;
    else if (count == 0 || (errno != EINTR && errno != EAGAIN)) endTree(grace, mask);
  }
}

// The child of a tracked run: leads the run's session, becomes the
// subreaper of everything below it, starts the program and watches it.
[[noreturn]] void keep(const Launch& launch) {
  const int report = launch.report;
  const Streams& streams = launch.streams;
  if (::setsid() < 0) failInChild(report, Step::setup);
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) failInChild(report, Step::setup);
  // Only what the program gets and the two lines stay: the run's end of
  // the keeper's line must close when our process dies, and no other run's
  // pipe may stay open here.
  closeAllBut(std::array{0, 1, 2, streams.input, streams.output, streams.error, report, launch.line},
              launch.highestFd);
  int line = launch.line;
  // pselect takes descriptors below FD_SETSIZE, and 0–2 are given away below.
  if (line <= 2 || line >= FD_SETSIZE) {
    line = ::fcntl(launch.line, F_DUPFD_CLOEXEC, 3);
    if (line < 0 || line >= FD_SETSIZE) failInChild(report, Step::setup);
    ::close(launch.line);
  }
  struct sigaction childEnded {};
  childEnded.sa_handler = onChildEnded;
  sigfillset(&childEnded.sa_mask);
  childEnded.sa_flags = SA_NOCLDSTOP;
  if (::sigaction(SIGCHLD, &childEnded, nullptr) != 0) failInChild(report, Step::setup);

  const pid_t keeper = ::getpid();
  const pid_t program = ::fork();
  if (program == 0) startProgram(launch, keeper);
  if (program < 0) failInChild(report, Step::setup);
  // The program holds its streams now; the keeper holds none of them, nor
  // our standard streams.
  ::close(report);
  for (const int fd : {streams.input, streams.output, streams.error})
    if (fd > 2) ::close(fd);
  if (const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC); null >= 0) {
    for (int fd = 0; fd <= 2; ++fd)
      if (fd != null) ::dup2(null, fd);
    if (null > 2) ::close(null);
  }
  watch(program, line, launch.grace);
}

Spawned startKept(const Spec& spec, const Streams& streams) {
  const CommandLine command(spec);
  const std::string folder = spec.workingFolder ? spec.workingFolder->string() : std::string();
  const long openMax = ::sysconf(_SC_OPEN_MAX);
  const int highestFd = static_cast<int>(std::clamp(openMax, 1024L, 65536L));
  Pipe report = makePipe(spec.program);
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw StartError(errno, spec.program);
  Fd line(ends[0]);
  Fd keepersLine(ends[1]);
  const Launch launch{command,          streams,     spec.workingFolder ? folder.c_str() : nullptr,
                      report.write.get(), keepersLine.get(), highestFd, spec.grace};

  // No handler of ours may run in the child before it resets them.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &previous);
  const pid_t pid = ::fork();
  if (pid == 0) keep(launch);
  const int forkError = errno;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (pid < 0) throw StartError(forkError, spec.program);

  report.write.close();
  keepersLine.close();
  int message[2];
  std::size_t received = 0;
  while (received < sizeof message) {
    const ssize_t count = ::read(report.read.get(), reinterpret_cast<char*>(message) + received,
                                 sizeof message - received);
    if (count > 0) received += static_cast<std::size_t>(count);
    else if (count == 0 || errno != EINTR) break;
  }
  // Both copies of the report pipe closed: the keeper's after its fork, the
  // program's at exec.
  if (received < sizeof message) return Spawned{pid, Keeper(std::move(line))};

  // Nothing ran; the keeper goes once its line closes unreleased.
  line.close();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (message[0] == static_cast<int>(Step::folder)) throw StartError(message[1], spec.program, spec.workingFolder);
  throw StartError(message[1], spec.program);
}

#endif

}  // namespace

Keeper::Keeper(Fd line) : line_(std::move(line)) {
  ::fcntl(line_.get(), F_SETFL, ::fcntl(line_.get(), F_GETFL) | O_NONBLOCK);
}

void Keeper::release() {
  if (released_ || !line_.open()) return;
  released_ = true;
  // A keeper that has gone takes nothing; SIGPIPE is ignored in our process.
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(line_.get(), &byte, 1);
}

void Keeper::read() {
  while (line_.open()) {
    char bytes[64];
    const ssize_t count = ::read(line_.get(), bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) return;
    if (count <= 0) {
      line_.close();  // the keeper has ended
      return;
    }
    for (ssize_t i = 0; i < count && received_ < sizeof status_; ++i)
      reinterpret_cast<char*>(&status_)[received_++] = bytes[i];
  }
}

std::optional<int> Keeper::programStatus() const {
  if (received_ < sizeof status_) return std::nullopt;
  return status_;
}

Spawned spawn(const Spec& spec, const Streams& streams, Start how) {
  checkBeforeStart(spec);
#if defined(__linux__)
  if (how == Start::tracked) return startKept(spec, streams);
#else
  (void)how;
#endif
  return Spawned{posixSpawn(spec, streams), Keeper()};
}

}  // namespace tovrane::process
