// Conversions of projects that a hostile or unlucky user brings: names that
// could become code, files that are no files, chains no person writes, too
// much source, and runs that fail, are stopped or were killed. One table per
// family.
#include "core/backend/KotlinNames.hpp"
#include "core/backend/Placeholders.hpp"
#include "core/backend/WarningList.hpp"
#include "core/ir/IRJson.hpp"
#include "core/project/AndroidProjectWriter.hpp"
#include "core/project/StagedConversion.hpp"
#include "core/support/Cancelled.hpp"
#include "core/support/Files.hpp"
#include "core/support/LargeStack.hpp"
#include "core/support/Text.hpp"
#include "tests/support/BuildPaths.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/fsuid.h>
#endif

namespace tovrane {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// While it lives, the file-system access of this thread, and of the threads
// it starts, is that of another user: root passes every mode bit, so only
// thus can a test meet an unreadable folder or a read-only parent.
class AsOtherUser {
 public:
  AsOtherUser() { setFsUser(65534); }
  ~AsOtherUser() { setFsUser(0); }
  AsOtherUser(const AsOtherUser&) = delete;
  AsOtherUser& operator=(const AsOtherUser&) = delete;

 private:
  void setFsUser([[maybe_unused]] uid_t user) {
#if defined(__linux__)
    if (root_) ::setfsuid(user);
#endif
  }
  bool root_ = ::geteuid() == 0;
};

// Folders named `name` below `base`, nested `depth` times, with a Swift file
// at the bottom; made by descriptors, so that the whole may pass the
// system's path limit.
void makeDeepFolders(const fs::path& base, int depth, const std::string& name) {
  int parent = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < depth && parent >= 0; ++level) {
    ::mkdirat(parent, name.c_str(), 0755);
    const int child = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(parent);
    parent = child;
  }
  if (parent >= 0) {
    const int file = ::openat(parent, "Deep.swift", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file >= 0) ::close(file);
    ::close(parent);
  }
}

// Removes a tree by descriptors, as a removal by path stops at the limit.
void removeTree(int parent, const char* name) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view child = entry->d_name;
      if (child == "." || child == "..") continue;
      if (::unlinkat(::dirfd(dir), entry->d_name, 0) != 0) removeTree(::dirfd(dir), entry->d_name);
    }
    ::closedir(dir);
  }
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Kotlin text without the contents of its string literals (escapes
// honoured), so a search for code finds only code.
std::string outsideStrings(std::string_view kotlin) {
  std::string out;
  bool inString = false;
  for (std::size_t i = 0; i < kotlin.size(); ++i) {
    const char c = kotlin[i];
    if (inString && c == '\\') {
      ++i;
    } else if (c == '"') {
      inString = !inString;
      out += c;
    } else if (!inString) {
      out += c;
    }
  }
  return out;
}

struct Converted {
  ConversionResult result;
  fs::path output;
  std::string kotlin(const std::string& name) const {
    return files::readFile(output / "app/src/main/java/com/example/app" / name);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const ConversionWarning& warning : result.warnings) out.push_back(warning.message);
    return out;
  }
};

// Converts a project of the given Swift files (path → text) in a fresh folder.
Converted convert(const TempDir& temp, const std::vector<std::pair<std::string, std::string>>& sources,
                  const std::function<void(const fs::path&)>& prepare = {}) {
  const fs::path project = temp / "App";
  files::writeFile(project / "App.xcodeproj/project.pbxproj", "PRODUCT_BUNDLE_IDENTIFIER = com.example.app;\n");
  for (const auto& [path, text] : sources) files::writeFile(project / path, text);
  if (prepare) prepare(project);
  const fs::path output = temp / "Out";
  return {convertIntoNewFolder(project, output, {}, {}), output};
}

// --- Names

TEST(HostileInput, NamesNeverBecomeCode) {
  TempDir temp;
  const Converted run = convert(
      temp, {{"Model.swift",
              "struct Model {\n"
              "    let `a: Int = 1; init { println(\"X\") }; val b` = 2\n"
              "    func f() -> Int { `a: Int = 1; init { println(\"X\") }; val b` }\n"
              "}\n"}});
  const std::string kotlin = run.kotlin("Model.kt");
  EXPECT_EQ(outsideStrings(kotlin).find("println"), std::string::npos) << kotlin;
  // Declaration and use agree, and a warning names the replacement.
  const std::string name = kw("`a: Int = 1; init { println(\"X\") }; val b`");
  EXPECT_NE(kotlin.find("val " + name + ": Int = 2"), std::string::npos) << kotlin;
  EXPECT_NE(kotlin.find("return " + name), std::string::npos) << kotlin;
  EXPECT_EQ(run.messages(),
            std::vector<std::string>{"Der Name ist in Kotlin nicht m\xC3\xB6glich und hei\xC3\x9Ft dort " + name});
}

