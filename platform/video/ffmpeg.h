// FFmpeg's headers, with owning pointers and time conversions. Private to platform/.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace qlm::ffmpeg {

struct Free {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
  void operator()(SwrContext* context) const { swr_free(&context); }
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};

template <class T>
using Owned = std::unique_ptr<T, Free>;

inline constexpr AVRational nanosecondBase{1, 1'000'000'000};

inline std::int64_t toNs(std::int64_t time, AVRational base) {
  return av_rescale_q(time, base, nanosecondBase);
}

inline std::int64_t fromNs(std::int64_t ns, AVRational base) {
  return av_rescale_q(ns, nanosecondBase, base);
}

// Names the file so that no part of its path can be taken for another protocol.
inline std::string fileUrl(const std::filesystem::path& path) { return "file:" + path.string(); }

inline std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace qlm::ffmpeg
