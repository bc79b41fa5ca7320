#include "core/qlm-net/remote/link/link.h"
#include "core/qlm-net/remote/relay/relay.h"

namespace qlm_net::remote::link {
namespace {

class RelayLink final : public Link {
 public:
  RelayLink(asio::any_io_executor executor, std::shared_ptr<relay::Stream> stream)
      : executor_(std::move(executor)), stream_(std::move(stream)) {}
  ~RelayLink() override { stream_->inbox->close(); }

  asio::any_io_executor executor() override { return executor_; }
  Layer layer() const override { return Layer::internet; }

  asio::awaitable<Incoming> recv() override {
    if (cancelled_) co_return Closed{};
    Incoming item = co_await stream_->inbox->pop();
    if (cancelled_) co_return Closed{};
    co_return item;
  }

  asio::awaitable<bool> send(std::string bytes) override {
    co_return stream_->outgoing->put(
        {.kind = relay::ToRelay::Kind::data, .stream = stream_->number, .bytes = std::move(bytes)});
  }

  asio::awaitable<void> close(std::uint16_t code, std::string reason) override {
    (void)stream_->outgoing->put(
        {.kind = relay::ToRelay::Kind::close, .stream = stream_->number, .bytes = std::move(reason), .code = code});
    co_return;
  }

  asio::awaitable<bool> ping() override {
    co_return stream_->outgoing->put({.kind = relay::ToRelay::Kind::ping, .stream = stream_->number});
  }

  void settle() override { stream_->settled.store(true); }
  void cancel() override {
    cancelled_ = true;
    stream_->inbox->close();
  }

 private:
  asio::any_io_executor executor_;
  std::shared_ptr<relay::Stream> stream_;
  bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<Link> relay_link(asio::any_io_executor executor, std::shared_ptr<relay::Stream> stream) {
  return std::make_unique<RelayLink>(std::move(executor), std::move(stream));
}

}  // namespace qlm_net::remote::link
