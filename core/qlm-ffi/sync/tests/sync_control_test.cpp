// Church sync through the core's own requests, against the loopback church server and a real
// keyring on a private bus.

#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/qlm-base/files.h"
#include "core/qlm-search/bible/bible_writer.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/net/church_server.h"
#include "tests/support/net/private_keyring.h"

namespace qlm_test {
namespace {

using net::ChurchServer;
using net::Reply;
using testing::HasSubstr;
using testing::Not;

// Each entry drives one landing rule. Song s1 matches a library song by licence number though its
// title differs, s2 matches by title despite case and spacing, and s3 matches nothing and is
// created. Items i5 and e1 are not ready and become placeholders, the second with an owner's name
// to trim.
constexpr std::string_view two_gatherings = R"([
 {"id":"g-sun","kind":"service","name":"Sunday Morning","starts_at":1800000000,"due_at":1799990000,"items":[
   {"id":"i1","type":"song","title":"Worship","ready":true,"content":{"songs":[
      {"id":"s1","title":"Grace Song","author":"Someone","ccli":"CCLI 22-025","sections":[]},
      {"id":"s2","title":"how great  THOU art","author":"","sections":[]},
      {"id":"s3","title":"Brand New","author":"Writer","key":"G","sections":[{"label":"Verse 1","lines":["New words here"]},{"label":"Chorus","lines":["Sing it"]}],"linesPerSlide":40}]}},
   {"id":"i2","type":"scripture","title":"Reading","ready":true,"content":{"reference":"John 3:16"}},
   {"id":"i3","type":"sermon","title":"Message","ready":true,"content":{"title":"Hope","writer":"Pastor","points":[{"heading":"One","text":"t","refs":["Psalm 23:1","John 3:16"]}]}},
   {"id":"i4","type":"title","title":"Welcome","ready":true,"content":{"text":"Welcome home"}},
   {"id":"i5","type":"notices","title":"Notices","ready":false}]},
 {"id":"g-eve","kind":"service","name":"Evening","starts_at":1800030000,"due_at":1800020000,"items":[
   {"id":"e1","type":"song","title":"Close","ready":false,"owner_name":"  Sam "}]}
])";

// A core with two known songs and Bibles, a church server and a keyring. Tests link the core
// themselves through connect(), so they can script the server beforehand.
class SyncControlTest : public testing::Test {
 protected:
  SyncControlTest() {
    install_bibles(core);
    amazing = add_song(core, [] {
      pb::Song song = sample_song("Amazing Grace");
      // Bare digits, where the gathering writes "CCLI 22-025"; the match has to ignore the prefix
      // and the dash.
      song.set_ccli("22025");
      return song;
    }());
    // The gathering spells this title "how great  THOU art", in other case and with a doubled
    // space.
    great = add_song(core, "How Great Thou Art");
  }

  void connect() {
    pb::ConnectChurchSyncRequest request;
    request.set_server(church.address());
    request.set_link_code(church.link_code());
    const auto status = core.call(request).status();
    // A failed ASSERT leaves this helper but not the calling test, which then runs on unlinked.
    ASSERT_TRUE(status.connected());
  }

  // Returns once the job has ended, so callers that ignore the result can still read a settled
  // status.
  pb::JobCompleted pull() {
    const auto job = core.call<pb::PullGatheringsRequest>().job();
    return core.events().wait_for_job(job);
  }

  pb::GetSyncStatusResponse status() const { return core.call<pb::GetSyncStatusRequest>(); }

  pb::Playlist playlist(std::uint64_t id) const {
    return core.call<pb::GetPlaylistRequest>("playlist: {}", id).playlist();
  }

  std::size_t playlist_count() const { return core.call<pb::ListPlaylistsRequest>().playlists_size(); }

  // Members are made in this order and destroyed in reverse, so the keyring and the server are
  // there before the core and outlive it.
  net::PrivateKeyring keyring;
  ChurchServer church;
  TestCore core{TestCore::Start::closed};
  std::uint64_t amazing = 0;
  std::uint64_t great = 0;
};

