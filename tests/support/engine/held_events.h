// Holds the engine's event thread inside a subscriber of its own, as a subscriber that falls behind
// would. What is published meanwhile fills the bus's queue, and every copy that does not fit is
// dropped, for all subscribers alike.
//
//   HeldEvents held(engine);
//   held.holdAndFill();   // whatever is published now is lost
//   ...
//   held.release();
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "tests/support/engine/test_core.h"

namespace qlm_test {

class HeldEvents {
 public:
  explicit HeldEvents(const TestCore& core) : core_(core) {
    if (qlm_core_subscribe(core_.handle(), &HeldEvents::arrive, this, &id_) != QLM_OK)
      throw std::runtime_error("could not subscribe to the engine's events");
  }
  ~HeldEvents() {
    release();
    qlm_core_unsubscribe(core_.handle(), id_);
  }
  HeldEvents(const HeldEvents&) = delete;
  HeldEvents& operator=(const HeldEvents&) = delete;

  // Returns once the event thread is held and the queue is full.
  void holdAndFill() {
    {
      const std::scoped_lock lock(mutex_);
      holding_ = true;
      held_ = false;
    }
    publishOne();
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return held_; });
    }
    // The queue is shared: one event takes a place for each subscriber, this one among them.
    for (std::size_t n = 0; n < queueCapacity; ++n) publishOne();
  }

  void release() {
    const std::scoped_lock lock(mutex_);
    holding_ = false;
    changed_.notify_all();
  }

 private:
  // The engine's event queue holds this many copies.
  static constexpr std::size_t queueCapacity = 256;

  void publishOne() const { core_.call<pb::UpsertPlaylistRequest>("playlist { name: 'Filler' }"); }

  static void arrive(void* user, QlmBuf) {
    auto& self = *static_cast<HeldEvents*>(user);
    std::unique_lock lock(self.mutex_);
    if (!self.holding_) return;
    self.held_ = true;
    self.changed_.notify_all();
    self.changed_.wait(lock, [&] { return !self.holding_; });
  }

  const TestCore& core_;
  std::uint64_t id_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  bool held_ = false;
};

}  // namespace qlm_test
