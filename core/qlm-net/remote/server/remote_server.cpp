/*
 * Takes phone links from a WebSocket, a relay stream or Bluetooth and runs each as a Session on
 * the door thread's loop. Four coroutines share a session's state without a lock: the reader
 * handshakes, admits the phone and sorts its frames; the call loop runs calls one by one on
 * blocking workers; the tick loop queues keep-alives and time-outs; the writer sends what the
 * others queue, and events when that queue is empty. Stopping queues a close on each session,
 * waits a bounded time, then stops the runtime before the relay and the events.
 */
#include "core/qlm-net/remote/server/remote_server.h"

#include <arpa/inet.h>
#include <boost/asio.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <fmt/format.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <deque>

#include "core/qlm-base/clock.h"
#include "core/qlm-net/remote/ble/chunks.h"
#include "core/qlm-net/remote/events/remote_events.h"
#include "core/qlm-net/remote/link/link.h"
#include "core/qlm-net/remote/mdns.h"
#include "core/qlm-net/remote/noise/noise.h"
#include "core/qlm-net/remote/pairing/pairing.h"
#include "core/qlm-net/remote/server/ways.h"
#include "core/qlm-net/remote/wire/wire.h"
#include "core/qlm-net/server/detail/loop.h"
#include "core/qlm-net/server/http_server.h"

