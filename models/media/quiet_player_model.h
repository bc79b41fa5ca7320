// A stretch of a video, looked at without sound. It asks nothing of the engine. The view that hosts the
// player owns the model. Main thread only.
#pragma once

#include <QString>
#include <optional>

#include "models/media/media_playback.h"
#include "platform/published.h"

namespace qlm {

struct QuietVideo {
  std::uint64_t media = 0;
  // The path of the file.
  QString url;
  std::uint64_t inPointNs = 0;
  std::optional<std::uint64_t> lengthNs;
  QString badge;

  // "0:52 / 1:15"
  [[nodiscard]] QString readout(std::uint64_t atNs) const;
  bool operator==(const QuietVideo&) const = default;
};

class QuietPlayerModel final : public MediaPlaybackClient {
 public:
  Published<std::optional<QuietVideo>> video;
  Published<bool> isPlaying;
  bool loops = false;

  [[nodiscard]] std::uint64_t playheadNs() const override { return playheadNs_(); }
  // How far into the stretch the playhead is, from 0 to 1.
  [[nodiscard]] double fraction() const;
  [[nodiscard]] QString readout() const;

  // Another file or another in point stops the player and rewinds it, and answers true.
  bool show(std::optional<QuietVideo> shown);
  void togglePlay();
  // To a fraction of the stretch; only while paused.
  void scrub(double fraction);

  void notePlayhead(std::uint64_t ns) override;
  void noteEnded() override;

 private:
  void playbackLost() override { isPlaying = false; }
  [[nodiscard]] bool isAtEnd() const;
  void moveTo(std::uint64_t ns);
  void stop();

  Published<std::uint64_t> playheadNs_;
  bool hasEnded_ = false;
};

}  // namespace qlm
