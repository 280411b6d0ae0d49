/*
 * Exercises the convert command from outside: the path helpers projectFolder and freeOutputFolder,
 * runConvert with captured streams, and failureText. Each test works in its own TempDir, and the
 * run helper wraps runConvert so one result carries the exit code and both streams. In these
 * tests, code 0 means converted or help shown, 2 an argument error with the usage text, 1 a
 * failure sentence on standard error, and 128 plus the signal an interrupted run. Several tests
 * list the temporary folder afterwards to prove a run left no work folders or half-made output
 * behind.
 */
#include "cli/ConvertCommand.hpp"

#include "core/project/ConversionContract.hpp"
#include "core/support/Files.hpp"
#include "tests/support/BuildPaths.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sstream>

namespace tovrane::cli {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// A project folder, or a .xcodeproj or .xcworkspace bundle inside it, resolves to that folder with
// any trailing slash dropped. A file inside the bundle, or a missing path, gives a result that
// tests false.
TEST(ConvertCommand, ProjectFolderFromItem) {
  TempDir temp;
  files::writeFile(temp / "App/App.xcodeproj/project.pbxproj", "");
  files::writeFile(temp / "App/App.xcworkspace/contents.xcworkspacedata", "");
  EXPECT_EQ(projectFolder(temp / "App"), temp / "App");
  EXPECT_EQ(projectFolder(temp / "App/"), temp / "App");
  EXPECT_EQ(projectFolder(temp / "App/App.xcodeproj"), temp / "App");
  EXPECT_EQ(projectFolder(temp / "App/App.xcodeproj/"), temp / "App");
  EXPECT_EQ(projectFolder(temp / "App/App.xcworkspace"), temp / "App");
  EXPECT_FALSE(projectFolder(temp / "App/App.xcodeproj/project.pbxproj"));
  EXPECT_FALSE(projectFolder(temp / "Missing"));
}

// freeOutputFolder only computes a name and creates nothing. It appends -Android and, while that
// name is taken by a folder or a file, tries -2, -3 and so on. Here -Android is a folder and
// -Android-2 is a file, so the answer is -Android-3.
TEST(ConvertCommand, FreeOutputFolderBesideTheProjectCreatesNothing) {
  TempDir temp;
  fs::create_directories(temp / "App");
  EXPECT_EQ(freeOutputFolder(temp / "App"), temp / "App-Android");
  EXPECT_EQ(freeOutputFolder(temp / "App/"), temp / "App-Android");
  EXPECT_FALSE(fs::exists(temp / "App-Android"));
  fs::create_directories(temp / "App-Android");
  files::writeFile(temp / "App-Android-2", "a file takes the name too");
  EXPECT_EQ(freeOutputFolder(temp / "App"), temp / "App-Android-3");
  // A project name that takes the whole limit is shortened to make room.
  const std::string longest(255, 'P');
  fs::create_directories(temp / longest);
  // With 255 P's, adding -Android (8 characters) would pass 255, so the base is cut to 247. The -2
  // suffix needs two more characters, so the next name is cut to 245 (245 + 10 = 255).
  EXPECT_EQ(freeOutputFolder(temp / longest), temp / (std::string(247, 'P') + "-Android"));
  fs::create_directories(temp / (std::string(247, 'P') + "-Android"));
  EXPECT_EQ(freeOutputFolder(temp / longest), temp / (std::string(245, 'P') + "-Android-2"));
}

// Outcome of one runConvert call, with both output streams captured as text.
struct CommandRun {
  int code;
  std::string out, err;
};

// Always passes false as the fourth argument and no Interruption; the interruption test calls
// runConvert directly to supply one.
CommandRun run(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int code = runConvert(args, out, err, false);
  return {code, out.str(), err.str()};
}

// Copies the Counter example so conversion writes beside a throwaway copy. The first run goes to
// Counter-Android. The second run names the project folder rather than the .xcodeproj, finds that
// name taken, and uses Counter-Android-2.
TEST(ConvertCommand, ConvertsAnExampleAndSummarises) {
  TempDir temp;
  fs::copy(fs::path(testsupport::sourceDir) / "examples/Counter", temp / "Counter", fs::copy_options::recursive);
  const CommandRun first = run({(temp / "Counter/Counter.xcodeproj").string()});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_NE(first.out.find("nach " + (temp / "Counter-Android").string()), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("Kotlin-Dateien:"), std::string::npos);
  EXPECT_NE(first.out.find("\n  Verlorene Swift-Dateien:  0\n"), std::string::npos) << first.out;
  EXPECT_TRUE(fs::exists(temp / "Counter-Android/TOVRANE_BERICHT.md"));
  EXPECT_EQ(run({(temp / "Counter").string()}).code, 0);
  EXPECT_TRUE(fs::exists(temp / "Counter-Android-2/.tovrane/manifest.json"));
  // Nothing but the two projects beside the source: no hidden work folders.
  std::vector<std::string> beside;
  // The sorted listing must hold exactly three names, so any leftover work folder or temporary
  // file beside the project fails the check.
  for (const auto& entry : fs::directory_iterator(temp.path())) beside.push_back(entry.path().filename().string());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"Counter", "Counter-Android", "Counter-Android-2"}));
}