namespace qlm_net::remote {
namespace {

using namespace server;
namespace asio = boost::asio;
using namespace asio::experimental::awaitable_operators;
using Clock = std::chrono::steady_clock;

constexpr std::string_view route = "/remote/v1";
constexpr std::chrono::milliseconds stop_wait{1'000};

// What a session's writer sends, in order: a frame to encrypt, a handshake message as it stands,
// a keep-alive, or a close that ends the session.
struct Frame {
  std::string plaintext;
};
struct Raw {
  std::string bytes;
};
struct KeepAlive {};
using Item = std::variant<Frame, Raw, KeepAlive, Close>;

// What every session of one server shares. Sessions hold it; the server outlives them, since
// stopping the runtime ends every session first.
struct Context {
  RemoteServerConfig config;
  store::StaticKey key;
  std::shared_ptr<Hub> hub;
  std::shared_ptr<RemoteEvents> events;
  CommandSink sink;
  Hub::Log log;
  const Runtime* runtime = nullptr;
  std::shared_ptr<Runtime::Impl> loop;
  std::atomic<std::size_t> sessions{0};
  // Where the keep-alive beat starts; see `next_beat`.
  Clock::time_point beat_origin = Clock::now();
};

// The first keep-alive beat after `now`. Every session ticks on the same beats, one interval
// apart from the server's start, so that a room of idle phones wakes the door once an interval
// rather than once for each phone; each phone is still pinged every interval.
Clock::time_point next_beat(const Context& context, Clock::time_point now) {
  // At least one millisecond, so that a zero `keep_alive` can't make the division below divide by
  // zero.
  const Clock::duration interval =
      std::max<Clock::duration>(context.config.keep_alive, std::chrono::milliseconds(1));
  const auto since = std::max(now - context.beat_origin, Clock::duration::zero());
  // Whole intervals gone by, plus one, so the result lies strictly after `now`. With 5 s beats, 12
  // s after the origin gives 12 / 5 + 1 = 3, the beat at 15 s; exactly 10 s also gives 15 s, not
  // 10 s again.
  return context.beat_origin + (since / interval + 1) * interval;
}

// Awaits one of a link's operations, which calls the `done` it is given on the door thread, perhaps
// before it returns: then the waiting coroutine is resumed from the loop, not from inside the call.
template <typename Result, typename Start>
auto awaited(Start start) {
  return asio::async_initiate<const asio::use_awaitable_t<>&, void(Result)>(
      [](auto handler, Start start) {
        using Handler = decltype(handler);
        // Shared because the handler can only be moved, while `done` gets copied, as in
        // Session::close. It also keeps `starting` alive when the answer comes before `start`
        // returns.
        struct State {
          Handler handler;
          bool starting = true;
        };
        auto state = std::make_shared<State>(State{std::move(handler)});
        start([state](Result result) {
          if (!state->starting) {
            std::move(state->handler)(std::move(result));
            return;
          }
          const auto executor = asio::get_associated_executor(state->handler);
          asio::post(executor, [state, result = std::move(result)]() mutable {
            std::move(state->handler)(std::move(result));
          });
        });
        // From here on an answer comes from outside `start`, so it resumes the coroutine directly
        // without another trip through the loop.
        state->starting = false;
      },
      asio::use_awaitable, std::move(start));
}

// Runs `work` on one of the runtime's blocking workers and completes on the door thread with its
// result, or with the exception it threw. Cancelling the wait (a timer beside it in `||`)
// completes it at once with `operation_aborted`; the work runs on and its result is dropped.
template <typename Work>
auto worker_call(const Runtime& runtime, Work work) {
  using Result = std::invoke_result_t<Work&>;
  return asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr, Result)>(
      [&runtime](auto handler, Work work) {
        using Handler = decltype(handler);
        struct Waiting {
          // Full while the wait is open. Emptying it is what makes the later of the two
          // completions do nothing.
          std::optional<Handler> handler;
          asio::cancellation_slot slot;
          // Door thread only: the first of the answer and the cancellation completes the wait.
          void complete(std::exception_ptr failure, Result result) {
            if (!handler) return;
            if (slot.is_connected()) slot.clear();
            // Moved out and reset before the call, because the resumed coroutine may run on at
            // once and must find this wait already finished.
            auto done = std::move(*handler);
            handler.reset();
            std::move(done)(std::move(failure), std::move(result));
          }
        };
        auto waiting = std::make_shared<Waiting>();
        // Read before the handler is moved away on the next line, as the slot belongs to the
        // handler.
        waiting->slot = asio::get_associated_cancellation_slot(handler);
        waiting->handler.emplace(std::move(handler));
        if (waiting->slot.is_connected()) {
          // Weak, so that the slot doesn't hold the wait that holds the handler. The worker's
          // callback below has the strong reference, which keeps the wait alive until the work
          // returns.
          waiting->slot.assign([weak = std::weak_ptr<Waiting>(waiting)](asio::cancellation_type) {
            if (const auto waiting = weak.lock()) {
              waiting->complete(std::make_exception_ptr(boost::system::system_error(asio::error::operation_aborted)),
                                Result{});
            }
          });
        }
        on_worker(runtime, std::move(work), [waiting](std::exception_ptr failure, Result result) {
          waiting->complete(failure, std::move(result));
        });
      },
      asio::use_awaitable, std::move(work));
}

// Builds an error with the request's own `seq`, in place of an answer that is missing, late or too
// large to send.
pb::Response failed_answer(const pb::Request& request, std::string_view sentence) {
  pb::Response response;
  response.set_seq(request.seq());
  response.set_status(pb::Response::QLM_ERR_INTERNAL);
  response.mutable_error()->set_message(std::string(sentence));
  return response;
}

// One phone's link from handshake to close. Each of its four coroutines holds a shared pointer to
// it, so it lives until the last of them returns; callbacks given to the link, the hub and the
// events hold weak pointers and do nothing once it has gone. Its state is touched on the door
// thread.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(std::shared_ptr<Context> context, std::shared_ptr<link::Link> link)
      : context_(std::move(context)),
        link_(std::move(link)),
        signal_(io_context_of(context_->loop)),
        calls_signal_(io_context_of(context_->loop)),
        tick_(io_context_of(context_->loop)) {
    // The server's destructor waits for this count to reach zero, and it drops in ~Session, after
    // the four loops have let go.
    ++context_->sessions;
    // An expiry at the end of time turns the timer into a wake-up signal: a waiter goes on when
    // someone calls `cancel()`.
    signal_.expires_at(Clock::time_point::max());
    calls_signal_.expires_at(Clock::time_point::max());
  }
  ~Session() { --context_->sessions; }

  // Apart from the constructor because `shared_from_this` needs a shared pointer that already owns
  // the session. `started_` is set before the tick loop, which measures the handshake time from
  // it, can run.
  void start() {
    // A link may report a pong here or through `recv`, and both restart the idle time. The capture
    // is weak because the session owns the link, and a strong one would keep both alive for good.
    link_->on_pong([weak = weak_from_this()] {
      if (const auto self = weak.lock()) self->idle_since_ = Clock::now();
    });
    started_ = Clock::now();
    const auto self = shared_from_this();
    auto& io = io_context_of(context_->loop);
    asio::co_spawn(io, read_loop(self), asio::detached);
    asio::co_spawn(io, write_loop(self), asio::detached);
    asio::co_spawn(io, tick_loop(self), asio::detached);
    asio::co_spawn(io, call_loop(self), asio::detached);
  }

