/*
 * Decides whether a value may be written to a property, and words the refusal when it may not.
 * Each check hands a condition, the expected wording and the value itself to one helper, which
 * reports through the walk, so that the sentence can carry the path. Two overload sets do the
 * groundwork: one tests numbers for being finite, through structures and optionals, and the other
 * prints the offending value.
 */
#include "core/qlm-store/edit/walk/checks.h"

#include <cmath>

#include "core/qlm-base/format.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-proto/wire.h"

namespace qlm_store::edit {
namespace {

using qlm_base::is_within;

constexpr std::string_view finite_components = "finite components";
constexpr std::string_view text_size_range = "a size in (0.0, 1.0]";

// Zero is excluded and one is included. NaN fails too, as both comparisons are false for it.
bool is_text_size(float size) { return size > 0 && size <= 1; }

bool finite(float number) { return std::isfinite(number); }
bool finite(const Rgba& color) { return color.is_finite(); }
bool finite(const Rect& r) { return finite(r.x) && finite(r.y) && finite(r.w) && finite(r.h); }
bool finite(const Outline& outline) { return finite(outline.width) && finite(outline.color); }
bool finite(const Shadow& s) {
  return finite(s.offset_x) && finite(s.offset_y) && finite(s.blur_radius) && finite(s.color);
}

// An absent value passes, since there is no number in it to be wrong. The float overload has to be
// declared above this template: a plain float brings no namespace through which a later one could
// be found.
template <typename T>
bool finite(const std::optional<T>& value) {
  return !value || finite(*value);
}

template <typename... Values>
bool all_finite(const Values&... values) {
  return (finite(values) && ...);
}

// Used for numbers inside a structure, where 1 is printed as 1.0; a bare number is printed as 2,
// without the point.
std::string number(float value) { return qlm_base::shortest_float_with_point(value); }

std::string shown(float value) { return qlm_base::shortest_float(value); }
std::string shown(const Rgba& color) { return describe(color); }
std::string shown(const Rect& r) {
  return fmt::format("Rect {{ x: {}, y: {}, w: {}, h: {} }}", number(r.x), number(r.y), number(r.w),
                     number(r.h));
}

// Larger values are shown as the sender wrote them: as messages.
template <typename Structured>
std::string shown(const Structured& value) {
  const auto wire = qlm_proto::to_wire(value);
  return fmt::format("{} {{ {} }}", wire.GetDescriptor()->name(), wire.ShortDebugString());
}

// Not being a template, this overload is preferred to the one above for a whole list, and it calls
// that one for each run.
std::string shown(const std::vector<InlineRun>& runs) {
  std::vector<std::string> each;
  for (const InlineRun& run : runs) each.push_back(shown(run));
  return fmt::format("[{}]", qlm_base::join(each, ", "));
}

template <typename Given>
void require(const Walk& walk, bool holds, std::string_view expected, const Given& given) {
  // The value is turned into text only on failure, so accepted edits don't pay for the formatting.
  if (!holds) walk.refuse(expected, shown(given));
}

}  // namespace

std::string describe(const Rgba& c) {
  return fmt::format("Rgba {{ r: {}, g: {}, b: {}, a: {} }}", number(c.r), number(c.g), number(c.b),
                     number(c.a));
}

void check_color(const Walk& walk, const Rgba& color) {
  require(walk, finite(color), finite_components, color);
}

void check_frame(const Walk& walk, const Rect& frame) {
  require(walk, finite(frame), "finite coordinates", frame);
}

void check_shadow(const Walk& walk, const Shadow& shadow) {
  require(walk, finite(shadow), finite_components, shadow);
}

void check_outline(const Walk& walk, const Outline& outline) {
  require(walk, finite(outline), finite_components, outline);
}

void check_split(const Walk& walk, const SlideSplit& split) {
  require(walk, split.max_lines > 0, "a split of at least one line", split);
}

void check_canvas(const Walk& walk, const CanvasAspect& canvas) {
  require(walk, canvas.w > 0 && canvas.h > 0, "a canvas with two non-zero sides", canvas);
}

void check_dim(const Walk& walk, float dim) { require(walk, is_within(dim, 0, 1), "a dim from 0 to 1", dim); }

void check_text_size(const Walk& walk, float size) {
  // Asked first so that NaN or infinity is reported as not finite, not as a size out of range.
  require(walk, finite(size), "a finite number", size);
  // A document that was saved with any other size could not be read again.
  require(walk, is_text_size(size), text_size_range, size);
}

// Only solid colors and media have numbers to test here; other content passes as it is.
void check_background(const Walk& walk, const LayerContent& content) {
  if (const auto* solid = std::get_if<SolidContent>(&content)) {
    require(walk, finite(solid->color), finite_components, content);
  } else if (const auto* media = std::get_if<MediaContent>(&content)) {
    // The rate must merely be finite, while the volume also has a range.
    require(walk, finite(media->playback.rate), finite_components, content);
    require(walk, is_within(media->playback.volume, 0, 1), "a volume from 0 to 1", content);
  }
}

void check_role_style(const Walk& walk, const RoleStyle& role) {
  const TextStyle& style = role.style;
  const TextEffects& effects = style.effects;
  // Whichever field is at fault, the refusal shows the whole role.
  require(walk,
          all_finite(role.frame, style.size, style.color, style.line_height, style.letter_spacing,
                     effects.padding, effects.corner_radius),
          finite_components, role);
  require(walk, is_within(style.font.weight, 100, 900), "a font weight from 100 to 900", role);
  require(walk, all_finite(effects.shadow, effects.outline, effects.background_fill), finite_components,
          role);
  const auto* shrink = std::get_if<ShrinkToFit>(&role.autofit);
  // The pointer is null for any other way of fitting, and the first half of the condition then
  // keeps it from being read.
  require(walk, !shrink || is_within(shrink->min_scale, 0, 1), "a min_scale from 0 to 1", role);
}

void check_runs(const Walk& walk, const std::vector<InlineRun>& runs) {
  // Two bold runs at 0+3 and 3+2, for example, touch and are alike, so they have to come as a
  // single 0+5.
  require(walk, inline_runs::is_canonical(runs),
          "sorted runs, none overlapping, empty or plain, no two touching alike", runs);
  require(walk, inline_runs::is_finite(runs), "finite colours", runs);
}

// Unset fields of the box pass each check.
void check_placed_box(const Walk& walk, const PlacedBox& box, std::optional<TextRole> own_role) {
  require(walk, finite(box.frame), "finite coordinates", box);
  require(walk, all_finite(box.size, box.line_height, box.letter_spacing), "finite numbers", box);
  // Finiteness was settled above, so what fails here is a real number outside the range.
  require(walk, !box.size || is_text_size(*box.size), text_size_range, box);
  require(walk, finite(box.color), "a finite colour", box);
  // When the box has no role of its own, `own_role` is empty and any role that is set is refused.
  require(walk, !box.role || box.role == own_role, "no role, or the box's own", box);
}

}  // namespace qlm_store::edit
