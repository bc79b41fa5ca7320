/*
 * Passes allocations to a single listener held in an atomic pointer. Both builds meet in
 * note_allocation, which the replaced operator new or the sanitizer's malloc hook calls.
 */
#include "benchmarks/allocation_hook.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QLM_SANITIZER_OWNS_NEW 1
#endif
#endif

#ifdef QLM_SANITIZER_OWNS_NEW
#include <sanitizer/allocator_interface.h>
#endif

namespace qlm_bench {

void note_allocation();

namespace {

std::atomic<AllocationListener> listener = nullptr;

#ifdef QLM_SANITIZER_OWNS_NEW
void heard_malloc(const volatile void*, std::size_t) { note_allocation(); }
void heard_free(const volatile void*) {}
#endif

}  // namespace

void note_allocation() {
  // Loaded once, so the pointer tested is the pointer called even if another thread changes it.
  if (const AllocationListener heard = listener.load(std::memory_order_relaxed)) heard();
}

void listen_to_allocations(AllocationListener heard) {
#ifdef QLM_SANITIZER_OWNS_NEW
  // Static, so the hooks are installed on the first call only.
  [[maybe_unused]] static const int installed =
      __sanitizer_install_malloc_and_free_hooks(heard_malloc, heard_free);
#endif
  listener = heard;
}

}  // namespace qlm_bench

#ifndef QLM_SANITIZER_OWNS_NEW
void* operator new(std::size_t size) {
  qlm_bench::note_allocation();
  // Asks for at least one byte, since malloc may answer null for zero.
  if (void* memory = std::malloc(std::max<std::size_t>(size, 1))) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif
