// The two sides of a preview player: what a model asks of it, and what it reports back. A view owns
// the player, and either may go first. Main thread only; times count from the start of the file.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

namespace qlm {

class MediaEditorPlayback {
 public:
  virtual ~MediaEditorPlayback() = default;

  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void seek(std::uint64_t ns) = 0;
  virtual void setMuted(bool muted) = 0;
  // Nothing until a file is loaded.
  [[nodiscard]] virtual std::optional<std::uint64_t> currentTimeNs() const = 0;
  // A time that is reported exactly when it is passed; 0 for none.
  virtual void setOutBoundary(std::uint64_t ns) = 0;
};

class MediaPlaybackClient : public QObject {
 public:
  [[nodiscard]] virtual bool isUnmuted() const { return false; }
  [[nodiscard]] virtual std::uint64_t playheadNs() const = 0;

  virtual void notePlayhead(std::uint64_t ns) = 0;
  virtual void noteEnded() = 0;
  virtual void noteFrameRate(float /*framesPerSecond*/) {}

  // A player that takes over from another starts paused, like any other.
  void playbackAttached(MediaEditorPlayback& player);
  void playbackDetached(const MediaEditorPlayback& player);

 protected:
  // While none is attached, one that does nothing.
  [[nodiscard]] MediaEditorPlayback& playback() const;
  virtual void playbackLost() = 0;

 private:
  MediaEditorPlayback* attached_ = nullptr;
};

}  // namespace qlm
