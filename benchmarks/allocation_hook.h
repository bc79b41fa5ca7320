// Hears every allocation that the benchmark program makes, whatever the build. A plain build
// replaces operator new; under ThreadSanitizer, whose runtime owns operator new itself, the
// sanitizer's allocator hooks count every malloc instead.
//
//   std::atomic<int> allocations = 0;
//   qlm_bench::listen_to_allocations([] { ++allocations; });
#pragma once

namespace qlm_bench {

// Called on the allocating thread; it must neither allocate nor throw.
using AllocationListener = void (*)();

// From now on `listener` hears each allocation; null stops it.
void listen_to_allocations(AllocationListener listener);

}  // namespace qlm_bench
