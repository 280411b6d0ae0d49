#include "core/backend/Placeholders.hpp"

#include <algorithm>
#include <limits>

#include "core/backend/KotlinStringLiteral.hpp"
#include "core/backend/WarningList.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

constexpr std::string_view codeMarker = "TODO(\"tovrane";
constexpr std::string_view viewMarker = "Unsupported(\"";
// The note's words, behind the opening of a line or a block comment.
constexpr std::string_view noteMarker = "tovrane: nicht \xC3\xBC" "bersetzt (";
constexpr std::string_view lineCommentOpening = "// ";
constexpr std::string_view blockCommentOpening = "/* ";
// What follows the code marker before the placeholder text.
constexpr std::string_view codeLead = ": ";
// What follows a count of places in a placeholder text.
constexpr std::string_view countEnd = ": ";

// The places the placeholder whose text starts `text` stands for: the count
// it names, written as placeholderText writes it, else one.
std::uint32_t placesNamedAt(std::string_view text) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < text.size() && i < 10 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  if (value < 2 || value > mostPlaces) return 1;
  const auto places = static_cast<std::uint32_t>(value);
  const bool named = text.starts_with(placeholderText({}, places, PlaceCount::run)) ||
                     text.starts_with(placeholderText({}, places, PlaceCount::within));
  return named ? places : 1;
}

}  // namespace

std::uint32_t placesOf(std::optional<std::uint32_t> pieces) { return std::max<std::uint32_t>(pieces.value_or(1), 1); }

std::uint32_t placesWith(std::uint32_t pieces) { return std::min(pieces, mostPlaces - 1) + 1; }

std::string placeholderText(std::string_view shown, std::uint32_t places, PlaceCount count) {
  const std::string named = count == PlaceCount::run ? runLength(places) : withinLength(places);
  return named.empty() ? std::string(shown) : named + std::string(countEnd) + std::string(shown);
}

std::string codePlaceholder(std::string_view source, std::uint32_t places) {
  const std::string shown = placeholderText(text::prefixGraphemes(source, placeholderSourceLength), places);
  return "TODO(" + stringLiteral("tovrane" + std::string(codeLead) + shown) + ")";
}

std::string untranslatedLine(std::string_view what, std::uint32_t places, PlaceCount count) {
  return std::string(lineCommentOpening) + std::string(noteMarker) + placeholderText(what, places, count) + "):";
}

std::string untranslatedNote(std::string_view what, std::uint32_t places) {
  return std::string(blockCommentOpening) + std::string(noteMarker) +
         placeholderText(what, places, PlaceCount::within) + ") */";
}

int addPlaces(int total, int more) {
  return static_cast<int>(std::min<long long>(static_cast<long long>(total) + more, std::numeric_limits<int>::max()));
}

int placeholderPlaces(std::string_view kotlin) {
  int total = 0;
  const auto count = [&](std::string_view marker, std::string_view lead) {
    for (auto at = kotlin.find(marker); at != std::string_view::npos; at = kotlin.find(marker, at + marker.size())) {
      const std::string_view text = kotlin.substr(at + marker.size());
      const std::uint32_t places = text.starts_with(lead) ? placesNamedAt(text.substr(lead.size())) : 1;
      total = addPlaces(total, static_cast<int>(places));
    }
  };
  count(codeMarker, codeLead);
  count(viewMarker, {});
  // A note counts behind the opening of a block comment, or of a line
  // comment that stands alone on its line: a note quoted in a comment block
  // («// // tovrane: …») is Swift text, not one.
  for (auto at = kotlin.find(noteMarker); at != std::string_view::npos;
       at = kotlin.find(noteMarker, at + noteMarker.size())) {
    const std::string_view before = kotlin.substr(0, at);
    const bool block = before.ends_with(blockCommentOpening);
    bool line = false;
    if (before.ends_with(lineCommentOpening)) {
      const std::string_view lead = before.substr(0, before.size() - lineCommentOpening.size());
      // npos + 1 is 0: the text's first line.
      line = lead.substr(lead.rfind('\n') + 1).find_first_not_of(' ') == std::string_view::npos;
    }
    if (block || line) total = addPlaces(total, static_cast<int>(placesNamedAt(kotlin.substr(at + noteMarker.size()))));
  }
  return total;
}

}  // namespace tovrane