// The summary counts the warnings as the report and the app list them: a
// construct warned about again where it is used again counts once.
TEST(ConvertCommand, TheSummaryCountsTheWarningsTheReportLists) {
  TempDir temp;
  files::writeFile(temp / "App/V.swift",
                   "import SwiftUI\nstruct V: View {\n  var body: some View {\n"
                   "    VStack { Text(\"a\").glow(); Text(\"b\").glow(); Text(\"c\").shimmer() }\n  }\n}\n");
  // --out fixes where the report and .tovrane/warnings.json land, so both can be read back below.
  const CommandRun result = run({(temp / "App").string(), "--out", (temp / "Out").string()});
  ASSERT_EQ(result.code, 0) << result.err;
  const std::string report = files::readFile(temp / "Out/TOVRANE_BERICHT.md");
  const std::size_t listed = report.find("## Hinweise");
  ASSERT_NE(listed, std::string::npos) << report;
  std::size_t lines = 0;
  // Counts lines starting with "- " after the Hinweise heading; each such line is one listed
  // warning.
  for (std::size_t at = report.find("\n- ", listed); at != std::string::npos; at = report.find("\n- ", at + 1)) ++lines;
  const std::string warnings = files::readFile(temp / "Out/.tovrane/warnings.json");
  std::size_t given = 0;
  // Each "message" key in warnings.json is one recorded warning, repeats included.
  for (std::size_t at = warnings.find("\"message\""); at != std::string::npos; at = warnings.find("\"message\"", at + 1))
    ++given;
  // The two .glow() uses make the recorded warnings outnumber the listed lines, so the summary
  // must show the smaller, listed count for this check to mean anything.
  EXPECT_GT(given, lines) << "the fixture repeats no warning";
  EXPECT_NE(result.out.find("\n  Hinweise:                 " + std::to_string(lines) + "\n"), std::string::npos)
      << result.out << report;
}

