// How the C allocator keeps and gives back memory in this program. Call once, first thing in
// main, before any thread starts.
//
// Left to itself, glibc raises the size that it maps from the kernel to that of the largest block
// given back so far, and the limit on a heap's free top with it: after the first full-screen
// picture is freed, every later one comes from the heap of the thread that decodes or uploads it,
// and the freed space stays there, in each of the dozens of heaps that the threads make. Fixed
// limits keep pictures of a full screen in mappings of their own, which go back as they are
// freed, and let the threads share a few heaps.
#pragma once

#include <cstddef>

namespace qlm {

struct HeapLimits {
  // Blocks of this size and more are mapped on their own: a 1080p picture (8 MiB) is, while a
  // 1080p video frame's planes (2 and 1 MiB), which come and go on every frame, stay in a heap.
  std::size_t ownMappingFrom = std::size_t{4} << 20;
  // A heap gives back the free space at its top beyond this.
  std::size_t keptTop = std::size_t{8} << 20;
  // How many heaps the threads share.
  int heaps = 4;
};

// False in a build with a sanitizer, whose own allocator takes no such limits.
bool heapTakesLimits();

// Answers false if the allocator refused a limit; the program runs on either way. Does nothing
// where the heap takes no limits.
bool limitHeap(const HeapLimits& limits = {});

}  // namespace qlm
