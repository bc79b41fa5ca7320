// The song search, over an index that the store has written.
#include "core/qlm-search/library_search.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <tuple>

#include "tests/support/store/store_fixture.h"

namespace qlm_store {
namespace {

using namespace std::string_literals;
using namespace testing;

class SongSearch : public StoreTest {
 protected:
  SongSearch() {
    save(stored_song(1, "Amazing Grace", {"How sweet the sound", "That saved a wretch like me"}));
    save(stored_song(UINT64_MAX, "Grace Alone", {"Every promise we can make"}));
    save(stored_song(3, "Nearer", {"Grace upon grace upon grace", "He said \"come\" - 100% NEAR me*"}));
  }

  // What the search must answer, as one query with SQLite's own bm25 and snippet.
  void expect_as_specified(std::string_view text, std::uint32_t limit) {
    using Hit = std::tuple<qlm_domain::SongId, std::string, std::string, double>;
    const std::vector<Hit> specified =
        db.query(
              "SELECT rowid, title, snippet(songs_fts, -1, '', '', '…', 64),"
              " bm25(songs_fts, 10.0, 3.0, 6.0, 1.0, 2.0)"
              " - (CASE WHEN title LIKE ?2 ESCAPE '\\' THEN 1000000.0 ELSE 0.0 END) AS score"
              " FROM songs_fts WHERE songs_fts MATCH ?1 ORDER BY score, title, rowid LIMIT ?3",
              fmt::format("\"{}\"", text), fmt::format("{}%", text), limit)
            .all([](const auto& row) {
              return Hit{row.template get<qlm_domain::SongId>(0), row.text(1), row.text(2), row.real(3)};
            });
    std::vector<Hit> searched;
    for (auto& hit : qlm_search::search_songs(db, text, limit))
      searched.emplace_back(hit.id, std::move(hit.title), std::move(hit.snippet), hit.score);
    EXPECT_EQ(searched, specified) << text << " limit " << limit;
  }

