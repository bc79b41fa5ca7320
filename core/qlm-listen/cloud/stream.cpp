// The body of one cloud session thread: it asks for a token, connects, waits for the service to
// begin, streams PCM frames while it reads turns, and when the consumer lets it go, flushes the
// last audio, asks the service to finish, and reports the session's usage.
#include <cmath>
#include <variant>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-listen/cloud/protocol.h"
#include "core/qlm-listen/cloud/session.h"
#include "core/qlm-net/server/websocket_client.h"

namespace qlm_listen::cloud {
namespace {

namespace ws = qlm_net::server;
using std::chrono::milliseconds;

// Each read and each wait for audio lasts at most this long, so one idle pass takes about 10 ms.
constexpr milliseconds poll{5};
// How long the service may take to finish once asked.
constexpr std::chrono::seconds terminate_wait{5};

milliseconds in_ms(std::chrono::nanoseconds span) {
  return std::max(milliseconds(1), std::chrono::ceil<milliseconds>(span));
}

std::uint64_t whole_seconds_since(Instant since, Instant now) {
  const auto elapsed = std::max(std::chrono::nanoseconds(0), now - since);
  return static_cast<std::uint64_t>(std::chrono::ceil<std::chrono::seconds>(elapsed).count());
}

std::expected<ws::WebSocketClient, std::string> connect(const CloudOptions& options, std::string_view token) {
  if (!options.url.starts_with("wss://") && !options.url.starts_with("ws://")) {
    return std::unexpected(options.url.empty() ? std::string("not configured") : std::string("not a WebSocket URL"));
  }
  const ws::WebSocketClientOptions client{
      .connect_timeout = in_ms(options.connect_timeout),
      .handshake_timeout = in_ms(options.connect_timeout),
      .write_timeout = in_ms(options.write_timeout),
      .max_message_bytes = max_message_bytes,
      .max_frame_bytes = max_message_bytes,
  };
  auto connected = ws::WebSocketClient::connect(options.url + "?" + query(options, token), client);
  // The client's texts never hold the query, so the token stays out of them.
  if (!connected) return std::unexpected(connected.error().text);
  return std::move(*connected);
}

// Sends the bytes in frames of `frame` bytes, the last one padded with zeros.
bool send_frames(ws::WebSocketClient& socket, std::string_view bytes, std::size_t frame) {
  std::string piece;
  while (!bytes.empty()) {
    piece.assign(bytes.substr(0, frame));
    piece.resize(frame, '\0');
    bytes.remove_prefix(std::min(frame, bytes.size()));
    if (!socket.send_binary(std::string_view(piece))) return false;
  }
  return true;
}

class Body {
 public:
  explicit Body(const SessionInputs& inputs) : in_(inputs), frame_(inputs.options.frame_samples * 2) {}

  void operator()() {
    const Grant grant = in_.account->token();
    if (std::holds_alternative<Grant::Declined>(grant.answer)) {
      in_.phase->set({Phase::Kind::refused});
      return;
    }
    if (std::holds_alternative<Grant::Failed>(grant.answer)) {
      in_.phase->set({Phase::Kind::failed});
      return;
    }
    const auto& granted = std::get<Grant::Granted>(grant.answer);
    started_ = now();
    const std::uint64_t seconds = session(granted);
    in_.account->report(granted.report_id, seconds);
  }

 private:
  [[nodiscard]] Instant now() const { return in_.clock(); }

  // Runs the session and answers the seconds to report.
  std::uint64_t session(const Grant::Granted& granted) {
    if (auto first = in_.queue->receive_for(std::chrono::nanoseconds(0));
        !first && first.error() == qlm_base::ReceiveFailure::closed) {
      return 0;
    }
    auto connected = connect(in_.options, granted.token);
    if (!connected) {
      in_.phase->set({Phase::Kind::failed});
      return 0;
    }
    socket_.emplace(std::move(*connected));
    if (!await_begin()) {
      socket_->close();
      return 0;
    }
    in_.phase->set({Phase::Kind::live, std::chrono::seconds(granted.allowed_seconds)});
    stream();
    socket_->close();
    if (termination_seconds_) return *termination_seconds_;
    return whole_seconds_since(started_, now());
  }

