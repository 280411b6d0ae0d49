#pragma once
// A read-only JSON tree for the IR reader. nlohmann's parser checks the text
// and reports its values as events; they land here in one vector of small
// nodes in document order plus one buffer for all texts. Measured on a
// 17 MB module, building and freeing nlohmann's own document took twice as
// long as the whole read does this way.
//
// Invariant: a node's subtree occupies the indices [index, end); its first
// child, if any, is index + 1, and the next sibling of a child is its end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrane::irjson {

class JsonTree {
 public:
  enum class Kind : std::uint8_t { null, boolean, number, string, array, object };

 private:
  struct Node {
    Kind kind = Kind::null;
    bool boolean = false;
    std::uint32_t end = 0;
    std::uint32_t childCount = 0;
    std::uint32_t keyOffset = 0;
    std::uint32_t keyLength = 0;
    std::uint32_t textOffset = 0;
    std::uint32_t textLength = 0;
  };

 public:
  // A view of one value; valid as long as the tree lives.
  class Ref {
   public:
    Ref(const JsonTree& tree, std::uint32_t index) : tree_(&tree), index_(index) {}

    Kind kind() const { return node().kind; }
    bool isNull() const { return kind() == Kind::null; }
    bool isObject() const { return kind() == Kind::object; }
    bool isArray() const { return kind() == Kind::array; }
    bool isString() const { return kind() == Kind::string; }
    bool isBoolean() const { return kind() == Kind::boolean; }
    bool isNumber() const { return kind() == Kind::number; }
    bool boolean() const { return node().boolean; }
    // A string's value, or a number as written.
    std::string_view text() const { return tree_->slice(node().textOffset, node().textLength); }
    // The key under which this value stands in its object; empty otherwise.
    std::string_view key() const { return tree_->slice(node().keyOffset, node().keyLength); }

    // Children in order: members of an object, elements of an array.
    std::uint32_t childCount() const { return node().childCount; }
    template <typename Fn>
    void forEachChild(Fn&& fn) const {
      for (std::uint32_t child = index_ + 1; child < node().end; child = tree_->nodes_[child].end)
        fn(Ref(*tree_, child));
    }
    // The first member of an object with this key.
    std::optional<Ref> find(std::string_view key) const;

   private:
    const Node& node() const { return tree_->nodes_[index_]; }
    const JsonTree* tree_;
    std::uint32_t index_;
  };

  // nullopt when text is not exactly one JSON document.
  static std::optional<JsonTree> parse(std::string_view text);

  Ref root() const { return Ref(*this, 0); }

 private:
  struct Builder;

  std::string_view slice(std::uint32_t offset, std::uint32_t length) const {
    return std::string_view(texts_).substr(offset, length);
  }

  std::vector<Node> nodes_;
  std::string texts_;
};

}  // namespace tovrane::irjson
