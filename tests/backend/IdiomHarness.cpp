/*
 * Converts an idiom's Swift into Kotlin the way the converter does, and lays the result out for
 * the Kotlin compiler. convertIdiom splits the Swift at its file marks and parses every file
 * against one shared table of written types. It then merges extensions, collects symbols once for
 * the whole module and emits each file through a single emitter, whose count and warnings are read
 * only after every file is emitted. writeIdiomSources calls convertIdiom for each idiom and adds a
 * probe file and a shared main, and kotlinChecks then runs the external check script over that
 * folder.
 */
#include "tests/backend/IdiomHarness.hpp"

#include <chrono>
#include <string_view>

#include "core/backend/KotlinBackend.hpp"
#include "core/backend/SymbolCollector.hpp"
#include "core/frontend/SwiftFrontend.hpp"
#include "core/project/Converter.hpp"
#include "core/support/Files.hpp"
#include "core/support/Host.hpp"
#include "core/support/Process.hpp"

namespace tovrane::testsupport {

namespace {

constexpr std::string_view fileMark = "// file: ";

// The idiom's Swift files: (path, text), split at the file marks.
std::vector<std::pair<std::string, std::string>> swiftFiles(const Idiom& idiom) {
  // Example: for idiom «x», «a\n// file: B.swift\nb\n» gives («x.swift», «a\n») and («B.swift»,
  // «b\n»). Text before a mark is kept only when it is not empty, but the last file is always
  // kept, even when it is empty.
  std::vector<std::pair<std::string, std::string>> files;
  std::string_view rest = idiom.swift;
  std::string path = std::string(idiom.name) + ".swift";
  std::string text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // Each line keeps its newline, so a file's text is its source unchanged; a last line without
    // one runs to the end.
    const std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    rest.remove_prefix(line.size());
    if (line.starts_with(fileMark)) {
      if (!text.empty()) files.emplace_back(path, std::exchange(text, {}));
      // The path is taken from the mark's own line, and the line end and trailing spaces are
      // trimmed, so «// file: B.swift \n» names «B.swift».
      path = std::string(line.substr(fileMark.size()));
      while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.pop_back();
      continue;
    }
    text += line;
  }
  files.emplace_back(path, text);
  return files;
}

std::string packageOf(const Idiom& idiom) { return std::string("idioms.") + idiom.name; }

// The Kotlin's code without its comments and the contents of its string
// and character literals, which may hold any text.
std::string codeOf(std::string_view kotlin) {
  std::string code;
  std::size_t i = 0;
  const auto skipPast = [&](std::string_view end) {
    const std::size_t found = kotlin.find(end, i);
    i = found == std::string_view::npos ? kotlin.size() : found + end.size();
  };
  // Each comment, triple-quoted string or quoted literal is replaced by one space, so the tokens
  // on either side stay apart. Example: «f("<>") // x» gives «f( )» followed by two spaces.
  while (i < kotlin.size()) {
    const std::string_view rest = kotlin.substr(i);
    if (rest.starts_with("//")) {
      skipPast("\n");
    } else if (rest.starts_with("/*")) {
      skipPast("*/");
    } else if (rest.starts_with("\"\"\"")) {
      // The opening quotes are skipped first, so the search for the closing three cannot match
      // them.
      i += 3;
      skipPast("\"\"\"");
    } else if (rest.front() == '"' || rest.front() == '\'') {
      const char quote = rest.front();
      for (++i; i < kotlin.size() && kotlin[i] != quote; ++i) {
        // A backslash skips the character after it, so an escaped quote does not end the literal.
        if (kotlin[i] == '\\') ++i;
      }
      ++i;
    } else {
      code += rest.front();
      ++i;
      continue;
    }
    code += ' ';
  }
  return code;
}

}  // namespace

std::string ConvertedIdiom::joined() const {
  std::string all;
  for (const auto& [name, text] : files) all += text;
  return all;
}

