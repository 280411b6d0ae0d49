// Tables derived from SwiftTokens.def / SwiftNodes.def, tree accessors,
// trivia splitting, the dumper and the visitor walk.
#include "core/swift/SwiftSyntax.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace tovrane::swift {
namespace {

// tokenKindName indexes this array with the TokenKind value, so the Nth SWIFT_TOKEN entry in the
// .def names the Nth kind.
constexpr std::string_view tokenKindNames[] = {
#define SWIFT_TOKEN(name) #name,
#include "core/swift/SwiftTokens.def"
};

struct KeywordEntry {
  std::string_view spelling;
  bool reserved;
};
// Entry 0 holds no keyword. The bucket building and keywordFromText both start at index 1, so it
// is never matched, and each later index k is returned as static_cast<Keyword>(k).
constexpr KeywordEntry keywordEntries[] = {
    {"", false},
#define SWIFT_KEYWORD(name, spelling, reserved) {spelling, reserved},
#include "core/swift/SwiftTokens.def"
};
// The count includes the empty entry 0.
constexpr std::size_t keywordCount = std::size(keywordEntries);

constexpr std::string_view triviaKindNames[] = {
#define SWIFT_TRIVIA(name) #name,
#include "core/swift/SwiftTokens.def"
};

struct KindEntry {
  std::string_view name;
  SyntaxCategory category;
  std::string_view children;  // "(a, b, c)" as written in the table
};
// The category argument is macro-expanded before substitution, so Decl becomes
// SyntaxCategory::decl. The stringized #kind and #children are not expanded, so names and child
// lists keep their spelling. The #undefs keep these short macros out of the rest of the file.
constexpr KindEntry kindEntries[] = {
#define SWIFT_NODE(category, kind, Type, children) {#kind, SyntaxCategory::category, #children},
#define SWIFT_LIST(kind, Type) {#kind, SyntaxCategory::list, ""},
#define Decl decl
#define Stmt stmt
#define Expr expr
#define Type type
#define Pattern pattern
#define Other other
#include "core/swift/SwiftNodes.def"
#undef Decl
#undef Stmt
#undef Expr
#undef Type
#undef Pattern
#undef Other
};
// Keeps the table in step with SyntaxKind, since syntaxKindName, syntaxCategory and childCount
// index it by kind.
static_assert(std::size(kindEntries) == syntaxKindCount);

// Child names split once from the stringized table. Function-local statics
// are initialised thread-safely; the table never changes afterwards.
struct ChildNameTable {
  std::vector<std::string_view> names;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  // For each kind, strips the outer parentheses and splits on commas. For example, "(a, b, c)"
  // yields a, b and c with range (begin, 3). A list kind's empty string leaves range (begin, 0).
  ChildNameTable() {
    for (const KindEntry& entry : kindEntries) {
      auto begin = static_cast<std::uint32_t>(names.size());
      std::string_view list = entry.children;
      if (!list.empty()) {
        list = list.substr(1, list.size() - 2);
        while (!list.empty()) {
          std::size_t comma = list.find(',');
          std::string_view name = list.substr(0, comma);
          while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
          while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
          // A child spelled operator_ in the table is reported as operator.
          if (name == "operator_") name = "operator";
          names.push_back(name);
          // The last name has no comma after it.
          if (comma == std::string_view::npos) break;
          list.remove_prefix(comma + 1);
        }
      }
      ranges.emplace_back(begin, static_cast<std::uint32_t>(names.size()) - begin);
    }
  }
};
// The table is built on the first call and shared afterwards.
const ChildNameTable& childNameTable() {
  static const ChildNameTable table;
  return table;
}

// Counts children as commas plus one, so "(a, b, c)" gives 3 and the empty string of a list kind
// gives 0. Unlike the names, these counts are computed at compile time.
constexpr std::uint8_t countChildren(std::string_view list) {
  if (list.empty()) return 0;
  std::uint8_t commas = 0;
  for (char c : list) commas += c == ',';
  return static_cast<std::uint8_t>(commas + 1);
}
constexpr auto childCounts = [] {
  std::array<std::uint8_t, syntaxKindCount> counts{};
  for (std::size_t k = 0; k < syntaxKindCount; ++k) counts[k] = countChildren(kindEntries[k].children);
  return counts;
}();

}  // namespace

