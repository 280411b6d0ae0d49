// The flat map of node addresses the typing's answers are kept in.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

#include "core/typing/NodeMap.hpp"

namespace tovrane {
namespace {

using typing::NodeMap;

// Nodes lie side by side in vectors, at the stride of their size; the map
// must keep every one apart however many there are, across each growth.
template <std::size_t nodeBytes>
void keepsEveryNode(std::size_t count) {
  using Node = std::array<char, nodeBytes>;
  std::vector<Node> nodes(count);
  const std::vector<Node> others(count);
  NodeMap<Node, std::size_t> map;
  for (std::size_t i = 0; i < count; ++i) map[&nodes[i]] = i + 1;
  ASSERT_EQ(map.size(), count) << nodeBytes << "-byte nodes, " << count;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t* found = map.find(&nodes[i]);
    ASSERT_NE(found, nullptr) << nodeBytes << "-byte nodes, " << count << ", node " << i;
    EXPECT_EQ(*found, i + 1) << nodeBytes << "-byte nodes, " << count << ", node " << i;
    EXPECT_FALSE(map.contains(&others[i])) << nodeBytes << "-byte nodes, " << count << ", node " << i;
  }
  // Asking again finds the entry there is: nothing is added.
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(map[&nodes[i]], i + 1);
  EXPECT_EQ(map.size(), count);
}

TEST(NodeMap, KeepsEveryNodeAcrossEachGrowth) {
  for (std::size_t count = 0; count <= 1000; ++count) {
    keepsEveryNode<1>(count);
    keepsEveryNode<8>(count);
    keepsEveryNode<96>(count);
  }
  keepsEveryNode<8>(200000);
}

TEST(NodeMap, AnEmptyMapFindsNothing) {
  const NodeMap<int, int> map;
  const int node = 0;
  EXPECT_EQ(map.find(&node), nullptr);
  EXPECT_EQ(map.size(), 0u);
}

}  // namespace
}  // namespace tovrane
