// The addressable fields of slides and their elements.
#include "core/qlm-base/format.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-store/edit/walk/checks.h"

namespace qlm_store::edit {
namespace {

Value write_shape_kind(Walk& walk, ShapeKind& kind) {
  using enum ShapeKind;
  static constexpr EnumName<ShapeKind> names[] = {
      {"rectangle", Rectangle}, {"ellipse", Ellipse}, {"line", Line}};
  return write_named(walk, kind, "shape kind", names);
}

// Both fields need a stroke that is already there. A path that stops at "stroke" is refused too,
// as there is no branch here that sets or clears the whole group.
Value write_stroke(Walk& walk, std::optional<Stroke>& stroke) {
  static constexpr Field<Stroke> fields[] = {{"width", member<&Stroke::width>},
                                             {"color", member<&Stroke::color>}};
  return walk.into(walk.present(stroke), fields);
}

constexpr Field<ShapeElement> shape_fields[] = {
    {"kind", member_by<&ShapeElement::kind, write_shape_kind>},
    {"fill", member<&ShapeElement::fill>},
    {"frame", member<&ShapeElement::frame>},
    {"stroke", member_by<&ShapeElement::stroke, write_stroke>},
    {"rotation", member<&ShapeElement::rotation>},
};

// Shared by images and videos. The 0 is refused before the store, so a refused edit keeps the old
// id.
Value write_media(Walk& walk, MediaId& media) {
  if (walk.take<std::uint64_t>() == 0) walk.refuse("a media id, not 0", "0");
  return write(walk, media.value);
}

constexpr Field<ImageElement> image_fields[] = {
    {"media", member_by<&ImageElement::media, write_media>},
    {"frame", member<&ImageElement::frame>},
    {"fit", member<&ImageElement::fit>},
    {"dim", member_by<&ImageElement::dim, write_unit_float>},
};

// "playback" continues into the table that write(PlaybackState) holds, so its fields are one
// segment further down.
constexpr Field<VideoElement> video_fields[] = {
    {"media", member_by<&VideoElement::media, write_media>},
    {"frame", member<&VideoElement::frame>},
    {"fit", member<&VideoElement::fit>},
    {"dim", member_by<&VideoElement::dim, write_unit_float>},
    {"hold", member<&VideoElement::hold>},
    {"playback", member<&VideoElement::playback>},
};

Value write_qr_size(Walk& walk, QrSize& size) {
  using enum QrSize;
  static constexpr EnumName<QrSize> names[] = {{"small", Small}, {"medium", Medium}, {"large", Large}};
  return write_named(walk, size, "qr size", names);
}

constexpr Field<QrElement> qr_fields[] = {
    {"frame", member<&QrElement::frame>},
    {"align", member<&QrElement::align>},
    {"size", member_by<&QrElement::size, write_qr_size>},
    {"url", member<&QrElement::url>},
};

Value write_shows(Walk& walk, LowerThirdShows& shows) {
  using enum LowerThirdShows;
  static constexpr EnumName<LowerThirdShows> names[] = {
      {"name_and_title", NameAndTitle}, {"name", Name}, {"title", Title}};
  return write_named(walk, shows, "lower third shows", names);
}

// The frame is set or cleared as a whole, and check_frame sees it only when one is given. Its path
// must end at "frame", so a single edge cannot be addressed. The band works the other way round:
// it must be present, and this path can neither add nor remove it.
constexpr Field<LowerThird> lower_third_fields[] = {
    {"name", member<&LowerThird::name>},
    {"title", member<&LowerThird::title>},
    {"align", member<&LowerThird::align>},
    {"shows", member_by<&LowerThird::shows, write_shows>},
    {"frame", [](Walk& walk, LowerThird& third) { return write_whole(walk, third.frame, check_frame); }},
    {"band", present_member<&LowerThird::band>},
};

// The segment must match the alternative that the element holds, so an edit never changes an
// element's kind. Text calls its write overload because its table lives with the other text
// fields.
constexpr Field<Element> element_fields[] = {
    {"text", [](Walk& walk, Element& element) { return write(walk, held<TextElement>(walk, element)); }},
    {"shape", arm<ShapeElement, shape_fields>},
    {"image", arm<ImageElement, image_fields>},
    {"video", arm<VideoElement, video_fields>},
    {"qr", arm<QrElement, qr_fields>},
    {"lower_third", arm<LowerThird, lower_third_fields>},
};

Value write_transition_kind(Walk& walk, TransitionKind& kind) {
  using enum TransitionKind;
  // The previous kind is turned back into a name through this same table, so a new transition kind
  // needs a row here before a slide or theme that uses it can be edited.
  static constexpr EnumName<TransitionKind> names[] = {{"none", None},
                                                       {"dissolve", Dissolve},
                                                       {"wipe", Wipe},
                                                       {"push", Push},
                                                       {"stinger", Stinger},
                                                       {"through_black", ThroughBlack},
                                                       {"slide_over", SlideOver},
                                                       {"zoom", Zoom},
                                                       {"soft_focus", SoftFocus}};
  return write_named(walk, kind, "transition kind", names);
}

Value write_direction(Walk& walk, TransitionDirection& direction) {
  using enum TransitionDirection;
  static constexpr EnumName<TransitionDirection> names[] = {
      {"left", Left}, {"right", Right}, {"up", Up}, {"down", Down}};
  return write_named(walk, direction, "transition direction", names);
}

Value write_scale(Walk& walk, std::optional<float>& scale) {
  const float given = walk.take<float>();
  // 0 has to be let through on its own, as it lies outside the range.
  if (given != 0 && !qlm_base::is_within(given, 0.25F, 4))
    walk.refuse("0 to clear, or 0.25 to 4", qlm_base::shortest_float(given));
  return std::exchange(scale, given == 0 ? std::nullopt : std::optional(given)).value_or(0);
}

// Alpha alone decides: a colour with zero alpha clears the background, whatever its other channels
// hold. This is looser than a group's colour, where only all zeros clears. An absent background is
// answered as Rgba{}, which clears it again when written back.
Value write_solid_background(Walk& walk, std::optional<Rgba>& background) {
  const Rgba& given = take_color(walk);
  return std::exchange(background, given.a > 0 ? std::optional(given) : std::nullopt).value_or(Rgba{});
}

// Neither field can create a label; an absent one is refused as a missing field.
Value write_label(Walk& walk, std::optional<Label>& label) {
  static constexpr Field<Label> fields[] = {{"text", member<&Label::text>},
                                            {"color", present_member<&Label::color>}};
  return walk.into(walk.present(label), fields);
}

// The layout is optional in the slide but always has a name in the edit: no stored layout is read
// and written as "auto".
Value write_layout(Walk& walk, std::optional<LayoutKind>& layout) {
  constexpr std::string_view automatic = "auto";
  const std::string& name = walk.take<std::string>();
  const auto given = layout_kind_from_name(name);
  // "auto" is not a layout kind, so it also comes back from the lookup as nothing. Comparing the
  // name tells it apart from a misspelling.
  if (!given && name != automatic) {
    // The names are written out by hand here, so this text must change together with what
    // layout_kind_from_name accepts.
    walk.refuse("auto or one of text_left, text_right, stacked, spotlight, centred, left, top, free", name);
  }
  // Past the check, an empty result can only mean "auto", so storing it is what clears the layout.
  const auto previous = std::exchange(layout, given);
  return std::string(previous ? name_of(*previous) : automatic);
}

constexpr Field<Build> build_fields[] = {{"element_index", member<&Build::element_index>}};

// "audio_cue" writes the id's value directly and not through write_media, so the refusal of 0
// there does not apply to it.
constexpr Field<Slide> slide_fields[] = {
    {"notes", member<&Slide::notes>},
    {"label", member_by<&Slide::label, write_label>},
    {"style", member<&Slide::style>},
    {"builds", table_list<&Slide::builds, build_fields>},
    {"layout", member_by<&Slide::layout, write_layout>},
    {"elements", member<&Slide::elements>},
    {"audio_cue", [](Walk& walk, Slide& slide) { return write(walk, slide.audio_cue.value); }},
    {"transition", member<&Slide::transition>},
};

}  // namespace

// Reached from a show's slides and from a song's overrides. The overrides come through
// write_pinned_slide, which has already turned "style" away.
Value write(Walk& walk, Slide& slide) { return walk.into(slide, slide_fields); }

Value write(Walk& walk, Element& element) { return walk.into(element, element_fields); }

// The size here is a factor written by write_scale, not a text size, so it follows 0 or 0.25 to 4
// and not check_text_size.
Value write(Walk& walk, StyleOverride& style) {
  static constexpr Field<StyleOverride> fields[] = {
      {"font", member<&StyleOverride::font>},
      {"size", member_by<&StyleOverride::size, write_scale>},
      {"background", member_by<&StyleOverride::background, write_solid_background>},
  };
  return walk.into(style, fields);
}

Value write(Walk& walk, PlaybackState& playback) {
  static constexpr Field<PlaybackState> fields[] = {
      {"rate", member<&PlaybackState::rate>},
      {"volume", member_by<&PlaybackState::volume, write_unit_float>},
      {"playing", member<&PlaybackState::playing>},
      {"looping", member<&PlaybackState::looping>},
  };
  return walk.into(playback, fields);
}

// Slides and themes share this writer. A path that ends here replaces the whole transition, and an
// empty optional removes it. A longer path changes one field of a transition that must already
// exist.
Value write(Walk& walk, std::optional<Transition>& transition) {
  static constexpr Field<Transition> fields[] = {
      {"kind", member_by<&Transition::kind, write_transition_kind>},
      {"direction", member_by<&Transition::direction, write_direction>},
  };
  // The end has to be tested first, because into needs another segment and would refuse the path.
  // take throws before the exchange if the value is of the wrong kind.
  if (walk.at_end()) return std::exchange(transition, walk.take<std::optional<Transition>>());
  return walk.into(walk.present(transition), fields);
}

}  // namespace qlm_store::edit
