/*
 * Steps through a resolved playlist and puts what each position holds onto the live layers. The
 * queries work out a position without changing anything; commit takes it, and next, previous and
 * advance go through commit whenever the slide changes. The runner's place is either a position
 * or, when it has none, a cued index from which the next item is looked for. Taking a media item
 * may arm a timed end, which take_due_end later hands out once. Only the service's runner mirrors
 * its place, build step and countdowns into the state.
 */
#include "core/qlm-live/cue/cue_runner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-live/cue/item_matching.h"
#include "core/qlm-live/cue/take.h"
#include "core/qlm-live/stage/tokens.h"

namespace qlm_live {
namespace {

// Needs an item with at least one slide: a size of zero would wrap to 4294967295.
std::uint32_t last_slide_of(const ResolvedItem& item) {
  return static_cast<std::uint32_t>(item.slides.size() - 1);
}

std::optional<std::uint32_t> last_playable_before(const ResolvedPlaylist& playlist, std::size_t end) {
  // The end itself is left out and is capped to the list: an end of 3 tests items 2, 1 and 0.
  // Comparing before the decrement lets the unsigned index stop at zero.
  for (std::size_t index = std::min(end, playlist.items.size()); index-- > 0;) {
    if (playlist.items[index].is_playable()) return static_cast<std::uint32_t>(index);
  }
  return std::nullopt;
}

std::optional<Position> first_slide_of(std::optional<std::uint32_t> item) {
  return item ? std::optional(Position{*item, 0}) : std::nullopt;
}

// Cut drops the authored transition for a default one. Slow keeps it but sets its length to one
// second, whether it was shorter or longer.
Transition styled(Transition transition, TakeStyle style) {
  if (style == TakeStyle::Cut) return {};
  if (style == TakeStyle::Slow) transition.duration_ns = second_ns;
  return transition;
}

// A file counts as showing by its id alone, whatever its playback or dimming, while a colour has
// to match the whole content.
bool already_shows(const LayerSlot& slot, const ItemBackground& background) {
  if (const auto* file = std::get_if<MediaBackground>(&background)) return slot.shows(file->media);
  return slot.content == LayerContent{SolidContent{std::get<Rgba>(background)}};
}

cue::Landing background_landing(const LayerSlot& slot, const ItemBackground& background,
                                const ResolvedItem& item, std::uint64_t now) {
  const auto* file = std::get_if<MediaBackground>(&background);
  if (file == nullptr) return {.content = SolidContent{std::get<Rgba>(background)}};

  const auto kind = item.media_kind(file->media);
  // The fresh start is also the yardstick for carrying on: a file on air that was paused differs
  // from one that would start playing, so it begins again.
  MediaContent content{file->media, cue::playback_from_start(kind, item.background_duration_ns, now)};
  // A video under several slides runs on from one to the next.
  if (slot.shows(file->media) && slot.media()->playback.playing == content.playback.playing)
    content = *slot.media();
  return {.content = content, .media_kind = kind, .framing = MediaFraming{.dim = file->dim}};
}

PlaybackState playback_of(const MediaItemRef& file, const ResolvedItem& item, std::uint64_t now) {
  PlaybackState playback = cue::playback_from_start(item.media_kind(file.media), item.media_duration_ns, now);
  // The in point replaces the starting position, so it has to be set after the fresh start is
  // made.
  playback.position_ns = file.in_point_ns;
  playback.in_point_ns = file.in_point_ns;
  // Zero stands for no out point.
  playback.out_point_ns = file.out_point_ns.value_or(0);
  playback.looping = file.end == EndAction::Loop;
  playback.volume = file.muted ? 0 : file.volume;
  return playback;
}

bool has_reached(const PlaybackState& playback, std::uint64_t end_ns, std::uint64_t now) {
  // Written as a negated comparison so that a NaN rate is turned away along with zero and negative
  // ones, before the division below.
  if (!playback.playing || !(playback.rate > 0)) return false;
  const auto to_go = static_cast<double>(qlm_base::saturating_sub(end_ns, playback.position_ns));
  // With the end at 10 s, the position at 4 s and a rate of 2, the wait is 3 s; if the position
  // was read at 100 s, the end is reached at 103 s. An end already passed gives a wait of zero.
  const auto wait_ns = qlm_base::saturating_cast<std::uint64_t>(std::ceil(to_go / playback.rate));
  return qlm_base::saturating_add(playback.as_of_ns, wait_ns) <= now;
}

}  // namespace

const ResolvedItem* CueRunner::item() const { return position_ ? &item_at(*position_) : nullptr; }

const ResolvedSlide* CueRunner::slide() const { return position_ ? &slide_at(*position_) : nullptr; }

std::optional<Position> CueRunner::next_position() const {
  // The test of position_ has to come first, because item() is null without one.
  if (position_ && position_->slide < last_slide_of(*item()))
    return Position{position_->item, position_->slide + 1};
  return first_slide_of(next_item());
}

std::optional<Position> CueRunner::previous_position() const {
  if (position_ && position_->slide > 0) return Position{position_->item, position_->slide - 1};
  const auto earlier = previous_item();
  // Going back enters the earlier item at its end: from slide 0 of item 2, with four slides in
  // item 1, the result is item 1, slide 3.
  return earlier ? std::optional(Position{*earlier, last_slide_of(playlist_->items[*earlier])})
                 : std::nullopt;
}

std::optional<std::uint32_t> CueRunner::next_item() const {
  // Without a position the cued item itself is a candidate, whereas previous_item looks strictly
  // before it. With 3 cued, forward starts at 3 and backward at 2.
  return position_ ? playlist_->advance_item_after(position_->item)
                   : playlist_->first_playable_from(cued_.value_or(0));
}

std::optional<std::uint32_t> CueRunner::previous_item() const {
  return last_playable_before(*playlist_, position_ ? position_->item : cued_.value_or(0));
}

// Looks forward from the wanted item first and backward only if nothing there can play. The slide
// index is carried over and capped: wanting item 2, slide 5, and landing on item 3 with four
// slides gives slide 3. Empty only when no playable item is found either way.
std::optional<Position> CueRunner::nearest(Position wanted) const {
  auto index = playlist_->first_playable_from(wanted.item);
  if (!index) index = last_playable_before(*playlist_, wanted.item);
  if (!index) return std::nullopt;
  return Position{*index, std::min(wanted.slide, last_slide_of(playlist_->items[*index]))};
}

std::optional<Position> CueRunner::find(SlideId slide) const {
  // Visits playable items in order, so a slide that occurs twice is found at its first place.
  for (auto index = playlist_->first_playable_from(0); index; index = playlist_->advance_item_after(*index)) {
    const std::vector<ResolvedSlide>& slides = playlist_->items[*index].slides;
    const auto found = std::ranges::find(slides, slide, &ResolvedSlide::slide);
    if (found != slides.end()) return Position{*index, static_cast<std::uint32_t>(found - slides.begin())};
  }
  return std::nullopt;
}

// Describes the next commit and so looks past any build steps still to be revealed on the current
// slide. The background transition stays unset when that background is already up.
std::optional<NextTake> CueRunner::peek_next_take(const Layers& layers) const {
  const auto target = next_position();
  if (!target) return std::nullopt;
  const TakeTransitions transitions = transitions_into(*target, TakeStyle::Authored);
  NextTake take{.words = transitions.words, .next_item = enters_item(*target)};
  const ItemBackground* background = background_at(*target);
  if (background != nullptr && !already_shows(layers[LayerKind::Background], *background)) {
    take.background = transitions.background;
  }
  return take;
}

void CueRunner::load(LiveState& state, SharedPlaylist playlist, std::uint64_t now) {
  playlist_ = std::move(playlist);
  // Has to come before reinstate, which mirrors the position: an old position would index into the
  // new playlist.
  rewind();
  reinstate(state, now);
  // Loading afresh is how the operator asks for an edit to the slide on air to show at once.
  LayerSlot& slot = state.layers[layer_];
  // Only a slide that a cue put there is swapped, and only if the new playlist still has its id.
  // The position stays empty, so this refreshes the picture without taking anything.
  if (const auto at = slot.is_cued() && slot.slide ? find(slot.slide->slide) : std::nullopt) {
    slot.slide = share_slide(*at);
  }
}

// Unlike load, this keeps the place and leaves the slide on air as it was taken, so an edit to it
// does not show yet.
void CueRunner::follow(LiveState& state, SharedPlaylist playlist) {
  follow_aside(std::move(playlist));
  mirror_playlist(state);
}

void CueRunner::follow_aside(SharedPlaylist playlist) {
  // Maps each old index to its new one, so it has to be worked out while the old playlist is still
  // held.
  const auto matches = cue::match_items(playlist_->items, playlist->items);
  playlist_ = std::move(playlist);
  // An item that is gone leaves the runner just after the nearest earlier one that is not.
  const auto place_after_survivors = [&](std::size_t end) -> std::uint32_t {
    // If the runner stood on old item 3, items 2 and 3 are gone and item 1 is still at 1, the
    // result is 2. With no survivor before it, the runner starts again from 0.
    for (std::size_t index = std::min(end, matches.size()); index-- > 0;) {
      if (matches[index]) return *matches[index] + 1;
    }
    return 0;
  };

  if (cued_) cued_ = place_after_survivors(*cued_);
  if (!position_) return;
  // Emptied up front, so that an item which is gone or can no longer play leaves the runner with a
  // cue and no position.
  const Position was = *std::exchange(position_, std::nullopt);
  const auto moved_to = matches[was.item];
  if (moved_to && playlist_->items[*moved_to].is_playable()) {
    // The item is playable, so nearest stays on it and only caps the slide if the item has become
    // shorter. The build step is not touched.
    position_ = nearest({*moved_to, was.slide});
  } else {
    // An item that is still listed but cannot play is cued itself, so it is the first candidate
    // should it become playable again.
    cued_ = moved_to.value_or(place_after_survivors(was.item));
  }
}

void CueRunner::reinstate(LiveState& state, std::uint64_t now) const {
  if (is_service()) cue::leave_program_countdowns(state, now);
  mirror_playlist(state);
}

void CueRunner::rewind() {
  position_.reset();
  cued_.reset();
  // Stands for a slide shown whole. Readers cap it to the slide's own number of steps.
  build_step_ = all_steps;
  timed_end_.reset();
}

void CueRunner::commit(LiveState& state, Position target, Take take) {
  // Worked out before the rewind, because whether the take enters a new item depends on the
  // position being left.
  const TakeTransitions transitions = transitions_into(target, take.style);
  // Also drops the end armed for the previous file, before land_media may arm a new one.
  rewind();
  position_ = target;
  mirror_position(state);

  if (const auto* file = item()->source.as<MediaItemRef>()) {
    land_media(state, *file, transitions.words, take.now);
  } else {
    cue::show_slide(state, layer_, share_slide(target), CueOrigin{}, transitions.words, take.now);
  }
  if (const ItemBackground* background = background_at(target)) {
    cue::show(state.layers, LayerKind::Background,
              background_landing(state.layers[LayerKind::Background], *background, *item(), take.now),
              transitions.background, take.now);
  }
}

bool CueRunner::next(LiveState& state, Take take) {
  // A slide with two steps is entered at 0, two calls reveal them, and the third call takes the
  // next slide.
  if (position_ && build_step_ < slide()->build_steps) {
    ++build_step_;
  } else if (const auto target = next_position()) {
    commit(state, *target, take);
    // commit leaves the slide whole, so a forward step has to hide its steps again, and the
    // mirroring below then corrects what commit wrote to the state.
    build_step_ = 0;
  } else {
    return false;
  }
  mirror_position(state);
  return true;
}

bool CueRunner::previous(LiveState& state, Take take) {
  // The cap turns a slide shown whole into a real count: with three steps, the first call back
  // leaves two. With none left to hide, the earlier slide is taken and comes up whole.
  if (const std::uint32_t shown = position_ ? std::min(build_step_, slide()->build_steps) : 0; shown > 0) {
    build_step_ = shown - 1;
    mirror_position(state);
    return true;
  }
  const auto target = previous_position();
  if (target) commit(state, *target, take);
  return target.has_value();
}

// Moves by whole slides and skips the reveal steps.
bool CueRunner::advance(LiveState& state, bool wrap, std::uint64_t now) {
  auto target = next_position();
  if (!target && wrap) target = first_slide_of(playlist_->first_playable_from(0));
  // A list with a single slide wraps round to the slide it is on, which counts as no move and is
  // not taken again.
  if (!target || target == position_) return false;
  commit(state, *target, {now});
  return true;
}

EndAction CueRunner::end_action(LayerKind layer, const MediaContent& file) const {
  // The armed end speaks only for its own file on its own layer. Anything else there falls back to
  // whether its playback loops.
  if (timed_end_ && timed_end_->layer == layer && timed_end_->end.media == file.media)
    return timed_end_->end.action;
  return file.playback.looping ? EndAction::Loop : EndAction::Hold;
}

void CueRunner::disarm(LayerKind layer) {
  if (timed_end_ && timed_end_->layer == layer) timed_end_.reset();
}

std::optional<ArmedEnd> CueRunner::take_due_end(const Layers& layers, std::uint64_t now) {
  if (!timed_end_) return std::nullopt;
  const LayerSlot& slot = layers[timed_end_->layer];
  // The file was replaced or the place was lost, so its end must not fire later, should the same
  // file come back.
  if (!position_ || !slot.shows(timed_end_->end.media)) {
    timed_end_.reset();
  } else if (has_reached(slot.media()->playback, timed_end_->end.end_ns, now)) {
    // Returned and disarmed in one step, so an end is acted on once. An end that is not yet due
    // stays armed.
    return std::exchange(timed_end_, std::nullopt);
  }
  return std::nullopt;
}

// The first take counts as entering an item.
bool CueRunner::enters_item(Position target) const { return !position_ || position_->item != target.item; }

CueRunner::TakeTransitions CueRunner::transitions_into(Position target, TakeStyle style) const {
  Transition words = slide_at(target).transition.value_or(Transition{});
  Transition background = words;
  // Where the item has moments, entering it uses the next-item transition for both words and
  // background. Within the item, the words keep the slide's own transition and the background gets
  // one of its own.
  if (const auto& moments = item_at(target).moments) {
    if (enters_item(target)) words = moments->next_item.transition;
    background = enters_item(target) ? words : moments->background.transition;
  }
  return {styled(words, style), styled(background, style)};
}

const ItemBackground* CueRunner::background_at(Position target) const {
  // The slide's own background wins over the item's. The result points into the playlist and is
  // good only while that playlist is held.
  const auto& background =
      slide_at(target).background ? slide_at(target).background : item_at(target).background;
  return is_service() && background ? &*background : nullptr;
}

std::shared_ptr<const ResolvedSlide> CueRunner::share_slide(Position at) const {
  // Shares ownership of the whole playlist while pointing at one slide, so the slide on air
  // outlives a load that replaces the playlist.
  return {playlist_, &slide_at(at)};
}

void CueRunner::land_media(LiveState& state, const MediaItemRef& file, const Transition& transition,
                           std::uint64_t now) {
  // Only the service honours a file's wish to play behind; another runner plays it on its own
  // layer.
  const bool behind_words = is_service() && file.layer == LayerKind::Background;
  const LayerKind layer = behind_words ? LayerKind::Background : layer_;
  // Empties the words layer, so that the last slide does not stay up over the file.
  if (behind_words) cue::show(state.layers, layer_, {.origin = CueOrigin{}}, transition, now);
  cue::show(state.layers, layer,
            {.content = MediaContent{file.media, playback_of(file, *item(), now)},
             .media_kind = item()->media_kind(file.media),
             .framing = MediaFraming{.size = item()->media_dimensions, .fit = file.fit},
             .origin = CueOrigin{}},
            transition, now);

  // Arms nothing when the file plays on a layer other than the one it was planned for.
  if (const auto end = item()->timed_end_action(); end && file.layer == layer)
    timed_end_ = ArmedEnd{*end, layer};
  if (is_service()) cue::leave_slide(state, now);
}

void CueRunner::mirror_position(LiveState& state) const {
  if (!is_service()) return;
  state.position = position_;
  state.build_steps = position_ ? slide()->build_steps : 0;
  // Caps the shown-whole value to the real count, and gives 0 of 0 when there is no position.
  state.build_step = std::min(build_step_, state.build_steps);
}

void CueRunner::mirror_playlist(LiveState& state) const {
  if (is_service()) state.playlist_countdowns = stage::countdowns_in(*playlist_);
  mirror_position(state);
}

}  // namespace qlm_live
