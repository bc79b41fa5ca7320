/*
 * Encodes pictures and sound and interleaves them into an MP4 file. The constructor opens the
 * encoders, adds their streams and writes the header, in that order because the header describes
 * the streams. Each appended picture is fitted into a new frame, given a rising timestamp and
 * perhaps marked as a keyframe, while sound is collected until it fills an encoder frame; both
 * then go through `encode`, which writes whatever packets come out. `finish` must come last, as it
 * drains the encoders and writes the trailer.
 */
#include "platform/video/video_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "platform/video/picture_scaler.h"

namespace qlm {
namespace {

using ffmpeg::Owned;

// Divides evenly by all the usual frame rates, 29.97 and 23.976 included.
constexpr AVRational videoTimeBase{1, 120'000};
// Black in limited range; with chroma at its midpoint of 128 there is no colour.
constexpr std::uint8_t blackLuma = 16;
constexpr std::uint8_t neutralChroma = 128;

// FFmpeg reports failure as a negative number, so zero and positive results pass.
void check(int status) {
  if (status < 0) throw MediaError(MediaError::Kind::unwritable, ffmpeg::errorText(status));
}

struct CloseOutput {
  // Freeing the context does not close its output, so that comes first. After `finish` the pointer
  // is already null and closing does nothing.
  void operator()(AVFormatContext* file) const {
    avio_closep(&file->pb);
    avformat_free_context(file);
  }
};

// The codec is owned here, but the stream belongs to the file. An empty codec means there is no
// such track.
struct Track {
  Owned<AVCodecContext> codec;
  AVStream* stream = nullptr;
};

Owned<AVCodecContext> openVideoEncoder(const VideoWriter::Settings& settings) {
  const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
  if (encoder == nullptr) return nullptr;
  Owned<AVCodecContext> codec(avcodec_alloc_context3(encoder));
  codec->width = settings.storedSize.width();
  codec->height = settings.storedSize.height();
  codec->pix_fmt = AV_PIX_FMT_NV12;
  codec->color_range = AVCOL_RANGE_MPEG;
  codec->colorspace = settings.matrix == ColourMatrix::bt601 ? AVCOL_SPC_SMPTE170M : AVCOL_SPC_BT709;
  codec->time_base = videoTimeBase;
  // A hint for the encoder; the pictures' real times come from their timestamps.
  if (settings.frameRate > 0) codec->framerate = av_d2q(settings.frameRate, videoTimeBase.den);
  codec->bit_rate = settings.videoBitrate;
  // Without B-frames, packets leave the encoder in the order the pictures went in.
  codec->max_b_frames = 0;
  codec->gop_size = INT_MAX;  // Apart from cuts, we place the keyframes ourselves.
  codec->thread_count = 0;
  // MP4 keeps the codec's parameters in its header, so the encoder must supply them on opening
  // instead of within the stream.
  codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(codec->priv_data, "preset", "veryfast", 0);
  av_opt_set(codec->priv_data, "profile", "high", 0);
  av_opt_set(codec->priv_data, "coder", "cabac", 0);
  // Makes the keyframes requested in `append` IDR pictures, from which decoding can start without
  // any earlier ones.
  av_opt_set_int(codec->priv_data, "forced-idr", 1, 0);
  return avcodec_open2(codec.get(), encoder, nullptr) >= 0 ? std::move(codec) : nullptr;
}

Owned<AVCodecContext> openAudioEncoder(const VideoWriter::Settings& settings) {
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
  // Null stands for no sound, whether unwanted or impossible; the constructor carries on without
  // it.
  if (encoder == nullptr || settings.audioChannels == 0) return nullptr;
  Owned<AVCodecContext> codec(avcodec_alloc_context3(encoder));
  // Planar floats, one plane per channel, which is why `encodeSound` separates the interleaved
  // samples.
  codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
  codec->sample_rate = audioSampleRate;
  av_channel_layout_default(&codec->ch_layout, settings.audioChannels);
  codec->time_base = {1, audioSampleRate};
  codec->bit_rate = settings.audioBitrate;
  codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  return avcodec_open2(codec.get(), encoder, nullptr) >= 0 ? std::move(codec) : nullptr;
}

void markRotation(AVStream& stream, int quarterTurns) {
  if (quarterTurns == 0) return;
  std::uint8_t* matrix =
      av_stream_new_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t));
  if (matrix == nullptr) check(AVERROR(ENOMEM));
  // This function takes a clockwise angle, although its counterpart for reading returns a
  // counterclockwise one, so the sign is not changed.
  av_display_rotation_set(reinterpret_cast<std::int32_t*>(matrix), 90.0 * quarterTurns);
}

// The centred part of an NV12 frame that a picture fills when its shape is kept; the rest is
// painted black.
ffmpeg::PicturePlanes letterbox(AVFrame& frame, const VideoPicture& picture) {
  const QSize whole(frame.width, frame.height);
  // A square 1000x1000 picture in a 1920x1080 frame is fitted to 1080x1080, leaving 420 columns on
  // either side. A fitted width of 1918 would instead be widened to 1920.
  const QSize fitted = QSize(picture.width, picture.height).scaled(whole, Qt::KeepAspectRatio);
  // Rounding the sides to even numbers alone is no reason for a border.
  const auto side = [](int inner, int outer) { return outer - inner <= 2 ? outer : std::max(inner & ~1, 2); };
  const QSize inner(side(fitted.width(), whole.width()), side(fitted.height(), whole.height()));

  ffmpeg::PicturePlanes planes = ffmpeg::planesOf(frame);
  if (inner == whole) return planes;
  // A new frame's memory is not initialised, so the borders have to be painted. The whole planes
  // are filled, and the conversion then covers the centre.
  std::memset(frame.data[0], blackLuma, static_cast<std::size_t>(frame.linesize[0]) * frame.height);
  std::memset(frame.data[1], neutralChroma, static_cast<std::size_t>(frame.linesize[1]) * frame.height / 2);
  // Even offsets keep luma and chroma in step, as one chroma sample covers two columns and two
  // rows.
  const std::ptrdiff_t left = ((whole.width() - inner.width()) / 2) & ~1;
  const std::ptrdiff_t top = ((whole.height() - inner.height()) / 2) & ~1;
  planes.format.width = inner.width();
  planes.format.height = inner.height();
  planes.data[0] += top * frame.linesize[0] + left;
  // Half as many rows are skipped but the same number of bytes across: 420 luma columns match 210
  // pairs of Cb and Cr, again 420 bytes.
  planes.data[1] += top / 2 * frame.linesize[1] + left;
  return planes;
}

}  // namespace

