// The one preview player: it plays a video or a sound through the reader and the audio sink that the
// outputs use, but never reaches an output. It decides nothing; its model hears the playhead ten times
// a second, the out boundary, the end of the file and the frame rate. A file that cannot be read
// simply never moves. A view owns it. Main thread only; it decodes on a thread of its own, which
// the view may lend to the players it makes one after another.
#pragma once

#include <QImage>
#include <QPointer>
#include <memory>

#include "models/media/media_playback.h"
#include "platform/published.h"
#include "platform/scheduler.h"
#include "platform/work_queue.h"

namespace qlm {

class AudioSink;

class MediaEditorAVPlayback final : public QObject, public MediaEditorPlayback {
 public:
  // The thread a player decodes on and the file it has open there. A view that drops its player
  // when it leaves the screen keeps this, so that the player it makes on its return starts no
  // threads and opens nothing again. One player at a time may use it.
  class Decoding;
  [[nodiscard]] static std::shared_ptr<Decoding> makeDecoding();

  explicit MediaEditorAVPlayback(MediaPlaybackClient& model, std::shared_ptr<Decoding> decoding = makeDecoding());
  ~MediaEditorAVPlayback() override;

  // The picture at the playhead; null for a sound.
  Published<QImage> picture;

  // Opens the file at the model's playhead, unless it is the one already loaded.
  void load(const QString& path);
  // Pictures are decoded just large enough to cover this many pixels.
  void setPictureArea(QSize pixels);

  void play() override;
  void pause() override;
  void seek(std::uint64_t ns) override;
  void setMuted(bool muted) override;
  [[nodiscard]] std::optional<std::uint64_t> currentTimeNs() const override;
  void setOutBoundary(std::uint64_t ns) override { boundaryNs_ = ns; }

 private:
  class File;
  struct Facts {
    bool isReadable = false;
    bool hasPictures = false;
    float frameRate = 0;
    std::optional<std::uint64_t> durationNs;
  };

  [[nodiscard]] bool isMoving() const { return ticker_.isActive() && facts_.isReadable; }
  [[nodiscard]] std::uint64_t positionNs() const;
  void anchorAt(std::uint64_t ns);
  void opened(const Facts& facts);
  void tick();
  void report(std::uint64_t ns);
  void cueSound();
  void askForPicture();

  QPointer<MediaPlaybackClient> model_;
  QString path_;
  Facts facts_;
  bool isMuted_;
  std::uint64_t boundaryNs_ = 0;

  // The playhead was at `anchorNs_` at the moment `anchoredAtNs_`.
  std::uint64_t anchorNs_ = 0;
  std::uint64_t anchoredAtNs_ = 0;
  std::uint64_t tickedNs_ = 0;
  std::uint64_t reportedNs_ = 0;
  Timer ticker_;

  QSize pictureArea_;
  std::optional<std::pair<std::uint64_t, QSize>> askedPicture_;
  bool isDecoding_ = false;

  std::unique_ptr<AudioSink> sound_;  // Made when first heard, since it opens the device.
  bool isLoaded_ = false;
  Generation files_;
  std::shared_ptr<Decoding> decoding_;
};

}  // namespace qlm
