// Writing an edited copy to its file and its index row. The caller holds the index lock.
// Failures throw StoreError.
#pragma once

#include "core/qlm-store/index/db.h"
#include "core/qlm-store/library/library.h"
#include "core/qlm-store/open/open_documents.h"

namespace qlm_store {

// False, with nothing written, when the ticket is stale. A document that has left the library is
// never written back: that is NotFound.
bool save_edited(const Library& library, Db& db, const SaveTicket& ticket);

// For a command that must work on the file, and so holds the table's lock too: writes the document's
// unsaved edits, if it has any. It raises no event and leaves the document marked as it was.
void save_unsaved(const Library& library, Db& db, const OpenDocuments& open, DocumentKey key);

}  // namespace qlm_store