  // From any thread: the item reaches the writer on the door thread.
  static Sender sender_for(const std::shared_ptr<Session>& session) {
    // Holds the loop by itself, so that the hop works even when the session has gone; the item is
    // then dropped.
    return [weak = std::weak_ptr(session), loop = session->context_->loop](Out out) {
      spawn_on(loop, [weak, out = std::move(out)]() mutable {
        const auto self = weak.lock();
        if (!self) return;
        if (auto* frame = std::get_if<std::string>(&out)) {
          self->enqueue(Frame{std::move(*frame)});
        } else {
          self->enqueue(std::get<Close>(std::move(out)));
        }
      });
    };
  }

  void stop_for_server() { enqueue(Close{1001, "the computer stopped the remote"}); }

 private:
  // Door thread only. The cancel wakes a writer that is waiting; a busy one looks at the outbox
  // again before it waits, so no item is missed. After `end` new items are dropped.
  void enqueue(Item item) {
    if (ended_) return;
    outbox_.push_back(std::move(item));
    signal_.cancel();
  }

  // The four wrappers below turn the link's callbacks into awaitables. A bare `this` is enough, as
  // the loop that awaits them holds the session.
  asio::awaitable<link::Incoming> recv() {
    return awaited<link::Incoming>([this](auto done) { link_->recv(std::move(done)); });
  }
  asio::awaitable<bool> send(std::string bytes) {
    return awaited<bool>([this, bytes = std::move(bytes)](auto done) mutable { link_->send(std::move(bytes), std::move(done)); });
  }
  asio::awaitable<bool> ping() {
    return awaited<bool>([this](auto done) { link_->ping(std::move(done)); });
  }
  asio::awaitable<std::monostate> close(Close close) {
    return awaited<std::monostate>([this, close = std::move(close)](auto done) mutable {
      link_->close(close.code, std::move(close.reason), [done] { done(std::monostate{}); });
    });
  }

  // Ends the session once, however many loops call it. `ended_` is set first, so that whatever the
  // later steps wake sees it and returns. The timers wake the writer, the call loop and the tick
  // loop; cancelling the link is for the reader, which waits on the link instead.
  void end() {
    if (ended_) return;
    ended_ = true;
    if (connection_) context_->hub->leave(*connection_);
    subscription_.reset();
    outbox_.clear();
    calls_.clear();
    signal_.cancel();
    calls_signal_.cancel();
    tick_.cancel();
    link_->cancel();
  }

  // These take the shared pointer by value, so that it is kept in the coroutine's frame. A member
  // coroutine started directly would keep a bare `this`.
  static asio::awaitable<void> read_loop(std::shared_ptr<Session> self) { co_await self->read(); }
  static asio::awaitable<void> write_loop(std::shared_ptr<Session> self) { co_await self->write(); }
  static asio::awaitable<void> tick_loop(std::shared_ptr<Session> self) { co_await self->tick(); }
  static asio::awaitable<void> call_loop(std::shared_ptr<Session> self) { co_await self->run_calls(); }

