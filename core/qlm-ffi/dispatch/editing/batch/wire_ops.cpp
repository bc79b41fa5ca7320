/*
 * Turns protobuf edit operations and property values into the store's own types, refusing with the
 * name of the field what it cannot convert. op_from_wire picks the reader by the operation's kind,
 * and a property's value goes through value_from_wire, which stage gestures use as well. Stage and
 * strip gestures are only recognised here, by the two predicates that translate branches on, and
 * are refused if they reach plain conversion. No document is at hand, so whether an index exists
 * in it is not asked.
 */
#include "core/qlm-ffi/dispatch/editing/batch/wire_ops.h"

#include "core/qlm-base/format.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-proto/wire.h"

namespace qlm_ffi {
namespace {

using namespace qlm_proto;
using namespace qlm_store::edit;
using Op = pb::EditOp;

// A path that starts with one of these goes into an element, so it takes both a slide and an
// element index.
constexpr std::array<std::string_view, 6> element_arms{"text",  "shape", "image",
                                                       "video", "qr",    "lower_third"};
// A path that starts with one of these is a slide's, except that "style" and "transition" can also
// be the document's; target_of tells them apart.
constexpr std::array<std::string_view, 8> slide_fields{"elements", "notes", "transition", "audio_cue",
                                                       "builds",   "label", "style",      "layout"};

bool is_among(std::span<const std::string_view> names, std::string_view name) {
  return std::ranges::count(names, name) > 0;
}

// An index that is silently dropped is an edit that the operator asked for and did not get.
void check_zero_index(std::uint32_t index, std::string_view field, const Path& path) {
  // An index left unset also reads as 0, so 0 has to pass.
  if (index == 0) return;
  const std::string step = qlm_base::quote(path.field_at(0));
  // A slide field gets this far only as "style" or "transition" with slide index 0, so the index
  // at fault is then the element's. The message shows how to address slide 0 instead, as the plain
  // path means the document.
  const std::string why =
      is_among(slide_fields, path.field_at(0))
          ? fmt::format("beside slide index 0, {} is the document's own field; slide 0's is \"slides[0].{}\"",
                        step, path.to_string())
          : fmt::format(
                "{} is not a slide field ({}) or an element arm ({}), so the path is either a field of the "
                "document, "
                "which takes no index, or not a field at all",
                step, qlm_base::join(slide_fields, ", "), qlm_base::join(element_arms, ", "));
  refuse(field, fmt::format("expected 0 beside the document-level path \"{}\", got {}: {}", path.to_string(),
                            index, why));
}

// Decides from the first step of the path and the two indices what a property belongs to. A "text"
// path with slide 3 and element 1 gives {3, 1}; "notes" with slide 3 gives {3}; "style" gives {2}
// with slide 2, but the document with slide 0.
PropertyTarget target_of(const Op::SetProperty& wire, const Path& path) {
  const std::string_view first = path.field_at(0);
  if (is_among(element_arms, first)) return {wire.slide_index(), wire.element_index()};

  // Documents have these two fields as well, and slide index 0 means theirs.
  const bool documents_own = wire.slide_index() == 0 && (first == "style" || first == "transition");
  // A name in neither list is taken as the document's. With both indices 0 it passes even if no
  // document has such a field, since the document's fields are not listed here.
  if (documents_own || !is_among(slide_fields, first)) {
    check_zero_index(wire.slide_index(), "slide_index", path);
    check_zero_index(wire.element_index(), "element_index", path);
    return {};
  }
  // Refused rather than ignored, because the sender may have meant an element's property.
  if (wire.element_index() != 0) {
    refuse("element_index", fmt::format("expected 0 beside the slide-level path {}, got {}: the path names a "
                                        "field of slide {}, not of one of "
                                        "its elements; an element's paths start with one of {}",
                                        qlm_base::quote(wire.path()), wire.element_index(),
                                        wire.slide_index(), qlm_base::join(element_arms, ", ")));
  }
  // The element is left unset, which makes the slide itself the target.
  return {wire.slide_index()};
}

EditOp read(const Op::SetProperty& wire) {
  SetProperty op;
  // Parsing comes first, as target_of reads the parsed path.
  try {
    op.path = Path::parse(wire.path());
  } catch (const PathError& error) {
    refuse("path", error.what());
  }
  op.target = target_of(wire, op.path);
  // Without this test an unset value would be refused further in, as a missing kind.
  if (!wire.has_value()) refuse_missing("value");
  // The wrapper makes a refusal inside the value name it as part of "value".
  op.value = under("value", [&] { return value_from_wire(wire.value()); });
  return op;
}

EditOp read(const Op::InsertElement& wire) {
  return InsertElement{wire.slide_index(), wire.element_index(),
                       required_field(wire.has_element(), wire.element(), "element")};
}

EditOp read(const Op::InsertSlide& wire) {
  return InsertSlide{wire.slide_index(), required_field(wire.has_slide(), wire.slide(), "slide")};
}

EditOp read(const Op::InsertSection& wire) {
  return InsertSection{wire.section_index(), required_field(wire.has_section(), wire.section(), "section")};
}

EditOp read(const Op::SetSections& wire) {
  return SetSections{repeated_field(wire.sections(), "sections"),
                     repeated_field(wire.arrangements(), "arrangements")};
}

// An older shell gives the steps as positions.
template <typename Edit>
EditOp read_arrangement(const auto& wire) {
  // Refuses a message without an arrangement, so the lines below can read its sequence.
  Edit op{wire.arrangement_index(),
          required_field(wire.has_arrangement(), wire.arrangement(), "arrangement")};
  // Section ids win when both are sent, and with neither the arrangement is simply empty. A
  // sequence of 0, 1, 0 without ids is copied into section_ids with by_position true, which tells
  // the store that the numbers are positions. The flag must be set before the copy, since it tests
  // that section_ids is empty.
  op.by_position = op.arrangement.section_ids.empty() && !wire.arrangement().sequence().empty();
  if (op.by_position) op.arrangement.section_ids = to_vector(wire.arrangement().sequence());
  return op;
}

EditOp read(const Op::SetArrangement& wire) { return read_arrangement<SetArrangement>(wire); }
EditOp read(const Op::InsertArrangement& wire) { return read_arrangement<InsertArrangement>(wire); }

EditOp read(const Op::SetTheme& wire) {
  const ThemeId theme{wire.theme()};
  switch (wire.target()) {
    // Slide index 0 is valid here and means the first slide, so it needs no check.
    case Op::SetTheme::THEME_TARGET_SLIDE: return SetTheme{wire.slide_index(), theme};
    case Op::SetTheme::THEME_TARGET_DOCUMENT:
      // Leaves the slide index unset, which is what sets a document-level override apart from one
      // on slide 0. An index sent along is refused, not dropped.
      if (wire.slide_index() == 0) return SetTheme{.theme = theme};
      refuse("slide_index", fmt::format("expected 0 beside THEME_TARGET_DOCUMENT, got {}: a document-level "
                                        "theme override names no slide",
                                        wire.slide_index()));
    // A target left out is refused rather than guessed, so a theme does not land on the wrong
    // level.
    case Op::SetTheme::THEME_TARGET_UNSPECIFIED: refuse_unspecified("target", "ThemeTarget");
    default: refuse_unknown_variant("target", wire.target());
  }
}

EditOp read(const Op::SetPlaylistItems& wire) {
  return SetPlaylistItems{repeated_field(wire.items(), "items")};
}

EditOp read(const Op::SetPassageRange& wire) {
  // passage_batch parses text itself and does not pass it on. Text arriving here belongs to a
  // batch on another kind of document, and there is no translation here to parse it in.
  if (wire.has_text())
    refuse("text", "a reference is parsed by core before conversion, and this one was not");
  if (!wire.has_ranges()) refuse_missing("target");
  const Op::PassageRanges& given = wire.ranges();
  // The book is held in 8 bits. A plain cast would turn 300 into 44, another number altogether, so
  // it goes through narrowed with the field's name.
  return SetPassageRange{narrowed<std::uint8_t>(given.book(), "ranges.book"),
                         repeated_field(given.ranges(), "ranges.ranges"),
                         repeated_field(given.joins(), "ranges.joins")};
}

EditOp read(const Op::SetPassageJoins& wire) {
  return SetPassageJoins{repeated_field(wire.joins(), "joins")};
}

// A message without its rgba converts to nullopt, which is a value in its own right: no colour.
std::optional<Rgba> color_of(const pb::OptionalRgba& wire) {
  return optional_field(wire.has_rgba(), wire.rgba(), "rgba");
}

// The pointer to member says which part of the inline style to change, so the four flags share
// SetFlag and the two colours share SetColor. A flag sent as false is still a change, one that
// turns it off.
inline_runs::Change change_of(const Op::StyleText& wire) {
  using namespace inline_runs;
  switch (wire.change_case()) {
    case Op::StyleText::kBold: return SetFlag{&InlineStyle::bold, wire.bold()};
    case Op::StyleText::kItalic: return SetFlag{&InlineStyle::italic, wire.italic()};
    case Op::StyleText::kUnderline: return SetFlag{&InlineStyle::underline, wire.underline()};
    case Op::StyleText::kStrike: return SetFlag{&InlineStyle::strike, wire.strike()};
    case Op::StyleText::kColor: return SetColor{&InlineStyle::color, color_of(wire.color())};
    case Op::StyleText::kHighlight: return SetColor{&InlineStyle::highlight, color_of(wire.highlight())};
    case Op::StyleText::kClearAll: return ClearAll{};
    case Op::StyleText::CHANGE_NOT_SET: break;
  }
  // Reached when no change was sent.
  refuse_missing("change");
}

EditOp read(const Op::StyleText& wire) {
  // The start and length go through as sent, as the text they refer to is not at hand.
  return StyleText{wire.slide_index(), wire.element_index(), wire.start(), wire.len(), change_of(wire)};
}

EditOp read(const Op::SetBlockLines& wire) {
  return SetBlockLines{wire.slide_index(), repeated_field(wire.block_lines(), "block_lines")};
}

EditOp read(const Op::RemoveElement& wire) { return RemoveElement{wire.slide_index(), wire.element_index()}; }
EditOp read(const Op::MoveElement& wire) {
  return MoveElement{wire.slide_index(), wire.from_index(), wire.to_index()};
}
EditOp read(const Op::RemoveSlide& wire) { return RemoveSlide{wire.slide_index()}; }
EditOp read(const Op::MoveSlide& wire) { return MoveSlide{wire.from_index(), wire.to_index()}; }
EditOp read(const Op::SetSectionLines& wire) {
  return SetSectionLines{wire.section_index(), to_vector(wire.lines())};
}
EditOp read(const Op::RemoveSection& wire) { return RemoveSection{wire.section_index()}; }
EditOp read(const Op::MoveSection& wire) { return MoveSection{wire.from_index(), wire.to_index()}; }
EditOp read(const Op::RemoveArrangement& wire) { return RemoveArrangement{wire.arrangement_index()}; }

// The last reason is for separate_boxes and tidy_boxes. translate rewrites them only as the first
// operation, so one that stands later in the batch ends here.
std::string_view why_not_plain(const Op& op) {
  if (is_stage_op(op)) return "a stage edit is read against the show it edits";
  if (is_strip_op(op)) return "a strip edit is read against the show it edits";
  return "separating and tidying are read against the show, first in their batch";
}

}  // namespace

// Must agree with the switch in GestureReader. A kind added here without a case there would fall
// to its default and be read as arrange_box.
bool is_stage_op(const Op& op) {
  constexpr std::array arms{Op::kPlaceBoxes,   Op::kSetBoxEdge,   Op::kRemoveBoxes,     Op::kUseAsBackground,
                            Op::kUseAsElement, Op::kReplaceMedia, Op::kSetElementValue, Op::kInsertNewElement,
                            Op::kRestyleBoxes, Op::kTypeInBox,    Op::kInsertBoxUnder,  Op::kInsertTypedBox,
                            Op::kArrangeBox};
  return std::ranges::count(arms, op.kind_case()) > 0;
}

// Must agree with the switch in strip_edit, whose default takes what is left for
// set_slides_transition.
bool is_strip_op(const Op& op) {
  constexpr std::array arms{Op::kMoveSlides,   Op::kDuplicateSlides, Op::kPasteSlides,
                            Op::kRemoveSlides, Op::kFillSlides,      Op::kSetSlidesTransition};
  return std::ranges::count(arms, op.kind_case()) > 0;
}

Value value_from_wire(const pb::Value& wire) {
  using Wire = pb::Value;
  // The kind sent fixes the type of the result; whether that type suits the property is not asked
  // here, as the path is not known.
  switch (wire.kind_case()) {
    case Wire::kBoolValue: return wire.bool_value();
    case Wire::kIntValue: return wire.int_value();
    case Wire::kUintValue: return wire.uint_value();
    case Wire::kFloatValue: return wire.float_value();
    case Wire::kStringValue: return wire.string_value();
    case Wire::kU64Value: return wire.u64_value();
    case Wire::kRgbaValue: return from_wire(wire.rgba_value());
    case Wire::kRectValue: return from_wire(wire.rect_value());
    case Wire::kStringList: return to_vector(wire.string_list().values());
    case Wire::kInlineRunsValue:
      return repeated_field(wire.inline_runs_value().runs(), "inline_runs_value.runs");
    // From here on most kinds wrap something optional. A wrapper sent without its content gives an
    // empty optional of that type, while a value with no wrapper at all is refused at the end.
    case Wire::kFillValue: return color_of(wire.fill_value());
    case Wire::kTransitionValue:
      return optional_field(wire.transition_value().has_transition(), wire.transition_value().transition(),
                            "transition_value.transition");
    case Wire::kShadowValue:
      return optional_field(wire.shadow_value().has_shadow(), wire.shadow_value().shadow(),
                            "shadow_value.shadow");
    case Wire::kOutlineValue:
      return optional_field(wire.outline_value().has_outline(), wire.outline_value().outline(),
                            "outline_value.outline");
    case Wire::kSlideSplitValue:
      return optional_field(wire.slide_split_value().has_slide_split(),
                            wire.slide_split_value().slide_split(), "slide_split_value.slide_split");
    case Wire::kCanvasValue:
      return optional_field(wire.canvas_value().has_canvas(), wire.canvas_value().canvas(),
                            "canvas_value.canvas");
    case Wire::kBackgroundValue:
      return optional_field(wire.background_value().has_content(), wire.background_value().content(),
                            "background_value.content");
    case Wire::kRoleValue:
      return optional_field(wire.role_value().has_role(), wire.role_value().role(), "role_value.role");
    case Wire::kPlacedValue:
      return optional_field(wire.placed_value().has_placed(), wire.placed_value().placed(),
                            "placed_value.placed");
    case Wire::kOptionalFrameValue:
      return optional_field(wire.optional_frame_value().has_rect(), wire.optional_frame_value().rect(),
                            "optional_frame_value.rect");
    case Wire::kBackgroundDimValue:
      // A dim of 0 stays distinct from no dim, because presence decides and not the number.
      return wire.background_dim_value().has_value() ? std::optional(wire.background_dim_value().value())
                                                     : std::nullopt;
    // A kind that this build does not know also arrives as unset, since protobuf keeps unknown
    // fields out of the oneof.
    case Wire::KIND_NOT_SET: break;
  }
  refuse_missing("kind");
}

EditOp op_from_wire(const Op& wire) {
  // In protobuf a oneof's case is the number of its field, so the descriptor gives the operation's
  // name for the refusal. Case 0 has no field and the lookup would return null, so an unset kind
  // must not go through arm.
  const auto arm = [&](const auto& message) {
    return under(Op::descriptor()->FindFieldByNumber(wire.kind_case())->name(),
                 [&] { return read(message); });
  };
  switch (wire.kind_case()) {
    case Op::kInsertElement: return arm(wire.insert_element());
    case Op::kRemoveElement: return arm(wire.remove_element());
    case Op::kMoveElement: return arm(wire.move_element());
    case Op::kSetProperty: return arm(wire.set_property());
    case Op::kInsertSlide: return arm(wire.insert_slide());
    case Op::kRemoveSlide: return arm(wire.remove_slide());
    case Op::kMoveSlide: return arm(wire.move_slide());
    case Op::kSetSectionLines: return arm(wire.set_section_lines());
    case Op::kInsertSection: return arm(wire.insert_section());
    case Op::kRemoveSection: return arm(wire.remove_section());
    case Op::kMoveSection: return arm(wire.move_section());
    case Op::kSetSections: return arm(wire.set_sections());
    case Op::kSetArrangement: return arm(wire.set_arrangement());
    case Op::kInsertArrangement: return arm(wire.insert_arrangement());
    case Op::kRemoveArrangement: return arm(wire.remove_arrangement());
    case Op::kSetTheme: return arm(wire.set_theme());
    case Op::kSetPlaylistItems: return arm(wire.set_playlist_items());
    case Op::kSetPassageRange: return arm(wire.set_passage_range());
    case Op::kSetPassageJoins: return arm(wire.set_passage_joins());
    case Op::kStyleText: return arm(wire.style_text());
    case Op::kSetBlockLines: return arm(wire.set_block_lines());
    case Op::KIND_NOT_SET: refuse_missing("kind");
    // Takes the stage, strip, separate and tidy kinds, which have no reader here, and says why.
    default: refuse("kind", std::string(why_not_plain(wire)));
  }
}

}  // namespace qlm_ffi
