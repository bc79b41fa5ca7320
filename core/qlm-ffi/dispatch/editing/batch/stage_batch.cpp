// A batch with stage gestures. Each is expanded against the show as the operations before it leave it.
#include "core/qlm-ffi/dispatch/editing/batch/batch.h"
#include "core/qlm-ffi/dispatch/editing/batch/wire_ops.h"
#include "core/qlm-ffi/dispatch/editing/reading.h"
#include "core/qlm-ffi/dispatch/editing/text_lines.h"
#include "core/qlm-ffi/dispatch/editing/wire_enums.h"
#include "core/qlm-ffi/dispatch/media_fit.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-store/edit/apply.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store::edit;
using Op = pb::EditOp;

[[noreturn]] void refuse_unset(std::string_view field) {
  throw CommandError::invalid_arg(fmt::format("{} is unset", field));
}

// Turns a wire number into the domain enum. The caller supplies the whole message, so that the
// refusal can name its own field.
template <typename Enum>
Enum named(int number, const std::string& otherwise) {
  const auto value = qlm_proto::enum_from_wire<Enum>(number);
  if (!value) throw CommandError::invalid_arg(otherwise);
  return *value;
}

// Checks the kind only. No slide is at hand here, so the index goes on as sent.
StageElement stage_element(const Op::StageElement& wire, std::string_view field) {
  const auto kind = qlm_proto::enum_from_wire<StageElementKind>(wire.kind());
  if (kind) return {wire.element_index(), *kind};
  throw CommandError::invalid_arg(
      fmt::format("{}: element {} names no kind; a stage edit names the kind the shell saw", field,
                  wire.element_index()));
}

// Works for any message with an element field. The presence test comes first because an absent
// element would read as a default one, with index 0.
StageElement element_of(const auto& op, std::string_view field) {
  if (!op.has_element()) refuse_unset(field);
  return stage_element(op.element(), field);
}

// An empty list is refused; otherwise the elements keep the order in which they were sent, repeats
// included.
std::vector<StageElement> elements_of(const auto& op) {
  if (op.elements().empty()) throw CommandError::invalid_arg("a stage edit of boxes names at least one");
  std::vector<StageElement> elements;
  for (const Op::StageElement& element : op.elements())
    elements.push_back(stage_element(element, "elements"));
  return elements;
}

// Reads the gestures off the wire.
struct GestureReader {
  LiveDispatcher& core;

  // Refuses a file that a picture or video box cannot show.
  bool is_video(MediaId media, std::string_view field) const {
    // Refused before the catalogue is asked, so that an unset field is not reported as a file the
    // library lacks.
    if (!media) throw CommandError::invalid_arg(fmt::format("{} is 0, which names no file", field));
    const CatalogueRows rows = catalogue_rows_in(*core.db(), {media});
    if (rows.empty())
      throw CommandError::not_found(fmt::format("media {}, which the library does not hold", media));
    const MediaKind kind = rows.at(media).item.kind;
    // Sounds are refused here, so false means a file that is neither a sound nor a video.
    if (kind == MediaKind::Audio) {
      throw CommandError::invalid_arg(
          fmt::format("media {} is a sound; a picture or video box shows a picture or video", media));
    }
    return kind == MediaKind::Video;
  }

  StageOp read(const Op::PlaceBoxes& wire) const {
    auto elements = elements_of(wire);
    // An absent frame would otherwise read as a default one, and the boxes would be placed by
    // numbers that were never sent.
    if (!wire.has_from()) refuse_unset("place_boxes.from");
    if (!wire.has_to()) refuse_unset("place_boxes.to");
    return PlaceBoxes{std::move(elements), qlm_proto::from_wire(wire.from()),
                      qlm_proto::from_wire(wire.to())};
  }

  StageOp read(const Op::SetBoxEdge& wire) const {
    const auto edge = named<BoxEdge>(wire.edge(), "set_box_edge.edge names no edge");
    return SetBoxEdge{element_of(wire, "set_box_edge.element"), edge, wire.percent()};
  }

  StageOp read(const Op::ReplaceMedia& wire) const {
    const MediaId media{wire.media()};
    // Whether the file is a video comes from the catalogue, not from the request, and the lookup
    // also refuses a missing file or a sound.
    return ReplaceMedia{element_of(wire, "replace_media.element"), media,
                        is_video(media, "replace_media.media")};
  }

