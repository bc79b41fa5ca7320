/*
 * Turns a file into frames of one track, by demuxing packets and passing them through an FFmpeg
 * decoder. The constructor opens the file, picks the track and opens the codec in that order,
 * since each step uses what the one before stored. After that `next` asks the decoder for a frame
 * and calls `feed` whenever there is none, while `seek` repositions the file and leaves the first
 * usable packet in `packet_` for `feed` to send. `holdsPacket_` and `isDraining_` carry that state
 * between calls, and `fileTime` puts timestamps on a scale that starts with the file.
 */
#include "platform/video/track_decoder.h"

#include <algorithm>
#include <span>
#include <thread>

#include "platform/video/media_error.h"

namespace qlm::ffmpeg {
namespace {

// Each decoding thread delays the first picture after a seek by one frame.
constexpr unsigned maxDecodeThreads = 4;
// Pictures this far before a seek's target are decoded only if later ones depend on them.
constexpr std::int64_t hurryMarginNs = 250'000'000;
// The step back taken after a first attempt lands too late; it doubles with each further attempt.
constexpr std::int64_t firstBackoffNs = 500'000'000;
// Half the range leaves room to add the file's start or subtract a margin.
constexpr std::int64_t latestSeekNs = std::numeric_limits<std::int64_t>::max() / 2;

struct CodecTitle {
  AVCodecID id;
  const char* name;
};

constexpr CodecTitle codecTitles[] = {
    {AV_CODEC_ID_H264, "H.264"},        {AV_CODEC_ID_HEVC, "HEVC"}, {AV_CODEC_ID_PRORES, "ProRes"},
    {AV_CODEC_ID_VP9, "VP9"},           {AV_CODEC_ID_AV1, "AV1"},   {AV_CODEC_ID_MPEG4, "MPEG-4"},
    {AV_CODEC_ID_MJPEG, "Motion JPEG"},
};

// The four letters of a codec tag without surrounding blanks; empty if they are not plain text.
std::string fourCC(std::uint32_t tag) {
  // The lowest byte is the first letter, so 0x31637661 gives "avc1". A tag of 0 fails the
  // printable test at once and gives an empty string.
  std::string letters;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto letter = static_cast<unsigned char>(tag >> shift);
    if (letter < ' ' || letter > '~') return {};
    if (letter != ' ') letters += static_cast<char>(letter);
  }
  return letters;
}

}  // namespace

TrackDecoder::TrackDecoder(const std::filesystem::path& path, AVMediaType type) {
  openFile(path);
  chooseTrack(type);
  openCodec();
}

void TrackDecoder::openFile(const std::filesystem::path& path) {
  // A static's initialiser runs once per process, even if several decoders are being constructed
  // on different threads.
  [[maybe_unused]] static const bool silenced = (av_log_set_level(AV_LOG_QUIET), true);

  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) {
    throw MediaError(MediaError::Kind::missing, "the file does not exist");
  }
  AVDictionary* options = nullptr;
  // Keeps a file that refers to other resources from making FFmpeg open them over the network.
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* file = nullptr;
  int status = avformat_open_input(&file, fileUrl(path).c_str(), nullptr, &options);
  av_dict_free(&options);
  // On failure avformat_open_input frees the context and nulls the pointer, so this stores null.
  // On success the file is owned before anything below can throw.
  file_.reset(file);
  if (status >= 0) status = avformat_find_stream_info(file, nullptr);
  if (status < 0) throw MediaError(MediaError::Kind::unopenable, errorText(status));
  if (file->start_time != AV_NOPTS_VALUE) startNs_ = toNs(file->start_time, {1, AV_TIME_BASE});
}

