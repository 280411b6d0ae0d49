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

// The markers the count looks for, each with where commentText puts a blank
// into it: "TODO (\"tovrane", "Unsupported (\"", "tovrane : nicht …".
struct Marker {
  std::string_view text;
  std::size_t blankAt;
};
constexpr Marker markers[] = {{codeMarker, 4}, {viewMarker, 11}, {noteMarker, 7}};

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

// Whether a byte may be part of a Kotlin name before a marker: a letter, a
// digit, "_", or a byte of a character beyond ASCII (Kotlin's names take
// letters of any script).
bool isNamePart(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::uint32_t placesOf(std::optional<std::uint32_t> pieces) { return std::max<std::uint32_t>(pieces.value_or(1), 1); }

std::uint32_t placesWith(std::uint32_t pieces) { return std::min(pieces, mostPlaces - 1) + 1; }

std::string placeholderText(std::string_view shown, std::uint32_t places, PlaceCount count) {
  std::string named = count == PlaceCount::run ? runLength(places) : withinLength(places);
  // Swift that begins like a count ("99 Stellen: …") is not read as one.
  if (named.empty() && placesNamedAt(shown) > 1) named = text::counted(1, "Stelle", "Stellen");
  return named.empty() ? std::string(shown) : named + std::string(countEnd) + std::string(shown);
}

std::string commentText(std::string_view text) {
  const std::string valid = text::decodeLossy(text);
  std::string out;
  out.reserve(valid.size());
  bool inBreak = false;
  for (std::string_view rest = valid; !rest.empty();) {
    std::size_t length = 0;
    const char32_t c = text::firstScalar(rest, &length);
    const std::string_view character = rest.substr(0, length);
    rest.remove_prefix(length);
    // Kotlin ends a line at LF, CR LF and a lone CR; editors also at the
    // other line ends, where a reader would take the rest for code.
    const bool lineEnd = text::isNewline(c);
    if (lineEnd && !inBreak) out += ' ';
    inBreak = lineEnd;
    if (lineEnd) continue;
    if ((c == '*' && out.ends_with('/')) || (c == '/' && out.ends_with('*'))) out += ' ';
    if (c == '\t') out += '\t';
    else out += text::printable(character);
  }
  for (const Marker& marker : markers) {
    const std::string defused =
        std::string(marker.text.substr(0, marker.blankAt)) + " " + std::string(marker.text.substr(marker.blankAt));
    out = text::replaceAll(out, marker.text, defused);
  }
  return out;
}

namespace {

// The length of the code placeholder that begins text, to its closing
// parenthesis; none where text begins with none.
std::optional<std::size_t> leadingPlaceholderLength(std::string_view text) {
  if (!text.starts_with(codeMarker)) return std::nullopt;
  // The end of its string literal: the first quote no backslash escapes.
  std::size_t at = codeMarker.size();
  while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
  if (at + 1 >= text.size() || text[at + 1] != ')') return std::nullopt;
  return at + 2;
}

}  // namespace

bool isBarePlaceholder(std::string_view text) {
  const std::optional<std::size_t> length = leadingPlaceholderLength(text);
  if (!length) return false;
  for (std::string_view rest = text.substr(*length); !rest.empty();) {
    if (!rest.starts_with(" /* ")) return false;
    const std::size_t end = rest.find(" */");
    if (end == std::string_view::npos) return false;
    rest.remove_prefix(end + 3);
  }
  return true;
}

std::string codePlaceholder(std::string_view source, std::uint32_t places) {
  const std::string shown = placeholderText(text::prefixGraphemes(source, placeholderSourceLength), places);
  return "TODO(" + stringLiteral("tovrane" + std::string(codeLead) + shown) + ")";
}

std::string requotedPlaceholder(std::string_view text, std::string_view source) {
  const std::optional<std::size_t> length = leadingPlaceholderLength(text);
  if (!length) return std::string(text);
  const int places = placeholderPlaces(text.substr(0, *length));
  return codePlaceholder(source, static_cast<std::uint32_t>(places)) + std::string(text.substr(*length));
}

std::vector<std::string> commentLines(std::string_view text, std::size_t most) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= text.size() && lines.size() < most;) {
    std::size_t length = 1;
    if (at < text.size() && !text::isNewline(text::firstScalar(text.substr(at), &length))) {
      at += std::max<std::size_t>(length, 1);
      continue;
    }
    if (at > start) lines.push_back(commentText(text.substr(start, at - start)));
    if (text.substr(at).starts_with("\r\n")) length = 2;
    at += std::max<std::size_t>(length, 1);
    start = at;
  }
  return lines;
}

std::string untranslatedLine(std::string_view what, std::uint32_t places, PlaceCount count) {
  return std::string(lineCommentOpening) + std::string(noteMarker) + placeholderText(commentText(what), places, count) +
         "):";
}

std::string untranslatedNote(std::string_view what, std::uint32_t places) {
  return std::string(blockCommentOpening) + std::string(noteMarker) +
         placeholderText(commentText(what), places, PlaceCount::within) + ") */";
}

int addPlaces(int total, int more) {
  return static_cast<int>(std::min<long long>(static_cast<long long>(total) + more, std::numeric_limits<int>::max()));
}

int placeholderPlaces(std::string_view kotlin) {
  int total = 0;
  const auto count = [&](std::string_view marker, std::string_view lead) {
    for (auto at = kotlin.find(marker); at != std::string_view::npos; at = kotlin.find(marker, at + marker.size())) {
      // Only where the marker starts a name: «showUnsupported("x")» calls
      // a function of the app's own.
      if (at > 0 && isNamePart(kotlin[at - 1])) continue;
      const std::string_view text = kotlin.substr(at + marker.size());
      const std::uint32_t places = text.starts_with(lead) ? placesNamedAt(text.substr(lead.size())) : 1;
      total = addPlaces(total, static_cast<int>(places));
    }
  };
  count(codeMarker, codeLead);
  count(viewMarker, {});
  // A note counts behind the opening of a block comment, or of a line
  // comment that stands alone on its line, also in a comment block of Kotlin
  // («// // tovrane: …», an operator function's body). Swift that holds the
  // note's words is quoted with them broken (commentText).
  for (auto at = kotlin.find(noteMarker); at != std::string_view::npos;
       at = kotlin.find(noteMarker, at + noteMarker.size())) {
    const std::string_view before = kotlin.substr(0, at);
    const bool block = before.ends_with(blockCommentOpening);
    bool line = false;
    if (before.ends_with(lineCommentOpening)) {
      // npos + 1 is 0: the text's first line.
      std::string_view lead = before.substr(0, before.size() - lineCommentOpening.size());
      lead = lead.substr(lead.rfind('\n') + 1);
      for (lead = text::trimBlanks(lead); lead.starts_with("//"); lead = text::trimBlanks(lead.substr(2))) {
      }
      line = lead.empty();
    }
    if (block || line) total = addPlaces(total, static_cast<int>(placesNamedAt(kotlin.substr(at + noteMarker.size()))));
  }
  return total;
}

}  // namespace tovrane
