#include "core/project/Converter.hpp"

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/Placeholders.hpp"
#include "core/backend/SymbolCollector.hpp"
#include "core/frontend/SwiftFrontend.hpp"
#include "core/ir/IRJson.hpp"
#include "core/project/AndroidProjectWriter.hpp"
#include "core/project/ProjectScanner.hpp"
#include "core/project/SkippedSourceNote.hpp"
#include "core/support/Cancelled.hpp"
#include "core/support/Files.hpp"
#include "core/support/Json.hpp"
#include "core/support/Regex.hpp"
#include "core/support/Text.hpp"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

namespace tovrane {
namespace {

namespace fs = std::filesystem;

// A placeholder can name every place a run holds: no run is longer than
// the source a conversion takes.
static_assert(TovraneConverter::maxProjectSourceBytes <= mostPlaces);

// The member of the manifest that holds the Swift paths that are not UTF-8.
constexpr std::string_view escapedFilesKey = "escapedFiles";

// path as a JSON string can hold it and gives back: each byte that is no
// part of UTF-8, and each "%", as "%" and two upper-case hex digits.
std::string escapedPath(std::string_view path) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  std::string out;
  for (std::size_t at = 0; at < path.size();) {
    // The UTF-8 sequence that starts here, if one does: no sequence is the
    // start of another, so the shortest valid one is it.
    std::size_t length = 1;
    while (length < 4 && at + length < path.size() && !text::isValidUtf8(path.substr(at, length))) ++length;
    if (path[at] != '%' && text::isValidUtf8(path.substr(at, length))) {
      out.append(path.substr(at, length));
      at += length;
    } else {
      const auto byte = static_cast<unsigned char>(path[at++]);
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
  }
  return out;
}

// The path escapedPath wrote; nullopt for a "%" without two hex digits.
std::optional<std::string> unescapedPath(std::string_view escaped) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t at = 0; at < escaped.size(); ++at) {
    if (escaped[at] != '%') {
      out += escaped[at];
      continue;
    }
    if (at + 2 >= escaped.size()) return std::nullopt;
    const int high = digit(escaped[at + 1]);
    const int low = digit(escaped[at + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    at += 2;
  }
  return out;
}

// The file's text; nullopt, with a warning, when its content is lost: one
// that cannot be read (a special file, too large, no permission) or is not
// text is converted as an empty file. UTF-16 with a byte order mark, as
// editors can save it, is decoded rather than lost.
std::optional<std::string> readSwiftFile(const fs::path& path, const SharedText& relative, WarningList& warnings) {
  constexpr std::string_view lost = " \xE2\x80\x93 ihr Inhalt fehlt in der Konvertierung";
  std::string bytes;
  try {
    bytes = files::readRegularFile(path, ProjectScanner::maxSwiftFileBytes);
  } catch (const files::FileError& e) {
    warnings.add(relative, std::string("Swift-Datei nicht lesbar").append(lost), e.reason());
    return std::nullopt;
  }
  if (text::isValidUtf8(bytes)) return bytes;
  if (std::optional<std::string> decoded = text::utf8FromUtf16(bytes)) return decoded;
  warnings.add(relative, std::string("Swift-Datei ist weder UTF-8 noch UTF-16 mit Byte-Order-Mark").append(lost), "");
  return std::nullopt;
}

// The bytes the Swift files will hold in memory, as their sizes tell before
// they are read; files above the per-file limit are refused unread.
std::size_t sourceBytes(const std::vector<fs::path>& swiftFiles) {
  std::size_t total = 0;
  for (const fs::path& file : swiftFiles) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size <= ProjectScanner::maxSwiftFileBytes) total += static_cast<std::size_t>(size);
  }
  return total;
}

// Whether the module declares `name` at the top level of the Kotlin package.
bool declaresTopLevel(const ModuleSymbols& symbols, std::string_view name) {
  return symbols.types.contains(name) || symbols.views.contains(name) || symbols.apps.contains(name) ||
         symbols.topLevelFunctions.contains(name) || symbols.topLevelVars.contains(name);
}

// The launcher activity's class: "MainActivity", unless the module has a
// declaration of that name, which the class would clash with.
std::string activityName(const ModuleSymbols& symbols) {
  std::string name = "MainActivity";
  for (int k = 1; declaresTopLevel(symbols, name); ++k)
    name = "TovraneMainActivity" + (k == 1 ? std::string() : std::to_string(k));
  return name;
}