void TrackDecoder::chooseTrack(AVMediaType type) {
  for (AVStream* stream : std::span(file_->streams, file_->nb_streams)) {
    const bool isCoverArt = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
    if (stream_ == nullptr && stream->codecpar->codec_type == type && !isCoverArt) {
      stream_ = stream;
    } else {
      // Lets the demuxer drop packets of the other streams early. `readPacket` still filters by
      // index, as a demuxer need not honour this.
      stream->discard = AVDISCARD_ALL;
    }
  }
  if (stream_ == nullptr) {
    throw MediaError(MediaError::Kind::noTrack,
                     type == AVMEDIA_TYPE_VIDEO ? "no video track" : "no audio track");
  }
}

void TrackDecoder::openCodec() {
  const AVCodec* decoder = avcodec_find_decoder(stream_->codecpar->codec_id);
  // Allocating for a null decoder is allowed, so a codec that is not found is reported through
  // `status` like the other failures.
  codec_.reset(avcodec_alloc_context3(decoder));
  int status = decoder != nullptr ? avcodec_parameters_to_context(codec_.get(), stream_->codecpar)
                                  : AVERROR_DECODER_NOT_FOUND;
  if (status >= 0) {
    // Tells the decoder the unit of the packet timestamps it will receive.
    codec_->pkt_timebase = stream_->time_base;
    if (codec_->codec_type == AVMEDIA_TYPE_VIDEO) {
      // hardware_concurrency may return 0, which the clamp turns into 1; 16 cores give 4.
      codec_->thread_count =
          static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, maxDecodeThreads));
    }
    status = avcodec_open2(codec_.get(), decoder, nullptr);
  }
  if (status < 0) throw MediaError(MediaError::Kind::undecodable, errorText(status), codecName());
}

std::string TrackDecoder::codecName() const {
  const AVCodecParameters& track = *stream_->codecpar;
  const auto* title = std::ranges::find(codecTitles, track.codec_id, &CodecTitle::id);
  if (title != std::end(codecTitles)) return title->name;
  // The library's own name serves when the container has no tag. Otherwise the tag's letters are
  // given, which come out empty if there is neither tag nor codec.
  if (track.codec_tag == 0 && track.codec_id != AV_CODEC_ID_NONE) return avcodec_get_name(track.codec_id);
  return fourCC(track.codec_tag);
}

double TrackDecoder::frameRate() const {
  // A numerator of 0 means the container gave no average, so FFmpeg estimates the rate from the
  // stream.
  const AVRational rate = stream_->avg_frame_rate.num > 0
                              ? stream_->avg_frame_rate
                              : av_guess_frame_rate(file_.get(), stream_, nullptr);
  return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
}

std::optional<std::uint64_t> TrackDecoder::durationNs() const {
  // An unknown duration is AV_NOPTS_VALUE, which is negative, so this test covers it too.
  const std::int64_t ns = file_->duration > 0 ? toNs(file_->duration, {1, AV_TIME_BASE}) : 0;
  if (ns <= 0) return std::nullopt;
  return ns;
}

// Containers without an index may land after the time asked for, so back away until the first
// packet that can be decoded is early enough.
void TrackDecoder::seek(std::uint64_t ns) {
  // The minimum is taken unsigned, so a huge `ns` cannot turn negative in the cast.
  soughtNs_ = static_cast<std::int64_t>(std::min<std::uint64_t>(ns, latestSeekNs));
  for (std::int64_t backoff = 0;; backoff = std::max(firstBackoffNs, backoff * 2)) {
    // For a target of 3 s the attempts aim at 3, 2.5, 2, 1 and then 0 s, where the loop ends
    // whatever was found.
    const std::int64_t aim = std::max<std::int64_t>(soughtNs_ - backoff, 0);
    // The first packets are stamped for decoding before the file's start.
    const std::int64_t timestamp = fromNs(startNs_ + (aim > 0 ? aim : -firstBackoffNs), stream_->time_base);
    // Some files have no entry at or before the timestamp, so a second try accepts a later one.
    // Its result is ignored because the packet read next shows where the file stands.
    if (av_seek_frame(file_.get(), stream_->index, timestamp, AVSEEK_FLAG_BACKWARD) < 0) {
      av_seek_frame(file_.get(), stream_->index, timestamp, 0);
    }
    do {
      // Packets before a keyframe depend on pictures that were skipped, so they are dropped. The
      // keyframe stays in `packet_` for `feed`.
      holdsPacket_ = readPacket();
    } while (holdsPacket_ && (packet_->flags & AV_PKT_FLAG_KEY) == 0);
    // A packet without a timestamp counts as time 0 and so as early enough, which prevents backing
    // away further for want of information.
    if (aim == 0 || (holdsPacket_ && fileTime(packet_->pts).value_or(0) <= soughtNs_)) break;
  }
  // Discards frames from the old position and ends draining, without which the decoder would
  // refuse new packets. `isDraining_` has to change with it.
  avcodec_flush_buffers(codec_.get());
  isDraining_ = false;
}