  // The first message is the handshake, and each later one is a transport frame. After queueing a
  // Close it returns without calling `end`, which would clear the outbox and lose the close; the
  // writer sends it and then ends the session.
  asio::awaitable<void> read() {
    noise::Handshake handshake = noise::Handshake::responder(
        noise::KeyPair{.secret = context_->key.secret, .public_key = context_->key.public_key});
    std::optional<store::PairedPhone> admitted;
    while (!ended_) {
      link::Incoming incoming = co_await recv();
      // `ended_` is checked again because another loop may have ended the session while this one
      // was waiting.
      if (ended_ || std::holds_alternative<link::Closed>(incoming)) break;  // the phone went away
      if (std::holds_alternative<link::Pong>(incoming)) {
        idle_since_ = Clock::now();
        continue;
      }
      if (std::holds_alternative<link::Text>(incoming)) {
        enqueue(Close{4400, "bad frame"});
        co_return;
      }
      // A view into `incoming`, so it is valid for this turn of the loop only.
      const std::string_view message = std::get<link::Message>(incoming).bytes;
      if (!heard_first_) {
        heard_first_ = true;
        const auto payload = handshake.read_message(message);
        const auto hello = payload ? wire::parse_hello(*payload) : std::nullopt;
        if (!hello || !handshake.remote_static()) {
          enqueue(Close{4400, "bad frame"});
          co_return;
        }
        auto verdict = context_->hub->admit(*handshake.remote_static(), *hello);
        // A refused phone gets a welcome as well, with the reason in it, before the 4401 close.
        const wire::Welcome welcome = verdict ? wire::Welcome::admitted(context_->hub->machine_name())
                                              : wire::Welcome::refused(verdict.error());
        try {
          // Sent as it stands because it is itself the handshake's answer. It must be written
          // before `split`, which gives the transport keys, and queued before any Frame, which the
          // phone can't read until it has this.
          enqueue(Raw{handshake.write_message(welcome.to_bytes())});
          if (!verdict) {
            enqueue(Close{4401, "refused"});
            co_return;
          }
          transport_ = handshake.split();
        } catch (const noise::NoiseError&) {
          enqueue(Close{4400, "handshake"});
          co_return;
        }
        // Kept aside until the first frame that decrypts, when `join` uses it.
        admitted = std::move(*verdict);
        continue;
      }
      // `transport_` is set by now: the first message either split the handshake or returned.
      const auto frame = transport_->decrypt(message);
      const auto parsed = frame ? wire::parse_from_phone(*frame) : std::nullopt;
      if (!parsed) {
        enqueue(Close{4400, "bad frame"});
        co_return;
      }
      // A session joins only once the phone has spoken its transport: a copied first message,
      // replayed by someone without the phone's keys, never gets this far.
      if (!connection_) join(*admitted);
      if (auto* call = std::get_if<wire::Call>(&*parsed)) {
        // The running call has already left the queue, so 64 can wait behind it; the next is
        // refused at once and the session goes on.
        if (calls_.size() >= max_waiting_calls) {
          enqueue(Frame{wire::refusal(call->id, too_many_calls)});
        } else {
          calls_.push_back(std::move(*call));
          calls_signal_.cancel();
        }
      } else {
        // Goes to the hub at once, ahead of calls still waiting.
        context_->hub->control(*connection_, std::get<wire::ControlIn>(*parsed));
      }
    }
    end();
  }

  void join(const store::PairedPhone& phone) {
    const auto self = shared_from_this();
    // The callback just wakes the writer, which takes the events itself. It goes through the loop
    // so that the timer is touched on the door thread.
    subscription_.emplace(context_->events->subscribe([weak = weak_from_this(), loop = context_->loop] {
      spawn_on(loop, [weak] {
        if (const auto self = weak.lock()) self->signal_.cancel();
      });
    }));
    connection_ = context_->hub->join({phone.id(), phone.name, phone.person}, link_->layer(), sender_for(self));
    // What the hub told the phone while it joined is on its way to the outbox through the loop;
    // the kept live state follows the same way, so that the phone has its state first.
    if (const auto& kept = subscription_->kept(); kept && kept->size() < noise::max_frame) {
      spawn_on(context_->loop, [weak = weak_from_this(), frame = wire::event(*kept)]() mutable {
        if (const auto self = weak.lock()) self->enqueue(Frame{std::move(frame)});
      });
    }
    // Must be set as the phone joins, since the tick loop measures from it from now on, and its
    // starting value would look like a very long silence.
    idle_since_ = Clock::now();
    // Done once the phone has proved its keys and joined; at the connection cap the door closes
    // the oldest unsettled one.
    link_->settle();
  }

