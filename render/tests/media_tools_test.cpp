/*
 * Makes small clips, transcodes or probes them, and judges the results with ffprobe and with
 * stills decoded from the copy. The Optimizer fixture sends each encode to the same copy path and
 * gathers the progress it reports. The progress callback can also cancel the job midway, which is
 * how the cancelled case is reached. The probe test needs no fixture and compares either the facts
 * found or the exact words of the refusal.
 */
#include <gmock/gmock.h>

#include "core/qlm-base/text/text.h"
#include "platform/video/video_reader.h"
#include "render/video/video_optimizer.h"
#include "render/video/video_playability_probe.h"
#include "tests/support/colour_match.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"

namespace qlm {
namespace {

using namespace qlm_test;
using Kind = VideoOptimizer::Outcome::Kind;
using VideoPlayabilityProbe::Opened;
using VideoPlayabilityProbe::probe;

std::string inspect(const std::filesystem::path& file, const std::string& stream,
                    const std::string& entries) {
  // With csv=p=0 the section names are left out, so a test compares bare values, one line for each
  // stream or packet.
  return run_program({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", entries, "-of",
                      "csv=p=0", file});
}

class Optimizer : public testing::Test {
 protected:
  VideoOptimizer::Outcome encode(const std::filesystem::path& source,
                                 const VideoOptimizer::Target& target = {}) {
    return VideoOptimizer::encode(source, copy, target, job, [this](double fraction) {
      progress.push_back(fraction);
      // Cancels from inside the encoder's own callback, so the job is surely under way at that
      // moment.
      if (fraction >= cancelAt) job.cancel();
    });
  }

