/*
 * Checks the texts and actions of the church sync model against a scripted core. A test sets the
 * status the core will answer with, has the model refresh, and reads the texts derived from it;
 * tests of actions also look at which requests were sent. A request with no scripted answer is
 * expected to come back refused, with the words "The phone remote is off."
 */
#include "models/phones/church_sync_model.h"

#include <gmock/gmock.h>

#include <QDateTime>

#include "tests/support/models/model_test.h"
#include "tests/support/models/scripted_core.h"

namespace qlm {
namespace {

using qlm_test::message;
using ScriptedCore = qlm_test::ScriptedCore;

class ChurchSync : public testing::Test {
 protected:
  // Takes the inside of a status response in protobuf text form, so an empty string means a
  // response with no fields set. The text is captured by copy because the answer stays in place
  // after this call and serves later refreshes too, until the next call replaces it. The refresh
  // itself sends a request, which matters to tests that count them.
  void answer(const std::string& response) {
    core.answers[pb::Request::kGetSyncStatus] = [response](const pb::Request&) {
      return message<pb::Response>("get_sync_status { " + response + " }");
    };
    model.refreshSync();
  }

  // The model is built from the core and the notice, so both must be declared before it.
  ScriptedCore core;
  Published<std::optional<QString>> notice;
  ChurchSyncModel model{core, notice};
};

// Each case pairs a status with the four texts it must produce. The second shows that a running
// pull outranks a reported problem: the title says it is pulling and following stays "On", though
// `pull_problem` is set. The last shows that an earlier pull's time is put before the warning.
TEST_F(ChurchSync, StatusTextsFollowThePullAndUpload) {
  // Two days back, 172800 seconds. The expected texts format it with the same `when`, so they hold
  // on whatever day the test runs.
  const std::int64_t yesterday = QDateTime::currentSecsSinceEpoch() - 2 * 86400;
  const struct {
    std::string status;
    QString title;
    QString note;
    QString button;
    QString follow;
  } cases[] = {
      {"", "Not pulled yet.", "Changes made during a service wait until it ends.", "Pull now", "Off"},
      {"pulling: true pull_problem: 'x' publish_live: true", "Pulling the services…",
       "Changes made during a service wait until it ends.", "Pull now", "On"},
      {"pull_problem: 'Quillmere couldn\\'t reach the church\\'s server.' publish_live: true",
       "Can't reach the church's server", "Members can't follow along until it's back.", "Try again",
       "Paused: no network"},
      {"pulled_at: " + std::to_string(yesterday) + " pull_problem: 'down'", "Can't reach the church's server",
       "Last pulled " + ChurchSyncModel::when(yesterday) + ". Members can't follow along until it's back.",
       "Try again", "Off"},
  };
  for (const auto& [status, title, note, button, follow] : cases) {
    answer("status { " + status + " }");
    EXPECT_EQ(model.syncStatusTitle(), title) << status;
    EXPECT_EQ(model.syncStatusNote(), note) << status;
    EXPECT_EQ(model.syncButtonTitle(), button) << status;
    EXPECT_EQ(model.followNote(), follow) << status;
  }
  answer("status { uploaded_at: " + std::to_string(yesterday) + " songs_added: 3 songs_updated: 1 }");
  EXPECT_EQ(model.songsNote(), "Last uploaded " + ChurchSyncModel::when(yesterday) + " · 3 added, 1 updated");
  answer("status { }");
  EXPECT_EQ(model.songsNote(), "Not uploaded. The team can't pick songs from their phones yet.");
}

// A single landed playlist is named, while two are only counted.
TEST_F(ChurchSync, LandingNotesCountPlaylistsAndWaitingGatherings) {
  answer("status { landed { name: 'Sunday' } landing_waiting: 2 }");
  EXPECT_EQ(model.landingNote(),
            "Made a playlist for Sunday from the phone. 2 waiting until the service ends.");
  answer("status { landed { name: 'A' } landed { name: 'B' } }");
  EXPECT_EQ(model.landingNote(), "Made 2 playlists from the phone.");
  answer("status { }");
  EXPECT_EQ(model.landingNote(), std::nullopt);
  // While a pull runs, neither the landing note nor the landing problem is shown, though the
  // status carries both.
  answer("status { pulling: true landed { name: 'A' } land_problem: 'x' }");
  EXPECT_EQ(model.landingNote(), std::nullopt);
  EXPECT_EQ(model.landProblem(), std::nullopt);
}

TEST_F(ChurchSync, RowsCountItemsAndMarkWhatIsOnTheLaptop) {
  // The first gathering has one item and a playlist, the second has neither, which covers the
  // singular, the plural for zero, and the laptop mark. Only the end of each detail is compared,
  // so the words before it are not pinned here.
  answer(
      "gatherings { id: 'a' name: 'Sunday' starts_at: 1800000000 items {} playlist: 4 } "
      "gatherings { id: 'b' name: 'Evening' starts_at: 1800000000 }");
  const auto rows = model.comingRows();
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_TRUE(rows[0].detail.endsWith(" · 1 item · On the laptop")) << rows[0].detail.toStdString();
  EXPECT_TRUE(rows[1].detail.endsWith(" · 0 items")) << rows[1].detail.toStdString();
}

TEST_F(ChurchSync, TheMemberLinkIsCopiedOnceAndForgottenWhenItChanges) {
  QString copied;
  std::vector<QString> toasts;
  model.copyText = [&](const QString& text) { copied = text; };
  model.showToast = [&](const QString& name, const QString& link) { toasts.push_back(name + " " + link); };
  answer("member_link { code: 'HOPE' url: 'https://www.web.example/j/HOPE' }");
  model.copyLink();
  EXPECT_EQ(copied, "https://www.web.example/j/HOPE");
  EXPECT_EQ(toasts.at(0), "Link copied: web.example/j/HOPE");
  EXPECT_EQ(model.copyLinkText(), "Copied");
  // The same link arriving again must not undo "Copied"; only a different one does, as the next
  // answer shows.
  answer("member_link { code: 'HOPE' url: 'https://www.web.example/j/HOPE' }");
  EXPECT_TRUE(model.linkCopied());
  answer("member_link { code: 'JOY' url: '' }");
  EXPECT_FALSE(model.linkCopied());
  EXPECT_EQ(model.memberURL(), std::nullopt);
  answer("");
  EXPECT_EQ(model.memberCode(), "");
  EXPECT_EQ(ChurchSyncModel::shortLink("ftp://x"), "ftp://x");
  EXPECT_EQ(ChurchSyncModel::shortLink("www.a.b"), "a.b");
}

// Follows one pull from its start to its end by the job number the core hands back.
TEST_F(ChurchSync, APullItStartedRefreshesTheStatusAndThenTheReview) {
  int reviews = 0;
  model.onPullEnded = [&] { ++reviews; };
  answer("status { }");
  core.answers[pb::Request::kPullGatherings] = [](const pb::Request&) {
    return message<pb::Response>("pull_gatherings { job: 9 }");
  };
  model.pull();
  EXPECT_EQ(core.kinds().back(), pb::Request::kGetSyncStatus);
  // Counted after the pull's own requests, so the end of job 8, which isn't this model's, must add
  // nothing, and the end of job 9 exactly one request.
  const std::size_t sent = core.sent.size();
  model.jobEnded(8);
  EXPECT_EQ(core.sent.size(), sent);
  model.jobEnded(9);
  EXPECT_EQ(core.sent.size(), sent + 1);
  EXPECT_EQ(reviews, 1);
  answer("status { pulling: true }");
  // `answer` has just sent a refresh, so the count is taken after it; a pull asked for while one
  // is running must then send nothing.
  const std::size_t before = core.sent.size();
  model.pull();
  EXPECT_EQ(core.sent.size(), before);
}

// Nothing is scripted for the switch's request, so it is refused: the old value stays and the
// reason lands in the shared notice.
TEST_F(ChurchSync, ARefusedSwitchShowsTheRefusalAndKeepsTheOldValue) {
  answer("status { publish_live: true }");
  model.setPublishing(false);
  EXPECT_TRUE(model.isPublishing());
  EXPECT_EQ(notice(), QString("The phone remote is off."));
}

TEST_F(ChurchSync, ConnectingSendsTheTypedLinkAndDropsTheCode) {
  core.answers[pb::Request::kConnectChurchSync] = [](const pb::Request& request) {
    // The draft was typed with a space at each end; the request must carry it trimmed.
    EXPECT_EQ(request.connect_church_sync().server(), "https://church.example");
    EXPECT_EQ(request.connect_church_sync().link_code(), "k:code");
    return message<pb::Response>(
        "connect_church_sync { status { connected: true server: 'https://church.example' } }");
  };
  // The status says connected as well, so a refresh after connecting can't turn the text back.
  core.answers[pb::Request::kGetSyncStatus] = [](const pb::Request&) {
    return message<pb::Response>(
        "get_sync_status { status { connected: true server: 'https://church.example' } }");
  };
  // Scripting an answer sends nothing, so the model still has no status here.
  EXPECT_EQ(model.connectedText(), "Not connected");
  model.serverDraft = " https://church.example ";
  model.linkCodeDraft = "k:code";
  model.connect();
  EXPECT_EQ(model.linkCodeDraft(), "");
  EXPECT_EQ(model.connectedText(), "Connected to church.example");
}

}  // namespace
}  // namespace qlm
