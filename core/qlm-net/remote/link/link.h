// What a phone session needs of the way its messages travel: a WebSocket on the door, a stream
// inside the relay connection, or a Bluetooth link carried in chunks by the shell. Each message is
// one whole Noise message; a link never looks inside it.
//
// A link is used on the door thread by the one session that owns it, with at most one `recv` and
// one `send` under way. Each operation's `done` runs once, on the door thread, and may run before
// the call that started it returns; when the runtime stops first, it is dropped unrun.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "core/qlm-net/remote/hub/hub.h"
#include "core/qlm-net/server/runtime.h"
#include "core/qlm-net/server/websocket.h"

namespace qlm_net::remote::link {

struct Message {
  std::string bytes;
};
struct Pong {};
// Something that is not a binary message, or input the link could not make sense of.
struct Text {};
// The peer closed, the connection failed, or the link's feed ended.
struct Closed {};
using Incoming = std::variant<Message, Pong, Text, Closed>;

class Link {
 public:
  virtual ~Link() = default;

  [[nodiscard]] virtual Layer layer() const = 0;
  virtual void recv(std::function<void(Incoming)> done) = 0;
  // `done` tells whether the message went out.
  virtual void send(std::string bytes, std::function<void(bool)> done) = 0;
  // Ends the link, telling the phone why.
  virtual void close(std::uint16_t code, std::string reason, std::function<void()> done) = 0;
  // A keep-alive; `done` answers false when the link is broken.
  virtual void ping(std::function<void(bool)> done) = 0;
  // Whether a keep-alive that went out counts as answered: the radio link tells of its own loss.
  [[nodiscard]] virtual bool ping_answers_itself() const { return false; }
  // Called on the door thread whenever the phone answers a keep-alive outside `recv`.
  virtual void on_pong(std::function<void()>) {}
  // The phone proved its session: it no longer counts among the connections awaiting a handshake.
  virtual void settle() {}
  // Ends a `recv` under way with closed, and every later one.
  virtual void cancel() = 0;
};

// The link of a WebSocket that the door upgraded.
[[nodiscard]] std::unique_ptr<Link> websocket_link(server::WebSocket socket);

// A bounded queue of what arrived for one link, filled from any thread and read by the session on
// the door thread. Past its bound it fails the link: the next `recv` gives text.
class Inbox : public std::enable_shared_from_this<Inbox> {
 public:
  Inbox(std::shared_ptr<server::Runtime::Impl> loop, std::size_t bound);

  // Any thread. False once the inbox is closed or when it overflowed.
  bool push(Incoming item);
  // Any thread: the reader gets what is queued, then closed.
  void close();
  [[nodiscard]] bool closed() const;

  // Door thread, one reader: what is queued, text after an overflow, closed at the end, or none
  // while nothing has come.
  [[nodiscard]] std::optional<Incoming> take();
  // Door thread, one reader: `ready` runs on the door thread, never before this returns, once
  // `take` may have something to give (it can still give none: then wait again).
  void wait(std::function<void()> ready);
  // Door thread: the reader waiting, if any, is let go without being called.
  void forget();

 private:
  struct Waiter;
  void wake();

  std::shared_ptr<server::Runtime::Impl> loop_;
  std::size_t bound_;
  mutable std::mutex mutex_;
  std::deque<Incoming> items_;
  bool closed_ = false;
  bool overflowed_ = false;
  std::shared_ptr<Waiter> waiter_;  // door thread only
};

}  // namespace qlm_net::remote::link

#include "core/qlm-net/remote/link/ble_link.h"

namespace qlm_net::remote::link {

// A Bluetooth link and the handle that feeds it. Dropping the handle ends the link once the chunks
// queued before are read.
struct BlePair {
  std::unique_ptr<Link> link;
  std::shared_ptr<BleLinkHandle> handle;
};
[[nodiscard]] BlePair ble_link(std::shared_ptr<server::Runtime::Impl> loop, std::size_t max_chunk, BleOutput out);

}  // namespace qlm_net::remote::link

namespace qlm_net::remote::relay {
struct Stream;
}

namespace qlm_net::remote::link {

// The link of one relay stream: what arrives comes through its inbox, what it sends goes to the
// keeper's queue.
[[nodiscard]] std::unique_ptr<Link> relay_link(std::shared_ptr<relay::Stream> stream);

}  // namespace qlm_net::remote::link