ConvertedIdiom convertIdiom(const Idiom& idiom) {
  IRModule parsed;
  auto written = std::make_shared<WrittenTypes>();
  for (const auto& [path, text] : swiftFiles(idiom)) parsed.files.push_back(SwiftFrontend().parse(text, path, *written));
  // Extensions are merged across all files first, and symbols are then collected from the merged
  // module rather than file by file.
  const auto merged = std::make_shared<const IRModule>(SymbolCollector::mergeExtensions(std::move(parsed), "Idioms"));
  KotlinEmitter emitter(SymbolCollector::collect(merged, "Idioms", std::move(written)), packageOf(idiom));
  ConvertedIdiom converted;
  std::vector<std::string> taken;
  for (const IRFile& file : merged->files) {
    // taken holds every Kotlin name given so far in this idiom, and it is passed in so
    // kotlinFileName can see them.
    std::string name = TovraneConverter::kotlinFileName(file.path, taken);
    taken.push_back(name);
    converted.files.emplace_back(std::move(name), emitter.emitFile(file));
    // Kotlin writes no empty type arguments: a type that cannot be written
    // whole is left to Kotlin's inference.
    EXPECT_EQ(codeOf(converted.files.back().second).find("<>"), std::string::npos)
        << idiom.name << ": empty type arguments\n" << converted.files.back().second;
  }
  // These are read after the loop, so the count and the warnings cover every file of the idiom.
  converted.counted = emitter.unsupportedCount;
  for (const ConversionWarning& warning : emitter.warnings) converted.warnings.push_back(warning.message);
  return converted;
}

void writeIdiomSources(const std::vector<Idiom>& idioms, const std::filesystem::path& folder) {
  std::string main = "package idioms\n\nfun main() {\n    val failed = mutableListOf<String>()\n";
  for (const Idiom& idiom : idioms) {
    const std::filesystem::path rowFolder = folder / idiom.name;
    for (const auto& [name, text] : convertIdiom(idiom).files) files::writeFile(rowFolder / name, text);
    const std::string_view probe = idiom.probe;
    files::writeFile(rowFolder / "IdiomProbe.kt", "package " + packageOf(idiom) +
                                                      "\n\nimport androidx.compose.runtime.*\nimport tovrane.runtime.*\n" +
                                                      std::string(probe) + "\n");
    // Only a probe that declares «fun probe()» is called from main. Probes with only composables,
    // and the empty default, are just compiled.
    if (probe.find("fun probe()") != std::string_view::npos) {
      // A Throwable from one probe is recorded under the idiom's name, and the remaining probes
      // still run.
      main += "    try { " + packageOf(idiom) + ".probe() } catch (e: Throwable) { failed += \"" + idiom.name +
              ": \" + e }\n";
    }
  }
  // After listing every failure, the run exits with status 1, so the check sees a failing run.
  main +=
      "    failed.forEach { System.err.println(\"probe failed: \" + it) }\n"
      "    if (failed.isNotEmpty()) kotlin.system.exitProcess(1)\n}\n";
  files::writeFile(folder / "IdiomMain.kt", main);
}

testing::AssertionResult kotlinChecks(const char* check, const std::filesystem::path& folder, bool runProbes) {
  process::Spec spec;
  spec.program = "/bin/bash";
  spec.arguments = {check};
  // The run arguments go before the folder, which is always the last argument.
  if (runProbes) spec.arguments.insert(spec.arguments.end(), {"--run", "idioms.IdiomMainKt"});
  spec.arguments.push_back(folder.string());
  spec.environment = Host::system().environment();
  spec.input = process::Input::null;
  spec.timeout = std::chrono::minutes(30);
  const process::Result result = process::run(spec);
  // A zero status counts only if the process was neither signaled nor timed out. Otherwise the
  // output becomes the failure message.
  if (result.status == 0 && !result.signaled && !result.timedOut) return testing::AssertionSuccess();
  return testing::AssertionFailure() << result.output;
}

}  // namespace tovrane::testsupport
