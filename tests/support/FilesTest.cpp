/*
 * Tests the file helpers against a fresh folder under /tmp that the fixture makes before each test
 * and removes after it. The helpers covered are atomic writes through a hidden temporary sibling,
 * reads, appends and copies that take regular files only, and German FileError messages. Also
 * covered are name fitting to the 255-byte limit, rename without replacing, lexical path checks
 * and filtered listings. The fixture's entries() lists everything below the folder, hidden entries
 * included, so a test can prove that no temporary file was left behind.
 */
#include "core/support/Files.hpp"

#include "core/support/Text.hpp"
#include "tests/support/LateFifo.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tovrane::files {
namespace {

using testsupport::LateFifo;

class Files : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the six X characters in place, so the pattern must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/tovrane-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // Owner rights come back first because one test leaves the folder read-only, and remove_all
    // could not empty it otherwise; the error_code overloads keep teardown from throwing.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    // Names are relative to the folder and sorted, so comparisons do not depend on the order the
    // directory returns; hidden names such as a leftover ".name.tovrane-…" are listed too.
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir;
};

TEST_F(Files, AtomicWriteCreatesParentsAndLeavesNoTemporaryFile) {
  writeAtomic(dir / "a/b/c.txt", "one");
  writeAtomic(dir / "a/b/c.txt", "two");
  EXPECT_EQ(readFile(dir / "a/b/c.txt"), "two");
  // Exactly three entries: the second write replaced the file and left no temporary sibling beside
  // it.
  EXPECT_EQ(entries(), (std::vector<std::string>{"a", "a/b", "a/b/c.txt"}));
}

// Pieces of any size arrive in order; until the commit the old file stands,
// and a writer given up leaves it and no temporary file.
TEST_F(Files, AtomicWriterTakesPiecesAndShowsOnlyTheWhole) {
  writeAtomic(dir / "f.txt", "old");
  std::string expected;
  {
    AtomicWriter writer(dir / "f.txt");
    // One-byte pieces, pieces on either side of 65536 bytes and a large piece, so their edges fall
    // at many different offsets.
    for (const std::size_t size : {1, 65535, 65536, 3, 200000}) {
      // The fill letter comes from the bytes written so far, so a lost or reordered piece changes
      // the content: piece one is 'a', piece two 'b', and piece three starts at 65536, 65536 % 26
      // = 16, so it is 'q'.
      const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
      writer.append(piece);
      expected += piece;
    }
    // Before commit() the target still holds the old content although 266539 bytes were appended.
    EXPECT_EQ(readFile(dir / "f.txt"), "old");
    writer.commit();
  }
  EXPECT_EQ(readFile(dir / "f.txt"), expected);
  {
    // Destroyed without commit(): the old file must stay and the temporary file must be gone.
    AtomicWriter dropped(dir / "f.txt");
    dropped.append(std::string(100000, 'x'));
  }
  EXPECT_EQ(readFile(dir / "f.txt"), expected);
  EXPECT_EQ(entries(), (std::vector<std::string>{"f.txt"}));
}

TEST_F(Files, AtomicWriteHasItsModeFromTheFirstByte) {
  // With umask 0 nothing masks the requested 0600, so the mode on disk is the one the writer set;
  // the old umask is restored right after.
  const mode_t old = ::umask(0);
  writeAtomic(dir / "secret.json", std::string(1 << 20, 'k'), 0600);
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "secret.json").c_str(), &st), 0);
  // The 0777 mask drops the file-type bits from st_mode and keeps the permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A failure the system reports names the path, its error number and a
// German reason, never the C library's English.
TEST_F(Files, SystemFailuresReadInGerman) {
  writeFile(dir / "file", "x");
  const struct {
    const char* name;
    std::function<void()> call;
    fs::path path;
    int error;
    std::string reason;
  } cases[] = {
      {"a missing file", [&] { readFile(dir / "missing"); }, dir / "missing", ENOENT, "Datei oder Ordner nicht gefunden"},
      {"a folder read as a file", [&] { readFile(dir); }, dir, EISDIR, "Ist ein Ordner"},
      {"a folder below a file", [&] { createDirectories(dir / "file/sub"); }, dir / "file/sub", ENOTDIR,
       "Ist kein Ordner"},
      {"a missing folder listed", [&] { listChildren(dir / "missing"); }, dir / "missing", ENOENT,
       "Datei oder Ordner nicht gefunden"},
  };
  // SCOPED_TRACE puts the case name into every failure reported inside this iteration.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no failure";
    } catch (const FileError& error) {
      EXPECT_EQ(error.error(), c.error);
      EXPECT_EQ(error.reason(), c.reason);
      // what() joins path and reason, e.g. "<dir>/missing: Datei oder Ordner nicht gefunden".
      EXPECT_EQ(error.what(), c.path.string() + ": " + c.reason);
    }
  }
}

