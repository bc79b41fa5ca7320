#include <gmock/gmock.h>

#include "models/onboarding/demo_model.h"
#include "models/onboarding/onboarding_model.h"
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
  model.select(OnboardingStep::songs);
  EXPECT_EQ(model.subtitle(OnboardingStep::songs), "Optional");
  model.select(OnboardingStep::settle);
  EXPECT_EQ(model.mark(OnboardingStep::demo), OnboardingMark::skipped);
  EXPECT_FALSE(model.showsSkip());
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
  model.setOnAir(false);
  EXPECT_FALSE(model.isPresented());
}

TEST(OnboardingModel, PasteAndImportSayWhatCameIn) {
  OnboardingModel model;
  bool pasteWorks = false;
  model.pasteLyrics = [&] { return pasteWorks; };
  model.paste();
  EXPECT_EQ(model.pasteLine(), OnboardingText::nothingToPaste);
  pasteWorks = true;
  model.paste();
  EXPECT_EQ(model.pasteLine(), "Added a song. It opens in the Editor.");
  EXPECT_FALSE(model.canPaste());
  EXPECT_TRUE(model.canPressPrimary());

  std::optional<MediaImportResult> result = MediaImportResult{};
  model.importMedia = [&](const OnboardingModel::ImportDone& done) { done(result); };
  model.importFiles();
  EXPECT_FALSE(model.hasImported());
  EXPECT_FALSE(model.importLine());
  result->media = {1, 2, 3};
  model.importFiles();
  EXPECT_EQ(model.importLine(), "Imported 3 files into Media.");
  EXPECT_EQ(OnboardingText::imported(1), "Imported 1 file into Media.");
  EXPECT_EQ(OnboardingText::demoLoading(0.57), "Loading demo content · 57%");
  EXPECT_EQ(OnboardingText::demoLoading(0.425), "Loading demo content · 42%");
  EXPECT_EQ(OnboardingText::demoLoading(1.7), "Loading demo content · 100%");
  EXPECT_FALSE(OnboardingText::tips()[0].first.contains(QString::fromUtf8("⌘")));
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
  demo.start();
  ASSERT_TRUE(demo.canLoad());
  demo.load();
  EXPECT_FALSE(demo.notice());
  ASSERT_TRUE(eventually([&] { return demo.isLoaded(); }));
  ASSERT_EQ(loaded.size(), 1U);
  EXPECT_EQ(loaded.front(), demo.status().playlist());
  EXPECT_GT(changes, 1);
  demo.load();
  EXPECT_EQ(loaded.size(), 1U);

  demo.remove();
  EXPECT_TRUE(demo.canLoad());
  EXPECT_EQ(loaded.size(), 1U);

  pb::DemoStatus loading;
  loading.set_state(pb::DemoStatus::STATE_LOADING);
  loading.set_progress(1.7f);
  loading.set_detail("stale");
  demo.status = loading;
  EXPECT_EQ(demo.progress(), 1.0);
  EXPECT_FALSE(demo.failure());
  pb::DemoStatus failed;
  failed.set_state(pb::DemoStatus::STATE_ABSENT);
  failed.set_detail("  \n");
  demo.status = failed;
  EXPECT_FALSE(demo.failure());
  EXPECT_FALSE(demo.progress());
}

// The engine drops events for a subscriber that falls behind, so the end of a load may never be
// announced to the model; it must find the end by itself and show it.
TEST_F(DemoModels, ALoadWhoseEndIsNeverAnnouncedIsStillSeenToEnd) {
  DemoModel demo(core, clock);
  std::vector<std::uint64_t> loaded;
  demo.onLoaded = [&](std::uint64_t playlist) { loaded.push_back(playlist); };
  // Not started, so no event reaches it: only what it asks for.
  const auto answer = core.callFoldingRefusal(pb::envelope(pb::GetDemoStatusRequest{}));
  ASSERT_TRUE(answer);
  demo.status = answer->get_demo_status().status();
  ASSERT_TRUE(demo.canLoad());
  demo.load();
  ASSERT_TRUE(demo.isLoading());
  EXPECT_EQ(clock.pendingCount(), 1U);
  ASSERT_TRUE(eventually([&] {
    clock.advance(DemoModel::loadingRecheck);
    return !demo.isLoading();
  }));
  EXPECT_TRUE(demo.isLoaded());
  EXPECT_EQ(loaded, std::vector<std::uint64_t>{demo.status().playlist()});
  EXPECT_NE(demo.status().playlist(), 0U);
  // Nothing is read again once the load has ended.
  EXPECT_EQ(clock.pendingCount(), 0U);
}

}  // namespace
}  // namespace qlm_test
