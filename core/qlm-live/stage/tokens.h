// Turns dynamic tokens (the clock, countdowns, the next slide and so on) into words, for what is on
// air and for a document's preview alike. Pure: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "core/qlm-live/cue/cue_runner.h"

namespace qlm_live::stage {

// Who reads the words: a stage display always shows how far a countdown has overrun.
enum class Reader : bool { Audience, Stage };

// The time left on the audience's video. For a loop, its length.
struct VideoLeft {
  std::uint64_t ns = 0;
  EndAction end = EndAction::Hold;
};

// The slide of a document that a preview draws, and what it knows of the live engine.
struct DocumentView {
  std::span<const ResolvedSlide> slides;
  // A song's, one for each slide; otherwise empty.
  std::span<const SlideOrigin> origins;
  std::optional<std::size_t> index;
  Attributes attributes;
  Timers timers;
  std::optional<TimeOfDay> clock;
  std::uint64_t now = 0;
};

// The facts that tokens read at one instant. It borrows its texts from the playlist or the slides.
struct TokenContext {
  std::uint64_t now = 0;
  std::optional<TimeOfDay> clock;
  Timers timers;
  std::string_view current_text;
  std::string_view current_notes;
  std::string_view next_text;
  std::string_view next_item_title;
  bool current_is_scripture = false;
  bool next_is_scripture = false;
  // The item's own, and "next", "kind" and "up_next".
  Attributes attributes;
  std::optional<VideoLeft> video;
  // Whether the congregation can see what is live.
  bool on_the_wall = false;

  [[nodiscard]] static TokenContext live(const SceneSnapshot& scene, const CueRunner& service,
                                         std::optional<TimeOfDay> clock, std::uint64_t now);
  // A countdown that was stopped after it ran out shows its whole length, as its next take would.
  [[nodiscard]] static TokenContext document(DocumentView view);

  [[nodiscard]] const TimerState* timer(TimerId id) const;
};

// The words of a box: its static text, or what its token stands for. What is unknown reads as empty.
[[nodiscard]] std::string resolve_token(const TextElement& element, const TokenContext& context,
                                        Reader reader);

[[nodiscard]] std::string countdown_text(const TimerState& timer, std::uint64_t now, Reader reader);

// "Song", "Show", "Scripture", "Image", "Video", "Audio", "Media", or empty when nothing was taken.
[[nodiscard]] std::string_view live_kind(const SceneSnapshot& scene, const CueRunner& runner);

// The countdowns that a slide, or any slide of a playlist, shows.
[[nodiscard]] std::set<TimerId> countdowns_on(const ResolvedSlide& slide);
[[nodiscard]] std::set<TimerId> countdowns_in(const ResolvedPlaylist& playlist);

// Whether a box's words change with the time of day, or with a timer.
[[nodiscard]] bool reads_clock(const TextElement& element);
[[nodiscard]] bool reads_timer(const TextElement& element);

}  // namespace qlm_live::stage
