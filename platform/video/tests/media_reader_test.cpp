/*
 * Runs the video and sound readers on small generated media files and checks what comes out
 * against known colours and tones. The video tests cover exact seeking, colour conversion,
 * rotation with shrinking, and the reasons for failing to open; the sound test measures where a
 * tone begins after a seek.
 */
#include <gmock/gmock.h>

#include "platform/audio/audio_reader.h"
#include "platform/video/video_reader.h"
#include "tests/support/colour_match.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"

namespace qlm {
namespace {

using namespace qlm_test;

constexpr std::uint64_t ms = 1'000'000;

QColor centreOf(const QImage& image) { return image.pixelColor(image.rect().center()); }

// Throws if the file opens after all, so the test fails instead of comparing a made-up kind.
MediaError::Kind failureOpening(const std::filesystem::path& path) {
  try {
    VideoReader reader(path);
  } catch (const MediaError& error) {
    return error.kind();
  }
  throw std::logic_error("it opened");
}

TEST(VideoReader, SeeksToTheVeryPictureInAnyContainer) {
  // The colon and space in the first name would trip a reader that passed the bare path to FFmpeg,
  // where text before a colon can name a protocol.
  const TempDir folder;
  // A transport stream has no index, and its timestamps do not start at 0.
  for (const char* name : {"a: b.mp4", "clip.mkv", "clip.ts"}) {
    SCOPED_TRACE(name);
    VideoReader reader(make_video(folder / name, {.keyframe_interval = 50}));
    // The stops lie just either side of the colour changes at 1 s and 2 s, so a seek that settles
    // for a nearby keyframe shows the wrong colour. They also jump backwards, and 60 s, past the
    // end, must give the last picture.
    const std::pair<std::uint64_t, QColor> stops[] = {{2010 * ms, Qt::blue},   {990 * ms, Qt::red},
                                                      {1000 * ms, Qt::green},  {1990 * ms, Qt::green},
                                                      {60'000 * ms, Qt::blue}, {0, Qt::red}};
    for (const auto& [ns, colour] : stops) EXPECT_THAT(centreOf(reader.imageAt(ns)), LooksLike(colour)) << ns;

    int pictures = 0;
    // Rewinds after the stops above, then counts until next reports the end.
    for (reader.seek(0); reader.next();) ++pictures;
    EXPECT_EQ(pictures, 90);
  }
}

TEST(VideoReader, GivesTrueColoursWhateverTheEncoding) {
  const TempDir folder;
  // One colour stored with another matrix, in full range, with 10 bits, and as RGB; ignoring any
  // of these would shift the result.
  const std::pair<const char*, std::vector<std::string>> encodings[] = {
      {"601.mp4", {"-vf", "scale=in_color_matrix=bt709:out_color_matrix=bt601", "-colorspace", "smpte170m"}},
      {"full.mp4", {"-pix_fmt", "yuvj420p"}},
      {"deep.mp4", {"-pix_fmt", "yuv422p10le"}},
      {"rgb.mov",
       {"-vf", "scale=in_color_matrix=bt709", "-c:v", "png", "-pix_fmt", "rgb24", "-colorspace", "rgb"}},
  };
  for (const auto& [name, options] : encodings) {
    const auto file = make_video(folder / name, {.colours = {"0xE04020"}, .output_options = options});
    EXPECT_THAT(centreOf(videoStill(file, 0)), LooksLike(QColor(0xE0, 0x40, 0x20))) << name;
  }
}

TEST(VideoReader, TurnsAndShrinksAStill) {
  const TempDir folder;
  const auto stored =
      make_video(folder / "stored.mp4", {.colours = {"red"}, .filter = "drawbox=w=iw/2:c=white:t=fill"});
  // A 16:9 picture turned upright and fitted into 80 by 80 is 80 high and 80 * 9 / 16 = 45 wide.
  // The white left half ends up on top, which also fixes the direction of the turn.
  const QImage still = videoStill(make_turned_copy(stored, folder / "portrait.mp4", 90), 0, {80, 80});
  EXPECT_EQ(still.size(), QSize(45, 80));
  EXPECT_THAT(still.pixelColor(20, 10), LooksLike(Qt::white));
  EXPECT_THAT(still.pixelColor(20, 70), LooksLike(Qt::red));
}

TEST(VideoReader, SaysWhyAFileCannotBeOpened) {
  const TempDir folder;
  EXPECT_EQ(failureOpening(folder / "gone.mp4"), MediaError::Kind::missing);
  EXPECT_EQ(failureOpening(folder.write("noise.mp4", "not a video")), MediaError::Kind::unopenable);
  EXPECT_EQ(failureOpening(make_sound(folder / "tone.wav")), MediaError::Kind::noTrack);
  // videoStill answers an unreadable file with a null image instead of an exception.
  EXPECT_TRUE(videoStill(folder / "noise.mp4", 0).isNull());
}

TEST(AudioReader, StartsExactlyWhereItIsAskedToAtAnySourceRate) {
  const TempDir folder;
  for (const auto& [name, rate] :
       {std::pair("step.flac", 44'100), {"step.m4a", 48'000}, {"step.mp3", 44'100}}) {
    SCOPED_TRACE(name);
    // Silent for the first second, then a 1 kHz tone with a peak of 0.5.
    AudioReader reader(make_sound(folder / name, 2, "gte(t,1)*0.5*sin(2*PI*1000*t)", rate));
    reader.seek(900 * ms);
    std::vector<float> samples;
    while (const auto buffer = reader.next()) {
      // Each buffer must start where the samples so far end, within 2 ns of rounding, so gaps and
      // overlaps show up.
      ASSERT_NEAR(buffer->ptsNs, 900 * ms + nanosecondsOf(std::ssize(samples) / audioChannels), 2);
      samples.insert(samples.end(), buffer->samples.begin(), buffer->samples.end());
    }
    const auto onset = std::ranges::find_if(samples, [](float sample) { return std::abs(sample) > 0.25F; });
    // Samples are interleaved, so the index is divided by the channel count to get frames.
    // Starting at 900 ms, the tone is due 100 ms in, give or take 2 ms.
    EXPECT_NEAR((onset - samples.begin()) / audioChannels, framesIn(100 * ms), framesIn(2 * ms));
    EXPECT_NEAR(std::ranges::max(samples), 0.5, 0.1);
  }
}

}  // namespace
}  // namespace qlm
