// Says when an output's refreshes fall, which one a frame is for, and when to begin the next frame.
// Where the swap waits for the display, the pacer follows it. Where it does not, as with drawing in
// software, the pacer keeps the beat itself on absolute deadlines, and learns how long a picture
// takes to reach the screen: each frame is aimed at the refresh that it will really be seen at, so
// that it shows what belongs to that moment and stays in step with the sound, which is timed to the
// instant it is heard. One thread.
#pragma once

#include <array>
#include <cstdint>

namespace qlm {

class FramePacer {
 public:
  FramePacer(std::uint64_t periodNs, bool maySwapBlock) : periodNs_(periodNs), maySwapBlock_(maySwapBlock) {}

  // The refresh last aimed at or reached. 0 at first.
  [[nodiscard]] std::uint64_t refreshNs() const { return refreshNs_; }
  // When the next frame should be begun.
  [[nodiscard]] std::uint64_t nextFrameNs() const { return nextFrameNs_; }
  // When a frame asked for at `nowNs` may be begun. A new scene asks before `nextFrameNs`: where the
  // pacer keeps the beat itself, it is begun at once, though never within a period of the last
  // picture's beginning; where the swap keeps time, at the usual moment.
  [[nodiscard]] std::uint64_t earliestFrameNs(std::uint64_t nowNs) const;
  // How long a frame is expected to take from its beginning to the screen; 0 where the swap waits.
  [[nodiscard]] std::uint64_t leadNs() const;

  // Aims a frame begun at `nowNs` at the first refresh that it can still reach.
  std::uint64_t aim(std::uint64_t nowNs);
  // The refresh that shows a frame whose swap was over at `nowNs`. A frame that left the screen as it
  // was (`hasPainted` false) says nothing about how long a picture takes.
  std::uint64_t reach(std::uint64_t nowNs, bool hasPainted = true);

 private:
  // The first refresh at or after the instant, never one before the last one aimed at.
  [[nodiscard]] std::uint64_t beatFrom(std::uint64_t ns) const;

  std::uint64_t periodNs_;
  bool maySwapBlock_;
  std::uint64_t refreshNs_ = 0;
  std::uint64_t nextFrameNs_ = 0;
  std::uint64_t begunNs_ = 0;
  // When the latest frame that painted was begun.
  std::uint64_t paintedNs_ = 0;
  // How long the latest pictures took, from the frame's beginning to the end of its swap.
  std::array<std::uint64_t, 8> takenNs_{};
  std::size_t taken_ = 0;
};

}  // namespace qlm
