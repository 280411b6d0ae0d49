/*
 * Wraps POSIX file calls for the rest of the program: reads with size and file-type limits, atomic
 * writes through a randomly named hidden sibling that is renamed into place, renames that refuse
 * to replace, appends only to existing regular files, and folder listings. Each failure becomes a
 * FileError carrying the path, a readable reason and the errno value. Descriptors are owned by Fd
 * or AtomicWriter, so every way out closes them. An AtomicWriter must get commit() before it is
 * destroyed; otherwise its destructor removes the temporary file.
 */
#include "core/support/Files.hpp"

#include "core/support/ErrorText.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tovrane::files {
namespace {

// Each system failure passes through here, so the error names the path it concerns.
[[noreturn]] void failErrno(const fs::path& path, int error) { throw FileError(path, error); }

// Closes the descriptor on every path out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// write may take only part of the bytes or be interrupted by a signal, so this loops until all are
// out; EINTR retries, and any other error throws with the bytes written so far left in the file.
void writeAll(int fd, std::string_view bytes, const fs::path& path) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      failErrno(path, errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Large enough that a long file costs few system calls.
constexpr std::size_t atomicWriterBuffer = std::size_t{1} << 16;

// Twelve characters from 36 give about 4.7e18 names, so the retry loop in AtomicWriter rarely
// meets a taken one.
constexpr std::size_t randomLength = 12;
constexpr std::string_view randomDigits = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string randomSuffix() {
  // One generator per thread, seeded once, so parallel writers need no lock.
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  std::string s;
  for (std::size_t i = 0; i < randomLength; ++i) s += randomDigits[generator() % randomDigits.size()];
  return s;
}

// What temporarySibling puts before the random letters.
std::string siblingPrefix(const fs::path& path, std::string_view tag) {
  // Fits ".name" plus ".tag-" and twelve zeros into the name limit, then drops the zeros, leaving
  // exact room for randomSuffix; for report.md and tag tmp the prefix is ".report.md.tmp-".
  std::string suffix(1, '.');
  suffix.append(tag).append("-");
  std::string hidden(1, '.');
  std::string name = fittedName(hidden.append(path.filename().string()), suffix + std::string(randomLength, '0'));
  name.resize(name.size() - randomLength);
  return name;
}

bool isHidden(const fs::path& p) {
  const auto name = p.filename().string();
  return !name.empty() && name[0] == '.';
}

[[noreturn]] void failTooLarge(const fs::path& path, std::size_t maxBytes) {
  std::string reason = "ist größer als ";
  // maxBytes >> 20 gives whole mebibytes, rounded down.
  throw FileError(path, reason.append(std::to_string(maxBytes >> 20)).append(" MB"), EFBIG);
}

// The rest of an open file, at most maxBytes of it (EFBIG beyond).
std::string readToEnd(int fd, const fs::path& path, const struct stat& st, std::size_t maxBytes) {
  std::string out;
  // The reserve trusts fstat's size only up to maxBytes; the loop still reads to end of file,
  // because the file may grow or report size 0.
  if (st.st_size > 0) out.reserve(std::min(static_cast<std::size_t>(st.st_size), maxBytes));
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      failErrno(path, errno);
    }
    if (n == 0) break;
    // Written as maxBytes - out.size() so the test cannot overflow; the check before each append
    // keeps out.size() at or below maxBytes.
    if (static_cast<std::size_t>(n) > maxBytes - out.size()) failTooLarge(path, maxBytes);
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace

FileError::FileError(fs::path path, const std::string& message, int error)
    : std::runtime_error(path.string() + ": " + message), path_(std::move(path)), reason_(message), error_(error) {}

FileError::FileError(fs::path path, int error) : FileError(std::move(path), errortext::systemText(error), error) {}

FileError::FileError(fs::path path, const std::error_code& error)
    : FileError(std::move(path), errortext::systemText(error), error.value()) {}

void createDirectories(const fs::path& path) {
  if (path.empty()) return;
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) throw FileError(path, ec);
}

std::string fittedName(std::string_view name, std::string_view suffix) {
  // room is what maxNameBytes leaves for name once suffix is placed; a suffix at or above the
  // limit leaves 0.
  const std::size_t room = maxNameBytes > suffix.size() ? maxNameBytes - suffix.size() : 0;
  if (name.size() > room) {
    std::size_t cut = room;
    // Back up to the first byte of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut);
  }
  std::string out(name);
  return out.append(suffix);
}

fs::path temporarySibling(const fs::path& path, std::string_view tag) {
  return path.parent_path() / (siblingPrefix(path, tag) + randomSuffix());
}

// True exactly for the names temporarySibling can produce for this path and tag: the same prefix
// followed by twelve characters from randomDigits.
bool isTemporarySibling(const fs::path& candidate, const fs::path& path, std::string_view tag) {
  const std::string name = candidate.filename().string();
  const std::string prefix = siblingPrefix(path, tag);
  return name.size() == prefix.size() + randomLength && name.starts_with(prefix) &&
         name.find_first_not_of(randomDigits, prefix.size()) == std::string::npos;
}

AtomicWriter::AtomicWriter(fs::path path, mode_t mode, Flush flush) : path_(std::move(path)), flush_(flush) {
  createDirectories(path_.parent_path());
  // Up to 100 fresh names are tried; only EEXIST moves on to the next one, any other error throws
  // at once, and 100 collisions throw EEXIST.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = temporarySibling(path_, "tmp");
    // O_EXCL: never reuse or follow something already there. The mode is
    // given at creation, so the content is never visible with wider rights.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) failErrno(path_, errno);
  }
  if (fd_ < 0) failErrno(path_, EEXIST);
  // The umask may have narrowed the mode; set exactly what was asked for.
  if (::fchmod(fd_, mode) != 0) {
    const int error = errno;
    ::close(fd_);
    ::unlink(temporary_.c_str());
    failErrno(path_, error);
  }
}