// Every file under the folder, its bytes.
bool any_file_holds(const std::filesystem::path& folder, std::string_view needle) {
  // Looks at file contents, not names, and stops at the first match.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && qlm_base::read_file(entry.path()).contains(needle)) return true;
  }
  return false;
}

TEST_F(SyncControlTest, ConnectingKeepsTheLinkInTheKeyringAlone) {
  connect();
  // Reads the keyring with an outside tool, so the check does not lean on the core's own secret
  // store code.
  const auto found = keyring.run({"secret-tool", "lookup", "use", "church-sync"});
  EXPECT_EQ(found.output, church.link_code());
  // Takes what follows the first colon. Were there no colon, find() would give npos, npos + 1
  // wraps to 0, and the whole code would be searched for.
  const std::string secret = church.link_code().substr(church.link_code().find(':') + 1);
  // The folder may hold the server's address, but the secret half of the code must appear in no
  // file there.
  EXPECT_FALSE(any_file_holds(core.folder().path(), secret));
  EXPECT_EQ(status().status().server(), church.address());

  const auto forgotten = core.call<pb::ForgetChurchSyncRequest>().status();
  EXPECT_FALSE(forgotten.connected());
  EXPECT_EQ(forgotten.server(), "");
  EXPECT_EQ(keyring.run({"secret-tool", "lookup", "use", "church-sync"}).output, "");
  // With the server forgotten no client can be made, so the pull is refused before any job starts.
  const auto refused = core.refusal<pb::PullGatheringsRequest>();
  EXPECT_EQ(refused.status, pb::Response::QLM_ERR_BUSY);
  EXPECT_THAT(refused.message, HasSubstr("isn't connected"));
}

TEST_F(SyncControlTest, BadAddressesAndCodesAreRefusedInWords) {
  pb::ConnectChurchSyncRequest request;
  // The link code is good here, so the refusal can only be about the address. The next attempt
  // turns this round.
  request.set_server("http://church.example");
  request.set_link_code(church.link_code());
  EXPECT_EQ(core.refusal(request).message, "The church's server needs an address that begins with https://.");
  request.set_server(church.address());
  request.set_link_code("nonsense");
  EXPECT_EQ(core.refusal(request).status, pb::Response::QLM_ERR_INVALID_ARG);
  // Both refusals come before anything is stored, so the core is still not linked.
  EXPECT_FALSE(status().status().connected());
}

TEST_F(SyncControlTest, APullLandsEachGatheringOnceAsAPlaylist) {
  connect();
  // The core remembers this version and sends it with its next pull, which is checked further
  // down.
  church.set_gatherings("v1", std::string(two_gatherings));
  const std::size_t before = playlist_count();
  const auto done = pull();
  ASSERT_EQ(done.status(), pb::JobCompleted::STATUS_COMPLETED) << done.error();
  const auto answer = status();
  // landed lists what the latest pull landed, not everything that ever landed; the second pull
  // below brings it back to 0.
  ASSERT_EQ(answer.status().landed_size(), 2) << answer.status().land_problem();
  EXPECT_EQ(answer.status().land_problem(), "");
  EXPECT_GT(answer.status().pulled_at(), 0);
  ASSERT_EQ(answer.gatherings_size(), 2);
  // 0 would mean that the gathering has no playlist.
  EXPECT_NE(answer.gatherings(0).playlist(), 0u);
  EXPECT_EQ(answer.member_link().code(), "HOPE-42");

  const auto sunday = playlist(answer.status().landed(0).playlist());
  EXPECT_EQ(sunday.name(), "Sunday Morning");
  // Service dates count whole days since 1970: 1800000000 / 86400 is 20833, with the hours
  // dropped.
  EXPECT_EQ(sunday.service_date(), 1800000000u / 86400);
  ASSERT_EQ(sunday.items_size(), 5);
  // The three songs of one planned item land as one group, so the playlist has five items, not
  // seven.
  const auto& worship = sunday.items(0).group();
  ASSERT_EQ(worship.items_size(), 3);
  // Matched by licence number, although the plan calls it "Grace Song".
  EXPECT_EQ(worship.items(0).song().song(), amazing);
  // Matched by title once case and doubled spaces are set aside.
  EXPECT_EQ(worship.items(1).song().song(), great);
  // The third song was not in the library, so the pull made it and tagged it with where it came
  // from.
  const auto made = core.call<pb::GetSongRequest>("song: {}", worship.items(2).song().song()).song();
  EXPECT_EQ(made.title(), "Brand New");
  EXPECT_THAT(made.tags(), testing::Contains("From the phone"));
  // The plan asks for 40 lines on a slide; what lands is held to 16.
  EXPECT_EQ(worship.items(2).song().max_lines(), 16u);
  EXPECT_TRUE(sunday.items(1).has_passage());
  EXPECT_EQ(sunday.items(2).group().items_size(), 2);
  EXPECT_TRUE(sunday.items(3).has_show());
  // Nobody is named for this item, so the hint says what to fill. The evening's item has an owner,
  // "  Sam ", whose name appears trimmed.
  EXPECT_EQ(sunday.items(4).placeholder().hint(), "Still to fill: Notices");
  const auto evening = playlist(answer.status().landed(1).playlist());
  EXPECT_EQ(evening.items(0).placeholder().hint(), "Waiting on Sam: Close");

  // The server still has v1, so this pull must complete without landing anything a second time.
  const auto again = pull();
  EXPECT_EQ(again.status(), pb::JobCompleted::STATUS_COMPLETED);
  EXPECT_EQ(church.bodies("gatherings/pull").back()["version"], "v1");
  EXPECT_EQ(status().status().landed_size(), 0);
  // Two gatherings made two playlists over both pulls.
  EXPECT_EQ(playlist_count(), before + 2);
  // The server turned away none of the core's requests, so their signatures and form were
  // accepted.
  EXPECT_EQ(church.refused(), 0u);
}

