// The controls that drive the media page's preview player. Each of their actions first runs
// `takeFocus`, so that the page's keys go on working. Main thread only.
#pragma once

#include "app/kit/view/view.h"
#include "models/media/editor/media_editor_player.h"

namespace qlm {

// How often a view that moves with the picture redraws.
inline constexpr Seconds playheadInterval{1.0 / 60};

enum class Speaker : bool { hidden, offered };

// Play or pause, a track that scrubs, the time and perhaps a button for the preview's sound.
ui::View mediaTransportBar(MediaEditorPlayer& player, const ui::Action& takeFocus, Speaker speaker);

// A video's picture under a cover, with a large play button on hover, and its transport.
ui::View mediaEditorPlayerSection(MediaEditorPlayer& player, ui::Value<QString> path, ui::Value<ui::Fit> fit,
                                  QWidget* cover, const ui::Action& takeFocus);

// What a sound has in place of a picture.
ui::View mediaEditorAudioBand(MediaEditorPlayer& player, ui::Value<QString> path, const ui::Action& takeFocus);

}  // namespace qlm
