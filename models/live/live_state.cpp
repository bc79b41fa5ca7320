/*
 * Turns what the engine says into published values, and derives from them what the console shows,
 * such as the badge and the position of the next slide. `apply` writes the cues and layers first,
 * because the start time of the service is worked out from both, and raises the count last.
 * Messages are compared before they are written, so an unchanged one tells no observer. Recent
 * readings and the stage message can also arrive as answers to requests, and pass the same
 * comparison.
 */
#include "models/live/live_state.h"

#include <algorithm>
#include <utility>

#include "core/qlm-proto/canonical.h"
#include "models/live/readouts/next_take_readout.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Messages have no `==`, so a Published would tell its observers of every assignment.
template <class Message>
void setIfDifferent(Published<std::optional<Message>>& target, bool isPresent, const Message& message) {
  // An unset message field reads as a default message, so `message` counts only if `isPresent`.
  // Two absent values are the same; a held value and an absent one differ, which clears the
  // target.
  const bool isSame = target() ? isPresent && qlm_proto::same_message(*target(), message) : !isPresent;
  if (!isSame) target = isPresent ? std::optional(message) : std::nullopt;
}

template <class Message>
void setIfDifferent(Published<std::vector<Message>>& target,
                    const google::protobuf::RepeatedPtrField<Message>& messages) {
  if (!std::ranges::equal(target(), messages, qlm_proto::same_message))
    target = {messages.begin(), messages.end()};
}

std::optional<int> indexIf(bool isPresent, std::uint32_t index) {
  // An unset index reads as 0, which is also the first row; the flag keeps "none" and "row 0"
  // apart.
  return isPresent ? std::optional(static_cast<int>(index)) : std::nullopt;
}

LiveOverride overrideOf(const pb::LiveStateChanged::LayerState& slideLayer) {
  // Blank wins when the layer is both blanked and showing the logo.
  if (slideLayer.blanked()) return LiveOverride::blank;
  return slideLayer.logo_shown() ? LiveOverride::logo : LiveOverride::none;
}

}  // namespace

LiveFrameFill LiveState::frameFill() const {
  if (isBlanked()) return LiveFrameFill::black;
  return isLogo() ? LiveFrameFill::logo : LiveFrameFill::picture;
}

std::optional<QString> LiveState::heldBadge() const {
  if (isBlanked()) return "BLACK";
  if (isLogo()) return "COVER";
  if (isFrozen()) return "FROZEN";
  return std::nullopt;
}

bool LiveState::isServiceOnWall() const {
  // Without a live playlist, an active layer other than announcements is enough.
  return livePlaylistId() != 0 || std::ranges::any_of(layers(), [](const LiveLayerSnapshot& layer) {
           return layer.isActive && layer.kind != pb::LAYER_KIND_ANNOUNCEMENT;
         });
}

std::optional<Seconds> LiveState::liveElapsed() const {
  return liveSince().transform([this](Seconds since) { return clock_.now() - since; });
}

std::optional<LivePosition> LiveState::nextSlidePosition() const {
  const auto slide = nextSlideIndex();
  if (!slide) return std::nullopt;
  // A first slide belongs to the next item, and any other to the item that is cued.
  const auto item =
      *slide == 0 ? nextItemIndex() : current().transform([](LivePosition cue) { return cue.itemIndex; });
  return item.transform([&](int itemIndex) { return LivePosition{itemIndex, *slide}; });
}

void LiveState::apply(const pb::LiveStateChanged& event) {
  applyCues(event);
  applyLayers(event);
  setIfDifferent(needsHand, event.needs_hand());
  setIfDifferent(stageMessage, event.has_stage_message(), event.stage_message());
  // Reads the live playlist and the layers, so both must be applied by now. The time is set once
  // and kept through later states; leaving the wall clears it, and the next service counts from
  // zero again.
  if (!isServiceOnWall()) {
    liveSince = std::nullopt;
  } else if (!liveSince()) {
    liveSince = clock_.now();
  }
  liveStateCount = liveStateCount() + 1;
}

void LiveState::applyCues(const pb::LiveStateChanged& event) {
  isOffPlan = event.off_plan();
  livePlaylistId = event.live_playlist();
  // The item index alone decides whether there is a cue; a slide index left unset counts as slide
  // 0.
  current = indexIf(event.has_item_index(), event.item_index()).transform([&](int item) {
    return LivePosition{item, static_cast<int>(event.slide_index())};
  });
  nextItemIndex = indexIf(event.has_next_item_index(), event.next_item_index());
  nextSlideIndex = indexIf(event.has_next_slide_index(), event.next_slide_index());
  nextSlideItemIndex = indexIf(event.has_next_slide_item_index(), event.next_slide_item_index());
  setIfDifferent(onAir, event.has_on_air(), event.on_air());
  setIfDifferent(nextTake, event.has_next_take(), event.next_take());
  nextTakeReadout = nextTake().transform(NextTakeReadout::text);
}

void LiveState::applyLayers(const pb::LiveStateChanged& event) {
  using LayerState = pb::LiveStateChanged::LayerState;
  const auto found = std::ranges::find(event.layers(), pb::LAYER_KIND_SLIDE, &LayerState::kind);
  // With no Slide layer in the event the default message stands in, so the override becomes `none`
  // and the freeze is taken off.
  const LayerState& slideLayer = found == event.layers().end() ? LayerState::default_instance() : *found;
  override = overrideOf(slideLayer);
  isFrozen = slideLayer.frozen();

  std::vector<LiveLayerSnapshot> snapshots;
  for (const LayerState& layer : event.layers()) {
    snapshots.push_back({layer.kind(), layer.active(), qs(layer.summary()), VideoPlayhead::from(layer)});
  }
  layers = std::move(snapshots);
  slideAudio = VideoPlayhead::from(event.slide_audio());
}

void LiveState::applyRecentScripture(
    const google::protobuf::RepeatedPtrField<pb::RecentScripture>& readings) {
  setIfDifferent(recentScripture, readings);
}

void LiveState::applyStageMessage(const pb::GetLiveStateResponse& answer) {
  // Copied field by field into the type that is held, so that the answer can be compared with what
  // an event brought.
  pb::StageMessage message;
  message.set_text(answer.stage_message().text());
  message.set_shown_ns(answer.stage_message().shown_ns());
  message.set_until_ns(answer.stage_message().until_ns());
  setIfDifferent(stageMessage, answer.has_stage_message(), message);
}

}  // namespace qlm
