#include "models/media/media_playback.h"

namespace qlm {
namespace {

class NoPlayback final : public MediaEditorPlayback {
  void play() override {}
  void pause() override {}
  void seek(std::uint64_t) override {}
  void setMuted(bool) override {}
  [[nodiscard]] std::optional<std::uint64_t> currentTimeNs() const override { return std::nullopt; }
  void setOutBoundary(std::uint64_t) override {}
};

}  // namespace

// The old player is paused and reported lost while it is still `attached_`, so `playback()` inside
// that `playbackLost` still reaches it.
void MediaPlaybackClient::playbackAttached(MediaEditorPlayback& player) {
  if (attached_) {
    attached_->pause();
    playbackLost();
  }
  attached_ = &player;
}

void MediaPlaybackClient::playbackDetached(const MediaEditorPlayback& player) {
  if (attached_ != &player) return;
  attached_ = nullptr;
  playbackLost();
}

MediaEditorPlayback& MediaPlaybackClient::playback() const {
  static NoPlayback none;
  return attached_ ? *attached_ : none;
}

}  // namespace qlm
