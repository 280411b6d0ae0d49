#pragma once
// One problem met while translating, as the conversion result, the warnings
// file, the report and the project history carry it.
#include <array>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/Json.hpp"

namespace tovrane {

// A text that many values hold, such as the path of a file with many
// warnings: copies share one string, so a copy costs the same whatever the
// text's length. The text never changes; the empty one takes no storage.
class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}  // NOLINT
  SharedText(const char* text) : SharedText(std::string(text)) {}                                  // NOLINT

  const std::string& str() const;
  operator const std::string&() const { return str(); }  // NOLINT
  // Whether both are copies of one shared string.
  bool sharesWith(const SharedText& other) const { return text_ == other.text_; }

  friend bool operator==(const SharedText& a, const SharedText& b) { return a.str() == b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& text);

 private:
  std::shared_ptr<const std::string> text_;
};

// The IR file (path relative to the project), a German message naming the
// problem and the Swift text concerned. The warnings of one file share its
// path.
struct ConversionWarning {
  SharedText file;
  std::string message;
  std::string source;
  bool operator==(const ConversionWarning&) const = default;
};

// The JSON keys of a warning and the texts they hold, in sorted order.
struct ConversionWarningKey {
  std::string_view key;
  const std::string& (*text)(const ConversionWarning&);
};
inline constexpr std::array<ConversionWarningKey, 3> conversionWarningKeys{{
    {"file", [](const ConversionWarning& warning) -> const std::string& { return warning.file.str(); }},
    {"message", [](const ConversionWarning& warning) -> const std::string& { return warning.message; }},
    {"source", [](const ConversionWarning& warning) -> const std::string& { return warning.source; }},
}};

// How many of warnings differ: a construct warned about again at every place
// it is used, with the same file, message and source, counts once, as the
// report and the app list it.
std::size_t distinctWarnings(const std::vector<ConversionWarning>& warnings);

// {"file", "message", "source"}, in that (sorted) order.
json::OrderedJson toJson(const ConversionWarning& warning);
// Reads the object written by toJson; all three keys must be strings.
// Throws json::ReadError naming the offending path.
ConversionWarning readConversionWarning(const json::Reader& reader);

// ".tovrane/warnings.json", handed to output one warning at a time: the
// pretty form of the whole list that json::dumpPretty gives, keys sorted.
void writeWarningsList(const std::vector<ConversionWarning>& warnings,
                       const std::function<void(std::string_view)>& output);
// What the warning adds to that list: its entry and the line break and
// indentation that lead to it.
std::size_t listedSize(const ConversionWarning& warning);

}  // namespace tovrane

// Over the same three fields as equality, so equal warnings hash alike: the
// history and the warnings list keep warnings in hashed sets.
template <>
struct std::hash<tovrane::ConversionWarning> {
  std::size_t operator()(const tovrane::ConversionWarning& warning) const noexcept;
};
