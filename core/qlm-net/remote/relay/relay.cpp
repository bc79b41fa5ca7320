/*
 * Keeps one outbound WebSocket to the relay open and carries the phones' streams over it. The
 * keeper thread connects, proves the static key, then loops in hold, where it reads from the
 * relay, passes messages to each stream's inbox and sends what the sessions have put in Outgoing.
 * Sessions on other threads reach the keeper through Outgoing, whose wake interrupts the keeper's
 * blocking read. Relay and the keeper share a Control, which carries the stop request one way and
 * the room's state the other.
 */
#include "core/qlm-net/remote/relay/relay.h"

#include <fmt/format.h>

#include <condition_variable>
#include <map>
#include <system_error>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-base/threads/thread.h"
#include "core/qlm-net/remote/hub/hub.h"
#include "core/qlm-net/remote/link/link.h"
#include "core/qlm-net/remote/noise/noise.h"
#include "core/qlm-net/server/websocket_client.h"

namespace qlm_net::remote::relay {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using server::WebSocketClient;

// Shared by the handle and the keeper thread, so it outlives whichever ends first. The mutex
// guards finished and wake; changed signals both a stop and the keeper's end.
struct Relay::Control {
  std::atomic<bool> stop{false};
  std::atomic<bool> up{false};
  std::mutex mutex;
  std::condition_variable changed;
  bool finished = false;
  std::function<void()> wake;  // the current connection's, while there is one

  // The lock is held through the call because wake points into the live client, and drop_client
  // must take the same lock before it destroys that client.
  void wake_keeper() {
    const std::scoped_lock lock(mutex);
    if (wake) wake();
  }
};

namespace {

std::string bytes_of(const Key& key) { return {reinterpret_cast<const char*>(key.data()), key.size()}; }

struct Keeper {
  Settings settings;
  std::shared_ptr<Hub> hub;
  Serve serve;
  MakeInbox make_inbox;
  Key secret{};
  Key public_key{};
  Log log;
  std::shared_ptr<Relay::Control> control;
  std::string room_id;
  std::optional<WebSocketClient> client;

  bool stopping() const { return control->stop.load(); }

  // With the default settings the waits after failures run 1, 2, 4, 8, 16 and 32 seconds, then
  // stay at 60.
  void run() {
    room_id = room(public_key);
    auto back_off = settings.back_off_start;
    while (!stopping()) {
      if (auto failure = connect()) {
        log(fmt::format("relay not reached: {}", *failure));
      } else if (hold()) {
        // Only a room held long enough starts the waits over, so a relay that accepts and soon
        // drops the connection still meets growing pauses.
        back_off = settings.back_off_start;
      }
      std::unique_lock lock(control->mutex);
      // A stop ends this wait early: the destructor sets the flag under the same mutex and then
      // notifies.
      control->changed.wait_for(lock, back_off, [&] { return stopping(); });
      back_off = std::min(back_off * 2, settings.back_off_cap);
    }
  }

  // The order matters: wake holds a bare pointer to the client, so it is cleared under the lock
  // before the client is destroyed.
  void drop_client() {
    {
      const std::scoped_lock lock(control->mutex);
      control->wake = nullptr;
    }
    client.reset();
  }

  // Nothing when the room is ours; else why not.
  std::optional<std::string> connect() {
    const std::string url = fmt::format("{}/v1/{}/laptop", settings.base, room_id);
    server::WebSocketClientOptions options;
    options.connect_timeout = settings.attempt;
    options.handshake_timeout = settings.attempt;
    options.write_timeout = settings.attempt;
    options.max_message_bytes = max_binary;
    options.max_frame_bytes = max_binary;
    auto opened = WebSocketClient::connect(url, options);
    if (!opened) return opened.error().text;
    client.emplace(std::move(*opened));
    {
      const std::scoped_lock lock(control->mutex);
      // Set only once the client sits in its final place in the optional, since the pointer must
      // stay good until drop_client.
      control->wake = [socket = &*client] { socket->wake(); };
    }
    auto failure = authenticate();
    if (failure) drop_client();
    return failure;
  }

