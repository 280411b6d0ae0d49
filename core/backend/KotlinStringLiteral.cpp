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
  return withoutCommentOpenings(out);
}

std::string withoutCommentOpenings(std::string_view literalText) {
  // No escape holds a slash, so each one in the text is a character of its own.
  return text::replaceAll(literalText, "/*", "/\\u002A");
}

}  // namespace tovrane
