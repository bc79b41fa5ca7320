// A wake-up for one waiting thread that any thread may give without waiting or allocating, the
// audio thread included. Rings are counted: a ring that comes after the waiter looked at the count
// and before it began to wait is never missed.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace qlm_base {

class Doorbell {
 public:
  using Clock = std::chrono::steady_clock;

  // The count to give `wait_until`: taken before looking for work.
  [[nodiscard]] std::uint32_t seen() const { return rings_.load(std::memory_order_seq_cst); }

  // Wakes the waiter, if there is one. A system call only while someone waits.
  void ring();

  // Returns once the count differs from `seen` or at the deadline, whichever comes first (or now
  // and then for no reason: the caller looks again either way).
  void wait_until(std::uint32_t seen, Clock::time_point deadline);

 private:
  std::atomic<std::uint32_t> rings_{0};
  std::atomic<std::uint32_t> waiting_{0};
};

}  // namespace qlm_base