TEST(HostileInput, NamesInCommentsHeadingsAndTheActivityStayInPlace) {
  TempDir temp;
  const Converted run = convert(temp, {{"Odd\nFolder/MainActivity.swift", "struct MainActivity {}\nlet x = y\n"}});
  const std::string kotlin = run.kotlin("MainActivity_2.kt");
  // The folder's line break does not end the header comment.
  EXPECT_TRUE(kotlin.starts_with("// Automatisch aus Odd\xEF\xBF\xBD" "Folder/MainActivity.swift erzeugt von tovrane.\n"))
      << kotlin;
  // …nor the report's heading of the file.
  const std::string report = files::readFile(run.output / "TOVRANE_BERICHT.md");
  EXPECT_NE(report.find("\n### Odd\xEF\xBF\xBD" "Folder/MainActivity.swift\n"), std::string::npos) << report;
  // A module type named MainActivity keeps its name; the activity yields.
  EXPECT_NE(kotlin.find("class MainActivity"), std::string::npos);
  EXPECT_NE(run.kotlin("MainActivity.kt").find("class TovraneMainActivity : ComponentActivity()"), std::string::npos);
  EXPECT_NE(files::readFile(run.output / "app/src/main/AndroidManifest.xml").find("android:name=\".TovraneMainActivity\""),
            std::string::npos);
}

// File names that are not UTF-8 give Kotlin files whose names are, which
// the compiler can open and the manifest names as they stand.
TEST(HostileInput, FileNamesThatAreNotUtf8GiveKotlinNamesThatAre) {
  TempDir temp;
  const Converted run =
      convert(temp, {{"bad\xFF\xFEname.swift", "struct A {}\n"}, {"bad\xFE\xFFname.swift", "struct B {}\n"}});
  const fs::path package = run.output / "app/src/main/java/com/example/app";
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(package)) written.insert(entry.path().filename().string());
  EXPECT_EQ(written, (std::set<std::string>{"MainActivity.kt", "bad__name.kt", "bad__name_2.kt"}));
  const auto manifest = readManifest(run.output);
  ASSERT_TRUE(manifest);
  std::set<std::string> listed;
  for (const auto& [kotlin, swift] : manifest->files) listed.insert(kotlin);
  written.erase("MainActivity.kt");
  EXPECT_EQ(listed, written);
}

// Swift files whose names are not UTF-8, in all the ways bytes can fail to
// be, keep a path in the manifest that names them: the repair opens each for
// its original, the Codex agent copies each.
TEST(HostileInput, SwiftFilesWhoseNamesAreNotUtf8AreFoundFromTheManifest) {
  const std::vector<std::string> names = {
      "\xFF",                  // a byte no UTF-8 has
      "\xFE\xFF",              // a UTF-16 byte order mark
      "caf\xE9",               // Latin-1
      "\xDC" "bersicht",       // Latin-1, first
      "end\xC3",               // a sequence cut short at the end
      "\xE2\x82" "x",          // cut short before another character
      "\x80" "a",              // a continuation byte alone
      "\xC0\xAF",              // an overlong "/"
      "\xED\xA0\x80",          // a surrogate
      "\xF4\x90\x80\x80",      // past U+10FFFF
      "\xF8\x88\x80\x80\x80",  // five bytes
      "a\xFF" "b%c",           // beside a "%"
      "%FF\xFF",               // beside what reads like an escape
      "\xC3\xA4\xFF",          // valid, then not
  };
  TempDir temp;
  std::vector<std::pair<std::string, std::string>> sources;
  for (std::size_t i = 0; i < names.size(); ++i)
    sources.emplace_back(names[i] + ".swift", "struct S" + std::to_string(i) + " {}\n");
  sources.emplace_back("F\xFF/Inner.swift", "struct Inner {}\n");
  const Converted run = convert(temp, sources);
  const auto manifest = readManifest(run.output);
  ASSERT_TRUE(manifest);
  std::multiset<std::string> found, written;
  for (const auto& [kotlin, swift] : trustedFiles(*manifest)) found.insert(files::readFile(swift));
  for (const auto& [path, text] : sources) written.insert(text);
  EXPECT_EQ(found, written);
}

// --- Files

