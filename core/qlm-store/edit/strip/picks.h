// Which slides are picked in the show editor's strip. The shell holds the picks and hands them back
// with each gesture, which is read here against the show as it stands. Pure: any thread.
#pragma once

#include <span>

#include "core/qlm-store/edit/stage/arrange.h"

namespace qlm_store::edit {

using Slides = std::span<const Slide>;

// Why Cut and Delete cannot take every slide, or none.
inline constexpr std::string_view needs_one_slide = "A show needs one slide";

// A plain click, one with Ctrl, and one with Shift.
enum class Pick : std::uint8_t { Only, Toggle, Range };

enum class StripAction : std::uint8_t { Cut, Copy, Paste, Duplicate, Delete };

struct StripMenuRow {
  StripAction action = StripAction::Cut;
  std::string title;
  bool enabled = false;
  // Why it is off, where that needs saying.
  std::string_view refusal;
};

struct StripPicks {
  // By id, so that they follow their slides through a reorder and an undo.
  std::vector<SlideId> picked;
  // The place of the slide on the stage, and the place that a Shift click ranges from.
  std::uint32_t cursor = 0;
  std::uint32_t anchor = 0;

  // Ascending. An id that names no slide has none.
  Indices places(Slides slides) const;

  // The picks that still exist, with the cursor at `place`; or that slide alone, if it is not picked.
  [[nodiscard]] StripPicks follow(Slides slides, std::uint32_t place) const;
  [[nodiscard]] StripPicks tap(Slides slides, std::uint32_t place, Pick pick) const;
  // A drag starting, or a right press.
  [[nodiscard]] StripPicks hold(Slides slides, std::uint32_t place) const;
  [[nodiscard]] StripPicks arrow(Slides slides, std::int32_t step, bool extend) const;
  [[nodiscard]] StripPicks all(Slides slides) const;

  std::string counter(Slides slides) const;
  std::string drag_pill() const;
  std::vector<StripMenuRow> menu(Slides slides, bool can_paste) const;

  bool operator==(const StripPicks&) const = default;
};

// Zero for a show without slides.
std::uint32_t last_place(Slides slides);

}  // namespace qlm_store::edit
