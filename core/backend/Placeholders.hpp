#pragma once
// The placeholders that stand in the Kotlin where Swift was not translated,
// as they are written and as they are counted. Each stands for a number of
// untranslated places: one, or the count of stray pieces a run folded into
// one node stood for, which the placeholder names in front of its text
// («TODO("tovrane: 40 Stellen in Folge: # # #…")»). Whoever counts the
// placeholders of a file (the repair, the figures of the app) thereby counts
// the places the conversion counted: folding a run makes the output
// smaller, never a figure of what is left to translate.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrane {

// The most places a placeholder names: a conversion counts at most one per
// byte of the source it takes.
inline constexpr std::uint32_t mostPlaces = std::uint32_t{1} << 25;

// The untranslated places an IR node stands for: its count of stray pieces,
// at least one.
std::uint32_t placesOf(std::optional<std::uint32_t> pieces);

// The text a placeholder shows for `shown` standing for `places` places:
// the run length ("40 Stellen in Folge: ") in front of a run's, unchanged
// for one place.
std::string placeholderText(std::string_view shown, std::uint32_t places);

// The code placeholder: TODO("tovrane: " + the placeholder text of the first
// 120 characters of source).
std::string codePlaceholder(std::string_view source, std::uint32_t places);

// The untranslated places the placeholders in a Kotlin text stand for: one
// per «TODO("tovrane» and per «Unsupported("», or the run length a
// placeholder names. A named length counts at most mostPlaces, and the sum
// stops at the largest int: a text someone edited cannot make it wrap.
int placeholderPlaces(std::string_view kotlin);
// total + more, stopping at the largest int: for sums over many texts.
int addPlaces(int total, int more);

}  // namespace tovrane
