/*
 * Checks that a rescan brings the index in line with the document files, and that it does so
 * without harming anything when files are bad, saves come in between, or the job is cancelled or
 * fails. Tests put files in the root with or without index rows, run the rescan as a job and wait
 * for idle, and then compare the events, the report and the tables. File hooks let a test act at
 * the exact moment a given file is opened. The word lexicon is checked against one computed
 * separately from the songs' search text.
 */
#include "core/qlm-store/rescan/rescan.h"

#include "core/qlm-base/file_faults.h"
#include "core/qlm-search/spelling.h"
#include "tests/support/store/store_fixture.h"
#include "tests/support/wait_for.h"

namespace qlm_store {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using qlm_base::FileStep;
using qlm_domain::JobId;
using qlm_domain::SongId;
using Ids = std::vector<std::uint64_t>;

// Read only once the runner is idle.
struct Heard : StoreEvents, JobEvents {
  void library_changed(LibraryKind kind, std::span<const std::uint64_t> ids) override {
    // Copies the ids, because a span owns nothing and the test reads them after the call is over.
    changes.emplace_back(kind, Ids(ids.begin(), ids.end()));
  }
  void rescanned(JobId, const RescanReport& sent) override { report = sent; }
  void completed(JobId job, const JobOutcome& ended) override { outcomes[job] = ended; }
  void autosave_completed(DocKind, std::uint64_t) override {}
  void save_state_changed(DocKind, std::uint64_t, SaveState, std::string_view) override {}
  void media(const MediaEvent&) override {}
  // Lets an interruption cancel the rescan from inside, before start_rescan's id has reached the
  // test.
  void progress(JobId job, std::uint32_t, std::uint32_t, std::string_view) override { running = job; }

  // Added, updated, unchanged and removed.
  std::array<std::uint32_t, 4> counts() const {
    // value() throws if no report came. A braced list is evaluated left to right, so the other
    // three reads happen only when there is one.
    return {report.value().added, report->updated, report->unchanged, report->removed};
  }

  std::vector<std::pair<LibraryKind, Ids>> changes;
  std::optional<RescanReport> report;
  std::map<JobId, JobOutcome> outcomes;
  // The rescan's own; the media upkeep follows it.
  JobOutcome outcome;
  JobId running;
};

class Rescan : public StoreTest {
 protected:
  // Forgets what earlier rescans sent and returns once all jobs are done, so the result describes
  // this run alone.
  const Heard& rescan(const Library& target) {
    *heard = {};
    const JobId job = start_rescan(target, jobs, heard);
    EXPECT_TRUE(jobs.wait_until_idle(qlm_test::patience));
    heard->outcome = heard->outcomes[job];
    return *heard;
  }

  // Rescans, and runs `interruption` once, just as the rescan opens `file`.
  const Heard& rescan_interrupted_at(const fs::path& file, const std::function<void()>& interruption) {
    bool done = false;
    const qlm_base::ScopedFileFault hook([&](FileStep step, const fs::path& path) {
      // Marks itself done before calling out, so an interruption that opens the same file does not
      // start itself again.
      if (step == FileStep::open && path == file && !std::exchange(done, true)) interruption();
      // Zero lets the step go ahead; the hook only watches and never makes a file step fail.
      return 0;
    });
    return rescan(library);
  }