TEST_F(SyncControlTest, WhileLiveGatheringsWaitUntilTheServiceEnds) {
  connect();
  const auto service = add_playlist(core, "Now", {song_item(great)});
  // Makes the playlist live, which holds back landing but not pulling.
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", service);
  church.set_gatherings("v1", std::string(two_gatherings));
  pull();
  // Both gatherings were pulled and counted as waiting, with no playlist made for either.
  EXPECT_EQ(status().status().landing_waiting(), 2u);
  EXPECT_EQ(status().status().landed_size(), 0);
  // Playlist 0 takes the service off live. The gatherings land at the next pull even though the
  // server's version is still v1.
  core.call<pb::SetLivePlaylistRequest>("playlist: 0");
  pull();
  EXPECT_EQ(status().status().landed_size(), 2);
  EXPECT_EQ(status().status().landing_waiting(), 0u);
}

TEST_F(SyncControlTest, ReviewListsThePlannersChangesAndKeepsTheOperatorsEdit) {
  connect();
  // The first plan is a, b, c, none of them ready, so each lands as a placeholder that is easy to
  // tell apart.
  church.set_gatherings(
      "v1", R"([{"id":"g","kind":"service","name":"Sunday","starts_at":1800000000,"due_at":1,"items":[
    {"id":"a","type":"notices","title":"Notices","ready":false},
    {"id":"b","type":"video","title":"Clip","ready":false},
    {"id":"c","type":"logo","title":"Logo","ready":false}]}])");
  pull();
  // With a single gathering, the first landed entry is its playlist.
  const std::uint64_t id = status().status().landed(0).playlist();
  // The operator fills the clip's place on this computer.
  pb::Playlist edited = playlist(id);
  *edited.mutable_items(1) = placeholder_item("Mine");
  pb::UpsertPlaylistRequest upsert;
  *upsert.mutable_playlist() = edited;
  core.call(upsert);

  // Against v1 this plan drops a, renames b, adds d and puts c before b: one change of each kind.
  church.set_gatherings(
      "v2", R"([{"id":"g","kind":"service","name":"Sunday","starts_at":1800000000,"due_at":1,"items":[
    {"id":"c","type":"logo","title":"Logo","ready":false},
    {"id":"b","type":"video","title":"Clip, shorter","ready":false},
    {"id":"d","type":"notices","title":"Prayer","ready":false}]}])");
  pull();
  const auto listed = core.call<pb::GetGatheringChangesRequest>();
  ASSERT_EQ(listed.gatherings_size(), 1);
  const auto& changes = listed.gatherings(0);
  EXPECT_EQ(changes.version(), "v2");
  // Keyed by source so the checks do not depend on the order of the list. The change of order
  // belongs to no single item and has an empty source.
  std::map<std::string, pb::GatheringChange> by_source;
  for (const auto& change : changes.changes()) by_source[change.source()] = change;
  EXPECT_EQ(by_source["d"].kind(), pb::GatheringChange::KIND_ADDED);
  EXPECT_EQ(by_source["b"].kind(), pb::GatheringChange::KIND_CHANGED);
  // The operator replaced b with "Mine", so the planner's new title is listed but marked as not
  // overriding it.
  EXPECT_TRUE(by_source["b"].kept_yours());
  EXPECT_EQ(by_source["a"].kind(), pb::GatheringChange::KIND_REMOVED);
  EXPECT_EQ(by_source[""].kind(), pb::GatheringChange::KIND_REORDERED);

  // Names the version before the one reviewed, so it is refused and the playlist stays as it is.
  pb::ApplyGatheringChangesRequest stale;
  stale.set_gathering("g");
  stale.set_version("v1");
  EXPECT_EQ(core.refusal(stale).message, "The phone changed this service again. Review the changes again.");

  pb::ApplyGatheringChangesRequest answer;
  answer.set_gathering("g");
  answer.set_version("v2");
  // Accepts b as well, to show that accepting does not overwrite the operator's own item.
  for (const auto* source : {"a", "b", "d"}) answer.add_accept(source);
  answer.set_accept_order(true);
  const auto applied = core.call(answer);
  // Of the four changes listed, the removal, the addition and the order are made, and the one to b
  // is let go.
  EXPECT_EQ(applied.made(), 3u);
  EXPECT_EQ(applied.let_go(), 1u);
  const auto after = playlist(id);
  ASSERT_EQ(after.items_size(), 3);
  // The operator's own item keeps its place when the planner's order is taken.
  EXPECT_EQ(after.items(0).placeholder().hint(), "Mine");
  EXPECT_EQ(after.items(1).placeholder().hint(), "Add the logo: Logo");
  EXPECT_EQ(after.items(2).placeholder().hint(), "Still to fill: Prayer");
  // The change that was let go counts as settled too, so it is not offered again.
  EXPECT_EQ(core.call<pb::GetGatheringChangesRequest>().gatherings_size(), 0);
}