// Every row runs in a fresh folder holding App/A.swift, Empty/notes.txt,
// a file note.txt and an existing folder Taken; "@" in an argument stands for
// that folder's path.
TEST(ConvertCommand, PathsAndArgumentsTable) {
  // One row is one call. err is matched as a substring after @ is expanded, and an empty err
  // requires standard error to be empty.
  const struct Row {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* err;              // expected in standard error ("" for none)
    std::vector<std::string> exist;   // paths below the folder that must exist afterwards
    std::vector<std::string> absent;  // … and must not
  } rows[] = {
      {"trailing slash", {"@/App", "--out", "@/Out/"}, 0, "", {"Out/TOVRANE_BERICHT.md"}, {}},
      {"dot segments", {"@/App/.", "--out", "@/x/../Out"}, 0, "", {"Out/TOVRANE_BERICHT.md"}, {"x"}},
      {"options end at --", {"--out", "@/Out", "--", "@/App"}, 0, "", {"Out/TOVRANE_BERICHT.md"}, {}},
      {"empty project", {""}, 2, "Aufruf:", {}, {}},
      {"empty output", {"@/App", "--out", ""}, 2, "Aufruf:", {}, {}},
      {"output twice", {"@/App", "--out", "@/A", "--out", "@/B"}, 2, "Aufruf:", {}, {"A", "B"}},
      {"output without folder", {"@/App", "--out"}, 2, "Aufruf:", {}, {}},
      {"two projects", {"@/App", "@/Empty"}, 2, "Aufruf:", {}, {}},
      {"unknown option", {"-x", "@/App"}, 2, "Aufruf:", {}, {}},
      {"missing folder", {"@/Nope"}, 1, "Den Ordner @/Nope gibt es nicht.", {}, {"Nope-Android"}},
      {"a file", {"@/note.txt"}, 1, "nicht eine einzelne Datei", {}, {}},
      {"output exists", {"@/App", "--out", "@/Taken/"}, 1, "Der Zielordner @/Taken existiert bereits.", {"Taken"},
       {"Taken/TOVRANE_BERICHT.md"}},
      {"made parents go again", {"@/Empty", "--out", "@/new/deeper/Out"}, 1, "keine Swift-Dateien", {}, {"new"}},
      {"output below a file", {"@/App", "--out", "@/note.txt/Out"}, 1,
       "Dateifehler bei @/note.txt/Out: Ist kein Ordner.", {}, {}},
  };
  // Every row rebuilds the same fixture in a fresh TempDir, so a row that creates or removes
  // folders cannot affect the next. The row "made parents go again" checks that folders made for
  // the output are removed when the conversion fails.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir temp;
    files::writeFile(temp / "App/A.swift", "struct A {}\n");
    files::writeFile(temp / "Empty/notes.txt", "");
    files::writeFile(temp / "note.txt", "");
    fs::create_directories(temp / "Taken");
    const auto expand = [&](std::string text) {
      // Each @ becomes this row's temp path, in the arguments and in the expected error text
      // alike.
      for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, temp.path().string());
      return text;
    };
    std::vector<std::string> args;
    for (const std::string& arg : row.args) args.push_back(expand(arg));
    const CommandRun result = run(args);
    EXPECT_EQ(result.code, row.code) << result.err;
    if (*row.err) {
      EXPECT_NE(result.err.find(expand(row.err)), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.err, "");
    }
    for (const std::string& path : row.exist) EXPECT_TRUE(fs::exists(temp / path)) << path;
    for (const std::string& path : row.absent) EXPECT_FALSE(fs::exists(temp / path)) << path;
    // No hidden work folder stays beside the output.
    for (const auto& entry : fs::directory_iterator(temp.path()))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "left behind: " << entry.path();
  }
}

// Asked for help anywhere among the options, the command shows its usage
// on standard output and succeeds, and converts nothing; after "--" the word
// is a folder's name.
TEST(ConvertCommand, HelpAmongTheArgumentsShowsTheUsage) {
  TempDir temp;
  files::writeFile(temp / "App/A.swift", "struct A {}\n");
  const std::string app = (temp / "App").string();
  // Help wins wherever it stands, even after a complete --out pair. The listing afterwards shows
  // that no output folder was made.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {app, "--help"}, {"--help"}, {"-h", app}, {app, "--out", (temp / "Out").string(), "--help"}}) {
    const CommandRun result = run(args);
    EXPECT_EQ(result.code, 0) << args.front();
    EXPECT_TRUE(result.out.starts_with("Aufruf: tovrane convert")) << result.out;
    EXPECT_EQ(result.err, "");
  }
  EXPECT_EQ(temp.entries(), (std::vector<std::string>{"App", "App/A.swift"}));
  // After "--", the word --help is a project path that does not exist, so the run fails with code
  // 1 instead of showing the usage.
  const CommandRun afterEnd = run({"--", "--help"});
  EXPECT_EQ(afterEnd.code, 1);
  EXPECT_NE(afterEnd.err.find("--help gibt es nicht"), std::string::npos) << afterEnd.err;
}