class VideoWriter::Encoding {
 public:
  Encoding(const std::filesystem::path& path, const Settings& settings)
      : keyframeInterval_(
            ffmpeg::fromNs(static_cast<std::int64_t>(settings.keyframeIntervalNs), videoTimeBase)),
        keyframeIntervalFrames_(settings.keyframeIntervalFrames) {
    const std::string url = ffmpeg::fileUrl(path);
    AVFormatContext* file = nullptr;
    check(avformat_alloc_output_context2(&file, nullptr, "mp4", url.c_str()));
    // Ownership is taken before the next step that can throw.
    file_.reset(file);

    video_ = addTrack(openVideoEncoder(settings));
    if (!video_.codec) {
      throw MediaError(MediaError::Kind::unwritable,
                       fmt::format("can't write H.264 at {}x{}", settings.storedSize.width(),
                                   settings.storedSize.height()));
    }
    markRotation(*video_.stream, settings.quarterTurns);
    audio_ = addTrack(openAudioEncoder(settings));

    // Moves the index to the front when the trailer is written, so playback can begin before the
    // whole file is loaded.
    av_opt_set(file->priv_data, "movflags", "+faststart", 0);
    check(avio_open(&file->pb, url.c_str(), AVIO_FLAG_WRITE));
    // Writing the header may change the streams' time bases, which is why `encode` rescales every
    // packet.
    check(avformat_write_header(file, nullptr));
  }

  bool hasSound() const { return audio_.codec != nullptr; }

  void append(const VideoPicture& picture, std::uint64_t untilNs) {
    // Each picture gets its own frame, because the encoder may hold on to the buffers of earlier
    // ones.
    const Owned<AVFrame> frame(av_frame_alloc());
    frame->format = video_.codec->pix_fmt;
    frame->width = video_.codec->width;
    frame->height = video_.codec->height;
    check(av_frame_get_buffer(frame.get(), 0));
    if (!scaler_.convert(ffmpeg::planesOf(picture), letterbox(*frame, picture), picture.matrix)) {
      check(AVERROR(EINVAL));
    }

    const auto ticks = [](std::uint64_t ns) {
      return ffmpeg::fromNs(static_cast<std::int64_t>(ns), videoTimeBase);
    };
    // Encoders need rising timestamps. Two pictures at 1 s get 120000 and 120001; starting
    // `lastPts_` at -1 allows 0 for the first.
    frame->pts = lastPts_ = std::max(ticks(picture.ptsNs), lastPts_ + 1);
    lastDuration_ = std::max<std::int64_t>(ticks(untilNs) - frame->pts, 1);
    // With an interval of 240000 ticks and a keyframe at 0, a picture from 236000 to 240000 still
    // fits, and the next, ending at 244000, becomes a keyframe. The counter works alike: a limit
    // of 30 puts a keyframe on the 30th picture after the last. It is raised before comparing, so
    // a limit of 0 does not match.
    if (!lastKeyframe_ || frame->pts + lastDuration_ - *lastKeyframe_ > keyframeInterval_ ||
        ++framesSinceKeyframe_ == keyframeIntervalFrames_) {
      framesSinceKeyframe_ = 0;
      frame->pict_type = AV_PICTURE_TYPE_I;
      lastKeyframe_ = frame->pts;
    }
    encode(video_, frame.get());
  }

