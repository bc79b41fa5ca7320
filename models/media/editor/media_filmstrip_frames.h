// The frames behind a trim track: as many as fit, spread over the clip. The track owns it. Main thread
// only; it decodes on a thread of its own.
#pragma once

#include <QImage>
#include <QObject>
#include <optional>
#include <vector>

#include "platform/published.h"
#include "platform/scheduler.h"
#include "platform/work_queue.h"

namespace qlm {

class MediaFilmstripFrames final : public QObject {
 public:
  static constexpr Seconds resizeDelay{0.25};

  explicit MediaFilmstripFrames(Scheduler& scheduler = mainScheduler()) : pendingResize_(scheduler) {}

  // How many 16:9 frames of this height cover the width.
  [[nodiscard]] static int count(double width, double height);
  // Null for a frame that is not there. Frames made for another number of slots are spread over these.
  [[nodiscard]] QImage image(int slot, int slotCount) const;

  // Another file empties the strip and fills it frame by frame. Another count for the file on show
  // waits until the resizing has paused, and then replaces all the frames at once.
  void show(const QString& path, std::uint64_t durationNs, int count);

 private:
  struct Strip {
    QString path;
    std::uint64_t durationNs = 0;
    int count = 0;
    bool operator==(const Strip&) const = default;
  };

  [[nodiscard]] bool hasFramesOf(const QString& path) const;
  void load(const Strip& strip);

  Published<std::vector<QImage>> images_;
  Strip strip_;
  Timer pendingResize_;
  Generation strips_;
  WorkQueue decoding_{"qlm-filmstrip"};
};

}  // namespace qlm