TEST(ConvertCommand, ProjectDataReachesTheTerminalWithoutControlCharacters) {
  TempDir temp;
  // The folder name carries escape and bell characters and a newline. These are all project data
  // that must not reach the terminal as they are.
  const std::string name = "Evil\x1B]0;owned\x07\nApp";
  files::writeFile(temp / name / "A.swift", "struct A {}\n");
  const CommandRun result = run({(temp / name).string(), "--out", (temp / "Out").string()});
  ASSERT_EQ(result.code, 0) << result.err;
  for (const char control : {'\x1B', '\x07'}) EXPECT_EQ(result.out.find(control), std::string::npos);
  // The summary must have exactly seven newlines, so the newline inside the folder name is not
  // passed through either.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 7) << result.out;
}

TEST(ConvertCommand, FailuresAreGermanSentences) {
  // failureText turns a captured exception into one German sentence. FileError is worded by its
  // errno, and bad_alloc, ConversionError, filesystem_error with its path, and other system_error
  // with its message each have their own wording.
  const auto text = [](auto error) { return failureText(std::make_exception_ptr(error)); };
  EXPECT_EQ(text(files::FileError("/p/Out", EACCES)), "Keine Berechtigung f\xC3\xBCr /p/Out.");
  EXPECT_EQ(text(files::FileError("/p/Out/a.kt", ENOSPC)), "Dateifehler bei /p/Out/a.kt: Kein Speicherplatz mehr frei.");
  EXPECT_EQ(text(std::bad_alloc()), "Nicht genug Arbeitsspeicher f\xC3\xBCr diese Konvertierung.");
  EXPECT_EQ(text(ConversionError::outputExists("/p/Out")), "Der Zielordner /p/Out existiert bereits.");
  // A read-only file system maps to the permission sentence with the reason in parentheses. The
  // escape byte in the path appears as the UTF-8 replacement character EF BF BD.
  EXPECT_EQ(text(fs::filesystem_error("x", "/p/\x1B[2J", std::make_error_code(std::errc::read_only_file_system))),
            "Keine Berechtigung f\xC3\xBCr /p/\xEF\xBF\xBD[2J (Das Laufwerk ist schreibgesch\xC3\xBCtzt).");
  EXPECT_EQ(text(std::system_error(EMFILE, std::generic_category(), "pipe")),
            "Die Konvertierung ist fehlgeschlagen: Zu viele offene Dateien");
}

// Relative paths need the current folder: one removed meanwhile is a German
// failure, not an abort.
TEST(ConvertCommand, RelativePathsWithoutACurrentFolderFailInGerman) {
  TempDir temp;
  // Back restores the working directory when the test ends, even after a failed assertion, because
  // the test deletes the folder it switches into.
  struct Back {
    fs::path to = fs::current_path();
    ~Back() { fs::current_path(to); }
  } back;
  fs::create_directories(temp / "App");
  fs::create_directories(temp / "gone");
  fs::current_path(temp / "gone");
  // With the current folder removed, resolving any relative argument fails. Here that is the
  // project in the first call and --out in the second.
  fs::remove(temp / "gone");
  for (const auto& args : {std::vector<std::string>{"App"}, {(temp / "App").string(), "--out", "App-Android"}}) {
    const CommandRun result = run(args);
    EXPECT_EQ(result.code, 1);
    // args.back() is the relative argument in both calls, so the sentence must name it exactly as
    // given.
    EXPECT_EQ(result.err, "Dateifehler bei " + args.back() + ": Datei oder Ordner nicht gefunden.\n");
  }
}

TEST(ConvertCommand, InterruptedRunLeavesNothing) {
  TempDir temp;
  files::writeFile(temp / "App/A.swift", "struct A {}\n");
  Interruption interruption;
  // Both requests are made before the run starts. runConvert therefore stops at once and returns
  // 128 plus the first signal, SIGINT.
  interruption.request(SIGINT);
  interruption.request(SIGTERM);  // the first signal counts
  std::ostringstream out, err;
  EXPECT_EQ(runConvert({(temp / "App").string(), "--out", (temp / "a/b/Out").string()}, out, err, false, &interruption),
            128 + SIGINT);
  EXPECT_NE(err.str().find("Abgebrochen"), std::string::npos);
  // Neither a/b/Out nor its parents may remain; the listing holds only the fixture.
  EXPECT_EQ(temp.entries(), (std::vector<std::string>{"App", "App/A.swift"}));
}

}  // namespace
}  // namespace tovrane::cli
