/*
 * Finds the picture on screen at a given time by decoding a video track in order and converting
 * frames to NV12. `Decoding` holds the current frame and the one after it; `advance` shifts the
 * pair along, `seek` moves it until the following frame starts too late, and `next` converts the
 * current one. Conversion waits until a picture is asked for, so frames passed on the way cost
 * decoding alone. The public classes forward to `Decoding`, and the image functions turn a
 * MediaError into a null image.
 */
#include "platform/video/video_reader.h"

#include <algorithm>
#include <cmath>

#include "platform/clock_text.h"
#include "platform/video/picture_scaler.h"
#include "platform/video/track_decoder.h"

namespace qlm {
namespace {

using ffmpeg::Owned;

// Up to this far ahead, decoding on is taken to be quicker than seeking.
constexpr std::uint64_t decodeForwardLimitNs = nsPerSecond;
// Timestamps are rounded to the file's time base; a time this close to a picture's start is its.
constexpr std::uint64_t roundingNs = 1'000;
// Used for picture lengths when the track gives no rate; the reported rate stays 0.
constexpr double fallbackFrameRate = 30;

int quarterTurnsOf(const AVStream& stream) {
  std::size_t size = 0;
  const std::uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (matrix == nullptr || size < 9 * sizeof(std::int32_t)) return 0;
  // FFmpeg reports the angle counterclockwise, hence the minus. The mask wraps negative turns: -90
  // degrees rounds to -1 and becomes 3. A matrix without a valid rotation gives NaN, which counts
  // as upright.
  const double clockwise = -av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
  return std::isfinite(clockwise) ? static_cast<int>(std::lround(clockwise / 90) & 3) : 0;
}

VideoInfo infoOf(const ffmpeg::TrackDecoder& track) {
  const AVCodecParameters& codec = *track.stream().codecpar;
  // An unknown pixel format has no descriptor, in which case 8 bits are assumed.
  const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(codec.format));
  return {.codec = track.codecName(),
          .storedSize = {codec.width, codec.height},
          .quarterTurns = quarterTurnsOf(track.stream()),
          .frameRate = track.frameRate(),
          .bitDepth = pixels != nullptr ? pixels->comp[0].depth : 8,
          .durationNs = track.durationNs()};
}

ColourMatrix matrixOf(const AVFrame& frame) {
  // Anything else, unspecified included, is treated as BT.709.
  const bool is601 = frame.colorspace == AVCOL_SPC_BT470BG || frame.colorspace == AVCOL_SPC_SMPTE170M;
  return is601 ? ColourMatrix::bt601 : ColourMatrix::bt709;
}

}  // namespace

// Keeps one frame of look-ahead, which tells how long the current picture lasts.
class VideoReader::Decoding {
 public:
  explicit Decoding(const std::filesystem::path& path)
      : track_(path, AVMEDIA_TYPE_VIDEO), info_(infoOf(track_)) {}

  const VideoInfo& info() const { return info_; }

  void seek(std::uint64_t ns) {
    if (!canReachByDecoding(ns)) {
      // A time past the end is cut to the duration if that is known, so the seek lands near the
      // last pictures.
      track_.seek(std::min(ns, info_.durationNs.value_or(ns)));
      // Both frames belong to the old position. Clearing `isPrimed_` makes `advance` fill the pair
      // anew.
      current_.frame.reset();
      following_.frame.reset();
      isPrimed_ = false;
    }
    if (!current_.frame) advance();
    while (following_.frame && following_.ptsNs <= ns + roundingNs) advance();
    // Lets `next` return the current picture again, as when the same time is asked for twice.
    isCurrentTaken_ = false;
  }

  std::shared_ptr<const VideoPicture> next() {
    for (;;) {
      if (isCurrentTaken_ || !current_.frame) advance();
      if (!current_.frame) return nullptr;
      isCurrentTaken_ = true;
      // A frame that cannot be converted is passed over and the loop tries the one after it.
      if (auto picture = convertCurrent()) return picture;
    }
  }

