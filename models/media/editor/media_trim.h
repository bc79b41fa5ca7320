// Where a playlist's video starts and ends, always at least a second apart. Each change is one undoable
// edit of the playlist, and answers whether it was made. Part of MediaEditorModel; main thread only.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "platform/clock_text.h"
#include "platform/published.h"

namespace qlm {

class MediaEditorModel;

enum class MediaTrimHandle : std::uint8_t { start, end };

class MediaTrim {
 public:
  static constexpr std::uint64_t minimumSpanNs = nsPerSecond;
  // How near the playhead, in pixels, a dragged handle snaps to it.
  static constexpr double snapDistance = 7;

  struct DragTarget {
    std::uint64_t ns = 0;
    bool snapped = false;
    bool operator==(const DragTarget&) const = default;
  };

  explicit MediaTrim(MediaEditorModel& editor) : editor_(editor) {}

  // Kept by the view; the arrow keys move this handle.
  Published<std::optional<MediaTrimHandle>> focusedHandle;

  [[nodiscard]] std::uint64_t pointOf(MediaTrimHandle handle) const;
  // "0:01.5 → 0:12.0 · plays 0:10.5"
  [[nodiscard]] QString summary() const;
  // Where a handle that is dragged to this time would land.
  [[nodiscard]] DragTarget dragTarget(MediaTrimHandle handle, std::uint64_t ns, double trackWidth) const;

  bool setIn(std::uint64_t ns);
  bool setOut(std::uint64_t ns);
  bool set(MediaTrimHandle handle, std::uint64_t ns);
  // Answers whether a handle has the focus.
  bool nudge(bool forward, bool bySecond);

  // "1:05.3", to the nearest tenth.
  [[nodiscard]] static QString tenths(std::uint64_t ns);
  // The times to label on the track: a few round ones, then the duration.
  [[nodiscard]] static std::vector<std::uint64_t> ticks(std::uint64_t durationNs);
  [[nodiscard]] static std::uint64_t nudgeStepNs(std::optional<float> frameRate, bool bySecond);

 private:
  [[nodiscard]] std::uint64_t clamped(MediaTrimHandle handle, std::uint64_t ns) const;

  MediaEditorModel& editor_;
};

}  // namespace qlm