// The composable the activity shows: the App marked @main, else of several
// App types the smallest path (so repeated runs agree), else of the views
// that can be shown without arguments ContentView or the smallest; written
// as the backend names the type. None when no view can be shown so: the
// activity then shows a counted placeholder.
std::optional<std::string> entryComposable(KotlinEmitter& emitter) {
  const ModuleSymbols& symbols = emitter.symbols;
  std::optional<std::string> entry;
  for (const std::string& app : symbols.apps) {
    const auto type = symbols.types.find(app);
    const bool main = type != symbols.types.end() &&
                      std::ranges::find(type->second->attributes, "main") != type->second->attributes.end();
    if (main || !entry) entry = app;
    if (main) break;
  }
  if (!entry && symbols.views.contains("ContentView") && emitter.viewTakesNoArguments("ContentView")) {
    entry = "ContentView";
  }
  for (auto view = symbols.views.begin(); !entry && view != symbols.views.end(); ++view) {
    if (emitter.viewTakesNoArguments(*view)) entry = *view;
  }
  if (entry) entry = kwNested(*entry);
  return entry;
}

// The path relative to the project folder: the folder's prefix is removed
// once, at the start (the scan only returns files below it).
std::string relativePath(const fs::path& file, const fs::path& project) {
  const std::string path = file.string();
  std::string prefix = project.string();
  if (!prefix.ends_with('/')) prefix += '/';
  return path.starts_with(prefix) ? path.substr(prefix.size()) : path;
}

// The first free name of "<base>.kt", "<base>_2.kt", … where `isTaken` is
// asked about the lowercased candidate ("MainActivity.kt" is always taken).
// The base is shortened where a candidate would pass the file system's
// limit, as a Swift file's name may take all of it.
template <class IsTaken>
std::string uniqueKotlinFileName(std::string_view swiftPath, IsTaken isTaken) {
  std::string base(swiftPath.substr(swiftPath.rfind('/') + 1));  // npos + 1 == 0
  if (const auto dot = base.rfind('.'); dot != std::string::npos) base.erase(dot);
  // Bytes that are not UTF-8 make a name that neither Kotlin's compiler nor
  // the manifest can give: each stretch of them (like a U+FFFD) becomes "_".
  const std::string cleaned = text::replaceAll(
      text::replaceAll(text::replaceAll(text::decodeLossy(base), "\xEF\xBF\xBD", "_"), "+", "_"), " ", "_");
  const auto taken = [&](const std::string& candidate) {
    const std::string lowered = project::lowercased(candidate);
    return lowered == "mainactivity.kt" || isTaken(lowered);
  };
  std::string candidate = files::fittedName(cleaned, ".kt");
  for (int k = 2; taken(candidate); ++k) candidate = files::fittedName(cleaned, "_" + std::to_string(k) + ".kt");
  return candidate;
}

// What generating hands on to writing: the Kotlin files and the little the
// module's symbols tell about the app. The IR and the code generator are
// gone by then, since writing needs neither.
struct GeneratedKotlin {
  std::vector<KotlinSourceFile> files;
  // Kotlin file name to the Swift file's absolute path.
  std::map<std::string, std::string> manifestFiles;
  std::optional<std::string> entry;
  bool entryIsApp = false;
  std::string activityName;
  int unsupportedCount = 0;
};

// Merges the extensions of the parsed module, collects its symbols and
// writes each file as Kotlin, adding its warnings to the run's list. The
// merged module is held once, shared by the symbols that point into it, and
// freed before the files' texts are put together: a text can be far larger
// than its lines as the code generator holds them, whose deep indentation is
// a count.
GeneratedKotlin generateKotlin(IRModule parsed, std::shared_ptr<const WrittenTypes> written,
                               std::string_view moduleName, const std::string& packageName,
                               const fs::path& project, const StopCheck& stop, WarningList& warnings) {
  GeneratedKotlin generated;
  std::vector<HeldText> held;
  {
    const auto merged = std::make_shared<const IRModule>(
        SymbolCollector::mergeExtensions(std::move(parsed), moduleName, stop.token()));
    stop.check();
    KotlinEmitter emitter(SymbolCollector::collect(merged, moduleName, std::move(written)), packageName);
    emitter.stop = stop.token();
    emitter.warnings = std::move(warnings);

    // Lowercased, so that each new name is checked in constant time: many
    // files of the same name must not make naming quadratic.
    std::unordered_set<std::string> kotlinNames;
    for (const IRFile& file : merged->files) {
      stop.check();
      held.push_back(emitter.emitHeldFile(file));
      stop.check();
      std::string name =
          uniqueKotlinFileName(file.path, [&](const std::string& lowered) { return kotlinNames.contains(lowered); });
      kotlinNames.insert(project::lowercased(name));
      generated.manifestFiles[name] = (project / file.path).string();
      generated.files.push_back({std::move(name), {}});
    }
    generated.entry = entryComposable(emitter);
    generated.entryIsApp = !emitter.symbols.apps.empty();
    generated.activityName = activityName(emitter.symbols);
    warnings = std::move(emitter.warnings);
    generated.unsupportedCount = emitter.unsupportedCount;
  }
  for (std::size_t i = 0; i < held.size(); ++i) {
    stop.check();
    generated.files[i].text = std::exchange(held[i], {}).text();
  }
  return generated;
}

