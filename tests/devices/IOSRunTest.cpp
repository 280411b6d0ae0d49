/*
 * Exercises DeviceLauncher::runIOS and hasXcode on a FakeMachine whose fake xcrun answers each
 * subcommand from files in a state folder. A test shapes the machine by writing those files with
 * set() before calling run() or failure(). IOSProject owns the machine, the project folder and the
 * recorded status texts, and has helpers that read back the tool calls. IOSRun lets TEST_F bodies
 * use all of it directly. Each test then checks the status texts the callback received, the exact
 * xcrun and open calls with their working folders, and the kind and text of any LaunchError.
 */
#include "core/devices/DeviceLauncher.hpp"

#include "core/support/Cancelled.hpp"
#include "core/support/Files.hpp"
#include "core/support/Process.hpp"
#include "tests/support/FakeMachine.hpp"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>

namespace tovrane {
namespace {

namespace fs = std::filesystem;
using DeviceLauncher::LaunchError;
using testsupport::FakeMachine;
using testsupport::FakeTool;
using testsupport::InstalledTool;
using testsupport::leave;
using testsupport::Leftover;
using testsupport::shellQuote;
using testsupport::ToolCall;
using Args = std::vector<std::string>;

// The simulator id reaches boot, install and launch as a plain argument, and reaches the build as
// "id=" plus the same text, so a mismatch shows in the compared argument lists.
const std::string udid = "5F3A9C1E-7B2D-4E8F-9A61-0C4D2B7E8F13";
// These status texts are compared in full with what the callback receives. A clean run reports
// starting, findingScheme, building(scheme), installing and running in that order. signing appears
// only between building and installing, when a second build is made.
const std::string starting = "Starte den iPhone-Simulator …";
const std::string findingScheme = "Ermittle das Xcode-Schema …";
const std::string signing = "Signierung nicht möglich – baue mit lokaler Signatur …";
const std::string installing = "Installiere im Simulator …";
const std::string running = "Läuft im Simulator";
// Error texts are compared with LaunchError::what() as a whole, so a change of wording in the
// launcher must be repeated here.
const std::string noProjectText = "Im Original-Ordner liegt kein Xcode-Projekt.";
const std::string noXcodeText =
    "Xcode wurde nicht gefunden – die iOS-App lässt sich nur auf einem Mac mit installiertem Xcode im Simulator "
    "starten.";
const std::string noSchemeText = "Kein Schema im Xcode-Projekt gefunden.";
const std::string unreadableIdText = "Bundle-ID nicht lesbar.";

// The building status carries the chosen scheme, so building("App") is the third text a run over
// the default listing must report.
std::string building(const std::string& scheme) { return "Baue die iOS-App (" + scheme + ") …"; }

// The entries are pasted between the dict tags unchecked. This lets cases hand in a missing key or
// a value of the wrong type as well as a valid pair.
std::string infoPlistXml(const std::string& entries) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
)" + entries + R"(
</dict>
</plist>
)";
}

// Serialises a dictionary with CFBundleIdentifier and CFBundleName through libplist's binary
// writer, so the launcher must read the identifier from the binary form as well as from XML.
std::string binaryInfoPlist(const std::string& identifier) {
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "CFBundleIdentifier", plist_new_string(identifier.c_str()));
  plist_dict_set_item(root, "CFBundleName", plist_new_string("App"));
  char* data = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(root, &data, &length);
  // The length constructor keeps the zero bytes that the binary form contains; a C-string
  // constructor would stop at the first one.
  std::string bytes(data, length);
  // The buffer comes from malloc; the library's own free function for it was
  // renamed in version 2.3.
  std::free(data);
  // The tree is freed separately from the output buffer, after its bytes have been copied.
  plist_free(root);
  return bytes;
}

// Xcode's command runner as a state machine over files in a state folder:
//   find-status               of "--find xcodebuild" (default 0)
//   boot-status/-output, install-status/-output, launch-status/-output
//   schemes                   the output of "xcodebuild -list -json"
//   first-status/-output      of the build with automatic signing
//   unsigned-status/-output   of the build with local signing
//   Info.plist                copied into the built App.app (none: no copy)
//   no-app                    a successful build makes only App.app.dSYM
const char* const xcrunBody = R"sh(
value() { cat "$state/$1" 2>/dev/null || printf '%s' "$2"; }
case "$1 $2" in
  "--find xcodebuild") printf '/Applications/Xcode.app/Contents/Developer/usr/bin/xcodebuild\n'
                       exit "$(value find-status 0)" ;;
  "simctl boot") value boot-output ''; exit "$(value boot-status 0)" ;;
  "simctl install") value install-output ''; exit "$(value install-status 0)" ;;
  "simctl launch") value launch-output 'com.example.App: 4242
