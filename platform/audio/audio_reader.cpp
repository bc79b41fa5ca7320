/*
 * Turns a sound track into gapless 48 kHz float buffers. `next` decodes until it holds something
 * beyond `position_`, then gives silence up to it or the part not yet given. `decode` pulls a
 * frame, fits it to the timeline by its timestamp and resamples it into `decoded_`. Positions are
 * frames of the media: `decodedEnd_` marks where the decoded stretch ends, and `position_` what
 * the caller gets next.
 */
#include "platform/audio/audio_reader.h"

#include <algorithm>

#include "platform/video/track_decoder.h"

namespace qlm {
namespace {

// Compressed sound needs the frames before a point to decode that point cleanly.
constexpr std::uint64_t prerollNs = 100'000'000;
// Timestamps that stray less than this from the running sample count are only coarse.
constexpr std::int64_t timestampJitterFrames = framesIn(20'000'000);
constexpr std::int64_t silenceChunkFrames = 4096;

}  // namespace

class AudioReader::Decoding {
 public:
  Decoding(const std::filesystem::path& path, Layout layout)
      : track_(path, AVMEDIA_TYPE_AUDIO),
        channels_(layout == Layout::keepMono && track_.stream().codecpar->ch_layout.nb_channels == 1
                      ? 1
                      : audioChannels) {}

  int channels() const { return channels_; }
  std::optional<std::uint64_t> durationNs() const { return track_.durationNs(); }

  void seek(std::uint64_t ns) {
    // Decoding starts up to 100 ms early, while `position_` holds the exact target, so `next`
    // drops the lead-in. For 1 s the track goes to 0.9 s and `position_` to 48000.
    track_.seek(std::min(ns - std::min(ns, prerollNs), durationNs().value_or(ns)));
    position_ = framesIn(static_cast<std::int64_t>(std::min<std::uint64_t>(ns, INT64_MAX)));
    resampler_.reset();
    decoded_.clear();
    decodedEnd_.reset();
  }

  std::optional<AudioBuffer> next() {
    // `decodedEnd_` is set whenever `decoded_` holds samples, so the emptiness test must come
    // first.
    while (decoded_.empty() || *decodedEnd_ <= position_) {
      if (!decode()) return std::nullopt;
    }
    AudioBuffer buffer{static_cast<std::uint64_t>(nanosecondsOf(position_)), channels_, {}};
    const std::int64_t start = *decodedEnd_ - std::ssize(decoded_) / channels_;
    if (start > position_) {
      // `decoded_` is kept for later calls. A gap of 10000 frames comes out as silent buffers of
      // 4096, 4096 and 1808 frames, and then the sound.
      buffer.samples.resize(std::min(start - position_, silenceChunkFrames) * channels_);
    } else {
      // With frames 47000 to 49000 decoded and `position_` at 48000, the first 1000 are dropped.
      buffer.samples.assign(decoded_.begin() + (position_ - start) * channels_, decoded_.end());
    }
    position_ += buffer.frames();
    return buffer;
  }

 private:
  struct SourceFormat {
    int sampleRate = 0;
    int samples = 0;
    int channels = 0;

    bool operator==(const SourceFormat&) const = default;
  };

  // Replaces `decoded_` with the next stretch of the track; false at its end.
  bool decode() {
    const AVFrame* frame = track_.next();
    if (frame == nullptr) {
      // At the end the resampler still holds some samples. They are drained once, and the reset
      // makes the next call report the end.
      if (!resampler_) return false;
      resample(nullptr, 0);
      resampler_.reset();
      return true;
    }
    prepareResampler(*frame);
    if (const auto time = track_.timeOf(*frame)) {
      // What comes out first is what the resampler held back from earlier input, so the stretch
      // starts that much before the frame's own time.
      const std::int64_t stated = framesIn(*time) - swr_get_delay(resampler_.get(), audioSampleRate);
      // The limit is 960 frames. With the count at 48000, a stated 48500 is ignored, while 49500
      // is taken and leaves a gap of 1500 that `next` fills with silence. After a jump back,
      // `next` drops what was already given.
      if (!decodedEnd_ || std::abs(stated - *decodedEnd_) > timestampJitterFrames) decodedEnd_ = stated;
    }
    resample(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    return true;
  }

  void resample(const std::uint8_t** planes, int frames) {
    const int room = std::max(swr_get_out_samples(resampler_.get(), frames), 0);
    decoded_.resize(static_cast<std::size_t>(room) * channels_);
    auto* target = reinterpret_cast<std::uint8_t*>(decoded_.data());
    // `room` is an upper bound, so the vector is cut to what was made. An error counts as nothing
    // made, and `next` goes on to the following frame.
    const int made = room > 0 ? std::max(swr_convert(resampler_.get(), &target, room, planes, frames), 0) : 0;
    decoded_.resize(static_cast<std::size_t>(made) * channels_);
    // Without any timestamp since the start or a seek, the sound is taken to begin at `position_`.
    decodedEnd_ = decodedEnd_.value_or(position_) + made;
  }

  void prepareResampler(const AVFrame& frame) {
    const SourceFormat format{frame.sample_rate, frame.format, frame.ch_layout.nb_channels};
    // Keeping the resampler between frames of one format carries its held samples across the
    // joins.
    if (resampler_ && format == sourceFormat_) return;
    sourceFormat_ = format;

    AVChannelLayout from = frame.ch_layout;
    if (from.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&from, format.channels);
    AVChannelLayout to;
    av_channel_layout_default(&to, channels_);
    SwrContext* resampler = nullptr;
    int status =
        swr_alloc_set_opts2(&resampler, &to, AV_SAMPLE_FMT_FLT, audioSampleRate, &from,
                            static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    resampler_.reset(resampler);
    // Both settings must be in place before `swr_init`, which builds the mix from them.
    if (status >= 0) {
      // Folding many channels into two must not clip; one channel plays at full level on both.
      av_opt_set_double(resampler, "rematrix_maxval", 1, 0);
      constexpr double bothSides[] = {1, 1};
      if (format.channels == 1) swr_set_matrix(resampler, bothSides, 1);
      status = swr_init(resampler);
    }
    if (status < 0) {
      // `sourceFormat_` already names this format, so a resampler left here would be taken as
      // ready by the next call.
      resampler_.reset();
      throw MediaError(MediaError::Kind::undecodable, ffmpeg::errorText(status), track_.codecName());
    }
  }

  ffmpeg::TrackDecoder track_;
  const int channels_;
  ffmpeg::Owned<SwrContext> resampler_;
  SourceFormat sourceFormat_;
  std::vector<float> decoded_;
  std::optional<std::int64_t> decodedEnd_;  // the frame of the media just after `decoded_`
  std::int64_t position_ = 0;               // the frame of the media that `next` gives first
};

AudioReader::AudioReader(const std::filesystem::path& path, Layout layout)
    : decoding_(std::make_unique<Decoding>(path, layout)) {}

// Defined here because `Decoding` is complete only in this file.
AudioReader::~AudioReader() = default;

int AudioReader::channels() const { return decoding_->channels(); }

std::optional<std::uint64_t> AudioReader::durationNs() const { return decoding_->durationNs(); }

void AudioReader::seek(std::uint64_t ns) { decoding_->seek(ns); }

std::optional<AudioBuffer> AudioReader::next() { return decoding_->next(); }

}  // namespace qlm
