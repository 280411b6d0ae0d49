/*
 * Starts child processes with posix_spawn, either directly as leaders of a new session or, for a
 * tracked start on Linux, through the keeper program, which receives the program's command line
 * behind its own arguments and a run mark in its environment. SpawnActions and SpawnAttributes
 * wrap the spawn file actions and attributes and turn each failure into the program's StartError,
 * while CommandLine keeps the strings alive for exec. After a kept start, a two-int report read
 * from a pipe tells whether the program was reached. Keeper then reads the program's wait status
 * from a nonblocking socket line and signals release with one byte.
 */
#include "core/support/Spawn.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__linux__)
#include "core/support/keeper/KeeperLaunch.hpp"

#include <array>
#include <atomic>
#include <sys/prctl.h>
#include <sys/socket.h>
#endif

namespace tovrane::process {

// Resets to -1 even when nothing was open, so calling it again, or the destructor afterwards,
// closes nothing a second time.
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
  // pipe2 sets close-on-exec in the same call that creates the pipe.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw StartError(errno, program);
#endif
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

namespace {

// An argument vector and an environment as exec takes them.
class CommandLine {
 public:
  // The pointers in argv_ and envp_ point into the strings of arguments_ and environment_, which
  // are never resized after this, so the pointers stay valid for the object's life. Copying is
  // deleted because a copy's pointers would still lead into the original's strings.
  CommandLine(std::vector<std::string> arguments, std::vector<std::string> environment)
      : arguments_(std::move(arguments)), environment_(std::move(environment)) {
    for (std::string& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    for (std::string& entry : environment_) envp_.push_back(entry.data());
    envp_.push_back(nullptr);
  }
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // front() needs a non-empty argument list; argumentsOf always puts the program first.
  const char* program() const { return arguments_.front().c_str(); }
  char* const* argv() const { return argv_.data(); }
  char* const* envp() const { return envp_.data(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<std::string> environment_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// The program's name and arguments, as its argv.
std::vector<std::string> argumentsOf(const Spec& spec) {
  // argv[0] is the program's path as given, which checkBeforeStart requires to be absolute.
  std::vector<std::string> arguments{spec.program.string()};
  arguments.insert(arguments.end(), spec.arguments.begin(), spec.arguments.end());
  return arguments;
}

// "NAME=value" for each variable, leaving out the one named skipped.
std::vector<std::string> environmentOf(const Spec& spec, std::string_view skipped = {}) {
  std::vector<std::string> entries;
  // spawnKept passes the mark variable as skipped, so a mark already in spec's environment is
  // replaced by the run's own rather than duplicated.
  for (const auto& [name, value] : spec.environment)
    if (name != skipped) entries.push_back(name + "=" + value);
  return entries;
}

// Checks in our process what exec would report less clearly: a relative program gives EINVAL, a
// working folder that stat cannot reach keeps stat's errno, and one that is not a directory gives
// ENOTDIR, both with the folder attached.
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

  // Descriptors 0–2 as streams says.
  void streams(const Streams& streams) {
    // A descriptor to dup wins over inputNull; with neither, 0 is inherited. On macOS, where
    // POSIX_SPAWN_CLOEXEC_DEFAULT closes whatever the actions do not name, 0 must be listed
    // explicitly to survive.
    if (streams.input >= 0) {
      dup(streams.input, 0);
    } else if (streams.inputNull) {
      null(0, O_RDONLY);
    } else {
      inherit(0);
    }
    // Output and error have no inherit case: -1 always puts the null device there.
    if (streams.output >= 0) dup(streams.output, 1);
    else null(1, O_WRONLY);
    if (streams.error >= 0) dup(streams.error, 2);
    else null(2, O_WRONLY);
  }
  void dup(int from, int to) { check(::posix_spawn_file_actions_adddup2(&actions_, from, to)); }
  void chdir(const std::filesystem::path& folder) {
    // The change of folder runs in the child before exec, so a failure there comes back as
    // posix_spawn's error.
    check(::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()));
  }
  // Every descriptor from first on.
  void closeFrom([[maybe_unused]] int first) {
#if !defined(__APPLE__)
    // On macOS POSIX_SPAWN_CLOEXEC_DEFAULT does this.
    check(::posix_spawn_file_actions_addclosefrom_np(&actions_, first));
#endif
  }

 private:
  void null(int to, int flags) { check(::posix_spawn_file_actions_addopen(&actions_, to, "/dev/null", flags, 0)); }
  void inherit([[maybe_unused]] int fd) {
#if defined(__APPLE__)
    check(::posix_spawn_file_actions_addinherit_np(&actions_, fd));
#endif
  }
  // The error code comes from the spawn call itself, not from errno.
  void check(int error) const {
    if (error != 0) throw StartError(error, program_);
  }
  // A reference: the path must outlive this object. Both callers pass spec.program, which does.
  const std::filesystem::path& program_;
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  // Default dispositions, a session of its own, and an empty mask unless
  // blockAll (the keeper unblocks for the program what it must).
  explicit SpawnAttributes(bool blockAll = false) {
    ::posix_spawnattr_init(&attributes_);
    // SETSIGDEF with a full set resets every signal to its default in the child, so signals we
    // ignore, SIGPIPE among them, are not ignored there.
    sigset_t all;
    sigset_t mask;
    sigfillset(&all);
    if (blockAll) sigfillset(&mask);
    else sigemptyset(&mask);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    ::posix_spawnattr_setsigmask(&attributes_, &mask);
    // SETSID makes the child lead a new session, so its pid is also its session and process group
    // id.
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID;
#if defined(__APPLE__)
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
    ::posix_spawnattr_setflags(&attributes_, flags);
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

pid_t posixSpawn(const Spec& spec, const Streams& streams) {
  SpawnActions actions(spec.program);
  actions.streams(streams);
  if (spec.workingFolder) actions.chdir(*spec.workingFolder);
  // 3 leaves exactly the three streams. The action runs after the dups, since file actions run in
  // order.
  actions.closeFrom(3);
  SpawnAttributes attributes;
  // command must live until posix_spawn returns, because argv and envp point into it.
  const CommandLine command(argumentsOf(spec), environmentOf(spec));
  pid_t pid = -1;
  if (const int error = ::posix_spawn(&pid, command.program(), actions.get(), attributes.get(), command.argv(),
                                      command.envp());
      error != 0)
    throw StartError(error, spec.program);
  return pid;
}

#if defined(__linux__)

constexpr const char* markVariable = "TOVRANE_RUN";

// Unique to each tracked run of this process.
std::string newMark() {
  // Shared by all threads. Prefixing our pid makes marks differ between processes too: the third
  // run started by pid 4242 gets "=4242.3" after the variable name.
  static std::atomic<unsigned long long> runs = 0;
  return std::string(markVariable) + "=" + std::to_string(::getpid()) + "." + std::to_string(++runs);
}

// What a keeper leaves when it dies comes to us instead of to init, so that
// the run can still end it (Process.cpp).
void becomeSubreaper() {
  // The static initializer runs once even with concurrent callers; prctl's result is not checked.
  static const bool done = [] {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    return true;
  }();
  (void)done;
}

// fd, or a copy of it above the keeper's descriptors (owned by copy), so
// that putting those in place moves no source away.
int above(int fd, Fd& copy, const std::filesystem::path& program) {
  // A source below lowest could be one of the fixed targets, which an earlier dup2 action would
  // overwrite before it is read. A copy at lowest or above cannot be hit. Negative values mean
  // "none" and pass through unchanged.
  const int lowest = keeper::reportFd + 1;
  if (fd < 0 || fd >= lowest) return fd;
  // F_DUPFD_CLOEXEC takes the lowest free number at or above lowest. It is close-on-exec, so only
  // the dup2 target, which does not keep that flag, reaches the child.
  copy = Fd(::fcntl(fd, F_DUPFD_CLOEXEC, lowest));
  if (!copy.open()) throw StartError(errno, program);
  return copy.get();
}

// Errors that mean the keeper file itself could not be executed. They are reported as
// keeperMissing rather than as a failure of the program.
bool keeperMissing(int error) {
  return error == ENOENT || error == EACCES || error == ENOEXEC || error == ENOTDIR || error == ELOOP ||
         error == ENAMETOOLONG;
}

#endif

}  // namespace

#if defined(__linux__)

// O_PATH opens without needing read permission. On failure file_ holds -1 and starts fall back to
// the path.
KeeperProgram::KeeperProgram(std::filesystem::path path)
    : path_(std::move(path)), file_(::open(path_.c_str(), O_PATH | O_CLOEXEC)) {}

const KeeperProgram* keeperProgram() {
  // Computed once: the keeper is looked for in the folder of our own executable, as /proc/self/exe
  // names it.
  static const std::optional<KeeperProgram> program = []() -> std::optional<KeeperProgram> {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !self.is_absolute()) return std::nullopt;
    return KeeperProgram(self.parent_path() / keeper::programName);
  }();
  return program ? &*program : nullptr;
}

Spawned spawnKept(const Spec& spec, const Streams& streams, const KeeperProgram* keeper) {
  checkBeforeStart(spec);
  if (!keeper) throw StartError::keeperMissing(ENOENT, spec.program, keeper::programName);
  becomeSubreaper();
  std::vector<std::string> arguments = argumentsOf(spec);
  // The keeper's argv is its path, the grace count, the working folder or an empty string, and
  // then the program's argv. With a grace of 5 and no folder: keeper, "5", "", /bin/sh, ….
  arguments.insert(arguments.begin(), {keeper->path().string(), std::to_string(spec.grace.count()),
                                       spec.workingFolder ? spec.workingFolder->string() : std::string()});
  std::string mark = newMark();
  std::vector<std::string> environment = environmentOf(spec, markVariable);
  environment.push_back(mark);
  const CommandLine command(std::move(arguments), std::move(environment));

  Pipe report = makePipe(spec.program);
  int ends[2];
  // Our end becomes the Keeper's line; the other end is placed at keeper::lineFd in the child.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw StartError(errno, spec.program);
  Fd line(ends[0]);
  Fd keepersLine(ends[1]);

  // The copies are held until posix_spawn has returned, so each source still exists while the
  // child's actions run.
  std::array<Fd, 6> copies;
  const auto placed = [&](int fd, Fd& copy) { return above(fd, copy, spec.program); };
  SpawnActions actions(spec.program);
  actions.streams(Streams{placed(streams.input, copies[0]), streams.inputNull, placed(streams.output, copies[1]),
                          placed(streams.error, copies[2])});
  actions.dup(placed(keepersLine.get(), copies[3]), keeper::lineFd);
  actions.dup(placed(report.write.get(), copies[4]), keeper::reportFd);
  // The held file is executed through its descriptor, which the child has
  // at a fixed place until the exec; the keeper closes it at once.
  std::string program = keeper->path().string();
  if (keeper->fd() >= 0) {
    // The child reaches the held file at programFd until exec, through the /proc/self/fd path
    // below.
    actions.dup(placed(keeper->fd(), copies[5]), keeper::programFd);
    program = "/proc/self/fd/" + std::to_string(keeper::programFd);
  }
  // Everything above the last fixed descriptor is closed in the keeper.
  actions.closeFrom(keeper::programFd + 1);
  // The keeper starts with every signal blocked; see the constructor.
  SpawnAttributes attributes(true);
  pid_t pid = -1;
  if (const int error = ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), command.argv(),
                                      command.envp());
      error != 0) {
    if (keeperMissing(error)) throw StartError::keeperMissing(error, spec.program, keeper->path());
    throw StartError(error, spec.program);
  }
  // The write end of the report pipe is closed here so that the read below sees end of file once
  // the keeper and the program have closed theirs; otherwise it would wait forever.
  for (Fd& copy : copies) copy.close();
  report.write.close();
  keepersLine.close();

