#include "core/support/LargeStack.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace tovrane {
namespace {

// Deep enough to overflow a default 8 MiB stack.
int recurse(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  return depth == 0 ? frame[0] : recurse(depth - 1) + 1;
}

TEST(LargeStack, RunsDeepRecursionAndRethrows) {
  int result = 0;
  runWithLargeStack([&] { result = recurse(100000); });
  EXPECT_EQ(result, 100000);
  EXPECT_THROW(runWithLargeStack([] { throw std::runtime_error("x"); }), std::runtime_error);
}

// A stack no address space can hold: the want of memory, as for any other
// allocation, so the user reads that the memory did not suffice.
TEST(LargeStack, NoRoomForTheStackIsWantOfMemory) {
  bool ran = false;
  EXPECT_THROW(runWithLargeStack([&] { ran = true; }, std::size_t{1} << 60), std::bad_alloc);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tovrane
