#include "core/qlm-base/threads/doorbell.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace qlm_base {
namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

std::uint32_t* word(std::atomic<std::uint32_t>& atomic) { return reinterpret_cast<std::uint32_t*>(&atomic); }

}  // namespace

void Doorbell::ring() {
  rings_.fetch_add(1, std::memory_order_seq_cst);
  // Both sides order their two steps the same way, so either the waiter sees the new count or
  // this sees the waiter.
  if (waiting_.load(std::memory_order_seq_cst) != 0) {
    syscall(SYS_futex, word(rings_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
  }
}

void Doorbell::wait_until(std::uint32_t seen, Clock::time_point deadline) {
  // The steady clock is the monotonic clock that the kernel's absolute deadline is read on.
  const auto since = deadline.time_since_epoch();
  if (since.count() <= 0) return;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const timespec until{.tv_sec = static_cast<time_t>(seconds.count()),
                       .tv_nsec = static_cast<long>(std::chrono::nanoseconds(since - seconds).count())};
  waiting_.fetch_add(1, std::memory_order_seq_cst);
  if (rings_.load(std::memory_order_seq_cst) == seen) {
    // Sleeps only while the count still is `seen`; a ring in between makes it return at once.
    syscall(SYS_futex, word(rings_), FUTEX_WAIT_BITSET_PRIVATE, seen, &until, nullptr, FUTEX_BITSET_MATCH_ANY);
  }
  waiting_.fetch_sub(1, std::memory_order_seq_cst);
}

}  // namespace qlm_base
