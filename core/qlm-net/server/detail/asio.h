// The Asio and Beast types behind the server. Like all of this folder, it is the network layer's
// private side: for the doors' own .cpp files, and for the test servers, benchmarks and fuzz
// targets that drive an upgraded socket themselves. Never include it from a header outside this
// folder; it costs seconds a file to compile, and no public header of the server needs Boost.
//
// A door runs its coroutines on its runtime's `io_context` (`io_context_of`), on the door thread,
// and reads and writes an upgraded socket through `stream_of`.
#pragma once

#include "core/qlm-net/server/frame_scanner.h"
#include "core/qlm-net/server/runtime.h"
#include "core/qlm-net/server/websocket.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <optional>
#include <string>

namespace qlm_net::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

// A byte stream under a WebSocket that can start with bytes already read (those past the
// opening request's head), can swallow the writes of one step (the stream's own 101, when the
// door has written its own), and ends the connection at the first frame past a limit.
template <typename Next>
class LimitedStream {
 public:
  using next_layer_type = Next;
  using executor_type = typename Next::executor_type;

  template <typename... Args>
  explicit LimitedStream(Args&&... args) : next_(std::forward<Args>(args)...) {}

  executor_type get_executor() noexcept { return next_.get_executor(); }
  Next& next_layer() noexcept { return next_; }
  const Next& next_layer() const noexcept { return next_; }

  void set_prefix(std::string bytes) { prefix_ = std::move(bytes); }
  void set_swallow_writes(bool swallow) { swallow_ = swallow; }
  void limit_frames(std::uint64_t max_payload, FrameScanner::Start start) {
    scanner_.emplace(max_payload, start);
  }

  template <typename Buffers, typename Token>
  auto async_read_some(const Buffers& buffers, Token&& token) {
    return asio::async_initiate<Token, void(beast::error_code, std::size_t)>(
        [this](auto handler, const Buffers& buffers) {
          auto executor = asio::get_associated_executor(handler, next_.get_executor());
          if (!prefix_.empty()) {
            const std::size_t n = asio::buffer_copy(buffers, asio::buffer(prefix_));
            const auto error = scan(buffers, n);
            prefix_.erase(0, n);
            asio::post(executor, beast::bind_front_handler(std::move(handler), error, n));
            return;
          }
          next_.async_read_some(
              buffers, asio::bind_executor(executor, [this, buffers, handler = std::move(handler)](
                                                         beast::error_code error, std::size_t n) mutable {
                if (!error) error = scan(buffers, n);
                std::move(handler)(error, n);
              }));
        },
        token, buffers);
  }

  template <typename Buffers, typename Token>
  auto async_write_some(const Buffers& buffers, Token&& token) {
    if (!swallow_) return next_.async_write_some(buffers, std::forward<Token>(token));
    return asio::async_initiate<Token, void(beast::error_code, std::size_t)>(
        [this](auto handler, const Buffers& buffers) {
          auto executor = asio::get_associated_executor(handler, next_.get_executor());
          asio::post(executor, beast::bind_front_handler(std::move(handler), beast::error_code{},
                                                         asio::buffer_size(buffers)));
        },
        token, buffers);
  }

  friend void teardown(beast::role_type role, LimitedStream& stream, beast::error_code& error) {
    using websocket::teardown;
    teardown(role, stream.next_, error);
  }
  template <typename Handler>
  friend void async_teardown(beast::role_type role, LimitedStream& stream, Handler&& handler) {
    using websocket::async_teardown;
    async_teardown(role, stream.next_, std::forward<Handler>(handler));
  }

 private:
  template <typename Buffers>
  beast::error_code scan(const Buffers& buffers, std::size_t n) {
    if (!scanner_) return {};
    const auto read = beast::buffers_prefix(n, buffers);
    for (auto at = asio::buffer_sequence_begin(read); at != asio::buffer_sequence_end(read); ++at) {
      const asio::const_buffer buffer = *at;
      const auto* data = static_cast<const std::byte*>(buffer.data());
      if (!scanner_->feed({data, buffer.size()})) return websocket::error::message_too_big;
    }
    return {};
  }

