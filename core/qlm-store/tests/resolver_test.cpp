/*
 * Checks how stored documents become slides ready to show: playlists flattened into items, themes
 * merged, songs and passages cut into slides, and broken settings replaced by defaults. The
 * fixture writes documents through the store and builds a new Resolver at each call, with a tiny
 * Bible as its source of verses. A test saves what it needs, resolves it, then compares labels,
 * styles or error messages. Changing a document in memory has no effect until it is saved again or
 * held as unsaved.
 */
#include "core/qlm-store/resolve/resolver.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "core/qlm-base/files.h"
#include "core/qlm-domain/theme/samples.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/settings/settings_store.h"
#include "tests/support/store/store_fixture.h"

namespace qlm_store {
namespace {

using namespace qlm_domain;
using testing::ElementsAre;
using testing::EndsWith;
using testing::Field;
using testing::IsEmpty;
using testing::Pair;

constexpr SongId song_id{10};
constexpr ShowId show_id{20};
constexpr PlaylistId playlist_id{30};
constexpr PassageId passage_id{40};
constexpr MediaId video{50};
constexpr ThemeId kind_theme{61};
constexpr ThemeId playlist_theme{62};
constexpr ThemeId own_theme{63};
// No test saves a theme under this id, so a reference to it points at nothing.
constexpr ThemeId deleted_theme{69};
constexpr Transition wipe{.kind = TransitionKind::Wipe, .duration_ns = 7};
constexpr Transition push{.kind = TransitionKind::Push, .duration_ns = 8};

// A translation "kjv" in which every chapter of John has five verses.
std::optional<Passage> small_bible(ScriptureRef reference) {
  // The book number is not looked at. A first verse past 5 gives nullopt, while a range that only
  // ends too late is cut: 4 to 16 becomes 4 to 5.
  if (reference.translation != "kjv" || reference.from_verse > 5) return std::nullopt;
  reference.to_verse = std::min<std::uint16_t>(reference.to_verse, 5);
  Passage passage{reference, "John"};
  for (std::uint16_t verse = reference.from_verse; verse <= reference.to_verse; ++verse) {
    passage.verses.push_back({"words", reference.chapter, verse});
  }
  return passage;
}

Theme sized(ThemeId id, TextRole role, float size) {
  return {.id = id, .roles = {{role, {.style = {.size = size}}}}};
}

std::vector<std::string> labels_of(const std::vector<ResolvedSlide>& slides) {
  std::vector<std::string> labels;
  for (const ResolvedSlide& slide : slides) labels.push_back(slide.label.value().text);
  return labels;
}

const TextElement& first_box(const ResolvedSlide& slide) {
  return std::get<TextElement>(slide.elements.at(0));
}

class ResolverTest : public StoreTest {
 protected:
  ResolverTest() {
    song.id = song_id;
    song.arrangements = {{"Long", {1, 2, 1}}, {"Short", {2}}};
    save(song);
    // Tests read back this row's duration of 900, its size of 1920 by 1080 and the label "Waves",
    // which stands nowhere but in path_hint.
    db.execute(
        "INSERT INTO media (id, head_hash, size, path_hint, mime, kind, duration_ns, width, height, status, "
        "added_at) "
        "VALUES (?1, zeroblob(32), 1, 'media/Waves.mp4', 'video/mp4', 'video', 900, 1920, 1080, 'ok', 0)",
        video);
  }

  // These overloads hide the save of StoreTest, which is why write has to call it by its full
  // name.
  void save(const Song& one) { write<pb::SongDocument>(one); }
  void save(const Show& one) { write<pb::ShowDocument>(one); }
  void save(const Theme& one) { write<pb::ThemeDocument>(one); }
  void save(const Playlist& one) { write<pb::PlaylistDocument>(one); }
  void save(const LibraryPassage& one) { write<pb::PassageDocument>(one); }

  // Nothing held in one resolver reaches the next, so a test that needs what several reads added
  // up to, as with themes_read, keeps one in a variable.
  Resolver resolver(Unsaved unsaved = {}) { return {library, db, std::move(unsaved), small_bible}; }
  ResolvedItem resolved(PlaylistItem item) {
    return resolver().resolve_loaded({.items = {std::move(item)}}).items.at(0);
  }

  Song song = theme_sample::song_of({{"a", "b", "c"}, {"d"}});

