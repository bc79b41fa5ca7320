#include "core/qlm-net/remote/link/link.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "core/qlm-net/server/detail/loop.h"

namespace qlm_net::remote::link {
namespace {

using namespace server;
namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

// How long a close waits for the phone's own close before the connection is dropped.
constexpr std::chrono::milliseconds close_wait{500};

class WebSocketLink final : public Link {
 public:
  explicit WebSocketLink(WebSocket socket) : socket_(std::move(socket)) {
    // A frame goes out as it is written: an answer and the event after it must not wait for the
    // phone's delayed acknowledgement of the first.
    socket_.send_at_once();
    socket_.on_pong([this] {
      if (on_pong_) on_pong_();
    });
  }

  Layer layer() const override { return Layer::same_network; }

  void recv(std::function<void(Incoming)> done) override {
    socket_.read([this, done = std::move(done)](WebSocket::Received received) {
      if (!received || cancelled_) return done(Closed{});
      if (received->text) return done(Text{});
      done(Message{std::move(received->bytes)});
    });
  }

  void send(std::string bytes, std::function<void(bool)> done) override {
    socket_.write(false, std::move(bytes), std::move(done));
  }

  void close(std::uint16_t code, std::string reason, std::function<void()> done) override {
    socket_.close(code, std::move(reason), close_wait, std::move(done));
  }

  void ping(std::function<void(bool)> done) override { socket_.ping(std::move(done)); }

  void on_pong(std::function<void()> heard) override { on_pong_ = std::move(heard); }
  void settle() override { socket_.settle(); }
  void cancel() override {
    cancelled_ = true;
    socket_.cancel();
  }

 private:
  WebSocket socket_;
  std::function<void()> on_pong_;
  bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<Link> websocket_link(WebSocket socket) { return std::make_unique<WebSocketLink>(std::move(socket)); }

// The reader's wait: a timer on the door thread's loop, which a push cancels. The loop holds the
// waiting reader, so that a runtime that stops lets it go with everything else still waiting.
struct Inbox::Waiter {
  explicit Waiter(asio::io_context& io) : timer(io) {}
  asio::steady_timer timer;
  bool forgotten = false;
};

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
    if (self && self->waiter_) self->waiter_->timer.cancel();
  });
}

std::optional<Incoming> Inbox::take() {
  const std::scoped_lock lock(mutex_);
  if (overflowed_) return Text{};
  if (!items_.empty()) {
    Incoming item = std::move(items_.front());
    items_.pop_front();
    return item;
  }
  if (closed_) return Closed{};
  return std::nullopt;
}

void Inbox::wait(std::function<void()> ready) {
  if (!waiter_) waiter_ = std::make_shared<Waiter>(io_context_of(loop_));
  waiter_->forgotten = false;
  {
    const std::scoped_lock lock(mutex_);
    if (overflowed_ || !items_.empty() || closed_) {
      asio::post(waiter_->timer.get_executor(), std::move(ready));
      return;
    }
    // Armed under the lock: a push after it is seen by the wake that follows it.
    waiter_->timer.expires_at(Clock::time_point::max());
  }
  waiter_->timer.async_wait([weak = std::weak_ptr(waiter_), ready = std::move(ready)](const boost::system::error_code&) {
    const auto waiter = weak.lock();
    if (waiter && !waiter->forgotten) ready();
  });
}

void Inbox::forget() {
  if (!waiter_) return;
  waiter_->forgotten = true;
  waiter_->timer.cancel();
}

}  // namespace qlm_net::remote::link