  StageOp read(const Op::SetElementValue& wire) const {
    SetElementValue op{element_of(wire, "set_element_value.element"),
                       named<ElementSetting>(wire.setting(), "set_element_value.setting names no setting")};
    if (!wire.has_value()) refuse_unset("set_element_value.value");
    // Stage gestures do not pass through plain_op, which turns conversion errors into refusals for
    // plain operations, so it is done here.
    try {
      op.value = value_from_wire(wire.value());
    } catch (const qlm_proto::ConversionError& error) {
      throw CommandError::invalid_arg(fmt::format("set_element_value.value: {}", error.what()));
    }
    return op;
  }

  StageOp read(const Op::InsertNewElement& wire) const {
    InsertNewElement op{.kind = named<StageElementKind>(wire.kind(), "insert_new_element.kind names no kind"),
                        .timer = TimerId{wire.timer()}};
    // For other kinds the wire's media is not read, and op.media keeps its default.
    if (op.kind == StageElementKind::Picture || op.kind == StageElementKind::Video) {
      op.media = MediaId{wire.media()};
      // The file has to match the kind asked for: a video file with kind Picture compares true
      // with false and is refused, and so is a picture with kind Video.
      if (is_video(op.media, "insert_new_element.media") != (op.kind == StageElementKind::Video)) {
        throw CommandError::invalid_arg(
            fmt::format("media {} is not the {} insert_new_element.kind names", op.media, name_of(op.kind)));
      }
    }
    // Leaving the placement unspecified is allowed and keeps the default of InsertNewElement.
    // Another number has to name a placement.
    if (wire.placement() != Op::InsertNewElement::PLACEMENT_UNSPECIFIED) {
      op.placement = named<Placement>(wire.placement(), "insert_new_element.placement names no placement");
    }
    return op;
  }

  StageOp read(const Op::RestyleBoxes& wire) const {
    // The look is converted whole, while fields lists the parts of it that the request names. A
    // number that names no field refuses the gesture instead of being skipped.
    RestyleBoxes op{.look = convert(wire.look(), "restyle_boxes.look")};
    for (const int field : wire.fields())
      op.fields.push_back(named<LookField>(field, "restyle_boxes.fields names no field"));
    op.elements = elements_of(wire);
    return op;
  }

  StageOp read(const Op::ArrangeBox& wire) const {
    const auto toward = named<Toward>(wire.toward(), "arrange_box.toward names no way");
    return ArrangeBox{element_of(wire, "arrange_box.element"), toward};
  }

  StageOp read(const Op::InsertTypedBox& wire) const {
    // The flag decides whether there is a prompt, not the prompt's value, so a prompt of 0 stays
    // distinct from none.
    return InsertTypedBox{wire.words(), wire.at_prompt() ? std::optional(wire.prompt()) : std::nullopt};
  }

  StageOp read(const Op::RemoveBoxes& wire) const { return RemoveBoxes{elements_of(wire)}; }
  StageOp read(const Op::UseAsBackground& wire) const {
    return UseAsBackground{element_of(wire, "use_as_background.element")};
  }
  // Nothing is read from the message; expanded fills in the remembered box, which needs the slide.
  StageOp read(const Op::UseAsElement&) const { return UseAsElement{}; }
  StageOp read(const Op::TypeInBox& wire) const {
    return TypeInBox{element_of(wire, "type_in_box.element"), wire.words()};
  }
  StageOp read(const Op::InsertBoxUnder& wire) const {
    return InsertBoxUnder{element_of(wire, "insert_box_under.element")};
  }

  // The gesture, and the index of the slide that it is made on.
  std::pair<StageOp, std::uint32_t> operator()(const Op& op) const {
    // Overloading on the message type picks the read. Each message carries its own slide_index,
    // which is paired with the gesture here.
    const auto arm = [this](const auto& wire) { return std::pair(read(wire), wire.slide_index()); };
    switch (op.kind_case()) {
      case Op::kPlaceBoxes: return arm(op.place_boxes());
      case Op::kSetBoxEdge: return arm(op.set_box_edge());
      case Op::kRemoveBoxes: return arm(op.remove_boxes());
      case Op::kUseAsBackground: return arm(op.use_as_background());
      case Op::kUseAsElement: return arm(op.use_as_element());
      case Op::kReplaceMedia: return arm(op.replace_media());
      case Op::kSetElementValue: return arm(op.set_element_value());
      case Op::kInsertNewElement: return arm(op.insert_new_element());
      case Op::kRestyleBoxes: return arm(op.restyle_boxes());
      case Op::kTypeInBox: return arm(op.type_in_box());
      case Op::kInsertBoxUnder: return arm(op.insert_box_under());
      case Op::kInsertTypedBox: return arm(op.insert_typed_box());
      // Stands for arrange_box, the one stage kind without a case above. The caller must have
      // tested is_stage_op, since an operation of another kind would be read here as an empty
      // arrange_box.
      default: return arm(op.arrange_box());
    }
  }
};

