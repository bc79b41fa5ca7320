#include <atomic>

#include "core/qlm-net/remote/ble/chunks.h"
#include "core/qlm-net/remote/link/link.h"

namespace qlm_net::remote::link {
namespace {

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
  BleLink(asio::any_io_executor executor, std::shared_ptr<Shared> shared)
      : executor_(std::move(executor)), shared_(std::move(shared)) {}
  ~BleLink() override {
    shared_->inbox->close();
    end();
  }

  asio::any_io_executor executor() override { return executor_; }
  Layer layer() const override { return Layer::bluetooth; }

  asio::awaitable<Incoming> recv() override {
    for (;;) {
      if (cancelled_) co_return Closed{};
      Incoming item = co_await shared_->inbox->pop();
      if (cancelled_) co_return Closed{};
      auto* chunk = std::get_if<Message>(&item);
      if (chunk == nullptr) co_return item;  // the end, or an overflow
      ble::Pushed pushed = reassembler_.push(chunk->bytes);
      if (auto* whole = std::get_if<ble::Whole>(&pushed)) co_return Message{std::move(whole->bytes)};
      if (std::holds_alternative<ble::ClosedBy>(pushed)) co_return Closed{};
      if (std::holds_alternative<ble::Rejected>(pushed)) co_return Text{};
    }
  }

  asio::awaitable<bool> send(std::string bytes) override {
    if (shared_->ended.load()) co_return false;
    auto chunks = chunker_.message(bytes, shared_->max_chunk.load());
    if (!chunks) co_return false;
    for (auto& chunk : *chunks) shared_->out(std::move(chunk));
    co_return true;
  }

  asio::awaitable<void> close(std::uint16_t code, std::string reason) override {
    if (shared_->ended.exchange(true)) co_return;
    shared_->out(chunker_.close(code, reason, shared_->max_chunk.load()));
    shared_->out(std::nullopt);
  }

  // The radio link reports its own loss, through the bridge: nothing travels for a keep-alive.
  asio::awaitable<bool> ping() override { co_return !shared_->ended.load(); }
  bool ping_answers_itself() const override { return true; }

  void cancel() override {
    cancelled_ = true;
    shared_->inbox->close();
  }

 private:
  void end() {
    if (!shared_->ended.exchange(true)) shared_->out(std::nullopt);
  }

  asio::any_io_executor executor_;
  std::shared_ptr<Shared> shared_;
  ble::Chunker chunker_;
  ble::Reassembler reassembler_;
  bool cancelled_ = false;
};

}  // namespace

BlePair ble_link(asio::any_io_executor executor, std::shared_ptr<server::Runtime::Impl> loop, std::size_t max_chunk,
                 BleOutput out) {
  auto shared = std::make_shared<Shared>();
  shared->out = std::move(out);
  shared->max_chunk.store(ble::bounded_chunk(max_chunk));
  shared->inbox = std::make_shared<Inbox>(std::move(loop), max_waiting_chunks);
  return {std::make_unique<BleLink>(std::move(executor), shared), std::make_shared<Handle>(shared)};
}

}  // namespace qlm_net::remote::link
