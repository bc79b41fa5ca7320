/*
 * Follows stuttering and undecodable videos from the playability check through the toast, the
 * callout and the encoder to the copy or the kept original. The tests use real small files and
 * wait with eventually, because probing and encoding finish later than the calls that start them.
 * One test swaps in an encoder that doesn't end by itself, which makes the order of jobs visible.
 */
#include <atomic>
#include <thread>

#include "models/media/editor/media_preview.h"
#include "tests/support/models/media_test.h"

namespace qlm {
namespace {

using qlm_test::eventually;
using Phase = MediaPlayCallout::Phase;

class MediaCopies : public MediaTest {
 protected:
  // The colour names the file and changes its first picture, so that two such videos differ in
  // content as well as in name.
  std::uint64_t stuttering(const std::string& colour) {
    auto recipe = sparseKeyframes;
    recipe.colours.front() = colour;
    return video(colour + ".mp4", recipe);
  }
  [[nodiscard]] bool calloutReads(const QString& heading) const {
    // No callout counts as a default one, so waiting for an empty heading means waiting for the
    // callout to go.
    return eventually([&] { return editor.playCallout().value_or(MediaPlayCallout()).heading == heading; });
  }
};

TEST_F(MediaCopies, AnImportEndsWithASummaryThatOptimisesTheStutteringVideos) {
  const auto smooth = video("smooth.mp4");
  // Two sparse videos and one damaged file give the counts in the toast; the smooth one must add
  // to neither.
  const std::array sparse{stuttering("red"), stuttering("blue")};
  damagedVideo("broken.mkv");
  checker.onOptimize = [&](const auto& videos) { optimizer.optimizeAll(videos); };
  checkVideos();
  EXPECT_EQ(toastText(), "1 can't play · 2 may stutter");
  EXPECT_EQ(live.toast.current()->actionTitle, "Optimize 2");
  EXPECT_EQ(rowOf(smooth).statusText, "");

  // The toast's undo slot carries the Optimize action here, so calling it starts both encodes.
  live.toast.undo();
  ASSERT_TRUE(eventually([&] { return !optimizer.isRunning(sparse[0]) && !optimizer.isRunning(sparse[1]); }));
  for (const auto media : sparse) EXPECT_TRUE(std::filesystem::exists(toPath(rowOf(media).copyPath)));
  EXPECT_EQ(toastText(), "Optimized");
}

TEST_F(MediaCopies, TheCheckAtLaunchIsSilent) {
  const auto broken = damagedVideo("broken.mkv");
  checker.checkAtLaunch();
  // The checking state is reported before the probe is queued, so the row shows it without a wait.
  EXPECT_TRUE(rowOf(broken).isChecking());
  ASSERT_TRUE(eventually([&] { return checker.isIdle(); }));
  EXPECT_TRUE(rowOf(broken).cantPlay());
  EXPECT_EQ(toastText(), "");
}

TEST_F(MediaCopies, TheCalloutLeadsThroughOptimiseUseOriginalAndKeep) {
  edit({stuttering("red")});
  checkVideos();
  ASSERT_TRUE(calloutReads("May stutter"));
  EXPECT_EQ(editor.playCallout()->phase, Phase::offersOptimize);

  editor.optimizeShown();
  ASSERT_TRUE(calloutReads("Optimized"));
  EXPECT_EQ(toastText(), "red.mp4 · optimized");
  // Once optimized, pictures are taken from the copy and no longer from the original.
  EXPECT_EQ(thumbnails.url(*editor.mediaRow()), editor.mediaRow()->copyPath);

  editor.useShownOriginal();
  ASSERT_TRUE(calloutReads("May stutter"));
  editor.keepShownAsIs();
  EXPECT_EQ(toastText(), "Kept as is");
  EXPECT_TRUE(calloutReads(""));
}

TEST_F(MediaCopies, OneEncodesAtATimeAndACancelLetsTheNextBegin) {
  const auto first = stuttering("red");
  const auto second = stuttering("blue");
  checkVideos();
  std::atomic<int> begun = 0;
  MediaOptimizer endless(core,
                         [&](auto&&, auto&&, auto&&, const VideoOptimizer::Job& job, const auto& progress) {
                           ++begun;
                           // The reports include a step back from 0.5 to 0.25 and a final 1.0,
                           // while the row is expected to read 50%.
                           for (const double fraction : {0.004, 0.5, 0.25, 1.0}) progress(fraction);
                           while (!job.isCancelled()) std::this_thread::yield();
                           return VideoOptimizer::Outcome{VideoOptimizer::Outcome::Kind::cancelled};
                         });
  endless.toast = &live.toast;
  // The first video is listed twice, yet the second one must follow it after the cancel.
  endless.optimizeAll({first, second, first});
  ASSERT_TRUE(eventually([&] { return rowOf(first).statusText == "Optimizing 50%"; }));
  EXPECT_EQ(rowOf(second).statusText, "Optimizing 0%");
  EXPECT_EQ(begun, 1);

  endless.cancel(rowOf(first));
  EXPECT_EQ(toastText(), "Stopped · original kept");
  EXPECT_EQ(rowOf(first).statusText, "May stutter");
  ASSERT_TRUE(eventually([&] { return rowOf(second).statusText == "Optimizing 50%"; }));

  // This is the fixture's own optimizer, which didn't start the job; cancelling must still put the
  // row back.
  optimizer.cancel(rowOf(second));
  EXPECT_EQ(rowOf(second).statusText, "May stutter") << "an attempt from before a restart has no job here";
}

TEST_F(MediaCopies, AVideoThatCannotPlayIsConverted) {
  const auto film = video("film.mkv");
  // The refusal is reported by hand. The file itself can be decoded, so the conversion below can
  // succeed.
  engine.call<pb::ReportPlayabilityRequest>("media: {} outcome: OUTCOME_REFUSED refusal: 'No decoder'", film);
  edit({film});
  ASSERT_TRUE(calloutReads("Can't play on this computer"));
  EXPECT_EQ(editor.playCallout()->reason, "No decoder");
  EXPECT_EQ(MediaPreview::playNotice(editor), "Can't play on this computer");
  ASSERT_EQ(editor.playCallout()->phase, Phase::offersConvert);

  editor.convertShown();
  ASSERT_TRUE(calloutReads("Converted"));
  EXPECT_EQ(MediaPreview::playNotice(editor), "");
}

}  // namespace
}  // namespace qlm
