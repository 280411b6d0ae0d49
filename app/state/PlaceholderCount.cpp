/*
 * Counts the placeholders a conversion left in the generated package's folder, and those no repair
 * reaches, through AIRepairer's own counting.
 */
#include "app/state/PlaceholderCount.hpp"

#include "core/project/Converter.hpp"
#include "core/repair/AIRepairer.hpp"
#include "core/support/Text.hpp"

#include <optional>
#include <string>

namespace tovrane::app {

int placeholdersIn(const ConversionResult& result) {
  std::filesystem::path folder = result.outputDirectory / "app/src/main/java";
  // An untrusted package leaves the folder at app/src/main/java; com.example.app gives
  // app/src/main/java/com/example/app.
  if (const std::optional<std::string> package = trustedPackageName(ProjectManifest{result.packageName, {}, {}})) {
    folder /= text::replaceAll(*package, ".", "/");
  }
  return AIRepairer::countPlaceholders(folder);
}

int placeholdersOutOfRepairReach(const std::filesystem::path& output) {
  return AIRepairer::placeholdersOutOfReach(output);
}

}  // namespace tovrane::app