'; exit "$(value launch-status 0)" ;;
  "xcodebuild -list") value schemes '{"project":{"name":"App","schemes":["App"],"targets":["App"]}}'; exit 0 ;;
  "xcodebuild -scheme") ;;
  *) exit 64 ;;
esac
build=first; previous=; derived=
for argument in "$@"; do
  [ "$previous" = -derivedDataPath ] && derived=$argument
  [ "$argument" = CODE_SIGN_IDENTITY=- ] && build=unsigned
  previous=$argument
done
value "$build-output" 'CodeSign App.app (in target '"'App'"' from project '"'App'"')
    Signing Identity:     "Sign to Run Locally"
** BUILD SUCCEEDED **
'
status=$(value "$build-status" 0)
if [ "$status" = 0 ]; then
  products="$derived/Build/Products/Debug-iphonesimulator"
  mkdir -p "$products/App.app.dSYM"
  if [ ! -f "$state/no-app" ]; then
    mkdir -p "$products/App.app"
    if [ -f "$state/Info.plist" ]; then cp "$state/Info.plist" "$products/App.app/Info.plist"; fi
  fi
fi
exit "$status"
)sh";

// A Mac with Xcode (fake xcrun and open) and an Xcode project folder that
// holds App.xcodeproj.
struct IOSProject {
  // machine is declared before folder and state, so both paths are built from an initialised root.
  // The body creates the state folder and an App.xcodeproj folder. It installs xcrunBody behind a
  // state= line that points the script at this project's own files. It also stores an XML
  // Info.plist naming com.example.App, so a run with no further set() calls succeeds end to end.
  explicit IOSProject(const std::string& folderName = "App", Platform platform = Platform::macOS)
      : machine(platform), folder(machine.root() / "work" / folderName) {
    files::createDirectories(state);
    files::createDirectories(folder / "App.xcodeproj");
    FakeTool xcrunTool;
    // The path is shell-quoted because the temporary root may hold spaces or other characters the
    // script would split on.
    xcrunTool.body = "state=" + shellQuote(state.string()) + "\n" + xcrunBody;
    xcode = machine.xcode(xcrunTool);
    set("Info.plist", infoPlistXml("<key>CFBundleIdentifier</key>\n<string>com.example.App</string>"));
  }

  // The script rereads the files on every call, so a value set between two runs takes effect on
  // the next one.
  void set(const std::string& name, const std::string& value) const { files::writeFile(state / name, value); }

  // Passes an empty stop token, so the run can only end by finishing or throwing. statuses is
  // never cleared here: a second run or failure() appends to the texts of the first.
  void run() {
    DeviceLauncher::runIOS(folder, udid, [this](const std::string& text) { statuses.push_back(text); }, {},
                           machine.host());
  }

  // The error text of a run that must fail with LaunchError of kind.
  std::string failure(LaunchError::Kind kind = LaunchError::Kind::failed) {
    // Only LaunchError is caught; any other exception, such as process::StartError, leaves the
    // test through gtest's handler.
    try {
      run();
    } catch (const LaunchError& error) {
      EXPECT_EQ(error.kind(), kind);
      return error.what();
    }
    // Reached when run() returned normally; the empty result then also fails any text comparison
    // that follows.
    ADD_FAILURE() << "the run did not fail";
    return {};
  }

