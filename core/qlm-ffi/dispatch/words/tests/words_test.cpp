/*
 * Checks the words read from a library against a translation that may be quoted three verses at a
 * time. The fixture writes that translation to disk and then opens the engine. The test goes
 * through playlist slides, passages, a walked chapter, songs and documents, and last edits the
 * playlist to see that the unsaved items are the ones read.
 */
#include "core/qlm-ffi/dispatch/words/words.h"

#include <gtest/gtest.h>

#include "core/qlm-ffi/core.h"
#include "core/qlm-ffi/dispatch/live/scripture_terms.h"
#include "core/qlm-search/bible/bible_writer.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/test_core.h"

namespace qlm_test {
namespace {

using qlm_domain::ScriptureRef;
using qlm_ffi::OnAirWords;
using qlm_ffi::TitledWords;

// A translation whose publisher lets three verses out at a time.
class WordsTest : public testing::Test {
 protected:
  WordsTest() {
    std::filesystem::create_directories(engine.root() / "bibles");
    qlm_search::VerseTexts verses;
    // Verse 1 has a space before it and a line break after it, which shows where the text is
    // trimmed and where it is kept.
    for (unsigned verse = 1; verse <= 6; ++verse)
      verses[*qlm_domain::VerseKey::make(43, 3, verse)] = (verse == 1 ? " V1\n" : fmt::format("V{}", verse));
    qlm_search::write_bible(engine.root() / "bibles" / "cap.qlmbible",
                            {{"code", "cap"}, {"name", "Capped"}, {"print_verse_cap", "3"}}, verses);
    engine.open();
  }

  qlm_ffi::LiveDispatcher& core() { return engine.handle()->dispatcher; }

  static pb::PlaylistItem scripture(unsigned to, unsigned perSlide) {
    return message<pb::PlaylistItem>(
        "scripture { reference { translation: 'cap' book: 43 chapter: 3 from_verse: 1 to_verse: {} } "
        "verses_per_slide: {} }",
        to, perSlide);
  }

  // Starts closed, so that the Bible file is in place before the engine opens.
  TestCore engine{TestCore::Start::closed};
};

TEST_F(WordsTest, ScriptureIsQuotedOnlyWithinTheTranslationsVerseLimit) {
  const auto song = add_song(engine, "Abide");
  const auto passage = engine.call<pb::CreatePassageRequest>("text: 'John 3:1-4 cap'").passage();
  // Item 0 has four verses on a slide, item 1 has two, item 2 is a library passage and item 3 a
  // song.
  const auto playlist = add_playlist(
      engine, "Sunday", {scripture(4, 4), scripture(2, 2), passage_item(passage), song_item(song)});
  const qlm_domain::PlaylistId id{playlist};

  // Four verses on one slide are more than the translation lets out at once.
  const auto four = qlm_ffi::on_air_words(core(), id, 0, 0);
  ASSERT_TRUE(four);
  EXPECT_EQ(four->words, "");
  EXPECT_EQ(four->item_count, 4U);
  EXPECT_FALSE(four->title.empty());
  const auto two = qlm_ffi::on_air_words(core(), id, 1, 0);
  ASSERT_TRUE(two);
  // Slide text keeps the white space of verse 1; passage_words below trims it.
  EXPECT_EQ(two->words, "[1]  V1\n [2] V2");
  const auto library = qlm_ffi::on_air_words(core(), id, 2, 0);
  ASSERT_TRUE(library);
  // Both ways to reach the same passage must agree on whether it may be quoted.
  EXPECT_EQ(library->words.empty(),
            qlm_ffi::document_words(core(), passage, qlm_store::DocKind::Passage, 0)->words.empty());
  EXPECT_FALSE(qlm_ffi::on_air_words(core(), id, 3, 0)->words.empty());
  // However the slides are cut, none quoted carries more verses than the limit.
  for (std::uint64_t item = 0; item < 3; ++item) {
    // The loop ends at the empty optional past the last slide. A withheld slide still has an
    // answer, with empty words, so it does not end the loop early.
    for (std::uint64_t slide = 0; const auto words = qlm_ffi::on_air_words(core(), id, item, slide); ++slide)
      EXPECT_LE(qlm_ffi::marked_verses(words->words), 3U) << words->words;
  }

  // Out of range, or no playlist: nothing.
  EXPECT_FALSE(qlm_ffi::on_air_words(core(), id, 4, 0));
  // Item 1 fits its two verses on slide 0, so slide 9 is past its end.
  EXPECT_FALSE(qlm_ffi::on_air_words(core(), id, 1, 9));
  EXPECT_FALSE(qlm_ffi::on_air_words(core(), {}, 0, 0));

  // Three verses just meet the limit and are quoted.
  EXPECT_EQ(qlm_ffi::passage_words(core(), {"cap", 43, 3, 1, 3}),
            (TitledWords{"John 3:1-3 CAP", "V1 V2 V3"}));
  // A fourth verse empties the words, but the title still comes back.
  EXPECT_EQ(qlm_ffi::passage_words(core(), {"cap", 43, 3, 1, 4}), (TitledWords{"John 3:1-4 CAP", ""}));
  EXPECT_FALSE(qlm_ffi::passage_words(core(), {"cap", 43, 9, 1, 1}));

  // One verse walks its chapter from that verse, whatever slide is asked for.
  const auto walked = qlm_ffi::walked_words(core(), {"cap", 43, 3, 5, 5}, 0);
  ASSERT_TRUE(walked);
  // Slide 0 was asked for, yet verse 5 is read, because the reference names a single verse.
  EXPECT_EQ(walked->words, "[5] V5");
  EXPECT_EQ(walked->title, "John 3:5 CAP");

  const auto sung = qlm_ffi::song_words(core(), qlm_domain::SongId{song}, 0);
  ASSERT_TRUE(sung);
  EXPECT_EQ(sung->title, "Abide");
  EXPECT_FALSE(sung->words.empty());
  // Past the last slide a song still answers with its title, while document_words below answers
  // nothing.
  EXPECT_EQ(qlm_ffi::song_words(core(), qlm_domain::SongId{song}, 99), (TitledWords{"Abide", ""}));
  EXPECT_FALSE(qlm_ffi::song_words(core(), {}, 0));
  EXPECT_EQ(qlm_ffi::document_words(core(), song, qlm_store::DocKind::Song, 0)->words, sung->words);
  EXPECT_FALSE(qlm_ffi::document_words(core(), song, qlm_store::DocKind::Song, 99));

  // An edit not yet written is what the operator sees, so it is what is read.
  engine.call<pb::ApplyEditRequest>(
      "document { playlist: {} } ops { set_playlist_items { items { song { song: {} } } } }", playlist, song);
  // The edit replaces four items with one, so the count falls from 4 to 1.
  EXPECT_EQ(qlm_ffi::on_air_words(core(), id, 0, 0)->item_count, 1U);
}

}  // namespace
}  // namespace qlm_test