std::size_t childCount(SyntaxKind kind) { return childCounts[static_cast<std::size_t>(kind)]; }

std::string_view tokenKindName(TokenKind kind) { return tokenKindNames[static_cast<std::size_t>(kind)]; }
std::string_view keywordSpelling(Keyword keyword) { return keywordEntries[static_cast<std::size_t>(keyword)].spelling; }
bool isReservedKeyword(Keyword keyword) { return keywordEntries[static_cast<std::size_t>(keyword)].reserved; }

namespace {

// Keywords bucketed by length and first byte at compile time (a counting
// sort into one array): an identifier is compared with at most a few
// keywords, and the lookup touches no heap memory.
constexpr std::size_t keywordBucketCount = 24 * 64;
// The bucket is length times 64 plus the low six bits of the first byte. For example, "if" has
// length 2 and 'i' is 105, and 105 & 63 is 41, giving bucket 169. First bytes that share their low
// six bits share a bucket, so the lookup still compares whole spellings.
constexpr std::size_t keywordBucket(std::size_t length, char first) {
  return length * 64 + (static_cast<unsigned char>(first) & 63);
}
// start[b] to start[b + 1] is the range of keywords that holds bucket b's keyword indices. These
// indices are stored as single bytes, which is why keywordCount must stay below 256.
struct KeywordBuckets {
  std::array<std::uint16_t, keywordBucketCount + 1> start{};
  std::array<std::uint8_t, keywordCount> keywords{};
};
constexpr KeywordBuckets keywordBuckets = [] {
  KeywordBuckets b;
  // Counting into b + 1 lets the prefix sum below turn each count into the start of its own
  // bucket.
  for (std::size_t k = 1; k < keywordCount; ++k)
    ++b.start[keywordBucket(keywordEntries[k].spelling.size(), keywordEntries[k].spelling[0]) + 1];
  for (std::size_t i = 1; i <= keywordBucketCount; ++i) b.start[i] += b.start[i - 1];
  std::array<std::uint16_t, keywordBucketCount> next{};
  for (std::size_t i = 0; i < keywordBucketCount; ++i) next[i] = b.start[i];
  // next advances through each bucket as it fills, so keywords sharing a bucket keep their table
  // order.
  for (std::size_t k = 1; k < keywordCount; ++k)
    b.keywords[next[keywordBucket(keywordEntries[k].spelling.size(), keywordEntries[k].spelling[0])]++] =
        static_cast<std::uint8_t>(k);
  return b;
}();
static_assert(keywordCount < 256);
// Every spelling must have 1 to 23 bytes. This keeps spelling[0] readable and every bucket index
// below keywordBucketCount.
static_assert([] {
  for (std::size_t k = 1; k < keywordCount; ++k)
    if (keywordEntries[k].spelling.empty() || keywordEntries[k].spelling.size() >= 24) return false;
  return true;
}());

}  // namespace

// Empty text, or text of 24 bytes or more, cannot be a keyword. Within a bucket, every spelling
// has the same length as text, so spelling[i] never reads past its end.
Keyword keywordFromText(std::string_view text) {
  if (text.empty() || text.size() >= 24) return Keyword::none;
  const std::size_t bucket = keywordBucket(text.size(), text[0]);
  for (std::size_t at = keywordBuckets.start[bucket]; at < keywordBuckets.start[bucket + 1]; ++at) {
    const std::uint8_t k = keywordBuckets.keywords[at];
    // Lengths are equal and the words short: a byte loop beats a memcmp call.
    const std::string_view spelling = keywordEntries[k].spelling;
    std::size_t i = 0;
    while (i < text.size() && spelling[i] == text[i]) ++i;
    // i reaching the length means every byte matched.
    if (i == text.size()) return static_cast<Keyword>(k);
  }
  return Keyword::none;
}

