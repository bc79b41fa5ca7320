// The media page's preview: it plays the shown file between its trim points, on this computer only.
// Part of MediaEditorModel; main thread only.
#pragma once

#include <QString>

#include "models/media/media_playback.h"
#include "platform/published.h"

namespace qlm {

class MediaEditorModel;

class MediaEditorPlayer final : public MediaPlaybackClient {
 public:
  explicit MediaEditorPlayer(const MediaEditorModel& editor) : editor_(editor) {}

  Published<bool> isPlaying;
  Published<std::optional<float>> frameRate;

  [[nodiscard]] bool isUnmuted() const override { return isUnmuted_(); }
  // While playing, its readers hear of a change only once a second.
  [[nodiscard]] std::uint64_t playheadNs() const override;
  // Asks the player itself, for views that move with the picture.
  [[nodiscard]] std::uint64_t currentPlayheadNs() const;
  [[nodiscard]] double transportFraction() const;
  // "0:12 / 3:25"
  [[nodiscard]] QString timeText() const;

  void togglePlay();
  void toggleUnmute();
  void seekPreview(std::uint64_t ns);
  void seekPreviewToFraction(double fraction);
  // Stores the player's own time as the playhead, and answers it.
  std::uint64_t catchUpPlayhead();
  // Stops, mutes and moves to where another subject starts.
  void rewindTo(std::uint64_t ns);
  void followOutPoint();

  void notePlayhead(std::uint64_t ns) override;
  void noteEnded() override;
  void noteFrameRate(float framesPerSecond) override { frameRate = framesPerSecond; }

 private:
  void playbackLost() override { isPlaying = false; }
  [[nodiscard]] bool isAtOrPastOut(std::uint64_t ns) const;
  void setUnmuted(bool unmuted);
  void setPlayhead(std::uint64_t ns);
  void moveTo(std::uint64_t ns);
  void reachedOut();

  const MediaEditorModel& editor_;
  Published<bool> isUnmuted_;
  std::uint64_t playheadNs_ = 0;
  Changes playheadChanges_;
};

}  // namespace qlm
