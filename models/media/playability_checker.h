// Opens each new video as playback would, two at a time, and tells the engine what the decoder said.
// The application owns it. Main thread only; the probes run on threads of its own.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/work_queue.h"
#include "render/video/video_playability_probe.h"

namespace qlm {

class CoreClient;
class ToastModel;

class PlayabilityChecker final : public QObject {
 public:
  using Probe = std::function<decltype(VideoPlayabilityProbe::probe)>;
  static constexpr std::size_t concurrency = 2;

  explicit PlayabilityChecker(CoreClient& core, Probe probe = VideoPlayabilityProbe::probe)
      : core_(core), probe_(std::move(probe)) {}

  // It must outlive the checker.
  ToastModel* toast = nullptr;
  // The action of the summary, given the videos that may stutter.
  std::function<void(const std::vector<std::uint64_t>&)> onOptimize;

  // Both check the videos that the engine lists as pending and that have not been taken up before.
  // Only `checkNew` ends with a summary of the ones that play badly.
  void checkAtLaunch() { check(Pass::launch); }
  void checkNew() { check(Pass::imported); }
  [[nodiscard]] bool isIdle() const { return unfinished_ == 0; }

  // "1 can't play · 2 may stutter"; empty when all is well.
  [[nodiscard]] static QString tally(std::size_t cantPlay, std::size_t mayStutter);

 private:
  enum class Pass : std::uint8_t { launch, imported };

  struct Batch {
    Pass pass{};
    int left = 0;
    std::size_t cantPlay = 0;
    std::vector<std::uint64_t> stutters;
  };

  void check(Pass pass);
  void finish(std::uint64_t media, Batch& batch, const VideoPlayabilityProbe::Outcome& outcome);
  void summarize(const Batch& batch);

  CoreClient& core_;
  const Probe probe_;
  std::set<std::uint64_t> attempted_;
  int unfinished_ = 0;
  WorkQueue probing_{"qlm-playability", concurrency};
};

}  // namespace qlm
