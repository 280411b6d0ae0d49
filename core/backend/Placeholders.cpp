#include "core/backend/Placeholders.hpp"

#include <algorithm>
#include <limits>

#include "core/backend/KotlinStringLiteral.hpp"
#include "core/backend/WarningList.hpp"
#include "core/support/Text.hpp"

namespace tovrane {
namespace {

// How many characters of the Swift text a code placeholder shows.
constexpr std::size_t placeholderSourceLength = 120;

constexpr std::string_view codeMarker = "TODO(\"tovrane";
constexpr std::string_view viewMarker = "Unsupported(\"";
// What follows the code marker before the placeholder text.
constexpr std::string_view codeLead = ": ";
// What follows a run length in a placeholder text.
constexpr std::string_view runEnd = ": ";

// The places the placeholder whose text starts `text` stands for: the run
// length it names, written as placeholderText writes it, else one.
std::uint32_t placesNamedAt(std::string_view text) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < text.size() && i < 10 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  if (value < 2 || value > mostPlaces) return 1;
  const auto places = static_cast<std::uint32_t>(value);
  return text.starts_with(placeholderText({}, places)) ? places : 1;
}

}  // namespace

std::uint32_t placesOf(std::optional<std::uint32_t> pieces) { return std::max<std::uint32_t>(pieces.value_or(1), 1); }

std::string placeholderText(std::string_view shown, std::uint32_t places) {
  const std::string run = runLength(places);
  return run.empty() ? std::string(shown) : run + std::string(runEnd) + std::string(shown);
}

std::string codePlaceholder(std::string_view source, std::uint32_t places) {
  const std::string shown = placeholderText(text::prefixGraphemes(source, placeholderSourceLength), places);
  return "TODO(" + stringLiteral("tovrane" + std::string(codeLead) + shown) + ")";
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
  return total;
}

}  // namespace tovrane
