// A small live copy of what one output shows, for the operator's window. The output's render
// thread hands in pictures and never waits; the main thread publishes the newest.
#pragma once

#include <QImage>
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/qlm-base/guarded.h"
#include "platform/published.h"

namespace qlm {

class OutputMirror {
 public:
  struct Stats {
    std::uint64_t captured = 0;
    std::uint64_t shown = 0;    // goes on growing for as long as the mirror is live
    std::uint64_t skipped = 0;  // changed frames that came too soon after the last copy

    bool operator==(const Stats&) const = default;
  };

  // Main thread. Null until the first copy of the target arrives.
  Published<QImage> picture;

  // Main thread.
  void setTargetOutput(std::optional<std::uint64_t> output);
  // Any thread.
  [[nodiscard]] std::optional<std::uint64_t> targetOutput() const { return shared_.lock()->target; }
  // Any thread. The width to copy at, in pixels; the output's own is never exceeded.
  void setWidth(int pixels);
  [[nodiscard]] Stats stats() const { return shared_.lock()->stats; }

  // The rest is for render threads. `request` is asked at every refresh, and answers the width at
  // which the output should draw and `deliver` a copy now, if it should.
  [[nodiscard]] std::optional<int> request(std::uint64_t output, bool hasChanged, std::uint64_t nowNs);
  // Takes the image and leaves a spent one in its place, to be filled next time. The main thread
  // shows it on its next turn.
  void deliver(std::uint64_t output, QImage& image);

 private:
  struct Shared {
    std::optional<std::uint64_t> target;
    int width = 640;
    bool isStale = true;  // the output has moved on since the last copy
    std::uint64_t requestedNs = 0;
    QImage ready;
    bool hasNewPicture = false;
    bool isShowPending = false;  // a turn of the main thread is asked for
    bool hasPicture = false;     // a copy of the target has been delivered
    std::uint64_t countedNs = 0;  // when `shown` last grew
    Stats stats;
  };

  void showReady();

  qlm_base::Guarded<Shared> shared_;
  // Drops the showings still asked for when the mirror goes.
  QObject lifetime_;
};

}  // namespace qlm
