/*
 * Runs the probes on files that ffmpeg has just encoded, on boxes written out by hand and on
 * damaged bytes. facts_of takes the usual way, where classify names the kind from the head and
 * probe measures the file accordingly, while sniff and read_keyframe_gap_ns are called on the path
 * directly. The files go to a temporary folder that belongs to the fixture, and ffmpeg has to be
 * installed.
 */
#include "core/qlm-store/media/probe/probe.h"

#include <random>

#include "core/qlm-store/media/classify.h"
#include "core/qlm-store/media/identity.h"
#include "core/qlm-store/media/pictures/stills.h"
#include "core/qlm-store/media/probe/mp4_facts.h"
#include "core/qlm-store/media/probe/sniff.h"
#include "tests/support/store/media_test.h"

namespace qlm_store::media {
namespace {

using namespace std::string_literals;
using qlm_test::make_video;

class Probe : public testing::Test {
 protected:
  // A file of unknown kind gives empty facts, and so does a known one of which nothing could be
  // measured, so a comparison with ProbeFacts{} does not tell the two apart.
  static ProbeFacts facts_of(const fs::path& file) {
    const auto is = classify(read_head(file).bytes, file);
    return is ? probe(is->kind, is->mime, file) : ProbeFacts{};
  }
  static double seconds_of(const fs::path& file) {
    return static_cast<double>(facts_of(file).duration_ns) / 1e9;
  }