TEST_F(Files, FailedAtomicWriteKeepsTheOldFile) {
  // Root bypasses folder permissions, so the write would succeed and the test would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  writeAtomic(dir / "keep.txt", "old");
  // Without write permission on the folder no entry can be created in it, so the temporary sibling
  // cannot be made and the write must throw.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(writeAtomic(dir / "keep.txt", "new"), FileError);
  // Rights are restored before reading, so readFile and entries() can work and the old content can
  // be checked.
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(readFile(dir / "keep.txt"), "old");
  EXPECT_EQ(entries(), (std::vector<std::string>{"keep.txt"}));
}

TEST_F(Files, FailedAtomicWriteIntoAFolderPathKeepsItAndCleansUp) {
  // Renaming a file over a non-empty folder fails for root too.
  fs::create_directories(dir / "target/inner");
  EXPECT_THROW(writeAtomic(dir / "target", "x"), FileError);
  EXPECT_TRUE(fs::is_directory(dir / "target/inner"));
  // The non-empty folder survives and no temporary file is left beside it.
  EXPECT_EQ(entries(), (std::vector<std::string>{"target", "target/inner"}));
}

// A legal name stays legal: the temporary name of an atomic write, or of a
// work folder, is shortened to the file-system limit, the target never.
TEST_F(Files, TemporaryNamesFitTheNameLimit) {
  // The temporary sibling adds a leading dot and a tagged tail, so from some length on it must be
  // shortened while the target keeps its full name, up to the 255-byte limit.
  for (const std::size_t length : {1, 200, 242, 250, 255}) {
    const std::string name(length, 'n');
    writeAtomic(dir / name, "x");
    EXPECT_EQ(readFile(dir / name), "x") << length;
    const fs::path sibling = temporarySibling(dir / name, "tovrane");
    EXPECT_LE(sibling.filename().string().size(), 255u);
    EXPECT_EQ(sibling.parent_path(), dir);
    EXPECT_TRUE(sibling.filename().string().starts_with(".")) << sibling;
  }
  // A cut never splits a character: 127 two-byte letters are 254 bytes.
  std::string umlauts;
  // 127 two-byte sequences make a 254-byte name.
  for (int i = 0; i < 127; ++i) umlauts += "\xC3\xA4";
  const std::string cut = temporarySibling(dir / umlauts, "tmp").filename().string();
  // The shortened name must not end in half of a two-byte sequence.
  EXPECT_TRUE(text::isValidUtf8(cut)) << cut;
  // Five distinct targets and nothing else: every temporary sibling was removed.
  EXPECT_EQ(entries().size(), 5u);  // the five files, no temporary one
}

// fittedName keeps the suffix whole and cuts the name so both fit 255 bytes. For example, 253 + 3
// = 256 cuts the name to 252, and 300 + 7 leaves 248 bytes of name. A suffix longer than the limit
// is returned alone.
TEST(FilesNames, FittedNamesKeepTheirSuffixAndWholeCharacters) {
  const struct {
    std::string name;
    std::string suffix;
    std::string fitted;
  } cases[] = {
      {"Item", ".kt", "Item.kt"},
      {std::string(252, 'n'), ".kt", std::string(252, 'n') + ".kt"},
      {std::string(253, 'n'), ".kt", std::string(252, 'n') + ".kt"},
      {std::string(300, 'n'), "_100.kt", std::string(248, 'n') + "_100.kt"},
      // 127 two-byte letters are 254 bytes: the cut backs up to a whole one.
      {[] { std::string s; for (int i = 0; i < 127; ++i) s += "\xC3\xA4"; return s; }(), ".kt",
       [] { std::string s; for (int i = 0; i < 126; ++i) s += "\xC3\xA4"; return s + ".kt"; }()},
      {"n", std::string(300, 's'), std::string(300, 's')},
  };
  for (const auto& c : cases) EXPECT_EQ(fittedName(c.name, c.suffix), c.fitted) << c.name.size();
}

