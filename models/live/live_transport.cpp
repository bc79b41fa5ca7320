/*
 * Turns the operator's acts into requests to the engine. Takes from the open playlist meet in
 * `take`, which makes that playlist live first if needed, and the acts of the title bar come in
 * through `perform`. The live state is only read here: what a request changed on the wall shows
 * once the engine's next state has been applied. Toasts appear only after the engine has accepted
 * the request.
 */
#include "models/live/live_transport.h"

#include <algorithm>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/saturating.h"
#include "models/live/readouts/stage_message_text.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Saturates, since a plain cast would turn -1 into 4294967295.
std::uint32_t wireIndex(int index) { return qlm_base::saturating_cast<std::uint32_t>(index); }

bool isLibrarySong(const std::optional<pb::OnAir>& onAir, std::uint64_t song) {
  // The same song taken from a playlist has a playlist or an item index on air, and does not count
  // as the library's.
  return onAir && onAir->playlist() == 0 && !onAir->has_item_index() && onAir->song() == song;
}

}  // namespace

Result<void> LiveTransport::sendGoTo(int item, int slide) {
  pb::GoToRequest request;
  request.set_item_index(wireIndex(item));
  request.set_slide_index(wireIndex(slide));
  return requests_.send(request);
}

Result<void> LiveTransport::sendTrigger(int item) {
  pb::TriggerRequest request;
  request.set_playlist_item(wireIndex(item));
  return requests_.send(request);
}

std::optional<Result<void>> LiveTransport::take(int item, std::optional<int> slide) {
  if (!playlist_.isOpen()) return std::nullopt;
  if (!playlist_.isLive()) {
    const std::uint64_t playlist = playlist_.playlistId();
    // Two steps that must both succeed before anything is fired: the playlist is made live, then
    // opened through the catalogue. A failure of either is the answer. For an empty playlist,
    // being live is all there is to do.
    Result<void> madeLive = catalogue_.sendSetLivePlaylist(playlist);
    if (madeLive) madeLive = catalogue_.openPlaylist(playlist);
    if (!madeLive || playlist_.items->empty()) return madeLive;
  }
  // A given slide is gone to exactly; without one the item as a whole is triggered.
  return slide ? sendGoTo(item, *slide) : sendTrigger(item);
}

Result<void> LiveTransport::goTo(const ServiceListSlideNode& slide) {
  // The request names no playlist, so row 4 of a browsed list could not be told from row 4 of the
  // live one.
  if (playlist_.isBrowsingAway()) return requests_.refuse(browsedFireNotice);
  return sendGoTo(slide.itemIndex, slide.slideIndex);
}

std::optional<Result<void>> LiveTransport::takeLive(const ServiceListSlideNode& slide) {
  return take(slide.itemIndex, slide.slideIndex);
}

std::optional<Result<void>> LiveTransport::trigger(const ServiceListItemNode& item) {
  return take(item.itemIndex, std::nullopt);
}

std::optional<Result<void>> LiveTransport::takeLibrarySong(std::uint64_t song, int slide) {
  if (song == 0 || slide < 0) return std::nullopt;
  // Song 12 at slide 3 is triggered first and then moved to slide 3; if it is on air already, only
  // the move is sent. Slide 0 of a song not yet on air needs the trigger alone. If the move fails,
  // the song has still been triggered.
  if (!isLibrarySong(state_.onAir(), song)) {
    pb::TriggerRequest request;
    request.set_song(song);
    const Result<void> triggered = requests_.send(request);
    if (!triggered || slide == 0) return triggered;
  }
  return sendGoTo(0, slide);
}

std::optional<Result<void>> LiveTransport::goLive() {
  if (!canGoLive()) return std::nullopt;
  if (!playlist_.isOpen()) return showLogo();
  // From the first selected row that is still in the playlist, else from the top.
  const RowSet& selected = selection_.selectedRows();
  const auto from = std::ranges::find_if(selected, [this](int row) { return playlist_.item(row) != nullptr; });
  return take(from == selected.end() ? 0 : *from, std::nullopt);
}