TEST_F(SyncControlTest, UploadSendsEachChangedSongOnce) {
  connect();
  // With the two songs of the fixture this makes 152, too many for one request, so the upload
  // takes two.
  for (int i = 0; i < 150; ++i) add_song(core, "Song " + std::to_string(i));
  auto job = core.call<pb::UploadSongsRequest>().job();
  ASSERT_EQ(core.events().wait_for_job(job).status(), pb::JobCompleted::STATUS_COMPLETED);
  EXPECT_EQ(status().status().songs_added(), 152u);
  EXPECT_EQ(church.count("songs/index"), 2u);

  // Nothing has changed since, so the job runs but sends no request and the count stays at 2.
  job = core.call<pb::UploadSongsRequest>().job();
  core.events().wait_for_job(job);
  EXPECT_EQ(church.count("songs/index"), 2u);

  // Change stamps count whole seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  pb::UpsertSongRequest edit;
  *edit.mutable_song() = core.call<pb::GetSongRequest>("song: {}", amazing).song();
  // An edit within the same second as the last upload would carry the same stamp and look
  // unchanged, hence the sleep above.
  edit.mutable_song()->set_title("Amazing Grace!");
  core.call(edit);
  job = core.call<pb::UploadSongsRequest>().job();
  core.events().wait_for_job(job);
  ASSERT_EQ(church.count("songs/index"), 3u);
  // The third request carries the edited song alone, not the whole library.
  EXPECT_EQ(church.bodies("songs/index").back()["songs"].size(), 1u);
  EXPECT_EQ(status().status().songs_updated(), 1u);
}

