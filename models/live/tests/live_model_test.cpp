/*
 * Tests the live model against the engine: the catalogue of playlists, taking cues, following them
 * with the selection, and what is shown while something else is on the wall. A command goes out
 * through one of the model's parts and its effect comes back as an engine event, so many checks
 * wait with eventually before they trust the state. FailingClient stands between a model and the
 * engine where a failure is needed. What the operator would be told gathers in the fixture's
 * refusals, which several tests count.
 */
#include "models/live/companion_dock_model.h"
#include "models/live/wall/wall_clock_pusher.h"
#include "tests/support/models/live_test.h"

namespace qlm {
namespace {

using qlm_test::eventually;

// The real engine, but for one kind of request, which fails.
struct FailingClient : CoreClient {
  explicit FailingClient(CoreClient& real) : real(real) {}

  pb::Response call(const pb::Request& request) override {
    // Thrown before the engine hears of the request, so a failed call leaves the engine as it was.
    if (request.kind_case() == failing) throw CoreError(CoreError::Kind::io, "the disk is gone");
    return real.call(request);
  }
  Connection subscribeToEvents(const QObject* context, EventHandler handler) override {
    return real.subscribeToEvents(context, std::move(handler));
  }
  [[nodiscard]] QlmCore* rawHandle() const override { return real.rawHandle(); }

