#pragma once
// The processes that belong to one run of a child, read from the system's
// process table: those of the session and the process group that the child
// leads, what came to us carrying the run's mark (Process.hpp), and every
// descendant of them. Ending a run ends this whole tree, not
// only the child: a tool that starts shells, builds or daemons must not leave
// them running.
//
// Each process is known with its start time, so a number that the system has
// meanwhile given to another process is never signalled. This process and
// process 1 are never members.
#include <sys/types.h>

#include <string_view>
#include <vector>

namespace tovrane::process::tree {

struct Member {
  pid_t pid = 0;
  unsigned long long started = 0;  // the system's start time of the process
  bool operator==(const Member&) const = default;
};

// The processes of the session and group led by leader (the leader
// included), the members of known that still run, every child of ours whose
// environment holds the entry mark (when not empty), and every descendant of
// any of them.
std::vector<Member> collect(pid_t leader, const std::vector<Member>& known = {}, std::string_view mark = {});
// Sends signal to each member that still runs as the same process.
void signal(const std::vector<Member>& members, int signal);
// Whether a member still runs; one that has ended but was not yet collected
// by its parent counts as ended.
bool anyRunning(const std::vector<Member>& members);

#if defined(__linux__)
// Collects each member but the process own that has ended and is a child of
// ours now: what a dead keeper left came to us, and nobody else waits for it.
void reapAdopted(const std::vector<Member>& members, pid_t own);

// Collects each ended child of ours that no one in our process started and
// so no one waits for: one that is neither in our session nor leads one of
// its own. A process changes its session only by leading a new one, so a
// child we start stays in ours or leads its own; any other came to us when
// its parent below us died (we are a subreaper). Zombies that lead their
// own session stay: they cannot be told from our own children.
void reapOrphans();

// Sends signal to every process whose line of parents leads to ancestor and
// that has not ended: how the keeper program ends its tree. Allocates
// nothing and takes no lock.
void signalDescendants(pid_t ancestor, int signal);
#endif

}  // namespace tovrane::process::tree
