/*
 * Moves samples from one thread to another without locks, detecting afterwards whether a copy was
 * overrun. write announces its range in claimed, fills the slots, then publishes the range in
 * written; pop copies what is published and checks claimed again to throw away what may have been
 * overwritten. make_ring gives both ends one Shared, which unmaps the slots when its last owner is
 * gone.
 */
#include "core/qlm-listen/ring/ring.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <new>

namespace qlm_listen::ring {

namespace {

float* map_slots(std::size_t count) {
  void* memory = mmap(nullptr, count * sizeof(float), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  return static_cast<float*>(memory);
}

}  // namespace

static_assert(std::atomic_ref<float>::required_alignment <= alignof(float));

// Members are set in the order they are declared, so mask and slots can use capacity. A request of
// 5 gives capacity 8 and mask 7, and position 9 lands in slot 1.
Shared::Shared(std::size_t requested)
    : capacity(std::bit_ceil(std::max<std::size_t>(requested, 2))), mask(capacity - 1), slots(map_slots(capacity)) {}

Shared::~Shared() { munmap(slots, capacity * sizeof(float)); }

void Consumer::make_resident() {
  const std::size_t bytes = shared_->capacity * sizeof(float);
  if (madvise(shared_->slots, bytes, MADV_POPULATE_WRITE) == 0) return;
  // A kernel without that advice: one write a page does the same. The slots hold zero still.
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t step = std::max<std::size_t>(page / sizeof(float), 1);
  for (std::size_t k = 0; k < shared_->capacity; k += step) shared_->slot(k).store(0.0F, std::memory_order_relaxed);
}

void Producer::write(std::span<const float> samples) const {
  Shared& ring = *shared_;
  const std::uint64_t start = ring.written.load(std::memory_order_relaxed);
  const std::uint64_t end = start + samples.size();
  ring.claimed.store(end, std::memory_order_relaxed);
  // The claim is seen before any slot it covers changes.
  std::atomic_thread_fence(std::memory_order_release);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    ring.slot(start + k).store(samples[k], std::memory_order_relaxed);
  }
  // Pairs with the acquire load in pop, which thereby sees the samples behind this count.
  ring.written.store(end, std::memory_order_release);
}

std::size_t Consumer::pop(std::vector<float>& into) {
  Shared& ring = *shared_;
  const std::uint64_t written = ring.written.load(std::memory_order_acquire);
  // Lapped: the oldest sample that can still be there is written - capacity.
  if (written - read_ > ring.capacity) read_ = written - ring.capacity;
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(written - read_, pop_limit));
  if (count == 0) return 0;

  const std::size_t first = into.size();
  into.resize(first + count);
  float* copy = into.data() + first;
  for (std::size_t k = 0; k < count; ++k) copy[k] = ring.slot(read_ + k).load(std::memory_order_relaxed);
  // Whatever a writer began to overwrite while we copied is not trusted.
  std::atomic_thread_fence(std::memory_order_acquire);
  const std::uint64_t claimed = ring.claimed.load(std::memory_order_relaxed);
  const std::uint64_t safe_from = claimed > ring.capacity ? claimed - ring.capacity : 0;
  // With capacity 8, read_ 0 and written 8, a claim of 11 seen after the copy makes the first 3
  // samples torn; 5 are kept.
  const auto torn = static_cast<std::size_t>(std::min<std::uint64_t>(
      safe_from > read_ ? safe_from - read_ : 0, count));
  into.erase(into.begin() + static_cast<std::ptrdiff_t>(first),
             into.begin() + static_cast<std::ptrdiff_t>(first + torn));
  read_ += count;
  return count - torn;
}

std::pair<Producer, Consumer> make_ring(std::size_t requested) {
  auto shared = std::make_shared<Shared>(requested);
  return {Producer(shared), Consumer(shared)};
}

}  // namespace qlm_listen::ring
