// The operations on a song's structure, as `apply_op` carries them out. Each answers its inverse.
#pragma once

#include "core/qlm-store/edit/ops.h"

namespace qlm_store::edit {

EditOp carry_out(Song& song, const SetSectionLines& op);
EditOp carry_out(Song& song, InsertSection& op);
EditOp carry_out(Song& song, const RemoveSection& op);
EditOp carry_out(Song& song, const MoveSection& op);
EditOp carry_out(Song& song, SetSections& op);
EditOp carry_out(Song& song, const SetArrangement& op);
EditOp carry_out(Song& song, const InsertArrangement& op);
EditOp carry_out(Song& song, const RemoveArrangement& op);

}  // namespace qlm_store::edit
