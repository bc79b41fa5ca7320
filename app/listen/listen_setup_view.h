// The Listen set-up dialog: its header with the steps and the close button, the page the Listen
// model is on (speech files, microphone, input, a try) and the footer with that page's buttons,
// the download line and the last refusal. It keeps nothing; the model decides the page. Main
// thread only.
#pragma once

#include <functional>

#include "app/kit/view/view.h"

namespace qlm {

class ListenModel;

inline constexpr int listenSetupWidth = 580;

// Shows a folder chooser and calls its completion only when a folder was chosen.
using ListenFolderChooser = std::function<void(std::function<void(const QString& folder)>)>;

ui::View listenSetupView(ListenModel& listen, ListenFolderChooser chooseFolder);

}  // namespace qlm
