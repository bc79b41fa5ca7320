/*
 * Checks scripture from lookup to stored passage: which translation is read, how a text is
 * searched, and how passages live as library documents. A search text that reads as a reference is
 * answered with verses, and other text with word hits. Passages are created from reference text
 * and can then be put in playlists, copied, trashed and deleted like other documents. The fixture
 * installs the bibles before each test body runs.
 */
#include "tests/support/engine/library_test.h"

namespace qlm_test {
namespace {

class Scripture : public LibraryTest {
 protected:
  Scripture() { install_bibles(core); }

  pb::SearchScriptureResponse search(std::string_view text, int limit = 0) const {
    return core.call<pb::SearchScriptureRequest>("text: '{}' limit: {}", text, limit);
  }
  pb::CreatePassageResponse create(std::string_view text) const {
    return core.call<pb::CreatePassageRequest>("text: '{}'", text);
  }
};

TEST_F(Scripture, IsReadInTheFirstTranslationUntilOneIsChosen) {
  const auto listed = core.call<pb::ListTranslationsRequest>();
  ASSERT_EQ(listed.translations_size(), 2);
  EXPECT_EQ(listed.translations(0).code(), "kjv");
  // The list of books is indexed from 0, so John, the 43rd book, is at 42. Book numbers in
  // references count from 1.
  EXPECT_EQ(listed.translations(0).books(42).name(), "John");
  EXPECT_GT(listed.translations(0).size_bytes(), 0);
  EXPECT_EQ(search("Jn 3:16").reference().references(0).translation(), "kjv");

  core.call<pb::SetSettingsRequest>("settings { key: 'scripture.default_translation' value: 'web' }");
  EXPECT_EQ(search("Jn 3:16").reference().references(0).translation(), "web");
  // Saving an unknown translation succeeds; it is the next search that refuses, without falling
  // back to the first translation.
  core.call<pb::SetSettingsRequest>("settings { key: 'scripture.default_translation' value: 'gone' }");
  EXPECT_THAT(core.refusal<pb::SearchScriptureRequest>("text: 'grace'"),
              IsRefusal(not_found, "not found: no translation called \"gone\""));
}

TEST_F(Scripture, IsSearchedByWordsWhenItIsNoReference) {
  const auto grace = search("grace", 5).words();
  // The limit cuts the hits but not the total, which goes on counting matches past the fifth.
  EXPECT_EQ(grace.hits_size(), 5);
  EXPECT_GT(grace.total(), 100);
  EXPECT_EQ(grace.hits(0).book_name(), "Genesis");
  EXPECT_FALSE(grace.near_reference());
  // The helper sends limit 0 here, and the reply stops at 200 hits.
  EXPECT_EQ(search("lord").words().hits_size(), 200);
  // Psalms ends at 150, so this is searched as words but flagged as close to a reference.
  EXPECT_TRUE(search("Psa 151").words().near_reference());

  // A bare book name is not a reference until the caller asks for it to open the book. Matthew
  // then comes back as 40, counted from 1.
  EXPECT_FALSE(core.call<pb::ParseReferenceRequest>("text: 'matt'").parsed());
  EXPECT_EQ(core.call<pb::ParseReferenceRequest>("text: 'matt' open_named_book: true").references(0).book(), 40);
}

TEST_F(Scripture, IsLookedUpWithItsNeighbouringChapters) {
  const auto request = [](int chapter, int verse) {
    return message<pb::GetPassageRequest>(
        "reference { translation: 'kjv' book: 1 chapter: {} from_verse: {} to_verse: {} }", chapter, verse, verse);
  };
  const auto first = core.call(request(1, 1));
  EXPECT_THAT(first.verses(0).text(), StartsWith("In the beginning"));
  EXPECT_FALSE(first.has_previous_chapter());
  // The neighbour is given as a whole chapter, and Genesis 2 has 25 verses.
  EXPECT_EQ(first.next_chapter().to_verse(), 25);

  EXPECT_THAT(core.refusal(request(1, 99)), IsRefusal(not_found, StartsWith("not found: no verse 99")));
}

TEST_F(Scripture, PassagesAreCreatedOnceForTheSameVerses) {
  const auto whole = create("Psalm 23");
  EXPECT_TRUE(whole.created());
  // Psalm 23 has six verses, so both texts name the same ones. The second call returns the first
  // passage's id, and the single announcement below confirms that nothing new was stored.
  const auto again = create("Ps 23:1-6");
  EXPECT_FALSE(again.created());
  EXPECT_EQ(again.passage(), whole.passage());
  EXPECT_THAT(announced(pb::LibraryChanged::KIND_PASSAGE), ElementsAre(whole.passage()));

  // This text does parse but spans two books, which is refused separately from text that is no
  // reference at all.
  EXPECT_THAT(core.refusal<pb::CreatePassageRequest>("text: 'John 3; Rom 8'"),
              IsRefusal(invalid_arg, StartsWith("CreatePassage: a passage holds one book")));
  EXPECT_THAT(core.refusal<pb::CreatePassageRequest>("text: 'hello'"),
              IsRefusal(invalid_arg, StartsWith("CreatePassage: \"hello\" is not a reference: ")));
}

TEST_F(Scripture, PassagesKeepTheirTitlesThroughCopyingTrashingAndLosingTheirTranslation) {
  const std::uint64_t id = create("Jn 3:16-18").passage();
  add_playlist(core, "Easter", {passage_item(id)});
  EXPECT_EQ(core.call<pb::GetLibraryPassageRequest>("passage: {}", id).title(), "John 3:16–18");
  EXPECT_THAT(core.refusal<pb::DeletePassageRequest>("passage: {}", id),
              IsRefusal(busy, StartsWith("the passage \"John 3:16–18\" is still in the playlist Easter")));

  // Copying makes a second passage for the same verses, which creating would not. No playlist
  // holds the copy, so it can be trashed and deleted while the first passage cannot. Its title
  // gains no "copy" ending.
  const auto copy = core.call<pb::DuplicateDocumentRequest>("document { passage: {} }", id).document().passage();
  core.call<pb::TrashDocumentRequest>("document { passage: {} }", copy);
  EXPECT_EQ(core.call<pb::ListTrashRequest>().documents(0).title(), "John 3:16–18");
  core.call<pb::RestoreDocumentRequest>("document { passage: {} }", copy);
  core.call<pb::DeletePassageRequest>("passage: {}", copy);

  // Reopening without the translation's file shows that the title does not depend on that
  // translation still being installed.
  std::filesystem::remove(core.root() / "bibles/kjv.qlmbible");
  core.reopen();
  const auto listed = core.call<pb::ListPassagesRequest>();
  ASSERT_EQ(listed.passages_size(), 1);
  EXPECT_EQ(listed.passages(0).title(), "John 3:16–18");
}

}  // namespace
}  // namespace qlm_test