// Whatever holds part of the app but cannot be read is reported, and a Swift
// file among it counts as lost: against the coverage, and in the summary.
TEST(HostileInput, SpecialUnreadableAndForeignFiles) {
  const std::string notTaken = " \xE2\x80\x93 nicht \xC3\xBC" "bernommen";
  const std::string missing = " \xE2\x80\x93 ihr Inhalt fehlt in der Konvertierung";
  const std::string tooLong(250, 'd');
  const struct Row {
    const char* name;
    std::function<void(const fs::path& project)> prepare;
    std::vector<std::string> kotlinFiles;   // besides MainActivity.kt
    std::vector<std::string> messages;      // warnings, in order
    int swiftLines;
    int lostFiles;
    bool asOtherUser = false;
  } rows[] = {
      {"a FIFO named like a Swift file", [](const fs::path& p) { ASSERT_EQ(::mkfifo((p / "X.swift").c_str(), 0644), 0); },
       {"A.kt"},
       {"Swift-Datei ist keine gew\xC3\xB6hnliche Datei (FIFO, Socket oder Ger\xC3\xA4t)" + notTaken}, 1, 1},
      {"a huge sparse Swift file is passed over with a warning",
       [](const fs::path& p) { fs::resize_file((files::writeFile(p / "Big.swift", ""), p / "Big.swift"), 17 << 20); },
       {"A.kt", "Big.kt"}, {"Swift-Datei nicht lesbar" + missing}, 1, 1},
      {"not UTF-8", [](const fs::path& p) { files::writeFile(p / "Latin.swift", "let s = \"\xE9\"\n"); },
       {"A.kt", "Latin.kt"}, {"Swift-Datei ist weder UTF-8 noch UTF-16 mit Byte-Order-Mark" + missing}, 1, 1},
      {"UTF-16 with a byte order mark is decoded",
       [](const fs::path& p) {
         files::writeFile(p / "Wide.swift", std::string("\xFF\xFEl\0e\0t\0 \0w\0 \0=\0 \0""1\0\n\0", 22));
       },
       {"A.kt", "Wide.kt"}, {}, 2, 0},
      {"a link to another Swift file is converted once",
       [](const fs::path& p) { fs::create_symlink(p / "A.swift", p / "Alias.swift"); }, {"A.kt"}, {}, 1, 0},
      {"a link to a Swift file outside the project",
       [](const fs::path& p) {
         files::writeFile(p.parent_path() / "Elsewhere.swift", "struct Secret {}\n");
         fs::create_symlink(p.parent_path() / "Elsewhere.swift", p / "Leak.swift");
       },
       {"A.kt"}, {"Link f\xC3\xBChrt aus dem Projekt hinaus" + notTaken}, 1, 1},
      {"a link to a folder outside the project",
       [](const fs::path& p) {
         files::writeFile(p.parent_path() / "Shared/S.swift", "struct S {}\n");
         fs::create_directory_symlink(p.parent_path() / "Shared", p / "Shared");
       },
       {"A.kt"}, {"Link f\xC3\xBChrt aus dem Projekt hinaus" + notTaken}, 1, 0},
      {"a link into nothing", [](const fs::path& p) { fs::create_symlink(p / "Gone.swift", p / "Dangling.swift"); },
       {"A.kt"}, {"Link ohne erreichbares Ziel" + notTaken}, 1, 1},
      {"an unreadable folder",
       [](const fs::path& p) {
         files::writeFile(p / "Locked/L.swift", "struct L {}\n");
         fs::permissions(p / "Locked", fs::perms::none);
       },
       {"A.kt"}, {"Ordner nicht lesbar \xE2\x80\x93 sein Inhalt fehlt in der Konvertierung"}, 1, 0, true},
      {"a folder deeper than the path limit",
       [&](const fs::path& p) { makeDeepFolders(p, 4096 / tooLong.size() + 1, tooLong); },
       {"A.kt"}, {"Pfad ist l\xC3\xA4nger, als das System erlaubt \xE2\x80\x93 der Ordner fehlt in der Konvertierung"},
       1, 0},
      {"a name at the file-name limit", [](const fs::path& p) { files::writeFile(p / (std::string(242, 'L') + ".swift"), ""); },
       {"A.kt", std::string(242, 'L') + ".kt"}, {}, 1, 0},
      {"a sparse gigabyte image is not copied",
       [](const fs::path& p) {
         const fs::path image = p / "Assets.xcassets/Huge.imageset/huge.png";
         files::writeFile(image, "");
         fs::resize_file(image, std::uintmax_t{1} << 30);
       },
       {"A.kt"}, {"Bild ist gr\xC3\xB6\xC3\x9F" "er als 64 MB und wurde nicht \xC3\xBC" "bernommen"}, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir temp;
    // Another user must reach the project and make the output beside it.
    fs::permissions(temp.path(), fs::perms::all);
    // A view, so that the activity has an entry to show.
    const std::pair<std::string, std::string> a{"A.swift", "struct A: View { var body: some View { Text(\"a\") } }\n"};
    std::optional<Converted> converted;
    if (row.asOtherUser) {
      const AsOtherUser other;
      converted = convert(temp, {a}, row.prepare);
    } else {
      converted = convert(temp, {a}, row.prepare);
    }
    const Converted& run = *converted;
    std::vector<std::string> kotlinFiles;
    for (const auto& entry : fs::directory_iterator(run.output / "app/src/main/java/com/example/app"))
      if (entry.path().filename() != "MainActivity.kt") kotlinFiles.push_back(entry.path().filename().string());
    std::sort(kotlinFiles.begin(), kotlinFiles.end());
    EXPECT_EQ(kotlinFiles, row.kotlinFiles);
    EXPECT_EQ(run.messages(), row.messages);
    EXPECT_EQ(run.result.swiftLines, row.swiftLines);
    EXPECT_EQ(run.result.lostFiles, row.lostFiles);
    // A.swift translates whole: what is lost is what the coverage misses.
    const int found = row.lostFiles + 1;
    EXPECT_DOUBLE_EQ(run.result.coverage, 1.0 / found);
    EXPECT_FALSE(fs::exists(run.output / "app/src/main/res/drawable-nodpi"));
    const int project = ::open((temp / "App").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    removeTree(project, tooLong.c_str());
    ::close(project);
  }
}

// The system's word on a folder or a Swift file that cannot be read stays
// with its warning, in German, for the report and ".tovrane/warnings.json".
TEST(HostileInput, WhyAFolderOrFileCannotBeReadIsGerman) {
  TempDir temp;
  fs::permissions(temp.path(), fs::perms::all);
  std::optional<Converted> run;
  {
    const AsOtherUser other;
    run = convert(temp, {{"A.swift", "struct A {}\n"}, {"Locked/L.swift", "struct L {}\n"}, {"S.swift", "struct S {}\n"}},
                  [](const fs::path& p) {
                    fs::permissions(p / "Locked", fs::perms::none);
                    fs::permissions(p / "S.swift", fs::perms::none);
                  });
  }
  ASSERT_EQ(run->result.warnings.size(), 2u);
  for (const ConversionWarning& warning : run->result.warnings) EXPECT_EQ(warning.source, "Keine Berechtigung");
}

// The only real file lost: nothing was translated, and the summary says so.
TEST(HostileInput, ALostFileIsNoFullCoverage) {
  TempDir temp;
  const Converted run = convert(temp, {{"Only.swift", "let \xFF = 1\n"}});
  EXPECT_EQ(run.result.swiftLines, 0);
  // The activity's placeholder: no view is left to be its entry.
  EXPECT_EQ(run.result.unsupportedCount, 1);
  EXPECT_EQ(run.result.lostFiles, 1);
  EXPECT_EQ(run.result.coverage, 0.0);
  const std::string report = files::readFile(run.output / "TOVRANE_BERICHT.md");
  EXPECT_NE(report.find("\n| Verlorene Swift-Dateien | 1 |\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\n| Gesch\xC3\xA4tzte Abdeckung | 0 % |\n"), std::string::npos) << report;
}

// What one run holds is bounded: a project whose sources together pass the
// bound is refused before anything is read or written. The files are
// sparse: they claim their size without taking it.
TEST(HostileInput, TooMuchSourceIsRefusedUpFront) {
  TempDir temp;
  const std::size_t each = TovraneConverter::maxProjectSourceBytes / 3 + 1;
  ASSERT_LE(each, ProjectScanner::maxSwiftFileBytes);
  std::vector<std::string> stages;
  try {
    convert(temp, {{"A.swift", ""}, {"B.swift", ""}, {"C.swift", ""}}, [&](const fs::path& project) {
      for (const char* name : {"A.swift", "B.swift", "C.swift"}) fs::resize_file(project / name, each);
    });
    ADD_FAILURE() << "converted";
  } catch (const ConversionError& e) {
    EXPECT_EQ(e.kind(), ConversionError::Kind::projectTooLarge);
    EXPECT_STREQ(e.what(), "Die Swift-Dateien im Ordner App sind zusammen gr\xC3\xB6\xC3\x9F" "er als 32 MB \xE2\x80\x93 "
                           "so viel Quelltext kann eine Konvertierung nicht auf einmal bearbeiten.");
  }
  EXPECT_FALSE(fs::exists(temp / "Out"));
}

// 101 Swift files of one name that takes the whole limit: the Kotlin names
// are shortened where the number needs room, and all stay distinct.
TEST(HostileInput, GeneratedNamesStayWithinTheNameLimit) {
  TempDir temp;
  const std::string name(249, 'N');
  std::vector<std::pair<std::string, std::string>> sources;
  for (int i = 0; i < 101; ++i) sources.emplace_back(std::string("F").append(std::to_string(i)) + "/" + name + ".swift", "");
  const Converted run = convert(temp, sources);
  const auto manifest = readManifest(run.output);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->files.size(), 101u);
  for (const auto& [kotlin, swift] : manifest->files) {
    EXPECT_LE(kotlin.size(), files::maxNameBytes) << kotlin;
    EXPECT_TRUE(fs::exists(run.output / "app/src/main/java/com/example/app" / kotlin)) << kotlin;
  }
  EXPECT_EQ(manifest->files.count(std::string(248, 'N').append("_100.kt")), 1u);
}

// --- Chains

// Chains no person writes must neither crash nor take quadratic time: each
// becomes translated code or, beyond the lowering's cap, one placeholder.
TEST(HostileInput, LongChainsConvert) {
  const struct Row {
    const char* kind;
    std::string swift;
    int placeholders;
  } rows[] = {
      {"300000 operators", "let x = 0" + repeated(" + 1", 300000) + "\n", 1},
      {"300000 calls", "func a() -> A { A() }\nstruct A { func f() -> A { self } }\nlet y = a()" +
                           repeated(".f()", 300000) + "\n", 1},
      {"200000 modifiers", "import SwiftUI\nstruct V: View {\n  var body: some View {\n    Text(\"x\")" +
                               repeated("\n      .padding()", 200000) + "\n  }\n}\n", 1},
      {"16000 members", "struct S { var m: S? }\nlet z = S()" + repeated(".m", 16000) + "\n", 1},
      {"2000 modifiers", "import SwiftUI\nstruct V: View {\n  var body: some View {\n    Text(\"x\")" +
                             repeated("\n      .padding()", 2000) + "\n  }\n}\n", 0},
      {"4000 members", "struct S { var m: S? }\nlet z = S()" + repeated(".m", 4000) + "\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    TempDir temp;
    const Converted run = convert(temp, {{"Chain.swift", row.swift}});
    // Placeholders as the repair counts them; the activity's stands where no
    // view is its entry.
    const auto placeholdersIn = [&](const std::string& file) {
      const std::string kotlin = run.kotlin(file);
      int placeholders = 0;
      for (const std::string_view marker : {"TODO(\"tovrane", "Unsupported(\""})
        for (std::size_t at = kotlin.find(marker); at != std::string::npos; at = kotlin.find(marker, at + 1))
          ++placeholders;
      return placeholders;
    };
    EXPECT_EQ(placeholdersIn("Chain.kt"), row.placeholders);
    EXPECT_EQ(run.result.unsupportedCount, row.placeholders + placeholdersIn("MainActivity.kt"));
  }
}

// --- Warnings

// Heap that a string holds beyond itself: none while its text fits inside.
std::size_t heapOf(const std::string& text) {
  const char* self = reinterpret_cast<const char*>(&text);
  const bool inside = text.data() >= self && text.data() < self + sizeof text;
  return inside ? 0 : text.capacity() + 1;
}

// What a list of warnings holds in memory; a path that warnings share counts once.
std::size_t memoryOf(const std::vector<ConversionWarning>& warnings) {
  std::set<const std::string*> paths;
  std::size_t total = 0;
  for (const ConversionWarning& warning : warnings) {
    total += sizeof warning + heapOf(warning.message) + heapOf(warning.source);
    if (paths.insert(&warning.file.str()).second) total += sizeof(std::string) + heapOf(warning.file.str());
  }
  return total;
}

// Untranslated code of every kind, however much of it and wherever it lies,
// leaves warnings in proportion to its size: in ".tovrane/warnings.json", in
// the report's list and in memory, whatever the messages and the path. Equal
// problems in a row are one warning; what passes a file's budget is counted
// by one closing warning. The count of untranslated places stays exact.
TEST(HostileInput, WarningsStayInProportionToTheSource) {
  constexpr std::size_t size = std::size_t{200} << 10;
  std::string deep = "App";
  for (char letter = 'a'; letter < 'a' + 14; ++letter) deep += "/" + std::string(200, letter);
  const std::string inFunction = "func f() {\n";
  const std::string inView = "import SwiftUI\nstruct V: View {\n  var body: some View {\n";
  const std::string inType = "struct S {\n";
  const auto same = [](std::string piece) { return [piece](std::size_t) { return piece; }; };
  const auto names = [](std::size_t i) { return "x" + std::to_string(i) + "\n"; };
  enum class Listed { oneRun, closing, nothing };
  const struct Family {
    const char* name;
    std::string folder;
    std::string head;
    std::function<std::string(std::size_t)> piece;
    std::string tail;
    Listed listed;
    bool placePerPiece;  // each piece is one untranslated place
  } families[] = {
      {"x lines in a function", "App", inFunction, same("x\n"), "}\n", Listed::oneRun, true},
      {"0 lines in a view", "App", inView, same("0\n"), "  }\n}\n", Listed::oneRun, true},
      {"get lines in a function", "App", inFunction, same("get\n"), "}\n", Listed::oneRun, true},
      {"distinct names in a function", "App", inFunction, names, "}\n", Listed::closing, true},
      {"x lines at a long path", deep, inFunction, same("x\n"), "}\n", Listed::oneRun, true},
      {"distinct names at a long path", deep, inFunction, names, "}\n", Listed::closing, true},
      {"func lines in a type", "App", inType, same("func\n"), "}\n", Listed::closing, false},
      {"init lines in a type", "App", inType, same("init\n"), "}\n", Listed::nothing, false},
      {"parameters the parser sets aside", "App", "", same("func f(a b c: Int) {}\n"), "", Listed::closing, false},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.name);
    std::string swift = family.head;
    std::size_t pieces = 0;
    while (swift.size() < size) swift += family.piece(pieces++);
    swift += family.tail;
    TempDir temp;
    const std::string path = family.folder + "/A.swift";
    const Converted run = convert(temp, {{path, swift}});
    const std::vector<ConversionWarning>& warnings = run.result.warnings;

    const std::uintmax_t listBytes = fs::file_size(run.output / ".tovrane/warnings.json");
    EXPECT_LE(listBytes, WarningList::budgetFloor + WarningList::budgetPerSourceByte * swift.size());
    const std::string report = files::readFile(run.output / "TOVRANE_BERICHT.md");
    const std::size_t hints = report.find("## Hinweise");
    EXPECT_LE(hints == std::string::npos ? 0 : report.size() - hints, listBytes);
    // As much memory per warning, whatever the path.
    EXPECT_LE(memoryOf(warnings), 6 * swift.size());
    EXPECT_LE(memoryOf(warnings), 256 * std::max<std::size_t>(warnings.size(), 1) + path.size());

    if (family.placePerPiece) {
      // And the activity's placeholder where no view is its entry.
      EXPECT_EQ(run.result.unsupportedCount,
                static_cast<int>(pieces) + placeholderPlaces(run.kotlin("MainActivity.kt")));
    }
    const double lines = static_cast<double>(run.result.swiftLines);
    EXPECT_DOUBLE_EQ(run.result.coverage, std::max(0.0, 1 - 3 * run.result.unsupportedCount / lines));
    const std::string closing = " zu dieser Datei nicht aufgef\xC3\xBChrt";
    switch (family.listed) {
      case Listed::oneRun:
        EXPECT_EQ(warnings.size(), 1u);
        if (!warnings.empty()) {
          const std::string& message = warnings[0].message;
          EXPECT_TRUE(message.ends_with(" Stellen in Folge)")) << message;
          if (family.placePerPiece) {
            EXPECT_NE(message.find("(" + std::to_string(pieces) + " "), std::string::npos);
          }
          EXPECT_EQ(warnings[0].file, path);
        }
        break;
      case Listed::closing: {
        const std::string last = warnings.empty() ? "" : warnings.back().message;
        const bool closed = last.find(closing) != std::string::npos;
        EXPECT_TRUE(closed) << last;
        // Each piece is one warning, listed or counted.
        if (closed && family.placePerPiece) {
          EXPECT_EQ(warnings.size() - 1 + std::stoul(last), pieces);
        }
        break;
      }
      case Listed::nothing:
        EXPECT_TRUE(warnings.empty());
        break;
    }
  }
}

// Equal warnings are one run only where the places follow each other with
// nothing translated between, and only from sixteen places on: the warnings
// of ordinary code stay listed one by one.
TEST(HostileInput, EqualWarningsAreOneRunOnlyWhereThePlacesFollowEachOther) {
  const std::string unknown = "Unbekannter Bezeichner 'x'";
  const std::string labeled = "LabeledContent wird noch nicht unterst\xC3\xBCtzt (Platzhalter eingef\xC3\xBCgt)";
  const struct {
    const char* name;
    std::string swift;
    std::vector<std::string> messages;
  } cases[] = {
      {"x lines", "func f() {\n" + repeated("x\n", 20) + "}\n", {unknown + " (20 Stellen in Folge)"}},
      {"fifteen x lines", "func f() {\n" + repeated("x\n", 15) + "}\n", std::vector<std::string>(15, unknown)},
      {"x lines with code between", "func f() {\n" + repeated("x\nlet a = 1\n", 20) + "}\n",
       std::vector<std::string>(20, unknown)},
      {"x lines in two functions", repeated("func f() {\n" + repeated("x\n", 16) + "}\n", 2),
       {unknown + " (16 Stellen in Folge)", unknown + " (16 Stellen in Folge)"}},
  };
  for (const auto& c : cases) {
    TempDir temp;
    EXPECT_EQ(convert(temp, {{"A.swift", c.swift}}).messages(), c.messages) << c.name;
  }
  // An example app: its runs of five and four in a row stay as they are.
  TempDir temp;
  std::vector<std::pair<std::string, std::string>> habits;
  for (const fs::path& file : files::listFiles(fs::path(testsupport::sourceDir) / "examples/Habits/Habits"))
    if (file.extension() == ".swift") habits.emplace_back(file.filename().string(), files::readFile(file));
  std::vector<std::string> expected(9, labeled);
  expected.insert(expected.begin() + 5,
                  "Modifier .swipeActions wird auf Android (noch) nicht unterst\xC3\xBCtzt und ist im Code als offene "
                  "Stelle vermerkt");
  EXPECT_EQ(convert(temp, habits).messages(), expected);
}

// --- Runs that fail or stop

TEST(HostileInput, RunsThatFailOrStopLeaveNothing) {
  const struct Row {
    const char* name;
    std::string output;  // relative to the test folder
    std::function<void(const fs::path& temp)> before;
    std::function<void(const ConversionStage&, const fs::path& temp)> progress;
    std::string error;   // expected message
    bool asOtherUser = false;
  } rows[] = {
      {"stopped while parsing", "Out", {},
       [](const ConversionStage& stage, const fs::path&) {
         if (std::holds_alternative<ConversionStage::parsing>(stage.node)) throw std::runtime_error("stop");
       },
       "stop"},
      {"stopped at the end, parents made for it go too", "new/deeper/Out", {},
       [](const ConversionStage& stage, const fs::path&) {
         if (std::holds_alternative<ConversionStage::done>(stage.node)) throw std::runtime_error("stop");
       },
       "stop"},
      {"the folder appeared meanwhile", "Out", {},
       [](const ConversionStage& stage, const fs::path& temp) {
         if (std::holds_alternative<ConversionStage::done>(stage.node)) fs::create_directories(temp / "Out/mine");
       },
       "Der Zielordner @/Out existiert bereits."},
      {"the folder exists", "Out/", [](const fs::path& temp) { fs::create_directories(temp / "Out/mine"); }, {},
       "Der Zielordner @/Out existiert bereits."},
      {"a file stands where a parent should be", "file/Out",
       [](const fs::path& temp) { files::writeFile(temp / "file", "x"); }, {}, "@/file/Out: "},
      // The hidden work folder cannot be made: the error names the folder
      // the user gave, not the hidden one.
      {"a read-only parent", "ReadOnly/Out",
       [](const fs::path& temp) {
         fs::create_directories(temp / "ReadOnly");
         fs::permissions(temp, fs::perms::all);
         fs::permissions(temp / "ReadOnly", fs::perms::owner_read | fs::perms::owner_exec);
       },
       {}, "@/ReadOnly/Out: Keine Berechtigung", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir temp;
    files::writeFile(temp / "App/A.swift", "struct A {}\n");
    if (row.before) row.before(temp.path());
    std::vector<std::string> before = temp.entries();
    std::erase_if(before, [](const std::string& entry) { return entry.starts_with("Out/mine"); });
    try {
      std::optional<AsOtherUser> other;
      if (row.asOtherUser) other.emplace();
      convertIntoNewFolder(temp / "App", temp / row.output, {},
                           [&](const ConversionStage& stage) { if (row.progress) row.progress(stage, temp.path()); });
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
      std::string expected = row.error;
      if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, temp.path().string());
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find(".tovrane-"), std::string::npos) << e.what();
    }
    std::vector<std::string> after = temp.entries();
    std::erase_if(after, [](const std::string& entry) { return entry.starts_with("Out/mine"); });
    std::erase(after, "Out");
    std::erase(before, "Out");
    EXPECT_EQ(after, before);
  }
}

