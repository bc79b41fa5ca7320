/*
 * Holds one document's edited copy and decides when it should next be saved. `apply`, `undo` and
 * `redo` all end in `land`, which swaps in the changed copy, draws a new revision and starts or
 * extends the pending save. A save calls `mark_saving`, takes a `ticket`, and ends in one of
 * `mark_saved`, `mark_save_skipped` or `mark_save_failed`. The document is dirty exactly while
 * `pending_` holds a value.
 */
#include "core/qlm-store/open/open_document.h"

#include "core/qlm-base/saturating.h"

namespace qlm_store {
namespace {

using qlm_base::saturating_add;

// After the first failure, the second, and every later one.
constexpr std::array<std::uint64_t, 3> retry_delays_ns{1'000'000'000, 4'000'000'000, 16'000'000'000};

}  // namespace

OpenDocument::OpenDocument(edit::SharedDocument document, std::uint64_t& last_revision, std::uint64_t now_ns)
    : edited_(std::move(document)),
      last_revision_(last_revision),
      revision_(++last_revision),
      touched_ns_(now_ns) {}

// Puts the floor above the revision of every ticket handed out. The tickets share ownership of the
// floor, so they can still read it once this is gone.
OpenDocument::~OpenDocument() { save_floor_->store(std::numeric_limits<std::uint64_t>::max()); }

SaveState OpenDocument::save_state() const {
  if (!pending_) return SaveState::Saved;
  return pending_->failures > 0 ? SaveState::Failed : SaveState::Dirty;
}

void OpenDocument::apply(Edit edit, std::uint64_t now_ns, const EditCheck& check) {
  if (edit.ops.empty()) return;
  edit::Document copy = *edited_;
  edit::AppliedBatch batch = edit::apply_remapping(copy, std::move(edit.ops));
  // Runs before the history and the document change, so a refusal has nothing to roll back.
  if (check) check(*edited_, copy);
  history_.push({std::move(edit.label), std::move(batch), std::move(edit.coalesce_key), now_ns});
  land(std::move(copy), now_ns);
}

std::optional<std::string> OpenDocument::undo(std::uint64_t now_ns) {
  const UndoStep* step = history_.next_undo();
  if (!step) return std::nullopt;
  edit::Document copy = *edited_;
  // Last operation first: a step that did A and then B must take back B before A.
  edit::EditOps inverse(step->batch.inverse.rbegin(), step->batch.inverse.rend());
  for (edit::EditOp& op : inverse) edit::apply_op(copy, op);
  history_.undone();
  // Undoing counts as an edit, so the document turns dirty even if it now matches its file.
  land(std::move(copy), now_ns);
  return step->label;
}

std::optional<std::string> OpenDocument::redo(std::uint64_t now_ns) {
  const UndoStep* step = history_.next_redo();
  if (!step) return std::nullopt;
  edit::Document copy = *edited_;
  // Takes each operation by value, so the recorded batch stays as it was for a later redo.
  for (edit::EditOp op : step->batch.forward) edit::apply_op(copy, op);
  history_.redone();
  land(std::move(copy), now_ns);
  return step->label;
}

void OpenDocument::land(edit::Document document, std::uint64_t now_ns) {
  edited_ = std::make_shared<const edit::Document>(std::move(document));
  // Later edits keep the first time, and also any retry time and failure count, so typing on does
  // not hasten a retry.
  if (!pending_) pending_ = PendingSave{.first_dirty_ns = now_ns};
  pending_->last_edit_ns = now_ns;
  revision_ = ++last_revision_;
  touched_ns_ = now_ns;
}

std::optional<std::uint64_t> OpenDocument::due_ns() const {
  if (!pending_ || pending_->saving) return std::nullopt;
  // A retry time overrides both limits. Otherwise a lone edit at 0 s is due at 2 s, while edits
  // made every second from 0 s are due at 10 s.
  return pending_->retry_at_ns.value_or(
      std::min(saturating_add(pending_->first_dirty_ns, save_at_latest_ns),
               saturating_add(pending_->last_edit_ns, save_after_pause_ns)));
}

void OpenDocument::mark_saving() {
  if (pending_) pending_->saving = true;
}

std::optional<SaveTicket> OpenDocument::ticket() const {
  if (!pending_) return std::nullopt;
  return SaveTicket{edited_, revision_, pending_->last_edit_ns, save_floor_};
}

void OpenDocument::mark_saved(const SaveTicket& ticket) {
  if (!pending_) return;
  if (ticket.revision == revision_) {
    pending_.reset();
  } else {
    // Edited during the save. With a ticket whose last edit was at 3 s and a newer edit at 5 s,
    // the next save is due at 7 s. The fresh record also clears the failures and the saving mark.
    pending_ = PendingSave{.first_dirty_ns = ticket.last_edit_ns, .last_edit_ns = pending_->last_edit_ns};
  }
}

void OpenDocument::mark_save_skipped() {
  if (pending_) pending_->saving = false;
}

void OpenDocument::mark_save_failed(std::uint64_t now_ns) {
  if (!pending_) return;
  const std::size_t attempt = std::min<std::size_t>(pending_->failures, retry_delays_ns.size() - 1);
  pending_->retry_at_ns = saturating_add(now_ns, retry_delays_ns[attempt]);
  // Saturates, because a count wrapped to zero would read as `Dirty`.
  pending_->failures = saturating_add(pending_->failures, 1);
  pending_->saving = false;
}

void OpenDocument::retry_save_now(std::uint64_t now_ns) {
  if (save_state() == SaveState::Failed && !pending_->saving) pending_->retry_at_ns = now_ns;
}

}  // namespace qlm_store
