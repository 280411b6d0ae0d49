#include "core/support/ProcessTree.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

#if defined(__APPLE__)
#include <sys/sysctl.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#endif

namespace tovrane::process::tree {

namespace {

// One line of the process table.
struct Entry {
  pid_t pid = 0;
  pid_t parent = 0;
  pid_t group = 0;
  pid_t session = 0;
  unsigned long long started = 0;
  bool ended = false;  // a zombie: ended, not yet collected
};

#if defined(__APPLE__)

Entry entryOf(const kinfo_proc& info) {
  Entry entry;
  entry.pid = info.kp_proc.p_pid;
  entry.parent = info.kp_eproc.e_ppid;
  entry.group = info.kp_eproc.e_pgid;
  // Not in the table; -1 when the system does not tell.
  entry.session = ::getsid(entry.pid);
  entry.started = static_cast<unsigned long long>(info.kp_proc.p_starttime.tv_sec) * 1000000ULL +
                  static_cast<unsigned long long>(info.kp_proc.p_starttime.tv_usec);
  entry.ended = info.kp_proc.p_stat == SZOMB;
  return entry;
}

std::optional<Entry> readEntry(pid_t pid) {
  int name[4] = {CTL_KERN, KERN_PROC, KERN_PROC_PID, pid};
  kinfo_proc info{};
  std::size_t size = sizeof info;
  if (::sysctl(name, 4, &info, &size, nullptr, 0) != 0 || size == 0) return std::nullopt;
  return entryOf(info);
}

std::vector<Entry> table() {
  int name[4] = {CTL_KERN, KERN_PROC, KERN_PROC_ALL, 0};
  std::vector<kinfo_proc> infos;
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::size_t size = 0;
    if (::sysctl(name, 4, nullptr, &size, nullptr, 0) != 0) return {};
    // Room for processes started meanwhile.
    infos.resize(size / sizeof(kinfo_proc) + 32);
    size = infos.size() * sizeof(kinfo_proc);
    if (::sysctl(name, 4, infos.data(), &size, nullptr, 0) == 0) {
      infos.resize(size / sizeof(kinfo_proc));
      std::vector<Entry> entries;
      for (const kinfo_proc& info : infos) entries.push_back(entryOf(info));
      return entries;
    }
    if (errno != ENOMEM) return {};
  }
  return {};
}

#else

// "/proc/<pid>/<file>" without allocating; file is a short name.
void procPath(pid_t pid, const char* file, char (&path)[48]) {
  char digits[16];
  int count = 0;
  for (auto value = static_cast<unsigned long>(pid); count == 0 || value > 0; value /= 10)
    digits[count++] = static_cast<char>('0' + value % 10);
  char* at = path;
  for (const char* c = "/proc/"; *c;) *at++ = *c++;
  while (count > 0) *at++ = digits[--count];
  *at++ = '/';
  for (const char* c = file; *c;) *at++ = *c++;
  *at = '\0';
}

// "/proc/<pid>/stat": "pid (name) state ppid pgrp session … starttime …".
// The name may hold blanks and parentheses; the fields follow its last ")".
// Allocates nothing and takes no lock (see signalDescendants).
std::optional<Entry> readEntry(pid_t pid) {
  char path[48];
  procPath(pid, "stat", path);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[1024];
  const ssize_t length = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  if (length <= 0) return std::nullopt;
  buffer[length] = '\0';
  const char* at = nullptr;
  for (const char* c = buffer; *c; ++c)
    if (*c == ')') at = c + 1;
  if (!at) return std::nullopt;

  Entry entry;
  entry.pid = pid;
  char state = 0;
  // Fields 3 (state) to 6 (session), then 22: the start time.
  for (int field = 3; field <= 22; ++field) {
    while (*at == ' ') ++at;
    if (*at == '\0') return std::nullopt;
    if (field == 3) state = *at;
    if ((field >= 4 && field <= 6) || field == 22) {
      unsigned long long value = 0;
      for (; *at >= '0' && *at <= '9'; ++at) value = value * 10 + static_cast<unsigned>(*at - '0');
      if (field == 4) entry.parent = static_cast<pid_t>(value);
      if (field == 5) entry.group = static_cast<pid_t>(value);
      if (field == 6) entry.session = static_cast<pid_t>(value);
      if (field == 22) entry.started = value;
    }
    while (*at != ' ' && *at != '\0') ++at;
  }
  entry.ended = state == 'Z' || state == 'X';
  return entry;
}

// A process number from a folder name of /proc; 0 for any other name.
pid_t pidNamed(const char* name) {
  long long value = 0;
  for (const char* c = name; *c; ++c) {
    if (*c < '0' || *c > '9' || value > 1000000000) return 0;
    value = value * 10 + (*c - '0');
  }
  return static_cast<pid_t>(value);
}

// Calls visit with every number that names an entry of folder. Allocates
// nothing and takes no lock (see signalDescendants).
template <typename Visit>
void forEachNumberIn(const char* folder, Visit visit) {
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(dirent64) char buffer[8192];
  ssize_t length;
  while ((length = ::getdents64(fd, buffer, sizeof buffer)) > 0) {
    for (ssize_t at = 0; at < length;) {
      const auto* item = reinterpret_cast<const dirent64*>(buffer + at);
      at += item->d_reclen;
      if (const pid_t pid = pidNamed(item->d_name); pid > 0) visit(pid);
    }
  }
  ::close(fd);
}

// Calls visit with the number of every process in /proc.
template <typename Visit>
void forEachProcess(Visit visit) {
  forEachNumberIn("/proc", visit);
}

// Calls visit with the number of every child of ours, from the list of each
// of our threads (a child belongs to the thread that started it; one that
// came to us, to the first thread).
template <typename Visit>
void forEachChild(Visit visit) {
  forEachNumberIn("/proc/self/task", [&](pid_t thread) {
    const std::string path = "/proc/self/task/" + std::to_string(thread) + "/children";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::string list;
    char buffer[4096];
    ssize_t length;
    while ((length = ::read(fd, buffer, sizeof buffer)) > 0) list.append(buffer, static_cast<std::size_t>(length));
    ::close(fd);
    pid_t pid = 0;
    for (const char c : list + " ") {
      if (c >= '0' && c <= '9') {
        pid = pid * 10 + (c - '0');
      } else if (pid > 0) {
        visit(pid);
        pid = 0;
      }
    }
  });
}

std::vector<Entry> table() {
  std::vector<Entry> entries;
  forEachProcess([&](pid_t pid) {
    if (std::optional<Entry> entry = readEntry(pid)) entries.push_back(*entry);
  });
  return entries;
}

// The environment that pid started with holds entry ("NAME=value"). Empty
// for a process that has ended or that we may not look into.
bool holdsEntry(pid_t pid, std::string_view entry) {
  char path[48];
  procPath(pid, "environ", path);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string environment(1, '\0');
  char buffer[8192];
  ssize_t length;
  while ((length = ::read(fd, buffer, sizeof buffer)) > 0) environment.append(buffer, static_cast<std::size_t>(length));
  ::close(fd);
  std::string wanted(1, '\0');
  wanted.append(entry);
  wanted += '\0';
  if (environment.back() != '\0') environment += '\0';
  return environment.find(wanted) != std::string::npos;
}

#endif

bool eligible(pid_t pid) { return pid > 1 && pid != ::getpid(); }

// The member still runs as the process it was.
bool runs(const Member& member) {
  const std::optional<Entry> entry = readEntry(member.pid);
  return entry && entry->started == member.started && !entry->ended;
}

}  // namespace