// What stands in the hidden work folder of a run into temp/Out, of the files
// written after the project: each missing ("-"), being written under its
// temporary name ("writing") or in place ("whole").
std::string lastFilesState(const fs::path& temp) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(temp, ec)) {
    if (!files::isTemporarySibling(entry.path(), temp / "Out", "tovrane")) continue;
    std::string state;
    for (const char* name :
         {"TOVRANE_BERICHT.md", ".tovrane/warnings.json", ".tovrane/manifest.json", ".tovrane/ir.json"}) {
      const fs::path file = entry.path() / name;
      bool writing = false;
      for (const auto& sibling : fs::directory_iterator(file.parent_path(), ec))
        writing = writing || files::isTemporarySibling(sibling.path(), file, "tmp");
      state += fs::path(name).filename().string() + (fs::exists(file) ? " whole" : writing ? " writing" : " -") + "; ";
    }
    return state;
  }
  return "no work folder";
}

// A stop is looked at while the report, the warnings, the manifest and
// ir.json are written and before the final rename; at any of these checks it
// leaves nothing behind. Each check asks a counting function, so the test
// stops at every place in turn without timing.
TEST(HostileInput, AStopWhileTheLastFilesAreWrittenLeavesNothing) {
  TempDir temp;
  files::writeFile(temp / "App/A.swift", "struct A {}\nlet x = y\n");
  files::writeFile(temp / "App/B.swift", "func f() { # }\n");
  const std::vector<std::string> before = temp.entries();
  // A run that stops at check number stopAt (never when 0), noting the
  // state of the last files at every check after the project was written.
  struct Run {
    int checks = 0;
    std::vector<std::pair<int, std::string>> states;  // first check of each state
  };
  const auto convertStoppingAt = [&](int stopAt, Run& run) {
    bool projectWritten = false;
    convertIntoNewFolder(
        temp / "App", temp / "Out", {},
        [&](const ConversionStage& stage) {
          projectWritten = projectWritten || std::holds_alternative<ConversionStage::writingProject>(stage.node);
        },
        StopCheck([&] {
          ++run.checks;
          if (projectWritten) {
            std::string state = lastFilesState(temp.path());
            if (run.states.empty() || run.states.back().second != state) run.states.emplace_back(run.checks, state);
          }
          return run.checks == stopAt;
        }));
  };
  Run whole;
  convertStoppingAt(0, whole);
  fs::remove_all(temp / "Out");
  const std::vector<std::string> expected = {
      "TOVRANE_BERICHT.md -; warnings.json -; manifest.json -; ir.json writing; ",
      "TOVRANE_BERICHT.md writing; warnings.json -; manifest.json -; ir.json writing; ",
      "TOVRANE_BERICHT.md whole; warnings.json writing; manifest.json -; ir.json writing; ",
      "TOVRANE_BERICHT.md whole; warnings.json whole; manifest.json writing; ir.json writing; ",
      "TOVRANE_BERICHT.md whole; warnings.json whole; manifest.json whole; ir.json writing; ",
      "TOVRANE_BERICHT.md whole; warnings.json whole; manifest.json whole; ir.json whole; ",
  };
  std::vector<std::string> states;
  for (const auto& [check, state] : whole.states) states.push_back(state);
  EXPECT_EQ(states, expected);

  // The first check of each state, and the very last one, before the rename.
  std::vector<int> stops;
  for (const auto& [check, state] : whole.states) stops.push_back(check);
  stops.push_back(whole.checks);
  for (const int stopAt : stops) {
    SCOPED_TRACE(stopAt);
    Run stopped;
    EXPECT_THROW(convertStoppingAt(stopAt, stopped), Cancelled);
    EXPECT_EQ(temp.entries(), before);
  }
}