TEST(FilesNames, TemporarySiblingsAreKnownByTheirName) {
  // The 255-byte name forces a shortened sibling, which must still be recognized.
  for (const std::string& name : {std::string("Out"), std::string(255, 'o')}) {
    const fs::path target = fs::path("/p") / name;
    const fs::path sibling = temporarySibling(target, "tovrane");
    EXPECT_TRUE(isTemporarySibling(sibling, target, "tovrane")) << sibling;
    EXPECT_FALSE(isTemporarySibling(sibling, target, "tmp"));
  }
  // A tail of exactly twelve lowercase characters is accepted; a short one, an uppercase one or a
  // thirteen-character one is refused, as are a name without a leading dot and one built for the
  // target "Outer".
  for (const char* other : {".Out.tovrane-short", ".Out.tovrane-0123456789AB", ".Out.tovrane-0123456789abc",
                            "Out.tovrane-0123456789ab", ".Outer.tovrane-0123456789ab"})
    EXPECT_FALSE(isTemporarySibling(fs::path("/p") / other, "/p/Out", "tovrane")) << other;
  EXPECT_TRUE(isTemporarySibling("/p/.Out.tovrane-0123456789ab", "/p/Out", "tovrane"));
}

TEST_F(Files, RegularFileReadsRefuseSpecialAndHugeFiles) {
  writeFile(dir / "small.swift", "struct A {}");
  // A limit equal to the size, 11 bytes, is allowed; the table below shows that a limit of 10
  // fails with EFBIG.
  EXPECT_EQ(readRegularFile(dir / "small.swift", 11), "struct A {}");
  ASSERT_EQ(::mkfifo((dir / "fifo.swift").c_str(), 0644), 0);
  // A sparse file claims a gigabyte without holding it.
  ASSERT_EQ(::truncate((writeFile(dir / "sparse.png", ""), dir / "sparse.png").c_str(), off_t{1} << 30), 0);
  fs::create_symlink(dir / "small.swift", dir / "link.swift");
  // Links are followed by default; only Links::refuse turns the same link into ELOOP.
  EXPECT_EQ(readRegularFile(dir / "link.swift", 11), "struct A {}");
  const struct {
    fs::path path;
    std::size_t limit;
    int error;
    Links links = Links::follow;
  } refused[] = {
      {dir / "small.swift", 10, EFBIG},
      {dir / "fifo.swift", 1 << 20, EINVAL},  // no writer: a blocking open would wait forever
      {"/dev/zero", 1 << 20, EINVAL},         // endless
      {dir / "sparse.png", 64 << 20, EFBIG},
      {dir / "missing.swift", 1 << 20, ENOENT},
      {dir, 1 << 20, EINVAL},
      {dir / "link.swift", 1 << 20, ELOOP, Links::refuse},
  };
  for (const auto& c : refused) {
    try {
      readRegularFile(c.path, c.limit, c.links);
      ADD_FAILURE() << c.path << " was read";
    } catch (const FileError& e) {
      EXPECT_EQ(e.error(), c.error) << c.path << ": " << e.what();
      // The error carries the path as requested, not the resolved link target.
      EXPECT_EQ(e.path(), c.path);
    }
  }
}

// Appending and copying take regular files only, like reading: a FIFO in a
// user's project, with nobody on its other side, would hold the run in its
// open() for ever, and a device would take or give bytes without end.
TEST_F(Files, AppendAndCopyRefuseSpecialFilesWithoutWaiting) {
  writeFile(dir / "report.md", "# Bericht\n");
  // A path that does not exist yet is turned into a FIFO by LateFifo below; "/dev/null" stands for
  // a device.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> call;
    fs::path path;  // a FIFO when it does not exist
  } refused[] = {
      {"append to a FIFO", [](const fs::path& path) { appendToExisting(path, "x"); }, dir / "fifo.md"},
      {"append to a device", [](const fs::path& path) { appendToExisting(path, "x"); }, "/dev/null"},
      {"copy from a FIFO", [&](const fs::path& path) { copyFile(path, dir / "copy.md"); }, dir / "source.md"},
      {"copy from a device", [&](const fs::path& path) { copyFile(path, dir / "copy.md"); }, "/dev/null"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    std::optional<LateFifo> fifo;
    // Only the two FIFO cases get a LateFifo, holding "text" for a reader.
    if (!fs::exists(c.path)) fifo.emplace(c.path, "text");
    try {
      c.call(c.path);
      ADD_FAILURE() << "done";
    } catch (const FileError& e) {
      EXPECT_EQ(e.error(), EINVAL) << e.what();
      EXPECT_EQ(e.path(), c.path);
    }
    if (fifo) {
      EXPECT_FALSE(fifo->metAWaiter());
    }
  }
  // No refused copy created its destination.
  EXPECT_FALSE(fs::exists(dir / "copy.md"));
  // Regular files still work: the appended line is part of what gets copied.
  appendToExisting(dir / "report.md", "- neu\n");
  copyFile(dir / "report.md", dir / "copy.md");
  EXPECT_EQ(readFile(dir / "copy.md"), "# Bericht\n- neu\n");
}

