// Small views that the Listen surfaces share: the framed card of a set-up in progress, the note that
// stands where a button waits for the service to end, and the borderless icon button. None holds
// state or calls a model. Main thread only.
#pragma once

#include "app/kit/controls/button.h"
#include "app/kit/theme/listen_style.h"

namespace qlm {

class ListenModel;

// The content, at the card's full width, on a rounded card whose edge lies inside it. The content
// brings its own inset.
ui::ViewOf<ui::Stack> listenCard(QWidget* content);

// "Available when nothing is live".
ui::View listenLiveNote();

// Why the speech files did not come, in the engine's words, while that is where Listen stands: a
// download or an import that failed, or files that would not load. Empty otherwise.
[[nodiscard]] QString speechFilesProblem(const ListenModel& listen);

// The icon in a 22-point square that takes clicks across the whole square; `label` is its tooltip
// and its name. An unknown icon leaves the square empty.
ui::Button listenIconButton(const QString& icon, const QString& label, const QString& identifier,
                            ui::Action action);

}  // namespace qlm