// A stop requested as the run reports it is done still comes before the
// final rename: the run ends stopped and leaves nothing.
TEST(HostileInput, AStopAsTheRunIsDoneLeavesNothing) {
  TempDir temp;
  files::writeFile(temp / "App/A.swift", "struct A {}\n");
  std::stop_source stop;
  EXPECT_THROW(convertIntoNewFolder(
                   temp / "App", temp / "Out", {},
                   [&](const ConversionStage& stage) {
                     if (std::holds_alternative<ConversionStage::done>(stage.node)) stop.request_stop();
                   },
                   stop.get_token()),
               Cancelled);
  EXPECT_EQ(temp.entries(), (std::vector<std::string>{"App", "App/A.swift"}));
}

TEST(HostileInput, ConvertedFolderAppearsWholeUnderItsNormalPath) {
  TempDir temp;
  files::writeFile(temp / "App/A.swift", "struct A {}\n");
  std::vector<std::string> seenDuring;
  const ConversionResult result =
      convertIntoNewFolder(temp / "App", temp.path().string() + "/x/../Out/", {}, [&](const ConversionStage& stage) {
        if (std::holds_alternative<ConversionStage::done>(stage.node)) seenDuring = temp.entries();
      });
  EXPECT_EQ(result.outputDirectory, temp / "Out");
  EXPECT_TRUE(fs::exists(temp / "Out/.tovrane/manifest.json"));
  // While the run worked, only a hidden folder stood beside the target.
  EXPECT_TRUE(std::none_of(seenDuring.begin(), seenDuring.end(),
                           [](const std::string& entry) { return entry == "Out" || entry.starts_with("Out/"); }));
  EXPECT_TRUE(std::any_of(seenDuring.begin(), seenDuring.end(),
                          [](const std::string& entry) { return entry.starts_with(".Out.tovrane-"); }));
  EXPECT_EQ(std::count_if(fs::directory_iterator(temp.path()), fs::directory_iterator(), [](const auto&) { return true; }),
            2);
}