std::string_view triviaKindName(TriviaKind kind) { return triviaKindNames[static_cast<std::size_t>(kind)]; }
std::string_view syntaxKindName(SyntaxKind kind) { return kindEntries[static_cast<std::size_t>(kind)].name; }
SyntaxCategory syntaxCategory(SyntaxKind kind) { return kindEntries[static_cast<std::size_t>(kind)].category; }

std::span<const std::string_view> childNames(SyntaxKind kind) {
  const ChildNameTable& table = childNameTable();
  auto [begin, count] = table.ranges[static_cast<std::size_t>(kind)];
  return {table.names.data() + begin, count};
}

// Splits trivia into runs. Each branch pushes a piece that ends past i, so the loop always
// advances, and any byte no branch knows becomes a one-byte unexpectedText piece. Branch order
// matters: "\r\n" is tested before a lone '\r', and "///" is told apart from "//" inside the same
// branch.
std::vector<TriviaPiece> triviaPieces(std::string_view trivia) {
  std::vector<TriviaPiece> pieces;
  std::size_t i = 0;
  auto push = [&](TriviaKind kind, std::size_t end) {
    pieces.push_back({kind, trivia.substr(i, end - i)});
    i = end;
  };
  auto run = [&](char c) {
    std::size_t j = i;
    while (j < trivia.size() && trivia[j] == c) ++j;
    return j;
  };
  while (i < trivia.size()) {
    char c = trivia[i];
    std::string_view rest = trivia.substr(i);
    if (c == ' ') push(TriviaKind::spaces, run(' '));
    else if (c == '\t') push(TriviaKind::tabs, run('\t'));
    else if (c == '\v') push(TriviaKind::verticalTabs, run('\v'));
    else if (c == '\f') push(TriviaKind::formfeeds, run('\f'));
    else if (c == '\n') push(TriviaKind::newlines, run('\n'));
    else if (rest.starts_with("\r\n")) {
      std::size_t j = i;
      while (trivia.substr(j).starts_with("\r\n")) j += 2;
      push(TriviaKind::carriageReturnLineFeeds, j);
    } else if (c == '\r') push(TriviaKind::carriageReturns, run('\r'));
    else if (rest.starts_with("//")) {
      // A line comment stops before the line break, which then becomes its own piece.
      std::size_t end = trivia.find_first_of("\r\n", i);
      if (end == std::string_view::npos) end = trivia.size();
      push(rest.starts_with("///") ? TriviaKind::docLineComment : TriviaKind::lineComment, end);
    } else if (rest.starts_with("/*")) {
      // Nested block comments, as the lexer closed them.
      std::size_t j = i + 2;
      int depth = 1;
      while (j < trivia.size() && depth > 0) {
        if (trivia.substr(j).starts_with("/*")) { ++depth; j += 2; }
        else if (trivia.substr(j).starts_with("*/")) { --depth; j += 2; }
        else ++j;
      }
      bool doc = rest.starts_with("/**") && !rest.starts_with("/**/");
      push(doc ? TriviaKind::docBlockComment : TriviaKind::blockComment, j);
    } else if (i == 0 && rest.starts_with("#!")) {
      std::size_t end = trivia.find_first_of("\r\n", i);
      push(TriviaKind::shebang, end == std::string_view::npos ? trivia.size() : end);
    } else if (rest.starts_with("\xEF\xBB\xBF")) push(TriviaKind::byteOrderMark, i + 3);
    else if (c == '\\') push(TriviaKind::backslash, i + 1);
    else push(TriviaKind::unexpectedText, i + 1);
  }
  return pieces;
}

NodeId ElementRange::iterator::operator*() const { return tree_->resolve(at_->node()); }
NodeId ElementRange::operator[](std::size_t i) const { return tree_->resolve(slots_[i].node()); }

// Missing tokens from addMissingToken have all four offsets equal, so their text and both trivia
// views are empty.
std::string_view SyntaxTree::text(TokenId id) const {
  const Token& t = tokens_[id.index];
  return std::string_view(source_).substr(t.textStart, t.textEnd - t.textStart);
}
std::string_view SyntaxTree::leadingTrivia(TokenId id) const {
  const Token& t = tokens_[id.index];
  return std::string_view(source_).substr(t.leadStart, t.textStart - t.leadStart);
}
std::string_view SyntaxTree::trailingTrivia(TokenId id) const {
  const Token& t = tokens_[id.index];
  return std::string_view(source_).substr(t.textEnd, t.trailEnd - t.textEnd);
}

