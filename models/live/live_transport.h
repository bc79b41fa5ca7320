// What the operator does to the wall: takes, the acts of the title bar, announcements, stage messages
// and playback. Part of LiveModel; main thread only.
//
// A refusal has already been told to the model's `onRefusal` when it is answered. An optional result
// is empty when there was nothing to send.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

#include "models/chrome/toast_model.h"
#include "models/live/outline/service_selection.h"
#include "models/live/playlists/playlist_catalogue.h"
#include "models/live/wall/wall_act.h"

namespace qlm {

namespace Transport {

struct Play {
  bool playing = true;
  bool operator==(const Play&) const = default;
};
struct SeekTo {
  std::uint64_t ns = 0;
  bool operator==(const SeekTo&) const = default;
};
struct SeekBy {
  std::int64_t ns = 0;
  bool operator==(const SeekBy&) const = default;
};
// Seeks to this long before the end.
struct Leave {
  std::uint64_t ns = 0;
  bool operator==(const Leave&) const = default;
};

}  // namespace Transport

using TransportPress = std::variant<Transport::Play, Transport::SeekTo, Transport::SeekBy, Transport::Leave>;

class LiveTransport {
 public:
  static inline const QString browsedFireNotice = "This playlist isn't live, use Go live to take it";
  static constexpr std::uint32_t announcementAutoAdvanceMs = 5000;

  LiveTransport(const LiveRequests& requests, const LiveState& state, OpenPlaylist& playlist,
                const ServiceSelection& selection, PlaylistCatalogue& catalogue, ToastModel& toast)
      : requests_(requests),
        state_(state),
        playlist_(playlist),
        selection_(selection),
        catalogue_(catalogue),
        toast_(toast) {}

  // The playlist last made the announcement loop; zero for none.
  Published<std::uint64_t> announcementPlaylistId;

  // Refused while another playlist is open than the live one.
  Result<void> goTo(const ServiceListSlideNode& slide);
  // These two make the open playlist live first, if it is not.
  std::optional<Result<void>> takeLive(const ServiceListSlideNode& slide);
  std::optional<Result<void>> trigger(const ServiceListItemNode& item);
  std::optional<Result<void>> takeLibrarySong(std::uint64_t song, int slide);

  [[nodiscard]] bool canGoLive() const { return !playlist_.isLive(); }
  // From the first selected row; with no playlist open it shows the logo.
  std::optional<Result<void>> goLive();
  Result<void> goDark();
  Result<void> showLogo();

  [[nodiscard]] WallAct wallAct(WallState state) const;
  // The playlist that the act works on, and that its arming is tied to.
  [[nodiscard]] std::uint64_t wallActTarget(WallAct act) const;
  [[nodiscard]] std::optional<WallActBand> band(WallState state) const;
  // `setUpOutputs` is the caller's to perform.
  std::optional<Result<void>> perform(WallAct act);

  Result<void> setAnnouncementPlaylist(std::uint64_t playlist);
  Result<void> announcementNext();
  void noteAnnouncementStopped() { announcementPlaylistId = 0; }

  Result<void> sendStageMessage(const QString& text, pb::StageMessageHold hold);
  Result<void> clearStageMessage();

  Result<void> mediaTransport(pb::LayerKind layer, const TransportPress& press, bool slideAudio = false);

 private:
  std::optional<Result<void>> take(int item, std::optional<int> slide);
  Result<void> sendGoTo(int item, int slide);
  Result<void> sendTrigger(int item);
  Result<void> setLogoShown(bool shown);

  const LiveRequests& requests_;
  const LiveState& state_;
  OpenPlaylist& playlist_;
  const ServiceSelection& selection_;
  PlaylistCatalogue& catalogue_;
  ToastModel& toast_;
};

}  // namespace qlm
