#include "app/state/StoreFile.hpp"

#include "app/state/AppPaths.hpp"
#include "core/support/Files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovrane::app {

namespace fs = std::filesystem;

namespace {

// Backups beyond "<name>.bak" are numbered up to this; then the damaged
// file stays where it is and the save fails.
constexpr int maxBackups = 100;
// The file whose lock is the folder's queue (see StoreFile::Lock).
constexpr const char* queueName = ".warteschlange";

// Locks fd (flock, exclusive) by the deadline; false when another holder
// kept it until then. True also where the file system offers no locks: the
// work goes on without one. flock cannot wait for a limited time, so it is
// asked without waiting, again and again; the queue makes that fair.
bool lockBy(int fd, std::chrono::steady_clock::time_point deadline) {
  constexpr auto pollStep = std::chrono::milliseconds(10);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) {
      continue;
    }
    if (errno != EWOULDBLOCK) {
      return true;
    }
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      return false;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, pollStep));
  }
  return true;
}

QString ensuredFolder() {
  try {
    return AppPaths::ensureFolder();
  } catch (const files::FileError&) {
    return AppPaths::folder();
  }
}

// Sets mode on what path names when that is a regular file or folder
// (`folder`), never on what a link points to.
void narrow(const fs::path& path, mode_t mode, bool folder) {
  const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (folder ? O_DIRECTORY : 0);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && (folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode)) &&
      (info.st_mode & 07777) != mode) {
    ::fchmod(fd, mode);
  }
  ::close(fd);
}

}  // namespace

StoreError::StoreError(const fs::path& path, const std::string& reason)
    : std::runtime_error("„" + path.string() + "“ konnte nicht gespeichert werden: " + reason + ".") {}

StoreBusy::StoreBusy(const fs::path& path)
    : StoreError(path, "Ein anderes laufendes TovraneAndroid sperrt den Ordner gerade") {}

StoreFile::StoreFile(const QString& name, std::size_t maxBytes, files::Links links)
    : path_((ensuredFolder() + QLatin1Char('/') + name).toStdString()), maxBytes_(maxBytes), links_(links) {}

StoreFile::Lock::Lock(const StoreFile& file, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  const fs::path folder = file.path_.parent_path();
  folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    return;
  }
  // Without a queue (it cannot be made here) the folder is still locked, only not in turn.
  const int queue = ::open((folder / queueName).c_str(),
                           O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  const bool taken = (queue < 0 || lockBy(queue, deadline)) && lockBy(folder_, deadline);
  // Once the folder is ours, the next waiter may queue.
  if (queue >= 0) {
    ::close(queue);
  }
  if (!taken) {
    busy_ = true;
    ::close(folder_);
    folder_ = -1;
    return;
  }
  // Every writer holds the lock, so no save of ours is under way now.
  file.removeLeftovers();
}

StoreFile::Lock::~Lock() {
  // Closing the folder releases its lock.
  if (folder_ >= 0) {
    ::close(folder_);
  }
}

std::optional<std::string> StoreFile::readText() {
  damage_.reset();
  try {
    return files::readRegularFile(path_, maxBytes_, links_);
  } catch (const files::FileError& failure) {
    std::error_code error;
    if (fs::symlink_status(path_, error).type() != fs::file_type::not_found) {
      damage_ = failure.reason();
    }
    return std::nullopt;
  }
}

void StoreFile::write(std::string_view bytes, mode_t mode) {
  // Written, it would be refused at the next start and moved aside as damaged.
  if (bytes.size() > maxBytes_) {
    throw StoreError(path_, "Die Datei wäre größer als " + std::to_string(maxBytes_ >> 20) +
                                " MiB und ließe sich nicht mehr lesen");
  }
  if (damage_) {
    moveAside();
  }
  try {
    files::writeAtomic(path_, bytes, mode);
  } catch (const files::FileError& error) {
    throw StoreError(path_, error.reason());
  }
}

void StoreFile::restrictToOwner() const {
  narrow(path_.parent_path(), 0700, true);
  narrow(path_, 0600, false);
}

std::optional<fs::path> StoreFile::moveAside() {
  for (int number = 0; number < maxBackups; ++number) {
    fs::path backup = path_;
    backup += number == 0 ? std::string(".bak") : ".bak." + std::to_string(number);
    try {
      if (!files::renameIfAbsent(path_, backup)) {
        continue;
      }
    } catch (const files::FileError& error) {
      // Gone in the meantime: nothing left to keep.
      if (error.error() == ENOENT) {
        damage_.reset();
        return std::nullopt;
      }
      throw StoreError(path_, error.reason());
    }
    // The key file's backup holds keys too; the owner alone may read it.
    narrow(backup, 0600, false);
    damage_.reset();
    return backup;
  }
  throw StoreError(path_, "Die beschädigte Datei ließ sich nicht beiseitelegen, es gibt schon " +
                              std::to_string(maxBackups) + " Sicherungen");
}

void StoreFile::removeLeftovers() const {
  std::error_code error;
  for (fs::directory_iterator it(path_.parent_path(), error), end; !error && it != end; it.increment(error)) {
    std::error_code entryError;
    // The temporary files of files::writeAtomic.
    if (files::isTemporarySibling(it->path(), path_, "tmp") &&
        it->symlink_status(entryError).type() != fs::file_type::directory) {
      fs::remove(it->path(), entryError);
    }
  }
}

}  // namespace tovrane::app
