/*
 * Carries whole messages over a Bluetooth link that moves small chunks. The bridge's handle pushes
 * incoming chunks into an inbox, from which recv takes them and joins them into messages; send
 * cuts a message up and gives the chunks to the output callback. Both halves hold one Shared,
 * whose ended flag is set by exchange so that the final empty output goes out once.
 */
#include <atomic>

#include "core/qlm-net/remote/ble/chunks.h"
#include "core/qlm-net/remote/link/link.h"

namespace qlm_net::remote::link {
namespace {

// Owned jointly, so that the handle and the link may be dropped in either order. The atomics are
// what both threads touch without a lock.
struct Shared {
  BleOutput out;
  std::atomic<std::size_t> max_chunk{ble::min_chunk};
  std::atomic<bool> ended{false};
  std::shared_ptr<Inbox> inbox;
};

class Handle final : public BleLinkHandle {
 public:
  explicit Handle(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  // The bridge let the link go: the session reads what is queued, then the end.
  ~Handle() override { shared_->inbox->close(); }

  bool receive(std::string chunk) override {
    if (shared_->ended.load() || shared_->inbox->closed()) return false;
    (void)shared_->inbox->push(Message{std::move(chunk)});
    return true;
  }
  void set_max_chunk(std::size_t size) override { shared_->max_chunk.store(ble::bounded_chunk(size)); }
  bool ended() const override { return shared_->ended.load(); }

 private:
  std::shared_ptr<Shared> shared_;
};

class BleLink final : public Link {
 public:
  explicit BleLink(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  // The waiting reader holds this link's address, so it is forgotten before the inbox closes; the
  // wake from closing would otherwise call into a destroyed link. It must run on the door thread,
  // as forget does.
  ~BleLink() override {
    shared_->inbox->forget();
    shared_->inbox->close();
    end();
  }

  Layer layer() const override { return Layer::bluetooth; }

  void recv(std::function<void(Incoming)> done) override {
    // A message may span many chunks, so this goes round until one is complete or the queue is
    // empty.
    for (;;) {
      if (cancelled_) return done(Closed{});
      auto item = shared_->inbox->take();
      if (!item) {
        // A wake may find nothing to take, so the reader starts again from the top and waits once
        // more if need be.
        shared_->inbox->wait([this, done = std::move(done)]() mutable { recv(std::move(done)); });
        return;
      }
      auto* chunk = std::get_if<Message>(&*item);
      if (chunk == nullptr) return done(std::move(*item));  // the end, or an overflow
      ble::Pushed pushed = reassembler_.push(chunk->bytes);
      if (auto* whole = std::get_if<ble::Whole>(&pushed)) return done(Message{std::move(whole->bytes)});
      if (std::holds_alternative<ble::ClosedBy>(pushed)) return done(Closed{});
      if (std::holds_alternative<ble::Rejected>(pushed)) return done(Text{});
    }
  }

  void send(std::string bytes, std::function<void(bool)> done) override {
    if (shared_->ended.load()) return done(false);
    // The chunk size is read once, so a change made meanwhile cannot split one message by two
    // sizes.
    auto chunks = chunker_.message(bytes, shared_->max_chunk.load());
    if (!chunks) return done(false);
    for (auto& chunk : *chunks) shared_->out(std::move(chunk));
    done(true);
  }

  void close(std::uint16_t code, std::string reason, std::function<void()> done) override {
    // Whoever sets the flag first writes the ending. The close chunk must precede the empty
    // output, which tells the bridge that the link is over.
    if (!shared_->ended.exchange(true)) {
      shared_->out(chunker_.close(code, reason, shared_->max_chunk.load()));
      shared_->out(std::nullopt);
    }
    done();
  }

  // The radio link reports its own loss, through the bridge: nothing travels for a keep-alive.
  void ping(std::function<void(bool)> done) override { done(!shared_->ended.load()); }
  bool ping_answers_itself() const override { return true; }

  void cancel() override {
    // The flag makes recv answer closed ahead of chunks still queued, and closing the inbox wakes
    // a reader already waiting. The link is not marked ended, so close can still send its reason.
    cancelled_ = true;
    shared_->inbox->close();
  }

 private:
  void end() {
    if (!shared_->ended.exchange(true)) shared_->out(std::nullopt);
  }

  std::shared_ptr<Shared> shared_;
  ble::Chunker chunker_;
  ble::Reassembler reassembler_;
  bool cancelled_ = false;
};

}  // namespace

BlePair ble_link(std::shared_ptr<server::Runtime::Impl> loop, std::size_t max_chunk, BleOutput out) {
  auto shared = std::make_shared<Shared>();
  shared->out = std::move(out);
  shared->max_chunk.store(ble::bounded_chunk(max_chunk));
  shared->inbox = std::make_shared<Inbox>(std::move(loop), max_waiting_chunks);
  return {std::make_unique<BleLink>(shared), std::make_shared<Handle>(shared)};
}

}  // namespace qlm_net::remote::link
