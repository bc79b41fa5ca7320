// The broadcast of the core's events to phone sessions: each published event, as the exact bytes
// the core encoded, reaches every subscriber in order. It keeps the last 256 events; a subscriber
// that falls further behind skips what it missed. It also keeps the latest LiveStateChanged, which a
// new subscriber gets first, so that a phone knows what is on air without waiting for a change.
// One lives as long as the core: the door's stop ends its subscriptions, and the kept live state
// waits for the phones of the door's next start.
//
// Any thread: one lock, held only to copy; wakers are called outside it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qlm_net::remote {

inline constexpr std::size_t events_kept = 256;

class RemoteEvents : public std::enable_shared_from_this<RemoteEvents> {
 public:
  using Bytes = std::shared_ptr<const std::string>;

  class Subscription {
   public:
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&&) noexcept = default;
    ~Subscription();

    // The kept LiveStateChanged as it stood when subscribing, if any.
    [[nodiscard]] const Bytes& kept() const { return kept_; }
    struct Batch {
      std::vector<Bytes> events;
      std::uint64_t skipped = 0;  // events lost because this subscriber fell behind
      bool closed = false;        // the broadcast has ended; nothing more will come
    };
    // Everything published since the last take.
    [[nodiscard]] Batch take();

   private:
    friend class RemoteEvents;
    Subscription(std::weak_ptr<RemoteEvents> events, std::uint64_t id, std::uint64_t next, Bytes kept,
                 std::uint64_t round)
        : events_(std::move(events)), id_(id), next_(next), kept_(std::move(kept)), round_(round) {}

    std::weak_ptr<RemoteEvents> events_;
    std::uint64_t id_ = 0;
    std::uint64_t next_ = 0;
    Bytes kept_;
    std::uint64_t round_ = 0;  // the close that ends this subscription is the round's end
  };

  // `wake` is called, from the publishing thread, after each publish and at the close.
  [[nodiscard]] Subscription subscribe(std::function<void()> wake);
  // `is_live_state` says whether the event is a LiveStateChanged, which is kept.
  void publish(std::string_view event, bool is_live_state);
  // Ends every present subscription; later ones begin a new round and get the kept event as ever.
  void close();

 private:
  void unsubscribe(std::uint64_t id);

  std::mutex mutex_;
  std::deque<Bytes> recent_;
  std::uint64_t first_seq_ = 0;  // the number of recent_.front()
  std::uint64_t next_seq_ = 0;
  Bytes kept_;
  std::uint64_t round_ = 0;
  std::uint64_t next_id_ = 1;
  std::unordered_map<std::uint64_t, std::shared_ptr<std::function<void()>>> wakers_;
};

}  // namespace qlm_net::remote
