// Nothing declared in the Swift of a converted project disappears (see
// KeptDeclarations.hpp): checked over every example and every fixture
// project the Kotlin tests convert.
#include "core/project/Converter.hpp"
#include "core/support/Files.hpp"
#include "tests/support/BuildPaths.hpp"
#include "tests/support/KeptDeclarations.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrane {
namespace {

namespace fs = std::filesystem;

const fs::path sourceDir = testsupport::sourceDir;

struct Project {
  std::string name;
  fs::path folder;
};

// Collects every folder directly under examples, labelled "examples/<name>", and then the two
// fixture folders; plain files beside the examples are skipped.
std::vector<Project> convertedProjects() {
  std::vector<Project> projects;
  for (const fs::path& folder : files::listChildren(sourceDir / "examples")) {
    if (fs::is_directory(folder)) projects.push_back({"examples/" + folder.filename().string(), folder});
  }
  for (const char* fixture : {"HostileNames", "Planner"}) {
    projects.push_back({std::string("fixtures/") + fixture, sourceDir / "tests/kotlin/fixtures" / fixture});
  }
  return projects;
}

TEST(DeclarationsKept, EverySwiftDeclarationIsInTheKotlinOrInACountedPlace) {
  const std::vector<Project> projects = convertedProjects();
  // The two fixtures are always present, so this demands at least two examples and keeps an empty
  // examples listing from passing unnoticed.
  ASSERT_GE(projects.size(), 4u);
  for (const Project& project : projects) {
    SCOPED_TRACE(project.name);
    const testsupport::TempDir temp;
    // Each project converts into its own fresh temporary folder, and the progress callback ignores
    // every stage.
    TovraneConverter().convert(project.folder, temp / "out", ConversionOptions{}, [](const ConversionStage&) {});
    const fs::path sources = temp / "out/app/src/main/java";
    std::string kotlin;
    for (const fs::path& file : files::listFiles(sources)) {
      const std::string relative = file.lexically_relative(sources).generic_string();
      // Files under tovrane/runtime/ are left out, so a declaration counts only when it appears in
      // the project's own Kotlin; the added newline keeps one file's last line from joining the
      // next file's first.
      if (file.extension() == ".kt" && !relative.starts_with("tovrane/runtime/")) kotlin += files::readFile(file) + "\n";
    }
    std::vector<std::string> swift;
    for (const fs::path& file : files::listFiles(project.folder)) {
      if (file.extension() == ".swift") swift.push_back(files::readFile(file));
    }
    // A project without Swift files would otherwise pass trivially.
    ASSERT_FALSE(swift.empty());
    // Each lost declaration is its own failure, and the loop goes on, so one run lists them all.
    for (const std::string& lost : testsupport::lostDeclarations(swift, kotlin)) ADD_FAILURE() << lost;
  }
}

}  // namespace
}  // namespace tovrane