  // Audio that arrives before the service begins is dropped: the consumer replays from its
  // history once the session is live.
  bool await_begin() {
    const Instant deadline = now() + in_.options.connect_timeout;
    for (;;) {
      if (drain_closed()) return false;
      const ws::ReadResult read = socket_->read(poll);
      if (const auto* text = std::get_if<ws::TextMessage>(&read)) {
        if (std::holds_alternative<Begin>(read_message(text->text))) return true;
        continue;
      }
      if (std::holds_alternative<ws::TimedOut>(read) || std::holds_alternative<ws::Woken>(read)) {
        if (now() >= deadline) {
          in_.phase->set({Phase::Kind::failed});
          return false;
        }
        continue;
      }
      if (std::holds_alternative<ws::ReadFailed>(read) || std::holds_alternative<ws::Closed>(read)) {
        in_.phase->set({Phase::Kind::failed});
        return false;
      }
    }
  }

  // Drops what is queued; true when the consumer has let the session go.
  bool drain_closed() {
    for (;;) {
      auto block = in_.queue->receive_for(std::chrono::nanoseconds(0));
      if (!block) return block.error() == qlm_base::ReceiveFailure::closed;
    }
  }

  void stream() {
    Instant last_ping = now();
    Instant last_heard = now();
    bool answers_pings = false;
    std::optional<Instant> terminated;
    for (;;) {
      if (terminated) {
        if (now() - *terminated > terminate_wait) return;
      } else {
        if (gather()) {
          send_frames(*socket_, pcm_, frame_);
          pcm_.clear();
          (void)socket_->send_text(force_endpoint_message);
          (void)socket_->send_text(terminate_message);
          terminated = now();
          continue;
        }
        const std::size_t whole = pcm_.size() - pcm_.size() % frame_;
        if (whole > 0) {
          if (!send_frames(*socket_, std::string_view(pcm_).substr(0, whole), frame_)) {
            in_.phase->set({Phase::Kind::failed});
            return;
          }
          pcm_.erase(0, whole);
        }
        if (now() - last_ping >= in_.options.ping_every) {
          (void)socket_->ping();
          last_ping = now();
        }
        if (answers_pings && now() - last_heard > in_.options.silence_limit) {
          in_.phase->set({Phase::Kind::failed});
          return;
        }
      }
      // Read until a read finds nothing.
      for (;;) {
        const ws::ReadResult read = socket_->read(poll);
        if (std::holds_alternative<ws::TimedOut>(read) || std::holds_alternative<ws::Woken>(read)) break;
        if (std::holds_alternative<ws::ReadFailed>(read) || std::holds_alternative<ws::Closed>(read)) {
          if (!terminated) in_.phase->set({Phase::Kind::failed});
          return;
        }
        last_heard = now();
        if (std::holds_alternative<ws::Pong>(read)) answers_pings = true;
        const auto* text = std::get_if<ws::TextMessage>(&read);
        if (text == nullptr) continue;
        const Message message = read_message(text->text);
        if (const auto* turn = std::get_if<Turn>(&message)) {
          if (!order_.admit(*turn)) continue;
          if (turn->end_of_turn) {
            in_.engine->transcript(turn->text, turn->start_ns, turn->end_ns);
          } else {
            in_.engine->partial(turn->text, turn->start_ns, turn->end_ns);
          }
        } else if (const auto* end = std::get_if<Termination>(&message)) {
          if (end->seconds) termination_seconds_ = end->seconds;
          // Once asked to finish, the service's last word ends the session.
          if (terminated) return;
        }
      }
    }
  }

  // Waits a moment for audio, takes all that is queued, and says whether the queue has closed.
  bool gather() {
    auto first = in_.queue->receive_for(poll);
    if (!first) return first.error() == qlm_base::ReceiveFailure::closed;
    append_pcm(pcm_, *first);
    for (;;) {
      auto next = in_.queue->receive_for(std::chrono::nanoseconds(0));
      if (!next) return next.error() == qlm_base::ReceiveFailure::closed;
      append_pcm(pcm_, *next);
    }
  }

  const SessionInputs& in_;
  const std::size_t frame_;
  std::optional<ws::WebSocketClient> socket_;
  Instant started_;
  std::string pcm_;
  TurnOrder order_;
  std::optional<std::uint64_t> termination_seconds_;
};

}  // namespace

void run(const SessionInputs& inputs) {
  Body body(inputs);
  body();
}

}  // namespace qlm_listen::cloud