  // The only loop that sends. Encrypting just before each send keeps the order of the cipher's
  // counter the same as the order on the link, which the phone needs to decrypt. Queued items go
  // before events, so replies don't wait behind a stream of new events, though a batch already
  // taken is finished first.
  asio::awaitable<void> write() {
    while (!ended_) {
      if (outbox_.empty()) {
        bool sent_event = false;
        if (subscription_) {
          auto batch = subscription_->take();
          for (const auto& event : batch.events) {
            if (event->size() + 1 > noise::max_frame) continue;
            // On failure the send helpers have already called `end`, so returning is enough.
            if (!co_await send_event(*event)) co_return;
            sent_event = true;
          }
          // Checked after the loop, so that the events taken with the closing batch still go out.
          if (batch.closed) {
            end();
            co_return;
          }
        }
        // Looks again before waiting: an item or event that came during the sends cancelled a
        // timer nobody was waiting on, and sleeping now would leave it unsent.
        if (sent_event) continue;
        signal_.expires_at(Clock::time_point::max());
        // `as_tuple` hands back the cancellation as a value. Without it each wake-up would throw
        // out of the loop.
        co_await signal_.async_wait(asio::as_tuple(asio::use_awaitable));
        continue;
      }
      Item item = std::move(outbox_.front());
      outbox_.pop_front();
      if (auto* frame = std::get_if<Frame>(&item)) {
        if (!transport_ || !co_await send_frame(frame->plaintext)) co_return;
      } else if (auto* raw = std::get_if<Raw>(&item)) {
        if (!co_await send(std::move(raw->bytes))) {
          end();
          co_return;
        }
      } else if (std::holds_alternative<KeepAlive>(item)) {
        if (!co_await ping()) {
          end();
          co_return;
        }
        // On such a link a ping that was sent counts as the phone's answer; otherwise the tick
        // loop would time it out.
        if (link_->ping_answers_itself()) idle_since_ = Clock::now();
      } else {
        auto& close = std::get<Close>(item);
        // Leave the hub at once: a replaced or forgotten phone is out of the room already.
        if (connection_) context_->hub->leave(*connection_);
        // Cleared so that `end` doesn't leave the hub a second time. From here the call loop
        // treats the phone as a watcher.
        connection_.reset();
        (void)co_await this->close(std::move(close));
        // Drops whatever was queued behind the close.
        end();
        co_return;
      }
    }
  }

  // False means the session has already ended, whether encrypting or sending failed.
  asio::awaitable<bool> send_frame(std::string_view frame) {
    std::string message;
    try {
      message = transport_->encrypt(frame);
    } catch (const noise::NoiseError&) {
      end();
      co_return false;
    }
    co_return co_await send_message(std::move(message));
  }

  // An event goes to every phone at once: its frame is built and encrypted in the one buffer that
  // the link sends.
  asio::awaitable<bool> send_event(std::string_view event) {
    std::string message;
    try {
      message = transport_->encrypt_frame(static_cast<std::uint8_t>(wire::FrameKind::event), event);
    } catch (const noise::NoiseError&) {
      end();
      co_return false;
    }
    co_return co_await send_message(std::move(message));
  }

  asio::awaitable<bool> send_message(std::string message) {
    if (!co_await send(std::move(message))) {
      end();
      co_return false;
    }
    co_return true;
  }

  // Before joining, the limit runs from `started_`; afterwards, from the last pong. Time-outs
  // after joining are noticed on a beat, so they can come late: with the defaults and beats at 15,
  // 20, 25 and 30 s, a phone that joins at 12 s and stays silent has been idle 13 s at 25 s, and
  // is closed at 30 s after 18 s.
  asio::awaitable<void> tick() {
    const auto& config = context_->config;
    while (!ended_) {
      const auto now = Clock::now();
      if (!connection_) {
        // Until the phone has joined, it has the idle time-out to speak.
        if (now - started_ >= config.idle) {
          enqueue(Close{1000, "timeout"});
          co_return;
        }
        // Wakes on the beats even before joining, so that a phone that joins in between gets its
        // first ping on the shared beat. The minimum keeps the handshake limit exact.
        tick_.expires_at(std::min(started_ + config.idle, next_beat(*context_, now)));
      } else {
        // Pongs count as signs of life here; calls and controls don't restart the idle time.
        if (now - idle_since_ >= config.idle) {
          enqueue(Close{1000, "timeout"});
          co_return;
        }
        enqueue(KeepAlive{});
        tick_.expires_at(next_beat(*context_, now));
      }
      co_await tick_.async_wait(asio::as_tuple(asio::use_awaitable));
    }
  }

