/*
 * Builds the converter's command line and reads the text it prints. A codec picks a route, which
 * decides whether the video stream is copied or encoded anew, while the sound is encoded to AAC on
 * every route. Two parsers take the total length from the log and the position from the progress
 * output. Afterwards the finished copy is checked by its keyframe spacing, and a copied stream may
 * turn out to need encoding after all.
 */
#include "core/qlm-store/media/video/convert.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-store/media/probe/bytes.h"
#include "core/qlm-store/media/probe/mp4_facts.h"
#include "core/qlm-store/media/video/playability.h"

namespace qlm_store::convert {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;
using qlm_base::trim;

void append(Arguments& arguments, const Arguments& more) { arguments.insert(arguments.end(), more.begin(), more.end()); }

// A side of 0 leaves the picture's size alone, and a frame rate of 0 leaves out both the rate and
// the keyframe interval. The forced keyframes do not depend on the rate: after three of them the
// next comes at the first frame at or past 3 s. That is what lets the copy meet the one-second
// limit in verify.
Arguments encoding(const optimize::OptimizeTarget& target) {
  Arguments arguments{"-c:v", "libx264", "-b:v", std::to_string(target.video_bitrate), "-pix_fmt", "yuv420p"};
  if (target.size.width != 0 && target.size.height != 0) {
    append(arguments, {"-vf", fmt::format("scale={}:{}", target.size.width, target.size.height)});
  }
  if (target.frame_rate > 0) {
    append(arguments, {"-r", qlm_base::shortest_float(target.frame_rate), "-g",
                       std::to_string(std::max(target.keyframe_interval_frames, 1U))});
  }
  append(arguments, {"-force_key_frames", "expr:gte(t,n_forced*1)"});
  return arguments;
}

Arguments video_arguments(ConvertRoute route, const optimize::OptimizeTarget& target) {
  switch (route) {
    case ConvertRoute::CopyH264: return {"-c:v", "copy"};
    case ConvertRoute::CopyHevc: return {"-c:v", "copy", "-tag:v", "hvc1"};
    case ConvertRoute::Encode: return encoding(target);
  }
  std::unreachable();
}

std::optional<std::uint64_t> whole_number(std::string_view text) {
  return qlm_base::parse_integer<std::uint64_t>(text.starts_with('+') ? text.substr(1) : text);
}

// The number parser by itself would stop quietly at trailing text and accept "inf" and "nan", so
// the end and the range are checked as well.
std::optional<double> seconds_in(std::string_view text) {
  double seconds = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), seconds);
  const bool sound = error == std::errc{} && end == text.end() && std::isfinite(seconds) && seconds >= 0;
  return sound ? std::optional(seconds) : std::nullopt;
}

}  // namespace

ConvertRoute route_for(media::VideoCodec codec) {
  switch (codec) {
    case media::VideoCodec::H264: return ConvertRoute::CopyH264;
    case media::VideoCodec::Hevc: return ConvertRoute::CopyHevc;
    default: return ConvertRoute::Encode;
  }
}

// Takes the first video stream and, if there is one, the first sound stream; without the question
// mark a silent file would fail. Progress goes to standard output in the form that progress_us
// reads. An existing output file is overwritten.
Arguments args(ConvertRoute route, const fs::path& input, const fs::path& output, const optimize::OptimizeTarget& target) {
  // An absolute path can be taken neither for an option nor for a URL.
  Arguments arguments{"-nostdin", "-hide_banner", "-y", "-i", absolute(input), "-map", "0:v:0", "-map", "0:a:0?"};
  append(arguments, video_arguments(route, target));
  append(arguments, {"-c:a", "aac", "-b:a", fmt::format("{}k", target.audio_bitrate / 1000)});
  append(arguments, {"-movflags", "+faststart", "-progress", "pipe:1", "-nostats", "-f", "mp4", absolute(output)});
  return arguments;
}

// For "Duration: 00:03:25.48, start: ..." the text is cut at the comma and split into three parts,
// giving (0 * 60 + 3) * 60 + 25.48 = 205.48 s, answered in nanoseconds. "Duration: N/A" has a
// single part and answers nothing, as does any other line.
std::optional<std::uint64_t> duration_ns(std::string_view line) {
  constexpr std::string_view label = "Duration:";
  line = trim(line.substr(0, line.find(',')));
  if (!line.starts_with(label)) return std::nullopt;
  const auto parts = qlm_base::split(trim(line.substr(label.size())), ":");
  if (parts.size() != 3) return std::nullopt;
  const auto hours = whole_number(parts[0]);
  const auto minutes = whole_number(parts[1]);
  const auto seconds = seconds_in(parts[2]);
  if (!hours || !minutes || !seconds) return std::nullopt;
  const double total = (static_cast<double>(*hours) * 60 + static_cast<double>(*minutes)) * 60 + *seconds;
  return qlm_base::saturating_cast<std::uint64_t>(std::round(total * media::second_ns));
}

std::optional<std::uint64_t> progress_us(std::string_view line) {
  line = trim(line);
  // Both carry microseconds, whatever the second one's name says.
  for (const std::string_view key : {"out_time_us=", "out_time_ms="}) {
    if (line.starts_with(key)) return whole_number(trim(line.substr(key.size())));
  }
  return std::nullopt;
}

// An encoded copy with sparse keyframes is an error, since encoding was the last resort. A copied
// stream keeps the keyframes of its source, so too wide a gap there only asks for the Encode
// route. A file that cannot be read is an error on either path.
std::expected<Verdict, std::string> verify(const fs::path& copy, ConvertRoute route) {
  if (route == ConvertRoute::Encode) {
    if (const auto verified = optimize::verify_copy(copy); !verified) return std::unexpected(verified.error());
    return Verdict::Accepted;
  }
  const auto gap_ns = media::mp4::read_keyframe_gap_ns(copy);
  if (!gap_ns) return std::unexpected("the copy is not an MP4 with a video track core can read");
  return *gap_ns > playability::max_keyframe_gap_ns ? Verdict::NeedsEncoding : Verdict::Accepted;
}

}  // namespace qlm_store::convert
