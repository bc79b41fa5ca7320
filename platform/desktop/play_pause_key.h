// The keyboard's media keys, and what they would act on. Plain values.
#pragma once

#include <cstdint>

namespace qlm {

enum class PlayPauseKey : std::uint8_t { toggle, play, pause };
enum class PlayPauseKeyState : std::uint8_t { idle, playing, paused };

}  // namespace qlm
