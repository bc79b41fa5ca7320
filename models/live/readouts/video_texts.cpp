/*
 * Turns the numbers of a playing or queued medium into short texts such as "−0:42 · →" and picks
 * the mark for the layer that plays it. VideoTime formats lengths and live playheads; VideoItem
 * adds a playlist item's trim and end action, and hands over to VideoTime once there is a live
 * playhead. Nothing is stored, so the caller passes the current time in.
 */
#include "models/live/readouts/video_texts.h"

#include "platform/clock_text.h"
#include "platform/strings.h"

namespace qlm {

QString VideoTime::clock(std::uint64_t ns) { return clockText(ns); }

QString VideoTime::remaining(std::uint64_t ns) { return "−" + clockText(ns); }

QString VideoTime::lengthAndEnd(std::uint64_t ns, VideoEnd end) {
  return joinNonEmpty({clockText(ns), glyph(end)});
}

std::optional<QString> VideoTime::onAir(const VideoPlayhead& playhead, std::uint64_t nowNs) {
  if (const auto left = playhead.remainingNs(nowNs))
    return joinNonEmpty({remaining(*left), glyph(playhead.end)});
  // A loop lands here, since it has no time remaining.
  return playhead.lengthNs().transform(
      [&](std::uint64_t length) { return lengthAndEnd(length, playhead.end); });
}

std::optional<std::uint64_t> VideoItem::lengthNs(const Reference& item, std::uint64_t durationNs) {
  // A throwaway playhead lets its lengthNs do the trimming. Without an item both points are 0, so
  // the measured duration stands alone.
  const VideoPlayhead clip{.inPointNs = item ? item->in_point_ns() : 0,
                           .endNs = clipEndNs(item ? item->out_point_ns() : 0, durationNs)};
  return clip.lengthNs();
}

QString VideoItem::meta(const Reference& item, std::uint64_t durationNs) {
  const VideoEnd end = item ? videoEndFrom(item->end()) : VideoEnd::hold;
  const auto length = lengthNs(item, durationNs);
  return length ? VideoTime::lengthAndEnd(*length, end) : glyph(end);
}

std::optional<QString> VideoItem::queueMeta(const Reference& item, const std::optional<MediaRow>& row,
                                            const std::optional<VideoPlayhead>& live, std::uint64_t nowNs) {
  if (!live) {
    if (!row || row->kind != pb::MediaItem::MEDIA_KIND_VIDEO) return std::nullopt;
    return "Video · " + meta(item, row->durationNs);
  }
  const auto left = live->remainingNs(nowNs);
  const auto time = left ? VideoTime::remaining(*left) + " left" : VideoTime::onAir(*live, nowNs);
  if (!time) return std::nullopt;
  return joinNonEmpty({live->isAudio ? "Audio" : "Video", *time});
}

std::optional<VideoItem::OnAirMark> VideoItem::onAir(std::uint64_t media,
                                                     const std::vector<LiveLayerSnapshot>& layers) {
  std::optional<OnAirMark> inLobby;
  for (const LiveLayerSnapshot& layer : layers) {
    const auto& playhead = layer.playhead;
    if (!playhead || playhead->media != media) continue;
    // Another layer outranks the lobby at once, while a lobby match waits until the rest have been
    // looked at.
    if (playhead->layer != pb::LAYER_KIND_ANNOUNCEMENT) return OnAirMark{"● AUDIENCE", playhead->looping};
    if (!inLobby) inLobby = OnAirMark{"● LOBBY", playhead->looping};
  }
  return inLobby;
}

}  // namespace qlm