// Failures of the metadata files are not the conversion's: they are skipped.
// Each is written atomically, so a full disk leaves the file missing, never
// truncated: readers depend on the manifest and can tell "missing".
class MetadataFile {
 public:
  MetadataFile(const fs::path& output, std::string_view name) {
    try {
      file_.emplace(AndroidProjectWriter::inside(output, fs::path(".tovrane") / name));
    } catch (const files::FileError&) {
    }
  }
  void append(std::string_view piece) {
    skipFailure([&] { file_->append(piece); });
  }
  // Puts the file in place, once it is whole.
  void commit() {
    skipFailure([&] { file_->commit(); });
  }
  // Gives up the file: what was written goes, unseen.
  void drop() { file_.reset(); }

 private:
  template <typename Step>
  void skipFailure(Step step) {
    if (!file_) return;
    try {
      step();
    } catch (const files::FileError&) {
      file_.reset();
    }
  }
  std::optional<files::AtomicWriter> file_;
};

}  // namespace

bool TovraneConverter::writeIRJson(const IRModule& module, const std::function<void(std::string_view)>& output,
                                   WarningList& warnings) {
  if (tovrane::writeIRJson(module, output)) return true;
  constexpr std::string_view message = "Zu tief verschachtelt f\xC3\xBCr .tovrane/ir.json \xE2\x80\x93 "
                                       "die Datei wird nicht geschrieben";
  // Only to find the files at fault: their text goes nowhere. A file's
  // warning may be folded into one before it, so they are counted here.
  bool fileAtFault = false;
  for (const IRFile& file : module.files) {
    if (tovrane::writeIRJson(file, [](std::string_view) {})) continue;
    warnings.add(file.path, std::string(message), "");
    fileAtFault = true;
  }
  if (!fileAtFault) warnings.add(".tovrane/ir.json", std::string(message), "");
  return false;
}

int TovraneConverter::countLines(std::string_view text) {
  int count = 0;
  text::forEachLine(text, text::LineEnds::crlfAsOne, [&](std::string_view line) { count += !line.empty(); });
  return count;
}

std::string TovraneConverter::kotlinFileName(std::string_view swiftPath, const std::vector<std::string>& taken) {
  std::unordered_set<std::string> lowered;
  for (const std::string& name : taken) lowered.insert(project::lowercased(name));
  return uniqueKotlinFileName(swiftPath, [&](const std::string& name) { return lowered.contains(name); });
}

