// The few decoded pictures that lie just ahead of a video's playhead, and the rules for which is
// due and when decoding must start over somewhere else. Not synchronised.
//
// A loop is unrolled into laps, so that pictures from after the seam simply come later.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/include/quillmere.h"
#include "platform/video/video_picture.h"

namespace qlm {

using DecodedFrame = std::shared_ptr<const VideoPicture>;

class FrameQueue {
 public:
  struct Place {
    std::int64_t lap = 0;
    std::uint64_t ns = 0;
  };

  FrameQueue();

  // Moves the playhead to where the cue is at `now` and drops the pictures that it has passed.
  void follow(const QlmVideoCue& cue, std::uint64_t now);
  [[nodiscard]] const QlmVideoCue& cue() const { return cue_; }
  [[nodiscard]] Place target() const { return target_; }

  // The picture to show; none while the queue holds only pictures of some other part of the video.
  [[nodiscard]] DecodedFrame due() const;
  // Whether `due` is the very picture for the playhead, and not one from a little earlier.
  [[nodiscard]] bool isCaughtUp() const;

  [[nodiscard]] bool needsSeek() const;
  [[nodiscard]] bool hasRoom() const;
  // Starts over with the picture that a seek to `place` gave; null if it gave none.
  void restart(DecodedFrame picture, Place place);
  void push(DecodedFrame picture, Place place);
  // Says that the reader has nothing after the last picture pushed.
  void markEnd() { isAtEnd_ = true; }

 private:
  struct Entry {
    DecodedFrame picture;
    Place place;
  };

  // How far ahead of the playhead a place lies.
  [[nodiscard]] std::int64_t lead(Place place) const;
  [[nodiscard]] bool isAhead() const;
  [[nodiscard]] bool isFarBehind() const;
  void dropPassed();

  std::vector<Entry> entries_;
  QlmVideoCue cue_{};
  Place target_;
  bool hasStarted_ = false;
  bool isAtEnd_ = false;
  bool isFreshFromSeek_ = false;
  bool isOutdated_ = false;  // decoded for a loop that has since been changed
};

}  // namespace qlm
