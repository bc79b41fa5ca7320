// Runs the live engine on its own thread, from construction until `stop`. One owner starts and
// stops it; its sender and its snapshot slot serve any thread.
#pragma once

#include <memory>
#include <thread>

#include "core/qlm-live/host.h"
#include "core/qlm-live/live_sender.h"
#include "core/qlm-live/state/snapshot_slot.h"

namespace qlm_live {

class LiveHandle {
 public:
  // Restored outputs and timers are in the slot when this returns.
  explicit LiveHandle(LiveDeps deps);
  LiveHandle(const LiveHandle&) = delete;
  LiveHandle& operator=(const LiveHandle&) = delete;
  ~LiveHandle();

  [[nodiscard]] LiveSender sender() const { return LiveSender(mailbox_); }
  [[nodiscard]] std::shared_ptr<const SnapshotSlot> snapshot() const { return snapshot_; }

  // Applies what is queued, then ends both threads. A second call does nothing.
  void stop();

 private:
  std::shared_ptr<Mailbox> mailbox_;
  std::shared_ptr<SnapshotSlot> snapshot_;
  std::jthread events_thread_;
  std::jthread live_thread_;
};

}  // namespace qlm_live
