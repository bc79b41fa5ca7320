/*
 * Brings older payloads to their present form, guards unsaved edits against whole-document writes,
 * and turns store errors into reasons that a caller can report. When a resolution fails as
 * corrupt, the show it was for is read again by itself, so that the refusal can say what is wrong
 * with it.
 */
#include "core/qlm-ffi/dispatch/stored_documents.h"

#include <cerrno>

#include "core/qlm-store/queries/playlists.h"
#include "core/qlm-store/queries/themes.h"

namespace qlm_ffi {

using namespace qlm_store;

namespace {

void refuse_if_show_is_at_fault(const Library& library, Db& db, qlm_domain::ShowId id) {
  Stored<pb::ShowDocument> stored;
  try {
    stored = Shows::get(library.root(), db, id);
  } catch (const StoreError&) {
    return;  // The file itself will not read, which the first failure already says.
  }
  const std::string complaint = fmt::format("show {} cannot be read", id);
  if (!stored.has_payload()) throw CommandError::invalid_arg(complaint + ": it holds no show");
  // The converted show is dropped; the call is made for the refusal it throws. If it converts, the
  // caller rethrows its first error.
  convert(upgraded(stored.payload()), complaint);
}

}  // namespace

pb::Show upgraded(pb::Show show) {
  if (!show.has_canvas()) *show.mutable_canvas() = qlm_proto::to_wire(qlm_domain::CanvasAspect{16, 9});
  return show;
}

pb::Playlist upgraded(pb::Playlist playlist) { return playlists::upgraded_payload(std::move(playlist)); }

pb::Theme upgraded(pb::Theme theme) { return themes::upgraded_payload(std::move(theme)); }

void refuse_if_unsaved(const OpenDocuments& open, DocumentKey key) {
  if (!open.peek_dirty(key)) return;
  throw CommandError::busy(fmt::format(
      "{} {} has unsaved edits, and writing it whole would discard them — try again once they are saved",
      info_of(key.kind).noun, key.id));
}

pb::RowFailure::Reason row_failure_reason(const StoreError& error) {
  using Variant = StoreError::Variant;
  if (error.is_not_found() || error.error_number() == ENOENT) return pb::RowFailure::REASON_MISSING_FILE;
  // The error number is asked before the variant, so a denied permission is reported as one
  // whatever variant the error has.
  if (error.error_number() == EACCES || error.error_number() == EPERM) {
    return pb::RowFailure::REASON_PERMISSION_DENIED;
  }
  if (error.variant() == Variant::Corrupt) return pb::RowFailure::REASON_CORRUPT;
  if (error.variant() == Variant::Version) return pb::RowFailure::REASON_VERSION;
  return pb::RowFailure::REASON_UNREADABLE;
}

void rethrow_unreadable_show(const Library& library, Db& db, DocumentKey key) {
  try {
    // Raises the exception that the caller is handling; with none in flight this would end the
    // program.
    throw;
  } catch (const StoreError& error) {
    if (key.kind == DocKind::Show && error.variant() == StoreError::Variant::Corrupt) {
      refuse_if_show_is_at_fault(library, db, qlm_domain::ShowId{key.id});
    }
    throw;
  }
}

}  // namespace qlm_ffi
