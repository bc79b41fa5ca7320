/*
 * Sorts a batch of wire operations by kind and hands it to the translation that can read it,
 * ending in plain edits. translate looks for strip gestures first, then rewrites a leading
 * separate or tidy, then branches on the document being a passage, then on stage gestures, and
 * otherwise converts the operations one by one. The rewrite can change the length of the operation
 * list, so it records the difference in the batch, and refusals use that to give the request's own
 * numbering.
 */
#include "core/qlm-ffi/dispatch/editing/batch/batch.h"

#include "core/qlm-domain/show/layout.h"
#include "core/qlm-ffi/dispatch/editing/batch/backdrop_loops.h"
#include "core/qlm-ffi/dispatch/editing/batch/wire_ops.h"
#include "core/qlm-ffi/dispatch/editing/reading.h"
#include "core/qlm-ffi/dispatch/library/playlist_references.h"
#include "core/qlm-proto/wire.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store::edit;

Slide rearranged_boxes(const Batch& batch, const Show& show, std::uint32_t index, bool separate) {
  const Slide& slide = slide_at(show, index);
  const auto result = separate ? show_theme(batch, show).styled_slide(show.style, slide).separated(slide)
                               : layout::tidied(slide);
  if (result) return *result;
  throw CommandError::invalid_arg(separate
                                      ? fmt::format("slide {} is not a text slide with words", index)
                                      : fmt::format("slide {} would not be a text slide in one box", index));
}

// Separating or tidying a slide's boxes becomes the replacement of the slide, so that the operations
// after it address the new boxes.
void rewrite_leading_separation(Batch& batch) {
  // The batch must hold at least one operation by now.
  const pb::EditOp& first = batch.ops[0];
  const bool separate = first.has_separate_boxes();
  if (!separate && !first.has_tidy_boxes()) return;
  const auto* show = std::get_if<Show>(&batch.document);
  if (!show) throw CommandError::invalid_arg("only a show's slides have boxes to arrange");

  const std::uint32_t index =
      separate ? first.separate_boxes().slide_index() : first.tidy_boxes().slide_index();
  const Slide result = rearranged_boxes(batch, *show, index, separate);
  WireOps rewritten;
  // An arrangement that changes nothing adds no operations, so a slide is not replaced by its
  // equal.
  if (result != show->slides[index]) {
    rewritten.Add()->mutable_remove_slide()->set_slide_index(index);
    auto& insert = *rewritten.Add()->mutable_insert_slide();
    insert.set_slide_index(index);
    *insert.mutable_slide() = qlm_proto::to_wire(result);
  }
  rewritten.Add(batch.ops.begin() + 1, batch.ops.end());
  // A changed slide gives two operations for one, so added is 1 and positions 0, 1, 2 stand for
  // request places 0, 0, 1. An unchanged slide gives none, so added is -1 and position 0 stands
  // for request place 1.
  batch.added = rewritten.size() - batch.ops.size();
  batch.ops = std::move(rewritten);
}

Translation plain_batch(Batch& batch) {
  Translation translation;
  for (int position = 0; position < batch.ops.size(); ++position) {
    // Edits the wire items in place, which has to come before plain_op converts them.
    if (pb::EditOp& op = batch.ops[position]; op.has_set_playlist_items()) {
      loop_new_backdrops(*batch.core.db(), batch.document, *op.mutable_set_playlist_items()->mutable_items());
    }
    translation.add(batch.request_position(position), plain_op(batch, position));
  }
  // Runs once the whole batch is converted, so an unreadable operation is refused before a missing
  // reference is.
  const auto* playlist = std::get_if<Playlist>(&batch.document);
  for (const EditOp& op : translation.ops) {
    if (const auto* set = std::get_if<SetPlaylistItems>(&op); set != nullptr && playlist != nullptr)
      refuse_missing_references(*batch.core.db(), set->items, *playlist);
  }
  return translation;
}

}  // namespace

Translation translate(Batch& batch) {
  // Comes first so that a strip gesture with company is refused by strip_batch, before any
  // rewriting.
  if (std::ranges::any_of(batch.ops, is_strip_op)) return strip_batch(batch);
  rewrite_leading_separation(batch);
  // A stage gesture on a passage also goes this way, and plain_op refuses it there.
  if (const auto* passage = std::get_if<LibraryPassage>(&batch.document))
    return passage_batch(batch, *passage);
  if (std::ranges::any_of(batch.ops, is_stage_op)) return stage_batch(batch);
  return plain_batch(batch);
}

EditOp plain_op(const Batch& batch, int position) {
  try {
    return op_from_wire(batch.ops[position]);
  } catch (const qlm_proto::ConversionError& error) {
    throw CommandError::invalid_arg(
        fmt::format("ops[{}]: this build cannot read this op: {}", batch.request_position(position),
                    error.what()));
  }
}

qlm_base::Error refusal_of_op(int position, const qlm_base::Error& refusal) {
  // The kind is kept, so a not-found stays a not-found and only its message gains the prefix.
  return {refusal.kind(), fmt::format("ops[{}]: {}", position, refusal.what())};
}

ResolvedTheme show_theme(const Batch& batch, const Show& show) {
  return resolver_over(batch.core, *batch.core.db(), batch.unsaved).show_cascade(show.theme);
}

}  // namespace qlm_ffi
