// Stills of what each output shows now. Views ask for them on their own timers; they are drawn and
// decoded one at a time on a thread of its own, so a key press never waits for one. Part of
// OutputSettingsModel; main thread only.
#pragma once

#include <QImage>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "models/client/core_client.h"
#include "models/outputs/output_topology.h"
#include "platform/published.h"
#include "platform/scheduler.h"
#include "platform/work_queue.h"

namespace qlm {

class LiveFrames final : public QObject {
 public:
  using OutputIds = std::set<std::uint64_t>;

  static constexpr Seconds refreshInterval{1.0 / 3};
  static constexpr QSize liveFrameSize{320, 180};
  static constexpr int heroFrameCapWidth = 1920;

  LiveFrames(CoreClient& core, const Published<OutputRows>& rows);

  // The engine has nothing to draw with, and is not asked again.
  Published<bool> liveFramesUnavailable;

  // Null until one has arrived. A frame that fails leaves the one before it.
  [[nodiscard]] QImage picture(std::uint64_t output) const;

  // The output column and a screen's details may each have one output drawn larger.
  void claimHeroFrame(std::optional<std::uint64_t> output, double widthInPixels);
  void claimDetailFrame(std::uint64_t output, double widthInPixels);
  void releaseDetailFrame(std::uint64_t output);
  [[nodiscard]] QSize frameSize(std::uint64_t output) const;

  // Of every output, unless some are named.
  void refreshLiveFrames(const std::optional<OutputIds>& only = {});
  // Drops what is still wanted and waits until the engine is no longer being called.
  void stop();

 private:
  struct Claim {
    std::uint64_t output = 0;
    QSize size;
  };
  struct Frame {
    // Tells an unchanged frame, which is then neither decoded nor repainted.
    std::size_t fingerprint = 0;
    QImage picture;
    bool operator==(const Frame& other) const { return fingerprint == other.fingerprint; }
  };
  using Frames = std::map<std::uint64_t, Frame>;

  [[nodiscard]] static std::optional<Claim> claim(std::uint64_t output, double widthInPixels);
  void fetchNext();
  void adopt(std::uint64_t output, const Result<Frame>& frame);
  void forgetRemovedOutputs();

  CoreClient& core_;
  const Published<OutputRows>& rows_;
  Published<Frames> frames_;
  std::optional<Claim> heroFrame_, detailFrame_;
  std::deque<std::uint64_t> wanted_;
  bool isFetching_ = false;
  Generation fetches_;
  WorkQueue queue_{"quillmere.live-frames", 1, WorkQueue::Priority::background};
};

}  // namespace qlm
