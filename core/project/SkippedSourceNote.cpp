#include "core/project/SkippedSourceNote.hpp"

#include <cstdint>
#include <vector>

#include "core/backend/Placeholders.hpp"
#include "core/support/Text.hpp"

namespace tovrane {

int skippedPlaces(const SkippedSource& skipped) { return static_cast<int>((skipped.lines + 2) / 3); }

std::string skippedNote(const SkippedSource& skipped) {
  const std::vector<std::string> first = commentLines(skipped.text, 1);
  return untranslatedLine("vom Parser \xC3\xBC" "bersprungen, Zeile " + std::to_string(skipped.line),
                          static_cast<std::uint32_t>(skippedPlaces(skipped)), PlaceCount::within) +
         "\n// " + std::string(first.empty() ? "" : text::prefixGraphemes(first.front(), placeholderSourceLength)) +
         "\n";
}

}  // namespace tovrane
