#include "platform/heap.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace qlm {
namespace {

// Bytes in blocks that the allocator mapped on their own.
std::size_t ownMappings() { return mallinfo2().hblkhd; }

// Glibc would serve the second full-screen picture from a heap once the first has gone back; the
// limits keep every one in a mapping of its own, and leave smaller blocks to the heaps.
TEST(Heap, EveryFullScreenPictureGoesBackAsItIsFreed) {
  if (!heapTakesLimits()) GTEST_SKIP() << "a sanitizer's allocator takes no limits";
  ASSERT_TRUE(limitHeap());
  constexpr std::size_t picture = std::size_t{1920} * 1080 * 4;
  for (int round = 0; round < 3; ++round) {
    const std::size_t before = ownMappings();
    void* volatile block = std::malloc(picture);
    std::memset(block, 1, picture);
    EXPECT_GE(ownMappings(), before + picture) << "round " << round;
    std::free(block);
    EXPECT_EQ(ownMappings(), before) << "round " << round;
  }
  const std::size_t before = ownMappings();
  void* volatile plane = std::malloc(std::size_t{1920} * 1080);
  EXPECT_EQ(ownMappings(), before);
  std::free(plane);
}

}  // namespace
}  // namespace qlm