// Reads one gesture and expands it against the show passed in, which must already hold the effect
// of the operations before it. Changes the batch's remembered boxes but not the show.
StageExpansion expanded(Batch& batch, const Op& wire, const ResolvedTheme& theme, const Show& show) {
  auto [gesture, slide_index] = GestureReader{batch.core}(wire);
  const Slide& slide = slide_at(show, slide_index);
  if (auto* back = std::get_if<UseAsElement>(&gesture)) {
    // Taking the box out of the batch's map means that it is used once. The key is the slide's id,
    // so a box is still found after the slide has moved. Without one, remembered stays unset and
    // expand decides what to do.
    if (const auto box = batch.remembered.extract(slide.id)) back->remembered = box.mapped();
  }
  // Lets expand ask for the fitted size of a text without knowing the dispatcher; it is measured
  // under the same theme that expand is given.
  const auto measure = [&](const TextElement& text) { return fitted_size(batch.core, theme, text); };
  StageExpansion expansion = expand({theme, show.style, measure}, slide_index, slide, gesture);
  // Replaces a box remembered earlier for this slide, and a later gesture in the same batch
  // already finds the new one.
  if (expansion.remember) batch.remembered[slide.id] = *expansion.remember;
  return expansion;
}

// The answer names the last gesture's elements, and the kind of step that all the gestures make.
void note_gesture(pb::ApplyEditResponse& answer, const StageExpansion& expansion) {
  // Assign replaces the list, so the elements of earlier gestures do not pile up.
  answer.mutable_elements()->Assign(expansion.elements.begin(), expansion.elements.end());
  const auto step = qlm_proto::to_wire(expansion.step);
  // The first gesture finds the step unspecified and sets its own. A second of the same kind
  // leaves it, and a different one makes it STEP_EDIT. From then on it stays STEP_EDIT, since a
  // third gesture either differs from that or is that.
  const bool mixed = answer.step() != pb::ApplyEditResponse::STEP_UNSPECIFIED && answer.step() != step;
  answer.set_step(mixed ? pb::ApplyEditResponse::STEP_EDIT : step);
}

}  // namespace

Translation stage_batch(Batch& batch) {
  const auto* show = std::get_if<Show>(&batch.document);
  if (!show) throw CommandError::invalid_arg("a stage edit is a show's; this document is not one");
  // Resolved once for the batch, because show_theme takes the index lock.
  const ResolvedTheme theme = show_theme(batch, *show);

  Translation translation;
  // Most batches are one gesture, which needs no copy.
  std::optional<Document> working;
  for (int position = 0; position < batch.ops.size(); ++position) {
    // Counted as in the request, so refusals and recorded positions agree even after a leading
    // separation was rewritten.
    const int named = batch.request_position(position);
    EditOps edits;
    if (is_stage_op(batch.ops[position])) {
      StageExpansion expansion =
          for_op(named, [&] { return expanded(batch, batch.ops[position], theme, *show); });
      note_gesture(translation.answer, expansion);
      edits = std::move(expansion.edits);
    } else {
      edits.push_back(plain_op(batch, position));
    }

    // Only a later stage gesture needs to see these edits. In a batch of plain, gesture, plain,
    // the first operation is applied to the copy and the other two are not.
    if (std::any_of(batch.ops.begin() + position + 1, batch.ops.end(), is_stage_op)) {
      // The copy is made once and show is pointed at it. Later edits change that same copy, so the
      // pointer stays good and the next gesture reads the updated slides.
      if (!working) show = &std::get<Show>(working.emplace(batch.document));
      // Has to run while edits still holds its contents, as the loop below moves them out. A
      // failure is reported against this operation.
      for_op(named, [&] { apply_remapping(*working, edits); });
    }
    // Every edit of an expansion gets the gesture's own position: three edits from ops[1] are
    // recorded as 1, 1, 1.
    for (EditOp& edit : edits) translation.add(named, std::move(edit));
  }
  return translation;
}

}  // namespace qlm_ffi
