/*
 * Checks the two onboarding models at different depths. The dialog tests use plain lambdas for
 * paste and import and need no engine, while the DemoModels tests run against the fixture's core
 * and wait for loads to finish. The last test also holds events back, to show that a model
 * recovers the end of a load by reading the status again.
 */
#include "models/onboarding/onboarding_model.h"

#include <gmock/gmock.h>

#include "models/library/library_view_model.h"
#include "models/onboarding/demo_model.h"
#include "tests/support/engine/held_events.h"
#include "tests/support/models/model_test.h"

namespace qlm_test {
namespace {

using namespace qlm;

TEST(OnboardingModel, StepsAreMarkedAsTheOperatorMovesThroughThem) {
  OnboardingModel model;
  int changes = 0;
  model.onChanged = [&] { ++changes; };
  EXPECT_FALSE(model.isPresented());
  EXPECT_EQ(OnboardingText::stepOf(model.step()), "Step 1 of 3");
  for (const auto step : onboardingSteps) EXPECT_EQ(model.subtitle(step), "Optional");

  model.reopen();
  EXPECT_TRUE(model.isPresented());
  EXPECT_FALSE(model.canPressPrimary());
  model.skip();
  EXPECT_EQ(model.step(), OnboardingStep::demo);
  EXPECT_EQ(model.subtitle(OnboardingStep::songs), "Skipped");
  // The current step is never shown as skipped, so going back to songs turns its row to optional
  // again.
  model.select(OnboardingStep::songs);
  EXPECT_EQ(model.subtitle(OnboardingStep::songs), "Optional");
  model.select(OnboardingStep::settle);
  // Demo counts as skipped because the earlier skip() landed on it; a step that was never selected
  // would be plain.
  EXPECT_EQ(model.mark(OnboardingStep::demo), OnboardingMark::skipped);
  EXPECT_FALSE(model.showsSkip());
  // On the last step skip() does nothing, as showsSkip() is false there.
  model.skip();
  EXPECT_EQ(model.step(), OnboardingStep::settle);
  model.pressPrimary();
  EXPECT_FALSE(model.isPresented());
  EXPECT_FALSE(model.cancel());
  EXPECT_GT(changes, 0);

  model.reopen();
  model.setOnAir(true);
  EXPECT_FALSE(model.isPresented());
  model.reopen();
  EXPECT_FALSE(model.isPresented());
  // Coming off air must not reopen a dialog that going on air had hidden.
  model.setOnAir(false);
  EXPECT_FALSE(model.isPresented());
}

TEST(OnboardingModel, PasteAndImportSayWhatCameIn) {
  OnboardingModel model;
  bool pasteWorks = false;
  model.pasteLyrics = [&] { return pasteWorks; };
  // The first paste fails on purpose, to show that the button stays usable and the second attempt
  // can replace the line.
  model.paste();
  EXPECT_EQ(model.pasteLine(), OnboardingText::nothingToPaste);
  pasteWorks = true;
  model.paste();
  EXPECT_EQ(model.pasteLine(), "Added a song. It opens in the Editor.");
  EXPECT_FALSE(model.canPaste());
  EXPECT_TRUE(model.canPressPrimary());

  std::optional<MediaImportResult> result = MediaImportResult{};
  model.importMedia = [&](const OnboardingModel::ImportDone& done) { done(result); };
  // A result with no media and no failure leaves both the flag and the line unset, so the next
  // import is still allowed.
  model.importFiles();
  EXPECT_FALSE(model.hasImported());
  EXPECT_FALSE(model.importLine());
  result->media = {1, 2, 3};
  model.importFiles();
  EXPECT_EQ(model.importLine(), "Imported 3 files into Media.");
  EXPECT_EQ(OnboardingText::imported(1), "Imported 1 file into Media.");
  // These three cover a product just below a whole number, a fraction that is cut rather than
  // rounded, and a value above the range.
  EXPECT_EQ(OnboardingText::demoLoading(0.57), "Loading demo content · 57%");
  EXPECT_EQ(OnboardingText::demoLoading(0.425), "Loading demo content · 42%");
  EXPECT_EQ(OnboardingText::demoLoading(1.7), "Loading demo content · 100%");
  EXPECT_FALSE(OnboardingText::tips()[0].first.contains(QString::fromUtf8("⌘")));
  // No DemoModel was set, so this exercises the null path.
  EXPECT_FALSE(model.canLoadDemo());
  EXPECT_FALSE(model.demoLine());
}

class DemoModels : public ModelTest {};

TEST_F(DemoModels, ALoadItAskedForEndsLoadedAndCallsBackOnce) {
  DemoModel demo(core);
  std::vector<std::uint64_t> loaded;
  demo.onLoaded = [&](std::uint64_t playlist) { loaded.push_back(playlist); };
  int changes = 0;
  demo.onChanged = [&] { ++changes; };
  demo.start();
  // The second start() must be harmless, as the subscription is already connected.
  demo.start();
  ASSERT_TRUE(demo.canLoad());
  demo.load();
  EXPECT_FALSE(demo.notice());
  ASSERT_TRUE(eventually([&] { return demo.isLoaded(); }));
  ASSERT_EQ(loaded.size(), 1U);
  EXPECT_EQ(loaded.front(), demo.status().playlist());
  EXPECT_GT(changes, 1);
  // With the demo loaded canLoad() is false, so this sends nothing and the callback count stays at
  // one.
  demo.load();
  EXPECT_EQ(loaded.size(), 1U);

  demo.remove();
  EXPECT_TRUE(demo.canLoad());
  EXPECT_EQ(loaded.size(), 1U);

  pb::DemoStatus loading;
  loading.set_state(pb::DemoStatus::STATE_LOADING);
  loading.set_progress(1.7f);
  loading.set_detail("stale");
  // Writing the published status directly bypasses apply(), so these cases test the derived
  // getters without touching the callbacks.
  demo.status = loading;
  EXPECT_EQ(demo.progress(), 1.0);
  EXPECT_FALSE(demo.failure());
  pb::DemoStatus failed;
  failed.set_state(pb::DemoStatus::STATE_ABSENT);
  // Whitespace alone is trimmed to nothing and must not count as a failure.
  failed.set_detail("  \n");
  demo.status = failed;
  EXPECT_FALSE(demo.failure());
  EXPECT_FALSE(demo.progress());
}

// The engine drops the copies of events that a subscriber falling behind cannot take, and the end
// of a load is said only once. Once the models hear of the loss they read what they show again.
TEST_F(DemoModels, ALoadWhoseEndWasDroppedIsStillSeenToEndAndTheSongListCatchesUp) {
  DemoModel demo(core);
  std::vector<std::uint64_t> loaded;
  demo.onLoaded = [&](std::uint64_t playlist) { loaded.push_back(playlist); };
  LibraryViewModel library(core);
  demo.start();
  library.start();
  const auto listsSong = [&](const char* title) {
    return std::ranges::any_of(library.rows(), [&](const LibraryRow& row) { return row.title == title; });
  };

  HeldEvents held(engine);
  held.holdAndFill();
  demo.load();
  ASSERT_TRUE(demo.isLoading());
  // Asks the engine itself, since the model cannot yet know that the load has ended.
  ASSERT_TRUE(eventually([&] {
    return engine.call<pb::GetDemoStatusRequest>().status().state() == pb::DemoStatus::STATE_LOADED;
  }));
  engine.call<pb::UpsertSongRequest>("song { title: 'Be Thou My Vision' }");
  // Shows that the events really are held; without this the recovery below could pass through
  // ordinary delivery.
  EXPECT_FALSE(eventually([&] { return !demo.isLoading(); }, std::chrono::milliseconds(200)));

  held.release();
  ASSERT_TRUE(eventually([&] { return demo.isLoaded(); }));
  // Exactly one entry: the request was still remembered when the status was read again, and it was
  // used up by that read.
  EXPECT_EQ(loaded, std::vector<std::uint64_t>{demo.status().playlist()});
  EXPECT_NE(demo.status().playlist(), 0U);
  EXPECT_TRUE(eventually([&] { return listsSong("Be Thou My Vision"); }));
}

}  // namespace
}  // namespace qlm_test
