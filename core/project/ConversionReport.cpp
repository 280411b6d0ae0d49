// The conversion report "TOVRANE_BERICHT.md" and ".tovrane/warnings.json".
#include "core/project/AndroidProjectWriter.hpp"

#include "core/backend/Placeholders.hpp"
#include "core/support/Files.hpp"
#include "core/support/Text.hpp"
#include "core/support/Time.hpp"

#include <functional>
#include <map>
#include <unordered_set>

namespace tovrane {
namespace {

using Output = std::function<void(std::string_view)>;

// One line of source for a Markdown code span; other control characters
// (a carriage return among them) could still break the line.
std::string shortSource(std::string_view source) {
  const std::string flat = text::replaceAll(text::replaceAll(source, "\n", " "), "`", "'");
  return text::printable(text::prefixGraphemes(flat, 140));
}

// A warning's line is given once in its group. The set of lines already
// given holds pointers to the warnings rather than copies: a group may have
// millions.
struct SameWarning {
  std::size_t operator()(const ConversionWarning* warning) const noexcept {
    return std::hash<ConversionWarning>{}(*warning);
  }
  bool operator()(const ConversionWarning* a, const ConversionWarning* b) const noexcept { return *a == *b; }
};

// The report, handed to output line by line.
void writeReportText(const ConversionResult& result, std::string_view date, const Output& output) {
  const auto n = [](int value) { return std::to_string(value); };
  const auto line = [&](std::string text) {
    text += '\n';
    output(text);
  };
  // Names from the project stay on their line: a line break in a heading
  // would start Markdown of its own.
  line("# Konvertierungsbericht \xE2\x80\x93 " + text::printable(result.appName));
  line("");
  line("Erzeugt von **tovrane** am " + std::string(date) + ".");
  line("");
  line("| | |");
  line("|---|---|");
  line("| Swift-Dateien | " + n(result.swiftFiles) + " (" + text::counted(result.swiftLines, "Zeile", "Zeilen") +
       ") |");
  // Only when there are any: the table of a whole conversion stays as it was.
  if (result.lostFiles > 0) line("| Verlorene Swift-Dateien | " + n(result.lostFiles) + " |");
  line("| Kotlin-Dateien | " + n(result.kotlinFiles) + " |");
  line("| Paketname | `" + text::printable(result.packageName) + "` |");
  line("| Bilder / Farben | " + n(result.images) + " / " + n(result.colors) + " |");
  line("| Nicht \xC3\xBC" "bersetzte Stellen | " + n(result.unsupportedCount) + " |");
  line("| Gesch\xC3\xA4tzte Abdeckung | " + std::to_string(static_cast<long long>(result.coverage * 100)) + " % |");
  line("");
  line("## So \xC3\xB6" "ffnest du das Projekt");
  line("");
  line("1. Android Studio starten \xE2\x86\x92 **Open** \xE2\x86\x92 diesen Ordner w\xC3\xA4hlen.");
  line("2. Warten, bis Gradle synchronisiert hat (beim ersten Mal einige Minuten).");
  line("3. Oben einen Emulator oder ein Ger\xC3\xA4t w\xC3\xA4hlen und auf \xE2\x96\xB6\xEF\xB8\x8E klicken.");
  line("");
  // Every mark of an open place as the backend writes it, so that the text
  // names each mark the figures above count.
  const std::string anything = "\xE2\x80\xA6";
  line("Stellen, die tovrane nicht automatisch \xC3\xBC" "bersetzen konnte, sind im Code mit `" +
       codePlaceholder(anything, 1) + "`");
  line("bzw. als orangefarbener Platzhalter \xE2\x80\x9ENicht \xC3\xBC" "bersetzt\" in der App markiert.");
  line("");
  line("Swift-Code, den tovrane nur als Kommentar \xC3\xBC" "bernehmen konnte oder weglassen musste, ist mit");
  line("`" + untranslatedLine(anything, 1) + "` oder `" + untranslatedNote(anything, 1) + "` vermerkt;");
  line("diese Vermerke z\xC3\xA4hlen wie die Platzhalter zu den nicht \xC3\xBC" "bersetzten Stellen.");
  if (result.warnings.empty()) return;

  line("");
  line("## Hinweise");
  line("");
  // std::map orders the file texts bytewise, which for UTF-8 is the order of
  // Unicode scalar values.
  std::map<std::string_view, std::vector<const ConversionWarning*>> groups;
  for (const auto& warning : result.warnings) groups[warning.file.str()].push_back(&warning);
  for (const auto& [file, warnings] : groups) {
    line("### " + text::printable(file));
    line("");
    std::unordered_set<const ConversionWarning*, SameWarning, SameWarning> given;
    for (const ConversionWarning* warning : warnings) {
      if (!given.insert(warning).second) continue;
      line("- " + text::printable(warning->message) + ": `" + shortSource(warning->source) + "`");
    }
    line("");
  }
}

}  // namespace

std::string AndroidProjectWriter::reportText(const ConversionResult& result, std::string_view date) {
  std::string text;
  writeReportText(result, date, [&](std::string_view line) { text.append(line); });
  return text;
}

void AndroidProjectWriter::writeReport(const ConversionResult& result, const StopCheck& stop) const {
  // Written piece by piece, never whole in memory: with many warnings both
  // files are far larger than the source. The stop is looked at before each
  // piece.
  files::AtomicWriter report(target("TOVRANE_BERICHT.md"));
  writeReportText(result, utcNow(), [&](std::string_view piece) {
    stop.check();
    report.append(piece);
  });
  stop.check();
  report.commit();
  // Not flushed to the disk by itself: nothing reads the list back, and it
  // can be many times the size of the source.
  files::AtomicWriter list(target(".tovrane/warnings.json"), 0644, files::Flush::deferred);
  writeWarningsList(result.warnings, [&](std::string_view piece) {
    stop.check();
    list.append(piece);
  });
  stop.check();
  list.commit();
}

}  // namespace tovrane
