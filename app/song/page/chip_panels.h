// The panels that the song page's key chip and More chip open. Main thread only.
#pragma once

#include <vector>

#include "app/kit/view/view.h"
#include "models/song/song_page.h"

namespace qlm {

class SongEditorViewModel;

// A caption over the content.
ui::View songChipPopover(const QString& title, QWidget* content);

// Closes after a pick.
ui::View songKeyGridPopover(SongEditorViewModel& editor, const ui::Action& close);
// A labelled row for each field.
// `close` takes the panel down, as "Edit theme…" does before the theme editor opens.
ui::View songMorePopover(SongEditorViewModel& editor, const std::vector<SongPropertyField>& fields,
                         const ui::Action& close = {});

}  // namespace qlm
