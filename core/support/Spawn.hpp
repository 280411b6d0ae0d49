#pragma once
// Starting a child process for the runner (Process.hpp): the descriptors it
// gets on 0–2 and no others, default signal dispositions and an empty mask,
// its working folder, its session and group, and on Linux the keeper that
// stands between us and it.
#include "core/support/Process.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>

namespace tovrane::process {

// An owned descriptor, closed on destruction.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = other.release();
    }
    return *this;
  }
  ~Fd() { close(); }

  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void close();

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

// Both ends close-on-exec from the start: a child that another thread starts
// meanwhile must not inherit them. For a run of program, which cannot start
// without it: StartError when the system has no descriptor left.
Pipe makePipe(const std::filesystem::path& program);

// Where the child's descriptors 0–2 come from.
struct Streams {
  int input = -1;  // put on 0; -1: see inputNull
  bool inputNull = false;  // the null device on 0; otherwise our own 0
  int output = -1;  // put on 1; -1: the null device
  int error = -1;   // put on 2; -1: the null device
};

enum class Start {
  // A run of Child: on Linux the keeper program (see Keeper) starts the
  // program and stays between us and it; elsewhere the program leads a new
  // session.
  tracked,
  // Leads a new session and lives on its own.
  detached,
};

// Our end of the line to a run's keeper (Linux). The keeper is the program
// "tovrane-keeper" beside the running program (core/support/keeper), which
// we start with exec: it leads the run's session, is the subreaper of
// everything below it, and starts the program in a process group of its own.
// It sends the program's raw wait status once it has collected it, and ends
// once the run has released it and nothing it started is left. When its end
// of the line closes without a release (our process died: killed, crashed,
// ended by the out-of-memory killer), it ends the whole tree itself: SIGTERM,
// the run's grace, SIGKILL. When the keeper itself dies, the line closes
// early: the run has lost it. Used by the running thread only.
class Keeper {
 public:
  Keeper() = default;
  explicit Keeper(Fd line);

  // A keeper stands between us and the program.
  bool kept() const { return kept_; }
  bool open() const { return line_.open(); }
  // The line closed before the release or before the program's status: the
  // keeper has died (it goes by itself only once it has both).
  bool lost() const { return lost_; }
  // Since its release, after the program's status, the keeper stays for
  // what the program left running (it sent one byte more).
  bool stays() const { return stays_; }
  // Readable when the keeper sent something or ended.
  int fd() const { return line_.get(); }
  // The run reads none of the program's outputs any more: once the program
  // has ended and nothing it left runs, the keeper ends; until then it keeps
  // what is left, which the run no longer ends. Once is enough.
  void release();
  // Takes what the keeper sent, without blocking; closes the line at its end.
  void read();
  // The program's raw wait status, once the keeper has sent it.
  std::optional<int> programStatus() const;

 private:
  Fd line_;
  bool kept_ = false;  // a keeper stands between us and the program
  bool released_ = false;
  bool stays_ = false;
  bool lost_ = false;
  int status_ = 0;
  std::size_t received_ = 0;  // bytes of status_
};

struct Spawned {
  pid_t pid = -1;  // the keeper on Linux for a tracked start, else the program
  Keeper keeper;   // closed without a keeper
  // The environment entry ("TOVRANE_RUN=…") that the keeper and the program
  // get and pass on to whatever they start, unique to the run in our
  // process: it tells what a dead keeper left to us. Empty without a keeper.
  std::string mark;
};

// Starts spec's program with its arguments, environment and working folder.
// Throws StartError when it cannot start (a relative program, a missing
// working folder, anything exec refuses, on Linux a tracked start without
// its keeper).
Spawned spawn(const Spec& spec, const Streams& streams, Start how);

#if defined(__linux__)
// The keeper program's file, held open: every start execs the file that was
// opened, wherever its path leads by then, so that runs still start when
// the installed app is replaced or removed while it runs. A file that could
// not be opened is started by its path, which then says why it fails.
class KeeperProgram {
 public:
  explicit KeeperProgram(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }
  // The open file, or -1.
  int fd() const { return file_.get(); }

 private:
  std::filesystem::path path_;
  Fd file_;
};

// The keeper program beside the running program, opened at the first call
// and held for the life of the process; none when the running program
// cannot be told.
const KeeperProgram* keeperProgram();
// A tracked start with keeper.
Spawned spawnKept(const Spec& spec, const Streams& streams, const KeeperProgram* keeper);
#endif

}  // namespace tovrane::process