// With the unexpected flag set, slots are stored as u0 c0 u1 c1 ... un, so named child i sits at
// slot 2i + 1. For example, child 2 is at slot 5. A node of another kind than owner yields an
// absent slot.
Slot SyntaxTree::childAt(NodeId id, unsigned index, SyntaxKind owner) const {
  // An absent node has no children, so optional chains of child lookups
  // need no test at every step.
  if (!id) return {};
  const Node& n = nodes_[id.index];
  if (n.kind != owner) return {};
  unsigned physical = (n.flags & Node::unexpectedFlag) ? 2 * index + 1 : index;
  Slot s = slots_[n.firstSlot + physical];
  if (s.isNode()) return Slot::of(resolve(s.node()));
  return s;
}

// Unexpected content before child index sits at slot 2 * index. Passing the child count gives the
// trailing run.
NodeId SyntaxTree::unexpectedBefore(NodeId id, unsigned index) const {
  const Node& n = nodes_[id.index];
  if (!(n.flags & Node::unexpectedFlag) || 2 * index >= slots(id).size()) return {};
  return slots_[n.firstSlot + 2 * index].node();
}

// An absent node or a non-list node gives an empty range.
ElementRange SyntaxTree::elements(NodeId list) const {
  if (!list || !isList(kind(list))) return {this, {}};
  return {this, slots(list)};
}

// Only token slots are collected; node elements are skipped.
std::vector<TokenId> SyntaxTree::tokens(NodeId list) const {
  std::vector<TokenId> out;
  if (!list) return out;
  for (Slot s : slots(list))
    if (s.isToken()) out.push_back(s.token());
  return out;
}

// addNode appends each node's slots right after the previous node's. A node's slots therefore end
// where the next node's begin, and the last node's slots run to the end of slots_.
std::span<const Slot> SyntaxTree::slots(NodeId id) const {
  const std::uint32_t begin = nodes_[id.index].firstSlot;
  const std::size_t end = id.index + 1 < nodes_.size() ? nodes_[id.index + 1].firstSlot : slots_.size();
  return {slots_.data() + begin, end - begin};
}

// The view runs from the first present token's text to the last one's, leaving out outer trivia.
// It is empty when the node holds no present token.
std::string_view SyntaxTree::src(NodeId id) const {
  if (!id) return {};
  const Node& n = nodes_[id.index];
  if (!n.firstToken) return {};
  std::uint32_t begin = tokens_[n.firstToken.index].textStart;
  std::uint32_t end = tokens_[n.lastToken.index].textEnd;
  return std::string_view(source_).substr(begin, end - begin);
}

std::pair<std::uint32_t, std::uint32_t> SyntaxTree::lineColumn(std::uint32_t offset) const {
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  auto line = static_cast<std::uint32_t>(it - lineStarts_.begin());
  std::uint32_t start = line > 0 ? lineStarts_[line - 1] : 0;
  return {line, offset - start + 1};
}

NodeId SyntaxTree::addNode(SyntaxKind kind, std::span<const Slot> slots, bool hasUnexpected) {
  Node n;
  n.kind = kind;
  n.flags = hasUnexpected ? Node::unexpectedFlag : 0;
  n.firstSlot = static_cast<std::uint32_t>(slots_.size());
  // The first present token from the front and the last from the back: a
  // long list is not walked element by element.
  const auto present = [this](Slot s, bool fromFront) -> TokenId {
    if (s.isToken()) {
      // The end-of-file token is present but holds no text: it never ends src.
      const Token& t = tokens_[s.token().index];
      return (t.flags & Token::missingFlag) || t.kind == TokenKind::endOfFile ? TokenId{} : s.token();
    }
    if (s.isNode()) return fromFront ? nodes_[s.node().index].firstToken : nodes_[s.node().index].lastToken;
    return {};
  };
  std::size_t front = 0;
  while (front < slots.size() && !(n.firstToken = present(slots[front], true))) ++front;
  // Scanning back stops at the slot where the front scan found the first token. If no present
  // token exists, firstToken stays unset and the back scan is skipped.
  for (std::size_t back = slots.size(); n.firstToken && back-- > front;)
    if ((n.lastToken = present(slots[back], false))) break;
  slots_.insert(slots_.end(), slots.begin(), slots.end());
  nodes_.push_back(n);
  const NodeId id{static_cast<std::uint32_t>(nodes_.size() - 1)};
  // Unexpected nodes are also recorded in unexpectedNodes_ as they are created.
  if (kind == SyntaxKind::unexpectedNodes) unexpectedNodes_.push_back(id);
  return id;
}