  // Runs one call at a time, so answers leave in the order the calls came. Refused calls are
  // answered here too, in their turn.
  asio::awaitable<void> run_calls() {
    while (!ended_) {
      if (calls_.empty()) {
        calls_signal_.expires_at(Clock::time_point::max());
        co_await calls_signal_.async_wait(asio::as_tuple(asio::use_awaitable));
        continue;
      }
      wire::Call call = std::move(calls_.front());
      calls_.pop_front();
      // For the log only. A request with no arm set has case 0, which matches no field and gives
      // "?".
      const auto* field = pb::Request::descriptor()->FindFieldByNumber(call.request.kind_case());
      const std::string arm = field ? field->name() : "?";
      // Asked when the call's turn comes, not when it arrived, since control may have passed to
      // another phone while it waited.
      const bool watcher = !connection_ || !context_->hub->drives(*connection_);
      if (auto refused = judge(call.request, watcher)) {
        context_->log(fmt::format("call arm={} allowed=false ok=false", arm));
        enqueue(Frame{wire::refusal(call.id, *refused)});
        continue;
      }
      asio::steady_timer limit(io_context_of(context_->loop));
      limit.expires_after(context_->config.call_limit);
      auto sink = context_->sink;
      std::optional<pb::Response> answer;
      bool in_time = true;
      try {
        // The first to succeed cancels the other: index 0 is the sink's result, index 1 the time
        // limit. A late sink keeps its worker until it returns, even though the next call may
        // start meanwhile.
        auto outcome = co_await (worker_call(*context_->runtime,
                                           [sink, request = call.request]() -> std::optional<pb::Response> {
                                             return sink(request);
                                           }) ||
                                 limit.async_wait(asio::use_awaitable));
        if (outcome.index() == 0) {
          answer = std::move(std::get<0>(outcome));
        } else {
          in_time = false;
        }
      } catch (...) {
        answer.reset();
      }
      // The session may have ended during the wait, and then nobody is left to answer.
      if (ended_) co_return;
      pb::Response response = answer ? std::move(*answer)
                                     : failed_answer(call.request, in_time ? call_failed : call_too_long);
      // Moving the response out leaves the optional engaged, so `has_value` still tells whether
      // the sink answered.
      context_->log(fmt::format("call arm={} allowed=true ok={}", arm, answer.has_value()));
      std::string frame = wire::reply(call.id, response);
      // A frame of exactly `max_frame` bytes still goes out. One byte more is replaced by a short
      // failure under the same call id, so the phone isn't left waiting.
      if (frame.size() >= noise::max_frame + 1) frame = wire::reply(call.id, failed_answer(call.request, answer_too_large));
      enqueue(Frame{std::move(frame)});
    }
  }

  std::shared_ptr<Context> context_;
  std::shared_ptr<link::Link> link_;
  asio::steady_timer signal_;
  asio::steady_timer calls_signal_;
  asio::steady_timer tick_;
  std::deque<Item> outbox_;
  std::deque<wire::Call> calls_;
  // Empty until the handshake has split.
  std::optional<noise::Transport> transport_;
  std::optional<RemoteEvents::Subscription> subscription_;
  // Set while the phone is in the hub's room; the other loops read it as "has joined".
  std::optional<std::uint64_t> connection_;
  Clock::time_point started_{};
  Clock::time_point idle_since_{};
  bool heard_first_ = false;
  bool ended_ = false;
};

}  // namespace

// Shared so that work queued from the relay or Bluetooth can hold it weakly and do nothing once
// the server has gone.
struct RemoteServer::Impl {
  std::shared_ptr<Context> context;
  std::unique_ptr<Runtime> runtime;
  std::optional<HttpServer> http;
  // Guards `sessions`, which the door thread adds to and the destructor copies from another
  // thread.
  std::mutex mutex;
  std::vector<std::weak_ptr<Session>> sessions;
  std::unique_ptr<mdns::Advertiser> advertiser;
  std::unique_ptr<relay::Relay> relay;

  // Door thread: one session over the link.
  void serve(std::shared_ptr<link::Link> link) {
    auto session = std::make_shared<Session>(context, std::move(link));
    {
      const std::scoped_lock lock(mutex);
      // Clears out ended sessions as each new one comes, so the list doesn't grow with every phone
      // that ever connected.
      std::erase_if(sessions, [](const auto& weak) { return weak.expired(); });
      sessions.push_back(session);
    }
    session->start();
  }
};

namespace {

class Door : public HttpHandler {
 public:
  explicit Door(RemoteServer::Impl& impl) : impl_(impl) {}

