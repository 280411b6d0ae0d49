#include "core/backend/ConversionWarning.hpp"

#include <ostream>
#include <unordered_set>

#include "core/support/Text.hpp"

namespace tovrane {

const std::string& SharedText::str() const {
  static const std::string empty;
  return text_ ? *text_ : empty;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.str(); }

std::size_t distinctWarnings(const std::vector<ConversionWarning>& warnings) {
  std::unordered_set<ConversionWarning> seen;
  for (const ConversionWarning& warning : warnings) seen.insert(warning);
  return seen.size();
}

json::OrderedJson toJson(const ConversionWarning& warning) {
  json::OrderedJson object = json::OrderedJson::object();
  for (const auto& [key, text] : conversionWarningKeys) object[std::string(key)] = text(warning);
  return object;
}

ConversionWarning readConversionWarning(const json::Reader& reader) {
  // Designated initializers are evaluated in order: a missing key is named
  // as the first one missing.
  return ConversionWarning{.file = reader.at("file").string(),
                           .message = reader.at("message").string(),
                           .source = reader.at("source").string()};
}

namespace {

// "[\n  " before the first entry, ",\n  " before every other.
constexpr std::string_view firstLeadIn = "[\n  ";
constexpr std::string_view leadIn = ",\n  ";
static_assert(firstLeadIn.size() == leadIn.size());

// The warning as an element of the list: the pretty form of its object that
// json::dumpPretty gives inside the list, from its opening brace to its
// closing one.
std::string prettyListEntry(const ConversionWarning& warning) {
  std::string entry = "{";
  for (std::size_t k = 0; k < conversionWarningKeys.size(); ++k) {
    const auto& [key, text] = conversionWarningKeys[k];
    entry.append(k == 0 ? "\n    " : ",\n    ").append(json::quoted(key)).append(": ");
    entry.append(json::quoted(text(warning)));
  }
  entry += "\n  }";
  return entry;
}

}  // namespace

void writeWarningsList(const std::vector<ConversionWarning>& warnings,
                       const std::function<void(std::string_view)>& output) {
  if (warnings.empty()) {
    output("[]");
    return;
  }
  for (std::size_t i = 0; i < warnings.size(); ++i)
    output(std::string(i == 0 ? firstLeadIn : leadIn) + prettyListEntry(warnings[i]));
  output("\n]");
}

std::size_t listedSize(const ConversionWarning& warning) { return leadIn.size() + prettyListEntry(warning).size(); }

}  // namespace tovrane

std::size_t std::hash<tovrane::ConversionWarning>::operator()(
    const tovrane::ConversionWarning& warning) const noexcept {
  return tovrane::text::hashOfParts({warning.file.str(), warning.message, warning.source});
}
