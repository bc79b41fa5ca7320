// The text bar's look and the element panel's values. Both are compared with what is drawn, and only
// a difference is written.
#include <algorithm>
#include <cmath>

#include "core/qlm-store/edit/stage/stage.h"
#include "core/qlm-store/edit/walk/walk.h"

namespace qlm_store::edit {
namespace {

// Positions in the drawn slide need not match the slide's own indices, so the match goes through
// source_of. The pointer points into `drawn`, which must outlive it. Null means that the element
// is drawn as no text.
const TextElement* drawn_text(const ResolvedSlide& drawn, std::uint32_t index) {
  for (std::size_t position = 0; position < drawn.elements.size(); ++position) {
    const auto* text = std::get_if<TextElement>(&drawn.elements[position]);
    if (text && drawn.source_of(position) == index) return text;
  }
  return nullptr;
}

// The placed box that makes the element draw the named fields as asked. Nothing when it already
// does, or is not a text box.
std::optional<PlacedBox> restyled(const Stage& stage, const Slide& slide, const ResolvedSlide& drawn,
                                  std::uint32_t index, const RestyleBoxes& op) {
  const auto* stored = std::get_if<TextElement>(&slide.elements[index]);
  const TextElement* text = drawn_text(drawn, index);
  if (!stored || !text) return std::nullopt;

  // Starts from what the element already stores, so placed fields that nobody named survive the
  // write.
  PlacedBox box = stored->placed.value_or(PlacedBox{});
  bool changed = false;
  const auto is_named = [&](LookField field) { return std::ranges::count(op.fields, field) > 0; };
  // Compares with the drawn value, not the stored one: a field that the theme already draws as
  // asked is left unwritten and goes on following the theme. Returns whether it wrote, which the
  // size step below relies on.
  const auto take = [&](LookField field, auto member, const auto& as_drawn) {
    if (!is_named(field) || op.look.*member == as_drawn) return false;
    box.*member = op.look.*member;
    return changed = true;
  };

  // The size is measured against what fitting leaves of it. If words stored at 0.10 are shrunk to
  // 0.06, asking for 0.06 changes nothing, while asking for 0.10 is a change. Autofit has to come
  // after size, because a new size sets it first.
  const TextStyle& style = text->style;
  take(LookField::Font, &PlacedBox::font, style.font);
  take(LookField::Color, &PlacedBox::color, style.color);
  take(LookField::Align, &PlacedBox::align, style.align);
  take(LookField::Valign, &PlacedBox::valign, style.valign);
  take(LookField::LineHeight, &PlacedBox::line_height, style.line_height);
  take(LookField::LetterSpacing, &PlacedBox::letter_spacing, style.letter_spacing);
  take(LookField::Effects, &PlacedBox::effects, style.effects);
  take(LookField::AllCaps, &PlacedBox::all_caps, style.all_caps);
  // A stated size stops the shrinking, unless another autofit is asked for along with it.
  if (is_named(LookField::Size) &&
      take(LookField::Size, &PlacedBox::size, stage.cascade.fitted_size(*text).value_or(style.size))) {
    box.autofit = NoAutoFit{};
  }
  take(LookField::Autofit, &PlacedBox::autofit, text->autofit);

  if (!changed) return std::nullopt;
  // A placed box without a frame takes the one it is drawn in, so that a change of look does not
  // move it.
  if (!box.frame) box.frame = drawn_box(drawn, index);
  return box;
}

// Turns the panel's switch into a restyle of the autofit field alone, so it gets the same
// preparation of the slide as the text bar's changes. Switching off changes nothing unless the box
// is drawn with ShrinkToFit.
StageExpansion too_long(const Stage& stage, const SetElementValue& op) {
  const std::uint32_t index = op.element.index;
  const bool* shrink = std::get_if<bool>(&op.value);
  if (!shrink || op.element.kind != StageElementKind::Text) throw StageOpError::not_offered();

  const ResolvedSlide drawn = stage.drawn(stage.slide);
  const TextElement* text = drawn_text(drawn, index);
  if (*shrink == (text && std::holds_alternative<ShrinkToFit>(text->autofit))) return {{}, {index}};
  const AutoFit autofit = *shrink ? AutoFit(ShrinkToFit{}) : NoAutoFit{};
  return expand(stage, RestyleBoxes{{op.element}, {.autofit = autofit}, {LookField::Autofit}});
}

bool flag_of(const Value& value) {
  if (!std::holds_alternative<bool>(value)) throw StageOpError::not_offered();
  return std::get<bool>(value);
}

// Both clock switches write the same format string, so the present style is read first and one
// flag is changed in it. Turning seconds on therefore keeps the twelve-hour choice.
std::string clock_format(const Element& element, bool ClockStyle::* choice, const Value& value) {
  const auto* text = std::get_if<TextElement>(&element);
  const auto* clock = text ? text->token<ClockToken>() : nullptr;
  if (!clock) throw StageOpError::not_offered();
  ClockStyle style = ClockStyle::of(*clock);
  style.*choice = flag_of(value);
  return style.format();
}

// Maps a setting to the property that holds it. A path that does not suit the element is not
// caught here but by the trial write in value_replaced_by. Plays is stored inverted: true becomes
// a `video.hold` of false.
SetProperty setting_write(const Stage& stage, const Element& element, const SetElementValue& op) {
  constexpr std::string_view clock_path = "text.content.dynamic.clock.format";
  const auto set = [&](std::string_view path, Value value) {
    return stage.set(op.element.index, path, std::move(value));
  };
  switch (op.setting) {
    case ElementSetting::Fill: return set("shape.fill", op.value);
    case ElementSetting::Fit:
      return set(op.element.kind == StageElementKind::Video ? "video.fit" : "image.fit", op.value);
    case ElementSetting::Loops: return set("video.playback.looping", op.value);
    case ElementSetting::Plays: return set("video.hold", !flag_of(op.value));
    case ElementSetting::Volume: return set("video.playback.volume", op.value);
    case ElementSetting::Name: return set("lower_third.name", op.value);
    case ElementSetting::Title: return set("lower_third.title", op.value);
    case ElementSetting::Url: return set("qr.url", op.value);
    case ElementSetting::Shows: return set("lower_third.shows", op.value);
    case ElementSetting::TwelveHour:
      return set(clock_path, clock_format(element, &ClockStyle::twelve_hour, op.value));
    case ElementSetting::Seconds:
      return set(clock_path, clock_format(element, &ClockStyle::seconds, op.value));
    case ElementSetting::TooLong: break;
  }
  throw StageOpError::not_offered();
}

// A panel offers just what the property takes, so trying the write on a copy both checks it and
// tells what is there now.
Value value_replaced_by(const SetProperty& edit, Element copy) {
  // `copy` was taken by value, so this write never reaches the slide on the stage. A rejected path
  // or value becomes a StageOpError, the one error that callers of expand are told to expect.
  try {
    Walk walk(edit.path, edit.value);
    return write(walk, copy);
  } catch (const EditError&) {
    throw StageOpError::not_offered();
  }
}

// Both values must be of the same type when the held one is a colour or a float, since std::get
// throws otherwise. Floats may differ by rounding: 0.5 and 0.50000006 are alike, 0.5 and 0.51 are
// not.
bool shows_alike(const Value& held, const Value& given) {
  if (const auto* color = std::get_if<Rgba>(&held)) return same_color(*color, std::get<Rgba>(given));
  if (const auto* number = std::get_if<float>(&held)) {
    return std::abs(*number - std::get<float>(given)) < std::numeric_limits<float>::epsilon();
  }
  return held == given;
}

}  // namespace

// Works in two passes. The first asks, on the untouched slide, whether any box would change. If
// none would, there are no edits and the slide stays in its layout's hands.
StageExpansion expand(const Stage& stage, const RestyleBoxes& op) {
  Indices indices = stage.held(op.elements);
  const ResolvedSlide before = stage.drawn(stage.slide);
  const auto differs = [&](std::uint32_t index) {
    return restyled(stage, stage.slide, before, index, op).has_value();
  };
  if (std::ranges::none_of(indices, differs)) return {{}, std::move(indices)};

  // Preparing may split one box into several, so the old indices and the first drawing no longer
  // hold. The slide is drawn again, and each box is compared afresh under its new index. The
  // preparing edits stay first in the list, because the later writes name elements by their
  // indices on the prepared slide.
  Prepared ready = stage.prepared(std::move(indices));
  const ResolvedSlide drawn = stage.drawn(ready.slide);
  for (const std::uint32_t index : ready.indices) {
    if (auto box = restyled(stage, ready.slide, drawn, index, op))
      ready.edits.emplace_back(stage.set(index, "text.placed", std::move(box)));
  }
  return {std::move(ready.edits), std::move(ready.indices)};
}

// TooLong branches off early because it is a restyle and not a single property write;
// setting_write would refuse it.
StageExpansion expand(const Stage& stage, const SetElementValue& op) {
  const std::uint32_t index = stage.held(op.element);
  if (op.setting == ElementSetting::TooLong) return too_long(stage, op);
  const Element& element = stage.slide.elements[index];
  const SetProperty edit = setting_write(stage, element, op);
  // The comparison uses the edit's value and not the gesture's, since Plays has been inverted and
  // a clock switch has become a format string by now.
  if (shows_alike(value_replaced_by(edit, element), edit.value)) return {{}, {index}};
  return {{edit}, {index}};
}

}  // namespace qlm_store::edit
