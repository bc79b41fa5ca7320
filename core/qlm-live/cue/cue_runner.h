// Walks one resolved playlist and lands its slides on one layer. Owned by the live thread.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-live/state/live_state.h"

namespace qlm_live {

using SharedPlaylist = std::shared_ptr<const ResolvedPlaylist>;

// Changes how one take animates, and no setting.
enum class TakeStyle : std::uint8_t { Authored, Cut, Slow };

// When a take happens, and how.
struct Take {
  std::uint64_t now = 0;
  TakeStyle style = TakeStyle::Authored;
};

// The transitions that the next take will run.
struct NextTake {
  Transition words;
  // Absent when the background stays as it is.
  std::optional<Transition> background;
  bool next_item = false;
};

// The end of a video that the last take started, and the layer it plays on.
struct ArmedEnd {
  TimedEnd end;
  LayerKind layer = LayerKind::Slide;
};

class CueRunner {
 public:
  static constexpr std::uint32_t all_steps = std::numeric_limits<std::uint32_t>::max();

  // The service also owns the background, the slide's sound, the countdowns and the state's position.
  [[nodiscard]] static CueRunner service() { return CueRunner(LayerKind::Slide); }
  [[nodiscard]] static CueRunner announcement() { return CueRunner(LayerKind::Announcement); }

  [[nodiscard]] LayerKind layer() const { return layer_; }
  [[nodiscard]] const ResolvedPlaylist& playlist() const { return *playlist_; }
  [[nodiscard]] const std::optional<Position>& position() const { return position_; }
  // The item and the slide at the position, or null without one.
  [[nodiscard]] const ResolvedItem* item() const;
  [[nodiscard]] const ResolvedSlide* slide() const;
  [[nodiscard]] const ResolvedItem& item_at(Position at) const { return playlist_->items[at.item]; }
  [[nodiscard]] const ResolvedSlide& slide_at(Position at) const { return item_at(at).slides[at.slide]; }
  // How many reveal steps of the slide at the position are showing.
  [[nodiscard]] std::uint32_t build_step() const { return build_step_; }

  // Where each move would land. Reveal steps are not counted.
  [[nodiscard]] std::optional<Position> next_position() const;
  [[nodiscard]] std::optional<Position> previous_position() const;
  [[nodiscard]] std::optional<std::uint32_t> next_item() const;
  [[nodiscard]] std::optional<std::uint32_t> previous_item() const;
  // The nearest playable place: forwards for choice, and the last slide for one past the end.
  [[nodiscard]] std::optional<Position> nearest(Position wanted) const;
  [[nodiscard]] std::optional<Position> find(SlideId slide) const;
  // Whether it has a position, or an item to go on from after the one on air was removed.
  [[nodiscard]] bool has_place() const { return position_ || cued_; }
  [[nodiscard]] std::optional<NextTake> peek_next_take(const Layers& layers) const;

  // Starts over on another playlist, and takes nothing.
  void load(LiveState& state, SharedPlaylist playlist, std::uint64_t now);
  // Keeps to the same item in a newer resolution. What is on air stays until the next take.
  void follow(LiveState& state, SharedPlaylist playlist);
  // The same for a runner that is set aside, which has no say over the state.
  void follow_aside(SharedPlaylist playlist);
  // A runner that was set aside takes over again.
  void reinstate(LiveState& state, std::uint64_t now) const;
  // Forgets the position. What is on air stays.
  void rewind();

  // The take itself. `target` must be a slide of the playlist, and lands whole.
  void commit(LiveState& state, Position target, Take take);
  // These two spend a reveal step before they move. Each is false when it could do nothing.
  bool next(LiveState& state, Take take);
  bool previous(LiveState& state, Take take);
  // Moves on without reveal steps, and from the end back to the start when `wrap` is set.
  bool advance(LiveState& state, bool wrap, std::uint64_t now);

  // What will happen when the file on `layer` ends.
  [[nodiscard]] EndAction end_action(LayerKind layer, const MediaContent& file) const;
  void disarm(LayerKind layer);
  // Hands the armed end over once its file has reached it, and forgets one whose file has gone.
  [[nodiscard]] std::optional<ArmedEnd> take_due_end(const Layers& layers, std::uint64_t now);

 private:
  struct TakeTransitions {
    Transition words;
    Transition background;
  };

  explicit CueRunner(LayerKind layer) : layer_(layer) {}

  [[nodiscard]] bool is_service() const { return layer_ == LayerKind::Slide; }
  [[nodiscard]] bool enters_item(Position target) const;
  [[nodiscard]] TakeTransitions transitions_into(Position target, TakeStyle style) const;
  [[nodiscard]] const ItemBackground* background_at(Position target) const;
  [[nodiscard]] std::shared_ptr<const ResolvedSlide> share_slide(Position at) const;
  void land_media(LiveState& state, const MediaItemRef& file, const Transition& transition,
                  std::uint64_t now);
  void mirror_position(LiveState& state) const;
  void mirror_playlist(LiveState& state) const;

  LayerKind layer_;
  SharedPlaylist playlist_ = std::make_shared<const ResolvedPlaylist>();
  std::optional<Position> position_;
  // Only without a position: the item to go on from.
  std::optional<std::uint32_t> cued_;
  std::uint32_t build_step_ = all_steps;
  std::optional<ArmedEnd> timed_end_;
};

}  // namespace qlm_live