  HeadVerdict head(const RequestHead& head, const ConnectionInfo&) override {
    if (head.path() != route) return Answer{Response::empty(404)};
    if (auto switching = websocket_switch(head)) return Upgrade{std::move(*switching)};
    return Answer{websocket_refusal(head)};
  }

  void upgraded(WebSocket socket, const RequestHead&) override { impl_.serve(link::websocket_link(std::move(socket))); }

 private:
  // A plain reference, because Impl owns the HTTP server that uses this door; a shared pointer
  // would make a cycle.
  RemoteServer::Impl& impl_;
};

}  // namespace

std::expected<std::unique_ptr<RemoteServer>, StartError> RemoteServer::start(
    RemoteServerConfig config, store::StaticKey key, std::shared_ptr<store::RemoteStore> store,
    std::shared_ptr<RemoteEvents> events, CommandSink sink, Hub::Log log) {
  auto impl = std::make_shared<Impl>();
  impl->runtime = std::make_unique<Runtime>(
      RuntimeOptions{.thread_name = "qlm-net-remote", .worker_name = "qlm-net-call", .workers = 4});
  auto context = std::make_shared<Context>();
  context->hub = std::make_shared<Hub>(config.name, std::move(store), config.code_lifetime, log);
  context->config = config;
  context->key = key;
  context->events = std::move(events);
  context->sink = std::move(sink);
  context->log = std::move(log);
  context->runtime = impl->runtime.get();
  context->loop = impl->runtime->impl();
  impl->context = context;

  ServerLimits limits;
  limits.idle = config.idle;
  limits.request_time = config.idle;
  limits.write_time = config.idle;
  limits.connections = config.connections;
  limits.overflow = Overflow::close_oldest_unsettled;
  // The door answers upgrades and refusals, neither of which needs a request body.
  limits.body_bytes = 0;
  limits.websocket_message_bytes = noise::max_message;
  limits.websocket_frame_bytes = noise::max_message;
  // Phones may connect before this returns. `serve` needs just the context, the mutex and the
  // session list, which are in place by now.
  auto http = HttpServer::start(*impl->runtime, {.address = config.address, .port = config.port}, limits,
                                std::make_shared<Door>(*impl));
  if (!http) return std::unexpected(http.error());
  impl->http.emplace(std::move(*http));
  context->log(fmt::format("door listening on port {}", impl->http->port()));
  if (config.announce) {
    // Takes the bound port rather than `config.port`, which may be 0 to let the system choose. A
    // failure to announce is logged and the door stays open.
    auto advertiser = mdns::Advertiser::start(config.name, store::fingerprint(key.public_key), impl->http->port(),
                                              context->log);
    if (advertiser) {
      impl->advertiser = std::move(*advertiser);
    } else {
      context->log(fmt::format("not advertised: {}", advertiser.error()));
    }
  }
  if (config.relay) {
    // Weak because Impl owns the relay, and the relay keeps this callback.
    std::weak_ptr<Impl> weak = impl;
    auto loop = context->loop;
    relay::Serve serve = [weak, loop](std::shared_ptr<relay::Stream> stream) {
      spawn_on(loop, [weak, stream = std::move(stream)]() mutable {
        const auto impl = weak.lock();
        if (!impl) return;
        impl->serve(link::relay_link(std::move(stream)));
      });
    };
    relay::MakeInbox make_inbox = [loop] { return std::make_shared<link::Inbox>(loop, relay::max_stream_queue); };
    impl->relay = relay::Relay::start(*config.relay, context->hub, std::move(serve), std::move(make_inbox), key.secret,
                                      key.public_key, context->log);
  }
  // `new` because the constructor is private and `make_unique` can't reach it.
  return std::unique_ptr<RemoteServer>(new RemoteServer(std::move(impl)));
}