  std::vector<std::string> found(std::string_view text) {
    std::vector<std::string> titles;
    for (const auto& hit : qlm_search::search_songs(db, text, 10)) titles.push_back(hit.title);
    return titles;
  }
};

TEST_F(SongSearch, ATitleThatBeginsWithTheTextComesFirst) {
  EXPECT_THAT(found("grace"),
              AllOf(SizeIs(3), ResultOf([](const auto& titles) { return titles.at(0); }, "Grace Alone")));
  EXPECT_THAT(found("al"), ElementsAre("Grace Alone"));
  EXPECT_THAT(qlm_search::search_songs(db, "retch", 1),
              ElementsAre(Field(&qlm_search::SongHit::snippet, HasSubstr("wretch"))));
}

// The ranking must give what SQLite's own bm25 gives, to the bit, with every tie settled by title
// and then by id, wherever the limit cuts.
TEST_F(SongSearch, RanksAsBm25DoesAndSettlesTiesByTitleThenId) {
  const auto song = [](std::uint64_t id, const std::string& title, const std::vector<std::string>& lines,
                       std::vector<std::string> tags = {}) {
    auto stored = stored_song(id, title, lines);
    stored.mutable_payload().add_authors("Grace Notes");
    for (auto& tag : tags) stored.mutable_payload().add_tags(std::move(tag));
    return stored;
  };
  // The same words in songs of the same size score alike, so titles and then ids decide.
  for (const std::uint64_t id :
       std::initializer_list<std::uint64_t>{40, 41, UINT64_MAX - 1, std::uint64_t{1} << 63})
    save(song(id, "Twin", {"grace and mercy", "amen amen"}));
  save(song(42, "Another Twin", {"grace and mercy", "amen amen"}));
  save(song(43, "grace notes", {"a song whose title begins with the words"}, {"grace"}));
  // Long enough that its sizes take more than a byte each.
  save(song(44, "Longer", {"grace", std::string(300, 'w'), "amen"}, {std::string(200, 't')}));
  save(song(45, "Praise", {"grace grace grace", "amen"}, {"grace", "praise"}));
  save(song(46, "Mercy", {"mercy and grace"}));
  save(song(47, "Quiet", {"no match here"}));

  for (const std::string_view text : {"grace", "amen", "mercy", "grace notes", "and"}) {
    for (const std::uint32_t limit : {1, 2, 3, 4, 5, 200}) expect_as_specified(text, limit);
  }
  EXPECT_THAT(qlm_search::search_songs(db, "amen", 3),
              ElementsAre(Field(&qlm_search::SongHit::id, qlm_domain::SongId{std::uint64_t{1} << 63}),
                          Field(&qlm_search::SongHit::id, qlm_domain::SongId{UINT64_MAX - 1}),
                          Field(&qlm_search::SongHit::id, qlm_domain::SongId{40})));
}

// Most matches never make a short list and get no snippet of their own; those that do must still
// get the module's snippet, whatever order the pass meets them in. Here many songs share one score
// (the same words at the same length), titles that begin with the text are scattered among the
// rest, and the phrase is in more than half the songs, where bm25's rarity is at its floor.
TEST_F(SongSearch, ShortListsOfALargeLibraryRankAndSnippetAsBm25Does) {
  std::uint64_t state = 7;
  const auto next = [&](std::uint64_t below) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return (state >> 33) % below;
  };
  // Sentences end in full stops and colons, before a space or a line's end, and some letters take
  // more than a byte.
  const std::vector<std::string> words{"river",      "mercy.", "light", "amen:",  "“holy”",
                                       "morning.\t", "sing",   "élan",  "praise", "Noël:"};
  for (std::uint64_t song = 100; song < 190; ++song) {
    std::vector<std::string> lines;
    for (std::uint64_t line = 0, count = 2 + next(10); line < count; ++line) {
      std::string text;
      for (std::uint64_t word = 0; word < 6; ++word) text += words[next(words.size())] + " ";
      if (next(3) == 0) text += "grace ";
      if (next(4) == 0) text += "grace upon grace";
      lines.push_back(text);
    }
    if (song % 5 == 0) lines = {"grace and mercy", "amen amen"};
    // A title that begins with "Élan" holds "élan" as the index folds case, but LIKE folds only ASCII.
    std::string title = next(6) == 0 ? fmt::format("Grace {}", song % 4) : fmt::format("Song {}", song % 7);
    if (song % 11 == 0) title = fmt::format("{} {}", song % 2 == 0 ? "Élan" : "élan", song % 3);
    // Ids out of the order in which they are written.
    auto stored = stored_song((song * 37) % 1000 + 10, title, lines);
    if (next(4) == 0) stored.mutable_payload().add_authors("Mercy Grace. Light");
    if (next(4) == 0) stored.mutable_payload().add_tags("grace");
    save(stored);
  }
  // The last two begin a few titles and are found nowhere else.
  for (const std::string_view text :
       {"grace", "mercy", "gra", "race upon", "amen", "élan", "oly”", "y. li", "Song 3", "Grace 2"}) {
    for (const std::uint32_t limit : {1, 2, 3, 7, 20, 60}) expect_as_specified(text, limit);
  }
}

// When the phrase comes again right where it ended, as in a refrain, the index's own snippet writes
// the rest of the line over again at each repeat; the snippet is the song's text as it stands.
TEST_F(SongSearch, ARepeatedPhraseIsSnippetedAsTheSongHasIt) {
  save(stored_song(50, "Refrain", {"Sing la la la la, sing"}));
  EXPECT_THAT(qlm_search::search_songs(db, "la la", 10),
              ElementsAre(Field(&qlm_search::SongHit::snippet, "Sing la la la la, sing")));
}

// Many songs written together go to the full-text index by few statements, in a hash larger than
// its own, and must leave the same index as songs written one by one: the index agrees with the
// songs' text, rewritten songs lose their old words, and the hash's stored size is put back.
TEST_F(SongSearch, ManySongsWrittenTogetherAreIndexedAsWhenWrittenAlone) {
  db.execute("INSERT INTO songs_fts (songs_fts, rank) VALUES ('hashsize', 2000000)");
  // A few songs to a statement, so that the batch takes many.
  sqlite3_limit(db.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 6 * 7);
  const std::vector<std::string> words{"river", "mercy", "light", "amen", "sing", "praise", "grace", "élan"};
  std::vector<PreparedDocument> batch;
  for (std::uint64_t song = 1; song <= 300; ++song) {
    std::vector<std::string> lines;
    for (std::uint64_t line = 0; line < 2 + song % 5; ++line) {
      std::string text;
      for (std::uint64_t word = 0; word < 5; ++word)
        text += words[(song * 7 + line * 3 + word * word) % words.size()] + " ";
      lines.push_back(text);
    }
    // Ids 1 and 3 are the fixture's, rewritten here.
    batch.push_back(
        Songs::prepare(root, stored_song((song * 37) % 1000 + 10, fmt::format("Song {}", song % 13), lines)));
  }
  batch.push_back(Songs::prepare(root, stored_song(1, "Amazing Grace", {"Through many dangers"})));
  batch.push_back(Songs::prepare(root, stored_song(3, "Nearer", {"toils and snares"})));
  write_prepared(db, std::move(batch));

  EXPECT_NO_THROW(db.execute("INSERT INTO songs_fts (songs_fts) VALUES ('integrity-check')"));
  EXPECT_EQ(db.query("SELECT v FROM songs_fts_config WHERE k = 'hashsize'").value<std::int64_t>(), 2000000);
  EXPECT_THAT(found("wretch"), IsEmpty());
  EXPECT_THAT(found("snares"), ElementsAre("Nearer"));
  for (const std::string_view text : {"grace", "mercy light", "ong 1", "élan"}) {
    for (const std::uint32_t limit : {1, 20, 400}) expect_as_specified(text, limit);
  }
}

// A space typed after a word asks for the same text again, which is answered as before without a
// second search, but only while nothing in the index has changed, on this connection or another.
TEST_F(SongSearch, TheSameSearchAgainIsAnsweredAgainUntilTheIndexChanges) {
  int ranked = 0;
  const auto count_rankings = [](unsigned, void* count, void* statement, void*) {
    if (std::string_view(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).contains("song_match"))
      ++*static_cast<int*>(count);
    return 0;
  };
  sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, count_rankings, &ranked);
  EXPECT_THAT(found("grace"), SizeIs(3));
  EXPECT_THAT(found("grace "), SizeIs(3));
  EXPECT_EQ(ranked, 1);
  save(stored_song(4, "Grace Again", {"grace"}));
  EXPECT_THAT(found(" grace"), SizeIs(4));
  Db other = library.open_index();
  Songs::upsert(root, other, stored_song(5, "Saving Grace", {"amen"}));
  EXPECT_THAT(found("grace"), SizeIs(5));
  EXPECT_EQ(qlm_search::search_songs(db, "grace", 1).size(), 1);
  EXPECT_EQ(ranked, 4);
  sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
}

