/*
 * Drives the optimizing and converting of videos through requests to a running core, on small
 * videos made for each test. A shared base reports how a player judged a file and looks for
 * leftovers in the `optimized` folder. One fixture plays the encoder itself: it begins an attempt,
 * writes the file at the destination it was given and reports the outcome under that attempt's
 * number. The other leaves the encoding to the core's converter and polls the item until it is no
 * longer optimizing.
 */
#include <cstdlib>

#include "core/qlm-ffi/dispatch/media/tests/media_test.h"

namespace qlm_test {
namespace {

using pb::MediaOptimize;
using pb::MediaPlayability;

// An interval of 60 frames comes out as 2000 ms below, so 900 frames would be 30 s, well past the
// 6 s gap that is reported for this video.
const VideoRecipe sparse_keyframes{.colours = {6, "red"}, .keyframe_interval = 900};

class VideoCopies : public MediaTest {
 protected:
  MediaPlayability report(std::uint64_t id, std::string_view fields) const {
    return core.call<pb::ReportPlayabilityRequest>("media: {} {}", id, fields).playability();
  }
  // This form of `is_empty` throws when the folder is absent, so the folder has to exist even when
  // it holds no copies.
  bool no_copies() const { return fs::is_empty(library().install_dir() / "optimized"); }
};

class Optimizing : public VideoCopies {
 protected:
  pb::OptimizeMediaResponse begin() const { return core.call<pb::OptimizeMediaRequest>("media: {}", id); }
  pb::ReportOptimizeRequest outcome(std::uint32_t attempt, std::string_view fields) const {
    return message<pb::ReportOptimizeRequest>("media: {} attempt: {} outcome: {}", id, attempt, fields);
  }
  // The path and the attempt number come from the same answer, because an outcome is heard only
  // under the attempt that is current.
  pb::ReportOptimizeResponse encode(int keyframe_interval) const {
    const auto started = begin();
    make_video(started.destination_path(), {.keyframe_interval = keyframe_interval});
    return core.call(outcome(started.attempt(), "OUTCOME_DONE"));
  }

  // Members are initialised in the order they are declared, so the video is in the library before
  // `judged` reports on it, and every test starts with a verdict already given.
  const std::uint64_t id = add_media(core, make_video(outside("sparse.mp4"), sparse_keyframes));
  const MediaPlayability judged = report(id, "outcome: OUTCOME_OPENED frame_rate: 30");
};

TEST_F(Optimizing, IsOfferedForFarKeyframesUntilTheOperatorChooses) {
  EXPECT_EQ(judged.state(), MediaPlayability::STATE_MAY_STUTTER);
  EXPECT_EQ(judged.reason(), "Keyframes 6 s apart");
  EXPECT_EQ(judged.width(), 160U);
  EXPECT_THAT(core.call<pb::ListPlayabilityPendingRequest>().media(), IsEmpty());

  core.call<pb::KeepMediaAsIsRequest>("media: {}", id);
  EXPECT_TRUE(item(id).playability().stutter_cleared());
  core.call<pb::UseOriginalMediaRequest>("media: {}", id);
  EXPECT_FALSE(item(id).playability().stutter_cleared());
  // The choice was already undone, so there is nothing left to go back from.
  EXPECT_EQ(core.refusal<pb::UseOriginalMediaRequest>("media: {}", id).status, invalid_arg);

  // A verdict of still checking puts the video back on the pending list, and with May stutter gone
  // it can no longer be optimized.
  report(id, "outcome: OUTCOME_CHECKING");
  EXPECT_EQ(core.call<pb::ListPlayabilityPendingRequest>().media().at(0).path(),
            core.root() / "media/sparse.mp4");
  EXPECT_THAT(core.refusal<pb::OptimizeMediaRequest>("media: {}", id).message,
              HasSubstr("is not May stutter"));
}

TEST_F(Optimizing, HearsOnlyTheCurrentAttemptAndKeepsOnlyASoundCopy) {
  // 60 frames at 30 a second are 2 s, twice the gap allowed, so the copy is refused and its file
  // removed.
  EXPECT_EQ(encode(60).refusal(), "the copy's keyframes are 2000 ms apart, not 1 s");
  EXPECT_TRUE(no_copies());

  const auto second = begin();
  EXPECT_EQ(second.attempt(), 2U);
  EXPECT_EQ(core.refusal<pb::OptimizeMediaRequest>("media: {}", id).status, busy);
  // The refused copy ended attempt 1. A late word about it must not cancel attempt 2, which is
  // under way.
  EXPECT_THAT(core.refusal(outcome(1, "OUTCOME_CANCELLED")).message,
              HasSubstr("is not optimizing under attempt 1"));
  EXPECT_EQ(core.refusal(outcome(2, "OUTCOME_PROGRESS progress: nan")).message, "progress is not a number");
  // Progress above 1 is held at 1, while a value that is not a number is refused outright.
  EXPECT_EQ(core.call(outcome(2, "OUTCOME_PROGRESS progress: 7")).optimize().progress(), 1);

  // A half-written copy whose encoder never reported is cleared by the next opening, which also
  // frees the video for a new attempt.
  core.folder().write(second.destination_path(), "half");
  core.reopen();
  EXPECT_EQ(item(id).optimize().state(), MediaOptimize::STATE_NONE);
  EXPECT_TRUE(no_copies());

  const fs::path copy = encode(30).optimize().copy_path();
  core.reopen();
  EXPECT_TRUE(item(id).playability().stutter_cleared());
  EXPECT_TRUE(fs::exists(copy));
}

TEST_F(Optimizing, NeverChangesTheFileUnderAVideoOnAir) {
  // The video goes on air before its copy exists. The finished copy is recorded but not used until
  // the show is started again after the reopening.
  start({media_item(id)});
  EXPECT_EQ(lent(id).path, core.root() / "media/sparse.mp4");
  const MediaOptimize waiting = encode(30).optimize();
  EXPECT_EQ(waiting.state(), MediaOptimize::STATE_OPTIMIZED);
  EXPECT_FALSE(waiting.using_copy());

  core.reopen();
  start({media_item(id)});
  EXPECT_EQ(lent(id).path, waiting.copy_path());
  EXPECT_TRUE(item(id).optimize().using_copy());
  EXPECT_EQ(core.refusal<pb::UseOriginalMediaRequest>("media: {}", id).code, "optimize.on_air");
}

TEST_F(Optimizing, IsRefusedWithoutRoomForTheCopy) {
  // Nine quintillion nanoseconds are about 285 years, so no disk has room for the copy. The
  // attempt count stays 0, so the refusal comes before an attempt begins.
  library().connect().execute("UPDATE media SET duration_ns = 9000000000000000000");
  EXPECT_EQ(core.refusal<pb::OptimizeMediaRequest>("media: {}", id).code, "optimize.disk_space");
  EXPECT_EQ(item(id).optimize().attempt(), 0U);
}

class Converting : public VideoCopies {
 protected:
  std::uint64_t refused(const fs::path& name, const VideoRecipe& recipe = {}) const {
    const std::uint64_t id = add_media(core, make_video(outside(name), recipe));
    EXPECT_TRUE(report(id, "outcome: OUTCOME_REFUSED refusal: 'No decoder'").convertible());
    return id;
  }

