// Turning one ApplyEdit request's operations into plain edits of the open document. It runs under
// the open documents' lock, changes nothing, and either answers the whole batch or refuses it.
#pragma once

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/editing/remembered_boxes.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-proto/messages.h"
#include "core/qlm-store/edit/stage/stage_ops.h"
#include "core/qlm-store/edit/strip/strip_edits.h"
#include "core/qlm-store/open/unsaved.h"

namespace qlm_ffi {

using WireOps = google::protobuf::RepeatedPtrField<pb::EditOp>;

struct Batch {
  LiveDispatcher& core;
  // Includes the document itself, so that a resolver reads the copy being edited.
  const qlm_store::Unsaved& unsaved;
  const qlm_store::edit::Document& document;
  // A copy of the request's, which the translation may rewrite.
  WireOps ops;
  // Those of this show, which stage gestures read and change.
  RememberedBoxes::OfShow remembered;
  // How many more operations `ops` holds than the request did, once a leading separation is rewritten.
  int added = 0;

  // Where the operation at `position` of `ops` stood in the request, which is what a refusal names.
  [[nodiscard]] int request_position(int position) const { return std::max(position - added, 0); }
};

struct Translation {
  qlm_store::edit::EditOps ops;
  // The strip names its own undo steps.
  std::optional<std::string> label;
  // What stage and strip gestures have to say in the answer.
  pb::ApplyEditResponse answer;
  // For each of `ops`, where in the request it came from. A strip edit, being alone, needs none.
  std::vector<int> positions;

  void add(int position, qlm_store::edit::EditOp op) {
    ops.push_back(std::move(op));
    positions.push_back(position);
  }
};

[[nodiscard]] Translation translate(Batch& batch);

// The kinds of batch.
[[nodiscard]] Translation strip_batch(const Batch& batch);
[[nodiscard]] Translation stage_batch(Batch& batch);
[[nodiscard]] Translation passage_batch(const Batch& batch, qlm_domain::LibraryPassage working);

// The plain operation at `position`.
[[nodiscard]] qlm_store::edit::EditOp plain_op(const Batch& batch, int position);
// The theme in force for a show. Takes the index lock.
[[nodiscard]] qlm_domain::ResolvedTheme show_theme(const Batch& batch, const qlm_domain::Show& show);

// The same refusal, naming the operation that it is about.
[[nodiscard]] qlm_base::Error refusal_of_op(int position, const qlm_base::Error& refusal);

// Runs `work`, and says in any refusal which operation of the batch it is about.
template <typename Work>
auto for_op(int position, Work work) {
  try {
    return work();
  } catch (const qlm_base::Error& error) {
    if (!is_refusal(error)) throw;
    throw refusal_of_op(position, error);
  }
}

}  // namespace qlm_ffi
