/*
 * Checks playlists before and after they are resolved: folding headers into groups, stepping to
 * the next item that can be shown, timed ends, inherited backgrounds, and the text and pieces of a
 * slide. The resolved items and slides are built by hand, so these tests need no library of songs
 * or media.
 */
#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-domain/tests/slide_builders.h"

namespace qlm_domain {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

PlaylistItem song(std::uint64_t id) { return {SongItem{SongId{id}}}; }
PlaylistItem header(std::string text) { return {HeaderItem{std::move(text), white}}; }
PlaylistItem group(std::string name, std::vector<PlaylistItem> items) {
  return {GroupItem{std::move(name), std::move(items), white}};
}

// A header takes the items after it up to the next header of the same list. H1 therefore swallows
// the group G2, H2 becomes an empty group, and a header inside G folds within G.
TEST(Playlist, HeadersFoldIntoGroupsThatFlattenToPaths) {
  Playlist list{.items = {song(1), group("G", {header("inner"), song(2)}), header("H1"),
                          group("G2", {song(3)}), header("H2")}};
  // The search goes into groups in document order, so it finds the nested header before H1.
  EXPECT_EQ(first_header(list.items), "items[1].group.items[0]");
  EXPECT_TRUE(list.fold_headers());
  EXPECT_EQ(list.items, (std::vector{song(1), group("G", {group("inner", {song(2)})}),
                                     group("H1", {group("G2", {song(3)})}), group("H2", {})}));
  EXPECT_FALSE(list.fold_headers());
  // Only the songs come out of the flattening; the groups survive as the path of names above each
  // one.
  EXPECT_THAT(list.flatten_with_paths(), ElementsAre(Field(&FlatItem::group_path, IsEmpty()),
                                                     Field(&FlatItem::group_path, ElementsAre("G", "inner")),
                                                     Field(&FlatItem::group_path, ElementsAre("H1", "G2"))));
}

// A placeholder is passed over although it has a slide, and the show because it has none, so item
// 3 follows item 0.
TEST(ResolvedPlaylist, AdvanceStepsOverWhatCannotBeShown) {
  const std::vector<ResolvedSlide> one(1);
  const ResolvedPlaylist list{.items = {{.kind = ItemKind::Song, .slides = one},
                                        {.kind = ItemKind::Placeholder, .slides = one},
                                        {.kind = ItemKind::Show},
                                        {.kind = ItemKind::Media, .slides = one}}};
  EXPECT_EQ(list.first_playable_from(0), 0U);
  EXPECT_EQ(list.advance_item_after(0), 3U);
  EXPECT_EQ(list.advance_item_after(3), std::nullopt);
  // Adding one to the largest 32-bit index would wrap to 0 and find the first song again.
  EXPECT_EQ(list.advance_item_after(0xFFFFFFFF), std::nullopt);
}

TEST(ResolvedItem, AVideoEndsByItselfOnlyWhenItsEndActionDoesSomething) {
  const auto end_of = [](MediaItemRef clip) {
    const ResolvedItem item{
        .source = {clip}, .media_kinds = {{clip.media, MediaKind::Video}}, .media_duration_ns = 100};
    return item.timed_end_action().transform([](TimedEnd end) { return end.end_ns; });
  };
  // The out point lies past the clip's length of 100, so the earlier of the two counts.
  EXPECT_EQ(end_of({.out_point_ns = 500, .end = EndAction::Next}), 100U);
  EXPECT_EQ(end_of({.layer = LayerKind::Background, .out_point_ns = 40, .end = EndAction::Clear}), 40U);
  EXPECT_EQ(end_of({.layer = LayerKind::Background, .end = EndAction::Next}), std::nullopt);
  // The in point equals the length, so nothing is left to play and no end is timed.
  EXPECT_EQ(end_of({.in_point_ns = 100, .end = EndAction::Next}), std::nullopt);
  EXPECT_EQ(end_of({.end = EndAction::Loop}), std::nullopt);
}

// Later arguments are deeper themes, and a null one is skipped. Background and dim are looked up
// separately, so the video takes its dim from a theme above it.
TEST(ResolvedItem, TheDeepestBackgroundTakesTheDeepestDim) {
  const Theme dimmed{.background = SolidContent{white}, .background_dim = 0.4F};
  const Theme video{.background = MediaContent{MediaId{7}}};
  const Theme empty{.background = EmptyContent{}};
  EXPECT_EQ(item_background_of(&dimmed, nullptr, &video),
            (ItemBackground{MediaBackground{MediaId{7}, 0.4F}}));
  // A solid colour comes out as it is, without the dim set beside it.
  EXPECT_EQ(item_background_of(&video, &dimmed, nullptr), ItemBackground{white});
  // Empty content is a choice of its own: it hides the video above instead of falling back to it.
  EXPECT_EQ(item_background_of(&video, &empty, nullptr), std::nullopt);
}

TEST(ResolvedSlide, FirstAndSecondLineKnowAllFourEndings) {
  const std::array<const char*, 3> cases[] = {
      {"A\r\nB\rC", "A", "B"}, {"\n\rB", "", "B"}, {"A\r\rB", "A", ""}, {"A", "A", ""}};
  for (const auto& [text, first, second] : cases) {
    const ResolvedSlide slide{.text = text};
    EXPECT_EQ(slide.first_line(), first);
    EXPECT_EQ(slide.second_line(), second);
  }
}

TEST(ResolvedSlide, LeavingOutDropsEveryPieceOrNothing) {
  ResolvedSlide slide{.elements = {words_element("a"), picture(), words_element("b")},
                      .element_steps = {1, 2, 1},
                      .element_sources = {0, 1, 0}};
  // No element has source 2, so the call names it in the error and removes nothing, not even the
  // pieces of source 0.
  EXPECT_EQ(slide.leave_out(std::vector{0U, 2U}).error(), 2U);
  EXPECT_EQ(slide.elements.size(), 3U);
  EXPECT_TRUE(slide.leave_out(std::vector{0U}));
  // Steps are removed along with their elements to keep the lists parallel. The remaining source
  // stays 1 and is not renumbered.
  EXPECT_EQ(slide, (ResolvedSlide{.elements = {picture()}, .element_steps = {2}, .element_sources = {1}}));
}

}  // namespace
}  // namespace qlm_domain
