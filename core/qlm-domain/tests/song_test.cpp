/*
 * Takes songs from raw sections to derived slides. Normalising and validating settle ids, labels,
 * notes and arrangements; deriving then cuts the sections into chunks, repeats them as the
 * arrangement says, and adds a title or credit, overrides and notes. The helpers reduce the
 * derived slides to their words or captions, so that an expectation can list one entry for each
 * slide. Line numbers refer to the song's joined text, in which label lines and blank separators
 * count as well.
 */
#include <limits>

#include "core/qlm-domain/song/song_slides.h"
#include "core/qlm-domain/tests/slide_builders.h"
#include "core/qlm-domain/theme/samples.h"

namespace qlm_domain {
namespace {

using testing::ElementsAre;
using testing::Field;

// Arrangement 0 is the default here; passing document_order goes through the sections as they are
// stored.
std::vector<SongSlide> slides_of(const Song& song, std::size_t arrangement = 0) {
  return derive_slides_with_origins(song, arrangement, default_theme());
}

std::vector<std::string> words_of(const std::vector<SongSlide>& slides) {
  std::vector<std::string> words;
  for (const SongSlide& one : slides) words.push_back(one.slide.static_text());
  return words;
}

// The attribute that each slide shows beside its lyrics, if any.
std::vector<std::string> captions_of(const Song& song) {
  std::vector<std::string> captions;
  for (const SongSlide& one : slides_of(song)) {
    const auto& elements = one.slide.elements;
    // Beside the lyrics there is room for one caption, a title or a credit but not both.
    EXPECT_LE(elements.size(), 2U);
    captions.push_back(elements.size() == 2 ? text_at(elements, 1).token<AttributeToken>()->name : "");
  }
  return captions;
}

TEST(Song, NormalisingSettlesIdsNumbersAndNotes) {
  // The second 7 and the 0 need new ids. Numbering starts above 40, which an arrangement mentions
  // although no section has it, so they become 41 and 42 and the mark moves to 43. Of two notes
  // for the same place the first stays, the empty one goes, and the rest are sorted.
  Song song{.sections = {{.id = 7}, {.label = {SectionKind::Chorus, 4}, .id = 7}, {}},
            .arrangements = {{.section_ids = {7, 40}}},
            .slide_notes = {{3, 1, "first"}, {3, 1, "second"}, {2, 0, ""}, {1, 9, "early"}}};
  song.normalize();
  EXPECT_THAT(song.sections, ElementsAre(Field(&LyricSection::id, 7), Field(&LyricSection::id, 41),
                                         Field(&LyricSection::id, 42)));
  EXPECT_EQ(song.section_id_mark, 43U);
  // The only chorus loses its 4, while the unlabelled third section is the second verse and gets a
  // number.
  EXPECT_EQ(song.sections[1].label.text(), "Chorus");
  EXPECT_EQ(song.sections[2].label.text(), "Verse 2");
  EXPECT_THAT(song.slide_notes, ElementsAre(SlideNote{1, 9, "early"}, SlideNote{3, 1, "first"}));

  // The mark outlives the sections, so the ids of removed ones are not given out again.
  song.sections.clear();
  song.normalize();
  EXPECT_EQ(song.next_section_id(), 43U);
}

TEST(Song, SectionIdsStayUniqueWhenTheHighestIsTaken) {
  // The largest id is taken, so counting on from it would overflow. Looking up each id and getting
  // its own position back proves that no two are alike.
  Song song{.sections = {{.id = std::numeric_limits<std::uint32_t>::max()}, {.id = 1}, {}, {}}};
  song.normalize();
  for (std::size_t i = 0; i < song.sections.size(); ++i) EXPECT_EQ(song.position_of(song.sections[i].id), i);

  // An id of 0 means that the section still needs one. The maximum now belongs to the section
  // after it.
  song.sections[0].id = 0;
  song.sections[1].id = std::numeric_limits<std::uint32_t>::max();
  song.normalize();
  EXPECT_EQ(song.position_of(std::numeric_limits<std::uint32_t>::max()), 1U)
      << "a held id is never handed out";
}

TEST(Song, ValidationNamesTheFieldAtFault) {
  // Steps are checked before the default arrangement, so the wrong default shows only once the
  // steps 0 and 9 are gone. Repeating 5 is allowed. The default of 1 is one too high, as
  // arrangements count from 0.
  Song song{
      .sections = {{.id = 5}}, .arrangements = {{.section_ids = {5, 0, 5, 9}}}, .default_arrangement = 1};
  EXPECT_EQ(song.validate().error(),
            (SongError{"arrangements[0].section_ids[1] is section 0, and no section of the song has that id",
                       "arrangements[0].section_ids[1]"}));
  EXPECT_EQ(song.drop_unknown_steps(), 2U);
  EXPECT_EQ(song.validate().error().message, "default_arrangement is 1, and the song has 1 arrangements");
  song.default_arrangement = 0;
  EXPECT_TRUE(song.validate());
}

TEST(Song, CreditAndBandLinesLeaveOutWhatIsBlank) {
  Song song{.title = " Grace ", .authors = {"A", " ", "B "}, .copyright = " ", .ccli = "22025"};
  EXPECT_EQ(song.credit_line(), std::nullopt);
  EXPECT_EQ(song.stage_band(), std::nullopt);
  song.copyright = "Hymns Ltd";
  EXPECT_EQ(song.credit_line(), "Grace · A, B · © Hymns Ltd · CCLI 22025");
  // A sign that is already there is not doubled.
  EXPECT_EQ((Song{.copyright = "©1779"}).credit_line(), "©1779");
  EXPECT_EQ((Song{.key = "G", .tempo_bpm = 72, .time_signature = " 3/4"}).stage_band(),
            "Key G · 72 bpm · 3/4");
}

TEST(SongSlides, StanzasAreCutEvenlyAndNeverAcrossABlankLine) {
  const auto slides =
      slides_of(theme_sample::song_of({{"a", "", " ", "b", "c", "d", "e", "f"}, {""}, {"g"}}));
  // The blank lines set `a` apart, and the five lines after them are shared out as three and two.
  // The blank second section gives no slide.
  EXPECT_THAT(words_of(slides), ElementsAre("a", "b\nc\nd", "e\nf", "g"));
  EXPECT_EQ(slides[1].origin,
            (SlideOrigin{.section_id = 1, .chunk = 1, .chunks = 3, .line_start = 4, .line_end = 7}));
  EXPECT_EQ(slides[3].origin, (SlideOrigin{.section_id = 3, .chunks = 1, .line_start = 14, .line_end = 15}));
  EXPECT_EQ(slides[3].slide.label->text, "Verse 3");
}

TEST(SongSlides, LineRangesCountEndingsAsTheJoinedTextDoes) {
  const std::vector<LyricSection> sections{{.lines = {"a\r", "b\nc", "\rd"}},
                                           {.label = {SectionKind::Custom, 0, "x\ny"}, .lines = {"e"}}};
  EXPECT_THAT(text_section_lines(sections),
              ElementsAre(SectionLines{0, {{1, 2}, {2, 4}, {4, 5}}}, SectionLines{6, {{8, 9}}}));
}

TEST(SongSlides, AnArrangementRepeatsSlidesUnderIdsThatSurviveEdits) {
  Song song = theme_sample::song_of({{"verse"}, {"chorus"}});
  // No section has id 99, and that step is passed over.
  song.arrangements = {{.section_ids = {2, 1, 99, 2}}};
  const auto slides = slides_of(song);
  EXPECT_THAT(words_of(slides), ElementsAre("chorus", "verse", "chorus"));
  EXPECT_EQ(slides[0].slide.id, slides[2].slide.id);
  EXPECT_NE(slides[0].slide.id, slides[1].slide.id);

  song.sections[1].lines = {"rewritten"};
  // The chorus keeps its id although its words and its place among the slides have changed, so the
  // id depends on neither.
  EXPECT_EQ(slides_of(song, document_order)[1].slide.id, slides[0].slide.id);
}

TEST(SongSlides, TheCreditDisplacesTheTitleAndSparesAPinnedSlide) {
  Song song = theme_sample::song_of({{"one"}, {"two"}});
  EXPECT_THAT(captions_of(song), ElementsAre("title", ""));
  song.copyright = "Holder";
  EXPECT_THAT(captions_of(song), ElementsAre("credit", ""));
  song.credit_placement = CreditPlacement::LastSlide;
  // On the last slide the credit no longer competes with the title, and both are shown.
  EXPECT_THAT(captions_of(song), ElementsAre("title", "credit"));
  song.overrides = {{0, 0, text_slide(SlideId{5}, "pinned")}, {1, 0, text_slide(SlideId{6}, "pinned")}};
  EXPECT_THAT(captions_of(song), ElementsAre("", ""));
}

TEST(SongSlides, NotesOfVanishedChunksGatherOnTheLastSlide) {
  Song song = theme_sample::song_of({{"a", "", "b"}});
  // An override names its section by position, from 0, while a note names it by id, so 0 here and
  // 1 below mean the same section.
  song.overrides = {{0, 1, {.id = SlideId{5}, .notes = "own"}}};
  // The section has two chunks, so the notes for 3 and 5 have no slide of their own. They join the
  // last one in order of chunk, not of entry, after the note that the override brings.
  song.set_slide_note(1, 5, "five");
  song.set_slide_note(1, 0, "draft");
  song.set_slide_note(1, 3, "three");
  EXPECT_EQ(song.set_slide_note(1, 0, "zero"), "draft");
  // Clearing a note that was never set reports no earlier text and adds no blank line to the
  // gathered notes.
  EXPECT_EQ(song.set_slide_note(1, 1, ""), std::nullopt);

  const auto slides = slides_of(song);
  EXPECT_EQ(slides.at(0).slide.notes, "zero");
  EXPECT_EQ(slides.at(1).slide.notes, "own\nthree\nfive");
}

}  // namespace
}  // namespace qlm_domain
