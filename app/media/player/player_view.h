// The picture of a preview player. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class MediaPlaybackClient;

// It has a player exactly while it is on screen with a path, so hiding it stops the sound and the
// model hears that its player went; the thread it decodes on and the open file stay for its return.
ui::View mediaEditorPlayerView(MediaPlaybackClient& model, ui::Value<QString> path,
                               ui::Value<ui::Fit> fit = ui::Fit::contain);

}  // namespace qlm
