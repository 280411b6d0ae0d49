#include "core/backend/ConversionWarning.hpp"

#include "core/support/Text.hpp"

namespace tovrane {

json::OrderedJson toJson(const ConversionWarning& warning) {
  json::OrderedJson object = json::OrderedJson::object();
  for (const auto& [key, field] : conversionWarningKeys) object[std::string(key)] = warning.*field;
  return object;
}

ConversionWarning readConversionWarning(const json::Reader& reader) {
  ConversionWarning warning;
  for (const auto& [key, field] : conversionWarningKeys) warning.*field = reader.at(key).string();
  return warning;
}

}  // namespace tovrane

std::size_t std::hash<tovrane::ConversionWarning>::operator()(
    const tovrane::ConversionWarning& warning) const noexcept {
  return tovrane::text::hashOfParts({warning.file, warning.message, warning.source});
}