TEST_F(SyncControlTest, HostileServersFailInWordsAndLoseNothing) {
  connect();
  church.set_gatherings("v1", std::string(two_gatherings));
  pull();
  // Counted after one good pull, so each bad reply can be checked against it for playlists lost or
  // added.
  const std::size_t playlists = playlist_count();
  // The "slow down" case has to stay last: it starts a pause in which pulls send nothing, so a
  // later case would never get its reply. The long body is 8388609 bytes, one more than 8 MiB.
  const struct {
    std::string name;
    Reply reply;
    std::string words;
  } cases[] = {
      {"clock", Reply::text("stale", 401), "Quillmere couldn't reach the church's server."},
      {"not found", Reply::text(std::string(1024 * 1024, 'x'), 404),
       "Quillmere couldn't reach the church's server."},
      {"too long", Reply::long_body(8 * 1024 * 1024 + 1), "Quillmere couldn't reach the church's server."},
      {"not json", Reply::text("<html>"), "Quillmere couldn't reach the church's server."},
      {"slow down", Reply::text("slow", 429),
       "The church's server asked Quillmere to wait. Try again in a minute."},
  };
  for (const auto& [name, reply, words] : cases) {
    church.script("gatherings/pull", reply);
    const auto done = pull();
    EXPECT_EQ(done.status(), pb::JobCompleted::STATUS_FAILED) << name;
    EXPECT_EQ(done.error(), words) << name;
    const auto now = status();
    EXPECT_EQ(now.status().pull_problem(), words) << name;
    // The gatherings from the good pull are still shown after a failed one.
    EXPECT_EQ(now.gatherings_size(), 2) << name;
    EXPECT_EQ(playlist_count(), playlists) << name;
  }
  // The pause after "slow down" holds: the next pull sends nothing.
  const std::size_t asked = church.count("gatherings/pull");
  church.clear_script("gatherings/pull");
  pull();
  EXPECT_EQ(church.count("gatherings/pull"), asked);
  // The 404 body was a megabyte of this letter. A run of 300 could not come from ordinary text, so
  // finding it would mean the server's reply had been written to disk or log.
  EXPECT_FALSE(any_file_holds(core.folder().path(), std::string(300, 'x')));
}

TEST_F(SyncControlTest, AGatheringNamedLikeAPathIsOnlyAName) {
  connect();
  church.set_gatherings(
      "v1", R"([{"id":"../../x","kind":"service","name":"../../x","starts_at":1,"due_at":1,"items":[]}])");
  pull();
  // A gathering with no items still lands, as an empty playlist.
  const auto landed = status().status().landed();
  ASSERT_EQ(landed.size(), 1);
  // The name is kept as written, dots and slashes included.
  EXPECT_EQ(playlist(landed[0].playlist()).name(), "../../x");
  // Looks in the two places checked for a file that the name could have led to if it were used as
  // a path.
  EXPECT_FALSE(std::filesystem::exists(core.folder().path() / "x"));
  EXPECT_FALSE(std::filesystem::exists(core.root().parent_path() / "x"));
}

TEST_F(SyncControlTest, QuittingDuringAStalledPullAndPublishTakesUnderTwoSeconds) {
  // The reply holds back even its head, so the client is left waiting for the first byte.
  Reply stalled = Reply::text("{}");
  stalled.stall_before_head = true;
  // Scripted before connect(), because linking starts publishing at once and its first post must
  // already stall.
  church.script("live/publish", stalled);
  church.script("gatherings/pull", stalled);
  connect();
  core.call<pb::PullGatheringsRequest>();
  // Waits until the server has seen both requests, so that closing finds each of them in flight.
  while (church.count("gatherings/pull") == 0 || church.count("live/publish") == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto started = std::chrono::steady_clock::now();
  core.close();
  // Closing has to abort the two requests; waiting for either to finish would overrun the limit.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST(SyncControlWithoutKeyring, ConnectIsRefusedAndNothingIsStored) {
  // The keyring environment comes first, so the core starts without a secret service to talk to.
  const net::PrivateKeyring keyring(net::KeyringKind::without_service);
  ChurchServer church;
  TestCore core;
  pb::ConnectChurchSyncRequest request;
  request.set_server(church.address());
  request.set_link_code(church.link_code());
  const auto refused = core.refusal(request);
  // Busy, not an invalid argument: the address and the code are both good, and it is the computer
  // that cannot keep them.
  EXPECT_EQ(refused.status, pb::Response::QLM_ERR_BUSY);
  EXPECT_THAT(refused.message, HasSubstr("Quillmere couldn't keep the link on this computer"));
  EXPECT_FALSE(core.call<pb::GetSyncStatusRequest>().status().connected());
  const auto settings = core.call<pb::GetSettingsRequest>();
  // The secret is written before the settings, so a failure there means the address was never
  // saved.
  EXPECT_THAT(settings.DebugString(), Not(HasSubstr(church.address())));
}

}  // namespace
}  // namespace qlm_test

