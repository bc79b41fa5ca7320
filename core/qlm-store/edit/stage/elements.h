// What the show editor's stage reads of a slide's elements: their kinds, their names, and what
// their panels show. Pure: any thread.
#pragma once

#include "core/qlm-domain/theme/resolved_theme.h"
#include "core/qlm-store/edit/document.h"

namespace qlm_store::edit {

enum class StageElementKind : std::uint8_t { Text, Countdown, Shape, Picture, Video, Qr, LowerThird, Clock };

std::string_view name_of(StageElementKind kind);
StageElementKind stage_kind_of(const Element& element);

// A slide holds one of each of these at most.
inline constexpr std::array one_a_slide{StageElementKind::Countdown, StageElementKind::Qr,
                                        StageElementKind::LowerThird};
bool is_insert_refused(const Slide& slide, StageElementKind kind);

// The first picture or video that covers the canvas. It is not a box.
std::optional<std::uint32_t> background_index(const Slide& slide);

enum class BackgroundRefusal : std::uint8_t { BackgroundHeld, NotMediaBox };
std::optional<BackgroundRefusal> use_as_background_refusal(const Slide& slide, std::uint32_t index);

// A text box's first line of words, or a lower third's name. Empty for anything else.
std::string_view element_title(const Element& element);

// Whether the words shrink to fit as they are drawn.
bool shrinks_as_drawn(const ResolvedTheme& theme, const StyleOverride& deck, const Slide& slide,
                      const TextElement& text);

// The nearest level that sets a text box's font.
enum class FontSource : std::uint8_t { Box, Slide, Deck, Theme };
FontSource font_source(const StyleOverride& deck, const Slide& slide, const TextElement& text);

// The two choices that a clock's panel offers.
struct ClockStyle {
  bool twelve_hour = false;
  bool seconds = false;

  static ClockStyle of(const ClockToken& clock);
  std::string format() const;
};

// No gesture makes a box smaller than this.
inline constexpr float least_box_width = 0.05F;
inline constexpr float least_box_height = 0.03F;

// Finite, and not negative.
bool is_distance(float length);
// Finite, and of no negative size.
bool is_sound_rect(const Rect& rect);

// A fraction of the canvas as a panel shows it.
std::int32_t whole_percent(float fraction);

// Whether two colours are the same at eight bits a channel, which is all that a picker tells apart.
bool same_color(const Rgba& a, const Rgba& b);

}  // namespace qlm_store::edit
