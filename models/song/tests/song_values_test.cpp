/*
 * Checks the values that a song's page and editor show, without a window: headings, key cells,
 * chips, credit wording, lyric rows and key commands. Songs and arrangements are written as
 * protobuf text and parsed by a helper, while lyric layouts are built from a text and the lines
 * stored for its sections. Results are mostly compared as joined strings or whole lists, so one
 * comparison also covers order and count. The tests share no state, as the helpers build a fresh
 * value at each call.
 */
#include <gtest/gtest.h>

#include "models/editor/editor_key_commands.h"
#include "models/song/arrangement_values.h"
#include "models/song/lyrics_layout.h"
#include "models/song/song_details.h"
#include "models/song/song_key.h"
#include "models/song/song_page.h"
#include "tests/support/engine/message_text.h"
#include "tests/support/qt_test.h"

namespace qlm {
namespace {

using enum SongLyricsRowKind;
using Rows = std::vector<SongLyricsRow>;

pb::Song songOf(std::string_view text) { return qlm_test::message<pb::Song>(text); }

SongLyricsLayout layoutOf(const QString& text, const std::vector<std::vector<std::string>>& stored) {
  LyricSections sections;
  for (const auto& lines : stored) sections.Add()->mutable_lines()->Add(lines.begin(), lines.end());
  return {text, sections};
}

SongLyricsLayout twoSections() { return layoutOf("Verse\nA\nB\n\nChorus\nC", {{"A", "B"}, {"C"}}); }

QStringList chipTexts(const pb::Song& song, SongPageMode mode) {
  QStringList texts;
  for (const auto& chip : SongPage::headerChips(song, mode))
    texts.append(chip.text + (chip.isCaution ? "!" : ""));
  return texts;
}

TEST(SongSections, AreNumberedByTheirPlaceAmongTheirKind) {
  using enum SongSectionKind;
  LyricSections sections;
  // Each label is given the number 9, yet the verses come out as 1 and 2: the place in the list
  // decides, not the stored number. The two tags stay unnumbered.
  for (const auto kind : {verse, chorus, verse, tag, tag, preChorus, custom})
    *sections.Add()->mutable_label() = SongSectionKinds::label(kind, 9, "Vamp");
  sections.Add();

  QStringList names;
  for (const auto& heading : SongSectionNumbering::headings(sections))
    names.append(heading.text() + "/" + heading.shortText());
  EXPECT_EQ(names.join(", "),
            "Verse 1/V1, Chorus/C, Verse 2/V2, Tag/T, Tag/T, Pre-Chorus/PC, Vamp/Vamp, Section/?");
  EXPECT_EQ(SongSectionNumbering::headings(sections)[5].paletteToken(), "mg.section.preChorus");
  EXPECT_EQ(SongSectionKinds::number(sections[0].label()), 9U);
  EXPECT_EQ(SongSectionKinds::fromRawValue("preChorus"), preChorus);
  EXPECT_FALSE(SongSectionKinds::fromRawValue("pre_chorus"));
}

TEST(SongSections, AreInstructionsOnlyWhenAllTheirWordsAreInParentheses) {
  EXPECT_TRUE(SongSectionInstruction::isInstruction({"(quietly)", "", "  (twice)"}));
  EXPECT_FALSE(SongSectionInstruction::isInstruction({"(quietly)", "Amen"}));
  EXPECT_FALSE(SongSectionInstruction::isInstruction({" "}));
}

TEST(SongKeys, MatchByPitchAndSide) {
  const std::vector<std::pair<QString, QString>> marked{
      {"Db", "C♯"}, {"G#m", "A♭m"}, {"Cb", "B"}, {"B♯", "C"}, {"", ""}, {"Cmaj", ""}, {"e", ""}, {"Cmm", ""}};
  for (const auto& [key, expected] : marked) {
    QString labels;
    for (const bool minor : {false, true}) {
      // Labels from the major and the minor cells are joined, so a key that marked two cells, or
      // one on the wrong side, would give a longer or different string.
      for (const auto& cell : SongKeyGrid::cells(minor))
        labels += SongKeyGrid::isCurrent(cell, key) ? cell.label : "";
    }
    EXPECT_EQ(labels, expected) << key.toStdString();
  }
  EXPECT_EQ(SongKey::label("b"), "b");
  EXPECT_EQ(SongKey::tokenText("Eb"), "Key E♭");
}

TEST(SongHeaderChips, FollowTheSongAndThePageMode) {
  EXPECT_EQ(chipTexts(songOf("ccli: '  '"), SongPageMode::song),
            QStringList({"Authors", "Key", "CCLI!", "Tags", "+ 4"}));
  const auto song = songOf("authors: ['Ann', 'Bo'] key: 'Ebm' tags: ['hymn', 'advent']");
  EXPECT_EQ(chipTexts(song, SongPageMode::song),
            QStringList({"Ann, Bo", "E♭m", "CCLI!", "hymn", "advent", "+ 4"}));
  // For a new song the missing CCLI number is no caution, and the tags leave the row, so the count
  // at the end goes from 4 to 5.
  EXPECT_EQ(chipTexts(song, SongPageMode::newSong), QStringList({"Ann, Bo", "E♭m", "CCLI", "+ 5"}));
}

TEST(SongHeaderChips, CutLongValuesBetweenWholeCharacters) {
  // One visible character made of two code units. The limit counts characters, not units: 32 stay
  // whole at 64 units, while 33 become 31 and the ellipsis, which is 32 again.
  const QString accented = "e\u0301";
  EXPECT_EQ(SongPage::chipFace(accented.repeated(32)), accented.repeated(32));
  EXPECT_EQ(SongPage::chipFace(accented.repeated(33)), accented.repeated(31) + "…");
  // The 34 characters are cut to 31, the last of which is the space. It is dropped too, which
  // leaves 30 letters before the ellipsis.
  EXPECT_EQ(SongPage::chipFace(QString(30, 'a') + " bcd"), QString(30, 'a') + "…");
}

TEST(SongDetails, ReadWhatWasTyped) {
  EXPECT_EQ(SongChipList::adding("Ann, , bo, ANN", {"ann"}), QStringList({"ann", "bo"}));
  EXPECT_FALSE(SongChipList::adding(" , Ann", {"ann"}));
  EXPECT_EQ(SongDetails::tempo("about 120 bpm"), 120U);
  EXPECT_EQ(SongDetails::tempo("1234"), 123U);
  EXPECT_EQ(SongDetails::tempo("١٢٠"), 0U);
}

TEST(SongDetails, WordTheCredit) {
  auto song = songOf("title: 'Abide' authors: ['Ann', 'Bo'] ccli: ' 42 '");
  EXPECT_EQ(SongDetails::creditReadout(song), "Add the copyright to show a credit line");
  EXPECT_EQ(SongDetails::creditTokenText(song), "Add credit");
  // The merge adds two fields and keeps the title, authors and number. The placement hides the
  // credit, yet the readout still words it, dimmed.
  song.MergeFrom(songOf("copyright: 'Public domain' credit_placement: CREDIT_PLACEMENT_NONE"));
  EXPECT_EQ(SongDetails::creditReadout(song), "Abide · Ann, Bo · Public domain · CCLI 42");
  EXPECT_EQ(SongDetails::creditTokenText(song), "Credit hidden");
  EXPECT_TRUE(SongDetails::creditReadoutIsDim(song));
  EXPECT_EQ(SongDetails::detailsButtonHelp({}, false), "Show details (Ctrl+I) · CCLI number missing");
}

TEST(SongLyricsLayout, GivesEveryLineOneRow) {
  EXPECT_EQ(twoSections().rows(),
            (Rows{{heading, 0}, {lyric, 0, 0}, {lyric, 0, 1}, {blank, 0, 2}, {heading, 1}, {lyric, 1, 0}}));
  EXPECT_EQ(layoutOf("\nWords\n", {}).rows(), (Rows{{blank}, {heading}, {blank, -1, 0}}));
  // Words before the first heading, and more headings than sections.
  EXPECT_EQ(layoutOf("A\nChorus\nBridge", {{"A"}, {}}).rows(),
            (Rows{{lyric, 0, 0}, {heading, 1}, {heading, 1}}));
  // Stored lines that hold line endings of their own.
  EXPECT_EQ(layoutOf("Verse\nX\nY\nZ\nW", {{"X\r\nY", "Z\r", "W"}}).rows(),
            (Rows{{heading, 0}, {lyric, 0, 0}, {lyric, 0, 0}, {lyric, 0, 1}, {lyric, 0, 2}}));
}

TEST(SongLyricsLayout, FindsPlacesForTheCaret) {
  const auto layout = twoSections();
  // Offsets into the text of twoSections, where a line break counts as one: Verse takes 0 to 4 and
  // A is at 6, so its end is 7.
  constexpr int endOfA = 7, endOfB = 9, endOfChorus = 17, endOfC = 19;
  EXPECT_EQ(layout.sectionJump(0, false), endOfC);
  EXPECT_FALSE(layout.sectionJump(endOfC, false));
  EXPECT_EQ(layout.sectionJump(endOfB, true), endOfA);
  // The end of C is already its section's own stopping place, so the jump goes on to the section
  // before.
  EXPECT_EQ(layout.sectionJump(endOfC, true), endOfA);
  EXPECT_FALSE(layout.sectionJump(endOfA, true));
  EXPECT_EQ(layout.revealOffset(1), endOfC);
  EXPECT_EQ(layout.offsetOf(0, 1), endOfB);
  EXPECT_EQ(layout.offsetOf(1, 5), endOfChorus);
  EXPECT_EQ(layout.headingRange(1), (TextRange{11, endOfChorus}));
  EXPECT_FALSE(layoutOf("A", {{"A"}}).headingRange(0));
}

TEST(SongLyricsLayout, RewritesTheTextForSectionActions) {
  using enum SongSectionEdit;
  // The caret is drawn into the text as a bar, so one string checks both what was written and
  // where the caret lands.
  const auto marked = [](const SongLyricsLayout& layout, SongSectionEdit edit, int section) {
    auto made = layout.sectionEdit(edit, section).value();
    return made.text.insert(made.caret, '|');
  };
  EXPECT_EQ(marked(twoSections(), addBelow, 0), "Verse\nA\nB\n\n|\n\nChorus\nC");
  EXPECT_EQ(marked(twoSections(), duplicate, 1), "Verse\nA\nB\n\nChorus\nC\n\n|Chorus\nC");
  EXPECT_EQ(marked(twoSections(), remove, 0), "|Chorus\nC");
  EXPECT_EQ(marked(twoSections(), remove, 1), "Verse\nA\n|B");
  EXPECT_EQ(marked(layoutOf("Verse\nA\n", {{"A"}}), remove, 0), "|");
}

TEST(ArrangementChips, AreToldApartByOccurrence) {
  const auto song =
      songOf("sections { label { verse {} } lines: [' ', ' Abide '] } sections { label { chorus {} } }");
  // Section 0 comes twice and is told apart by the count after the #. The song has no section 7,
  // so that entry gets a negative id, which cannot be a section's index.
  const auto chips = arrangementChips(song, qlm_test::message<pb::Arrangement>("sequence: [0, 1, 0, 7]"));
  QStringList shown;
  for (const auto& chip : chips) shown.append(chip.id.description() + " " + chip.token.help());
  EXPECT_EQ(shown,
            QStringList({"0#1 Verse: Abide", "1#1 Chorus", "0#2 Verse: Abide", "-4#1 Missing section 7"}));
}

TEST(EditorKeys, AreDefeatedByAnExtraModifier) {
  EXPECT_EQ(EditorKeys::command(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), SongEditorKeyCommand::redo);
  EXPECT_FALSE(EditorKeys::command(Qt::CTRL | Qt::ALT | Qt::Key_Z));
  // The keypad flag, which Qt sets for arrow keys on macOS, does not count as an extra modifier,
  // but Shift does.
  EXPECT_EQ(EditorKeys::lineMove(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Up), -1);
  EXPECT_FALSE(EditorKeys::lineMove(Qt::ALT | Qt::SHIFT | Qt::Key_Up));
  EXPECT_EQ(EditorKeys::slideMove(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), 1);
}

}  // namespace
}  // namespace qlm
