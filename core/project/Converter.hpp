#pragma once
// The conversion driver: one Xcode project folder in, one Android Studio
// project folder out, in a single synchronous call that reports its stages.
// Keeps nothing between calls; two conversions may run at once as long as
// they write to different output folders.
#include "core/backend/WarningList.hpp"
#include "core/ir/IR.hpp"
#include "core/project/ConversionContract.hpp"
#include "core/support/Cancelled.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrane {

class TovraneConverter {
 public:
  using Progress = std::function<void(const ConversionStage&)>;

  // What one run holds of a project's sources in all. The IR of every file
  // stays in memory until the Kotlin is generated, the Kotlin texts until
  // the project is written: about thirty bytes for each byte of ordinary
  // source, up to about 130 for the densest (a statement of two bytes costs
  // some 170 bytes of IR); this bound keeps a run within a few gigabytes,
  // far above the size of real apps.
  static constexpr std::size_t maxProjectSourceBytes = std::size_t{32} << 20;

  // Throws ConversionError when the project holds no Swift file or more
  // source than maxProjectSourceBytes (nothing is written then), the writer's
  // files::FileError unchanged, and Cancelled when `stop` is requested: it is
  // checked before each file is read, emitted and written, between the
  // stages and before each piece of the report and the metadata files; the
  // code generator looks at it before each declaration.
  ConversionResult convert(const std::filesystem::path& project, const std::filesystem::path& output,
                           const ConversionOptions& options, const Progress& progress, StopCheck stop = {}) const;

  // The non-empty lines of a text; a CR LF pair ends a line like a lone LF.
  static int countLines(std::string_view text);
  // Writes the text of ".tovrane/ir.json" for the module as parsed to output,
  // piece by piece. False, with a warning for each file whose tree is nested
  // too deeply for the IR's JSON form, when the text is not whole.
  static bool writeIRJson(const IRModule& module, const std::function<void(std::string_view)>& output,
                          WarningList& warnings);
  // The Kotlin file name for a Swift file's relative path, unique among
  // `taken` without regard to letter case ("MainActivity.kt" is always taken:
  // the writer generates it).
  static std::string kotlinFileName(std::string_view swiftPath, const std::vector<std::string>& taken);
};

// The content of ".tovrane/manifest.json".
struct ProjectManifest {
  std::string packageName;
  std::string sourceRoot;
  std::map<std::string, std::string> files;  // Kotlin file name → Swift file's absolute path
  bool operator==(const ProjectManifest&) const = default;
};

// The compact JSON text, handed to output piece by piece, in time linear in
// the number of files. A JSON string holds UTF-8 only: a Swift path that is
// not stands in "files" with U+FFFD for each stretch of bytes that is not,
// which names no file, and once more under "escapedFiles", with each such
// byte and each "%" written as "%" and two hex digits, which reads back as
// the path it is.
void writeManifest(const ProjectManifest& manifest, const std::function<void(std::string_view)>& output);
std::string encodeManifest(const ProjectManifest& manifest);
// Far more than the manifest of any project the converter writes.
inline constexpr std::size_t maxManifestBytes = std::size_t{16} << 20;
// The manifest of an Android project folder, or nullopt when the file is
// missing, no regular file (a FIFO, a device, also behind a link), larger
// than maxManifestBytes, unreadable, not JSON or lacks a member of the right
// type. Whatever stands there, the read neither waits nor grows unbounded. A
// path under "escapedFiles" takes the place of its file's in "files"; one that
// does not read back (or names a file "files" does not list) is passed over.
std::optional<ProjectManifest> readManifest(const std::filesystem::path& androidProject);
std::optional<ProjectManifest> decodeManifest(std::string_view text);

// A manifest is untrusted input: only what passes these guards is ever read,
// copied, sent to a model or passed to a device tool.
// The package name when it is dotted Java identifiers ("com.example.app").
std::optional<std::string> trustedPackageName(const ProjectManifest& manifest);
// The entries whose key is a plain ".kt" file name and whose value is the
// absolute path of an existing regular ".swift" file.
std::map<std::string, std::string> trustedFiles(const ProjectManifest& manifest);

}  // namespace tovrane
