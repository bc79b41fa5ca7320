// The level bars that follow an output's sound: how they move, and how they get from the audio
// thread to a render thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace qlm {

inline constexpr int audioLevelBars = 48;

using AudioLevels = std::array<float, audioLevelBars>;  // each 0 to 1
using AudioLevelBytes = std::array<std::uint8_t, audioLevelBars>;

// Eases the bars towards the sound: quickly up, slowly down. One thread.
struct AudioLevelSmoother {
  void step(const AudioLevels& target, double elapsedSeconds);

  AudioLevels levels{};
};

// A triple buffer for exactly one writer and one reader, neither of which ever waits.
class AudioLevelMailbox {
 public:
  void write(const AudioLevels& levels);
  // The newest levels written; zeros before the first.
  [[nodiscard]] AudioLevelBytes latest();

 private:
  static constexpr unsigned slotMask = 3;
  static constexpr unsigned fresh = 4;

  std::array<AudioLevelBytes, 3> slots_{};
  unsigned back_ = 0;
  unsigned front_ = 1;
  std::atomic<unsigned> middle_ = 2;
};

}  // namespace qlm
