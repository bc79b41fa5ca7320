// The line of the song page that shows and edits the order in which the song is sung: the menu of its
// arrangements, a chip for each step, and a button that adds one. Main thread only.
#pragma once

#include "app/song/lyrics/lyrics_editor.h"

namespace qlm {

ui::View songArrangementBlock(SongEditorViewModel& editor, const LitSection& lit);

}  // namespace qlm
