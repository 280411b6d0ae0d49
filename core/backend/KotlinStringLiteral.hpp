#pragma once
// Kotlin string literals for texts that generated code carries verbatim
// (placeholder sources, colour names). The literal stays on one line, no
// text can end it early or start a string template inside it, and none
// holds "/*" or a placeholder's name followed by "(": whoever counts the
// placeholders and notes in a Kotlin text («/* tovrane: nicht übersetzt (…)
// */», «Unsupported("…")», which the closing quote of a string ending in
// «Unsupported(» would complete) never takes a string's words for one.
#include <string>
#include <string_view>

namespace tovrane {

// The text between double quotes, with the quote, the backslash and the
// dollar sign escaped by a backslash and line feed and carriage return
// written as \n and \r, the star of "/*" as \u002A and the parenthesis of
// "Unsupported(" and "TODO(" as \u0028. Every other byte is copied unchanged.
std::string stringLiteral(std::string_view text);
// The text of a string literal (escaped, without its quotes and templates)
// with the star of each "/*" written as \u002A and the parenthesis after
// each "Unsupported" and "TODO" as \u0028.
std::string inertLiteralText(std::string_view literalText);

}  // namespace tovrane