// Zero stands for no live playlist, as in `livePlaylistId`.
Result<void> LiveTransport::goDark() { return catalogue_.sendSetLivePlaylist(0); }

Result<void> LiveTransport::showLogo() { return setLogoShown(true); }

Result<void> LiveTransport::setLogoShown(bool shown) {
  pb::LogoRequest request;
  request.set_logo_shown(shown);
  return requests_.send(request);
}

WallAct LiveTransport::wallAct(WallState state) const {
  return wallActFor(state, playlist_.playlistId(), state_.livePlaylistId());
}

std::uint64_t LiveTransport::wallActTarget(WallAct act) const {
  // With playlist 5 open and 8 live, going dark works on 8 and the other acts on 5.
  return act == WallAct::goDark ? state_.livePlaylistId() : playlist_.playlistId();
}

std::optional<WallActBand> LiveTransport::band(WallState state) const {
  // Compares with the playlist on air, while `wallAct` goes by the live one; the two ids can
  // differ.
  return WallActBand::band(playlist_.playlistId(), state_.onAirPlaylist(), catalogue_.currentPlaylistName(),
                           state);
}

std::optional<Result<void>> LiveTransport::perform(WallAct act) {
  switch (act) {
    case WallAct::setUpOutputs: break;
    case WallAct::showLogo: return showLogo();
    case WallAct::hideLogo: return setLogoShown(false);
    case WallAct::goLive:
    // Switching needs no step of its own, as `take` puts the open playlist in the place of the
    // live one.
    case WallAct::switchPlaylist: return goLive();
    case WallAct::goDark: return goDark();
    // Left unset, these two say "not blanked" and "not frozen".
    case WallAct::releaseBlank: return requests_.send<pb::BlankRequest>();
    case WallAct::releaseFreeze: return requests_.send<pb::FreezeRequest>();
  }
  return std::nullopt;
}

Result<void> LiveTransport::setAnnouncementPlaylist(std::uint64_t playlist) {
  pb::SetAnnouncementPlaylistRequest request;
  request.set_playlist(playlist);
  request.set_auto_advance_ms(announcementAutoAdvanceMs);
  request.set_looping(true);
  Result<void> sent = requests_.send(request);
  // Noted only on success, so a refused request leaves the earlier playlist on record.
  if (sent) announcementPlaylistId = playlist;
  return sent;
}

Result<void> LiveTransport::announcementNext() { return requests_.send<pb::AnnouncementNextRequest>(); }

Result<void> LiveTransport::sendStageMessage(const QString& text, pb::StageMessageHold hold) {
  pb::SendStageMessageRequest request;
  request.set_text(utf8(text));
  request.set_hold(hold);
  Result<void> sent = requests_.send(request);
  if (sent) {
    // Only the toast trims the text; the engine gets it as typed.
    toast_.show(
        {.name = StageMessageText::sentToastName, .action = StageMessageText::quoted(text.trimmed())});
  }
  return sent;
}

Result<void> LiveTransport::clearStageMessage() {
  Result<void> sent = requests_.send<pb::ClearStageMessageRequest>();
  if (sent) {
    toast_.show({.name = StageMessageText::clearedToastName, .action = StageMessageText::clearedToastAction});
  }
  return sent;
}

Result<void> LiveTransport::mediaTransport(pb::LayerKind layer, const TransportPress& press,
                                           bool slideAudio) {
  pb::MediaTransportRequest request;
  request.set_layer(layer);
  request.set_slide_audio(slideAudio);
  // A press holds exactly one of the four, so one of these fields is set per request. `SeekBy` is
  // signed and can go back; a `Leave` of 10,000,000,000 ns asks for ten seconds before the end.
  qlm_base::match(
      press, [&](Transport::Play play) { request.set_playing(play.playing); },
      [&](Transport::SeekTo seek) { request.set_seek_to_ns(seek.ns); },
      [&](Transport::SeekBy seek) { request.set_seek_by_ns(seek.ns); },
      [&](Transport::Leave leave) { request.set_seek_to_remaining_ns(leave.ns); });
  return requests_.send(request);
}

}  // namespace qlm
