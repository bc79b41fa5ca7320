// Carrying out edit operations. The caller holds the document alone; any thread.
#pragma once

#include "core/qlm-store/edit/edit_error.h"
#include "core/qlm-store/edit/ops.h"

namespace qlm_store::edit {

// Answers the operation that takes this one back. Throws EditError, leaving the document as it was.
// Section ids that had to be assigned are written into `op`, so that replaying it assigns the same.
EditOp apply_op(Document& document, EditOp& op);

// What must follow `op`, read before it is applied: when it replaces a box's words, the operations
// that carry the box's styles, line levels and block places over to the new words.
EditOps remap_after(const Document& document, const EditOp& op);

struct AppliedBatch {
  EditOps forward;
  // One for each forward operation, so undoing applies them last first.
  EditOps inverse;
};

// Applies each operation with its remapping. A refusal leaves the earlier ones applied, so callers
// work on a copy.
AppliedBatch apply_remapping(Document& document, EditOps ops);

struct MediaItemAt {
  // Such as "items[1].group.items[2]".
  std::string path;
  const PlaylistItem* item = nullptr;
};

// A playlist's media items at every depth, borrowed from it. Any other document has none.
std::vector<MediaItemAt> media_items(const Document& document);

}  // namespace qlm_store::edit
