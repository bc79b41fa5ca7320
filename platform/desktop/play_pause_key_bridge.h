// Takes the play and pause keys from the desktop while there is a video for them, and gives them
// back afterwards. Desktops send these keys to whoever is an MPRIS player on the session bus; without
// a bus the keys simply stay where they are. The application owns it; main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/desktop/play_pause_key.h"

namespace qlm {

class PlayPauseKeyBridge {
 public:
  PlayPauseKeyBridge();
  ~PlayPauseKeyBridge();

  std::function<void(PlayPauseKey)> onPress;

  void report(PlayPauseKeyState state);
  [[nodiscard]] PlayPauseKeyState shown() const { return shown_; }

 private:
  class Player;

  PlayPauseKeyState shown_ = PlayPauseKeyState::idle;
  // On the bus for as long as it lives.
  std::unique_ptr<Player> player_;
};

}  // namespace qlm
