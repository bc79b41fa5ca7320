// Shows what a transition does, on the engine's own sample slides and on no output. The engine
// decides what each instant looks like and when a playing is over; this only keeps asking. Main
// thread only; frames are drawn and decoded on a thread of its own.
#pragma once

#include <QImage>
#include <optional>

#include "models/chrome/motion_settings.h"
#include "models/client/core_client.h"
#include "models/transitions/transition_pick.h"
#include "models/transitions/transition_rows.h"
#include "platform/published.h"
#include "platform/scheduler.h"
#include "platform/work_queue.h"

namespace qlm {

struct TransitionPreviewSubject {
  TransitionRowKey row;
  TransitionPick pick;
  bool operator==(const TransitionPreviewSubject&) const = default;
};

namespace TransitionPreviewLayout {
inline constexpr int minHeight = 130;
// What the picker under the preview needs.
inline constexpr int reservedHeight = 380;
[[nodiscard]] int height(int width, int detailHeight);
}  // namespace TransitionPreviewLayout

class TransitionPreviewPlayer final : public QObject {
 public:
  static constexpr QSize frameSize{960, 540};
  static constexpr Seconds frameGap{1.0 / 30};

  [[nodiscard]] static bool plays(const MotionSettings& motion);

  explicit TransitionPreviewPlayer(CoreClient& core, Scheduler& scheduler = mainScheduler())
      : core_(core), clock_(scheduler), nextFrame_(scheduler) {}

  // The last frame drawn; it stays when a playing fails or is stopped.
  Published<QImage> picture;
  Published<std::optional<QString>> notice;

  // The picture before the transition, unless that same subject is playing.
  void show(const TransitionPreviewSubject& subject);
  // From the start, or as `show` when the motion settings forbid it.
  void play(const TransitionPreviewSubject& subject, const MotionSettings& motion);
  void stop();
  // Also waits until the engine is no longer being called.
  void shutDown();
  [[nodiscard]] bool isPlaying() const { return playing_.has_value(); }

 private:
  struct Frame {
    QImage picture;
    bool isLast = false;
    bool isComplete = true;
  };
  struct Playing {
    TransitionPreviewSubject subject;
    std::uint64_t startedNs = 0;
  };

  void ask(const TransitionPreviewSubject& subject, std::uint64_t elapsedNs);
  void deliver(const Result<Frame>& frame);

  CoreClient& core_;
  const Scheduler& clock_;
  Timer nextFrame_;
  std::optional<Playing> playing_;
  Generation run_;
  WorkQueue queue_{"quillmere.transition-preview"};
};

}  // namespace qlm