  Next next_;
  std::string prefix_;
  bool swallow_ = false;
  std::optional<FrameScanner> scanner_;
};

// The stream of an upgraded server-side socket.
using ServerStream = websocket::stream<LimitedStream<beast::tcp_stream>>;

// The runtime's loop; its executor runs everything on the door thread.
[[nodiscard]] asio::io_context& io_context_of(const Runtime& runtime);
[[nodiscard]] inline asio::io_context::executor_type runtime_executor(const Runtime& runtime) {
  return io_context_of(runtime).get_executor();
}

// `Runtime::spawn` through the runtime's shared part, for work that may outlive the `Runtime`.
// Post to a runtime's loop from other threads only so: a post that met the loop's shutdown
// would race with it.
void spawn_on(const std::shared_ptr<Runtime::Impl>& runtime, std::function<void()> task);

// The upgraded socket's stream. Use it on the door thread only, with at most one read and one
// write under way.
[[nodiscard]] ServerStream& stream_of(WebSocket& socket);

// Runs `work` on one of the runtime's blocking workers and completes on the door thread with its
// result, or with the exception it threw. Cancelling the wait (a timer beside it in `||`, say)
// completes it at once with `operation_aborted`; the work runs on and its result is dropped.
//
//   auto answer = co_await (on_worker(runtime, [&] { return engine.call(request); }) ||
//                           limit.async_wait(asio::use_awaitable));
template <typename Work, typename Token = asio::use_awaitable_t<>>
auto on_worker(const Runtime& runtime, Work work, Token&& token = {}) {
  using Result = std::invoke_result_t<Work&>;
  static_assert(!std::is_void_v<Result> && std::is_default_constructible_v<Result>,
                "the work answers a value, which a cancelled wait completes with default-made");
  return asio::async_initiate<Token, void(std::exception_ptr, Result)>(
      [&runtime](auto handler, Work work) {
        using Handler = decltype(handler);
        struct Waiting {
          std::optional<Handler> handler;
          asio::cancellation_slot slot;
          // Door thread only: the first of the answer and the cancellation completes the wait.
          void complete(std::exception_ptr failure, Result result) {
            if (!handler) return;
            if (slot.is_connected()) slot.clear();
            auto done = std::move(*handler);
            handler.reset();
            std::move(done)(std::move(failure), std::move(result));
          }
        };
        auto waiting = std::make_shared<Waiting>();
        waiting->slot = asio::get_associated_cancellation_slot(handler);
        waiting->handler.emplace(std::move(handler));
        if (waiting->slot.is_connected()) {
          waiting->slot.assign([weak = std::weak_ptr<Waiting>(waiting)](asio::cancellation_type) {
            if (const auto waiting = weak.lock()) waiting->complete(std::make_exception_ptr(boost::system::system_error(asio::error::operation_aborted)),
                              Result{});
          });
        }
        // The runtime's loop is kept for the answer to be posted to, however late it comes; the
        // answer completes the wait on the door thread, where the waiting coroutines run.
        auto shared_work = std::make_shared<Work>(std::move(work));
        runtime.run_blocking([waiting, loop = runtime.impl(), shared_work]() mutable {
          std::exception_ptr failure;
          auto result = std::make_shared<Result>();
          try {
            *result = (*shared_work)();
          } catch (...) {
            failure = std::current_exception();
          }
          // Dropped unrun once the runtime has stopped, and the waiting coroutine with it.
          // The task alone holds the waiting coroutine from here, so that it ends where the runtime
          // lets the task go.
          spawn_on(loop, [waiting = std::move(waiting), failure, result] {
            waiting->complete(failure, std::move(*result));
          });
        });
      },
      token, std::move(work));
}

}  // namespace qlm_net::server