 private:
  template <typename Document>
  void write(const auto& value) {
    StoreTest::save(stamped<Document>(qlm_proto::to_wire(value)));
  }
};

// Six entries give six items, but not one for one: the header becomes no item of its own, and the
// group gives two.
TEST_F(ResolverTest, ANestedPlaylistBecomesItemsOfEveryKind) {
  save(Show{.id = show_id, .title = "Notices", .slides = {text_slide(SlideId{1}, "Welcome")}});
  // The verses are 3:4, 3:5 and 4:1, since the small Bible ends chapter 3 at verse 5. They make
  // two slides: 3:4 alone, then 3:5 together with 4:1.
  save(LibraryPassage{passage_id, "kjv", 43, {{3, 4, chapter_end}, {4, 1, 1}}, {{4, 1}}});
  save(Playlist{
      .id = playlist_id,
      .items = {{ShowItem{show_id}},
                {HeaderItem{"Worship"}},
                {GroupItem{"Set", {{SongItem{.song = song_id, .max_lines = 2}}, {PlaceholderItem{"Solo"}}}}},
                {ScriptureItem{{"kjv", 43, 1, 1, 3}, 2}},
                {PassageItem{passage_id}},
                {MediaItemRef{video}}}});

  const auto items = resolver().resolve_loaded(*resolver().playlist(playlist_id)).items;
  ASSERT_EQ(items.size(), 6U);
  EXPECT_THAT(labels_of(items[0].slides), ElementsAre("Slide 1"));
  EXPECT_FLOAT_EQ(first_box(items[0].slides[0]).frame.x, 0.07F) << "a show's slides are laid out";
  EXPECT_THAT(items[0].group_path, IsEmpty());
  // At two lines to a slide, Verse 1 needs two slides (a and b, then c) and Verse 2 needs one, so
  // the order 1, 2, 1 gives 2 + 1 + 2 = 5.
  EXPECT_THAT(labels_of(items[1].slides), ElementsAre("Verse 1", "Verse 1", "Verse 2", "Verse 1", "Verse 1"));
  EXPECT_EQ(items[1].origins.size(), 5U);
  EXPECT_EQ(items[1].attribute("authors"), "John Newton");
  EXPECT_THAT(items[1].group_path, ElementsAre("Worship", "Set"));
  EXPECT_EQ(items[2].kind, ItemKind::Placeholder);
  EXPECT_THAT(labels_of(items[3].slides), ElementsAre("John 1:1-3 KJV (1/2)", "John 1:1-3 KJV (2/2)"));
  EXPECT_EQ(items[4].attribute("reference"), "John 3:4–4:1");
  EXPECT_THAT(items[4].slides,
              ElementsAre(Field(&ResolvedSlide::verses, "4"), Field(&ResolvedSlide::verses, "3:5–4:1")));
  EXPECT_THAT(labels_of(items[5].slides), ElementsAre("Waves"));
  EXPECT_EQ(items[5].media_duration_ns, 900U);
  EXPECT_THAT(items[5].media_kinds, ElementsAre(Pair(video, MediaKind::Video)));

  // An item resolved by its position must equal the one from the whole list. Positions start at 0,
  // so 6 is the first to be refused.
  EXPECT_EQ(resolver().playlist_item(playlist_id, 4).item, items[4]);
  EXPECT_THAT([&] { resolver().playlist_item(playlist_id, 6); },
              fails_with("item 6 of playlist 30, which has 6 items"));
  EXPECT_EQ(resolver().media_layer_in(playlist_id, video), LayerKind::Slide);
}

TEST_F(ResolverTest, AnItemThatCannotBeReadFailsThePlaylist) {
  EXPECT_THAT([&] { resolved({SongItem{SongId{99}}}); }, fails_with("no song with id 99 in this library"));
  EXPECT_THAT(
      [&] { resolved({ScriptureItem{{"esv", 43, 3, 1, 2}}}); },
      fails_with(
          R"(passage ScriptureRef { translation: "esv", book: 43, chapter: 3, from_verse: 1, to_verse: 2 })"));
  // A playlist's own theme must exist. A missing theme is tolerated when it is set for an item
  // kind or on a slide, as later tests show.
  EXPECT_THAT([&] { resolver().resolve_loaded({.theme = deleted_theme}); },
              fails_with("no theme with id 69 in this library"));
}

TEST_F(ResolverTest, AnUnsavedCopyWinsOverItsFile) {
  // Only the copy in memory changes. The second resolver is given nothing unsaved, so it still
  // reads the title that the fixture saved.
  song.title = "Edited";
  Unsaved unsaved;
  unsaved.hold(std::make_shared<const edit::Document>(song));
  EXPECT_EQ(resolver(unsaved).resolve_song_item(song_id).item.title, "Edited");
  EXPECT_EQ(resolver().resolve_song_item(song_id).item.title, "Amazing Grace");
}

TEST_F(ResolverTest, ThemesCascadeAndEachItemListsThoseItRead) {
  // Each theme sets a different role and a different part of the background, so none overrides
  // another and each value checked below has one source.
  Theme for_kind = sized(kind_theme, TextRole::Credit, 0.1F);
  for_kind.background = MediaContent{video};
  save(for_kind);
  Theme for_playlist = sized(playlist_theme, TextRole::Title, 0.2F);
  for_playlist.background_transition = wipe;
  save(for_playlist);
  Theme own = sized(own_theme, TextRole::Lyrics, 0.3F);
  own.background_dim = 0.5F;
  save(own);
  song.theme = own_theme;
  save(song);
  SettingsStore(db).set({.output_transitions = {.next_item = wipe},
                         .item_type_themes = {.song = kind_theme, .media = deleted_theme}});
  const PlaylistItem entry{SongItem{song_id}, {.words = push}};
  const Playlist list{
      .id = playlist_id, .theme = playlist_theme, .items = {entry, {MediaItemRef{video}}, entry}};
  save(list);

  const auto [item, theme] = resolver().playlist_item(playlist_id, 0);
  EXPECT_EQ(theme.roles[TextRole::Credit].style.size, 0.1F);
  EXPECT_EQ(theme.roles[TextRole::Title].style.size, 0.2F);
  EXPECT_EQ(first_box(item.slides[0]).style.size, 0.3F);
  // Two themes make this one background: the kind's theme gives the video, the song's own theme
  // the dim of 0.5.
  EXPECT_EQ(item.background, (ItemBackground{MediaBackground{video, 0.5F}}));
  EXPECT_EQ(item.background_duration_ns, 900U);
  EXPECT_EQ(item.slides[0].transition, push);
  // The same wipe is set in two places, and only the level tells them apart: the playlist theme's
  // background transition and the output's next_item. The push is the entry's own.
  EXPECT_EQ(item.moments, (ItemMoments{{push, TransitionLevel::Item},
                                       {wipe, TransitionLevel::Theme},
                                       {wipe, TransitionLevel::Output}}));

  const Resolver whole = resolver();
  const auto items = whole.resolve_loaded(list).items;
  // Ids come in ascending order, not in that of the cascade, so the media kind's 69 follows the
  // playlist's 62. It is listed although no such theme exists.
  EXPECT_THAT(items[1].theme_ids, ElementsAre(playlist_theme, deleted_theme));
  // This is the song of item 0 again, from the same resolver. Its list must be complete even
  // though those themes were read before.
  EXPECT_THAT(items[2].theme_ids, ElementsAre(kind_theme, playlist_theme, own_theme));
  EXPECT_THAT(whole.themes_read(), ElementsAre(kind_theme, playlist_theme, own_theme, deleted_theme));
  EXPECT_THAT(resolver().document_style(key_of(song_id)).contributing_ids,
              ElementsAre(kind_theme, own_theme));
}

TEST_F(ResolverTest, ASlidesThemeGivesOnlyItsBackground) {
  // The size of 0.9 is there to be ignored: the slide's text stays at 0.12 and only the video is
  // taken.
  Theme slide_theme = sized(own_theme, TextRole::Lyrics, 0.9F);
  slide_theme.background = MediaContent{video};
  save(slide_theme);
  // From one slide come three cases: the first has a theme that exists, the second a missing one,
  // and the third a background of its own that wins over its theme.
  Show show{.id = show_id,
            .slides = std::vector(3, text_slide(SlideId{1}, "words")),
            .style = {.background = white}};
  show.slides[0].theme = own_theme;
  show.slides[1].theme = deleted_theme;
  show.slides[2].theme = own_theme;
  show.slides[2].style.background = black;
  show.slides[2].audio_cue = video;
  save(show);

  const ResolvedItem item = resolved({ShowItem{show_id}});
  EXPECT_EQ(item.background, ItemBackground{white});
  EXPECT_EQ(item.slides[0].background, ItemBackground{MediaBackground{video}});
  EXPECT_EQ(item.media_kind(video), MediaKind::Video);
  EXPECT_EQ(first_box(item.slides[0]).style.size, 0.12F);
  EXPECT_EQ(first_box(item.slides[0]).style.color, white) << "the deck's light background is hidden here";
  EXPECT_NE(first_box(item.slides[1]).style.color, white);
  EXPECT_EQ(item.slides[2].background, ItemBackground{black});
  EXPECT_EQ(item.slides[2].audio_duration_ns, 900U);

  const auto rows = resolver().document_style(key_of(show_id)).rows.value().slides;
  EXPECT_EQ(rows.at(0).background, slide_theme.background);
  EXPECT_EQ(rows.at(1).background, LayerContent{SolidContent{white}});
}

TEST_F(ResolverTest, EveryPieceOfAnElementSharesItsRevealStep) {
  Slide slide{.id = SlideId{1},
              .elements = {words_element("words"),
                           ImageElement{.media = video, .frame = {0, 0, 0.5F, 0.5F}, .dim = 0.3F}},
              .builds = {{1}},
              .label = Label{"", white}};
  save(Show{.id = show_id, .slides = {text_slide(SlideId{2}, "a\nb"), slide}});

  const DerivedDeck deck = resolver().deck(key_of(show_id));
  EXPECT_THAT(deck.slides[0].element_steps, IsEmpty());
  // Two elements give three steps because the dimmed image comes out as two pieces. Both must
  // appear together at step 1, while the words are there from step 0.
  EXPECT_THAT(deck.slides[1].element_steps, ElementsAre(0, 1, 1));
  EXPECT_EQ(deck.slides[1].label, (Label{"Slide 2", white}));
  EXPECT_EQ(deck.slides[1].intrinsic_size(video), (Dimensions{1920, 1080}));
  EXPECT_EQ(deck.origins.at(1), (SlideOrigin{.line_start = 3, .line_end = 4}));
  EXPECT_EQ(deck.attributes.at("kind"), "Show");
}

TEST_F(ResolverTest, ADeckFollowsTheChosenArrangementOrSaysWhyNot) {
  EXPECT_THAT(labels_of(resolver().deck(key_of(song_id)).slides),
              ElementsAre("Verse 1", "Verse 2", "Verse 1"));
  EXPECT_THAT(labels_of(resolver().deck(key_of(song_id), DocumentOrder{}).slides),
              ElementsAre("Verse 1", "Verse 2"));
  EXPECT_EQ(resolver().deck(key_of(song_id), 1U).arrangement, 1U);

  // Arrangements count from 0, so 2 is one past the last. The show is never saved in this test:
  // its kind alone is enough for the refusal.
  const std::pair<DocumentKey, const char*> refusals[] = {
      {key_of(song_id), "arrangement 2 of song 10, which has 2"},
      {key_of(show_id), "arrangement 2 of show 20, which is a document kind that has none"},
      {key_of(PassageId{}), "passage 0, which is the null id and names nothing"},
      {key_of(ThemeId{}), "slides of theme 0, which is a document kind that has none of its own"}};
  for (const auto& [key, sentence] : refusals)
    EXPECT_THAT([&] { resolver().deck(key, 2U); }, fails_with(sentence));
}

TEST_F(ResolverTest, ASingleVerseWalksItsChapterAndARangeDoesNot) {
  // Asking for one verse opens all five of its chapter, and start marks the one asked for: verse 4
  // is at index 3.
  const PassageWalk chapter = resolver().passage_walk({"kjv", 43, 3, 4, 4});
  EXPECT_EQ(chapter.start, 3U);
  ASSERT_EQ(chapter.slides.size(), 5U);
  EXPECT_EQ(chapter.slides[1].label->text, "John 3:2 KJV");
  EXPECT_EQ(chapter.references.at(1), (ScriptureRef{"kjv", 43, 3, 2, 2}));

  const ScriptureRef range{"kjv", 43, 3, 2, 3};
  EXPECT_THAT(resolver().passage_walk(range).references, ElementsAre(range, range));
  EXPECT_THAT([&] { resolver().passage_walk({"kjv", 43, 3, 6, 6}); },
              fails_with("from_verse: 6, to_verse: 6 }"));
}

TEST_F(ResolverTest, APassageWithoutVersesStillHasATitle) {
  save(LibraryPassage{passage_id, "kjv", 43});
  EXPECT_EQ(resolver().passage_deck(passage_id).title, "John");
  // This replaces the passage under the same id. With no "esv" to read, passage_deck does not
  // throw as a scripture item does; it gives no slides and a title from the stored reference.
  save(LibraryPassage{passage_id, "esv", 43, {{3, 16, 18}}});
  const PassageDeck uninstalled = resolver().passage_deck(passage_id);
  EXPECT_THAT(uninstalled.deck.slides, IsEmpty());
  EXPECT_THAT(uninstalled.title, EndsWith("3:16–18"));
}

TEST_F(ResolverTest, UnreadableSettingsFallBackAndAreLoggedOncePerText) {
  // Returns the number of lines in the log so far, so the counts add up over the test. Each call
  // uses a new resolver, so the memory of the last bad text has to outlive it.
  const auto warnings_after_reading = [&](std::string_view row) {
    db.execute("INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", settings_key, row);
    EXPECT_EQ(resolver().floor().theme, Theme::default_presentation());
    return std::ranges::count(qlm_base::read_file(library.root() / "logs/quillmere.log"), '\n');
  };
  EXPECT_EQ(warnings_after_reading("x"), 1);
  EXPECT_EQ(warnings_after_reading("x"), 1);
  EXPECT_EQ(warnings_after_reading("y"), 2);
  EXPECT_EQ(warnings_after_reading(encode_settings({})), 2);
  // The valid row in between cleared what was remembered, so "y" is logged a second time.
  EXPECT_EQ(warnings_after_reading("y"), 3);
}

}  // namespace
}  // namespace qlm_store
