/*
 * Checks the edit layer through its public calls on sample documents. An op that is refused must
 * name the path and the fault and leave the document equal to a copy taken beforehand. An op that
 * is accepted must carry along whatever refers to the content it moved, such as pinned slides,
 * arrangements and styled runs. One test keeps the op that apply_op returns and applies it in turn
 * to undo the first.
 */
#include <gtest/gtest.h>

#include "tests/support/store/documents.h"

namespace qlm_store::edit {
namespace {

using namespace samples;
using Ids = std::vector<std::uint32_t>;

TEST(EditPath, ParsesWhatItPrintsAndRefusesTheRest) {
  // Each text must survive a round trip unchanged. The last one holds 4294967295, the highest
  // index that fits below 2^32; one more is among the refusals.
  for (const char* text : {"title", "slide_notes[2][0]", "_x9.y_[4294967295]"})
    EXPECT_EQ(Path::parse(text).to_string(), text);
  // The quoted part of a refusal is the rest of the text from the fault on, so "a..b" reports
  // ".b". Accepting "01" would give one place two spellings.
  const std::pair<const char*, const char*> refused[] = {
      {"", R"(expected a field name, got "")"},
      {"a..b", R"(expected a field name, got ".b")"},
      {"a[12", "an index is not closed"},
      {"a[01]", R"(expected a decimal index below 2^32, got "01")"},
      {"a[-1]", R"(expected a decimal index below 2^32, got "-1")"},
      {"a[4294967296]", R"(expected a decimal index below 2^32, got "4294967296")"},
      {"a[0]b", R"(unexpected "b")"},
  };
  for (const auto& [text, sentence] : refused) EXPECT_EQ(refusal_of([&] { Path::parse(text); }), sentence);
}

TEST(ApplyOp, ARefusalNamesTheFaultAndChangesNothing) {
  // NaN fails every ordered comparison, so it exercises range checks as well as finiteness checks.
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  const inline_runs::Change bold = inline_runs::SetFlag{&InlineStyle::bold, true};
  // Sample sizes show in the sentences: the song has three sections, the show three slides. The
  // two StyleText cases differ in kind: 2+1 lies within 0 to 4 but cuts a character in half, while
  // 4294967295+2 would wrap round to 1 in 32 bits and pass for an end inside the text.
  const std::tuple<Document, EditOp, std::string> cases[] = {
      {song(), set_on_document("title.x", "t"s), "title.x: no such field"},
      {song(), set_on_document("tempo_bpm", "t"s), "tempo_bpm: expected uint, got text"},
      {song(), set_on_document("sections[3].lines", "t"s),
       "sections[3].lines: expected an index from 0 to 2 (there are 3), got 3"},
      {song(), set_on_document("sections[0].label.chorus.number", 1U),
       "sections[0].label.chorus.number: no such field"},
      {song(), set_on_document("arrangements[1].section_ids[0]", 6U),
       "arrangements[1].section_ids[0]: expected the id of a section of this song, got 6"},
      {song(), set_on_document("credit_placement", "bottom"s),
       "credit_placement: expected one of first_slide, last_slide, none for a credit placement, got bottom"},
      {song(), set_on_document("overrides[0].slide.style.size", 1.0F),
       "overrides[0].slide.style.size: no such field"},
      {song(), set_on_slide(0, "notes", "t"s), "SetProperty applies to a show, not to a song"},
      {song(), SetSections{{}, {{"A", {9}}}},
       "arrangements[0].section_ids[0]: expected the id of a section the op carries, got 9"},
      {song(), SetArrangement{0, {"A", {3}}, true},
       "arrangement.section_ids[0]: expected an index from 0 to 2 (there are 3), got 3"},
      {song(), SetBlockLines{0, {{BlockKind::Qr}, {BlockKind::Qr}}},
       "block_lines: expected each kind of block at most once, got Qr twice"},
      {show(), InsertSlide{4}, "slide_index: expected an index from 0 to 3, where 3 is the end, got 4"},
      {show(), MoveElement{0, 0, 1}, "to_index: expected index 0, the only one, got 1"},
      {show(), set_on_element(1, 2, "image.fit", "cover"s), "image.fit: no such field"},
      {show(), set_on_element(1, 2, "video.dim", nan), "video.dim: expected a number from 0 to 1, got NaN"},
      {show(), set_on_element(1, 1, "shape.fill", Rgba{1, nan, 0, 1}),
       "shape.fill: expected finite components, got Rgba { r: 1.0, g: NaN, b: 0.0, a: 1.0 }"},
      {show(), set_on_element(0, 0, "text.line_levels[2]", "title"s),
       "text.line_levels[2]: expected an index from 0 to 1 (there are 2), got 2"},
      {show(), set_on_element(0, 0, "text.style.size", 2.0F),
       "text.style.size: expected a size in (0.0, 1.0], got 2"},
      {show(), StyleText{2, 0, 2, 1, bold}, "start: expected ends between two characters, got 2+1"},
      {show(), StyleText{2, 0, 4294967295, 2, bold},
       "start: expected a non-empty range of characters within 0 to 4, got 4294967295+2"},
      {playlist(), set_on_document("items[0].media.layer", "prop"s),
       "items[0].media.layer: expected one of background, slide for a layer kind, got prop"},
      {playlist(), SetPlaylistItems{{{GroupItem{"G", {{HeaderItem{}}}}}}},
       "items[0].group.items[0]: expected a section (a group); headers are no longer created (D-411), got a "
       "header"},
      {theme(), set_on_document("slide_split.max_lines", 2U), "slide_split.max_lines: no such field"},
      {theme(), set_on_document("roles.lyrics.style.font.weight", 950U),
       "roles.lyrics.style.font.weight: expected 100 to 900, got 950"},
      {passage(), SetTheme{}, "SetTheme applies to a song, a show or a playlist, not to a passage"},
      {passage(), SetPassageRange{0},
       "passage: expected a book from 1 to 80 and chapters and verses from 1, each range in order, got there "
       "is no book 0: books are numbered 1 to 80"},
  };
  // Taken by value on purpose: the table is const, and apply_op needs a document it may change.
  for (auto [document, op, sentence] : cases) {
    // Copied before the call, so that an op which wrote something before it was refused would show
    // up as a difference.
    const Document before = document;
    EXPECT_EQ(refusal_of([&] { apply_op(document, op); }), sentence);
    EXPECT_TRUE(document == before) << sentence;
  }
}

TEST(ApplyOp, ANewSectionJoinsEveryArrangementAfterTheOneBeforeIt) {
  const Song after = edited(song(), {InsertSection{2, {{SectionKind::Verse}, {"new"}, 7}}});
  // The first arrangement plays section 7 twice and gets 10 once, after the second 7. The other
  // has no 7 and still ends in 10.
  EXPECT_EQ(after.arrangements[0].section_ids, (Ids{5, 7, 9, 7, 10}));
  EXPECT_EQ(after.arrangements[1].section_ids, (Ids{9, 10}));
  // The sample has three sections, so index 3 exists only once the insertion has landed.
  EXPECT_EQ(after.sections[3].label.text(), "Verse 3");
}

// The override stores a section's index, not its id, so each op that shifts sections has to
// rewrite it. The test follows the index back to an id, which must stay 7 wherever that section
// lands.
TEST(ApplyOp, APinnedSlideStaysWithItsSection) {
  const auto pinned_after = [](EditOp op) {
    const Song after = edited(song(), {std::move(op)});
    // Zero stands for an override that is gone. A stale index past the end makes at() throw
    // instead of passing unnoticed.
    return after.overrides.empty() ? 0 : after.sections.at(after.overrides[0].section_index).id;
  };
  EXPECT_EQ(pinned_after(InsertSection{0}), 7);
  EXPECT_EQ(pinned_after(RemoveSection{0}), 7);
  EXPECT_EQ(pinned_after(MoveSection{1, 2}), 7);
  // The new list holds only the old section 1, so the pin has to go from index 1 to index 0.
  EXPECT_EQ(pinned_after(SetSections{{song().sections[1]}}), 7);
  // Here the pinned section itself is removed, and its override goes with it.
  EXPECT_EQ(pinned_after(RemoveSection{1}), 0);
}

TEST(ApplyOp, WritingIntoAnInheritedRoleCreatesItAndUndoRemovesIt) {
  Document document = theme();
  EditOp op = set_on_document("roles.credit.style.size", 0.2F);
  // The returned op has to be kept: it is what takes the document back.
  EditOp inverse = apply_op(document, op);
  // Writing one field fills in the whole role from the defaults for this kind of theme, and only
  // the size then differs.
  RoleStyle expected = Theme::default_role_style(ThemeKind::Presentation, TextRole::Credit);
  expected.style.size = 0.2F;
  EXPECT_TRUE(std::get<Theme>(document).roles.at(TextRole::Credit) == expected);
  apply_op(document, inverse);
  // Putting the old size back would not be enough, since the entry created by the write would
  // remain in the map.
  EXPECT_TRUE(std::get<Theme>(document).roles.empty());
}

TEST(ApplyRemapping, StylesLevelsAndBlocksFollowTheirWords) {
  // The styled word starts at unit 11: seven for "Welcome", one for the line break and three for
  // "to ".
  Show styled = edited(show(), {StyleText{0, 0, 11, 6, inline_runs::SetFlag{&InlineStyle::bold, true}},
                                set_on_element(0, 0, "text.line_levels[1]", "heading"s),
                                SetBlockLines{0, {{BlockKind::Qr, 1}}}});
  // The emoji is two UTF-16 units, and so is the accented letter with its combining mark.
  const Slide after =
      edited(styled, {set_on_element(0, 0, "text.content.static", "😀e\u0301\nWelcome\nto church"s)})
          .slides[0];
  const auto& text = std::get<TextElement>(after.elements[0]);
  EXPECT_EQ(text.inline_runs, (std::vector<InlineRun>{{16, 6, {.bold = true}}}));
  EXPECT_EQ(text.line_levels, (std::vector{LineLevel::Body, LineLevel::Body, LineLevel::Heading}));
  EXPECT_EQ(after.block_lines, (std::vector<BlockLine>{{BlockKind::Qr, 2}}));
}

TEST(MediaItems, AreListedWithTheirPaths) {
  const Document document = playlist();
  const auto items = media_items(document);
  // Stops the test here on a wrong count, because the next line reads the second item.
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[1].path, "items[1].group.items[1]");
}

}  // namespace
}  // namespace qlm_store::edit
