// Decodes one video, on a thread of its own, in step with the cues that frames hand it. Every
// output that shows the video shares the source; any thread may call it.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "core/qlm-base/guarded.h"
#include "render/video/frame_queue.h"

namespace qlm {

class VideoSource {
 public:
  struct Telemetry {
    std::optional<std::int64_t> driftNs;  // of the picture last handed out
    std::uint64_t seeksTotal = 0;
  };

  struct SeamReport {
    std::string name;
    int preopens = 0;
    int loopsCompleted = 0;
    std::uint64_t seeksTotal = 0;

    bool operator==(const SeamReport&) const = default;
  };

  // Returns at once. A file that cannot be played is logged and never gives a picture.
  explicit VideoSource(std::filesystem::path path);

  // Hands in the cue and answers the picture for `now`, or null when none is decoded yet.
  DecodedFrame frame(const QlmVideoCue& cue, std::uint64_t now);
  // The picture last handed out, to bridge a seek; null once nobody has asked for a while.
  DecodedFrame heldFrame();
  // As `frame`, but first waits until the decoder has reached the cue or the deadline has passed.
  DecodedFrame awaitFrame(const QlmVideoCue& cue, std::uint64_t now, std::uint64_t deadlineNs);

  [[nodiscard]] Telemetry telemetry() const { return state_.lock()->telemetry; }
  [[nodiscard]] SeamReport seamReport() const;

  // Ends the decoding thread and waits for it. For the owner's thread.
  void stop() { thread_ = {}; }

 private:
  class Decoder;

  struct State {
    FrameQueue queue;
    std::optional<QlmVideoCue> cue;  // as it was handed in
    std::uint64_t askedNs = 0;
    std::optional<std::uint64_t> mediaDurationNs;
    bool hasGivenUp = false;
    DecodedFrame shown;
    Telemetry telemetry;
    int seamPreopens = 0;
    int loopsCompleted = 0;

    void follow();
    DecodedFrame show(DecodedFrame picture);
  };

  void decode(const std::stop_token& stop);

  const std::filesystem::path path_;
  qlm_base::Guarded<State> state_;
  std::condition_variable_any changed_;
  std::jthread thread_;
};

}  // namespace qlm
