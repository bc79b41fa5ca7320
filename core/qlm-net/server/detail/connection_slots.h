// The server's count of its connections, in the order they came, with what is needed to close
// each one to make room. Door thread only, except `size`.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

namespace qlm_net::server::detail {

struct Slot {
  std::uint64_t id = 0;
  bool settled = false;  // the door's handshake is done; never closed to make room
  bool busy = false;     // a request is under way; stopping lets it finish
  bool upgraded = false;
  bool released = false;
  std::function<void()> drop;  // closes the socket; empty once nothing is open
};

class Slots {
 public:
  std::shared_ptr<Slot> add(std::uint64_t id) {
    auto slot = std::make_shared<Slot>();
    slot->id = id;
    slots_.push_back(slot);
    size_.store(slots_.size());
    return slot;
  }

  void release(const std::shared_ptr<Slot>& slot) {
    if (slot->released) return;
    slot->released = true;
    slots_.remove(slot);
    size_.store(slots_.size());
  }

  // The oldest slot that the door has not settled, or null.
  std::shared_ptr<Slot> oldest_unsettled() const {
    for (const auto& slot : slots_) {
      if (!slot->settled) return slot;
    }
    return nullptr;
  }

  template <typename Visit>
  void each(Visit visit) const {
    const auto copy = slots_;
    for (const auto& slot : copy) visit(slot);
  }

  [[nodiscard]] std::size_t size() const { return size_.load(); }

 private:
  std::list<std::shared_ptr<Slot>> slots_;
  std::atomic<std::size_t> size_{0};
};

}  // namespace qlm_net::server::detail
