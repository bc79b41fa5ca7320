// A single-producer, single-consumer ring of 16 kHz samples between the audio thread and the
// listener's worker. The writer never waits: when the reader falls behind, the oldest audio is
// overwritten and the reader skips what was lost, returning only samples that were whole when read.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace qlm_listen::ring {

// Most samples one pop appends (0.512 s).
inline constexpr std::size_t pop_limit = 8192;

// Positions count samples since creation and only grow; sample k lives in slot k & mask.
struct Shared {
  explicit Shared(std::size_t requested);
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;
  ~Shared();

  // The slot of sample `position`, read and written whole by both threads.
  [[nodiscard]] std::atomic_ref<float> slot(std::uint64_t position) const {
    return std::atomic_ref<float>(slots[position & mask]);
  }

  std::size_t capacity;
  std::size_t mask;
  // Pages of their own, which read as zero until written. The kernel gives each one its memory
  // when it is first touched, so making a ring costs next to nothing until it is used.
  float* slots;
  // Ahead of `written` while a batch is being written.
  std::atomic<std::uint64_t> claimed{0};
  std::atomic<std::uint64_t> written{0};
};

// The writing end. One thread writes at a time (the listener's open input, under its sink's lock).
class Producer {
 public:
  explicit Producer(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  // Never waits, never fails, never allocates. A batch longer than the ring overwrites its own start.
  void write(std::span<const float> samples) const;

 private:
  std::shared_ptr<Shared> shared_;
};

// The reading end, owned by the worker.
class Consumer {
 public:
  explicit Consumer(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  // Appends at most `pop_limit` of the oldest unread samples to `into`; how many it appended.
  std::size_t pop(std::vector<float>& into);
  // Skips everything written so far, unread.
  void discard() { read_ = shared_->written.load(std::memory_order_acquire); }
  // Gives every slot its memory now, so that the audio thread never stops for the kernel the
  // first time it writes a page of the ring. Only before any writer exists.
  void make_resident();

  [[nodiscard]] std::size_t capacity() const { return shared_->capacity; }

 private:
  std::shared_ptr<Shared> shared_;
  std::uint64_t read_ = 0;
};

// Rounds the capacity up to a power of two, at least 2.
[[nodiscard]] std::pair<Producer, Consumer> make_ring(std::size_t requested);

}  // namespace qlm_listen::ring
