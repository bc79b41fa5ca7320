/*
 * Checks how changes made to gatherings on the phone are listed, picked over and answered. The
 * fixture loads three gatherings through a scripted core; tests open a review by gathering id,
 * change the picks, and look at the apply requests that went out. The sync model is shared with
 * the review model, and its live flag is what shuts reviewing off.
 */
#include "models/phones/gathering_review_model.h"

#include <gmock/gmock.h>

#include "models/phones/church_sync_model.h"
#include "tests/support/models/model_test.h"
#include "tests/support/models/scripted_core.h"

namespace qlm {
namespace {

using qlm_test::message;

// The three gatherings differ on purpose: "g" has one change of each kind, one of them already
// kept, "old" is gone from the phone, and "calm" has nothing to review.
class Review : public testing::Test {
 protected:
  Review() {
    core.answers[pb::Request::kGetGatheringChanges] = [](const pb::Request&) {
      return message<pb::Response>(R"(get_gathering_changes {
        gatherings { gathering: 'g' name: 'Sunday' version: 'v2'
          changes { source: 'a' kind: KIND_ADDED title: 'Prayer' }
          changes { source: 'b' kind: KIND_CHANGED title: 'Clip' kept_yours: true }
          changes { source: 'c' kind: KIND_REMOVED title: 'Notices' }
          changes { kind: KIND_REORDERED title: 'Sunday' } }
        gatherings { gathering: 'old' name: 'Evening' gone: true }
        gatherings { gathering: 'calm' name: 'Quiet' } })");
    };
    core.answers[pb::Request::kGetSyncStatus] = [](const pb::Request&) {
      return message<pb::Response>("get_sync_status { }");
    };
    model.refreshChanges();
  }

  // The apply requests alone, in the order sent, so refreshes don't disturb the counts.
  std::vector<pb::ApplyGatheringChangesRequest> answers() const {
    std::vector<pb::ApplyGatheringChangesRequest> sent;
    for (const auto& request : core.sent) {
      if (request.has_apply_gathering_changes()) sent.push_back(request.apply_gathering_changes());
    }
    return sent;
  }

  qlm_test::ScriptedCore core;
  Published<std::optional<QString>> notice;
  ChurchSyncModel sync{core, notice};
  GatheringReviewModel model{core, sync};
};

// Three gatherings give two rows because "calm" is left out. The kept change still counts towards
// the 4.
TEST_F(Review, ListsGatheringsWithChangesAndThoseGoneFromThePhone) {
  const auto rows = model.changeRows();
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].subtitle, "Updated on the phone: 4 changes");
  EXPECT_EQ(rows[1].title, "Evening is gone from the phone");
  EXPECT_TRUE(rows[1].isGone);
}

TEST_F(Review, TakesWhatIsPickedAndNeverWhatWasKept) {
  model.beginReview("g");
  ASSERT_TRUE(model.review());
  const auto& rows = model.review()->rows;
  ASSERT_EQ(rows.size(), 4U);
  EXPECT_EQ(rows[0].text, "Added: Prayer");
  EXPECT_FALSE(rows[1].isCheckable);
  EXPECT_EQ(rows[1].detail, "Changed on the phone, kept yours");
  EXPECT_TRUE(rows[3].isOrder);
  // Ticking "b" must have no effect, since a kept change can't be picked. With "c" unticked too,
  // only "a" is accepted.
  model.setChecked(true, "b");
  model.setChecked(false, "c");
  // The reordering has no source, so the empty id addresses its row, and unticking it makes
  // `accept_order` false.
  model.setChecked(false, "");
  core.answers[pb::Request::kApplyGatheringChanges] = [](const pb::Request&) {
    return message<pb::Response>("apply_gathering_changes { made: 1 }");
  };
  model.apply();
  ASSERT_EQ(answers().size(), 1U);
  EXPECT_THAT(answers()[0].accept(), testing::ElementsAre("a"));
  EXPECT_FALSE(answers()[0].accept_order());
  // The answer carries the version that was reviewed.
  EXPECT_EQ(answers()[0].version(), "v2");
  EXPECT_FALSE(model.review());
}

// No apply answer is scripted, so the core refuses; the review must stay open with its error and
// the unticked "a".
TEST_F(Review, ARefusedAnswerKeepsThePicksAndSaysWhy) {
  model.beginReview("g");
  model.setChecked(false, "a");
  model.apply();
  ASSERT_TRUE(model.review());
  EXPECT_EQ(model.review()->error, QString("The phone remote is off."));
  EXPECT_FALSE(model.review()->rows[0].isChecked);
}

TEST_F(Review, AGoneGatheringIsRemovedOrKeptAndNothingHappensWhileLive) {
  model.beginReview("old");
  // Applying sends nothing for a gone gathering; only removing the playlist does.
  model.apply();
  EXPECT_TRUE(answers().empty());
  core.answers[pb::Request::kApplyGatheringChanges] = [](const pb::Request&) {
    return message<pb::Response>("apply_gathering_changes { removed: true }");
  };
  model.removePlaylist();
  ASSERT_EQ(answers().size(), 1U);
  EXPECT_TRUE(answers()[0].remove());

  model.beginReview("g");
  ASSERT_TRUE(model.review());
  // Going live closes the open review at once, and a new one can't be begun while it lasts.
  sync.isLive = true;
  EXPECT_FALSE(model.review());
  model.beginReview("g");
  EXPECT_FALSE(model.review());
  EXPECT_EQ(model.reviewHelp(), QString("Not available while a playlist is live. Go dark first."));
}

}  // namespace
}  // namespace qlm
