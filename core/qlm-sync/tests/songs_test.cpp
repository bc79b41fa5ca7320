/*
 * Checks the upload helpers alone, then upload() against the loopback church server with its
 * memory in a temporary folder. The later tests call upload() several times on one fixture, so
 * each call builds on what the one before left in the memory. The server's call counts show what
 * was really sent.
 */
#include <gmock/gmock.h>

#include "core/qlm-base/clock.h"
#include "core/qlm-sync/client/link.h"
#include "core/qlm-sync/songs/upload.h"
#include "tests/support/net/church_server.h"
#include "tests/support/temp_dir.h"

namespace qlm_sync::songs {
namespace {

using qlm_test::net::ChurchServer;
using qlm_test::net::Reply;

TEST(SongUpload, LyricsKeepOnlyKnownHeadingsAndNonBlankLines) {
  EXPECT_EQ(lyrics({{.label = "Verse 2", .lines = {"  First line  ", ""}}}), "Verse 2\nFirst line");
  EXPECT_EQ(lyrics({{.label = " CHORUS 2 ", .lines = {"x"}}}), " CHORUS 2 \nx");
  // "Interlude" is no known heading, so only its line stays. The blank verse disappears whole, and
  // "Pre Chorus" with a space matches neither listed spelling.
  EXPECT_EQ(lyrics({{.label = "Interlude", .lines = {"a"}},
                    {.label = "Verse", .lines = {" "}},
                    {.label = "Pre Chorus", .lines = {"b"}}}),
            "a\n\nb");
  EXPECT_EQ(lyrics({}), "");
  EXPECT_EQ(stamp(5, std::nullopt), "5:-");
  EXPECT_EQ(stamp(5, 7), "5:7");
}

// Ids run from "1", and the songs are so short that the count per call, not the size, decides the
// split.
std::vector<wire::Song> small(std::size_t count) {
  std::vector<wire::Song> out;
  for (std::size_t i = 0; i < count; ++i)
    out.push_back({.library_id = std::to_string(i + 1), .title = "Song", .lyrics = "la"});
  return out;
}

TEST(SongUpload, BatchesHoldAtMostAHundredAndStayUnderTheBound) {
  const auto split = batches(small(250));
  ASSERT_EQ(split.size(), 3u);
  EXPECT_EQ(split[0].size(), 100u);
  EXPECT_EQ(split[2].size(), 50u);
  // One such song is estimated at about 667,000 characters, within the limit of 1,044,352, but two
  // come to over 1,333,000, so each gets a batch of its own.
  std::vector<wire::Song> heavy(
      3, wire::Song{.library_id = "1", .title = "T", .lyrics = std::string(500'000, 'l')});
  EXPECT_EQ(batches(heavy).size(), 3u);
}

// Members are built in order: the memory needs the folder and the client needs the church, so both
// come after what they use.
struct Fixture {
  ChurchServer church;
  qlm_test::TempDir dir;
  memory::Memory memory{dir.path() / "sync"};
  struct Signer final : client::Signer {
    client::LinkCode code;
    explicit Signer(client::LinkCode code) : code(std::move(code)) {}
    std::optional<qlm_base::Json> sign(const client::BodyBuilder& build) override {
      return client::signed_body(build(code.key_id, qlm_base::unix_seconds()), code.secret);
    }
  };
  client::SyncClient client{std::make_shared<client::HttpsTransport>(church.address(), nullptr),
                            std::chrono::seconds(60),
                            std::make_shared<Signer>(*client::parse_link_code(church.link_code()))};

  std::vector<Candidate> candidates(std::size_t count, std::string stamp = "1:-") {
    std::vector<Candidate> out;
    for (auto& song : small(count)) out.push_back({.song = std::move(song), .stamp = stamp});
    return out;
  }
};

TEST(SongUpload, SendsOnlyWhatChangedAndRemembersWhatTheServerTook) {
  Fixture f;
  const auto first = upload(f.client, f.memory, f.candidates(250));
  ASSERT_TRUE(first) << first.error().display();
  EXPECT_EQ(first->calls, 3u);
  EXPECT_EQ(first->added, 250u);
  EXPECT_EQ(f.memory.songs().songs.size(), 250u);

  // Only the stamp differs, so the digests match: no call is made, yet the new stamp is
  // remembered.
  const auto again = upload(f.client, f.memory, f.candidates(250, "2:-"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->calls, 0u);
  EXPECT_EQ(again->unchanged, 250u);
  EXPECT_EQ(f.memory.songs().songs.at("1").stamp, "2:-");
  EXPECT_EQ(f.church.count("songs/index"), 3u);

  auto edited = f.candidates(250, "2:-");
  // Index 7 is the song with id "8". The other 249 match in digest and stamp, so a single song
  // goes out and the server counts it as updated.
  edited[7].song.lyrics = "new words";
  edited[7].stamp = "3:-";
  const auto one = upload(f.client, f.memory, std::move(edited));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->sent, 1u);
  EXPECT_EQ(one->updated, 1u);
  EXPECT_EQ(f.church.bodies("songs/index").back()["songs"].size(), 1u);
}

// The second of three calls gets a 503. The upload stops there with the first 100 songs
// remembered, and the third batch is not tried. The counter runs on, so the retry's two calls
// succeed: 100 songs are unchanged and 200 are sent.
TEST(SongUpload, AFailedBatchKeepsWhatEarlierBatchesSent) {
  Fixture f;
  std::atomic<int> calls = 0;
  f.church.https().route("/sync/v1/songs/index", [&](const qlm_test::net::RecordedRequest&) {
    return ++calls == 2 ? Reply::text("busy", 503)
                        : Reply::text(R"({"status":"ok","added":100,"updated":0})");
  });
  const auto failed = upload(f.client, f.memory, f.candidates(300));
  ASSERT_FALSE(failed);
  EXPECT_EQ(f.memory.songs().songs.size(), 100u);
  const auto retried = upload(f.client, f.memory, f.candidates(300));
  ASSERT_TRUE(retried);
  EXPECT_EQ(retried->sent, 200u);
  EXPECT_EQ(retried->unchanged, 100u);
}

}  // namespace
}  // namespace qlm_sync::songs
