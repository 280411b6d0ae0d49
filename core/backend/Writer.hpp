#pragma once
// The lines of Kotlin code as the backend writes them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tovrane {

// Collects output lines; callers raise and lower `level` around blocks. The
// lines are kept in one text, so a file of many short lines costs about its
// bytes, not a string of its own for every line; and each line's leading
// blanks are kept as their count in one byte (there are at most maxIndent),
// so deeply nested code does not hold its indentation while it is written.
//
// A line may refer to a block of lines that InlineBlocks holds (a lambda,
// say), whose further lines stand at the indentation that the writer's level
// gave the line: each line keeps that too, as its base. Lines that refer to
// blocks are read whole through InlineBlocks only; the readers here take
// them as they are kept. The texts handed to line() are counted into the
// writer's tally, when it has one.
class Writer {
 public:
  Writer() = default;
  explicit Writer(std::size_t* tally) : tally_(tally) {}

  int level = 0;

  // An empty text appends one empty line. Otherwise each piece between line
  // feeds (empty pieces included) becomes a line indented by four blanks per
  // level, up to maxIndent blanks in all. text must not lie in this writer.
  void line(std::string_view text);
  // The next text written starts with head: what is written next completes
  // the line («return » in front of an if written as a value).
  void startLine(std::string_view head);
  // Writes the line that opens a block; the block's lines go one level deeper
  // until close() writes its closing brace.
  void open(std::string_view text) {
    line(text);
    level += 1;
  }
  void close() {
    level -= 1;
    line("}");
  }

  // Counted when asked, line by line.
  std::size_t lineCount() const;
  bool empty() const { return text_.empty(); }
  // The lines joined by line feeds, without one after the last.
  std::string joined() const;
  // The first line; empty when there is none.
  std::string firstLine() const;
  // Calls visit with each line in order; a line lives until the next call.
  template <typename Visit>
  void forEachLine(Visit visit) const {
    std::string text;
    forEachStored([&](const Line& line) {
      text.assign(line.blanks, ' ').append(line.content);
      visit(std::string_view(text));
    });
  }
  // A copy of each line, in order.
  std::vector<std::string> lines() const;
  // head followed by the lines, each ended by a line feed; the writer is
  // left empty.
  std::string take(std::string_view head = {});

  // A line as it is kept: its leading blanks, its base (the blanks that the
  // further lines of a block it refers to stand at) and the rest of the line.
  struct Line {
    std::size_t blanks;
    std::size_t base;
    std::string_view content;
  };
  // Calls visit with each line as it is kept, in order.
  template <typename Visit>
  void forEachStored(Visit visit) const {
    for (std::size_t start = 0; start < text_.size();) {
      const Line line = lineAt(start);
      visit(line);
      start += line.content.size() + 3;
    }
  }
  // The first line as it is kept; the writer must not be empty.
  Line front() const { return lineAt(0); }
  // Gives back the room kept for more lines, for a writer that is held
  // until its lines are read.
  void shrink() { text_.shrink_to_fit(); }
  // The first line's blanks, which the line gives up; 0 when there is none.
  std::size_t takeFirstBlanks();
  // Appends a line as it is kept (its content holds no line feed, its
  // blanks and base are at most maxIndent).
  void append(const Line& line);

  // Where indentation stops growing. Kotlin does not read the blanks, so
  // the lines of deeply nested code all stand at this depth; real code stays
  // far above it.
  static constexpr std::size_t maxIndent = 4 * 32;
  static_assert(maxIndent <= 255, "a line's indentation is kept in one byte");

 private:
  // Per line: its blanks and its base in one byte each, the rest of the line
  // and a line feed (the rest holds none).
  std::string text_;
  // What the next text written starts with.
  std::string head_;
  std::size_t* tally_ = nullptr;

  Line lineAt(std::size_t start) const {
    const std::size_t end = text_.find('\n', start + 2);
    return Line{static_cast<unsigned char>(text_[start]), static_cast<unsigned char>(text_[start + 1]),
                std::string_view(text_).substr(start + 2, end - start - 2)};
  }
};

}  // namespace tovrane