ConversionResult TovraneConverter::convert(const fs::path& project, const fs::path& output,
                                           const ConversionOptions& options, const Progress& progress,
                                           StopCheck stop) const {
  const auto report = [&](ConversionStage stage) {
    if (progress) progress(stage);
  };
  report({ConversionStage::scanning{}});
  const ProjectScan scan = ProjectScanner().scan(project, stop.token());
  stop.check();
  if (scan.swiftFiles.empty()) throw ConversionError::noSwiftFiles(project);
  // Checked before the first file is read, and again as files are read, in
  // case one grew meanwhile.
  if (sourceBytes(scan.swiftFiles) > maxProjectSourceBytes)
    throw ConversionError::projectTooLarge(project, maxProjectSourceBytes);

  const std::string appName = options.appName.value_or(scan.appName);
  const std::string packageName = options.packageName.value_or(scan.packageName);

  // The pipeline's own warnings come first: what the scan passed over, then
  // per file what could not be read or parsed; the code generator's and the
  // writer's follow. One list takes them all, bounded per file.
  WarningList warnings;
  for (const ConversionWarning& warning : scan.warnings) warnings.add(warning);
  int skippedCount = 0;
  // Per file, the notes its Kotlin ends with.
  std::vector<std::string> skippedNotes;
  int lostFiles = scan.lostSwiftFiles;
  IRModule parsed;
  // What the sources write of types beside the IR, for the typing of the module.
  auto written = std::make_shared<WrittenTypes>();
  int swiftLines = 0;
  std::size_t bytesRead = 0;
  const int total = static_cast<int>(scan.swiftFiles.size());
  for (int index = 0; index < total; ++index) {
    stop.check();
    const SharedText relative = relativePath(scan.swiftFiles[index], project);
    report({ConversionStage::parsing{relative.str(), index, total}});
    const std::optional<std::string> read = readSwiftFile(scan.swiftFiles[index], relative, warnings);
    lostFiles += !read;
    const std::string_view source = read ? std::string_view(*read) : std::string_view();
    bytesRead += source.size();
    if (bytesRead > maxProjectSourceBytes) throw ConversionError::projectTooLarge(project, maxProjectSourceBytes);
    warnings.setSourceBytes(relative, source.size());
    swiftLines += countLines(source);
    std::vector<SkippedSource> skipped;
    parsed.files.push_back(SwiftFrontend().parse(source, relative.str(), skipped, written.get()));
    std::string& notes = skippedNotes.emplace_back();
    for (const SkippedSource& stretch : skipped) {
      notes += skippedNote(stretch);
      warnings.add(relative,
                   "Vom Parser \xC3\xBC" "bersprungen (Zeile " + std::to_string(stretch.line) +
                       ") \xE2\x80\x93 nicht \xC3\xBC" "bersetzt",
                   stretch.text);
      skippedCount += skippedPlaces(stretch);
    }
  }

  stop.check();
  report({ConversionStage::generating{}});
  // ".tovrane/ir.json" shows the module as parsed, before extensions are
  // merged: written now, the merge can take the module over instead of
  // working on a deep copy. It waits under a hidden name and is put in
  // place as the run's last file.
  MetadataFile irJsonFile(output, "ir.json");
  const bool irJsonWhole = writeIRJson(
      parsed,
      [&](std::string_view piece) {
        stop.check();
        irJsonFile.append(piece);
      },
      warnings);
  if (!irJsonWhole) irJsonFile.drop();
  stop.check();
  GeneratedKotlin generated =
      generateKotlin(std::move(parsed), std::move(written), scan.moduleName, packageName, project, stop, warnings);
  // Merging keeps the files and their order: the Kotlin of a Swift file
  // stands where its IR stood.
  for (std::size_t i = 0; i < generated.files.size() && i < skippedNotes.size(); ++i)
    generated.files[i].text += std::exchange(skippedNotes[i], {});

  report({ConversionStage::writingProject{}});
  const AndroidProjectWriter writer(appName, packageName, output, generated.activityName);
  for (ConversionWarning& warning :
       writer.write(generated.files, generated.entry, generated.entryIsApp, scan, stop.token()))
    warnings.add(std::move(warning));
  ProjectManifest manifest{packageName, project.string(), std::move(generated.manifestFiles)};
  const auto kotlinFiles = static_cast<int>(generated.files.size());
  // Written: the texts are not needed for the report and metadata.
  std::vector<KotlinSourceFile>().swap(generated.files);

  ConversionResult result;
  result.outputDirectory = output;
  result.appName = appName;
  result.packageName = packageName;
  result.swiftFiles = total;
  result.swiftLines = swiftLines;
  result.kotlinFiles = kotlinFiles;
  result.lostFiles = lostFiles;
  result.warnings = warnings.take();
  // Skipped source is untranslated too, though no placeholder stands for it;
  // so is the activity's content when no view can be its entry: the app
  // counts its placeholder with the others.
  result.unsupportedCount = generated.unsupportedCount + skippedCount + (generated.entry ? 0 : 1);
  result.images = static_cast<int>(scan.images.size());
  result.colors = static_cast<int>(scan.colors.size());
  result.coverage = coverageEstimate(swiftLines, result.unsupportedCount, total + scan.lostSwiftFiles, lostFiles);
  stop.check();
  writer.writeReport(result, stop);

  MetadataFile manifestFile(output, "manifest.json");
  writeManifest(manifest, [&](std::string_view piece) {
    stop.check();
    manifestFile.append(piece);
  });
  stop.check();
  manifestFile.commit();
  stop.check();
  irJsonFile.commit();
  stop.check();
  report({ConversionStage::done{}});
  return result;
}