  // Sends the hello, waits for the challenge and answers with the proof. No verdict is awaited: a
  // relay that refuses the proof by closing is noticed in hold.
  std::optional<std::string> authenticate() {
    qlm_base::Json hello = qlm_base::Json::object();
    hello["key"] = qlm_base::base64url_encode(bytes_of(public_key));
    hello["t"] = "hello";
    if (auto sent = client->send_text(qlm_base::to_json_text(hello)); !sent) return sent.error();
    // One deadline covers the whole wait, so pings or other messages that are not text cannot
    // extend it.
    const auto deadline = Clock::now() + settings.attempt;
    std::string text;
    for (;;) {
      const auto now = Clock::now();
      if (now >= deadline || stopping()) return "no challenge";
      // The cast rounds down, so with 0.4 ms left it gives 0; the added millisecond keeps the read
      // from being asked to wait for no time.
      auto read = client->read(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + 1ms);
      if (auto* message = std::get_if<server::TextMessage>(&read)) {
        text = std::move(message->text);
        break;
      }
      if (auto* closed = std::get_if<server::Closed>(&read)) return fmt::format("closed: {}", closed->code);
      if (auto* failed = std::get_if<server::ReadFailed>(&read)) return failed->text;
    }
    auto challenge = read_challenge(text);
    if (auto* refused = std::get_if<std::string>(&challenge)) return std::move(*refused);
    const auto& [key, nonce] = std::get<Challenge>(challenge);
    const auto mac = proof(secret, key, nonce, room_id);
    if (!mac) return "a bad key";
    qlm_base::Json answer = qlm_base::Json::object();
    answer["mac"] = qlm_base::base64url_encode(bytes_of(*mac));
    answer["t"] = "proof";
    if (auto sent = client->send_text(qlm_base::to_json_text(answer)); !sent) return sent.error();
    return std::nullopt;
  }

  // The order records arrival, because the map sorts by the relay's stream numbers, which say
  // nothing about age.
  struct Open {
    std::shared_ptr<Stream> stream;
    std::uint64_t order = 0;
  };

