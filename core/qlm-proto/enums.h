// Enumerations on the wire. Each is a table of pairs, so nothing depends on how either side numbers
// its values. Pure: any thread.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "core/qlm-domain/media.h"
#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-domain/song/song.h"
#include "core/qlm-domain/stage/clock.h"
#include "core/qlm-domain/stage/output.h"
#include "core/qlm-domain/theme/theme.h"
#include "core/qlm-proto/conversion_error.h"
#include "core/qlm-proto/messages.h"

namespace qlm_proto {

// Specialise with `name`, as refusals spell the type, and `pairs` of domain and wire values.
template <typename Enum>
struct WireEnum;

// Holds only for an enum that has a WireEnum specialisation. The primary template is declared and
// never defined, so asking for pairs on an enum without a table makes the requires clause false
// instead of stopping the build. The functions below therefore drop out of overload resolution for
// other types, which leaves the name to_wire free for the overloads that convert whole messages.
template <typename Enum>
concept HasWireEnum = std::is_enum_v<Enum> && requires { WireEnum<Enum>::pairs; };

// Walks the table from the front and gives the wire half of the first pair whose domain half
// matches: Align::Right passes over two pairs and yields pb::ALIGN_RIGHT. The return type is
// deduced from the pair, so each domain enum gives its own wire enum type and not a bare int.
template <HasWireEnum Enum>
constexpr auto to_wire(Enum value) {
  // The result of find is dereferenced without a comparison against the end, so the value must be
  // in the table. An enumerator added to a domain enum needs its pair added here in the same
  // change; nothing in this header makes the compiler ask for it.
  return std::ranges::find(WireEnum<Enum>::pairs, value, [](const auto& pair) { return pair.first; })->second;
}

// Nothing for the unspecified value, and for a number that the schema does not declare.
template <HasWireEnum Enum>
constexpr std::optional<Enum> enum_from_wire(int number) {
  // Compares the wire half as a plain int. The parameter is an int too, so a number that no
  // enumerator carries can be looked up like any other and simply matches nothing.
  for (const auto& [value, wire] : WireEnum<Enum>::pairs) {
    // The first match wins. Two pairs with the same wire value would still compile, and the later
    // domain value would then come back from the wire as the earlier one.
    if (wire == number) return value;
  }
  // Zero and an undeclared number look alike from here. A caller that has to tell them apart must
  // look at the number itself, as optional_enum_field does.
  return std::nullopt;
}

// A field that may be left unspecified. Throws ConversionError for an undeclared number.
template <HasWireEnum Enum>
std::optional<Enum> optional_enum_field(int number, std::string_view field) {
  // Works in two steps: look the number up, then decide what an empty result means. A caller gets
  // an empty optional for 0 alone, and can put its own default in place of it.
  const auto value = enum_from_wire<Enum>(number);
  // The test for 0 splits the two reasons for an empty lookup. 0 passes through as "left
  // unspecified", while -3 or 99 is refused with the number in the message, as in "layout: no
  // variant of this enum has value -3".
  if (!value && number != 0) refuse_unknown_variant(field, number);
  return value;
}

// A required field: `enum_field<Align>(wire.align(), "align")`. Throws ConversionError.
template <HasWireEnum Enum>
Enum enum_field(int number, std::string_view field) {
  // Undeclared numbers are refused inside this call, so an empty result afterwards can only mean
  // 0. That keeps the two refusals apart: one quotes the number, the other names the enum.
  const auto value = optional_enum_field<Enum>(number, field);
  // Does not return when it refuses, which is what makes the dereference below valid. A block line
  // without a kind gives "the sender left this BlockKind unspecified".
  if (!value) refuse_unspecified(field, WireEnum<Enum>::name);
  return *value;
}

// The specialisations share one shape. The using enum declaration lets the pairs name enumerators
// without a qualifier, and since it sits inside the struct, Left of Align does not collide with
// Left of LayoutKind or of TransitionDirection. A specialisation has to be declared before the
// first use of its table, so new ones belong in this header, where an includer of the functions
// also gets them.
template <>
struct WireEnum<qlm_domain::Align> {
  using enum qlm_domain::Align;
  // Appears word for word in the refusal of an unspecified required field, so changing it changes
  // error text that tests compare.
  static constexpr std::string_view name = "Align";
  // Length and element type are deduced from the initialisers, so a new pair needs no count to be
  // updated. Deduction also demands that the pairs have one type: a single value of another wire
  // enum among them does not compile.
  static constexpr std::array pairs{
      std::pair{Left, pb::ALIGN_LEFT},
      std::pair{Centre, pb::ALIGN_CENTRE},
      std::pair{Right, pb::ALIGN_RIGHT},
  };
};

template <>
struct WireEnum<qlm_domain::VAlign> {
  using enum qlm_domain::VAlign;
  static constexpr std::string_view name = "VAlign";
  static constexpr std::array pairs{
      std::pair{Top, pb::VALIGN_TOP},
      std::pair{Middle, pb::VALIGN_MIDDLE},
      std::pair{Bottom, pb::VALIGN_BOTTOM},
  };
};

template <>
struct WireEnum<qlm_domain::Fit> {
  using enum qlm_domain::Fit;
  static constexpr std::string_view name = "Fit";
  static constexpr std::array pairs{
      std::pair{Contain, pb::FIT_CONTAIN},
      std::pair{Cover, pb::FIT_COVER},
      std::pair{Stretch, pb::FIT_STRETCH},
  };
};

// Has the same three names as Fit but is a separate domain type with a wire enum of its own. One
// stray FIT_ value here would fail to compile, but a full set of them would be accepted and make
// to_wire return the wrong wire type.
template <>
struct WireEnum<qlm_domain::CanvasFit> {
  using enum qlm_domain::CanvasFit;
  static constexpr std::string_view name = "CanvasFit";
  static constexpr std::array pairs{
      std::pair{Contain, pb::CANVAS_FIT_CONTAIN},
      std::pair{Cover, pb::CANVAS_FIT_COVER},
      std::pair{Stretch, pb::CANVAS_FIT_STRETCH},
  };
};

template <>
struct WireEnum<qlm_domain::BlendMode> {
  using enum qlm_domain::BlendMode;
  static constexpr std::string_view name = "BlendMode";
  static constexpr std::array pairs{
      std::pair{Normal, pb::BLEND_MODE_NORMAL},
      std::pair{Add, pb::BLEND_MODE_ADD},
      std::pair{Multiply, pb::BLEND_MODE_MULTIPLY},
      std::pair{Screen, pb::BLEND_MODE_SCREEN},
  };
};

// TextLeft and Left are different layouts, as are their wire values TEXT_LEFT and LEFT. Swapping
// them would compile, since both halves keep their types, and would still survive a round trip
// within this program.
template <>
struct WireEnum<qlm_domain::LayoutKind> {
  using enum qlm_domain::LayoutKind;
  static constexpr std::string_view name = "LayoutKind";
  static constexpr std::array pairs{
      std::pair{TextLeft, pb::LAYOUT_KIND_TEXT_LEFT},
      std::pair{TextRight, pb::LAYOUT_KIND_TEXT_RIGHT},
      std::pair{Stacked, pb::LAYOUT_KIND_STACKED},
      std::pair{Spotlight, pb::LAYOUT_KIND_SPOTLIGHT},
      std::pair{Centred, pb::LAYOUT_KIND_CENTRED},
      std::pair{Left, pb::LAYOUT_KIND_LEFT},
      std::pair{Top, pb::LAYOUT_KIND_TOP},
      std::pair{Free, pb::LAYOUT_KIND_FREE},
  };
};

template <>
struct WireEnum<qlm_domain::BlockKind> {
  using enum qlm_domain::BlockKind;
  static constexpr std::string_view name = "BlockKind";
  static constexpr std::array pairs{
      std::pair{Background, pb::BLOCK_KIND_BACKGROUND},
      std::pair{LowerThird, pb::BLOCK_KIND_LOWER_THIRD},
      std::pair{Qr, pb::BLOCK_KIND_QR},
      std::pair{Countdown, pb::BLOCK_KIND_COUNTDOWN},
      std::pair{AudioCue, pb::BLOCK_KIND_AUDIO_CUE},
      std::pair{Transition, pb::BLOCK_KIND_TRANSITION},
  };
};

// A list of line levels words its own refusal: 3 in line_levels gives "line_levels: 3 is not a
// line level", not the text of refuse_unknown_variant.
template <>
struct WireEnum<qlm_domain::LineLevel> {
  using enum qlm_domain::LineLevel;
  static constexpr std::string_view name = "LineLevel";
  static constexpr std::array pairs{
      std::pair{Body, pb::LINE_LEVEL_BODY},
      std::pair{Title, pb::LINE_LEVEL_TITLE},
      std::pair{Heading, pb::LINE_LEVEL_HEADING},
  };
};

template <>
struct WireEnum<qlm_domain::TransitionLevel> {
  using enum qlm_domain::TransitionLevel;
  static constexpr std::string_view name = "TransitionLevel";
  static constexpr std::array pairs{
      std::pair{Output, pb::TRANSITION_LEVEL_OUTPUT},
      std::pair{Theme, pb::TRANSITION_LEVEL_THEME},
      std::pair{Item, pb::TRANSITION_LEVEL_ITEM},
      std::pair{Slide, pb::TRANSITION_LEVEL_SLIDE},
  };
};

// The wire enum is nested in the Transition message, hence the longer qualifier. None has a pair
// like the other kinds, so a transition that was set to none comes back as a value and not as the
// empty optional of a field left unspecified.
template <>
struct WireEnum<qlm_domain::TransitionKind> {
  using enum qlm_domain::TransitionKind;
  static constexpr std::string_view name = "TransitionKind";
  static constexpr std::array pairs{
      std::pair{None, pb::Transition::TRANSITION_KIND_NONE},
      std::pair{Dissolve, pb::Transition::TRANSITION_KIND_DISSOLVE},
      std::pair{Wipe, pb::Transition::TRANSITION_KIND_WIPE},
      std::pair{Push, pb::Transition::TRANSITION_KIND_PUSH},
      std::pair{Stinger, pb::Transition::TRANSITION_KIND_STINGER},
      std::pair{ThroughBlack, pb::Transition::TRANSITION_KIND_THROUGH_BLACK},
      std::pair{SlideOver, pb::Transition::TRANSITION_KIND_SLIDE_OVER},
      std::pair{Zoom, pb::Transition::TRANSITION_KIND_ZOOM},
      std::pair{SoftFocus, pb::Transition::TRANSITION_KIND_SOFT_FOCUS},
  };
};

template <>
struct WireEnum<qlm_domain::TransitionDirection> {
  using enum qlm_domain::TransitionDirection;
  static constexpr std::string_view name = "TransitionDirection";
  static constexpr std::array pairs{
      std::pair{Left, pb::Transition::TRANSITION_DIRECTION_LEFT},
      std::pair{Right, pb::Transition::TRANSITION_DIRECTION_RIGHT},
      std::pair{Up, pb::Transition::TRANSITION_DIRECTION_UP},
      std::pair{Down, pb::Transition::TRANSITION_DIRECTION_DOWN},
  };
};

template <>
struct WireEnum<qlm_domain::ShapeKind> {
  using enum qlm_domain::ShapeKind;
  static constexpr std::string_view name = "ShapeKind";
  static constexpr std::array pairs{
      std::pair{Rectangle, pb::ShapeElement::SHAPE_KIND_RECTANGLE},
      std::pair{Ellipse, pb::ShapeElement::SHAPE_KIND_ELLIPSE},
      std::pair{Line, pb::ShapeElement::SHAPE_KIND_LINE},
  };
};

template <>
struct WireEnum<qlm_domain::QrSize> {
  using enum qlm_domain::QrSize;
  static constexpr std::string_view name = "QrSize";
  static constexpr std::array pairs{
      std::pair{Small, pb::QrElement::QR_SIZE_SMALL},
      std::pair{Medium, pb::QrElement::QR_SIZE_MEDIUM},
      std::pair{Large, pb::QrElement::QR_SIZE_LARGE},
  };
};

// The enumerator Name and the member name share this scope and differ only in case. An enumerator
// spelled exactly name or pairs would clash with the members that the functions above read.
template <>
struct WireEnum<qlm_domain::LowerThirdShows> {
  using enum qlm_domain::LowerThirdShows;
  static constexpr std::string_view name = "LowerThirdShows";
  static constexpr std::array pairs{
      std::pair{NameAndTitle, pb::LowerThirdElement::SHOWS_NAME_AND_TITLE},
      std::pair{Name, pb::LowerThirdElement::SHOWS_NAME},
      std::pair{Title, pb::LowerThirdElement::SHOWS_TITLE},
  };
};

template <>
struct WireEnum<qlm_domain::FontStyle> {
  using enum qlm_domain::FontStyle;
  static constexpr std::string_view name = "FontStyle";
  static constexpr std::array pairs{
      std::pair{Normal, pb::FontRef::FONT_STYLE_NORMAL},
      std::pair{Italic, pb::FontRef::FONT_STYLE_ITALIC},
      std::pair{Oblique, pb::FontRef::FONT_STYLE_OBLIQUE},
  };
};

// A text element takes the frame and style it lacks from its role, so a wrong pair here would not
// be refused: the text would be accepted and appear in another role's place and look.
template <>
struct WireEnum<qlm_domain::TextRole> {
  using enum qlm_domain::TextRole;
  static constexpr std::string_view name = "TextRole";
  static constexpr std::array pairs{
      std::pair{Lyrics, pb::TEXT_ROLE_LYRICS},
      std::pair{Title, pb::TEXT_ROLE_TITLE},
      std::pair{ScriptureBody, pb::TEXT_ROLE_SCRIPTURE_BODY},
      std::pair{ScriptureRef, pb::TEXT_ROLE_SCRIPTURE_REF},
      std::pair{Header, pb::TEXT_ROLE_HEADER},
      std::pair{Notes, pb::TEXT_ROLE_NOTES},
      std::pair{Clock, pb::TEXT_ROLE_CLOCK},
      std::pair{NextSlide, pb::TEXT_ROLE_NEXT_SLIDE},
      std::pair{Credit, pb::TEXT_ROLE_CREDIT},
      std::pair{LowerThirdName, pb::TEXT_ROLE_LOWER_THIRD_NAME},
      std::pair{LowerThirdTitle, pb::TEXT_ROLE_LOWER_THIRD_TITLE},
  };
};

template <>
struct WireEnum<qlm_domain::ThemeKind> {
  using enum qlm_domain::ThemeKind;
  static constexpr std::string_view name = "ThemeKind";
  static constexpr std::array pairs{
      std::pair{Presentation, pb::THEME_KIND_PRESENTATION},
      std::pair{Stage, pb::THEME_KIND_STAGE},
  };
};

// None is a choice that the sender makes, with its own wire value, and is not the same as sending
// no placement.
template <>
struct WireEnum<qlm_domain::CreditPlacement> {
  using enum qlm_domain::CreditPlacement;
  static constexpr std::string_view name = "CreditPlacement";
  static constexpr std::array pairs{
      std::pair{FirstSlide, pb::CREDIT_PLACEMENT_FIRST_SLIDE},
      std::pair{LastSlide, pb::CREDIT_PLACEMENT_LAST_SLIDE},
      std::pair{None, pb::CREDIT_PLACEMENT_NONE},
  };
};

template <>
struct WireEnum<qlm_domain::EndAction> {
  using enum qlm_domain::EndAction;
  static constexpr std::string_view name = "EndAction";
  static constexpr std::array pairs{
      std::pair{Hold, pb::PlaylistItem::MediaItemRef::END_ACTION_HOLD},
      std::pair{Loop, pb::PlaylistItem::MediaItemRef::END_ACTION_LOOP},
      std::pair{Next, pb::PlaylistItem::MediaItemRef::END_ACTION_NEXT},
      std::pair{Clear, pb::PlaylistItem::MediaItemRef::END_ACTION_CLEAR},
  };
};

// Not a list of the arms of a playlist item on the wire: that message also has group and passage
// arms, and neither has a pair here.
template <>
struct WireEnum<qlm_domain::ItemKind> {
  using enum qlm_domain::ItemKind;
  static constexpr std::string_view name = "ItemKind";
  static constexpr std::array pairs{
      std::pair{Song, pb::ITEM_KIND_SONG},     std::pair{Scripture, pb::ITEM_KIND_SCRIPTURE},
      std::pair{Show, pb::ITEM_KIND_SHOW},     std::pair{Media, pb::ITEM_KIND_MEDIA},
      std::pair{Header, pb::ITEM_KIND_HEADER}, std::pair{Placeholder, pb::ITEM_KIND_PLACEHOLDER},
  };
};

template <>
struct WireEnum<qlm_domain::OutputKind> {
  using enum qlm_domain::OutputKind;
  static constexpr std::string_view name = "OutputKind";
  static constexpr std::array pairs{
      std::pair{Audience, pb::OUTPUT_KIND_AUDIENCE},         std::pair{Stage, pb::OUTPUT_KIND_STAGE},
      std::pair{Announcement, pb::OUTPUT_KIND_ANNOUNCEMENT}, std::pair{Stream, pb::OUTPUT_KIND_STREAM},
      std::pair{Preview, pb::OUTPUT_KIND_PREVIEW},
  };
};

template <>
struct WireEnum<qlm_domain::MediaKind> {
  using enum qlm_domain::MediaKind;
  static constexpr std::string_view name = "MediaKind";
  static constexpr std::array pairs{
      std::pair{Image, pb::MediaItem::MEDIA_KIND_IMAGE},
      std::pair{Video, pb::MediaItem::MEDIA_KIND_VIDEO},
      std::pair{Audio, pb::MediaItem::MEDIA_KIND_AUDIO},
  };
};

template <>
struct WireEnum<qlm_domain::MediaStatus> {
  using enum qlm_domain::MediaStatus;
  static constexpr std::string_view name = "MediaStatus";
  static constexpr std::array pairs{
      std::pair{Ok, pb::MediaItem::MEDIA_STATUS_OK},
      std::pair{HashPending, pb::MediaItem::MEDIA_STATUS_HASH_PENDING},
      std::pair{Missing, pb::MediaItem::MEDIA_STATUS_MISSING},
  };
};

// Six kinds, which matches the output routing mask: six bits allow 0 to 63, and 64 is refused.
// Being in this table is not enough everywhere, since a media item in a playlist accepts only
// Background or Slide and refuses Prop after the lookup has succeeded.
template <>
struct WireEnum<qlm_domain::LayerKind> {
  using enum qlm_domain::LayerKind;
  static constexpr std::string_view name = "LayerKind";
  static constexpr std::array pairs{
      std::pair{Background, pb::LAYER_KIND_BACKGROUND},
      std::pair{LiveVideo, pb::LAYER_KIND_LIVE_VIDEO},
      std::pair{Slide, pb::LAYER_KIND_SLIDE},
      std::pair{Prop, pb::LAYER_KIND_PROP},
      std::pair{Mask, pb::LAYER_KIND_MASK},
      std::pair{Announcement, pb::LAYER_KIND_ANNOUNCEMENT},
  };
};

template <>
struct WireEnum<qlm_domain::CountdownAtZero> {
  using enum qlm_domain::CountdownAtZero;
  static constexpr std::string_view name = "CountdownAtZero";
  static constexpr std::array pairs{
      std::pair{Hold, pb::COUNTDOWN_AT_ZERO_HOLD},
      std::pair{CountOver, pb::COUNTDOWN_AT_ZERO_COUNT_OVER},
      std::pair{Hide, pb::COUNTDOWN_AT_ZERO_HIDE},
  };
};

// MinutesSeconds and Minutes are separate formats whose wire names share a prefix, so take care to
// pair each with its full name.
template <>
struct WireEnum<qlm_domain::CountdownFormat> {
  using enum qlm_domain::CountdownFormat;
  static constexpr std::string_view name = "CountdownFormat";
  static constexpr std::array pairs{
      std::pair{MinutesSeconds, pb::COUNTDOWN_FORMAT_MINUTES_SECONDS},
      std::pair{HoursMinutesSeconds, pb::COUNTDOWN_FORMAT_HOURS_MINUTES_SECONDS},
      std::pair{Minutes, pb::COUNTDOWN_FORMAT_MINUTES},
  };
};

}  // namespace qlm_proto
