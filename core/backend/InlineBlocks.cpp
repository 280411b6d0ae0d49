#include "core/backend/InlineBlocks.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace tovrane {
namespace {

constexpr char tokenOpen = '\xFF';
constexpr char tokenClose = '\xFE';
constexpr std::string_view quote = "// ";

// The number of the block a token at `at` refers to, and where the token
// ends; none when there is no token of a block before limit.
std::optional<std::pair<std::size_t, std::size_t>> tokenAt(std::string_view content, std::size_t at,
                                                           std::size_t limit) {
  std::size_t index = 0;
  std::size_t end = at + 1;
  for (; end < content.size() && content[end] >= '0' && content[end] <= '9'; ++end) {
    index = index * 10 + static_cast<std::size_t>(content[end] - '0');
    if (index >= limit) return std::nullopt;
  }
  if (end == at + 1 || end >= content.size() || content[end] != tokenClose) return std::nullopt;
  return std::pair{index, end + 1};
}

bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

using Words = std::set<std::string, std::less<>>;

// Moves the words of from into into, the smaller set into the larger, so
// that a word moves at most a logarithmic number of times however deep it
// stands.
void mergeWords(Words& into, Words& from) {
  if (into.size() < from.size()) into.swap(from);
  into.merge(from);
  from.clear();
}

// Counts the bytes written instead of writing them: the first pass of take
// learns the text's size.
struct Counter {
  std::size_t size = 0;
  void append(std::string_view text) { size += text.size(); }
  void append(std::size_t count, char) { size += count; }
  void push_back(char) { ++size; }
};

std::size_t indented(std::size_t base, std::size_t blanks) { return std::min(base + blanks, Writer::maxIndent); }

}  // namespace

bool InlineBlocks::Summary::mentions(std::string_view word) const {
  const auto found = atWords.lower_bound(word);
  return found != atWords.end() && found->starts_with(word);
}

InlineBlocks::Summary InlineBlocks::summarize(const Writer& writer) {
  Summary summary;
  writer.forEachStored([&](const Writer::Line& line) {
    summary.lines += 1;
    const std::string_view content = line.content;
    for (std::size_t at = 0; at < content.size();) {
      if (content[at] == '@') {
        std::size_t end = at + 1;
        while (end < content.size() && isWordCharacter(content[end])) ++end;
        if (end > at + 1) summary.atWords.emplace(content.substr(at + 1, end - at - 1));
        at = end;
      } else if (const auto token = content[at] == tokenOpen ? tokenAt(content, at, blocks_.size()) : std::nullopt) {
        Block& block = blocks_[token->first];
        summary.lines += block.lineCount - 1;
        mergeWords(summary.atWords, block.atWords);
        at = token->second;
      } else {
        ++at;
      }
    }
  });
  return summary;
}

std::string InlineBlocks::hold(Writer block, Summary summary, bool quoted) {
  // The blanks the first line starts with stand in front of the token: where
  // it starts a line, they count as that line's own, as the text's would.
  std::string token(quoted ? 0 : block.takeFirstBlanks(), ' ');
  block.shrink();
  token += tokenOpen;
  token += std::to_string(blocks_.size());
  token += tokenClose;
  blocks_.push_back(Block{std::move(block), summary.lines, std::move(summary.atWords), quoted});
  return token;
}

template <typename Out>
void InlineBlocks::putContent(Out& out, std::string_view content, std::size_t limit, std::string& lead,
                              std::size_t base) const {
  for (std::size_t at = 0; at < content.size();) {
    const std::size_t mark = std::min(content.find(tokenOpen, at), content.size());
    out.append(content.substr(at, mark - at));
    if (mark == content.size()) return;
    if (const auto token = tokenAt(content, mark, limit)) {
      const Block& block = blocks_[token->first];
      putBlock(out, block.lines, block.quoted, token->first, lead, base);
      at = token->second;
    } else {
      out.push_back(tokenOpen);
      at = mark + 1;
    }
  }
}

template <typename Out>
void InlineBlocks::putBlock(Out& out, const Writer& lines, bool quoted, std::size_t limit, std::string& lead,
                            std::size_t base) const {
  const std::size_t outerLead = lead.size();
  if (quoted) lead.append(base, ' ').append(quote);
  bool first = true;
  lines.forEachStored([&](const Writer::Line& line) {
    if (!std::exchange(first, false)) {
      out.push_back('\n');
      out.append(lead);
      if (!quoted) out.append(indented(base, line.blanks) - line.blanks, ' ');
    } else if (quoted) {
      out.append(quote);
    }
    out.append(line.blanks, ' ');
    putContent(out, line.content, limit, lead, quoted ? line.base : indented(base, line.base));
  });
  lead.resize(outerLead);
}

std::string InlineBlocks::text(const Writer& block, bool quoted) const {
  std::string lead;
  Counter counter;
  putBlock(counter, block, quoted, blocks_.size(), lead, 0);
  std::string text;
  text.reserve(counter.size);
  putBlock(text, block, quoted, blocks_.size(), lead, 0);
  return text;
}

std::string InlineBlocks::take(const Writer& writer, std::string_view head) const {
  std::string lead;
  const auto put = [&](auto& out) {
    out.append(head);
    writer.forEachStored([&](const Writer::Line& line) {
      out.append(line.blanks, ' ');
      putContent(out, line.content, blocks_.size(), lead, line.base);
      out.push_back('\n');
    });
  };
  Counter counter;
  put(counter);
  std::string text;
  text.reserve(counter.size);
  put(text);
  return text;
}

}  // namespace tovrane
