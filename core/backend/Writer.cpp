/*
 * Packs each written line into one text as two count bytes plus its content, and rebuilds whole
 * lines from it for every reader; text given to startLine() waits to prefix the next line().
 */
#include "core/backend/Writer.hpp"

#include <algorithm>
#include <utility>

#include "core/support/Text.hpp"

namespace tovrane {

void Writer::line(std::string_view text) {
  if (!head_.empty()) {
    // Clearing the head first lets the recursive call store head and text as one line, counted
    // into the tally once.
    std::string whole = std::exchange(head_, {});
    whole += text;
    line(whole);
    return;
  }
  if (tally_) *tally_ += text.size();
  if (text.empty()) {
    append(Line{0, 0, {}});
    return;
  }
  // A negative level indents nothing; level 40 would give 160 blanks and is capped at 128.
  const std::size_t indent = std::min(static_cast<std::size_t>(level > 0 ? level : 0) * 4, maxIndent);
  text::forEachLine(text, text::LineEnds::lf, [&](std::string_view piece) {
    // A piece that brings blanks of its own keeps them; together they stay
    // within maxIndent, so lines deeper than that all stand at maxIndent.
    std::size_t own = 0;
    while (own < piece.size() && own < maxIndent && piece[own] == ' ') ++own;
    // With indent 8 and a piece that starts with three blanks, the line keeps 11 blanks and its
    // base stays 8.
    append(Line{own + std::min(indent, maxIndent - own), indent, piece.substr(own)});
  });
}

void Writer::startLine(std::string_view head) { head_ += head; }

void Writer::append(const Line& line) {
  (text_ += static_cast<char>(line.blanks)) += static_cast<char>(line.base);
  text_.append(line.content) += '\n';
}

std::size_t Writer::lineCount() const {
  std::size_t count = 0;
  forEachStored([&](const Line&) { ++count; });
  return count;
}

std::size_t Writer::takeFirstBlanks() {
  if (empty()) return 0;
  const std::size_t blanks = front().blanks;
  // Byte 0 holds the first line's blanks, so zeroing it removes them.
  text_[0] = 0;
  return blanks;
}

std::string Writer::joined() const {
  std::string text;
  forEachLine([&](std::string_view line) { text.append(line) += '\n'; });
  if (!text.empty()) text.pop_back();
  return text;
}

std::string Writer::firstLine() const {
  std::string first;
  if (!empty()) first.assign(front().blanks, ' ').append(front().content);
  return first;
}

std::vector<std::string> Writer::lines() const {
  std::vector<std::string> lines;
  forEachLine([&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string Writer::take(std::string_view head) {
  std::string text(head);
  forEachLine([&](std::string_view line) { text.append(line) += '\n'; });
  *this = Writer(tally_);
  return text;
}

}  // namespace tovrane