AtomicWriter::~AtomicWriter() {
  if (fd_ >= 0) ::close(fd_);
  // Without a commit the temporary file is deleted, and the target keeps its old content.
  if (!committed_) ::unlink(temporary_.c_str());
}

void AtomicWriter::append(std::string_view bytes) {
  // The buffer is flushed first when the new bytes would overflow it, which keeps the order;
  // blocks of 64 KiB or more then go straight to the file. With 60 KiB buffered, 10 KiB more
  // writes the 60 and buffers the 10.
  if (buffer_.size() + bytes.size() > atomicWriterBuffer) writeBuffer();
  if (bytes.size() >= atomicWriterBuffer)
    writeAll(fd_, bytes, path_);
  else
    buffer_.append(bytes);
}

void AtomicWriter::writeBuffer() {
  writeAll(fd_, buffer_, path_);
  buffer_.clear();
}

// Buffered bytes out, optional fsync, close, then rename: the target name only ever points at
// complete content. fd_ becomes -1 before close, so the destructor never closes it a second time.
void AtomicWriter::commit() {
  writeBuffer();
  if (flush_ == Flush::now && ::fsync(fd_) != 0) failErrno(path_, errno);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) failErrno(path_, errno);
  // If the rename fails, committed_ stays false and the destructor removes the temporary file.
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) failErrno(path_, errno);
  committed_ = true;
}

void writeAtomic(const fs::path& path, std::string_view bytes, mode_t mode, Flush flush) {
  AtomicWriter writer(path, mode, flush);
  writer.append(bytes);
  writer.commit();
}