  // ffmpeg applies options to the next file named, so these stand after the input and before the
  // output.
  fs::path encoded(const fs::path& source, const std::string& name, std::vector<std::string> options) const {
    options.insert(options.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-i", source});
    options.push_back(dir / name);
    qlm_test::run_program(options);
    return dir / name;
  }

  qlm_test::TempDir dir;
};

TEST_F(Probe, AHeicStillIsAPictureThoughItsBoxesLookLikeAFilm) {
  // The brand in the bytes decides against the name: heic is a picture without any extension, and
  // isom is a film even when called .heic. The s suffix keeps the zero bytes, at which a plain
  // literal would end.
  EXPECT_EQ(classify("\0\0\0\030ftypheic"s, "photo"), (Classification{MediaKind::Image, "image/heic"}));
  EXPECT_EQ(classify("\0\0\0\030ftypisom"s, "photo.heic"), (Classification{MediaKind::Video, "video/mp4"}));
}

TEST_F(Probe, ReadsBitmapsOfEachDepthAsTheyWereWritten) {
  // White covers only 4 by 2 pixels at the top left, so a picture read upside down or mirrored
  // shows white where black is expected.
  const fs::path source = encoded(qlm_test::make_picture(dir / "black.png", "black", 10, 6), "corner.png",
                                  {"-vf", "drawbox=0:0:4:2:white:fill"});
  // Bitmap rows are padded to four bytes. At a width of 10, bgr24 fills 30 bytes of 32 and monob 2
  // of 4, so a reader that ignored the padding would slip from row to row.
  for (const std::string format : {"bgr24", "bgra", "rgb565le", "rgb555le", "gray", "monob"}) {
    const qlm_base::Image image = decode_rgba8(encoded(source, format + ".bmp", {"-pix_fmt", format}));
    ASSERT_EQ(image.size, (qlm_base::ImageSize{10, 6})) << format;
    EXPECT_GT(image.pixel(1, 0)[1], 240) << format;
    EXPECT_LT(image.pixel(9, 0)[1] + image.pixel(1, 5)[1], 16) << format;
    EXPECT_EQ(image.pixel(9, 5)[3], 255) << format;
  }
}

TEST_F(Probe, MeasuresMpegAudioWithAndWithoutAFrameCount) {
  const fs::path tone = qlm_test::make_sound(dir / "tone.wav", 3);
  EXPECT_NEAR(seconds_of(encoded(tone, "variable.mp3", {"-q:a", "5"})), 3, 0.1);
  // At 8000 Hz a frame holds 576 samples and lasts 72 ms, hence the wider tolerance.
  EXPECT_NEAR(seconds_of(encoded(tone, "low.mp3", {"-q:a", "5", "-ar", "8000"})), 3, 0.3);
  // Leaves out the header with the frame count. The title puts a tag in front and the other option
  // one at the end, and neither may be counted as sound.
  EXPECT_NEAR(seconds_of(encoded(tone, "constant.mp3",
                                 {"-write_xing", "0", "-write_id3v1", "1", "-metadata", "title=x"})),
              3, 0.1);

  // A complete tag header of ten bytes that states a size of zero. Two of them in a row have to be
  // skipped before the FLAC data is reached.
  const std::string empty_tag = "ID3\4\0\0\0\0\0\0"s;
  const std::string flac = qlm_base::read_file(encoded(tone, "tone.flac", {}));
  EXPECT_EQ(seconds_of(dir.write("tagged.flac", empty_tag + empty_tag + flac)), 3);
}

TEST_F(Probe, AWaveFileCutShortLastsAsLongAsWhatIsThere) {
  const std::string whole = qlm_base::read_file(qlm_test::make_sound(dir / "tone.wav", 2));
  // The header still promises two seconds, while the bytes that are left last about one.
  EXPECT_NEAR(seconds_of(dir.write("half.wav", whole.substr(0, whole.size() / 2))), 1, 0.01);
}

TEST_F(Probe, FindsTheLongestStretchWithoutAKeyframe) {
  // At 30 frames a second, 60 frames are two seconds. The film lasts three, so the stretches are
  // two and one, and the longer counts.
  const fs::path every_two = make_video(dir / "two.mp4", {.keyframe_interval = 60});
  EXPECT_EQ(mp4::read_keyframe_gap_ns(every_two), 2'000'000'000U);
  // The interval is longer than the film, so only the first frame is a keyframe and the stretch
  // runs to the end.
  EXPECT_EQ(mp4::read_keyframe_gap_ns(make_video(dir / "one.mov", {.keyframe_interval = 900})),
            3'000'000'000U);
  EXPECT_EQ(mp4::read_keyframe_gap_ns(make_video(dir / "all.mp4", {.keyframe_interval = 1})), 33'333'333U);

  const fs::path fragments =
      encoded(every_two, "fragments.mp4", {"-c", "copy", "-movflags", "frag_keyframe+empty_moov"});
  // The index of a fragmented film lists no frames up front, so the gap stays unknown, though the
  // length and size are still found.
  EXPECT_EQ(mp4::read_keyframe_gap_ns(fragments), std::nullopt);
  EXPECT_EQ(facts_of(fragments), (ProbeFacts{3'000'000'000, {160, 90}}));
}

TEST_F(Probe, NamesTheCodecInAForeignContainer) {
  const fs::path film =
      make_video(dir / "film.mkv", {.colours = {"red"}, .frame_rate = "25", .sound = qlm_test::steady_tone});
  const auto video = [](VideoCodec codec) { return SniffedVideo{codec, {160, 90}, 25}; };
  EXPECT_EQ(sniff(film), video(VideoCodec::H264));
  // The sound is mapped first, so the video has to be found by its kind and not by its position.
  EXPECT_EQ(sniff(encoded(film, "sound first.webm", {"-map", "0:a", "-map", "0:v", "-c:v", "libvpx"})),
            video(VideoCodec::Vp8));
  EXPECT_EQ(sniff(encoded(film, "sound first.avi", {"-map", "0:a", "-map", "0:v", "-c:v", "libx264"})),
            video(VideoCodec::H264));
  EXPECT_EQ(sniff(encoded(film, "unknown.avi", {"-c:v", "mpeg4"})), std::nullopt);
}

TEST_F(Probe, BoxesOfAbsurdSizesAreNotBelieved) {
  const std::string start = "\0\0\0\020ftypisom\0\0\0\0"s;
  // In turn: a size far beyond the file; a 64-bit size that, added to the box's offset of 16,
  // wraps round to 0; a size smaller than the header; a 64-bit size of zero, which would never
  // move on; and a box to the end of the file with an oversized one inside.
  for (const std::string& box :
       {"\xFF\xFF\xFF\xFFmoov"s, "\0\0\0\1moov\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xF0"s, "\0\0\0\3moov"s,
        "\0\0\0\1free\0\0\0\0\0\0\0\0"s, "\0\0\0\0moov\x7F\xFF\xFF\xFFtrak"s}) {
    const fs::path file = dir.write("absurd.mp4", start + box);
    EXPECT_EQ(facts_of(file), ProbeFacts{});
    EXPECT_EQ(mp4::read_keyframe_gap_ns(file), std::nullopt);
  }
}

TEST_F(Probe, SurvivesFilesThatAreCutShortAndScrambled) {
  // faststart moves the index to the front, so that it lies within the bytes that are kept and
  // damaged.
  const fs::path film =
      make_video(dir / "film.mp4", {.colours = {"red"}, .output_options = {"-movflags", "+faststart"}});
  const fs::path tone = qlm_test::make_sound(dir / "tone.wav", 0.1);
  // A fixed seed repeats the same damage for the same bytes, so the file and round in a failure
  // message lead back to the case.
  std::mt19937 random(7);
  for (const fs::path& whole :
       {film, tone, encoded(film, "a.mov", {"-c", "copy", "-movflags", "empty_moov"}),
        encoded(film, "a.mkv", {"-c", "copy"}), encoded(film, "a.avi", {"-c", "copy"}),
        encoded(tone, "a.mp3", {}), encoded(tone, "a.aiff", {}), encoded(tone, "a.flac", {})}) {
    const std::string bytes = qlm_base::read_file(whole).substr(0, 1200);
    for (int round = 0; round < 100; ++round) {
      // Cuts off less than half: of 1200 bytes at most 599 go and at least 601 stay.
      std::string damaged = bytes.substr(0, bytes.size() - random() % (bytes.size() / 2));
      for (int change = 0; change < 12; ++change)
        damaged[random() % damaged.size()] = static_cast<char>(random());
      const fs::path file = dir.write("damaged" + whole.extension().string(), damaged);
      EXPECT_NO_THROW(std::ignore = std::tuple(facts_of(file), sniff(file), mp4::read_keyframe_gap_ns(file)))
          << whole << round;
    }
  }
}

}  // namespace
}  // namespace qlm_store::media