  // One object hears both sides: the store's events from the rescan and the job events from the
  // runner.
  std::shared_ptr<Heard> heard = std::make_shared<Heard>();
  JobRunner jobs{{.workers = 1, .events = heard}};
};

// The lexicon as its word rules define it for the search text stored now: each word with the songs
// that hold it, and each of its keys.
struct Lexicon {
  std::vector<std::string> words;
  std::vector<std::string> keys;
  bool operator==(const Lexicon&) const = default;
};

void PrintTo(const Lexicon& lexicon, std::ostream* out) {
  *out << testing::PrintToString(lexicon.words) << " and " << lexicon.keys.size() << " keys";
}

Lexicon stored_lexicon(Db& db) {
  Lexicon lexicon{db.query("SELECT word || '=' || songs FROM lexicon ORDER BY word").values<std::string>(),
                  db.query("SELECT key || '>' || word FROM lexicon_deletions").values<std::string>()};
  // The query gives the keys in no set order, while the computed lexicon has them sorted.
  std::ranges::sort(lexicon.keys);
  return lexicon;
}

Lexicon lexicon_of_the_songs(Db& db) {
  std::map<std::string, int> songs;
  for (auto row = db.query("SELECT title, authors, first_line, lyrics, tags FROM songs_text"); row.step();) {
    // A set for each song, so a word that is repeated or stands in several columns adds one to its
    // count, not more.
    std::set<std::string> words;
    for (int column = 0; column < 5; ++column) words.merge(qlm_search::words_of(row.bytes(column)));
    for (const std::string& word : words) ++songs[word];
  }
  Lexicon lexicon;
  // Different words can share a key, so an entry is the pair of key and word.
  std::set<std::string> keys;
  for (const auto& [word, count] : songs) {
    lexicon.words.push_back(word + "=" + std::to_string(count));
    for (const std::string& key : qlm_search::keys_for(word)) keys.insert(key + ">" + word);
  }
  lexicon.keys.assign(keys.begin(), keys.end());
  return lexicon;
}

// Songs whose words overlap: some in every song, some in a few, some in one, keys shared between
// words ("grace" and "grave" both lose a letter to "grae"), a word repeated, letters past ASCII.
qlm_store::Stored<pb::SongDocument> overlapping_song(std::uint64_t id, std::string_view extra = "") {
  static const std::vector<std::string> words{"grace", "grave",     "mercy",  "light", "amen",
                                              "Éden",  "naïve-ish", "river",  "sing",  "praise",
                                              "glory", "shepherd",  "morning"};
  std::vector<std::string> lines{"Amazing grace, GRACE, how sweet the sound"};
  for (std::size_t word = 0; word < words.size(); ++word) {
    // Picks words by the bits of the id so that neighbouring songs overlap in part. For id 1, word
    // 3 passes, as (1 >> 3) % 3 and 3 % 3 are both 0, and adds the line "light amen".
    if ((id >> (word % 5)) % 3 == word % 3)
      lines.push_back(words[word] + " " + words[(word + id) % words.size()]);
  }
  // Gives each song one word of its own, which must leave the lexicon when the song does.
  lines.push_back("line" + std::to_string(id) + " " + std::string(extra));
  return stored_song(id, "Song " + std::to_string(id), lines);
}

// Matches on the file's name and the kind of reason, and leaves the reason's details open.
template <typename Reason>
auto is_reported(const std::string& file_name) {
  return AllOf(ResultOf([](const CorruptFile& file) { return file.path.filename().native(); }, file_name),
               Field(&CorruptFile::reason, VariantWith<Reason>(_)));
}

TEST_F(Rescan, BringsEveryDocumentBackWhenTheIndexIsLost) {
  // drop_in writes the file without an index row, while save makes both. Multiplying by an odd
  // number modulo 2^64 gives 300 different ids spread over the whole range, starting with one
  // above the signed maximum.
  for (std::uint64_t id = 1; id <= 300; ++id) drop_in(stored_song(id * 0x9E3779B97F4A7C15, "Amazing Grace"));
  save(document_of<pb::ShowDocument>("id: 2"));
  save(document_of<pb::PlaylistDocument>("id: 3"));
  save(document_of<pb::ThemeDocument>("id: 4 kind: THEME_KIND_PRESENTATION"));
  save(document_of<pb::PassageDocument>("id: 5"));
  save(document_of<pb::TransitionDocument>("id: 6"));
  // Takes the index and its rows away but leaves every document file in the root.
  fs::remove_all(dir / "installs");
  db = Library::open(root, dir / "installs").open_index();

  using enum LibraryKind;
  EXPECT_THAT(rescan(library).changes,
              ElementsAre(Pair(Song, SizeIs(300)), Pair(Show, Ids{2}), Pair(Playlist, Ids{3}),
                          Pair(Theme, Ids{4}), Pair(Passage, Ids{5}), Pair(Transition, Ids{6})));
  // 300 songs and one document of each of the five other kinds.
  EXPECT_THAT(heard->counts(), ElementsAre(305, 0, 0, 0));
  // The search finds letters from the middle of "Amazing", so the full text must have been filled
  // in again too.
  EXPECT_THAT(texts("SELECT title FROM songs_fts('mazin')"), SizeIs(300));
  EXPECT_THAT(texts("SELECT word || '=' || songs FROM lexicon"), ElementsAre("amazing=300", "grace=300"));
}

TEST_F(Rescan, ReadsOnlyWhatChanged) {
  const fs::path gone = Songs::path_of(root, save(stored_song(1, "Gone")));
  const fs::path same = Songs::path_of(root, save(stored_song(2, "Same")));
  save(stored_song(3, "Old"));
  // Removed behind the index's back: the row of song 1 is still there.
  fs::remove(gone);
  drop_in(stored_song(3, "Edited elsewhere"));
  drop_in(stored_song(4, "New"));

  // The hook serves as a tripwire here, failing the test if the unchanged song is opened at all.
  rescan_interrupted_at(same, [] { ADD_FAILURE() << "an unchanged file was opened"; });
  EXPECT_THAT(heard->counts(), ElementsAre(1, 1, 1, 1));
  // Song 3 was updated and 4 added, then comes 1, which was removed. The unchanged song 2 is not
  // announced.
  EXPECT_THAT(heard->changes, ElementsAre(Pair(LibraryKind::Song, Ids{3, 4, 1})));
  EXPECT_THAT(names<Songs>(), ElementsAre("Edited elsewhere", "New", "Same"));

  EXPECT_THAT(rescan(library).changes, IsEmpty());
  EXPECT_THAT(heard->counts(), ElementsAre(0, 0, 3, 0));
}

TEST_F(Rescan, ABadFileIsNamedLeftAloneAndStopsNothing) {
  const std::string good = encode_document(stored_song(1, "Was good"));
  save(stored_song(1, "Was good"));
  // Overwrites the file of song 1 with its last three bytes missing, while its good row stays in
  // the index.
  const auto truncated = dir.write("root/songs/0000000000000001.qlmsong", good.substr(0, good.size() - 3));
  dir.write("root/songs/0000000000000002.qlmsong", Header{2, 1}.to_bytes());
  // Holds song 1 under the name of song 3, so the name and the content disagree.
  dir.write("root/songs/0000000000000003.qlmsong", good);
  dir.write("root/songs/0000000000000004.qlmsong", "a file of some other program");
  // The name would be a hex number, but capitals are not how ids are written in file names.
  dir.write("root/songs/00000000000000AB.qlmsong", good);
  // Other extensions, a bare extension and a folder named like a document are not documents, so
  // they must not even be reported.
  for (const char* ignored : {"readme.txt", ".qlmsong", "old.qlmsong/inside"})
    dir.write(root / "songs" / ignored, "x");
  // A link to nothing shows up in the listing but cannot be read.
  fs::create_symlink("nowhere", root / "shows/0000000000000005.qlmshow");
  // Well formed, but without the kind that a theme needs to be indexed.
  drop_in(document_of<pb::ThemeDocument>("id: 6"));
  drop_in(stored_song(UINT64_MAX, "Fine"));

  EXPECT_THAT(rescan(library).report.value().corrupt,
              ElementsAre(is_reported<Unreadable>("0000000000000005.qlmshow"),
                          is_reported<Malformed>("0000000000000001.qlmsong"),
                          is_reported<FromTheFuture>("0000000000000002.qlmsong"),
                          is_reported<IdMismatch>("0000000000000003.qlmsong"),
                          is_reported<Malformed>("0000000000000004.qlmsong"),
                          is_reported<NameIsNotAnId>("00000000000000AB.qlmsong"),
                          is_reported<NotIndexable>("0000000000000006.qlmtheme")));
  // Song 1 keeps the row from its last good version, and the bad files do not keep song "Fine"
  // out.
  EXPECT_THAT(names<Songs>(), ElementsAre("Fine", "Was good"));
  EXPECT_EQ(qlm_base::read_file(truncated), good.substr(0, good.size() - 3));
}

TEST_F(Rescan, ACopyDeletesNoRowOfItsOriginal) {
  // Makes the index record the original as its root before there is a copy.
  rescan(library);
  fs::copy(root, dir / "copy", fs::copy_options::recursive);
  save(stored_song(1, "Only in the original"));

  EXPECT_THAT(rescan(Library::open(dir / "copy", dir / "installs")).report.value().root,
              VariantWith<Copied>(_));
  // The copy lacks song 1, and the report counts it as removed, but the shared index keeps the row
  // and no change is announced.
  EXPECT_THAT(heard->counts(), ElementsAre(0, 0, 0, 1));
  EXPECT_THAT(heard->changes, IsEmpty());
  EXPECT_THAT(names<Songs>(), SizeIs(1));
}

TEST_F(Rescan, SavesMadeMeanwhileNeitherWaitNorGetUndone) {
  drop_in(stored_song(1, "Stale"));
  drop_in(stored_song(2, "Trashed meanwhile"));
  const fs::path last = drop_in(stored_song(3, "Untouched"));
  // With no time to wait, a save fails at once if the rescan holds the database's write lock while
  // it reads files.
  db.set_busy_timeout(std::chrono::milliseconds(0));

  // By the time the third song is opened, the rescan has already met songs 1 and 2 in their old
  // state. It must neither write "Stale" over the newer save nor bring the trashed song back.
  rescan_interrupted_at(last, [&] {
    save(stored_song(1, "Edited meanwhile"));
    Songs::trash(root, db, SongId{2});
    save(stored_song(4, "Made meanwhile"));
    save(document_of<pb::ShowDocument>(R"(id: 5 title: "Made meanwhile")"));
  });
  EXPECT_THAT(heard->report.value().corrupt, IsEmpty());
  // Song 4 was saved after the rescan began, and must not be taken for a row whose file is
  // missing.
  EXPECT_THAT(names<Songs>(), ElementsAre("Edited meanwhile", "Made meanwhile", "Untouched"));
  EXPECT_THAT(names<Shows>(), ElementsAre("Made meanwhile"));
}

TEST_F(Rescan, CancellingKeepsFinishedKindsAndSendsNoReport) {
  drop_in(stored_song(1, "Kept"));
  const fs::path first_show = drop_in(document_of<pb::ShowDocument>("id: 2"));
  drop_in(document_of<pb::ShowDocument>("id: 3"));

  // Songs are finished before shows, so cancelling at the first show leaves the song stored and no
  // show.
  rescan_interrupted_at(first_show, [&] { jobs.cancel(heard->running); });
  EXPECT_EQ(heard->outcome.state, JobOutcome::State::Cancelled);
  EXPECT_FALSE(heard->report);
  EXPECT_THAT(names<Songs>(), SizeIs(1));
  EXPECT_THAT(names<Shows>(), IsEmpty());
}

TEST_F(Rescan, AFolderThatCannotBeListedFailsTheJobAndLosesNoRow) {
  save(stored_song(1, "Kept"));
  // Every attempt to list a folder is denied. Taking that for an empty folder would delete all its
  // rows.
  const qlm_base::ScopedFileFault fault(
      [](FileStep step, const auto&) { return step == FileStep::list ? EACCES : 0; });
  EXPECT_THAT(rescan(library).outcome.message, StartsWith("list " + (root / "songs").string()));
  EXPECT_FALSE(heard->report);
  EXPECT_THAT(names<Songs>(), SizeIs(1));
}

TEST_F(Rescan, TheLexiconHoldsEveryWordOfTheSongsAndItsKeysAfterEachRescan) {
  for (std::uint64_t id = 1; id <= 60; ++id) drop_in(overlapping_song(id));
  rescan(library);
  ASSERT_EQ(heard->outcome.message, "");
  const Lexicon first = stored_lexicon(db);
  EXPECT_EQ(first, lexicon_of_the_songs(db));
  // Enough words that their keys take several statements, and the last ones a shorter one.
  EXPECT_THAT(first.keys.size(), Gt(1'000u));
  // Each of the 60 songs has "grace" at least twice in one line, but counts once.
  EXPECT_THAT(first.words, Contains("grace=60"));
  // Each typed word lacks one letter and is found through the keys that the rescan stored.
  EXPECT_EQ(qlm_search::correct_query(db, "grce mrcy"), "grace mercy");

  // Songs that lose words, gain words and go; then a save through the index's own road.
  for (std::uint64_t id = 1; id <= 60; id += 3) drop_in(overlapping_song(id, "newcomer wanderer"));
  // Replaces every seventh song from 2 on. Songs 16, 37 and 58 had just been given "newcomer", so
  // 20 minus 3 leaves the 17 expected below.
  for (std::uint64_t id = 2; id <= 60; id += 7) drop_in(stored_song(id, "Plain", {"amen"}));
  fs::remove(Songs::path_of(root, SongId{60}));
  rescan(library);
  ASSERT_EQ(heard->outcome.message, "");
  EXPECT_EQ(stored_lexicon(db), lexicon_of_the_songs(db));
  EXPECT_THAT(stored_lexicon(db).words, AllOf(Contains("newcomer=17"), Contains(StartsWith("line1="))));
  EXPECT_THAT(stored_lexicon(db).words, Not(Contains(StartsWith("line60="))));

  // Saving alone must keep the lexicon right, without a rescan after it.
  save(stored_song(61, "Late", {"grace wanderer zephyr"}));
  EXPECT_EQ(stored_lexicon(db), lexicon_of_the_songs(db));
}

TEST_F(Rescan, ARescanWhoseLexiconCannotBeWrittenLeavesTheLibraryAsItWas) {
  for (std::uint64_t id = 1; id <= 20; ++id) drop_in(overlapping_song(id));
  rescan(library);
  const auto library_state = [&] {
    return std::pair(texts("SELECT title FROM songs ORDER BY id"), stored_lexicon(db));
  };
  const auto before = library_state();

  // Changes songs 10 to 20 and adds 21 to 40, so both updates and new rows are at stake when the
  // lexicon fails.
  for (std::uint64_t id = 10; id <= 40; ++id) drop_in(overlapping_song(id, "stranger"));
  // Refuses the keys of one new word. FAIL stops the statement without undoing earlier changes, so
  // the rescan must take back the songs and words it has written itself.
  db.execute_script(
      "CREATE TRIGGER refuse BEFORE INSERT ON lexicon_deletions WHEN NEW.word = 'stranger'"
      " BEGIN SELECT RAISE(FAIL, 'no room'); END");
  EXPECT_THAT(rescan(library).outcome.message, HasSubstr("index a lexicon word: no room"));
  EXPECT_FALSE(heard->report);
  // Song rows and lexicon must both be as before, since one without the other would leave them in
  // disagreement.
  EXPECT_EQ(library_state(), before);

  db.execute_script("DROP TRIGGER refuse");
  // The files are still in the root, so once the obstacle is gone an ordinary rescan picks up
  // everything that was taken back.
  rescan(library);
  EXPECT_THAT(names<Songs>(), SizeIs(40));
  EXPECT_EQ(stored_lexicon(db), lexicon_of_the_songs(db));
}

}  // namespace
}  // namespace qlm_store