  const TempDir folder;
  // Built from folder, which therefore has to be declared first.
  const std::filesystem::path copy = folder / "copy.mp4";
  VideoOptimizer::Job job;
  std::vector<double> progress;
  // Progress ends at 1, so 2 is never reached and nothing is cancelled unless a test lowers it.
  double cancelAt = 2;
};

TEST_F(Optimizer, MakesASmoothCopyWithKeyframesWithinASecond) {
  // Each colour lasts one second. A keyframe every 300 frames is about ten seconds apart, longer
  // than the clip, so the closer keyframes in the copy must come from the encoder.
  const auto source = make_video(folder / "source.mov", {.colours = {"red", "lime", "blue", "white"},
                                                         .frame_rate = "30000/1001",
                                                         .keyframe_interval = 300,
                                                         .sound = steady_tone,
                                                         .sound_channels = 6});
  ASSERT_EQ(encode(source, {.frameRate = 30, .keyframeIntervalFrames = 30}),
            VideoOptimizer::Outcome{Kind::done});

  EXPECT_EQ(inspect(copy, "v", "stream=codec_name,profile,has_b_frames,pix_fmt,nb_frames"),
            "h264,High,0,yuv420p,120\n");
  EXPECT_EQ(inspect(copy, "a", "stream=codec_name,sample_rate,channels"), "aac,48000,2\n");
  double lastKeyframe = 0;
  const std::string packets = inspect(copy, "v", "packet=pts_time,flags");
  for (const std::string_view packet : qlm_base::split_whitespace(packets)) {
    // stod stops at the comma, so "0.966667,___" reads as 0.966667.
    const double time = std::stod(std::string(packet));
    // Checked before lastKeyframe moves on, so the gap up to the next keyframe counts as well: 30
    // frames at 30 a second give exactly 1.0, which passes.
    ASSERT_LE(time - lastKeyframe, 1.0);
    if (packet.contains('K')) lastKeyframe = time;
  }
  // 2.5 seconds falls in the third second, which is blue.
  EXPECT_THAT(videoStill(copy, 2'500'000'000).pixelColor(80, 45), LooksLike(Qt::blue));
  EXPECT_TRUE(std::ranges::is_sorted(progress));
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 1);
}

TEST_F(Optimizer, ThinsFramesAndFitsATurnedPictureUpright) {
  const auto stored = make_video(folder / "stored.mp4", {.colours = {"red"},
                                                         .frame_rate = "60",
                                                         .sound = steady_tone,
                                                         .sound_channels = 1,
                                                         .filter = "drawbox=w=iw/2:c=white:t=fill"});
  // 321 is odd, and yuv420p halves its colour planes in both directions, so the width comes down
  // to 320.
  ASSERT_EQ(encode(make_turned_copy(stored, folder / "portrait.mp4", 90),
                   {.width = 321, .height = 180, .frameRate = 30})
                .kind,
            Kind::done);

  EXPECT_THAT(inspect(copy, "v", "stream=width,height,nb_frames"), testing::StartsWith("180,320,30"));
  EXPECT_EQ(inspect(copy, "a", "stream=channels"), "1\n");
  const QImage still = videoStill(copy, 0);
  ASSERT_EQ(still.size(), QSize(320, 180));
  // Turned upright, the 90x160 picture fits a height of 180 at about 101 wide, roughly from x =
  // 109 to 210. The half that was white on the left is now on top, and x = 20 lies in the black
  // bar.
  EXPECT_THAT(still.pixelColor(160, 20), LooksLike(Qt::white));
  EXPECT_THAT(still.pixelColor(160, 160), LooksLike(Qt::red));
  EXPECT_THAT(still.pixelColor(20, 90), LooksLike(Qt::black));
}

TEST_F(Optimizer, LeavesNothingBehindUnlessItIsDone) {
  // Even a source that is missing must clear away an older copy, or it could pass for the new one.
  folder.write("copy.mp4", "an older copy");
  EXPECT_EQ(encode(folder / "gone.mp4"), (VideoOptimizer::Outcome{Kind::failed, "the original isn't there"}));
  EXPECT_FALSE(exists(copy));
  EXPECT_EQ(encode(make_sound(folder / "tone.wav")),
            (VideoOptimizer::Outcome{Kind::failed, "no video track"}));

  // Source and destination are the same file here. The encode has to refuse without the clean-up
  // that other failures get, since that would delete the original.
  EXPECT_EQ(encode(make_video(copy)).kind, Kind::failed);
  ASSERT_TRUE(probe(copy).has_value()) << "the original must never be touched";

  cancelAt = 0.5;
  EXPECT_EQ(encode(make_video(folder / "source.mp4")).kind, Kind::cancelled);
  EXPECT_FALSE(exists(copy));
  // Progress is not cleared between encodes, so only the last value speaks for the cancelled one.
  // It may run slightly past 0.5 before the encoder stops.
  EXPECT_LT(progress.back(), 0.6);
}

TEST(PlayabilityProbe, ReportsWhatTheDecoderSawOrRefusesInWords) {
  const TempDir folder;
  const auto film =
      make_video(folder / "film.mp4",
                 {.colours = {"red"}, .frame_rate = "25", .output_options = {"-pix_fmt", "yuv420p10le"}});
  // The size is given as seen after the turn, so 160x90 becomes 90x160. The final 10 is the bit
  // depth that yuv420p10le asks for.
  EXPECT_EQ(probe(make_turned_copy(film, folder / "portrait.mp4", 270)), (Opened{"H.264", 90, 160, 25, 10}));

  EXPECT_EQ(probe(folder / "gone.mkv").error(), "The file isn't there");
  EXPECT_EQ(probe(folder.write("noise.Mkv", "noise")).error(), "This computer can't open MKV files");
  EXPECT_EQ(probe(make_sound(folder / "tone.m4a")).error(), "This computer can't open this file");

  // The new code has the same four letters' length, so the sizes and offsets inside the MP4 still
  // hold and only the codec is unknown.
  const std::string unknown = qlm_base::replace_all(qlm_base::read_file(film), "avc1", "zzz9");
  EXPECT_EQ(probe(folder.write("unknown.mp4", unknown)).error(), "This computer can't decode zzz9");
}

}  // namespace
}  // namespace qlm
