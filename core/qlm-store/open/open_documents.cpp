/*
 * Finds, opens and closes documents by key, and picks those whose save is due. The autosave sleeps
 * until `next_due_ns`, then claims work with `take_due`. All documents draw revisions from one
 * counter, so a document closed and opened again does not repeat an old number. Callers hold the
 * table's lock throughout, and a pointer or reference from here is good only until its document is
 * closed.
 */
#include "core/qlm-store/open/open_documents.h"

#include "core/qlm-base/saturating.h"

namespace qlm_store {

OpenDocument& OpenDocuments::open(DocumentKey key, const std::function<edit::Document()>& load) {
  if (OpenDocument* document = find(key)) {
    document->touch(now_ns());
    return *document;
  }
  // Loaded before anything is inserted, so a `load` that throws leaves the table unchanged.
  auto loaded = std::make_shared<const edit::Document>(load());
  return documents_.try_emplace(key, std::move(loaded), last_revision_, now_ns()).first->second;
}

OpenDocument* OpenDocuments::find(DocumentKey key) {
  return const_cast<OpenDocument*>(std::as_const(*this).find(key));
}

const OpenDocument* OpenDocuments::find(DocumentKey key) const {
  const auto found = documents_.find(key);
  return found == documents_.end() ? nullptr : &found->second;
}

Unsaved OpenDocuments::unsaved() const {
  Unsaved unsaved;
  for (const auto& [key, document] : documents_) {
    if (document.is_dirty()) unsaved.hold(document.edited());
  }
  return unsaved;
}

edit::SharedDocument OpenDocuments::peek_dirty(DocumentKey key) const {
  const OpenDocument* document = find(key);
  return document && document->is_dirty() ? document->edited() : nullptr;
}

std::vector<DocumentKey> OpenDocuments::dirty_keys() const {
  std::vector<DocumentKey> keys;
  for (const auto& [key, document] : documents_) {
    if (document.is_dirty()) keys.push_back(key);
  }
  return keys;
}

std::uint64_t OpenDocuments::read_revision(DocumentKey key) {
  const OpenDocument* document = find(key);
  // Uses up a number, so two calls for the same closed document give different answers.
  return document ? document->revision() : ++last_revision_;
}

SaveState OpenDocuments::save_state(DocumentKey key) const {
  const OpenDocument* document = find(key);
  return document ? document->save_state() : SaveState::Saved;
}

std::optional<std::uint64_t> OpenDocuments::next_due_ns() const {
  std::optional<std::uint64_t> earliest;
  for (const auto& [key, document] : documents_) {
    const auto due = document.due_ns();
    if (due && (!earliest || *due < *earliest)) earliest = due;
  }
  return earliest;
}

std::vector<DocumentKey> OpenDocuments::take_due() {
  const std::uint64_t now = now_ns();
  std::vector<DocumentKey> keys;
  for (auto& [key, document] : documents_) {
    if (const auto due = document.due_ns(); due && *due <= now) {
      // Marked in the same pass that picks it, since `due_ns` then answers nothing and the next
      // round cannot hand out the same save twice.
      document.mark_saving();
      keys.push_back(key);
    }
  }
  return keys;
}

SaveState OpenDocuments::retry_save_now(DocumentKey key) {
  // Only moves the due time; the save itself waits for `take_due`.
  if (OpenDocument* document = find(key)) document->retry_save_now(now_ns());
  return save_state(key);
}

std::vector<DocumentKey> OpenDocuments::evict_idle() {
  const std::uint64_t now = now_ns();
  std::vector<DocumentKey> dropped_histories;
  std::erase_if(documents_, [&](const auto& entry) {
    const auto& [key, document] = entry;
    // Unsaved edits keep a document open however long it idles. One idle for exactly `idle_ns`
    // stays as well.
    if (document.is_dirty() || qlm_base::saturating_sub(now, document.touched_ns()) <= idle_ns) return false;
    if (!document.undo_state().is_empty()) dropped_histories.push_back(key);
    return true;
  });
  return dropped_histories;
}

std::optional<UndoState> OpenDocuments::forget_if_clean(DocumentKey key) {
  // `peek_dirty` is also null for a document that is not open; `discard` then finds nothing and
  // answers nothing.
  return peek_dirty(key) ? std::nullopt : discard(key);
}

std::optional<UndoState> OpenDocuments::discard(DocumentKey key) {
  // The extracted node keeps the document alive while its history is read. It is destroyed on
  // return, which turns its outstanding tickets stale.
  const auto node = documents_.extract(key);
  return node ? std::optional(node.mapped().undo_state()) : std::nullopt;
}

}  // namespace qlm_store