namespace qlm_test {
namespace {

// Waits, a bounded while, until the server has been sent this many bodies on the route.
std::vector<qlm_base::Json> wait_for_bodies(const ChurchServer& church, const std::string& route,
                                            std::size_t count) {
  // On a timeout the bodies so far are returned, and the caller's check of the size reports the
  // shortage. More than the count may also come back.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (church.bodies(route).size() < count && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return church.bodies(route);
}

TEST_F(SyncControlTest, PublishingPostsEachSettledSlideOnceUntilSwitchedOff) {
  connect();
  // The test never touched the switch, so this shows that it is on by default and that linking
  // alone starts the publisher.
  EXPECT_TRUE(status().status().publishing());
  const auto first = wait_for_bodies(church, "live/publish", 1);
  ASSERT_EQ(first.size(), 1u);
  // The first post goes out with nothing live, which tells the server that the wall is empty.
  EXPECT_EQ(first[0]["on_air"], false);

  const auto service = add_playlist(core, "Now", {song_item(great)});
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", service);
  core.call<pb::GoToRequest>("item_index: 0 slide_index: 0");
  auto posted = wait_for_bodies(church, "live/publish", 2);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[1]["on_air"], true);
  EXPECT_EQ(posted[1]["item_title"], "How Great Thou Art");
  // The lines of a slide are joined by a line break.
  EXPECT_EQ(posted[1]["text"], "First line\nSecond line");

