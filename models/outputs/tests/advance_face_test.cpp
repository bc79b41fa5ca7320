// The advance button's face over a real engine: it must look live exactly when Next leads somewhere.
#include "models/outputs/column/output_column_model.h"
#include "tests/support/models/live_test.h"

namespace qlm {
namespace {

using qlm_test::eventually;

class AdvanceFaceTest : public LiveTest {
 protected:
  AdvanceFaceTest() : LiveTest(Bibles::bundled) {}

  // Builds a new column model from the live state at each call, so nothing is carried over between
  // two checks.
  [[nodiscard]] AdvanceFace face() const {
    return OutputColumnModel{.now = NowSource::from(live, {})}.advance();
  }

  // John 3:35-36, two verses, taken from the library rather than from a playlist.
  void walkTwoVerses() const {
    engine.call<pb::TriggerRequest>(
        "scripture { translation: 'kjv' book: 43 chapter: 3 from_verse: 35 to_verse: 36 }");
  }

  // The index counts from 0, so onVerse(0) is John 3:35 and onVerse(1) is 3:36. It polls, because
  // the engine call returning does not prove that the live state has followed.
  [[nodiscard]] bool onVerse(int verse) const {
    return eventually([&] {
      const auto& air = live.state.onAir();
      return air && air->has_scripture() && std::cmp_equal(air->slide_index(), verse);
    });
  }
};

TEST_F(AdvanceFaceTest, AWalkedPassageLooksAdvanceableUntilItsLastVerse) {
  walkTwoVerses();
  ASSERT_TRUE(onVerse(0));
  EXPECT_TRUE(NowSource::from(live, {}).hasNext);
  EXPECT_EQ(face(), (AdvanceFace{"Advance", "", false}));

  // This moves to index 1, the last verse, and no playlist is live to continue with.
  engine.call<pb::NextRequest>();
  ASSERT_TRUE(onVerse(1));
  EXPECT_FALSE(NowSource::from(live, {}).hasNext) << "with no plan behind it, the last verse leads nowhere";
}

TEST_F(AdvanceFaceTest, AWalkOverAFinishedPlanDoesNotSayEndWhileVersesRemain) {
  // The plan holds one show with one slide, so a single Next uses it up and the face turns to
  // "End" with the playlist's name.
  const std::uint64_t plan = qlm_test::add_playlist(
      engine, "Sunday", {qlm_test::show_item(qlm_test::add_show(engine, "Notices", {"abc"}))});
  engine.call<pb::SetLivePlaylistRequest>("playlist: {}", plan);
  engine.call<pb::NextRequest>();
  ASSERT_TRUE(live.catalogue.reloadPlaylists());
  ASSERT_TRUE(eventually([&] { return face() == AdvanceFace{"End", "Sunday", true}; }));

  // The passage is triggered over the finished plan, which stays live underneath.
  walkTwoVerses();
  ASSERT_TRUE(onVerse(0));
  EXPECT_EQ(face().verb, QString("Advance"));
  engine.call<pb::NextRequest>();
  ASSERT_TRUE(onVerse(1));
  EXPECT_EQ(face().verb, QString("Advance")) << "Next from the last verse takes the plan's slide again";

  // This Next leaves the passage for the plan's slide, which is again the plan's last, so the face
  // returns to "End".
  engine.call<pb::NextRequest>();
  EXPECT_TRUE(eventually([&] { return face() == AdvanceFace{"End", "Sunday", true}; }));
}

}  // namespace
}  // namespace qlm
