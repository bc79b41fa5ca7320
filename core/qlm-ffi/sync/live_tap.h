// The church sync's tap on the event bus while publishing is on: `forward` turns each
// `LiveStateChanged` into a cue of what is on the wall and hands it to the publisher, which
// resolves it through the dispatcher's words and posts it. `forward` runs on the event bus's thread
// and never waits. Dropping a tap unsubscribes first, then stops the publisher, aborting a post in
// flight.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/include/quillmere.h"
#include "core/qlm-proto/messages.h"
#include "core/qlm-sync/client/client.h"
#include "core/qlm-sync/publish/live_publisher.h"
#include "core/qlm-sync/runlog/run_logger.h"

namespace qlm_ffi {
class EventBus;
}

namespace qlm_ffi::sync {

class Gate;

struct Cue {
  enum class Kind { stray_song, song, show, passage, scripture, media };
  Kind kind = Kind::song;
  std::uint64_t id = 0;
  std::string summary;
  std::optional<qlm_sync::wire::Reference> reference;
  std::optional<std::uint32_t> item_index;
  std::uint64_t playlist = 0;
  std::uint32_t slide_index = 0;

  bool operator==(const Cue&) const = default;
};

// Nothing on air, or a cue.
using OnAirCue = std::optional<Cue>;

[[nodiscard]] OnAirCue cue_of(const pb::LiveStateChanged& event);
[[nodiscard]] qlm_sync::runlog::Seen seen_of(const pb::LiveStateChanged& event);
// What the server is told of a cue; none when the dispatcher is gone.
[[nodiscard]] std::optional<std::optional<qlm_sync::wire::OnAir>> resolve(const std::weak_ptr<Gate>& gate,
                                                                          const OnAirCue& cue);

class Tap {
 public:
  // Nothing when the event bus refuses the subscription.
  [[nodiscard]] static std::unique_ptr<Tap> start(std::shared_ptr<EventBus> bus,
                                                  std::shared_ptr<qlm_sync::client::SyncClient> client,
                                                  std::weak_ptr<Gate> gate,
                                                  std::function<void(std::string)> note,
                                                  qlm_sync::publish::PublishOptions options,
                                                  std::optional<qlm_sync::memory::Memory> memory,
                                                  qlm_sync::runlog::RunLogOptions run_log_options);
  // Publishing was switched off: the service in progress leaves no run log.
  void discard_run();
  ~Tap();
  Tap(const Tap&) = delete;
  Tap& operator=(const Tap&) = delete;

  // What the event bus's callback hands each event to.
  struct Listeners {
    std::unique_ptr<qlm_sync::publish::LivePublisher<OnAirCue>> publisher;
    std::unique_ptr<qlm_sync::runlog::RunLogger> logger;
  };

  // The event bus's callback; `user` is the tap's `Listeners`.
  static void forward(void* user, QlmBuf event);
  [[nodiscard]] Listeners& listeners() const { return *listeners_; }

 private:
  Tap() = default;

  std::shared_ptr<EventBus> bus_;
  std::unique_ptr<Listeners> listeners_;
  std::optional<std::uint64_t> subscription_;
};

}  // namespace qlm_ffi::sync
