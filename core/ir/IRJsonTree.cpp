/*
 * Builds a JsonTree from nlohmann's SAX events and looks up object members by key. The Builder
 * appends one node per value and keeps a stack of open containers. Each new node bumps its
 * parent's childCount, and each close records the container's end index. A key event arrives just
 * before its value, and the key is attached to the next node added.
 */
#include "core/ir/IRJsonTree.hpp"

#include "core/support/Json.hpp"

#include <limits>

namespace tovrane::irjson {

// Receives nlohmann's parse events in document order.
struct JsonTree::Builder {
  using Json = json::Json;

  JsonTree tree;
  std::vector<std::uint32_t> open;  // containers not yet closed
  // The last key seen. add() attaches it to the next node and clears keyLength, so each key
  // belongs to exactly one value.
  std::uint32_t keyOffset = 0;
  std::uint32_t keyLength = 0;

  std::uint32_t addText(std::string_view text) {
    const auto offset = static_cast<std::uint32_t>(tree.texts_.size());
    tree.texts_.append(text);
    return offset;
  }

  // Appends the node for the next value, counting it as a child of the innermost open container.
  // Its end starts one past the node itself, which is right for scalars; endContainer overwrites
  // it for containers. The returned reference is invalidated by the next emplace_back, so callers
  // use it at once.
  Node& add(Kind kind) {
    if (!open.empty()) ++tree.nodes_[open.back()].childCount;
    Node& node = tree.nodes_.emplace_back();
    node.kind = kind;
    node.end = static_cast<std::uint32_t>(tree.nodes_.size());
    node.keyOffset = keyOffset;
    node.keyLength = keyLength;
    // Array elements get no key event, so clearing the length here gives them an empty key. The
    // stale keyOffset then slices to an empty view.
    keyLength = 0;
    return node;
  }
  bool scalar(Kind kind) {
    add(kind);
    return true;
  }
  bool startContainer(Kind kind) {
    add(kind);
    open.push_back(static_cast<std::uint32_t>(tree.nodes_.size() - 1));
    return true;
  }
  // When a container closes, size() is one past its last descendant. For example, [1,2] at index 0
  // gets end 3.
  bool endContainer() {
    tree.nodes_[open.back()].end = static_cast<std::uint32_t>(tree.nodes_.size());
    open.pop_back();
    return true;
  }

  // The event interface nlohmann's SAX parser calls.
  bool null() { return scalar(Kind::null); }
  bool boolean(bool value) {
    add(Kind::boolean).boolean = value;
    return true;
  }
  // Integers are re-rendered in decimal, so every number is stored as text. Floats keep the text
  // exactly as it was written.
  bool number_integer(Json::number_integer_t value) { return textual(Kind::number, std::to_string(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return textual(Kind::number, std::to_string(value)); }
  bool number_float(Json::number_float_t, const Json::string_t& written) { return textual(Kind::number, written); }
  bool string(Json::string_t& value) { return textual(Kind::string, value); }
  bool textual(Kind kind, std::string_view text) {
    const auto offset = addText(text);
    Node& node = add(kind);
    node.textOffset = offset;
    node.textLength = static_cast<std::uint32_t>(text.size());
    return true;
  }
  // Returning false aborts sax_parse, and parse then yields nullopt.
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return startContainer(Kind::object); }
  bool key(Json::string_t& value) {
    keyOffset = addText(value);
    keyLength = static_cast<std::uint32_t>(value.size());
    return true;
  }
  bool end_object() { return endContainer(); }
  bool start_array(std::size_t) { return startContainer(Kind::array); }
  bool end_array() { return endContainer(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

std::optional<JsonTree> JsonTree::parse(std::string_view text) {
  // Offsets are 32 bits wide; every text and node count stays below the input size.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  Builder builder;
  // Reserves half the input size for texts up front; appending beyond that still grows the buffer.
  builder.tree.texts_.reserve(text.size() / 2);
  // sax_parse returns false on malformed text or when a handler refuses an event; either way no
  // tree is returned.
  if (!json::Json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
  return std::move(builder.tree);
}

// Steps from child to child through end, so it touches only direct members and never their
// subtrees. The first matching key is returned, so for a duplicated key the earlier member wins.
std::optional<JsonTree::Ref> JsonTree::Ref::find(std::string_view key) const {
  for (std::uint32_t child = index_ + 1; child < node().end; child = tree_->nodes_[child].end)
    if (const Ref ref(*tree_, child); ref.key() == key) return ref;
  return std::nullopt;
}

}  // namespace tovrane::irjson