std::vector<Member> collect(pid_t leader, const std::vector<Member>& known, [[maybe_unused]] std::string_view mark) {
  const std::vector<Entry> entries = table();
  std::multimap<pid_t, const Entry*> children;
  for (const Entry& entry : entries) children.emplace(entry.parent, &entry);

  std::vector<Member> members;
  std::vector<const Entry*> pending;
  const auto add = [&](const Entry& entry) {
    const Member member{entry.pid, entry.started};
    if (!eligible(entry.pid) || std::find(members.begin(), members.end(), member) != members.end()) return;
    members.push_back(member);
    pending.push_back(&entry);
  };
  // A session or group id outlives its leader: one that an earlier process
  // of the same number led holds only processes older than ours.
  unsigned long long leaderStarted = 0;
  for (const Entry& entry : entries)
    if (entry.pid == leader) leaderStarted = entry.started;
#if defined(__linux__)
  const pid_t self = ::getpid();
#endif
  for (const Entry& entry : entries) {
    const bool isKnown = std::find(known.begin(), known.end(), Member{entry.pid, entry.started}) != known.end();
    const bool led = (entry.session == leader || entry.group == leader) && entry.started >= leaderStarted;
#if defined(__linux__)
    const bool marked = !mark.empty() && entry.parent == self && !entry.ended && holdsEntry(entry.pid, mark);
#else
    const bool marked = false;
#endif
    if (entry.pid == leader || led || isKnown || marked) add(entry);
  }
  while (!pending.empty()) {
    const Entry* parent = pending.back();
    pending.pop_back();
    const auto [first, last] = children.equal_range(parent->pid);
    for (auto child = first; child != last; ++child) add(*child->second);
  }
  return members;
}

void signal(const std::vector<Member>& members, int signal) {
  for (const Member& member : members)
    if (eligible(member.pid) && runs(member)) ::kill(member.pid, signal);
}

bool anyRunning(const std::vector<Member>& members) { return std::any_of(members.begin(), members.end(), runs); }

#if defined(__linux__)

namespace {

// The line of parents of entry reaches ancestor.
bool descends(Entry entry, pid_t ancestor) {
  // A bound against a loop that reused process numbers could form.
  for (int depth = 0; depth < 4096; ++depth) {
    if (entry.parent == ancestor) return true;
    if (entry.parent <= 1) return false;
    const std::optional<Entry> parent = readEntry(entry.parent);
    if (!parent) return false;
    entry = *parent;
  }
  return false;
}

}  // namespace

void reapAdopted(const std::vector<Member>& members, pid_t own) {
  const pid_t self = ::getpid();
  for (const Member& member : members) {
    if (member.pid == own) continue;
    const std::optional<Entry> entry = readEntry(member.pid);
    if (entry && entry->ended && entry->parent == self && entry->started == member.started)
      ::waitpid(member.pid, nullptr, WNOHANG);
  }
}

void reapOrphans() {
  const pid_t session = ::getsid(0);
  forEachChild([&](pid_t pid) {
    const std::optional<Entry> entry = readEntry(pid);
    if (entry && entry->ended && entry->session != session && entry->session != pid)
      ::waitpid(pid, nullptr, WNOHANG);
  });
}

void signalDescendants(pid_t ancestor, int signal) {
  forEachProcess([&](pid_t pid) {
    if (pid <= 1 || pid == ancestor) return;
    const std::optional<Entry> entry = readEntry(pid);
    if (entry && !entry->ended && descends(*entry, ancestor)) ::kill(pid, signal);
  });
}

#endif

}  // namespace tovrane::process::tree
