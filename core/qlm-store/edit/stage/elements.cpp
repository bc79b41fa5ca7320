/*
 * Answers questions about a slide's elements and changes nothing. An element's kind comes from its
 * type, and for text also from the token it holds. The refusals for inserting and for backgrounds
 * build on such tests, and the gestures throw on them before making edits. The rest turns stored
 * values into what a panel shows, or checks and compares numbers.
 */
#include "core/qlm-store/edit/stage/elements.h"

#include <algorithm>
#include <cmath>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-store/edit/words.h"

namespace qlm_store::edit {

std::string_view name_of(StageElementKind kind) {
  // Indexed by the kind's value, so the order must match StageElementKind.
  constexpr std::array names{"Text", "Countdown", "Shape", "Picture", "Video", "Qr", "LowerThird", "Clock"};
  return names[std::to_underlying(kind)];
}

StageElementKind stage_kind_of(const Element& element) {
  using Kind = StageElementKind;
  return qlm_base::match(
      element,
      [](const TextElement& text) {
        if (text.token<ClockToken>()) return Kind::Clock;
        return text.token<CountdownToken>() ? Kind::Countdown : Kind::Text;
      },
      [](const ShapeElement&) { return Kind::Shape; }, [](const ImageElement&) { return Kind::Picture; },
      [](const VideoElement&) { return Kind::Video; }, [](const QrElement&) { return Kind::Qr; },
      [](const LowerThird&) { return Kind::LowerThird; });
}

// Both must hold: the kind is limited to one, and the slide has it. A second text box is never
// refused.
bool is_insert_refused(const Slide& slide, StageElementKind kind) {
  return std::ranges::count(one_a_slide, kind) > 0 &&
         std::ranges::count(slide.elements, kind, stage_kind_of) > 0;
}

std::optional<std::uint32_t> background_index(const Slide& slide) {
  const auto found = std::ranges::find_if(slide.elements, is_background);
  if (found == slide.elements.end()) return std::nullopt;
  return static_cast<std::uint32_t>(found - slide.elements.begin());
}

std::optional<BackgroundRefusal> use_as_background_refusal(const Slide& slide, std::uint32_t index) {
  // The size test comes first because the others index the slide. The background itself is
  // answered as no media box, not as a background already held.
  if (index >= slide.elements.size() || !media_of(slide.elements[index]) ||
      is_background(slide.elements[index])) {
    return BackgroundRefusal::NotMediaBox;
  }
  if (background_index(slide)) return BackgroundRefusal::BackgroundHeld;
  return std::nullopt;
}

// Answers a view, so the element must outlive the title.
std::string_view element_title(const Element& element) {
  if (const auto* lower_third = std::get_if<LowerThird>(&element)) return qlm_base::trim(lower_third->name);
  const TextElement* box = words_box(element);
  // Relies on words_box answering only boxes with static text, as the text is dereferenced
  // untested.
  const Lines lines = box ? word_lines(*box->static_text()) : Lines();
  return lines.empty() ? std::string_view() : qlm_base::trim(lines.front());
}

bool shrinks_as_drawn(const ResolvedTheme& theme, const StyleOverride& deck, const Slide& slide,
                      const TextElement& text) {
  return std::holds_alternative<ShrinkToFit>(theme.styled_slide(deck, slide).restyled(text).autofit);
}

FontSource font_source(const StyleOverride& deck, const Slide& slide, const TextElement& text) {
  if (text.placed && text.placed->font) return FontSource::Box;
  if (slide.style.font) return FontSource::Slide;
  return deck.font ? FontSource::Deck : FontSource::Theme;
}

// Either mark means twelve hours, so "%I:%M" reads as twelve-hour and format() writes it back as
// "%I:%M %p".
ClockStyle ClockStyle::of(const ClockToken& clock) {
  return {clock.format.contains("%I") || clock.format.contains("%p"), clock.format.contains("%S")};
}

std::string ClockStyle::format() const {
  if (twelve_hour) return seconds ? "%I:%M:%S %p" : "%I:%M %p";
  return seconds ? "%H:%M:%S" : "%H:%M";
}

// Infinity would pass the comparison alone.
bool is_distance(float length) { return std::isfinite(length) && length >= 0; }

// The position may be negative, and a size of zero passes.
bool is_sound_rect(const Rect& rect) {
  return std::isfinite(rect.x) && std::isfinite(rect.y) && is_distance(rect.w) && is_distance(rect.h);
}

std::int32_t whole_percent(float fraction) {
  // Widened before multiplying: 0.225F times 100 rounds up to 22.5 as a float and would show 23,
  // while as a double it stays just below and shows 22.
  return qlm_base::saturating_cast<std::int32_t>(std::round(double{fraction} * 100));
}

// 0.5 and 0.501 both come to 128, so they match. Channels past the range saturate, so 1.2 equals
// 1. Alpha counts too.
bool same_color(const Rgba& a, const Rgba& b) {
  const auto byte = [](float channel) {
    return qlm_base::saturating_cast<std::uint8_t>(std::round(channel * 255));
  };
  const auto bytes = [&](const Rgba& c) { return std::array{byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; };
  return bytes(a) == bytes(b);
}

}  // namespace qlm_store::edit