  int message[2];
  std::size_t received = 0;
  // Loops over partial reads and EINTR. End of file or any other error stops with fewer than the
  // two ints.
  while (received < sizeof message) {
    const ssize_t count = ::read(report.read.get(), reinterpret_cast<char*>(message) + received,
                                 sizeof message - received);
    if (count > 0) received += static_cast<std::size_t>(count);
    else if (count == 0 || errno != EINTR) break;
  }
  // Both copies of the report pipe closed: the keeper's after its fork, the
  // program's at exec.
  if (received < sizeof message) return Spawned{pid, Keeper(std::move(line)), std::move(mark)};

  // Nothing ran; the keeper has gone.
  line.close();
  // The keeper has exited after writing the report, so it is reaped here to leave no zombie.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Only a failure at the folder step carries the working folder.
  if (message[0] == static_cast<int>(keeper::Step::folder))
    throw StartError(message[1], spec.program, spec.workingFolder);
  throw StartError(message[1], spec.program);
}

#endif

// Nonblocking, so read() returns on EAGAIN instead of waiting for the keeper.
Keeper::Keeper(Fd line) : line_(std::move(line)), kept_(true) {
  ::fcntl(line_.get(), F_SETFL, ::fcntl(line_.get(), F_GETFL) | O_NONBLOCK);
}

void Keeper::release() {
  // Sends at most once, and only on an open line; after read() has closed the line, release does
  // nothing.
  if (released_ || !line_.open()) return;
  released_ = true;
  // A keeper that has gone takes nothing; SIGPIPE is ignored in our process.
  const char byte = 1;
  // A failed write is ignored: a keeper that has gone needs no release.
  [[maybe_unused]] const ssize_t written = ::write(line_.get(), &byte, 1);
}

void Keeper::read() {
  // Reads until EAGAIN or until the line ends. Status bytes may arrive split over several calls.
  while (line_.open()) {
    char bytes[64];
    const ssize_t count = ::read(line_.get(), bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) return;
    // Zero means end of file. Any error other than EINTR or EAGAIN also closes the line.
    if (count <= 0) {
      line_.close();  // the keeper has ended
      // Lost unless the keeper both was released and sent a full status before it ended.
      lost_ = !released_ || !programStatus();
      return;
    }
    ssize_t i = 0;
    // The first sizeof(int) bytes fill status_ in order across calls. With a 4-byte int, 3 bytes
    // and then 5 bytes fill the status with the first byte of the second read and leave 4 over.
    for (; i < count && received_ < sizeof status_; ++i) reinterpret_cast<char*>(&status_)[received_++] = bytes[i];
    // Any byte beyond the status marks that the keeper stays.
    if (i < count) stays_ = true;
  }
}

std::optional<int> Keeper::programStatus() const {
  if (received_ < sizeof status_) return std::nullopt;
  return status_;
}

// Opening the keeper early fixes which file later starts execute, even if the installed one is
// replaced.
void holdKeeperProgram() {
#if defined(__linux__)
  keeperProgram();
#endif
}

Spawned spawn(const Spec& spec, const Streams& streams, Start how) {
#if defined(__linux__)
  // spawnKept runs checkBeforeStart itself. A detached start, or any start off Linux, goes
  // directly, with a closed Keeper and an empty mark.
  if (how == Start::tracked) return spawnKept(spec, streams, keeperProgram());
#else
  (void)how;
#endif
  checkBeforeStart(spec);
  return Spawned{posixSpawn(spec, streams), Keeper(), {}};
}

}  // namespace tovrane::process
