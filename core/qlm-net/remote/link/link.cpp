#include "core/qlm-net/remote/link/link.h"

namespace qlm_net::remote::link {
namespace {

using namespace server;
using Clock = std::chrono::steady_clock;

// How long a close waits for the phone's own close before the connection is dropped.
constexpr std::chrono::milliseconds close_wait{500};

class WebSocketLink final : public Link {
 public:
  explicit WebSocketLink(WebSocket socket) : socket_(std::move(socket)), ws_(stream_of(socket_)) {
    ws_.binary(true);
    // A frame goes out as it is written: an answer and the event after it must not wait for the
    // phone's delayed acknowledgement of the first.
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().set_option(asio::ip::tcp::no_delay(true), ignored);
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind == websocket::frame_type::pong && on_pong_) on_pong_();
    });
  }

  asio::any_io_executor executor() override { return ws_.get_executor(); }
  Layer layer() const override { return Layer::same_network; }

  asio::awaitable<Incoming> recv() override {
    buffer_.clear();
    auto [error, size] = co_await ws_.async_read(buffer_, asio::as_tuple(asio::use_awaitable));
    if (error || cancelled_) co_return Closed{};
    if (!ws_.got_binary()) co_return Text{};
    co_return Message{std::string(static_cast<const char*>(buffer_.data().data()), size)};
  }

  asio::awaitable<bool> send(std::string bytes) override {
    auto [error, n] = co_await ws_.async_write(asio::buffer(bytes), asio::as_tuple(asio::use_awaitable));
    co_return !error;
  }

  asio::awaitable<void> close(std::uint16_t code, std::string reason) override {
    websocket::close_reason why;
    why.code = code;
    why.reason = reason;
    // The close handshake reads until the phone's own close; a phone that never answers is let go.
    asio::steady_timer limit(ws_.get_executor());
    limit.expires_after(close_wait);
    limit.async_wait([this](const beast::error_code& error) {
      if (!error) socket_.drop();
    });
    (void)co_await ws_.async_close(why, asio::as_tuple(asio::use_awaitable));
    limit.cancel();
  }

  asio::awaitable<bool> ping() override {
    auto [error] = co_await ws_.async_ping({}, asio::as_tuple(asio::use_awaitable));
    co_return !error;
  }

  void on_pong(std::function<void()> heard) override { on_pong_ = std::move(heard); }
  void settle() override { socket_.settle(); }
  void cancel() override {
    cancelled_ = true;
    beast::get_lowest_layer(ws_).cancel();
  }

 private:
  WebSocket socket_;
  ServerStream& ws_;
  beast::flat_buffer buffer_;
  std::function<void()> on_pong_;
  bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<Link> websocket_link(WebSocket socket) { return std::make_unique<WebSocketLink>(std::move(socket)); }

Inbox::Inbox(std::shared_ptr<Runtime::Impl> loop, std::size_t bound) : loop_(std::move(loop)), bound_(bound) {}

bool Inbox::push(Incoming item) {
  {
    const std::scoped_lock lock(mutex_);
    if (closed_ || overflowed_) return false;
    if (items_.size() >= bound_) {
      overflowed_ = true;
    } else {
      items_.push_back(std::move(item));
    }
  }
  wake();
  return true;
}

void Inbox::close() {
  {
    const std::scoped_lock lock(mutex_);
    if (closed_) return;
    closed_ = true;
  }
  wake();
}

bool Inbox::closed() const {
  const std::scoped_lock lock(mutex_);
  return closed_;
}

void Inbox::wake() {
  spawn_on(loop_, [weak = weak_from_this()] {
    const auto self = weak.lock();
    if (self && self->timer_) self->timer_->cancel();
  });
}

asio::awaitable<Incoming> Inbox::pop() {
  if (!timer_) timer_ = std::make_unique<asio::steady_timer>(co_await asio::this_coro::executor);
  for (;;) {
    {
      const std::scoped_lock lock(mutex_);
      if (overflowed_) co_return Text{};
      if (!items_.empty()) {
        Incoming item = std::move(items_.front());
        items_.pop_front();
        co_return item;
      }
      if (closed_) co_return Closed{};
      // Armed under the lock: a push after it is seen by the wake that follows it.
      timer_->expires_at(Clock::time_point::max());
    }
    co_await timer_->async_wait(asio::as_tuple(asio::use_awaitable));
  }
}

}  // namespace qlm_net::remote::link