  // Each recorded call becomes its argument list, in call order; working folders are dropped here.
  std::vector<Args> xcrunCalls() const {
    std::vector<Args> out;
    for (const ToolCall& call : xcode.xcrun.calls()) out.push_back(call.arguments);
    return out;
  }
  // The arguments of the xcrun call that begins with first and second; the
  // test fails when there is not exactly one.
  Args only(const std::string& first, const std::string& second) const {
    // With several matches the last one is returned, after the count check has already marked the
    // test failed.
    Args found;
    int count = 0;
    for (Args& call : xcrunCalls()) {
      if (call.size() >= 2 && call[0] == first && call[1] == second) {
        found = std::move(call);
        ++count;
      }
    }
    EXPECT_EQ(count, 1) << first << " " << second;
    return found;
  }
  // A build is told apart by "-scheme" in second place. The scheme listing has "-list" there, so
  // it is never counted.
  std::vector<Args> builds() const {
    std::vector<Args> out;
    for (Args& call : xcrunCalls())
      if (call.size() > 1 && call[1] == "-scheme") out.push_back(std::move(call));
    return out;
  }
  // The derived-data folder that the builds were given.
  std::string derivedData() const {
    // Reads the path from the first build only. It returns an empty string when there was no build
    // or nothing follows the flag.
    const std::vector<Args> all = builds();
    if (all.empty()) return {};
    const Args& build = all.front();
    const auto at = std::find(build.begin(), build.end(), "-derivedDataPath");
    return at == build.end() || at + 1 == build.end() ? std::string() : *(at + 1);
  }
  // The expected start of a build command, ending with the container flag and name; callers append
  // the signing arguments and "build". The derived-data path is copied from the actual first
  // build, so this checks its place in the command, not its name.
  Args build(const std::string& scheme, const std::string& option = "-project",
             const std::string& container = "App.xcodeproj") const {
    return {"xcodebuild",       "-scheme",     scheme, "-configuration", "Debug", "-destination", "id=" + udid,
            "-derivedDataPath", derivedData(), option, container};
  }

  // Declaration order is initialisation order: folder and state both use machine's root.
  FakeMachine machine;
  fs::path folder;
  fs::path state = machine.root() / "state";
  FakeMachine::Xcode xcode;
  std::vector<std::string> statuses;
};

// Each TEST_F gets a fresh IOSProject with its own fake machine, so no state files carry over
// between tests.
class IOSRun : public ::testing::Test, protected IOSProject {};

// canonical resolves symbolic links, so a folder reached through a link compares equal to the
// resolved working folder recorded for a call.
std::string physical(const fs::path& path) { return fs::canonical(path).string(); }