TEST_F(Files, RenameIfAbsentNeverReplaces) {
  fs::create_directories(dir / "work/inner");
  fs::create_directories(dir / "empty");
  writeFile(dir / "file", "kept");
  // A plain POSIX rename would replace an empty folder, so the empty one must block it too.
  EXPECT_FALSE(renameIfAbsent(dir / "work", dir / "empty"));
  // An existing file blocks the rename as well and keeps its content.
  EXPECT_FALSE(renameIfAbsent(dir / "work", dir / "file"));
  EXPECT_EQ(readFile(dir / "file"), "kept");
  EXPECT_TRUE(renameIfAbsent(dir / "work", dir / "done"));
  EXPECT_EQ(entries(), (std::vector<std::string>{"done", "done/inner", "empty", "file"}));
  // A missing source is an error, not a false result.
  EXPECT_THROW(renameIfAbsent(dir / "gone", dir / "other"), FileError);
}

TEST(FilesPaths, NormalPathDropsDotsAndTrailingSeparators) {
  EXPECT_EQ(normalPath("/a/b/"), "/a/b");
  // Purely lexical: "/a/./b/../c//" drops "." and "b/..", then the trailing separators, giving
  // "/a/c".
  EXPECT_EQ(normalPath("/a/./b/../c//"), "/a/c");
  EXPECT_EQ(normalPath("/"), "/");
  // A relative path is anchored at the current directory.
  EXPECT_EQ(normalPath("rel/"), fs::current_path() / "rel");
}

TEST_F(Files, AppendNeverCreatesAndErrorsNameThePath) {
  try {
    appendToExisting(dir / "missing.md", "x");
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), dir / "missing.md");
    EXPECT_NE(std::string(e.what()).find("missing.md"), std::string::npos);
  }
  // The failed append created no file.
  EXPECT_FALSE(fs::exists(dir / "missing.md"));
  writeFile(dir / "r.md", "a");
  appendToExisting(dir / "r.md", "b");
  EXPECT_EQ(readFile(dir / "r.md"), "ab");
  EXPECT_THROW(readFile(dir / "nope"), FileError);
  EXPECT_THROW(readFile(dir), FileError);
}

TEST_F(Files, CopyIsBinarySafe) {
  // The explicit length keeps the embedded NUL; a plain literal would end the string at it.
  const std::string bytes("a\0b\xFF\r\n", 6);
  writeFile(dir / "in.bin", bytes);
  // The copy creates the missing "out" folder.
  copyFile(dir / "in.bin", dir / "out/copy.bin");
  EXPECT_EQ(readFile(dir / "out/copy.bin"), bytes);
}

TEST_F(Files, ListingSkipsHiddenEntriesLinksAndChosenFolders) {
  writeFile(dir / "b.swift", "");
  writeFile(dir / "a/x.swift", "");
  writeFile(dir / ".hidden/y.swift", "");
  writeFile(dir / "Pods/z.swift", "");
  // A folder link to /usr must not be listed or descended into.
  fs::create_directory_symlink("/usr", dir / "link");
  auto files = listFiles(dir, {}, [](const fs::path& p) { return p.filename() == "Pods"; });
  std::vector<std::string> rel;
  for (const auto& f : files) rel.push_back(fs::relative(f, dir).string());
  // The hidden ".hidden" and the excluded Pods folder are gone together with their files.
  EXPECT_EQ(rel, (std::vector<std::string>{"a/x.swift", "b.swift"}));
  auto children = listChildren(dir);
  // listChildren takes no filter, so Pods counts, while the hidden entry and the link do not.
  EXPECT_EQ(children.size(), 3u);  // Pods, a, b.swift
}

TEST(FilesPaths, IsWithin) {
  EXPECT_TRUE(isWithin("/a/b", "/a/b/c/d"));
  EXPECT_TRUE(isWithin("/a/b/", "/a/b/c"));
  EXPECT_TRUE(isWithin("/a/b", "/a/b"));
  // ".." is resolved before comparing, so "/a/b/../c" is "/a/c" and lies outside.
  EXPECT_FALSE(isWithin("/a/b", "/a/b/../c"));
  // Comparison goes by whole components, not by string prefix.
  EXPECT_FALSE(isWithin("/a/b", "/a/bc"));
}

}  // namespace
}  // namespace tovrane::files