  // A burst is folded into the posts of where it went, never the same twice in a row; a take back to
  // the slide already posted is no post at all.
  core.call<pb::GoToRequest>("item_index: 0 slide_index: 1");
  core.call<pb::GoToRequest>("item_index: 0 slide_index: 0");
  core.call<pb::GoToRequest>("item_index: 0 slide_index: 1");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for the burst to end on the second slide, the one whose text is "Third line". At least
  // two posts are in by now, so back() has something to return.
  while (church.bodies("live/publish").back()["text"] != "Third line" &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  posted = church.bodies("live/publish");
  ASSERT_EQ(posted.back()["text"], "Third line");
  // Two posts came before the burst, and its three moves can add at most three more.
  EXPECT_LE(posted.size(), 5u);
  // The time stamp differs from post to post, so it is removed before neighbours are compared;
  // otherwise equal slides would look different.
  const auto shown = [](qlm_base::Json body) {
    body.erase("ts");
    return body;
  };
  for (std::size_t i = 1; i < posted.size(); ++i) EXPECT_NE(shown(posted[i]), shown(posted[i - 1])) << i;
  const std::size_t settled = posted.size();
  // Goes to the slide already posted. The sleep gives an unwanted post time to arrive before the
  // count is compared.
  core.call<pb::GoToRequest>("item_index: 0 slide_index: 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(church.bodies("live/publish").size(), settled);

  // The same answer that takes the switch must already show the publisher gone.
  const auto off = core.call<pb::SetLivePublishRequest>("enabled: false").status();
  EXPECT_FALSE(off.publishing());
  EXPECT_FALSE(off.publish_live());
  // A real change of slide this time, so an unchanged count means that publishing has stopped.
  core.call<pb::GoToRequest>("item_index: 0 slide_index: 0");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(church.bodies("live/publish").size(), settled);
}

}  // namespace
}  // namespace qlm_test

namespace qlm_test {
namespace {

TEST_F(SyncControlTest, GoingDarkSendsTheServicesRunLog) {
  connect();
  // Two slides here and one from the other song give the three slides counted below.
  const auto hymn = add_song(core, sample_song("Hymn", {"one", "two"}));
  const auto service = add_playlist(core, "Now", {song_item(hymn), song_item(great)});
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", service);
  core.call<pb::GoToRequest>("item_index: 0 slide_index: 0");
  core.call<pb::GoToRequest>("item_index: 0 slide_index: 1");
  core.call<pb::GoToRequest>("item_index: 1 slide_index: 0");
  // Taking the playlist off live ends the run, and that is what sends the log.
  core.call<pb::SetLivePlaylistRequest>("playlist: 0");
  const auto logs = wait_for_bodies(church, "live/log", 1);
  ASSERT_EQ(logs.size(), 1u);
  // Counts the playlist items that were shown, not the slides.
  EXPECT_EQ(logs[0]["items"], 2);
  EXPECT_GE(logs[0]["slides_shown"].get<int>(), 3);
  // Both songs were in the live playlist, so nothing counts as unplanned.
  EXPECT_TRUE(logs[0]["unplanned"].empty());
  // This playlist was made by hand and not landed from a gathering, so the log has no gathering to
  // name.
  EXPECT_FALSE(logs[0].contains("gathering_id"));
}

TEST_F(SyncControlTest, ARunLogThatCannotBeSentAtQuitIsSentAtTheNextStart) {
  connect();
  const auto service = add_playlist(core, "Now", {song_item(great)});
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", service);
  core.call<pb::GoToRequest>("item_index: 0 slide_index: 0");
  // Once the take is on the wall the run is under way.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Closing earlier could find no run to keep. The loop looks through all posts because the
  // off-air one comes first.
  while (std::ranges::none_of(church.bodies("live/publish"),
                              [](const auto& body) { return body["on_air"] == true; }) &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  core.close();
  // Nothing was sent while quitting, so the log that arrives after reopening must have been kept
  // on disk.
  EXPECT_EQ(church.count("live/log"), 0u);
  // The link survives in the keyring and the settings, so the reopened core publishes again
  // without a new connect().
  core.open();
  const auto logs = wait_for_bodies(church, "live/log", 1);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]["items"], 1);
}

}  // namespace
}  // namespace qlm_test

namespace qlm_test {
namespace {

TEST(SyncPublishing, ATranslationThatMayNotBeQuotedIsPostedByItsReferenceAlone) {
  // Built without the shared fixture, because the Bible file has to be in its folder before the
  // core opens.
  const net::PrivateKeyring keyring;
  ChurchServer church;
  TestCore core(TestCore::Start::closed);
  std::filesystem::create_directories(core.root() / "bibles");
  qlm_search::VerseTexts verses;
  // Book 43, chapter 3, verses 1 to 3; the playlist item below uses the first two.
  for (unsigned verse = 1; verse <= 3; ++verse) verses[*qlm_domain::VerseKey::make(43, 3, verse)] = "Words";
  // The "export" value of "deny" is what keeps this translation's words from being posted.
  qlm_search::write_bible(core.root() / "bibles" / "den.qlmbible",
                          {{"code", "den"}, {"name", "Denied"}, {"export", "deny"}}, verses);
  core.open();
  pb::ConnectChurchSyncRequest request;
  request.set_server(church.address());
  request.set_link_code(church.link_code());
  core.call(request);
  // Lets the off-air post arrive first, so that the second body is surely the scripture slide.
  ASSERT_EQ(wait_for_bodies(church, "live/publish", 1).size(), 1u);
  const auto service = add_playlist(
      core, "Now",
      {message<pb::PlaylistItem>(
          "scripture { reference { translation: 'den' book: 43 chapter: 3 from_verse: 1 to_verse: 2 } }")});
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", service);
  core.call<pb::GoToRequest>("item_index: 0 slide_index: 0");
  const auto posted = wait_for_bodies(church, "live/publish", 2);
  ASSERT_EQ(posted.size(), 2u);
  // The words are left out, while the reference still tells members where to read.
  EXPECT_EQ(posted[1]["text"], "");
  EXPECT_EQ(posted[1]["reference"]["translation"], "den");
  EXPECT_EQ(posted[1]["reference"]["chapter"], 3);
}

}  // namespace
}  // namespace qlm_test
