// A WebSocket driven from one thread with blocking, time-bounded calls: the loop of its own
// `io_context` runs only inside those calls. A read left unfinished by its time-out stays under
// way and is taken up by the next call, so no frame is lost or cut. `wake` alone may be called
// from another thread. Used by the WebSocket client and by the test WebSocket server's peers.
#pragma once

#include "core/qlm-net/server/detail/asio.h"
#include "core/qlm-net/server/websocket_client.h"

#include <boost/beast/ssl.hpp>

#include <atomic>
#include <deque>

namespace qlm_net::server::detail {

using Clock = std::chrono::steady_clock;

// Runs `io` until `done` is true or `deadline` passes; answers whether `done` came true.
inline bool run_until(asio::io_context& io, const bool& done, Clock::time_point deadline) {
  while (!done) {
    if (io.run_one_until(deadline) == 0) {
      if (io.stopped()) io.restart();
      if (Clock::now() >= deadline) return done;
    }
  }
  return true;
}

// Runs `io` until `done`, however long: for an operation that has just been cancelled.
inline void run_until_done(asio::io_context& io, const bool& done) {
  while (!done) {
    if (io.run_one() == 0 && io.stopped()) io.restart();
  }
}

class BlockingSocket {
 public:
  virtual ~BlockingSocket() = default;
  virtual ReadResult read(std::chrono::milliseconds timeout) = 0;
  virtual std::expected<void, std::string> send(bool text, std::string_view bytes) = 0;
  virtual std::expected<void, std::string> ping(std::string_view payload) = 0;
  virtual void close(std::uint16_t code, std::string_view reason, std::chrono::milliseconds wait) = 0;
  virtual void wake() = 0;
};

template <typename Next>
class Blocking final : public BlockingSocket {
 public:
  using Stream = websocket::stream<LimitedStream<Next>>;

  Blocking(asio::io_context& io, Stream stream, std::chrono::milliseconds write_timeout)
      : io_(io), keep_(io.get_executor()), ws_(std::move(stream)), write_timeout_(write_timeout) {
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view payload) {
      std::string bytes(payload.data(), payload.size());
      if (kind == websocket::frame_type::ping) events_.push_back(Ping{std::move(bytes)});
      if (kind == websocket::frame_type::pong) events_.push_back(Pong{std::move(bytes)});
    });
  }

  ~Blocking() override {
    ws_.control_callback();
    drop();
    run_until_done(io_, reading_done_);
  }

  ReadResult read(std::chrono::milliseconds timeout) override {
    const auto deadline = Clock::now() + timeout;
    if (events_.empty() && !broken_ && !reading_) start_read();
    while (events_.empty()) {
      if (woken_.exchange(false)) return Woken{};
      if (broken_ && !reading_) return ReadFailed{"the connection has ended"};
      if (io_.run_one_until(deadline) == 0) {
        if (io_.stopped()) io_.restart();
        if (Clock::now() >= deadline && events_.empty()) return TimedOut{};
      }
    }
    auto event = std::move(events_.front());
    events_.pop_front();
    return event;
  }

  std::expected<void, std::string> send(bool text, std::string_view bytes) override {
    if (broken_) return std::unexpected(std::string("the connection has ended"));
    ws_.text(text);
    return write([&](auto done) { ws_.async_write(asio::buffer(bytes.data(), bytes.size()), done); });
  }

  std::expected<void, std::string> ping(std::string_view payload) override {
    if (broken_) return std::unexpected(std::string("the connection has ended"));
    websocket::ping_data data;
    data.assign(payload.data(), std::min<std::size_t>(payload.size(), data.max_size()));
    return write([&](auto done) { ws_.async_ping(data, [done](beast::error_code error) { done(error, 0); }); });
  }

  void close(std::uint16_t code, std::string_view reason, std::chrono::milliseconds wait) override {
    if (!broken_ && ws_.is_open()) {
      bool done = false;
      websocket::close_reason why;
      if (code != 0) {
        why.code = code;
        why.reason.assign(reason.data(), std::min<std::size_t>(reason.size(), why.reason.max_size()));
      }
      ws_.async_close(why, [&done](beast::error_code) { done = true; });
      if (!run_until(io_, done, Clock::now() + wait)) {
        drop();
        run_until_done(io_, done);
      }
    }
    drop();
    // Let the read that the closing cancelled complete, so that nothing refers to this socket.
    run_until_done(io_, reading_done_);
  }

  void wake() override {
    woken_.store(true);
    asio::post(io_, [] {});
  }

  Stream& stream() { return ws_; }

 private:
  void start_read() {
    reading_ = true;
    reading_done_ = false;
    ws_.async_read(buffer_, [this](beast::error_code error, std::size_t) {
      reading_ = false;
      reading_done_ = true;
      if (!error) {
        std::string bytes(static_cast<const char*>(buffer_.data().data()), buffer_.size());
        buffer_.consume(buffer_.size());
        if (ws_.got_text()) {
          events_.push_back(TextMessage{std::move(bytes)});
        } else {
          events_.push_back(BinaryMessage{std::move(bytes)});
        }
        return;
      }
      broken_ = true;
      if (error == websocket::error::closed) {
        const auto& why = ws_.reason();
        const std::uint16_t code = why.code == websocket::close_code::none ? 1005 : why.code;
        events_.push_back(Closed{code, std::string(why.reason.data(), why.reason.size())});
      } else {
        events_.push_back(ReadFailed{error == websocket::error::message_too_big ? "message too big" : error.message()});
      }
    });
  }

  template <typename Start>
  std::expected<void, std::string> write(Start start) {
    bool done = false;
    beast::error_code failure;
    start([&done, &failure](beast::error_code error, std::size_t) {
      failure = error;
      done = true;
    });
    if (!run_until(io_, done, Clock::now() + write_timeout_)) {
      drop();
      run_until_done(io_, done);
      return std::unexpected(std::string("timed out"));
    }
    if (failure) {
      broken_ = true;
      return std::unexpected(failure.message());
    }
    return {};
  }

  void drop() {
    broken_ = true;
    beast::error_code ignored;
    auto& socket = beast::get_lowest_layer(ws_).socket();
    if (socket.is_open()) {
      socket.shutdown(tcp::socket::shutdown_both, ignored);
      socket.close(ignored);
    }
  }

  asio::io_context& io_;
  asio::executor_work_guard<asio::io_context::executor_type> keep_;
  Stream ws_;
  std::chrono::milliseconds write_timeout_;
  beast::flat_buffer buffer_;
  std::deque<ReadResult> events_;
  bool reading_ = false;
  bool reading_done_ = true;
  bool broken_ = false;
  std::atomic<bool> woken_{false};
};

}  // namespace qlm_net::server::detail