TEST_F(IOSRun, BootsBuildsInstallsAndLaunchesWithTheExactCommands) {
  run();
  EXPECT_EQ(statuses, (std::vector<std::string>{starting, findingScheme, building("App"), installing, running}));

  // The derived-data folder lies in the temporary folder and is named by a
  // decimal hash of the project folder's path.
  const std::string derived = derivedData();
  const fs::path temporary = machine.host().temporaryFolder();
  EXPECT_EQ(fs::path(derived).parent_path(), temporary);
  const std::string name = fs::path(derived).filename().string();
  constexpr std::string_view prefix = "tovrane-ios-";
  // The name must be the prefix followed by at least one character, each a decimal digit; a bare
  // prefix or a hexadecimal hash fails.
  EXPECT_TRUE(name.starts_with(prefix) && name.size() > prefix.size() &&
              std::all_of(name.begin() + prefix.size(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      << derived;

  // Commands on the simulator inherit our working folder; the ones that name
  // the container run in the project folder, with the bare entry name.
  const std::string inherited = physical(fs::current_path());
  const std::string project = physical(folder);
  Args built = build("App");
  built.insert(built.end(), {"-allowProvisioningUpdates", "build"});
  const std::string app = derived + "/Build/Products/Debug-iphonesimulator/App.app";
  // Order matters: the Xcode check, then boot, then the scheme listing and the build in the
  // project folder, then install and launch.
  const std::vector<std::pair<std::string, Args>> expected = {
      {inherited, {"--find", "xcodebuild"}},
      {inherited, {"simctl", "boot", udid}},
      {project, {"xcodebuild", "-list", "-json", "-project", "App.xcodeproj"}},
      {project, built},
      {inherited, {"simctl", "install", udid, app}},
      {inherited, {"simctl", "launch", "--terminate-running-process", udid, "com.example.App"}},
  };
  std::vector<std::pair<std::string, Args>> calls;
  // Working folders are compared as strings, so they must match the physical paths computed above
  // exactly.
  for (const ToolCall& call : xcode.xcrun.calls()) calls.emplace_back(call.workingFolder.string(), call.arguments);
  EXPECT_EQ(calls, expected);

  const std::vector<ToolCall> opened = xcode.open.calls();
  // The Simulator application is opened exactly once, from our own working folder, with the device
  // id passed after --args.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].arguments, (Args{"-a", "Simulator", "--args", "-CurrentDeviceUDID", udid}));
  EXPECT_EQ(opened[0].workingFolder.string(), inherited);
  // osascript is installed on the fake machine, but a run must not call it.
  EXPECT_TRUE(xcode.osascript.calls().empty());
}

// Two runs on one folder give identical build commands, derived-data path included. A project
// folder with another name gets a derived-data folder of another name.
TEST_F(IOSRun, TheSameFolderBuildsIntoTheSameDerivedDataFolder) {
  run();
  const std::string first = derivedData();
  run();
  const std::vector<Args> both = builds();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0], both[1]);
  EXPECT_FALSE(first.empty());

  // other has its own FakeMachine and temporary root, so only the file names of the two
  // derived-data folders are compared.
  IOSProject other("Other");
  other.run();
  EXPECT_NE(fs::path(other.derivedData()).filename(), fs::path(first).filename());
}

// A workspace beats a project wherever it stands in the listing. Only the exact lower-case
// suffixes count: App.XCWORKSPACE and App.xcworkspace.orig leave the project as the container.
TEST(IOSRunContainer, AWorkspaceWinsAndSuffixesAreExact) {
  struct Case {
    std::vector<std::string> entries;
    std::string option;
    std::string name;
  };
  // Both orders of name: wherever the workspace stands in the listing.
  const Case cases[] = {
      {{"App.xcodeproj", "App.xcworkspace"}, "-workspace", "App.xcworkspace"},
      {{"Zed.xcworkspace", "App.xcodeproj"}, "-workspace", "Zed.xcworkspace"},
      {{"App.xcodeproj", "0.xcworkspace"}, "-workspace", "0.xcworkspace"},
      {{"App.XCWORKSPACE", "App.xcworkspace.orig", "App.xcodeproj"}, "-project", "App.xcodeproj"},
  };
  // Each case uses a folder named "Entries", so the default listing's only scheme, App, is picked
  // without matching the folder name. The default App.xcodeproj is removed before the case's
  // entries are created as folders.
  for (const Case& c : cases) {
    IOSProject project("Entries");
    fs::remove_all(project.folder / "App.xcodeproj");
    for (const std::string& entry : c.entries) files::createDirectories(project.folder / entry);
    project.run();
    const Args list = {"xcodebuild", "-list", "-json", c.option, c.name};
    // The chosen flag and name must appear both in the single listing call and in the build.
    EXPECT_EQ(project.only("xcodebuild", "-list"), list) << c.name;
    Args built = project.build("App", c.option, c.name);
    built.insert(built.end(), {"-allowProvisioningUpdates", "build"});
    EXPECT_EQ(project.builds(), std::vector<Args>{built}) << c.name;
  }
}

TEST(IOSRunContainer, AFolderWithoutXcodeProjectFailsBeforeAnything) {
  // The second list holds names that only resemble a project: a .zip suffix, different capitals,
  // and an unrelated folder.
  const std::vector<std::string> entryLists[] = {{}, {"App.xcodeproj.zip", "App.XcodeProj", "Sources"}};
  // On Linux the project check must still come first: the expected error is noProjectText, not
  // noXcodeText, and no tool is called.
  for (Platform platform : {Platform::macOS, Platform::linuxOS}) {
    for (const std::vector<std::string>& entries : entryLists) {
      IOSProject project("App", platform);
      fs::remove_all(project.folder / "App.xcodeproj");
      for (const std::string& entry : entries) files::createDirectories(project.folder / entry);
      EXPECT_EQ(project.failure(LaunchError::Kind::missing), noProjectText);
      EXPECT_TRUE(project.statuses.empty());
      EXPECT_TRUE(project.xcrunCalls().empty());
    }
  }
  // A folder that is not there, and a file in place of the folder.
  IOSProject missing;
  // failure() is called twice on this project; the second time a plain file stands where the
  // folder was.
  fs::remove_all(missing.folder);
  EXPECT_EQ(missing.failure(LaunchError::Kind::missing), noProjectText);
  files::writeFile(missing.folder, "App.xcodeproj");
  EXPECT_EQ(missing.failure(LaunchError::Kind::missing), noProjectText);
  EXPECT_TRUE(missing.statuses.empty());
  EXPECT_TRUE(missing.xcrunCalls().empty());
}

TEST(IOSRunXcode, WithoutXcodeTheRunSaysSoAndRunsNothingElse) {
  enum class Machine { linux, noXcrun, xcrunNotExecutable, commandLineToolsOnly, xcrunCannotStart };
  for (Machine kind : {Machine::linux, Machine::noXcrun, Machine::xcrunNotExecutable, Machine::commandLineToolsOnly,
                       Machine::xcrunCannotStart}) {
    // Each kind gets a fresh project. Only the linux kind uses a Linux machine; the others break
    // the fake xcrun on a Mac.
    IOSProject project("App", kind == Machine::linux ? Platform::linuxOS : Platform::macOS);
    const fs::path xcrun = project.xcode.xcrun.program;
    std::vector<Args> expectedCalls;
    switch (kind) {
      case Machine::linux: break;
      case Machine::noXcrun: fs::remove(xcrun); break;
      // Mode 0644 clears every execute bit, so the file exists but cannot be run.
      case Machine::xcrunNotExecutable: fs::permissions(xcrun, fs::perms(0644)); break;
      case Machine::commandLineToolsOnly:
        // With a nonzero find-status, "--find xcodebuild" fails, so that call is the only one
        // made.
        project.set("find-status", "1");
        expectedCalls = {{"--find", "xcodebuild"}};
        break;
      // The script names an interpreter that does not exist, so the process cannot start. Unlike
      // the missing open in the last test, this ends as the missing-Xcode error, not a StartError.
      case Machine::xcrunCannotStart: files::writeAtomic(xcrun, "#!/nonexistent/sh\n", 0755); break;
    }
    EXPECT_EQ(project.failure(LaunchError::Kind::missing), noXcodeText) << static_cast<int>(kind);
    EXPECT_TRUE(project.statuses.empty());
    EXPECT_EQ(project.xcrunCalls(), expectedCalls);
    EXPECT_TRUE(project.xcode.open.calls().empty());
    // The application asks the same question before it offers the simulator.
    EXPECT_FALSE(DeviceLauncher::hasXcode(project.machine.host())) << static_cast<int>(kind);
  }
  // With the default fake xcrun, hasXcode answers yes.
  IOSProject withXcode;
  EXPECT_TRUE(DeviceLauncher::hasXcode(withXcode.machine.host()));
}

// A scheme equal to the folder name wins even after a test scheme. Otherwise the first scheme not
// ending in "Tests" is taken, and when all of them do, the first one. Both checks are
// case-sensitive: "Othertests" is no test scheme, and "app" wins over "App". Workspace schemes
// come before project schemes, and lines before the JSON object are passed over.
TEST(IOSRunScheme, ChoosesTheFolderNameElseTheFirstThatIsNoTestScheme) {
  struct Case {
    std::string folder;
    std::string listing;
    std::string scheme;
  };
  const Case cases[] = {
      {"App", R"({"project":{"schemes":["AppTests","App"]}})", "App"},
      {"Other", R"({"project":{"schemes":["Lib","App"]}})", "Lib"},
      {"Other", R"({"project":{"schemes":["OtherTests","OtherUITests"]}})", "OtherTests"},
      {"Other", R"({"project":{"schemes":["OtherTests","Othertests"]}})", "Othertests"},
      {"app", R"({"project":{"schemes":["AppTests","App","app"]}})", "app"},
      {"App", R"({"workspace":{"name":"W","schemes":["Shell"]},"project":{"schemes":["App"]}})", "Shell"},
      {"App",
       "2024-05-01 10:00:00.000 xcodebuild[123:4567] [MT] DVTAssertions: Warning in …\n"
       "Command line invocation:\n    xcodebuild -list -json\n"
       R"({ "project" : { "name" : "App", "schemes" : [ "Demo" ] } })"
       "\n",
       "Demo"},
  };
  for (const Case& c : cases) {
    IOSProject project(c.folder);
    project.set("schemes", c.listing);
    project.run();
    // The third status names the scheme, and so does the build's third argument.
    EXPECT_EQ(project.statuses.at(2), building(c.scheme)) << c.listing;
    ASSERT_EQ(project.builds().size(), 1u);
    EXPECT_EQ(project.builds()[0].at(2), c.scheme);
  }
}

// Each listing stops the run after findingScheme with noSchemeText. The listings are: text after
// the JSON, no JSON at all, an unclosed object, an array at the top, a workspace without schemes
// even when the project has some, a non-string entry, an empty list, a project that is not an
// object, and no project key.
TEST(IOSRunScheme, AnUnreadableSchemeListStopsBeforeTheBuild) {
  const std::string listings[] = {
      R"({"project":{"schemes":["App"]}})"
      "\nxcodebuild: done\n",
      "xcodebuild: error: 'App.xcodeproj' does not exist.\n",
      R"({"project":{"schemes":["App"]})",
      R"([{"project":{"schemes":["App"]}}])",
      R"({"workspace":{"name":"W"},"project":{"schemes":["App"]}})",
      R"({"project":{"schemes":["App",1]}})",
      R"({"project":{"schemes":[]}})",
      R"({"project":["App"]})",
      R"({"targets":["App"]})",
  };
  for (const std::string& listing : listings) {
    IOSProject project;
    project.set("schemes", listing);
    EXPECT_EQ(project.failure(), noSchemeText) << listing;
    EXPECT_EQ(project.statuses, (std::vector<std::string>{starting, findingScheme}));
    EXPECT_TRUE(project.builds().empty());
  }
}

TEST_F(IOSRun, ASigningFailureBuildsOnceMoreWithLocalSigning) {
  set("first-output",
      "error: Signing for \"App\" requires a development team. Select a development team in the Signing & "
      "Capabilities editor. (in target 'App' from project 'App')\n** BUILD FAILED **\n");
  set("first-status", "65");
  run();
  EXPECT_EQ(statuses,
            (std::vector<std::string>{starting, findingScheme, building("App"), signing, installing, running}));
  Args first = build("App");
  first.insert(first.end(), {"-allowProvisioningUpdates", "build"});
  Args second = build("App");
  // The second build replaces -allowProvisioningUpdates with local-signing settings that blank the
  // team and profile. Everything before them is kept.
  second.insert(second.end(), {"CODE_SIGN_IDENTITY=-", "CODE_SIGN_STYLE=Manual", "DEVELOPMENT_TEAM=",
                               "PROVISIONING_PROFILE_SPECIFIER=", "build"});
  EXPECT_EQ(builds(), (std::vector<Args>{first, second}));
  // After the retry, the launch still uses the identifier read from the built app.
  EXPECT_EQ(only("simctl", "launch").back(), "com.example.App");
}

// Only the first two outputs count as signing failures; the upper-case "CODE SIGNING FAILED" and a
// compile error do not. The retried build fails too, and its error, not the first one, becomes the
// message. No third build is made.
TEST(IOSRunBuild, OnlySigningWordsInTheFirstBuildRetryAndOnlyOnce) {
  struct Case {
    std::string output;
    bool retried;
  };
  const Case cases[] = {
      {"error: No profiles for 'com.example.App' were found: Xcode couldn't find any iOS App Development "
       "provisioning profiles matching 'com.example.App'.\n",
       true},
      {"error: Code signing is required for product type 'Application' in SDK 'iOS 17.5'\n", true},
      {"error: CODE SIGNING FAILED\n", false},
      {"View.swift:3:5: error: cannot find 'Foo' in scope\n", false},
  };
  for (const Case& c : cases) {
    IOSProject project;
    project.set("first-output", c.output);
    project.set("first-status", "65");
    // Its words do not lead to a third build.
    project.set("unsigned-output", "error: Signing still fails\n");
    project.set("unsigned-status", "65");
    const std::string text = project.failure();
    const std::vector<std::string> before = {starting, findingScheme, building("App")};
    if (c.retried) {
      EXPECT_EQ(text, "Xcode-Build fehlgeschlagen:\nerror: Signing still fails") << c.output;
      EXPECT_EQ(project.builds().size(), 2u);
      std::vector<std::string> expected = before;
      expected.push_back(signing);
      EXPECT_EQ(project.statuses, expected);
    } else {
      // The shown text is the output's error line without its final line break.
      EXPECT_EQ(text, "Xcode-Build fehlgeschlagen:\n" + c.output.substr(0, c.output.size() - 1)) << c.output;
      EXPECT_EQ(project.builds().size(), 1u);
      EXPECT_EQ(project.statuses, before);
    }
    // The last xcrun call is a build, so nothing is installed after a failed build.
    EXPECT_EQ(project.xcrunCalls().back()[1], "-scheme");
  }
}

TEST_F(IOSRun, AFailedBuildShowsItsFirstEightErrorLinesElseItsTail) {
  std::string output = "Build settings from command line:\n\n";
  std::vector<std::string> errors;
  for (int i = 1; i <= 20; ++i) {
    errors.push_back("/src/App/View" + std::to_string(i) + ".swift:" + std::to_string(i) +
                     ":5: error: cannot find 'x' in scope");
    // Each error line ends in "\r\n". The expected lines hold no "\r", so the carriage return must
    // go with the line break.
    output += errors.back() + "\r\n    let y = x\n        ^\n\n";
  }
  set("first-output", output + "** BUILD FAILED **\n");
  set("first-status", "65");
  std::string expected = "Xcode-Build fehlgeschlagen:";
  // Only errors 1 to 8 of the 20 are shown; later ones, and the code excerpts between them, are
  // left out.
  for (int i = 0; i < 8; ++i) expected += "\n" + errors[i];
  EXPECT_EQ(failure(), expected);
  EXPECT_EQ(statuses, (std::vector<std::string>{starting, findingScheme, building("App")}));

  // Without error lines: the last 1200 characters, each "é" one character of
  // two code points.
  std::string tail;
  // The 1200 characters are 2400 code points and 3600 bytes, and they are exactly the last 1200
  // characters, so the heading line before them is dropped whole. Counting code points or bytes
  // would cut inside the tail instead.
  for (int i = 0; i < 1200; ++i) tail += "e\u0301";
  set("first-output", "The following build commands failed:\n" + tail);
  EXPECT_EQ(failure(), "Xcode-Build fehlgeschlagen:\n" + tail);
  set("first-output", "** BUILD FAILED **\n");
  // An output shorter than the limit and without error lines is shown whole, its final line break
  // kept, unlike the error-line case above.
  EXPECT_EQ(failure(), "Xcode-Build fehlgeschlagen:\n** BUILD FAILED **\n");
}

// The identifier is read from an XML or a binary Info.plist. A missing key, a non-string value, a
// root that is not a dictionary, plain text, an empty file and a bundle with no Info.plist all
// give the same unreadable-id error after the build.
TEST(IOSRunApp, TheBundleIdentifierComesFromAnXmlOrBinaryInfoPlist) {
  struct Case {
    std::optional<std::string> infoPlist;  // none: the bundle has no Info.plist
    std::optional<std::string> identifier;  // none: not readable
  };
  const Case cases[] = {
      {infoPlistXml("<key>CFBundleName</key><string>App</string>\n"
                    "<key>CFBundleIdentifier</key><string>com.example.xml</string>"),
       "com.example.xml"},
      {binaryInfoPlist("com.example.binary"), "com.example.binary"},
      {infoPlistXml("<key>CFBundleName</key><string>App</string>"), std::nullopt},
      {infoPlistXml("<key>CFBundleIdentifier</key><integer>7</integer>"), std::nullopt},
      {R"(<?xml version="1.0"?><plist version="1.0"><array><string>com.example.App</string></array></plist>)",
       std::nullopt},
      {"CFBundleIdentifier = com.example.App", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    IOSProject project;
    // The constructor's default Info.plist is removed first, so the nullopt case builds an app
    // folder without one.
    fs::remove(project.state / "Info.plist");
    if (c.infoPlist) project.set("Info.plist", *c.infoPlist);
    if (c.identifier) {
      project.run();
      EXPECT_EQ(project.only("simctl", "launch").back(), *c.identifier);
      EXPECT_EQ(project.statuses.back(), running);
    } else {
      EXPECT_EQ(project.failure(), unreadableIdText) << c.infoPlist.value_or("(none)");
      EXPECT_EQ(project.statuses, (std::vector<std::string>{starting, findingScheme, building("App")}));
      // The build is the last xcrun call: neither install nor launch is tried without an
      // identifier.
      EXPECT_EQ(project.xcrunCalls().back()[1], "-scheme");
    }
  }
}

// With no-app set, the build succeeds but leaves only App.app.dSYM, which must not be taken for
// the app.
TEST_F(IOSRun, ABuildWithoutAppFails) {
  set("no-app", "");
  EXPECT_EQ(failure(), "Gebaute App nicht gefunden.");
  EXPECT_EQ(statuses, (std::vector<std::string>{starting, findingScheme, building("App")}));
  EXPECT_EQ(xcrunCalls().back()[1], "-scheme");
}

TEST_F(IOSRun, AFailedInstallShowsTheLastFourHundredCharacters) {
  std::string detail;
  // 400 characters alternating u and ü make 600 bytes. Only the last 400 characters are shown, so
  // the heading line is cut off and the detail is kept whole.
  for (int i = 0; i < 400; ++i) detail += (i % 2 ? "ü" : "u");
  // The tool ends its words with a line break, which the text leaves out.
  set("install-output", "An error was encountered processing the command (domain=IXUserPresentableErrorDomain):\n" +
                            detail + "\n");
  set("install-status", "1");
  EXPECT_EQ(failure(), "Installation fehlgeschlagen: " + detail);
  EXPECT_EQ(statuses, (std::vector<std::string>{starting, findingScheme, building("App"), installing}));
  // The install was the last call; no launch follows it.
  EXPECT_EQ(xcrunCalls().back()[1], "install");

  // Without a word from the tool, its exit code at least.
  set("install-output", "\n");
  EXPECT_EQ(failure(), "Installation fehlgeschlagen (Code 1).");
}

// A booted simulator and a missing Simulator application do not stop the
// run; a launch that fails does, with the tool's words or else its code.
TEST_F(IOSRun, BootAndShowMayFailButALaunchMustNot) {
  set("boot-output", "An error was encountered processing the command (domain=com.apple.CoreSimulator.SimError, "
                     "code=405):\nUnable to boot device in current state: Booted\n");
  set("boot-status", "149");
  // open is replaced by a script that prints a message and fails; the run must still report
  // running.
  files::writeAtomic(xcode.open.program, "#!/bin/sh\necho 'Unable to find application named Simulator' >&2\nexit 1\n",
                     0755);
  run();
  EXPECT_EQ(statuses, (std::vector<std::string>{starting, findingScheme, building("App"), installing, running}));

  struct Case {
    const char* name;
    std::string output;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"with words",
       "An error was encountered processing the command (domain=FBSOpenApplicationServiceErrorDomain, code=4):\n"
       "The request to open \"com.example.App\" failed.\n",
       1,
       "Die App ließ sich im Simulator nicht starten: An error was encountered processing the command "
       "(domain=FBSOpenApplicationServiceErrorDomain, code=4):\nThe request to open \"com.example.App\" failed."},
      {"without output", "", 1, "Die App ließ sich im Simulator nicht starten (Code 1)."},
      {"with blank lines only", "\n \t\n", 9, "Die App ließ sich im Simulator nicht starten (Code 9)."},
  };
  // Output of whitespace alone counts as no words, so the code is shown, as it is with empty
  // output.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // statuses is cleared for each case because the fixture's list keeps growing over repeated
    // runs.
    statuses.clear();
    set("launch-output", c.output);
    set("launch-status", std::to_string(c.status));
    EXPECT_EQ(failure(), c.message);
    EXPECT_EQ(statuses, (std::vector<std::string>{starting, findingScheme, building("App"), installing}));
  }
}

