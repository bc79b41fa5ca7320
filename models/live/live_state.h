// What the engine last said about the wall. Part of LiveModel, which alone changes it; main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/live/readouts/video_playhead.h"
#include "platform/published.h"
#include "platform/scheduler.h"

namespace qlm {

struct LivePosition {
  int itemIndex = 0;
  int slideIndex = 0;

  bool operator==(const LivePosition&) const = default;
};

enum class LiveOverride : std::uint8_t { none, blank, logo };
enum class LiveFrameFill : std::uint8_t { picture, black, logo };

struct LiveLayerSnapshot {
  pb::LayerKind kind{};
  bool isActive = false;
  QString summary;
  std::optional<VideoPlayhead> playhead;

  bool operator==(const LiveLayerSnapshot&) const = default;
};

class LiveState {
 public:
  explicit LiveState(const Scheduler& clock) : clock_(clock) {}

  // Zero when no playlist is live.
  Published<std::uint64_t> livePlaylistId;
  // The cue in the live playlist.
  Published<std::optional<LivePosition>> current;
  // What the Slide layer shows, by its document.
  Published<std::optional<pb::OnAir>> onAir;
  // The wall's words are not those of `current`.
  Published<bool> isOffPlan;
  Published<std::optional<int>> nextItemIndex;
  Published<std::optional<int>> nextSlideIndex;
  Published<std::optional<int>> nextSlideItemIndex;
  Published<std::optional<pb::NextTake>> nextTake;
  Published<std::optional<QString>> nextTakeReadout;
  Published<LiveOverride> override;
  Published<bool> isFrozen;
  Published<std::vector<LiveLayerSnapshot>> layers;
  Published<std::optional<VideoPlayhead>> slideAudio;
  Published<std::optional<pb::StageMessage>> stageMessage;
  Published<std::vector<pb::NeedsHand>> needsHand;
  // Readings that went live, newest first.
  Published<std::vector<pb::RecentScripture>> recentScripture;
  // When the service came onto the wall, by the monotonic clock.
  Published<std::optional<Seconds>> liveSince;
  // How many states have been applied. It changes last, when all of the above agree.
  Published<std::uint64_t> liveStateCount;

  [[nodiscard]] bool isBlanked() const { return override() == LiveOverride::blank; }
  [[nodiscard]] bool isLogo() const { return override() == LiveOverride::logo; }
  [[nodiscard]] LiveFrameFill frameFill() const;
  // "BLACK", "COVER" or "FROZEN".
  [[nodiscard]] std::optional<QString> heldBadge() const;
  // Announcements alone do not count.
  [[nodiscard]] bool isServiceOnWall() const;
  [[nodiscard]] std::optional<Seconds> liveElapsed() const;
  [[nodiscard]] std::uint64_t onAirPlaylist() const { return onAir() ? onAir()->playlist() : 0; }
  [[nodiscard]] std::optional<LivePosition> nextSlidePosition() const;

  void apply(const pb::LiveStateChanged& event);
  void applyRecentScripture(const google::protobuf::RepeatedPtrField<pb::RecentScripture>& readings);
  void applyStageMessage(const pb::GetLiveStateResponse& answer);

 private:
  void applyCues(const pb::LiveStateChanged& event);
  void applyLayers(const pb::LiveStateChanged& event);

  const Scheduler& clock_;
};

}  // namespace qlm
