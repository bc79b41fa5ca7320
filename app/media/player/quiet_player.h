// Plays the video that is previewed, always without sound. The preview pane owns it, lays `overlay()`
// over its picture and puts `controls()` below; both hide while there is no video, and it must outlive
// them. Main thread only.
#pragma once

#include "app/kit/view/view.h"
#include "models/media/quiet_player_model.h"

namespace qlm {

class QuietPlayer {
 public:
  QuietPlayerModel model;

  // Nothing releases the player.
  void show(std::optional<QuietVideo> video) { model.show(std::move(video)); }

  // The picture with its badge. Moving the pointer over it scrubs; clicks go to the view around it.
  [[nodiscard]] ui::View overlay();
  [[nodiscard]] ui::View controls();
};

}  // namespace qlm
