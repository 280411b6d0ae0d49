#pragma once
// One of the JSON files the application keeps in its folder (AppPaths): the
// history and the key file.
//
// Reading takes a regular file of at most maxBytes only: a FIFO, a device,
// a link to either or a huge file is refused without blocking on it; with
// files::Links::refuse any link is refused, never followed. A missing file is
// simply absent. A file that exists but is refused or unreadable, or whose
// content the owner could not use (wholly or in part), is "damaged": it is
// moved aside to the first free name of "<name>.bak", "<name>.bak.1", …
// (owner only) before anything replaces it, so that neither a store that
// starts empty nor a later damage ever destroys what the user had.
//
// Several instances of the application share the folder. Lock serialises
// each read-change-write across processes and threads, so no save drops
// what another one wrote in between; under it, what interrupted saves of
// the file left behind (temporary files, perhaps holding keys) is removed.
// The lock is taken on the UI thread, so it is waited for a short, bounded
// time only: another instance may hold it for long (stopped, or on a slow
// disk). Reads need no lock, since every write replaces the file whole.
#include "core/support/Files.hpp"

#include <QString>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <sys/types.h>

namespace tovrane::app {

// A save that failed; what() is the German text, naming the file.
class StoreError : public std::runtime_error {
 public:
  StoreError(const std::filesystem::path& path, const std::string& reason);
};

// A save that found the folder's lock held by another instance beyond the
// wait; nothing was written.
class StoreBusy : public StoreError {
 public:
  explicit StoreBusy(const std::filesystem::path& path);
};

class StoreFile {
 public:
  // How long a save waits for the folder's lock: far longer than another
  // instance's save takes, and short enough not to freeze the window.
  static constexpr std::chrono::milliseconds saveWait{500};

  // The file `name` in the application's folder, which is created (owner
  // only) when missing; a failure to create it is ignored here and shows
  // later as a failed read or write.
  StoreFile(const QString& name, std::size_t maxBytes, files::Links links = files::Links::follow);

  const std::filesystem::path& path() const { return path_; }

  // The folder's lock, held from construction to destruction unless busy().
  // Best effort: where the file system offers no locks, the work goes on
  // without one.
  //
  // Waiting is fair: a waiter first takes its place in the folder's queue
  // (the lock of the file ".warteschlange" in it), which every taker passes,
  // and keeps it while it waits. A holder that lets the folder go and wants
  // it back at once, as a neighbour saving change after change does, has to
  // queue behind it, so the folder goes to the waiter at the holder's next
  // release. (The kernel alone would not do that: a released lock goes to
  // whoever asks first, and that is the releaser again.)
  class Lock {
   public:
    // Waits at most `wait` (zero: takes the lock only when it is free).
    Lock(const StoreFile& file, std::chrono::milliseconds wait);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Another holder kept the lock beyond the wait: nothing is locked.
    bool busy() const { return busy_; }

   private:
    int folder_ = -1;
    bool busy_ = false;
  };

  // The content as `decode` (text to an optional value) makes it; nullopt
  // when the file is missing, or refused, unreadable or not decoded (these
  // three mark it damaged).
  template <class Decode>
  auto read(Decode&& decode) -> decltype(decode(std::string())) {
    const std::optional<std::string> text = readText();
    if (!text) {
      return std::nullopt;
    }
    auto value = decode(*text);
    if (!value) {
      damage_ = "hat keinen gültigen Inhalt";
    }
    return value;
  }
  // Why the last read found the file damaged (German, "ist …"/"hat …"/
  // "enthält …" after the file's name); nullopt when it did not, or it has
  // been moved aside since.
  const std::optional<std::string>& damage() const { return damage_; }
  // Marks the file just read damaged: its owner could use only part of it.
  void markDamaged(std::string reason) { damage_ = std::move(reason); }

  // Moves a damaged file aside (see above), under the lock; returns where
  // it went, or nothing when the file was gone meanwhile. Throws StoreError.
  std::optional<std::filesystem::path> moveAside();

  // Replaces the file atomically with `bytes`, created with exactly `mode`,
  // after moving a damaged file aside. Throws StoreError, also for more
  // bytes than a read takes; the file then stays as it was, and a damaged
  // file is never overwritten.
  void write(std::string_view bytes, mode_t mode);

  // Takes read rights away from everybody but the owner: the file to 0600,
  // the folder to 0700. Links are not followed; failures are ignored.
  void restrictToOwner() const;

 private:
  // The whole content; nullopt when the file is missing, refused or
  // unreadable (the latter two mark it damaged).
  std::optional<std::string> readText();
  void removeLeftovers() const;

  std::filesystem::path path_;
  std::size_t maxBytes_;
  files::Links links_;
  std::optional<std::string> damage_;
};

}  // namespace tovrane::app
