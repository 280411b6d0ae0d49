#pragma once
// The placeholders that stand in the Kotlin where Swift was not translated,
// as they are written and as they are counted. Each stands for a number of
// untranslated places: one, the count of stray pieces a run folded into one
// node stood for, or a construct's own place with the pieces it holds, which
// the placeholder names in front of its text («TODO("tovrane: 40 Stellen in
// Folge: # # #…")», «Unsupported("41 Stellen: GeometryReader")»). Swift
// that is only quoted as a comment, or left out with untranslated pieces in
// it, carries a note that is counted the same way. Whoever counts the
// placeholders of a file (the repair, the figures of the app) thereby counts
// the places the conversion counted: folding a run makes the output
// smaller, never a figure of what is left to translate.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrane {

// The most places a placeholder names: a conversion counts at most one per
// byte of the source it takes.
inline constexpr std::uint32_t mostPlaces = std::uint32_t{1} << 25;

// The untranslated places an IR node stands for: its count of stray pieces,
// at least one.
std::uint32_t placesOf(std::optional<std::uint32_t> pieces);
// The places of a construct the backend cannot translate, with the
// untranslated pieces it holds: its own one and those, at most mostPlaces.
std::uint32_t placesWith(std::uint32_t pieces);

// How a placeholder names the places it stands for: a run of stray pieces
// in a row, or a construct together with the untranslated pieces it holds.
enum class PlaceCount { run, within };

// The text a placeholder shows for `shown` standing for `places` places:
// the count in front ("40 Stellen in Folge: " for a run, "41 Stellen: " for
// a construct holding 40 pieces), unchanged for one place, unless shown
// begins as if it named a count: then "1 Stelle: " goes in front.
std::string placeholderText(std::string_view shown, std::uint32_t places, PlaceCount count = PlaceCount::run);
// Whether text is a code placeholder on its own, possibly followed by the
// notes of what it leaves out: a value of no type (Kotlin's Nothing), which
// Kotlin takes only where the type it must have is clear.
bool isBarePlaceholder(std::string_view text);
// How many characters of the Swift text a placeholder or a note quotes.
inline constexpr std::size_t placeholderSourceLength = 120;
// The code placeholder: TODO("tovrane: " + the placeholder text of the first
// placeholderSourceLength characters of source).
std::string codePlaceholder(std::string_view source, std::uint32_t places);

// A code placeholder that begins text, standing for a larger whole than it
// was written for: the same placeholder, for as many places, quoting
// `source` (the whole's Swift), with what followed it in text kept. Text
// that begins with no code placeholder is returned as it is.
std::string requotedPlaceholder(std::string_view text, std::string_view source);
// Text from outside (Swift source, a name, a path) as it may stand in a
// Kotlin comment, a line or a block comment alike: on one line (each run of
// line ends, of any kind, becomes one blank), without "/*" or "*/" (a blank
// goes between their two characters), so that the comment can neither end
// early nor nest, and with a blank inside each placeholder or note it holds,
// so that it counts as none. Other control characters, bidirectional
// controls and bytes that are not UTF-8 become U+FFFD; tabs stay.
std::string commentText(std::string_view text);
// The first `most` lines of text that are not empty, each as commentText
// gives it: text is split at every line end (CR LF is one).
std::vector<std::string> commentLines(std::string_view text, std::size_t most);

// Notes, for Swift that is left out of the Kotlin or only quoted in it, in
// a comment: the line «// tovrane: nicht übersetzt (<placeholder text of
// what>):» over a quoted declaration, and the block comment «/* tovrane:
// nicht übersetzt (<placeholder text of what>) */», which can stand inside
// any line, for what is left out without a quote (a member, a modifier, the
// untranslated pieces in what a construct leaves out). What goes through
// commentText.
std::string untranslatedLine(std::string_view what, std::uint32_t places, PlaceCount count = PlaceCount::run);
std::string untranslatedNote(std::string_view what, std::uint32_t places);

// The untranslated places the placeholders and notes in a Kotlin text stand
// for: one per «TODO("tovrane» and per «Unsupported("» where it starts a
// name (not in «showUnsupported("x")»), and per note (a line
// note counts only as the first thing on its line, or in a comment block
// of Kotlin), or the count a placeholder or note names. A named count
// counts at most mostPlaces, and the sum stops at the largest int: a text
// someone edited cannot make it wrap.
int placeholderPlaces(std::string_view kotlin);
// total + more, stopping at the largest int: for sums over many texts.
int addPlaces(int total, int more);

}  // namespace tovrane
