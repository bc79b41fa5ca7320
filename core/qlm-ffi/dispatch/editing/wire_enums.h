// The editing vocabulary as requests spell it. Pure; any thread.
#pragma once

#include "core/qlm-domain/slide/snapping.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/edit/stage/stage_ops.h"
#include "core/qlm-store/edit/stage/typing.h"
#include "core/qlm-store/edit/strip/picks.h"

namespace qlm_proto {

// Each table in this header pairs one editing enum with its wire twin, one row per value. The
// array takes its element type from the rows, so a wire value of another enum will not compile,
// but two swapped rows of the same enum will.
template <>
struct WireEnum<qlm_store::edit::StageElementKind> {
  using enum qlm_store::edit::StageElementKind;
  // The length is deduced from the rows, so a kind added to the enum without a row here still
  // compiles in this table. Add both together.
  static constexpr std::array pairs{
      std::pair{Text, pb::STAGE_ELEMENT_KIND_TEXT},
      std::pair{Countdown, pb::STAGE_ELEMENT_KIND_COUNTDOWN},
      std::pair{Shape, pb::STAGE_ELEMENT_KIND_SHAPE},
      std::pair{Picture, pb::STAGE_ELEMENT_KIND_PICTURE},
      std::pair{Video, pb::STAGE_ELEMENT_KIND_VIDEO},
      std::pair{Qr, pb::STAGE_ELEMENT_KIND_QR},
      std::pair{LowerThird, pb::STAGE_ELEMENT_KIND_LOWER_THIRD},
      std::pair{Clock, pb::STAGE_ELEMENT_KIND_CLOCK},
  };
};

// The `using enum` stays inside the struct, which is why short names such as X or Box can recur in
// other tables without clashing.
template <>
struct WireEnum<qlm_store::edit::BoxEdge> {
  using enum qlm_store::edit::BoxEdge;
  // Position and size are edited one edge at a time, so a request carries one of these four and
  // not a whole rectangle.
  static constexpr std::array pairs{
      std::pair{X, pb::EditOp::SetBoxEdge::BOX_EDGE_X},
      std::pair{Y, pb::EditOp::SetBoxEdge::BOX_EDGE_Y},
      std::pair{Width, pb::EditOp::SetBoxEdge::BOX_EDGE_WIDTH},
      std::pair{Height, pb::EditOp::SetBoxEdge::BOX_EDGE_HEIGHT},
  };
};

// This enum comes from the domain, not from the store's editing code, and its wire twin stands at
// the top level of the protocol rather than inside one message.
template <>
struct WireEnum<qlm_domain::ElementSetting> {
  using enum qlm_domain::ElementSetting;
  // One list serves every kind of element, so a row here does not mean that each element has that
  // setting.
  static constexpr std::array pairs{
      std::pair{Fill, pb::ELEMENT_SETTING_FILL},
      std::pair{Fit, pb::ELEMENT_SETTING_FIT},
      std::pair{Loops, pb::ELEMENT_SETTING_LOOPS},
      std::pair{Name, pb::ELEMENT_SETTING_NAME},
      std::pair{Title, pb::ELEMENT_SETTING_TITLE},
      std::pair{Url, pb::ELEMENT_SETTING_URL},
      std::pair{Shows, pb::ELEMENT_SETTING_SHOWS},
      std::pair{TooLong, pb::ELEMENT_SETTING_TOO_LONG},
      std::pair{Plays, pb::ELEMENT_SETTING_PLAYS},
      std::pair{Volume, pb::ELEMENT_SETTING_VOLUME},
      std::pair{TwelveHour, pb::ELEMENT_SETTING_TWELVE_HOUR},
      std::pair{Seconds, pb::ELEMENT_SETTING_SECONDS},
  };
};

// The wire twin is nested in InsertNewElement, so these values have meaning only for that edit.
template <>
struct WireEnum<qlm_store::edit::Placement> {
  using enum qlm_store::edit::Placement;
  // A new element goes in either as a box of its own or as the background. There is no third row
  // for an unset choice.
  static constexpr std::array pairs{
      std::pair{Element, pb::EditOp::InsertNewElement::PLACEMENT_ELEMENT},
      std::pair{Background, pb::EditOp::InsertNewElement::PLACEMENT_BACKGROUND},
  };
};

// Names the single parts of a box's look, so that a restyle can say which of them it concerns.
template <>
struct WireEnum<qlm_store::edit::LookField> {
  using enum qlm_store::edit::LookField;
  // Align and Valign are separate rows, as are LineHeight and LetterSpacing. Check the wire name
  // on the right when adding a neighbour, since a mix-up between them compiles.
  static constexpr std::array pairs{
      std::pair{Font, pb::EditOp::RestyleBoxes::LOOK_FIELD_FONT},
      std::pair{Size, pb::EditOp::RestyleBoxes::LOOK_FIELD_SIZE},
      std::pair{Color, pb::EditOp::RestyleBoxes::LOOK_FIELD_COLOR},
      std::pair{Align, pb::EditOp::RestyleBoxes::LOOK_FIELD_ALIGN},
      std::pair{Valign, pb::EditOp::RestyleBoxes::LOOK_FIELD_VALIGN},
      std::pair{LineHeight, pb::EditOp::RestyleBoxes::LOOK_FIELD_LINE_HEIGHT},
      std::pair{LetterSpacing, pb::EditOp::RestyleBoxes::LOOK_FIELD_LETTER_SPACING},
      std::pair{Effects, pb::EditOp::RestyleBoxes::LOOK_FIELD_EFFECTS},
      std::pair{AllCaps, pb::EditOp::RestyleBoxes::LOOK_FIELD_ALL_CAPS},
      std::pair{Autofit, pb::EditOp::RestyleBoxes::LOOK_FIELD_AUTOFIT},
  };
};

// Forward and Backward are not shorthand for Front and Back: the four are separate values on both
// sides and must keep separate rows.
template <>
struct WireEnum<qlm_store::edit::Toward> {
  using enum qlm_store::edit::Toward;
  static constexpr std::array pairs{
      std::pair{Forward, pb::EditOp::ArrangeBox::TOWARD_FORWARD},
      std::pair{Backward, pb::EditOp::ArrangeBox::TOWARD_BACKWARD},
      std::pair{Front, pb::EditOp::ArrangeBox::TOWARD_FRONT},
      std::pair{Back, pb::EditOp::ArrangeBox::TOWARD_BACK},
  };
};

// The wire twin belongs to ApplyEditResponse, so this one travels out with the answer to an edit,
// not in with the request.
template <>
struct WireEnum<qlm_store::edit::StageStep> {
  using enum qlm_store::edit::StageStep;
  static constexpr std::array pairs{
      std::pair{Move, pb::ApplyEditResponse::STEP_MOVE},
      std::pair{Resize, pb::ApplyEditResponse::STEP_RESIZE},
      std::pair{Edit, pb::ApplyEditResponse::STEP_EDIT},
  };
};

// The wire names carry the wider STAGE_REFUSAL prefix and not a background one, so the two sides
// do not match word for word here.
template <>
struct WireEnum<qlm_store::edit::BackgroundRefusal> {
  using enum qlm_store::edit::BackgroundRefusal;
  static constexpr std::array pairs{
      std::pair{BackgroundHeld, pb::STAGE_REFUSAL_BACKGROUND_HELD},
      std::pair{NotMediaBox, pb::STAGE_REFUSAL_NOT_MEDIA_BOX},
  };
};

// Tells the element panel where a box's font comes from.
template <>
struct WireEnum<qlm_store::edit::FontSource> {
  using enum qlm_store::edit::FontSource;
  // The rows run from the narrowest source to the widest: the box itself, its slide, the deck, the
  // theme.
  static constexpr std::array pairs{
      std::pair{Box, pb::ElementPanel::FONT_SOURCE_BOX},
      std::pair{Slide, pb::ElementPanel::FONT_SOURCE_SLIDE},
      std::pair{Deck, pb::ElementPanel::FONT_SOURCE_DECK},
      std::pair{Theme, pb::ElementPanel::FONT_SOURCE_THEME},
  };
};

// Part of StripReadRequest, so it comes in with the request, while StripAction below goes out in
// the response.
template <>
struct WireEnum<qlm_store::edit::Pick> {
  using enum qlm_store::edit::Pick;
  static constexpr std::array pairs{
      std::pair{Only, pb::StripReadRequest::PICK_ONLY},
      std::pair{Toggle, pb::StripReadRequest::PICK_TOGGLE},
      std::pair{Range, pb::StripReadRequest::PICK_RANGE},
  };
};

// Actions reported by a strip read. They are values in an answer, and nothing in this table
// performs them.
template <>
struct WireEnum<qlm_store::edit::StripAction> {
  using enum qlm_store::edit::StripAction;
  static constexpr std::array pairs{
      std::pair{Cut, pb::StripReadResponse::ACTION_CUT},
      std::pair{Copy, pb::StripReadResponse::ACTION_COPY},
      std::pair{Paste, pb::StripReadResponse::ACTION_PASTE},
      std::pair{Duplicate, pb::StripReadResponse::ACTION_DUPLICATE},
      std::pair{Delete, pb::StripReadResponse::ACTION_DELETE},
  };
};

// TypingRead's answer carries this value: typing_read converts `read.enter` through this table.
template <>
struct WireEnum<qlm_store::edit::TypingEnter> {
  using enum qlm_store::edit::TypingEnter;
  // Box here is an answer to the Enter key and has nothing to do with the Box of FontSource.
  static constexpr std::array pairs{
      std::pair{Line, pb::TypingReadResponse::ENTER_LINE},
      std::pair{Stay, pb::TypingReadResponse::ENTER_STAY},
      std::pair{Box, pb::TypingReadResponse::ENTER_BOX},
  };
};

// The other half of TypingRead's answer, converted from `read.leave`. The back_to fields are set
// separately there, so this value does not say where an undo would go.
template <>
struct WireEnum<qlm_store::edit::TypingLeave> {
  using enum qlm_store::edit::TypingLeave;
  static constexpr std::array pairs{
      std::pair{Keep, pb::TypingReadResponse::LEAVE_KEEP},
      std::pair{Remove, pb::TypingReadResponse::LEAVE_REMOVE},
      std::pair{Undo, pb::TypingReadResponse::LEAVE_UNDO},
  };
};

// The handles of a resized rectangle: four corners and four sides.
template <>
struct WireEnum<qlm_domain::ResizeHandle> {
  using enum qlm_domain::ResizeHandle;
  // Listed clockwise from the top left corner, which makes a missing or doubled handle easy to
  // spot.
  static constexpr std::array pairs{
      std::pair{NorthWest, pb::ResizeRectRequest::HANDLE_NORTH_WEST},
      std::pair{North, pb::ResizeRectRequest::HANDLE_NORTH},
      std::pair{NorthEast, pb::ResizeRectRequest::HANDLE_NORTH_EAST},
      std::pair{East, pb::ResizeRectRequest::HANDLE_EAST},
      std::pair{SouthEast, pb::ResizeRectRequest::HANDLE_SOUTH_EAST},
      std::pair{South, pb::ResizeRectRequest::HANDLE_SOUTH},
      std::pair{SouthWest, pb::ResizeRectRequest::HANDLE_SOUTH_WEST},
      std::pair{West, pb::ResizeRectRequest::HANDLE_WEST},
  };
};

// Why a show could not be given as text. The values go out in RenderShowTextResponse.
template <>
struct WireEnum<qlm_domain::NotTextReason> {
  using enum qlm_domain::NotTextReason;
  // EmptySlide and BlankLine are told apart on the wire, so keep them as two rows even though both
  // concern missing words.
  static constexpr std::array pairs{
      std::pair{EmptySlide, pb::RenderShowTextResponse::REASON_EMPTY_SLIDE},
      std::pair{BlankLine, pb::RenderShowTextResponse::REASON_BLANK_LINE},
      std::pair{NotText, pb::RenderShowTextResponse::REASON_NOT_TEXT},
      std::pair{TwoOfAKind, pb::RenderShowTextResponse::REASON_TWO_OF_A_KIND},
  };
};

// How a verse of a passage begins in relation to the one before it.
template <>
struct WireEnum<qlm_domain::VerseStart> {
  using enum qlm_domain::VerseStart;
  // The names differ between the sides: AfterGap goes out as GAP and Adjacent as VERSE. Match
  // these rows by meaning, not by spelling.
  static constexpr std::array pairs{
      std::pair{First, pb::PassageVerse::STARTS_BY_FIRST},
      std::pair{AfterGap, pb::PassageVerse::STARTS_BY_GAP},
      std::pair{Adjacent, pb::PassageVerse::STARTS_BY_VERSE},
      std::pair{Joined, pb::PassageVerse::STARTS_BY_JOINED},
  };
};

}  // namespace qlm_proto
