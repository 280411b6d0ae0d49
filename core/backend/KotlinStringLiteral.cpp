#include "core/backend/KotlinStringLiteral.hpp"

#include "core/support/Text.hpp"

namespace tovrane {

std::string stringLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  // All escaped characters are ASCII, so a byte-wise pass cannot split a
  // multi-byte UTF-8 sequence.
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '$': out += "\\$"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  out += '"';
  return inertLiteralText(out);
}

std::string inertLiteralText(std::string_view literalText) {
  // No escape holds a slash or a parenthesis, so each one in the text is a
  // character of its own.
  std::string inert = text::replaceAll(literalText, "/*", "/\\u002A");
  inert = text::replaceAll(inert, "Unsupported(", "Unsupported\\u0028");
  return text::replaceAll(inert, "TODO(", "TODO\\u0028");
}

}  // namespace tovrane