  // Holds the room until it is lost or the keeper stops; whether it was held for the silence limit.
  bool hold() {
    hub->set_relay_held(true);
    control->up.store(true);
    log("relay room held");
    const auto taken = Clock::now();
    // Only the keeper thread touches this map, so it needs no lock.
    std::map<std::uint32_t, Open> streams;
    std::uint64_t opened = 0;
    auto outgoing = std::make_shared<Outgoing>();
    // Sessions may keep the Outgoing after the room is lost, so it holds the control weakly and
    // goes through wake_keeper, which does nothing once the client is gone.
    outgoing->set_wake([weak = std::weak_ptr(control)] {
      if (const auto control = weak.lock()) control->wake_keeper();
    });
    auto last_heard = Clock::now();
    auto next_ping = last_heard + settings.ping_interval;
    bool text_pong_seen = false;
    bool failed = false;

    // Writes straight to the socket, past the outgoing queue. As with every send here, a failure
    // sets the flag that ends the hold.
    const auto close_stream = [&](std::uint32_t number, std::uint16_t code, std::string_view reason) {
      qlm_base::Json close = qlm_base::Json::object();
      close["ch"] = number;
      close["code"] = code;
      close["reason"] = std::string(reason);
      close["t"] = "close";
      if (!client->send_text(qlm_base::to_json_text(close))) failed = true;
    };

    const auto open_stream = [&](std::uint32_t number) {
      if (streams.contains(number)) return;
      // Streams whose inbox is already closed are swept out first, so they don't cost a live one
      // its place at the cap.
      std::erase_if(streams, [](const auto& entry) { return entry.second.stream->inbox->closed(); });
      if (streams.size() >= max_streams) {
        // Make room by the oldest stream whose phone has not proved itself; a paired phone gets in.
        auto oldest = streams.end();
        for (auto at = streams.begin(); at != streams.end(); ++at) {
          // Settled streams are passed over; if all 64 are settled, the newcomer is refused
          // instead.
          if (at->second.stream->settled.load()) continue;
          if (oldest == streams.end() || at->second.order < oldest->second.order) oldest = at;
        }
        if (oldest == streams.end()) {
          close_stream(number, 1013, "busy");
          return;
        }
        oldest->second.stream->inbox->close();
        close_stream(oldest->first, 1013, "busy");
        streams.erase(oldest);
      }
      auto stream = std::make_shared<Stream>();
      stream->number = number;
      stream->inbox = make_inbox();
      stream->outgoing = outgoing;
      streams[number] = {stream, ++opened};
      serve(stream);
    };

    const auto dispatch_text = [&](const std::string& text) {
      const auto read = read_relay_text(text);
      if (!read) return;
      switch (read->kind) {
        case RelayText::Kind::pong:
          text_pong_seen = true;
          break;
        case RelayText::Kind::open:
          open_stream(read->stream);
          break;
        case RelayText::Kind::closed:
          if (auto found = streams.find(read->stream); found != streams.end()) {
            found->second.stream->inbox->close();
            streams.erase(found);
          }
          break;
        case RelayText::Kind::stream_pong:
          if (auto found = streams.find(read->stream); found != streams.end()) {
            (void)found->second.stream->inbox->push(link::Pong{});
          }
          break;
      }
    };

    const auto dispatch_binary = [&](std::string& bytes) {
      if (bytes.size() < 4) return;
      std::uint32_t number = 0;
      // The number is big-endian: 00 00 00 07 is stream 7. Without the cast to an unsigned byte,
      // 0x80 or above could be sign-extended and spoil the higher bits.
      for (int i = 0; i < 4; ++i) number = (number << 8) | static_cast<std::uint8_t>(bytes[i]);
      if (auto found = streams.find(number); found != streams.end()) {
        (void)found->second.stream->inbox->push(link::Message{bytes.substr(4)});
      }
    };

    // Takes the whole queue at once, so sessions can go on putting items while the keeper writes.
    // After a failed write the rest of the batch is discarded.
    const auto drain = [&] {
      for (auto& item : outgoing->take()) {
        if (failed) break;
        switch (item.kind) {
          case ToRelay::Kind::data: {
            std::string message(4, '\0');
            // The shifts are 24, 16, 8 and 0, the same byte order that dispatch_binary reads.
            for (int i = 0; i < 4; ++i) message[i] = static_cast<char>((item.stream >> (24 - 8 * i)) & 0xFF);
            message += item.bytes;
            if (!client->send_binary(message)) failed = true;
            break;
          }
          case ToRelay::Kind::ping: {
            qlm_base::Json ping = qlm_base::Json::object();
            ping["ch"] = item.stream;
            ping["t"] = "ping";
            if (!client->send_text(qlm_base::to_json_text(ping))) failed = true;
            break;
          }
          case ToRelay::Kind::close:
            close_stream(item.stream, item.code, item.bytes);
            // The session has ended its stream, so whatever the phone still sends on that number
            // is dropped as unknown.
            if (auto found = streams.find(item.stream); found != streams.end()) {
              found->second.stream->inbox->close();
              streams.erase(found);
            }
            break;
        }
      }
    };

    while (!stopping() && !failed) {
      auto now = Clock::now();
      if (now - last_heard >= settings.silence) break;
      // Wakes for whichever comes first, the next ping or the silence limit. Rounding up and the 1
      // ms floor keep the loop from spinning when less than a millisecond is left.
      const auto until = std::min(next_ping, last_heard + settings.silence);
      auto read = client->read(std::max(1ms, std::chrono::ceil<std::chrono::milliseconds>(until - now)));
      now = Clock::now();
      if (auto* text = std::get_if<server::TextMessage>(&read)) {
        // Anything received counts as a sign of life, even a text that dispatch_text then ignores.
        last_heard = now;
        dispatch_text(text->text);
      } else if (auto* binary = std::get_if<server::BinaryMessage>(&read)) {
        last_heard = now;
        dispatch_binary(binary->bytes);
      } else if (std::holds_alternative<server::Ping>(read) || std::holds_alternative<server::Pong>(read)) {
        last_heard = now;
      } else if (std::holds_alternative<server::Closed>(read) || std::holds_alternative<server::ReadFailed>(read)) {
        break;
      }
      // Runs after every read that did not end the connection, whether it brought a message, timed
      // out or was woken by a put.
      drain();
      if (now >= next_ping && !failed) {
        // Counts from the planned time rather than from now, so late wakeups do not make the pings
        // drift.
        next_ping += settings.ping_interval;
        if (!client->send_text(R"({"t":"ping"})")) failed = true;
        // WebSocket pings go out beside the text ones until this relay has answered a text ping;
        // from then on the text alone is enough.
        if (!text_pong_seen && !failed && !client->ping()) failed = true;
      }
    }
    // The closes that the sessions put as the remote stops still go out.
    if (!failed) drain();

    // Sessions hold their own references to the streams, so emptying the map alone would not tell
    // them that the room is gone.
    for (auto& [number, open] : streams) open.stream->inbox->close();
    streams.clear();
    client->close();
    outgoing->close();
    drop_client();
    control->up.store(false);
    hub->set_relay_held(false);
    log("relay link dropped");
    // At the default limit of 15 seconds, a room lost after 3 gives false and the back-off keeps
    // growing.
    return Clock::now() - taken >= settings.silence;
  }
};

}  // namespace

std::string room(const Key& public_key) {
  // The label keeps this digest apart from other hashes of the same key. Sixteen bytes give a name
  // of 32 hex digits.
  const auto digest = qlm_base::sha256(std::string(room_label) + bytes_of(public_key));
  return qlm_base::to_hex(std::span(digest).first<16>());
}

// Either side can compute it, since X25519 gives the same secret from one's own secret key and the
// other's public key. The nonce and the room tie the proof to this challenge and this room.
std::optional<Key> proof(const Key& secret, const Key& relay_key, std::string_view nonce, std::string_view room) {
  const auto shared = noise::dh(secret, relay_key);
  if (!shared) return std::nullopt;
  return noise::hmac_sha256(bytes_of(*shared), std::string(proof_label) + std::string(nonce) + std::string(room));
}

bool Outgoing::put(ToRelay item) {
  std::function<void()> wake;
  {
    const std::scoped_lock lock(mutex_);
    if (closed_ || items_.size() >= max_outgoing) return false;
    items_.push_back(std::move(item));
    // Copied under the lock but called after it, because wake takes the control's mutex and the
    // two locks should not nest.
    wake = wake_;
  }
  if (wake) wake();
  return true;
}

std::deque<ToRelay> Outgoing::take() {
  const std::scoped_lock lock(mutex_);
  return std::exchange(items_, {});
}

// Closing is final, since nothing reopens the queue; each hold makes a new one.
void Outgoing::close() {
  const std::scoped_lock lock(mutex_);
  closed_ = true;
  items_.clear();
  wake_ = nullptr;
}

void Outgoing::set_wake(std::function<void()> wake) {
  const std::scoped_lock lock(mutex_);
  wake_ = std::move(wake);
}

std::unique_ptr<Relay> Relay::start(Settings settings, std::shared_ptr<Hub> hub, Serve serve, MakeInbox make_inbox,
                                    Key secret, Key public_key, Log log) {
  auto control = std::make_shared<Control>();
  auto keeper = std::make_shared<Keeper>();
  keeper->settings = std::move(settings);
  keeper->hub = std::move(hub);
  keeper->serve = std::move(serve);
  keeper->make_inbox = std::move(make_inbox);
  keeper->secret = secret;
  keeper->public_key = public_key;
  // Copied, not moved, because the catch below still needs the log.
  keeper->log = log;
  keeper->control = control;
  try {
    std::thread thread([keeper, control] {
      qlm_base::name_this_thread("qlm-net-relay");
      keeper->run();
      // Set as the thread's last act, so a destructor that sees it can join without a long wait.
      const std::scoped_lock lock(control->mutex);
      control->finished = true;
      control->changed.notify_all();
    });
    return std::unique_ptr<Relay>(new Relay(control, std::move(thread)));
  } catch (const std::system_error& error) {
    log(fmt::format("relay not started: {}", error.what()));
    return nullptr;
  }
}

Relay::Relay(std::shared_ptr<Control> control, std::thread thread)
    : control_(std::move(control)), thread_(std::move(thread)) {}

Relay::~Relay() {
  std::unique_lock lock(control_->mutex);
  control_->stop.store(true);
  control_->up.store(false);
  // Called directly because the lock is already held; wake_keeper would lock the same mutex again
  // and deadlock.
  if (control_->wake) control_->wake();
  control_->changed.notify_all();
  const bool finished = control_->changed.wait_for(lock, 1s, [&] { return control_->finished; });
  // A keeper that is still running needs this mutex to finish. After a detach, the thread's own
  // shared pointers keep the Keeper and the Control alive.
  lock.unlock();
  if (finished) {
    thread_.join();
  } else {
    thread_.detach();  // held up in a connect or a handshake; it ends on its own
  }
}

bool Relay::up() const { return control_->up.load(); }

}  // namespace qlm_net::remote::relay