  // The wait ends on failure as well as on success, so the caller has to look at the outcome.
  pb::MediaItem converted(std::uint64_t id) const {
    core.call<pb::ConvertMediaRequest>("media: {}", id);
    return item_once(
        id, [](const auto& now) { return now.optimize().state() != MediaOptimize::STATE_OPTIMIZING; });
  }

  void convert_with(std::string_view script) {
    const fs::path program = core.folder().write("converter", "#!/bin/sh\n" + std::string(script));
    fs::permissions(program, fs::perms::owner_all);
    // The variable is set only around the reopening, where the core takes up its converter, and is
    // then cleared so that it does not reach later tests in this process.
    setenv("QLM_FFMPEG_HELPER", program.c_str(), 1);
    core.reopen();
    unsetenv("QLM_FFMPEG_HELPER");
  }
};

TEST_F(Converting, MakesAnMp4WithCloseKeyframesWhateverItIsGiven) {
  // The first name opens with a dash, as an option would, and holds a line break. The others bring
  // far keyframes and another codec.
  const std::pair<std::string, VideoRecipe> sources[] = {
      {"-copied\n.mkv", {.sound = steady_tone}},
      {"sparse.mkv", sparse_keyframes},
      {"vp8.webm", {.output_options = {"-c:v", "libvpx"}}}};
  for (const auto& [name, recipe] : sources) {
    const pb::MediaItem video = converted(refused(name, recipe));
    ASSERT_TRUE(video.playability().cant_play_cleared()) << name << video.optimize().failure();
    // The copy is added as an item of its own, so that its keyframe gap is measured afresh instead
    // of being taken from the conversion.
    const auto copy = report(add_media(core, video.optimize().copy_path()), "outcome: OUTCOME_OPENED");
    EXPECT_NEAR(static_cast<double>(copy.keyframe_gap_ms()), 1000, 40) << name;
  }
}

TEST_F(Converting, ReportsProgressAndLeavesNothingWhenCancelledOrClosed) {
  // The loop over the arguments leaves the last one, the destination, in `copy`. The script then
  // states a length of 10 s and repeats a position of 5,000,000 µs, which makes 0.5. It never ends
  // by itself, so only a cancel or a close can stop it.
  convert_with(R"(for copy; do :; done; echo partial > "$copy"; echo '  Duration: 00:00:10.00, start: 0' >&2
                  while :; do echo out_time_us=5000000; sleep 0.05; done)");
  const std::uint64_t id = refused("film.mkv");
  const auto start_and_get_halfway = [&] {
    core.call<pb::ConvertMediaRequest>("media: {}", id);
    item_once(id, [](const auto& now) { return now.optimize().progress() == 0.5F; });
  };

  start_and_get_halfway();
  EXPECT_FALSE(no_copies());
  EXPECT_EQ(core.refusal<pb::ConvertMediaRequest>("media: {}", id).status, busy);
  EXPECT_EQ(core.call<pb::CancelConvertRequest>("media: {}", id).optimize().state(),
            MediaOptimize::STATE_NONE);
  EXPECT_TRUE(no_copies());
  EXPECT_THAT(core.refusal<pb::CancelConvertRequest>("media: {}", id).message,
              HasSubstr("is not converting"));

  start_and_get_halfway();
  // The path is read while the core can still answer; after the close only the disk can be asked.
  const fs::path partial = item(id).optimize().copy_path();
  core.close();
  EXPECT_FALSE(fs::exists(partial));
}

TEST_F(Converting, ShowsTheConvertersLastWordsWhenItFails) {
  // The second line starts with a space and has no line end, yet it must appear, trimmed and
  // joined to the first.
  convert_with("echo first >&2; printf ' second' >&2; exit 3");
  const pb::MediaItem video = converted(refused("film.mkv"));
  EXPECT_EQ(video.optimize().failure(),
            "the converter failed: it exited with exit status: 3: first / second");
  EXPECT_TRUE(video.playability().convertible());
}

}  // namespace
}  // namespace qlm_test