// The missing token has zero width at offset and is appended after all existing tokens.
TokenId SyntaxTree::addMissingToken(TokenKind kind, std::uint32_t offset) {
  Token t;
  t.leadStart = t.textStart = t.textEnd = t.trailEnd = offset;
  t.kind = kind;
  t.flags = Token::missingFlag;
  tokens_.push_back(t);
  return TokenId{static_cast<std::uint32_t>(tokens_.size() - 1)};
}

// An explicit stack keeps deep trees from exhausting native recursion. Children are pushed last to
// first, so they pop in source order.
std::string SyntaxTree::dump(NodeId from) const {
  std::string out;
  struct Item {
    Slot slot;
    unsigned depth;
    std::string_view label;
  };
  std::vector<Item> stack{{Slot::of(from), 0, {}}};
  while (!stack.empty()) {
    Item item = stack.back();
    stack.pop_back();
    // Indentation is capped so that a 100k-deep member chain dumps in linear size.
    out.append(2 * std::min(item.depth, 100u), ' ');
    if (!item.label.empty()) out.append(item.label).append(": ");
    if (item.slot.isToken()) {
      TokenId t = item.slot.token();
      out.append(tokenKindName(tokenKind(t)));
      if (isMissing(t)) out.append(" missing");
      else out.append(" '").append(text(t)).append("'");
      out.push_back('\n');
      continue;
    }
    NodeId id = resolve(item.slot.node());
    out.append(kindName(id)).push_back('\n');
    std::span<const Slot> all = slots(id);
    auto names = childNames(kind(id));
    bool unexpected = hasUnexpected(id);
    for (std::size_t i = all.size(); i-- > 0;) {
      if (all[i].isAbsent()) continue;
      std::string_view label;
      // With interleaved slots, odd slot i takes names[i / 2] and even slots are labelled
      // unexpected. For example, slot 3 is names[1]. List kinds have no names and get no labels.
      if (!names.empty()) {
        if (!unexpected) label = names[i];
        else if (i % 2 == 1) label = names[i / 2];
        else label = "unexpected";
      }
      stack.push_back({all[i], item.depth + 1, label});
    }
  }
  return out;
}

// Visits nodes in pre-order. Tokens are not visited, and a node with no present token is skipped
// along with its children.
void SyntaxVisitor::walk(const SyntaxTree& tree, NodeId from) {
  // Per node entered, the slots still to visit: the stack grows with the
  // depth of the tree, not with the length of a list.
  std::vector<std::span<const Slot>> stack;
  const auto enter = [&](NodeId id) {
    if (!tree.firstToken(id)) return;
    switch (tree.kind(id)) {
#define SWIFT_NODE(category, kind, Type, children) \
  case SyntaxKind::kind: visit##Type(tree, id); break;
#define SWIFT_LIST(kind, Type) \
  case SyntaxKind::kind: visit##Type(tree, id); break;
#include "core/swift/SwiftNodes.def"
    }
    // A visit method can set skipChildren_ to keep the walk out of that node. The exchange clears
    // the flag so it affects only that node.
    if (!std::exchange(skipChildren_, false)) stack.push_back(tree.slots(id));
  };
  enter(tree.resolve(from));
  while (!stack.empty()) {
    if (stack.back().empty()) {
      stack.pop_back();
      continue;
    }
    const Slot slot = stack.back().front();
    stack.back() = stack.back().subspan(1);
    if (slot.isNode()) enter(tree.resolve(slot.node()));
  }
}

}  // namespace tovrane::swift