// A run killed outright leaves its hidden work folder; the next run into
// the same folder removes it, and only it: a live run holds a lock on its
// own, and names that are not such work folders are not touched.
TEST(HostileInput, AbandonedWorkFoldersAreRemovedLiveOnesKept) {
  TempDir temp;
  files::writeFile(temp / "App/A.swift", "struct A {}\n");
  const std::vector<std::string> abandoned = {".Out.tovrane-0123456789ab", ".Out.tovrane-zzzzzzzzzzzz"};
  const std::vector<std::string> kept = {".Out.tovrane-live00000000", ".Out.tovrane-short", ".Outer.tovrane-0123456789ab",
                                         ".Out.tmp-0123456789ab", ".Out.tovrane-0123456789AB"};
  for (const std::string& name : abandoned) files::writeFile(temp / name / "app/src/Half.kt", "half");
  for (const std::string& name : kept) files::writeFile(temp / name / "mine", "keep");
  // A live run's folder: its lock is held (here by this process, through a
  // descriptor of its own, as another run would hold it).
  const int live = ::open((temp / ".Out.tovrane-live00000000").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);

  convertIntoNewFolder(temp / "App", temp / "Out", {}, {});
  ::close(live);
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(temp.path())) beside.push_back(entry.path().filename().string());
  std::sort(beside.begin(), beside.end());
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"App", "Out"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(beside, expected);
}