bool renameIfAbsent(const fs::path& from, const fs::path& to) {
#if defined(__linux__)
  // Linux refuses to replace in one step with RENAME_NOREPLACE; returns false when to exists.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  // Some file systems cannot rename without replacing; they get the check below.
  if (errno != EINVAL && errno != ENOSYS) failErrno(from, errno);
#elif defined(__APPLE__)
  if (::renamex_np(from.c_str(), to.c_str(), RENAME_EXCL) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != ENOTSUP) failErrno(from, errno);
#endif
  struct stat st {};
  // lstat does not follow links, so even a dangling link at to counts as present and gives false.
  if (::lstat(to.c_str(), &st) == 0) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) failErrno(from, errno);
  return true;
}

// On Linux only the file system holding path is flushed; elsewhere sync flushes all of them.
void syncFileSystem(const fs::path& path) {
  Fd fd;
  fd.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd.fd < 0) failErrno(path, errno);
#ifdef __linux__
  if (::syncfs(fd.fd) != 0) failErrno(path, errno);
#else
  ::sync();
#endif
}

void writeFile(const fs::path& path, std::string_view bytes) {
  createDirectories(path.parent_path());
  Fd out;
  // Creates or truncates in place with mode 0644 before the umask, so a failure midway leaves a
  // partial file, unlike writeAtomic.
  out.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out.fd < 0) failErrno(path, errno);
  writeAll(out.fd, bytes, path);
}

void appendToExisting(const fs::path& path, std::string_view bytes) {
  Fd out;
  // O_NONBLOCK: opening a FIFO without a reader must not wait for one.
  out.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  // ENXIO is what opening a FIFO for writing without a reader gives under O_NONBLOCK.
  if (out.fd < 0 && errno == ENXIO) throw FileError(path, "ist keine gewöhnliche Datei", EINVAL);
  if (out.fd < 0) failErrno(path, errno);
  struct stat st {};
  if (::fstat(out.fd, &st) != 0) failErrno(path, errno);
  // Checked on the open descriptor, so directories, devices and sockets are refused before any
  // byte is written.
  if (!S_ISREG(st.st_mode)) throw FileError(path, "ist keine gewöhnliche Datei", EINVAL);
  writeAll(out.fd, bytes, path);
}

std::string readFile(const fs::path& path) {
  Fd in;
  in.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in.fd < 0) failErrno(path, errno);
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) failErrno(path, errno);
  if (S_ISDIR(st.st_mode)) failErrno(path, EISDIR);
  return readToEnd(in.fd, path, st, std::string().max_size());
}

std::string readRegularFile(const fs::path& path, std::size_t maxBytes, Links links) {
  Fd in;
  // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
  in.fd = ::open(path.c_str(),
                 O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0));
  // With O_NOFOLLOW a final symbolic link makes open fail with ELOOP, reported as a link instead
  // of a system error.
  if (in.fd < 0 && links == Links::refuse && errno == ELOOP) {
    throw FileError(path, "ist ein Verweis auf eine andere Datei", ELOOP);
  }
  if (in.fd < 0) failErrno(path, errno);
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) failErrno(path, errno);
  if (!S_ISREG(st.st_mode)) throw FileError(path, "ist keine gewöhnliche Datei", EINVAL);
  // Checked before reading; readToEnd checks again, since the file may grow meanwhile.
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) failTooLarge(path, maxBytes);
  return readToEnd(in.fd, path, st, maxBytes);
}

void copyFile(const fs::path& from, const fs::path& to) {
  writeFile(to, readRegularFile(from, std::string().max_size()));
}