 private:
  struct Timed {
    Owned<AVFrame> frame;
    std::uint64_t ptsNs = 0;
  };

  bool canReachByDecoding(std::uint64_t ns) const {
    // Before anything is decoded the track stands at its start, so a target within the first
    // second needs no seek.
    if (!isPrimed_) return ns <= decodeForwardLimitNs;
    // Going backwards, or having run out of frames, calls for a seek. The order of the tests also
    // keeps the unsigned subtraction from wrapping.
    return current_.frame && ns >= current_.ptsNs && ns - current_.ptsNs <= decodeForwardLimitNs;
  }

  std::uint64_t nominalDurationNs() const {
    return static_cast<std::uint64_t>(1e9 / (info_.frameRate > 0 ? info_.frameRate : fallbackFrameRate));
  }

  Timed decode(std::uint64_t expectedNs) {
    const AVFrame* frame = track_.next();
    if (frame == nullptr) return {};
    // A frame without a timestamp is placed where the previous one should end.
    const std::int64_t ptsNs = track_.timeOf(*frame).value_or(expectedNs);
    // The track reuses its frame on the following call, so a new reference is taken to keep the
    // data.
    return {Owned<AVFrame>(av_frame_clone(frame)),
            static_cast<std::uint64_t>(std::max<std::int64_t>(ptsNs, 0))};
  }

  void advance() {
    // The first call decodes two frames, later ones a single frame. Once the track ends
    // `following_` is empty, the next call empties `current_` too, and decoding stops.
    if (!std::exchange(isPrimed_, true)) following_ = decode(0);
    current_ = std::move(following_);
    if (current_.frame) following_ = decode(current_.ptsNs + nominalDurationNs());
  }

  std::shared_ptr<const VideoPicture> convertCurrent() {
    const AVFrame& frame = *current_.frame;
    auto picture = std::make_shared<VideoPicture>(frame.width, frame.height);
    picture->ptsNs = current_.ptsNs;
    // Equal or backward timestamps would give a zero or wrapped difference, so the nominal length
    // replaces it, as it does for the last picture.
    picture->durationNs = following_.frame && following_.ptsNs > current_.ptsNs
                              ? following_.ptsNs - current_.ptsNs
                              : nominalDurationNs();
    picture->matrix = matrixOf(frame);
    picture->quarterTurns = info_.quarterTurns;
    if (!scaler_.convert(ffmpeg::planesOf(frame), ffmpeg::planesOf(*picture), picture->matrix))
      return nullptr;
    return picture;
  }

  // Must stay ahead of `info_`, which is built from it.
  ffmpeg::TrackDecoder track_;
  VideoInfo info_;
  ffmpeg::PictureScaler scaler_;
  Timed current_;
  Timed following_;
  bool isPrimed_ = false;
  bool isCurrentTaken_ = false;
};

VideoReader::VideoReader(const std::filesystem::path& path) : decoding_(std::make_unique<Decoding>(path)) {}

// Defined here because the unique_ptr needs the complete `Decoding` to destroy it.
VideoReader::~VideoReader() = default;

const VideoInfo& VideoReader::info() const { return decoding_->info(); }

void VideoReader::seek(std::uint64_t ns) { decoding_->seek(ns); }

std::shared_ptr<const VideoPicture> VideoReader::next() { return decoding_->next(); }

QImage VideoReader::imageAt(std::uint64_t ns, QSize bounds) {
  try {
    seek(ns);
    const auto picture = next();
    return picture ? toImage(*picture, bounds) : QImage();
  } catch (const MediaError&) {
    return {};
  }
}

// Opening can throw before `imageAt` is reached, so this needs its own handler.
QImage videoStill(const std::filesystem::path& path, std::uint64_t ns, QSize bounds) {
  try {
    return VideoReader(path).imageAt(ns, bounds);
  } catch (const MediaError&) {
    return {};
  }
}

}  // namespace qlm