// A tree too deep for the IR's JSON form: the file that holds it is named.
TEST(HostileInput, TooDeepForIrJsonIsAWarning) {
  runWithLargeStack([] {
    IRExpr deep = IRExpr::ident{"x"};
    for (std::size_t i = 0; i < irJsonMaxDepth; ++i) deep = IRExpr::postfix{std::move(deep), "!"};
    IRModule module;
    module.files.push_back(IRFile{.path = "Fine.swift", .decls = {}});
    IRProperty property{.name = "x", .type = IRType::inferred{}, .initializer = std::move(deep)};
    module.files.push_back(IRFile{.path = "Deep.swift", .decls = {}});
    module.files.back().decls.emplace_back(IRDecl::variable{std::move(property)});
    WarningList warnings;
    EXPECT_FALSE(TovraneConverter::writeIRJson(module, [](std::string_view) {}, warnings));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].file, "Deep.swift");
    EXPECT_NE(warnings[0].message.find(".tovrane/ir.json"), std::string::npos);

    // Where the file has spent its warnings' budget, the warning is counted
    // in its closing one: the file is still named, not ".tovrane/ir.json".
    WarningList spent;
    spent.setSourceBytes("Deep.swift", 0);
    for (int i = 0; i < 100; ++i) spent.add("Deep.swift", "Hinweis " + std::to_string(i), std::string(100, 'x'));
    const std::size_t before = spent.size();
    EXPECT_FALSE(TovraneConverter::writeIRJson(module, [](std::string_view) {}, spent));
    EXPECT_EQ(spent.size(), before);
    EXPECT_EQ(spent.back().file, "Deep.swift");
  });
}

}  // namespace
}  // namespace tovrane