std::vector<fs::path> listFiles(const fs::path& root, const ListOptions& options,
                                bool (*skip)(const fs::path& folder)) {
  std::vector<fs::path> out;
  std::error_code ec;
  // Folders that deny access are passed over instead of ending the walk.
  auto dirOptions = fs::directory_options::skip_permission_denied;
  if (options.followSymlinks) dirOptions |= fs::directory_options::follow_directory_symlink;
  fs::recursive_directory_iterator it(root, dirOptions, ec), end;
  if (ec) throw FileError(root, ec);
  for (; it != end; it.increment(ec)) {
    if (ec) throw FileError(root, ec);
    const fs::path& p = it->path();
    // A hidden folder is not entered, so nothing below it is listed.
    if (!options.includeHidden && isHidden(p)) {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    // is_symlink looks at the entry itself, while is_directory and is_regular_file follow a link;
    // with followSymlinks off, a link to a folder is not descended into and a link to a file is
    // dropped.
    const bool isLink = it->is_symlink(ec);
    if (it->is_directory(ec)) {
      if (skip && skip(p)) it.disable_recursion_pending();
      continue;
    }
    if (isLink && !options.followSymlinks) continue;
    if (it->is_regular_file(ec)) out.push_back(p);
  }
  // Sorted so callers see the same order whatever order the folder yields.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<fs::path> listChildren(const fs::path& folder, const ListOptions& options) {
  std::vector<fs::path> out;
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
  if (ec) throw FileError(folder, ec);
  for (; it != end; it.increment(ec)) {
    if (ec) throw FileError(folder, ec);
    if (!options.includeHidden && isHidden(it->path())) continue;
    // Links are dropped unless followSymlinks is set; everything else, folders included, is kept.
    if (!options.followSymlinks && it->is_symlink(ec)) continue;
    out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<FolderEntry> folderEntries(const fs::path& folder, std::error_code& error) {
  error.clear();
  std::vector<FolderEntry> entries;
  DIR* const dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    error.assign(errno, std::generic_category());
    return entries;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
  while (true) {
    // A null from readdir means either the end or an error, told apart only by errno, so it is
    // cleared before each call.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    fs::file_type type = fs::file_type::unknown;
    unsigned char kind = entry->d_type;
    struct stat st {};
    // Asked of the open folder, so that a path past the system's limit is no obstacle.
    if (kind == DT_UNKNOWN && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
      kind = IFTODT(st.st_mode);
    switch (kind) {
      case DT_REG: type = fs::file_type::regular; break;
      case DT_DIR: type = fs::file_type::directory; break;
      case DT_LNK: type = fs::file_type::symlink; break;
      case DT_FIFO: type = fs::file_type::fifo; break;
      case DT_SOCK: type = fs::file_type::socket; break;
      case DT_CHR: type = fs::file_type::character; break;
      case DT_BLK: type = fs::file_type::block; break;
      default: break;
    }
    entries.push_back({std::string(name), type});
  }
  // On a read error the partial list is dropped, so callers never get an incomplete folder.
  if (errno != 0) {
    error.assign(errno, std::generic_category());
    entries.clear();
  }
  return entries;
}

fs::path normalPath(const fs::path& path) {
  std::error_code ec;
  // Made absolute against the current folder and cleaned of . and .. without touching the disk, so
  // links stay unresolved.
  fs::path normal = fs::absolute(path, ec).lexically_normal();
  if (ec) throw FileError(path, ec);
  // A trailing separator stays as an empty file name; dropping it turns "/a/b/" into "/a/b", while
  // the root "/" stays as it is.
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

// Compares cleaned paths element by element, so inner equal to outer counts as within, and "/a/bc"
// is not within "/a/b".
bool isWithin(const fs::path& outer, const fs::path& inner) {
  std::error_code outerError, innerError;
  const fs::path o = fs::absolute(outer, outerError).lexically_normal();
  const fs::path i = fs::absolute(inner, innerError).lexically_normal();
  // A relative path without a current folder to resolve it against lies nowhere.
  if (outerError || innerError) return false;
  auto oi = o.begin(), ii = i.begin();
  for (; oi != o.end(); ++oi, ++ii) {
    // Skipping the empty last element of "/a/b/" lets it contain "/a/b/c".
    if (oi->empty()) continue;  // trailing separator
    if (ii == i.end() || *oi != *ii) return false;
  }
  return true;
}

}  // namespace tovrane::files
