// The boxes that a stage display shows, today and in earlier releases.
#include <utility>

#include "core/qlm-domain/theme/theme.h"

namespace qlm_domain {
namespace {

using enum Align;
using enum VAlign;

constexpr NoAutoFit fixed;
constexpr ShrinkToFit to_half{0.5F};
constexpr ShrinkToFit to_two_fifths{0.4F};

// The weight, colour and lettering of a box.
struct Ink {
  // The defaults give plain white text, so the inks below state just what departs from that.
  std::uint16_t weight = 400;
  Rgba color = white;
  float letter_spacing = 0;
  bool all_caps = false;
};

constexpr std::uint16_t semibold = 600;
constexpr Rgba orange{1, 159.0F / 255, 10.0F / 255, 1};

constexpr Ink regular;
constexpr Ink strong{.weight = semibold};
constexpr Ink soft{.color = white.with_alpha(0.75F)};
constexpr Ink faint{.color = white.with_alpha(0.6F)};
constexpr Ink eyebrow{.weight = semibold, .color = faint.color, .letter_spacing = 0.14F, .all_caps = true};

// The places that the live, idle and message lists share.
constexpr Rect eyebrow_frame{0.04F, 0.04F, 0.56F, 0.04F};
// Ends at 0.17, which leaves a gap of 0.01 before the words at 0.18; the words end at 0.96, the
// right edge of the main text.
constexpr Rect next_label_frame{0.04F, 0.76F, 0.13F, 0.12F};
constexpr Rect next_words_frame{0.18F, 0.76F, 0.78F, 0.12F};

TextElement box(TextContent content, const Ink& ink, float size, Align align, VAlign valign, AutoFit autofit,
                Rect frame) {
  return {.content = std::move(content),
          .frame = frame,
          .style = {.font = {.weight = ink.weight},
                    .size = size,
                    .color = ink.color,
                    .align = align,
                    .valign = valign,
                    .letter_spacing = ink.letter_spacing,
                    .all_caps = ink.all_caps},
          .autofit = autofit};
}

DynamicToken attribute(std::string name) { return AttributeToken{std::move(name)}; }

DynamicToken time_of_day() { return ClockToken{"%I:%M %p"}; }

// The boxes that every earlier list had in common.
TextElement old_title() {
  // The values in these old_ helpers must stay as they are: upgrade_legacy_stage_elements
  // recognises an earlier list by exact equality, and one changed number would stop it from
  // matching.
  return box(attribute("title"), regular, 0.05F, Left, Middle, fixed, {0.02F, 0.09F, 0.96F, 0.07F});
}
TextElement old_words() {
  return box(CurrentSlideText{}, regular, 0.13F, Centre, Middle, to_two_fifths, {0.02F, 0.18F, 0.96F, 0.46F});
}
TextElement old_next_words(Rect frame) {
  return box(NextSlideText{}, regular, 0.06F, Centre, Middle, to_two_fifths, frame);
}
TextElement old_notes() {
  return box(CurrentSlideNotes{}, regular, 0.045F, Left, Top, to_two_fifths, {0.02F, 0.84F, 0.96F, 0.14F});
}
TextElement old_corner(DynamicToken token, float y) {
  // The right edge is at 0.64 + 0.34 = 0.98; y picks the row, 0.01 for the clock and 0.09 for the
  // video's time left.
  return box(std::move(token), regular, 0.06F, Right, Top, fixed, {0.64F, y, 0.34F, 0.07F});
}
TextElement old_clock() { return old_corner(time_of_day(), 0.01F); }

}  // namespace

// The list for a live stage; other kinds get an empty one, which lay_over reads as unstated.
// Frames and sizes mirror stage_place, so that a role's stated place can be applied relative to
// them.
std::vector<TextElement> Theme::default_stage_elements(ThemeKind kind) {
  if (kind != ThemeKind::Stage) return {};
  return {
      box(attribute("kind"), eyebrow, 0.025F, Left, Bottom, to_half, eyebrow_frame),
      box(attribute("band"), faint, 0.03F, Left, Top, to_half, {0.04F, 0.145F, 0.56F, 0.045F}),
      box(attribute("title"), strong, 0.045F, Left, Middle, to_half, {0.04F, 0.08F, 0.56F, 0.065F}),
      box(CurrentSlideText{}, strong, 0.09F, Centre, Middle, to_two_fifths, {0.04F, 0.23F, 0.92F, 0.50F}),
      box(attribute("next"), faint, 0.025F, Left, Top, to_half, next_label_frame),
      box(NextSlideText{}, soft, 0.045F, Left, Top, to_two_fifths, next_words_frame),
      box(CurrentSlideNotes{}, {.color = orange}, 0.032F, Left, Middle, to_two_fifths,
          {0.04F, 0.89F, 0.92F, 0.08F}),
      box(time_of_day(), strong, 0.085F, Right, Top, fixed, {0.62F, 0.04F, 0.34F, 0.10F}),
      box(VideoRemaining{}, regular, 0.045F, Right, Top, fixed, {0.62F, 0.14F, 0.34F, 0.06F}),
  };
}

// Shares the eyebrow and next-item frames with the live list, so those parts stand still when the
// display changes between the two.
std::vector<TextElement> Theme::default_stage_idle_elements(ThemeKind kind) {
  if (kind != ThemeKind::Stage) return {};
  return {
      box("Nothing live", eyebrow, 0.025F, Left, Bottom, to_half, eyebrow_frame),
      box(time_of_day(), strong, 0.24F, Centre, Middle, to_half, {0.04F, 0.20F, 0.92F, 0.50F}),
      box(attribute("up_next"), faint, 0.025F, Left, Top, to_half, next_label_frame),
      box(NextItemTitle{}, soft, 0.045F, Left, Top, to_two_fifths, next_words_frame),
  };
}

// The message takes the frame of the next slide's words, with two labels to its left. Its text is
// copied into the box, so the view need not outlive the call.
std::vector<TextElement> Theme::stage_message_elements(std::string_view message) {
  constexpr Ink heading{.weight = semibold, .color = orange.with_alpha(0.6F), .all_caps = true};
  constexpr Ink sender{.color = heading.color};
  constexpr Ink words{.weight = semibold, .color = orange};
  return {
      box("Message", heading, 0.025F, Left, Bottom, to_half, {0.04F, 0.76F, 0.13F, 0.06F}),
      box("from booth", sender, 0.02F, Left, Top, to_half, {0.04F, 0.82F, 0.13F, 0.06F}),
      box(std::string(message), words, 0.06F, Left, Middle, to_two_fifths, next_words_frame),
  };
}

std::vector<TextElement> Theme::legacy_stage_elements() {
  return {old_title(), old_words(), old_next_words({0.02F, 0.66F, 0.96F, 0.16F}), old_notes(), old_clock()};
}

std::vector<TextElement> Theme::d308_stage_elements() {
  return {
      box(attribute("band"), regular, 0.05F, Left, Top, fixed, {0.02F, 0.01F, 0.60F, 0.07F}),
      old_title(),
      old_words(),
      box(attribute("next"), regular, 0.035F, Left, Middle, fixed, {0.02F, 0.66F, 0.96F, 0.045F}),
      old_next_words({0.02F, 0.705F, 0.96F, 0.115F}),
      old_notes(),
      old_clock(),
  };
}

// Built from the d308 list, with the title reached by its position, index 1, so the order of that
// list matters.
std::vector<TextElement> Theme::d339_stage_elements() {
  std::vector<TextElement> elements = d308_stage_elements();
  // The title gave up its right end to the video's time left.
  elements[1].frame.w = 0.60F;
  // Sits below the clock, which ends at 0.01 + 0.07 = 0.08, and starts at 0.64, clear of the
  // title's new end at 0.62.
  elements.push_back(old_corner(VideoRemaining{}, 0.09F));
  return elements;
}

bool Theme::upgrade_legacy_stage_elements() {
  if (kind != ThemeKind::Stage) return false;
  // A list with a change in even one box matches none of the three and is kept.
  const bool is_outdated = stage_elements == legacy_stage_elements() ||
                           stage_elements == d308_stage_elements() || stage_elements == d339_stage_elements();
  // The new list has nine boxes against five, seven and eight in the old ones, so a second call
  // changes nothing and returns false.
  if (is_outdated) stage_elements = default_stage_elements(kind);
  return is_outdated;
}

}  // namespace qlm_domain
