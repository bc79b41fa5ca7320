/*
 * Holds tables of inputs and expected answers for the judgement on playback and the target of a
 * conversion, then checks the arguments for ffmpeg and the reading of its output lines. No video
 * is made or opened.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "core/qlm-base/text/text.h"
#include "core/qlm-store/media/video/convert.h"
#include "core/qlm-store/media/video/playability.h"

namespace qlm_store {
namespace {

using qlm_domain::Dimensions;

TEST(Playability, SaysWhyAVideoMayStutter) {
  struct Case {
    playability::VideoFacts facts;
    std::uint64_t gap_ms;
    std::string_view reason;
  };
  // 50 frames a second at 4K pass and 59 do not, nor is a high rate alone a reason at 1080 lines.
  // A gap of 5 seconds passes and 7.5 does not. Numbers are rounded for display: 59.94 to 60, 7.5
  // to 8 and 10.4 to 10.
  const Case cases[] = {
      {{"", {3840, 2160}, 59.94F, 8}, 2000, "4K at 60 fps"},
      {{"", {3840, 2160}, 50, 10}, 0, ""},
      {{"", {4096, 2025}, 59, 10}, 10'400, "4K 10-bit at 59 fps · Keyframes 10 s apart"},
      {{"", {1920, 1080}, 120, 8}, 5000, ""},
      {{"", {1920, 1080}, 30, 8}, 7500, "Keyframes 8 s apart"},
  };
  for (const auto& [facts, gap_ms, reason] : cases) {
    const auto judged =
        playability::judge({playability::Report::Outcome::Opened, "", facts}, gap_ms * 1'000'000);
    EXPECT_EQ(judged.reason, reason);
    EXPECT_EQ(judged.state, reason.empty() ? playability::State::Ready : playability::State::MayStutter);
  }
}

TEST(OptimizeTarget, ScalesOnlyHeavyVideoAndBoundsItsBitRate) {
  struct Case {
    Dimensions size;
    float rate;
    Dimensions scaled;
    std::uint32_t keyframe_frames;
    std::uint64_t bitrate;
  };
  // The bit rate is a tenth of a bit for each pixel and frame, so 1920 x 1080 x 60 gives
  // 12,441,600. The small video is lifted to 2,000,000 and the largest held at 50,000,000. Odd
  // sides lose a pixel, 120 frames a second count as 60, and an unknown rate gives no keyframe
  // interval and a fixed bit rate.
  const Case cases[] = {
      {{3840, 2160}, 60, {1920, 1080}, 60, 12'441'600}, {{2160, 3840}, 120, {1080, 1920}, 60, 12'441'600},
      {{3840, 2160}, 30, {3840, 2160}, 30, 24'883'200}, {{321, 241}, 29.97F, {320, 240}, 29, 2'000'000},
      {{7680, 4320}, 30, {7680, 4320}, 30, 50'000'000}, {{640, 360}, NAN, {640, 360}, 0, 20'000'000},
  };
  for (const Case& one : cases) {
    const auto target = optimize::target(one.size, one.rate);
    EXPECT_EQ(std::tuple(target.size, target.keyframe_interval_frames, target.video_bitrate),
              std::tuple(one.scaled, one.keyframe_frames, one.bitrate));
  }
}

TEST(Converter, IsGivenPathsThatCannotPassForOptions) {
  // A relative name that begins with a dash would be read as an option, so the path is made
  // absolute first.
  const auto arguments = convert::args(convert::ConvertRoute::CopyHevc, "-in.mkv", "/out.mp4",
                                       optimize::target({1920, 1080}, 30));
  EXPECT_EQ(qlm_base::join(arguments, " "),
            "-nostdin -hide_banner -y -i " + (std::filesystem::current_path() / "-in.mkv").string() +
                " -map 0:v:0 -map 0:a:0? -c:v copy -tag:v hvc1 -c:a aac -b:a 192k -movflags +faststart"
                " -progress pipe:1 -nostats -f mp4 /out.mp4");
}

TEST(Converter, IsUnderstoodOnlyWhereItStatesATime) {
  // 3600 + 120 + 3.5 seconds are 3723.5 seconds.
  EXPECT_EQ(convert::duration_ns("  Duration: 01:02:03.5, start: 0.000000"), 3'723'500'000'000U);
  // ffmpeg counts out_time_ms in microseconds in spite of the name, so the number comes back
  // unchanged.
  EXPECT_EQ(convert::progress_us("out_time_ms=1500000"), 1'500'000U);
  for (const char* line : {"Duration: N/A, start: 0.0", "Duration: 1:2:-3", "out_time=00:00:01.5",
                           "out_time_us=", "out_time_us=-1"}) {
    // Each line goes to both readers, so neither may accept what is meant for the other.
    EXPECT_FALSE(convert::duration_ns(line) || convert::progress_us(line)) << line;
  }
}

}  // namespace
}  // namespace qlm_store
