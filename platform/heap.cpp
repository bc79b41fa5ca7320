/*
 * Passes three limits to glibc's malloc through mallopt, except in sanitizer builds.
 */
#include "platform/heap.h"

#include <malloc.h>

#include <algorithm>
#include <limits>

namespace qlm {

bool heapTakesLimits() {
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  return false;
#else
  return true;
#endif
}

bool limitHeap(const HeapLimits& limits) {
  if (!heapTakesLimits()) return true;
  // mallopt takes an int: 4 MiB passes as 4194304, and sizes above 2147483647 are capped there.
  const auto asInt = [](std::size_t bytes) {
    return static_cast<int>(std::min<std::size_t>(bytes, std::numeric_limits<int>::max()));
  };
  // mallopt answers 1 when it took the setting.
  const bool mapped = mallopt(M_MMAP_THRESHOLD, asInt(limits.ownMappingFrom)) == 1;
  const bool trimmed = mallopt(M_TRIM_THRESHOLD, asInt(limits.keptTop)) == 1;
  const bool shared = mallopt(M_ARENA_MAX, limits.heaps) == 1;
  // Combined only now, so one refusal doesn't skip the others.
  return mapped && trimmed && shared;
}

}  // namespace qlm