  void append(const AudioBuffer& sound) {
    // Requires `hasSound()`, since the audio codec is used without a test. Samples short of a full
    // encoder frame wait for the next call or for `finish`.
    waitingSound_.insert(waitingSound_.end(), sound.samples.begin(), sound.samples.end());
    while (waitingFrames() >= audio_.codec->frame_size) encodeSound(audio_.codec->frame_size);
  }

  void finish() {
    encode(video_, nullptr);
    if (hasSound()) {
      // The last frame may be shorter than the rest, but nothing can follow it, so this comes just
      // before draining.
      if (waitingFrames() > 0) encodeSound(waitingFrames());
      encode(audio_, nullptr);
    }
    check(av_write_trailer(file_.get()));
    // Closing flushes buffered data and can fail; here the failure is reported, whereas
    // `CloseOutput` ignores it.
    check(avio_closep(&file_->pb));
  }

 private:
  Track addTrack(Owned<AVCodecContext> codec) {
    if (!codec) return {};
    AVStream* stream = avformat_new_stream(file_.get(), nullptr);
    if (stream == nullptr) check(AVERROR(ENOMEM));
    stream->time_base = codec->time_base;
    // The codec is already open, so the copy includes the header data it produced.
    check(avcodec_parameters_from_context(stream->codecpar, codec.get()));
    return {std::move(codec), stream};
  }

  int waitingFrames() const {
    return static_cast<int>(waitingSound_.size()) / audio_.codec->ch_layout.nb_channels;
  }

  void encodeSound(int frames) {
    const int channels = audio_.codec->ch_layout.nb_channels;
    const Owned<AVFrame> frame(av_frame_alloc());
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->nb_samples = frames;
    // Sound is timed by counting samples per channel, which matches the codec's time base of one
    // tick per sample.
    frame->pts = std::exchange(soundFrames_, soundFrames_ + frames);
    check(av_channel_layout_copy(&frame->ch_layout, &audio_.codec->ch_layout));
    check(av_frame_get_buffer(frame.get(), 0));
    for (int channel = 0; channel < channels; ++channel) {
      auto* plane = reinterpret_cast<float*>(frame->data[channel]);
      // In stereo, index 3 of channel 1 is read from position 7.
      for (int index = 0; index < frames; ++index) plane[index] = waitingSound_[index * channels + channel];
    }
    waitingSound_.erase(waitingSound_.begin(), waitingSound_.begin() + frames * channels);
    encode(audio_, frame.get());
  }

  // A null frame drains the encoder.
  void encode(const Track& track, const AVFrame* frame) {
    check(avcodec_send_frame(track.codec.get(), frame));
    for (;;) {
      const int status = avcodec_receive_packet(track.codec.get(), packet_.get());
      // Either the encoder wants more input or, after a null frame, it has been emptied.
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
      check(status);
      // The file takes the length of every picture but the last from the start of the next.
      if (&track == &video_) packet_->duration = lastDuration_;
      av_packet_rescale_ts(packet_.get(), track.codec->time_base, track.stream->time_base);
      packet_->stream_index = track.stream->index;
      // Takes over the packet's data and leaves `packet_` blank for the next round.
      check(av_interleaved_write_frame(file_.get(), packet_.get()));
    }
  }

  const std::int64_t keyframeInterval_;
  const std::uint32_t keyframeIntervalFrames_;
  std::unique_ptr<AVFormatContext, CloseOutput> file_;
  Track video_;
  Track audio_;
  Owned<AVPacket> packet_{av_packet_alloc()};
  ffmpeg::PictureScaler scaler_;
  std::int64_t lastPts_ = -1;
  std::int64_t lastDuration_ = 1;
  // Empty until the first picture, which makes that one a keyframe.
  std::optional<std::int64_t> lastKeyframe_;
  std::uint32_t framesSinceKeyframe_ = 0;
  std::vector<float> waitingSound_;
  std::int64_t soundFrames_ = 0;
};

VideoWriter::VideoWriter(const std::filesystem::path& path, const Settings& settings)
    : encoding_(std::make_unique<Encoding>(path, settings)) {}

VideoWriter::~VideoWriter() = default;

bool VideoWriter::hasSound() const { return encoding_->hasSound(); }

void VideoWriter::append(const VideoPicture& picture, std::uint64_t untilNs) {
  encoding_->append(picture, untilNs);
}

void VideoWriter::append(const AudioBuffer& sound) { encoding_->append(sound); }

void VideoWriter::finish() { encoding_->finish(); }

}  // namespace qlm