void writeManifest(const ProjectManifest& manifest, const std::function<void(std::string_view)>& output) {
  output("{\"packageName\":" + json::quoted(manifest.packageName) + ",\"sourceRoot\":" +
         json::quoted(manifest.sourceRoot) + ",\"files\":{");
  bool first = true;
  bool escaped = false;
  for (const auto& [kotlin, swift] : manifest.files) {
    output((first ? "" : ",") + json::quoted(kotlin) + ":" + json::quoted(swift));
    first = false;
    escaped = escaped || !text::isValidUtf8(swift);
  }
  output("}");
  if (escaped) {
    output(",\"" + std::string(escapedFilesKey) + "\":{");
    first = true;
    for (const auto& [kotlin, swift] : manifest.files) {
      if (text::isValidUtf8(swift)) continue;
      output((first ? "" : ",") + json::quoted(kotlin) + ":" + json::quoted(escapedPath(swift)));
      first = false;
    }
    output("}");
  }
  output("}");
}

std::string encodeManifest(const ProjectManifest& manifest) {
  std::string text;
  writeManifest(manifest, [&](std::string_view piece) { text.append(piece); });
  return text;
}

std::optional<ProjectManifest> decodeManifest(std::string_view text) {
  const auto document = json::tryParse(text);
  if (!document) return std::nullopt;
  try {
    const json::Reader root(*document);
    ProjectManifest manifest{root.at("packageName").string(), root.at("sourceRoot").string(), {}};
    const json::Reader files = root.at("files");
    for (const auto& [kotlin, swift] : files.object().items())
      manifest.files[kotlin] = json::Reader(swift, files.path() + "." + kotlin).string();
    const auto escaped = document->find(escapedFilesKey);
    if (escaped != document->end() && escaped->is_object()) {
      for (const auto& [kotlin, swift] : escaped->items()) {
        const auto listed = manifest.files.find(kotlin);
        if (listed == manifest.files.end() || !swift.is_string()) continue;
        if (std::optional<std::string> path = unescapedPath(swift.get_ref<const std::string&>()))
          listed->second = std::move(*path);
      }
    }
    return manifest;
  } catch (const json::ReadError&) {
    return std::nullopt;
  }
}

std::optional<ProjectManifest> readManifest(const fs::path& androidProject) {
  try {
    return decodeManifest(files::readRegularFile(androidProject / ".tovrane" / "manifest.json", maxManifestBytes));
  } catch (const files::FileError&) {
    return std::nullopt;
  }
}

std::optional<std::string> trustedPackageName(const ProjectManifest& manifest) {
  static const Regex dottedIdentifiers(R"re([A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)+)re");
  if (!dottedIdentifiers.matches(manifest.packageName)) return std::nullopt;
  return manifest.packageName;
}

std::map<std::string, std::string> trustedFiles(const ProjectManifest& manifest) {
  std::map<std::string, std::string> trusted;
  for (const auto& [kotlin, swift] : manifest.files) {
    const bool plainName = text::endsWith(kotlin, ".kt") &&
                           kotlin.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
    std::error_code error;
    const bool swiftFile = swift.find('\0') == std::string::npos && text::endsWith(swift, ".swift") &&
                           fs::path(swift).is_absolute() && fs::is_regular_file(swift, error);
    if (plainName && swiftFile) trusted.emplace(kotlin, swift);
  }
  return trusted;
}

double coverageEstimate(int swiftLines, int unsupportedCount, int foundFiles, int lostFiles) {
  const double converted = foundFiles > 0 ? static_cast<double>(foundFiles - lostFiles) / foundFiles : 1.0;
  if (swiftLines == 0) return converted;
  return std::max(0.0, 1.0 - 3.0 * unsupportedCount / swiftLines) * converted;
}

std::string folderName(const fs::path& folder) {
  fs::path path = folder;
  if (!path.has_filename()) path = path.parent_path();
  return path.filename().string();
}

ConversionError ConversionError::noSwiftFiles(const fs::path& project) {
  return ConversionError(Kind::noSwiftFiles, project,
                         "Im Ordner " + folderName(project) + " wurden keine Swift-Dateien gefunden.");
}

ConversionError ConversionError::projectTooLarge(const fs::path& project, std::size_t limitBytes) {
  return ConversionError(Kind::projectTooLarge, project,
                         "Die Swift-Dateien im Ordner " + folderName(project) + " sind zusammen gr\xC3\xB6\xC3\x9F" "er als " +
                             std::to_string(limitBytes >> 20) +
                             " MB \xE2\x80\x93 so viel Quelltext kann eine Konvertierung nicht auf einmal bearbeiten.");
}

ConversionError ConversionError::outputExists(const fs::path& output) {
  return ConversionError(Kind::outputExists, output, "Der Zielordner " + output.string() + " existiert bereits.");
}

}  // namespace tovrane
