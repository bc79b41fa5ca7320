// The gestures of the show editor's stage. None is stored or applied as such: each is expanded,
// against the slide as it stands, into ordinary edit operations. Pure: any thread.
#pragma once

#include <functional>

#include "core/qlm-domain/show/edit_verbs.h"
#include "core/qlm-store/edit/ops.h"
#include "core/qlm-store/edit/stage/arrange.h"
#include "core/qlm-store/edit/stage/elements.h"

namespace qlm_store::edit {

// An element, with the kind that the shell saw there, so that a gesture made on a slide that has
// since changed is refused.
struct StageElement {
  std::uint32_t index = 0;
  StageElementKind kind = StageElementKind::Text;
};

// Moves or resizes boxes together: `from`, the rect around them, becomes `to`.
struct PlaceBoxes {
  std::vector<StageElement> elements;
  Rect from;
  Rect to;
};

enum class BoxEdge : std::uint8_t { X, Y, Width, Height };
struct SetBoxEdge {
  StageElement element;
  BoxEdge edge = BoxEdge::X;
  float percent = 0;
};

struct RemoveBoxes {
  std::vector<StageElement> elements;
};

struct UseAsBackground {
  StageElement element;
};

struct UseAsElement {
  // The box that the background had before it became one.
  std::optional<Rect> remembered;
};

struct ReplaceMedia {
  StageElement element;
  MediaId media;
  bool is_video = false;
};

struct SetElementValue {
  StageElement element;
  ElementSetting setting = ElementSetting::Fill;
  Value value;
};

enum class Placement : std::uint8_t { Element, Background };
struct InsertNewElement {
  StageElementKind kind = StageElementKind::Text;
  // A picture or a video has both of these, and no other kind has either.
  MediaId media;
  std::optional<Placement> placement;
  // A countdown's.
  TimerId timer;
};

enum class LookField : std::uint8_t {
  Font,
  Size,
  Color,
  Align,
  Valign,
  LineHeight,
  LetterSpacing,
  Effects,
  AllCaps,
  Autofit
};
// Gives the text boxes among `elements` the named fields of `look`.
struct RestyleBoxes {
  std::vector<StageElement> elements;
  PlacedBox look;
  std::vector<LookField> fields;
};

struct TypeInBox {
  StageElement element;
  std::string words;
};

struct InsertBoxUnder {
  StageElement element;
};

// Words typed while no box was open, perhaps at one of a new text slide's prompts.
struct InsertTypedBox {
  std::string words;
  std::optional<std::uint32_t> prompt;
};

struct ArrangeBox {
  StageElement element;
  Toward toward = Toward::Forward;
};

using StageOp = std::variant<PlaceBoxes, SetBoxEdge, RemoveBoxes, UseAsBackground, UseAsElement, ReplaceMedia,
                             SetElementValue, InsertNewElement, RestyleBoxes, TypeInBox, InsertBoxUnder,
                             InsertTypedBox, ArrangeBox>;

enum class StageStep : std::uint8_t { Move, Resize, Edit };

struct StageExpansion {
  // None when the slide already draws what was asked.
  EditOps edits;
  // Where the elements that the gesture named are afterwards.
  Indices elements;
  StageStep step = StageStep::Edit;
  // The box that a new background had.
  std::optional<Rect> remember;
};

// Its kind is `not_found` when the named element is not there, and otherwise `invalid_argument`.
class StageOpError : public qlm_base::Error {
 public:
  static StageOpError no_element(std::uint32_t index);
  static StageOpError wrong_kind(const StageElement& named, StageElementKind found);
  static StageOpError draws_no_box(std::uint32_t index);
  static StageOpError not_offered();
  static StageOpError refused(BackgroundRefusal reason);
  static StageOpError refused(const std::string& sentence);

 private:
  using Error::Error;
};

// What a show's slides are drawn under. Borrowed for one expansion.
struct StageCascade {
  const ResolvedTheme& theme;
  const StyleOverride& deck;
  // The size at which a drawn box's words come out after fitting, when that can be measured.
  std::function<std::optional<float>(const TextElement&)> fitted_size;
};

// Throws StageOpError.
StageExpansion expand(const StageCascade& cascade, std::uint32_t slide_index, const Slide& slide,
                      const StageOp& op);

}  // namespace qlm_store::edit
