/*
 * Checks the lyric readers and the round trip between a song and its text. The sheet tests cover
 * headings, chord lines and the folding of repeated sections. The song tests edit one small parsed
 * song and compare the ids and steps that remain.
 */
#include <gmock/gmock.h>

#include "core/qlm-import/chords.h"
#include "core/qlm-import/lyric_sheet.h"
#include "core/qlm-import/song_text.h"

namespace qlm_import::lyrics {
namespace {

using qlm_domain::LyricSection;
using qlm_domain::Song;
using testing::ElementsAre;

std::vector<std::string> labels_of(const std::vector<LyricSection>& sections) {
  std::vector<std::string> labels;
  for (const LyricSection& section : sections) labels.push_back(section.label.text());
  return labels;
}

// Verse 1 (id 1), Chorus (id 2), Verse 2 (id 3), sung 1 2 3 2.
Song hymn() {
  // The last heading has no lines of its own, so it repeats the chorus and gives the second step
  // 2.
  const Sheet sheet = parse_sheet("Verse\none\ntwo\nChorus\nsing\nVerse\nthree\nfour\nChorus");
  Song song{.sections = sheet.sections, .arrangements = {sheet.arrangement}};
  song.normalize();
  return song;
}

TEST(LyricSheet, RecognisesHeadings) {
  // An empty label stands for no heading. The colon matters for bracketed names: without it
  // "[Hook]" is a chorus and "[Solo]" is nothing.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"CHORUS:", "Chorus"},   {"[Verse]:", "Verse"}, {"pre chorus 3", "Pre-Chorus"},
      {"V1", "Verse"},         {"[Hook]", "Chorus"},  {"[Hook]:", "Hook"},
      {"[Solo 2]:", "Solo 2"}, {"[Solo]", ""},        {"V", ""},
      {"Chorus x2", ""},       {"[]:", ""},           {"12", ""}};
  for (const auto& [line, label] : cases)
    EXPECT_EQ(heading(line) ? heading(line)->text() : "", label) << line;
}

TEST(LyricSheet, TellsChordsFromWords) {
  for (const auto line : {"| C G | Am F |", "F#m7 C(add9) Gm7b5 Am/G", "B♭maj7"}) {
    EXPECT_TRUE(is_chord_line(line)) << line;
  }
  for (const auto line : {"Be", "Add", "am", "C6/9", "| - |", "A mighty fortress", ""}) {
    EXPECT_FALSE(is_chord_line(line)) << line;
  }
}

TEST(LyricSheet, ARepeatedStanzaBecomesTheChorus) {
  // Case, spacing and line endings differ between the three copies, yet they fold into one section
  // that keeps the first spelling.
  const Sheet sheet =
      parse_sheet("G  C\r\nSing it  \r\n\r\nfirst\r\n\r\nSING  it\r\n\r\n\r\nsecond\n\nsing it");
  EXPECT_THAT(labels_of(sheet.sections), ElementsAre("Chorus", "Verse 1", "Verse 2"));
  EXPECT_THAT(sheet.sections[0].lines, ElementsAre("Sing it"));
  EXPECT_THAT(sheet.arrangement.section_ids, ElementsAre(1, 2, 1, 3, 1));
  EXPECT_TRUE(sheet.had_chords && sheet.guessed_chorus && !sheet.tagged);
}

TEST(LyricSheet, ABareHeadingRepeatsItsKindOrVanishes) {
  // Bridge has no lines and no earlier bridge, so it vanishes; the last Chorus has an earlier one
  // and repeats id 2.
  const Sheet sheet = parse_sheet("above\nBridge\nChorus\n\na\n\n\nb\n\nVerse\nc\nChorus");
  EXPECT_THAT(labels_of(sheet.sections), ElementsAre("Verse 1", "Chorus", "Verse 2"));
  EXPECT_THAT(sheet.sections[1].lines, ElementsAre("a", "", "b"));
  EXPECT_THAT(sheet.arrangement.section_ids, ElementsAre(1, 2, 3, 2));
}

TEST(SongText, TheRenderedTextIsNoEdit) {
  const Song song = hymn();
  EXPECT_EQ(render(song.sections), "Verse\none\ntwo\n\nChorus\nsing\n\nVerse\nthree\nfour");
  EXPECT_FALSE(text_edit(song, render(song.sections)));
}

TEST(SongText, SectionsKeepTheirIdsAndPlacesThroughEdits) {
  Song song = hymn();
  // New sections get 9, which stands out from the hymn's ids 1 to 3.
  song.section_id_mark = 9;
  // In the first case the chorus shares no line but is the one chorus on each side, so it keeps id
  // 2. In the last, one rewritten verse faces two free ids and gets a new one.
  const std::pair<std::string_view, std::vector<std::uint32_t>> cases[] = {
      {"Verse\nthree\nChorus\nall new\nVerse\none", {1, 2, 3, 2}},
      {"Verse\none\nVerse\nthree", {1, 3}},
      {"Verse\none\nChorus\nsing\nTag\nla\nVerse\nthree", {1, 2, 3, 2, 9}},
      {"Intro\nla\nVerse\none\nChorus\nsing\nVerse\nthree", {9, 1, 2, 3, 2}},
      {"Verse\nrewritten\nChorus\nsing", {9, 2, 2}}};
  for (const auto& [text, steps] : cases) {
    EXPECT_EQ(reconcile(song, text).arrangements[0].section_ids, steps) << text;
  }
  EXPECT_EQ(reconcile(song, cases[0].first).sections[0].id, 3U);
}

}  // namespace
}  // namespace qlm_import::lyrics