RemoteServer::RemoteServer(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

RemoteServer::~RemoteServer() {
  // Copied so that the lock is released before the closes are posted, and the door thread isn't
  // held up in `serve`.
  std::vector<std::weak_ptr<Session>> sessions;
  {
    const std::scoped_lock lock(impl_->mutex);
    sessions = impl_->sessions;
  }
  for (const auto& weak : sessions) {
    spawn_on(impl_->context->loop, [weak] {
      if (const auto session = weak.lock()) session->stop_for_server();
    });
  }
  // Withdrawn before the door stops, so that phones are no longer pointed at it.
  impl_->advertiser.reset();
  impl_->http->stop();
  // Each phone gets its 1001 before the door thread ends, within a bound.
  const auto deadline = Clock::now() + stop_wait;
  // Polls until the last session is destroyed or one second has passed, so a phone that doesn't
  // take its close can't hold up the stop.
  while (impl_->context->sessions.load() != 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Must come after the wait, since the closes are sent from this loop, and before the relay and
  // events are let go, as sessions may still use them until it stops.
  impl_->runtime->stop();
  impl_->relay.reset();
  impl_->context->events->close();
}

std::uint16_t RemoteServer::port() const { return impl_->http->port(); }
Hub& RemoteServer::hub() { return *impl_->context->hub; }
const store::StaticKey& RemoteServer::key() const { return impl_->context->key; }

std::vector<Way> RemoteServer::ways_in() {
  const auto& probe = impl_->context->config.lan_probe;
  // A configured probe replaces the reading of the interfaces entirely.
  const bool lan = probe ? probe() : std::ranges::any_of(lan_ipv4s(), ways::usable_lan_address);
  const ways::Relay relay =
      !impl_->relay ? ways::Relay::none : (impl_->relay->up() ? ways::Relay::up : ways::Relay::down);
  std::vector<Layer> in_use;
  // One entry for each connected phone, so a layer used by two phones appears twice.
  for (const ConnectedView& phone : hub().connected()) in_use.push_back(phone.layer);
  return ways::ways_in(lan, relay, hub().ble_offered(), in_use);
}

bool RemoteServer::advertised() const { return impl_->advertiser != nullptr; }

void RemoteServer::set_ble_offered(bool offered) { hub().set_ble_offered(offered); }

std::string RemoteServer::ble_info() {
  return ble::info(store::fingerprint(key().public_key), hub().machine_name());
}

std::shared_ptr<link::BleLinkHandle> RemoteServer::open_ble(std::size_t max_chunk, link::BleOutput out) {
  auto pair = link::ble_link(impl_->context->loop, max_chunk, std::move(out));
  // The handle is returned at once, while the session starts later on the door thread. If the
  // server has gone by then, the link is dropped.
  spawn_on(impl_->context->loop, [weak = std::weak_ptr(impl_), link = std::shared_ptr(std::move(pair.link))]() mutable {
    const auto impl = weak.lock();
    if (!impl) return;
    impl->serve(std::move(link));
  });
  return pair.handle;
}

std::size_t RemoteServer::sessions() const { return impl_->context->sessions.load(); }

PairingOffer RemoteServer::pairing_offer(std::uint32_t host_ipv4) {
  const std::string code = hub().pairing_desk().offer(Clock::now());
  impl_->context->log("pairing code shown");
  PairingOffer offer;
  offer.code = code;
  // The code is offered on the steady clock, but its expiry is shown in wall-clock time, so the
  // lifetime is added again here: 300,000 ms by default.
  offer.expires_unix_ms = static_cast<std::uint64_t>(qlm_base::unix_milliseconds()) +
                          static_cast<std::uint64_t>(impl_->context->config.code_lifetime.count());
  offer.qr = pairing::qr_string(fmt::format("{}:{}", pairing::dotted(host_ipv4), port()), key().public_key, code,
                                hub().machine_name());
  if (hub().ble_offered()) offer.qr += "&ble=1";
  // Only a room held now is worth naming: the phone would wait on a relay that cannot pass it on.
  if (impl_->relay && impl_->relay->up()) offer.qr += "&relay=1";
  return offer;
}

PairingOffer RemoteServer::pairing_offer_on_lan() {
  const auto addresses = lan_ipv4s();
  return pairing_offer(pairing::lan_address(addresses));
}

std::vector<std::uint32_t> lan_ipv4s() {
  std::vector<std::uint32_t> addresses;
  ifaddrs* list = nullptr;
  // On failure the list is empty, the same as for a computer with no network.
  if (::getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // The system may list an interface without an address, so the null check comes before the
    // family is read.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
    if ((address >> 24) == 127) continue;
    addresses.push_back(address);
  }
  ::freeifaddrs(list);
  return addresses;
}

}  // namespace qlm_net::remote
