// The engine's one table of open documents. Every edit goes to a copy held here, and the autosave
// takes it to its file. The dispatcher owns it as a `Guarded<OpenDocuments>`, shared with the
// autosave; that lock is taken before the index lock, never after it.
#pragma once

#include "core/qlm-base/clock.h"
#include "core/qlm-store/open/open_document.h"
#include "core/qlm-store/open/unsaved.h"

namespace qlm_store {

class OpenDocuments {
 public:
  using Clock = std::function<std::uint64_t()>;
  // A clean document that nobody touches for longer than this is closed.
  static constexpr std::uint64_t idle_ns = 600'000'000'000;

  explicit OpenDocuments(Clock clock = qlm_base::now_ns) : clock_(std::move(clock)) {}
  OpenDocuments(const OpenDocuments&) = delete;
  OpenDocuments& operator=(const OpenDocuments&) = delete;

  std::uint64_t now_ns() const { return clock_(); }

  // The open document, touched now. One that is not open yet comes from `load`, which may throw.
  OpenDocument& open(DocumentKey key, const std::function<edit::Document()>& load);
  // Null when it is not open.
  OpenDocument* find(DocumentKey key);
  const OpenDocument* find(DocumentKey key) const;

  Unsaved unsaved() const;
  // Null unless the document has unsaved edits.
  edit::SharedDocument peek_dirty(DocumentKey key) const;
  std::vector<DocumentKey> dirty_keys() const;
  // For a document that is not open, a fresh number that matches none answered before.
  std::uint64_t read_revision(DocumentKey key);
  // Saved, for a document that is not open.
  SaveState save_state(DocumentKey key) const;

  std::optional<std::uint64_t> next_due_ns() const;
  // The documents to save now, each marked as being saved.
  std::vector<DocumentKey> take_due();
  // Answers where the save stands afterwards.
  SaveState retry_save_now(DocumentKey key);

  // A shell may be showing a history that these three drop, so their callers announce it.
  // Answers the closed documents that had a history.
  [[nodiscard]] std::vector<DocumentKey> evict_idle();
  // Each answers the history that went, or nothing when no document was closed.
  std::optional<UndoState> forget_if_clean(DocumentKey key);
  // Drops unsaved edits too, and a save of them that has not begun to write.
  std::optional<UndoState> discard(DocumentKey key);

 private:
  Clock clock_;
  std::uint64_t last_revision_ = 0;
  std::map<DocumentKey, OpenDocument> documents_;
};

}  // namespace qlm_store