  // Borrowed, so the real client must outlive this one.
  CoreClient& real;
  // Not set means that real requests get through; a test can change it between calls.
  pb::Request::KindCase failing = pb::Request::KIND_NOT_SET;
};

using LiveModelTest = LiveTest;

TEST_F(LiveModelTest, MakesOpensRenamesAndDeletesAPlaylist) {
  const std::uint64_t made = live.catalogue.createPlaylist().value();
  ASSERT_TRUE(live.catalogue.reloadPlaylists());
  ASSERT_TRUE(live.catalogue.openPlaylist(made));
  EXPECT_FALSE(live.catalogue.renamePlaylist(" Untitled playlist "));
  ASSERT_TRUE(live.catalogue.renamePlaylist(" Easter "));
  EXPECT_EQ(live.catalogue.currentPlaylistName(), "Easter");
  ASSERT_TRUE(live.catalogue.reloadPlaylists());
  EXPECT_EQ(live.catalogue.name(made), "Easter");

  const std::uint64_t copy = live.catalogue.duplicatePlaylist().value();
  ASSERT_TRUE(live.catalogue.setLivePlaylist(copy));
  ASSERT_TRUE(eventually([&] { return live.catalogue.deletePlaylistHint().has_value(); }));
  EXPECT_EQ(live.catalogue.recentPlaylistIds(), (PlaylistIds{copy, made}));

  // Duplicating opened the copy, so the original has to be opened again for deletePlaylist to act
  // on it.
  ASSERT_TRUE(live.catalogue.openPlaylist(made));
  ASSERT_TRUE(live.catalogue.deletePlaylist());
  EXPECT_EQ(live.playlist.playlistId(), copy);
  EXPECT_TRUE(eventually([&] { return live.catalogue.playlists->size() == 1; }));
  EXPECT_TRUE(refusals.empty());
}

TEST_F(LiveModelTest, GoesLiveFromTheSelectionAndFollowsTheCue) {
  open("Sunday", {song("A"), qlm_test::placeholder_item("Talk"), song("B"), song("C")});
  std::vector<int> followed;
  live.selectionFollowedLive.connect(&live, [&](int row) { followed.push_back(row); });
  live.selection.select({2});
  ASSERT_TRUE(live.transport.goLive().value());
  ASSERT_TRUE(isOnAir(2, 0));
  // The selected cue is on air already, so there is nothing to take.
  EXPECT_FALSE(live.transport.goLive());
  EXPECT_EQ(live.playlist.liveCue()->title, "B");
  // The placeholder at row 1 gets no number: A is cue 1 and B cue 2.
  EXPECT_EQ(live.playlist.cueNumber(2), 2);
  // Next is marked twice, as the following slide of this cue and as the following cue.
  EXPECT_TRUE(live.outline.isNext(live.playlist.item(2)->slides[1]));
  EXPECT_TRUE(live.outline.isNext(*live.playlist.item(3)));
  clock.advance(Seconds(30.5));
  EXPECT_EQ(live.state.liveElapsed(), Seconds(30.5));

  fire(3);
  EXPECT_EQ(live.selection.selectedRows(), RowSet{3});
  // Two selected rows are not moved by the cue; fire(2) therefore adds nothing to followed.
  live.selection.select({0, 3});
  fire(2);
  EXPECT_EQ(followed, std::vector{3});

  ASSERT_TRUE(live.transport.perform(WallAct::goDark).value());
  EXPECT_TRUE(eventually([&] { return live.state.livePlaylistId() == 0 && !live.playlist.liveCue(); }));

  // With nothing selected, the service starts at the top and the cue taken becomes the selection.
  live.selection.select({});
  ASSERT_TRUE(live.transport.goLive().value());
  ASSERT_TRUE(isOnAir(0, 0));
  EXPECT_EQ(live.selection.selectedRows(), RowSet{0});
  EXPECT_EQ(followed, (std::vector{3, 0}));
}

TEST_F(LiveModelTest, KeepsTheLatestRequestsItSentInOrder) {
  LiveModel fresh(core, clock);
  fresh.start();
  ASSERT_FALSE(fresh.sentRequests().empty());
  EXPECT_EQ(fresh.sentRequests().front().kind_case(), pb::Request::kListPlaylists);
  for (int round = 0; round < 100; ++round) fresh.reloadStageMessage();
  const auto& sent = fresh.sentRequests();
  ASSERT_EQ(sent.size(), LiveRequests::sentKept);
  EXPECT_EQ(sent.back().kind_case(), pb::Request::kGetLiveState);
  EXPECT_TRUE(std::ranges::is_sorted(sent, std::less<>(), &pb::Request::seq));
  // A sorted list could still have gaps; first and last being sentKept − 1 apart means that none
  // was lost in between.
  EXPECT_EQ(sent.back().seq() - sent.front().seq(), LiveRequests::sentKept - 1);
}

TEST_F(LiveModelTest, BrowsingAwayLeavesTheWallAloneUntilSomethingIsTaken) {
  open("Morning", {song("A")});
  fire(0);
  const std::uint64_t evening = open("Evening", {song("B")});
  EXPECT_EQ(live.catalogue.liveAwayNotice(), "A is still on the wall · from Morning");
  EXPECT_FALSE(live.outline.onAirRow());
  // The lock belongs to the cue on air, which is in Morning; the same row in Evening is free.
  EXPECT_FALSE(live.playlist.isLocked(0));

  const ServiceListSlideNode slide = live.playlist.item(0)->slides[1];
  // goTo stays within the live playlist and refuses here; takeLive below is the call that changes
  // playlists.
  EXPECT_FALSE(live.transport.goTo(slide));
  ASSERT_EQ(refusals.size(), 1);
  EXPECT_EQ(refusals[0].message, "This playlist isn't live, use Go live to take it");

  ASSERT_TRUE(live.transport.takeLive(slide).value());
  EXPECT_TRUE(isOnAir(0, 1));
  EXPECT_EQ(live.state.livePlaylistId(), evening);
}

TEST_F(LiveModelTest, ReleasesABlankAndAFreezeAndTakesALibrarySong) {
  const std::uint64_t hymn = qlm_test::add_song(engine, "A");
  ASSERT_TRUE(live.transport.takeLibrarySong(hymn, 1).value());
  ASSERT_TRUE(eventually([&] { return live.state.onAir() && live.state.onAir()->slide_index() == 1; }));
  EXPECT_TRUE(live.state.isServiceOnWall());

  // Told to the engine directly and not through the model, which has to learn of it from the
  // engine.
  engine.call<pb::BlankRequest>("blanked: true");
  ASSERT_TRUE(eventually([&] { return live.state.heldBadge() == "BLACK"; }));
  live.transport.perform(WallAct::releaseBlank);
  engine.call<pb::FreezeRequest>("frozen: true");
  ASSERT_TRUE(eventually([&] { return live.state.heldBadge() == "FROZEN"; }));
  live.transport.perform(WallAct::releaseFreeze);
  EXPECT_TRUE(eventually([&] { return !live.state.heldBadge(); }));
}

TEST_F(LiveModelTest, AStageMessageIsConfirmedAndARefusedOneIsToldOnce) {
  constexpr auto hold = pb::STAGE_MESSAGE_HOLD_UNTIL_CLEARED;
  // Blank text is refused and gets no toast. It accounts for the one refusal counted at the end.
  EXPECT_FALSE(live.transport.sendStageMessage("  ", hold));
  EXPECT_FALSE(live.toast.current());
  ASSERT_TRUE(live.transport.sendStageMessage(" Wrap up\n", hold));
  EXPECT_EQ(live.toast.current()->text(), "On the stage display: “Wrap up”");
  EXPECT_TRUE(eventually([&] { return live.state.stageMessage().has_value(); }));
  EXPECT_EQ(refusals.size(), 1);
}

TEST_F(LiveModelTest, AFailedReadOfTheSettingsDoesNotWipeTheRecentPlaylists) {
  const std::uint64_t morning = open("Morning", {});
  const std::uint64_t evening = qlm_test::add_playlist(engine, "Evening");
  FailingClient failing(core);
  LiveModel other(failing, clock);
  other.start();

  // Set after start, so that the stored list has been read once.
  failing.failing = pb::Request::kGetSettings;
  ASSERT_TRUE(other.catalogue.openPlaylist(evening));
  EXPECT_EQ(other.catalogue.recentPlaylistIds(), (PlaylistIds{evening, morning}));
  // The store still holds Morning alone. Writing the list after a failed read could overwrite
  // entries the model had not seen, so the new order stays in memory.
  EXPECT_EQ(engine.call<pb::GetSettingsRequest>().settings().at("recent.playlists"), std::to_string(morning));
}

TEST_F(LiveModelTest, StaleAndForeignResolutionsAreIgnored) {
  const std::uint64_t sunday = open("Sunday", {song("A")});
  const auto resolve = [&](std::uint64_t playlist, std::uint64_t revision) {
    live.apply(qlm_test::message<pb::Event>("playlist_resolved { resolved { playlist: {} revision: {} } }",
                                            playlist, revision));
    return live.playlist.rowCount();
  };
  EXPECT_EQ(resolve(sunday, live.playlist.revision()), 1);
  EXPECT_EQ(resolve(sunday + 1, live.playlist.revision() + 1), 1);
  // Newer and for the open playlist, so it is taken, and having no items it empties the list.
  EXPECT_EQ(resolve(sunday, live.playlist.revision() + 1), 0);
}

TEST_F(LiveModelTest, TheCueOnAirShowsThroughAFoldAndIsFollowedAfterTheGracePeriod) {
  open("Sunday", {qlm_test::group_item("G", {song("A"), song("B")})});
  live.outline.toggleSection(std::get<ServiceListSectionNode>(live.outline.serviceRows->front()));
  EXPECT_TRUE(shows("[G]"));
  fire(1);
  // G is still folded: A stays hidden and B shows because it is on air.
  EXPECT_TRUE(shows("[G] B"));

  live.outline.operatorScrolled();
  clock.advance(std::chrono::milliseconds(4500));
  EXPECT_FALSE(live.outline.shouldScrollCurrentIntoView(false));
  // 4.5 s was too soon; together this makes 5 s, at which scrolling is allowed again.
  clock.advance(std::chrono::milliseconds(500));
  EXPECT_TRUE(live.outline.shouldScrollCurrentIntoView(false));
}

TEST_F(LiveModelTest, TheDockListsTheLiveCueUnlessAnotherIsSelected) {
  const auto dock = [&](const QString& query = {}) {
    return CompanionDockModel(live, query, DockDeck::songs, true);
  };
  EXPECT_EQ(dock().emptyNotice, CompanionDockModel::noPlaylistNotice);
  open("Sunday", {qlm_test::placeholder_item("Talk"), song("A")});
  EXPECT_EQ(dock().emptyNotice, CompanionDockModel::noSlidesNotice);

  fire(1);
  const auto entries = dock().entries;
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].mark, DeckMark::onAir);
  EXPECT_EQ(entries[1].mark, DeckMark::resumes);
  EXPECT_EQ(entries[1].tier, DeckTier::next);
  // The query is trimmed and ignores case. The number is the slide's place in the cue, not among
  // the matches: the first match is number 2.
  EXPECT_EQ(dock(" THIRD ").entries.at(0).number(), 2);
  EXPECT_EQ(dock("x").emptyNotice, "No slide in “A” matches “x”.");
  live.selection.select({0});
  EXPECT_EQ(dock().cue, live.playlist.item(0));
}

TEST_F(LiveModelTest, AModelDestroyedWithEventsInFlightHearsNoMore) {
  open("Sunday", {song("A")});
  int heard = 0;
  auto doomed = std::make_unique<LiveModel>(core, clock);
  doomed->stateApplied.connect(&live, [&] { ++heard; });
  doomed->start();
  live.transport.goLive();
  // Destroyed before the events caused by goLive are handled; the count of 0 below shows that none
  // of them reaches it.
  doomed.reset();
  EXPECT_TRUE(isOnAir(0, 0));
  EXPECT_EQ(heard, 0);
}

TEST_F(LiveModelTest, OnlyTheFirstOfARunOfFailedClockPushesIsReported) {
  FailingClient failing(core);
  WallClockPusher pusher(failing, clock);
  pusher.onFailureOnset = recordRefusals();
  pusher.start();
  // Failure, success, failure: the success ends the first run, so there are two onsets to report.
  for (const auto kind :
       {pb::Request::kSetWallClock, pb::Request::KIND_NOT_SET, pb::Request::kSetWallClock}) {
    failing.failing = kind;
    clock.advance(Seconds(2));
  }
  EXPECT_EQ(refusals.size(), 2);
}

}  // namespace
}  // namespace qlm
