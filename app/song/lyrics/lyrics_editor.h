// The words of a song with all that is drawn around them: a gutter of section buttons at the left,
// each section's badge and counts, placeholders and the light behind one section. Main thread only.
#pragma once

#include <optional>

#include "app/kit/view/view.h"

namespace qlm {

class SongEditorViewModel;

// The section that the pointer has found in the arrangement row.
using LitSection = ui::State<std::optional<int>>;

// What the editor takes up to the left of its words.
inline constexpr int lyricsWordsLeft = 54;

// As tall as its words. It belongs in a scroll view, which it moves to the caret and the lit section.
ui::View songLyricsEditor(SongEditorViewModel& editor, const LitSection& lit);

}  // namespace qlm