// A connection that closes must not leave its successor, perhaps at the same address, without the
// ranking.
TEST_F(SongSearch, EveryNewConnectionCanRank) {
  for (int round = 0; round < 3; ++round) {
    auto index = library.open_index();
    EXPECT_THAT(qlm_search::search_songs(index, "grace", 10), SizeIs(3));
  }
}

TEST_F(SongSearch, AMisspellingFindsTheSong) {
  EXPECT_THAT(found("grce"), Contains("Amazing Grace"));
  EXPECT_THAT(found("amazng grce"), ElementsAre("Amazing Grace"));
}

TEST_F(SongSearch, WhatIsTypedIsOnlyData) {
  for (const std::string text : {"\"come\"", "me*", "- 100%", "NEAR me"})
    EXPECT_THAT(found(text), ElementsAre("Nearer")) << text;
  for (const std::string& text : {"%"s, "_"s, "\"\"\""s, "swe*"s, "sweet OR promise"s, "NEAR(sweet sound)"s,
                                  "title:grace"s, "-grace"s, "grace\0 x"s, "'); DROP TABLE songs; --"s}) {
    EXPECT_THAT(found(text), IsEmpty()) << text;
  }
}

TEST_F(SongSearch, FollowsEditsAndTheTrash) {
  save(stored_song(1, "Amazing Grace", {"Through many dangers"}));
  Songs::trash(root, db, qlm_domain::SongId{3});
  EXPECT_THAT(found("wretch"), IsEmpty());
  EXPECT_THAT(found("upon"), IsEmpty());
  EXPECT_THAT(found("dangers"), ElementsAre("Amazing Grace"));
}

}  // namespace
}  // namespace qlm_store