const AVFrame* TrackDecoder::next() {
  for (;;) {
    const int status = avcodec_receive_frame(codec_.get(), frame_.get());
    if (status >= 0) {
      hasDecoded_ = true;
      return frame_.get();
    }
    // A decoding error is remembered but does not stop the loop, so later packets can still yield
    // frames.
    if (status != AVERROR(EAGAIN) && status != AVERROR_EOF) lastFailure_ = status;
    if (isDraining_) break;
    feed();
  }
  // `hasDecoded_` survives a seek, so a track that has given even one frame ends with null instead
  // of an exception.
  if (!hasDecoded_ && lastFailure_ != 0) {
    throw MediaError(MediaError::Kind::undecodable, errorText(lastFailure_), codecName());
  }
  return nullptr;
}

bool TrackDecoder::readPacket() {
  for (;;) {
    // av_read_frame overwrites the packet without releasing what it held.
    av_packet_unref(packet_.get());
    if (av_read_frame(file_.get(), packet_.get()) < 0) return false;
    if (packet_->stream_index == stream_->index) return true;
  }
}

void TrackDecoder::feed() {
  // A packet kept by `seek` or by a full decoder goes first, and the flag is cleared in the same
  // step. At the end of the file a null packet makes the decoder hand out the frames it still
  // holds.
  if (!std::exchange(holdsPacket_, false) && !readPacket()) {
    isDraining_ = true;
    avcodec_send_packet(codec_.get(), nullptr);
    return;
  }
  if (codec_->codec_type == AVMEDIA_TYPE_VIDEO) {
    // With a target of 10 s, a packet ending at 9.7 s has its non-reference pictures skipped,
    // while one ending at 9.8 s is decoded in full. An unknown end also means full decoding.
    const auto end = packet_->duration > 0 && packet_->pts != AV_NOPTS_VALUE
                         ? fileTime(av_sat_add64(packet_->pts, packet_->duration))
                         : std::nullopt;
    codec_->skip_frame = end && *end < soughtNs_ - hurryMarginNs ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
  }
  const int status = avcodec_send_packet(codec_.get(), packet_.get());
  // The decoder took nothing, so the packet is kept for the next call; dropping it would damage
  // the pictures that refer to it.
  if (status == AVERROR(EAGAIN)) {
    holdsPacket_ = true;
  } else if (status < 0) {
    lastFailure_ = status;
  }
}

std::optional<std::int64_t> TrackDecoder::timeOf(const AVFrame& frame) const {
  return fileTime(frame.best_effort_timestamp);
}

std::optional<std::int64_t> TrackDecoder::fileTime(std::int64_t timestamp) const {
  if (timestamp == AV_NOPTS_VALUE) return std::nullopt;
  // In a file starting at 1.4 s, a stamp of 2.4 s becomes 1 s. Stamps before the start come out
  // negative, and extreme ones saturate instead of overflowing.
  return std::clamp(av_sat_sub64(toNs(timestamp, stream_->time_base), startNs_), -latestSeekNs, latestSeekNs);
}

}  // namespace qlm::ffmpeg