// A stop request ends the command under way, a hung build that ignores
// SIGTERM and what it started included.
TEST_F(IOSRun, AStopRequestEndsTheCommandUnderWay) {
  // This xcrun ignores SIGTERM. On the build call it marks the state folder and sleeps; every
  // other call falls through to xcrunBody.
  FakeTool hanging;
  hanging.ignoresTerminate = true;
  hanging.body = "state=" + shellQuote(state.string()) + "\nif [ \"$1 $2\" = 'xcodebuild -scheme' ]; then\n" +
                 leave(Leftover::ownSession) + ": > \"$state/building\"; sleep 600\nfi\n" + xcrunBody;
  // install replaces the fake xcrun in place and returns a handle whose pids() lists the processes
  // it started.
  const InstalledTool xcrun = hanging.install(xcode.xcrun.program);
  std::stop_source stop;
  // The stopper waits for the building marker, so the stop is requested only once the build is
  // under way; the jthread joins when the test ends.
  std::jthread stopper([&] {
    if (testsupport::awaitFile(state / "building")) stop.request_stop();
  });
  EXPECT_THROW(DeviceLauncher::runIOS(folder, udid, [this](const std::string& text) { statuses.push_back(text); },
                                      stop.get_token(), machine.host()),
               Cancelled);
  EXPECT_EQ(statuses, (std::vector<std::string>{starting, findingScheme, building("App")}));
  // Every process the tool started, including ones it left behind, must have ended by the time
  // runIOS has thrown.
  EXPECT_TRUE(testsupport::allEnd(xcrun.pids()));
}

TEST_F(IOSRun, AProgramThatCannotStartEndsTheRunWithTheRunnersError) {
  // Without the open program, process::StartError passes through unwrapped. The only status is
  // starting, so no later step reports anything.
  fs::remove(xcode.open.program);
  EXPECT_THROW(run(), process::StartError);
  EXPECT_EQ(statuses, std::vector<std::string>{starting});
}

}  // namespace
}  // namespace tovrane
