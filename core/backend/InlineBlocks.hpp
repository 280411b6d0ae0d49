#pragma once
// Blocks of Kotlin that stand inside a line of the code around them, held
// once while a file is written and put in place when its text is put
// together.
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/backend/Writer.hpp"

namespace tovrane {

// The lines of lambdas and other blocks that stand inside a line of the code
// around them: a lambda passed to a call, a view passed as an argument, an if
// written as a value, an operator function quoted as comment lines. Each
// block is written once, into a writer of its own, and held here; the line
// around it, or a line of another block, refers to it by a token. A file's
// text is put together once, at the end: however deep blocks nest, no line
// is copied into the block around it, and the indentation of deep lines is
// written out only then.
//
// A block's first line continues the line that refers to it; each further
// line stands at that line's base plus its own blanks (at most
// Writer::maxIndent in all), as if the block's text had been written into
// the line. In a quoted block, each line is a line comment: "// " and the
// line with its own blanks, behind the base.
//
// A token is two bytes that UTF-8 never holds around the block's number, so
// no text translated from Swift can be taken for one; and a token refers
// only to blocks held before the one it stands in.
class InlineBlocks {
 public:
  // What lines come to once the blocks they refer to are put in.
  struct Summary {
    std::size_t lines = 0;
    // Each run of letters, digits and underscores right after an '@'. A
    // block begins with a brace, a label or a keyword and ends with a brace,
    // so no such run goes into or out of a block.
    std::set<std::string, std::less<>> atWords;
    // Whether "@" + word occurs, for a word of letters, digits and underscores.
    bool mentions(std::string_view word) const;
  };

  // Sums up writer's lines with the blocks they refer to. The words of those
  // blocks move into the summary: a block stands in the lines of one writer.
  Summary summarize(const Writer& writer);
  // Holds block with its summary; returns the token that stands for it.
  std::string hold(Writer block, Summary summary, bool quoted = false);
  // block's text as it stands in a line at indentation 0, with the blocks
  // its lines refer to put in.
  std::string text(const Writer& block, bool quoted = false) const;
  // head followed by writer's lines, each ended by a line feed, with every
  // block put in, in one text of just that size.
  std::string take(const Writer& writer, std::string_view head) const;
  // Forgets every block: the tokens handed out refer to nothing any more.
  void clear() { blocks_.clear(); }

 private:
  struct Block {
    Writer lines;
    std::size_t lineCount;
    std::set<std::string, std::less<>> atWords;
    bool quoted;
  };
  std::vector<Block> blocks_;

  // Writes content, a line of a writer whose tokens may refer to the blocks
  // before limit, with those blocks put in. lead: what each further line
  // starts with, before its blanks; base: the blanks those stand at.
  template <typename Out>
  void putContent(Out& out, std::string_view content, std::size_t limit, std::string& lead,
                  std::size_t base) const;
  // Writes lines as a block that stands inside a line, as described above.
  template <typename Out>
  void putBlock(Out& out, const Writer& lines, bool quoted, std::size_t limit, std::string& lead,
                std::size_t base) const;
};

// A file's Kotlin held as its lines and the blocks they refer to until it
// is written: deep lines keep their indentation as a count, so what is held
// can be a small part of the text.
struct HeldText {
  std::string head;
  Writer lines;
  InlineBlocks blocks;
  // head, then the lines with every block put in.
  std::string text() const { return blocks.take(lines, head); }
};

}  // namespace tovrane
