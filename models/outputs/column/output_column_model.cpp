/*
 * Works out what the column says from a snapshot of the live state and the output settings.
 * `NowSource::from` reads the live model once and keeps plain values; the model's methods then
 * derive everything from those and from its own fields. Most of them start from `watched`, since
 * the output in the big frame decides which layers count, which of these decides the video, and
 * the video decides the transport and the row of what is on air.
 */
#include "models/outputs/column/output_column_model.h"

#include <algorithm>

#include "models/live/live_model.h"
#include "models/outputs/output_layers.h"

namespace qlm {
namespace {

// In the order in which they may claim the transport.
constexpr std::array videoLayers{pb::LAYER_KIND_SLIDE, pb::LAYER_KIND_BACKGROUND,
                                 pb::LAYER_KIND_ANNOUNCEMENT};

std::optional<QString> titleAt(const ServiceItems& items, std::optional<int> index) {
  const ServiceItem item = index ? itemAt(items, *index) : nullptr;
  return item ? std::optional(item->displayTitle()) : std::nullopt;
}

// The pointer leads into the item's own slides, so it is good only while `items` keeps that item
// unchanged. An index out of range on either level gives null.
const ServiceListSlideNode* slideAt(const ServiceItems& items, LivePosition position) {
  const ServiceItem item = itemAt(items, position.itemIndex);
  const bool exists = item && position.slideIndex >= 0 && position.slideIndex < std::ssize(item->slides);
  return exists ? &item->slides[position.slideIndex] : nullptr;
}

std::optional<QString> whatComesNext(const LiveState& state, const ServiceItems& items) {
  const auto next = state.nextSlidePosition();
  if (!next) return titleAt(items, state.nextItemIndex());
  // A step into another item is named by that item's title, and a step within the item by its
  // slide. With item 2, slide 3 on air, a next place of 2/4 gives the label of slide 4, and 3/0
  // gives the title of item 3.
  if (!state.current() || state.current()->itemIndex != next->itemIndex)
    return titleAt(items, next->itemIndex);
  const ServiceListSlideNode* slide = slideAt(items, *next);
  if (!slide) return std::nullopt;
  return slide->labelText.value_or("").isEmpty() ? slide->firstLine : slide->labelText;
}

QString nameOnAir(const OutputColumnModel& model) {
  if (!model.now.title.value_or("").isEmpty()) return *model.now.title;
  // Without a title from the plan, the topmost active layer that has a summary gives the name, so
  // a prop comes before a slide.
  for (const pb::LayerKind kind : OutputColumnModel::stripLayers) {
    const LiveLayerSnapshot* layer = model.liveLayer(kind);
    if (layer && layer->isActive && !layer->summary.isEmpty()) return layer->summary;
  }
  return {};
}

QString factOf(const NowSource& now, const std::optional<VideoTransport>& video) {
  // The end of the playlist matters more than the slide's label, and the label more than a loop. A
  // title is required, so a take from the library is never called the last slide.
  if (now.title && now.playlist && !now.hasNext) return "last slide";
  if (!now.label.value_or("").isEmpty()) return *now.label;
  return video && (video->playhead.end == VideoEnd::loop || video->playhead.looping) ? "loop" : "";
}

}  // namespace

NowSource NowSource::from(const LiveModel& live, const std::vector<CountdownPickerRow>& countdowns) {
  const LiveState& state = live.state;
  const ServiceItems& items = live.playlist.liveItems();
  // A passage walked verse by verse has no next place in the plan until its last verse, yet Next
  // still leads on to its next verse, which only the record of what is on air names.
  const bool walkGoesOn = state.onAir() && state.onAir()->has_next_slide_index();
  NowSource now{.hasNext = state.nextSlideIndex() || state.nextItemIndex() || walkGoesOn};
  // The playlist on air and the live playlist are asked for separately. A take from the library
  // leaves title and label unset, while the live playlist can still name what Next leads to.
  if (const auto current = state.current(); current && state.onAirPlaylist() != 0) {
    now.title = titleAt(items, current->itemIndex);
    if (const auto* slide = slideAt(items, *current)) now.label = slide->labelText;
  }
  if (state.livePlaylistId() != 0) {
    now.next = whatComesNext(state, items);
    const auto& playlists = live.catalogue.playlists();
    const auto listed = std::ranges::find(playlists, state.livePlaylistId(), &PlaylistSummary::playlist);
    // A live playlist that the catalogue does not list leaves the name unset, and `advance` then
    // cannot say "End".
    if (listed != playlists.end()) now.playlist = listed->name;
  }
  if (!countdowns.empty()) now.countdown = countdowns.front();
  return now;
}

CountdownFace CountdownFace::of(const CountdownPickerRow& countdown, const QDateTime& moment) {
  const CountdownPickerReading reading = countdown.readingAt(moment);
  // Counting over and hiding are the two choices that do not leave a zero standing. For the others
  // the note appears only once the countdown is over.
  const bool holds =
      countdown.atZero != pb::COUNTDOWN_AT_ZERO_COUNT_OVER && countdown.atZero != pb::COUNTDOWN_AT_ZERO_HIDE;
  return {reading.clock(), reading.isOver, reading.isOver && holds ? "wall holds 0:00" : ""};
}

const OutputRow* OutputColumnModel::watched() const {
  // The order is the pick, then the first output with a screen, then the first of all. The result
  // points into `outputs`, so it must not outlive this value or a change to that list.
  if (const OutputRow* picked = watching ? findOutput(outputs, *watching) : nullptr) return picked;
  const auto onScreen = std::ranges::find_if(
      outputs, [](const OutputRow& output) { return output.connection != OutputConnection::headless; });
  if (onScreen != outputs.end()) return &*onScreen;
  return outputs.empty() ? nullptr : &outputs.front();
}

bool OutputColumnModel::carries(const OutputRow& output, pb::LayerKind layer) const {
  return maskCarries(carriedMask(output, outputs.size()), layer);
}

const LiveLayerSnapshot* OutputColumnModel::liveLayer(pb::LayerKind kind) const {
  const auto found = std::ranges::find(liveLayers, kind, &LiveLayerSnapshot::kind);
  return found == liveLayers.end() ? nullptr : &*found;
}

std::optional<VideoPlayhead> OutputColumnModel::video(const OutputRow& output) const {
  // Slide audio goes before any video, even one on the background, provided that the output
  // carries the slide layer.
  if (slideAudio && carries(output, pb::LAYER_KIND_SLIDE)) return slideAudio;
  for (const pb::LayerKind kind : videoLayers) {
    const LiveLayerSnapshot* layer = liveLayer(kind);
    // A layer that the output does not carry is passed over, so a slide video routed elsewhere
    // still lets the background video have the transport.
    if (layer && layer->playhead && carries(output, kind)) return layer->playhead;
  }
  return std::nullopt;
}

std::optional<VideoTransport> OutputColumnModel::transport() const {
  const OutputRow* output = watched();
  if (!output || override == LiveOverride::blank) return std::nullopt;
  return video(*output).transform(
      [&](const VideoPlayhead& playhead) { return VideoTransport{playhead, output->id, output->audio}; });
}

PlayPauseKeyState OutputColumnModel::playPauseKeyState() const {
  const auto video = transport();
  if (!video) return PlayPauseKeyState::idle;
  return video->playhead.playing ? PlayPauseKeyState::playing : PlayPauseKeyState::paused;
}

NowRow OutputColumnModel::nowRow() const {
  const QString onAir = nameOnAir(*this);
  NowRow row{.name = onAir.isEmpty() ? nothingOnAir : onAir};
  if (now.countdown) {
    const QString& title = now.countdown->title;
    // A countdown with a name of its own takes the row's name. One that is empty or has the
    // placeholder for a title leaves the name of what is on air.
    if (!title.isEmpty() && title != CountdownPickerRow::unnamed) row.name = title;
    row.value = *now.countdown;
    // Returning here gives the countdown precedence over a video, and leaves the fact empty.
    return row;
  }
  const auto video = transport();
  if (video) row.value = *video;
  if (!onAir.isEmpty()) row.fact = factOf(now, video);
  return row;
}

AdvanceFace OutputColumnModel::advance() const {
  // "End" needs a known playlist to name. When there is a next step but no text for it, as can
  // happen with a slide that has neither label nor first line, the verb stands alone.
  if (!now.hasNext && now.playlist) return {"End", *now.playlist, true};
  return {"Advance", now.hasNext ? now.next.value_or("") : ""};
}

}  // namespace qlm
