// The steps of the selected arrangement as chips, which are picked, moved by key or by drag, repeated
// and removed. Main thread only.
#pragma once

#include "app/song/lyrics/lyrics_editor.h"

namespace qlm {

class SongArrangements;

// `addButton` ends the row; a chip that is dropped on it goes last.
ui::View arrangementChipRow(SongArrangements& arrangements, const LitSection& lit, QWidget* addButton);

}  // namespace qlm
