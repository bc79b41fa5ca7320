// A document that an editor has touched: its edited copy, its history and its pending save.
// OpenDocuments owns it, and that table's lock guards it.
#pragma once

#include <atomic>
#include <functional>

#include "core/qlm-store/events.h"
#include "core/qlm-store/open/undo_stack.h"

namespace qlm_store {

// All that the document events tell. Comparing one from before a change with one from after says
// which of them to publish.
struct DocumentStatus {
  UndoState undo;
  std::uint64_t revision = 0;
  SaveState save_state = SaveState::Saved;
  bool operator==(const DocumentStatus&) const = default;
};

// What one request asks for: one undo step.
struct Edit {
  edit::EditOps ops;
  std::string label;
  std::string coalesce_key;
};

// Sees the outcome of an edit before it lands, and refuses it by throwing.
using EditCheck = std::function<void(const edit::Document& before, const edit::Document& after)>;

// One revision on its way to the file. It is written without the table's lock, so meanwhile a newer
// one may be written or the document discarded; whoever holds the index lock asks before writing.
struct SaveTicket {
  edit::SharedDocument document;
  std::uint64_t revision = 0;
  std::uint64_t last_edit_ns = 0;
  // Shared with the open document: no revision below this may be written.
  std::shared_ptr<std::atomic<std::uint64_t>> floor;

  bool is_stale() const { return revision < floor->load(); }
};

class OpenDocument {
 public:
  // A document is saved after a pause in the edits, or at the latest when they have gone on this long.
  static constexpr std::uint64_t save_after_pause_ns = 2'000'000'000;
  static constexpr std::uint64_t save_at_latest_ns = 10'000'000'000;

  // Revisions are drawn from the table's counter, which outlives this.
  OpenDocument(edit::SharedDocument document, std::uint64_t& last_revision, std::uint64_t now_ns);
  OpenDocument(const OpenDocument&) = delete;
  OpenDocument& operator=(const OpenDocument&) = delete;
  // Saves that are still on their way become stale.
  ~OpenDocument();

  const edit::SharedDocument& edited() const { return edited_; }
  std::uint64_t revision() const { return revision_; }
  UndoState undo_state() const { return history_.state(); }
  SaveState save_state() const;
  DocumentStatus status() const { return {undo_state(), revision_, save_state()}; }
  bool is_dirty() const { return pending_.has_value(); }

  // These three change a copy and swap it in, so whatever they throw (EditError, or what the check
  // does) leaves everything as it was. An edit without operations does nothing.
  void apply(Edit edit, std::uint64_t now_ns, const EditCheck& check = {});
  // Each answers the label of the step it took, or nothing when there was none.
  std::optional<std::string> undo(std::uint64_t now_ns);
  std::optional<std::string> redo(std::uint64_t now_ns);

  void touch(std::uint64_t now_ns) { touched_ns_ = now_ns; }
  std::uint64_t touched_ns() const { return touched_ns_; }

  // Nothing while it is clean, or is being saved.
  std::optional<std::uint64_t> due_ns() const;
  // Keeps it from falling due again until that save has ended.
  void mark_saving();
  // Nothing when it is clean.
  std::optional<SaveTicket> ticket() const;
  bool issued(const SaveTicket& ticket) const { return ticket.floor == save_floor_; }
  // It stays dirty if it was edited after the ticket was taken.
  void mark_saved(const SaveTicket& ticket);
  void mark_save_skipped();
  void mark_save_failed(std::uint64_t now_ns);
  // Brings the next attempt forward, if the last one failed and none is running.
  void retry_save_now(std::uint64_t now_ns);

 private:
  struct PendingSave {
    std::uint64_t first_dirty_ns = 0;
    std::uint64_t last_edit_ns = 0;
    std::optional<std::uint64_t> retry_at_ns;
    std::uint32_t failures = 0;
    bool saving = false;
  };

  void land(edit::Document document, std::uint64_t now_ns);

  edit::SharedDocument edited_;
  UndoStack history_;
  std::optional<PendingSave> pending_;
  std::uint64_t& last_revision_;
  std::uint64_t revision_;
  std::uint64_t touched_ns_;
  std::shared_ptr<std::atomic<std::uint64_t>> save_floor_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace qlm_store
