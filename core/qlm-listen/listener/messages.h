// The worker's messages and the handle that sends them. Sends never block; a reply carries one
// answer back, and its receiver learns when the worker let it go unanswered.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <variant>

#include "core/qlm-base/threads/channel.h"
#include "core/qlm-base/threads/doorbell.h"
#include "core/qlm-listen/listener/contracts.h"
#include "core/qlm-listen/status/status.h"

namespace qlm_listen {

// One answer. The sender side travels in a message; the receiver waits on the future.
using StatusReply = std::promise<status::Status>;

struct Msg {
  struct Configure {
    status::Config config;
    StatusReply reply;
  };
  struct SetModels {
    Models models;
    // Absent when a model job sends it.
    std::optional<StatusReply> reply;
  };
  struct Speech {
    bool installed = false;
  };
  struct Refresh {
    // Re-emit the current status even when nothing changed.
    bool emit = false;
  };
  struct Lost {
    std::uint64_t generation = 0;
  };
  struct Shutdown {
    std::promise<void> done;
  };
  std::variant<Configure, SetModels, Speech, Refresh, Lost, Shutdown> body;
};

// The worker's queue, and the bell that wakes it for a message or for new audio in the ring.
struct MessageQueue : qlm_base::Channel<Msg> {
  using Channel::Channel;
  qlm_base::Doorbell bell;
};

// A copy of the worker's sending end. Cheap to copy, usable from any thread; sends fail quietly
// once the worker is gone.
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<MessageQueue> queue) : queue_(std::move(queue)) {}

  // False when there is no worker to take it.
  bool send(Msg message) const {
    if (!queue_ || queue_->try_send(std::move(message)) != qlm_base::SendResult::sent) return false;
    queue_->bell.ring();
    return true;
  }
  // Tells the worker that audio waits in the ring. Never waits and never allocates: the audio
  // thread calls it after each write.
  void wake() const {
    if (queue_) queue_->bell.ring();
  }
  // What model jobs send: progress, outcomes and the speech flag, without waiting for an answer.
  void models(Models models) const { send(Msg{Msg::SetModels{std::move(models), std::nullopt}}); }
  void speech(bool installed) const { send(Msg{Msg::Speech{installed}}); }

 private:
  std::shared_ptr<MessageQueue> queue_;
};

// Asks the worker to settle again and to report its status even when unchanged. Any thread.
class Refresher {
 public:
  explicit Refresher(Sender sender) : sender_(std::move(sender)) {}
  void refresh() const { sender_.send(Msg{Msg::Refresh{true}}); }

 private:
  Sender sender_;
};

}  // namespace qlm_listen
