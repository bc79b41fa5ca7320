// A slide-strip edit, which is the only operation of its batch and names its own undo step.
#include "core/qlm-ffi/dispatch/editing/batch/batch.h"
#include "core/qlm-ffi/dispatch/editing/reading.h"
#include "core/qlm-ffi/dispatch/editing/strip_read.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store::edit;
using Op = pb::EditOp;

// The slide that slide_at returns is not used. The lookup is there to refuse a place outside the
// show before the strip code gets it.
Indices places_in(const Show& show, const google::protobuf::RepeatedField<std::uint32_t>& places) {
  for (const std::uint32_t place : places) slide_at(show, place);
  return qlm_proto::to_vector(places);
}

StripEdit move(const Show& show, const Op::MoveSlides& op) {
  const StripPicks picks = picks_from_wire(op.picks());
  // A step other than 0 wins and gap is not read; with step 0 the slides go to the gap.
  return op.step() != 0 ? strip::nudge(show.slides, picks, op.step())
                        : strip::move_to(show.slides, picks, op.gap());
}

StripEdit paste(const Show& show, const Op::PasteSlides& op, const MintSlideId& mint) {
  std::vector<Slide> clipboard;
  // The slides come whole from the request, not from the show, so each is converted and a refusal
  // names the field.
  for (const pb::Slide& slide : op.slides()) clipboard.push_back(convert(slide, "paste_slides.slides"));
  return strip::paste(show.slides, picks_from_wire(op.picks()), std::move(clipboard), mint);
}

StripEdit set_transition(const Show& show, const Op::SetSlidesTransition& op) {
  // An absent transition is passed on as empty rather than refused.
  std::optional<Transition> transition;
  if (op.has_transition()) transition = convert(op.transition(), "set_slides_transition.transition");
  return strip::set_transition(show.slides, places_in(show, op.slides()), transition);
}

StripEdit strip_edit(const Batch& batch, const Show& show, const Op& op) {
  // Handed to duplicate and paste, the two edits that put in further slides and so need ids.
  const auto mint = [&] { return batch.core.mint<SlideId>(); };
  switch (op.kind_case()) {
    case Op::kMoveSlides: return move(show, op.move_slides());
    case Op::kDuplicateSlides:
      return strip::duplicate(show.slides, picks_from_wire(op.duplicate_slides().picks()), mint);
    case Op::kPasteSlides: return paste(show, op.paste_slides(), mint);
    case Op::kRemoveSlides:
      return strip::remove(show.slides, picks_from_wire(op.remove_slides().picks()),
                           op.remove_slides().cut() ? StripVerb::Cut : StripVerb::Delete);
    case Op::kFillSlides:
      // Fill works from style rows read with the unsaved documents, where the other edits take the
      // show's slides.
      return strip::fill(slide_style_rows(batch.core, batch.unsaved, show.id),
                         places_in(show, op.fill_slides().slides()),
                         qlm_proto::from_wire(op.fill_slides().color()));
    // Stands for set_slides_transition, the one strip kind without a case above, so the caller
    // must pass a strip operation.
    default: return set_transition(show, op.set_slides_transition());
  }
}

}  // namespace

Translation strip_batch(const Batch& batch) {
  const auto* show = std::get_if<Show>(&batch.document);
  if (!show) throw CommandError::invalid_arg("a strip edit is a show's; this document is not one");
  // translate comes here when any operation is a strip one, so with a single operation ops[0] must
  // be it.
  if (batch.ops.size() > 1) throw CommandError::invalid_arg("a strip edit is the only op of its batch");

  StripEdit edit = strip_edit(batch, *show, batch.ops[0]);
  // Only the edits and the label are filled in; the answer starts empty and is completed below.
  Translation translation{std::move(edit.ops), std::move(edit.label)};
  // The picks are answered only when the edit gives some, so their absence can be told from an
  // empty set.
  if (edit.picks) *translation.answer.mutable_picks() = picks_to_wire(*edit.picks);
  // The two fields are set together, so an answer without a removal has neither.
  if (!edit.removed.empty()) {
    translation.answer.set_removed(edit.removed);
    translation.answer.set_removed_action("removed");
  }
  return translation;
}

}  // namespace qlm_ffi
