/*
 * Checks formatting of selected words, the choice of a slide's layout, and the pictures drawn from
 * both. A selection in the words text is first turned into one span for each text box, and the
 * formatting calls work on those spans, so the tests compare offsets in the text with the runs the
 * engine stores. Pictures are drawn in the background, so those tests wait for a result before
 * they look at it.
 */
#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/show/editor/show_preview_source.h"
#include "models/show/editor/tests/show_editor_fixture.h"
#include "platform/work_queue.h"
#include "render/preview/metal_preview.h"

namespace qlm {
namespace {

using namespace qlm_test;

class ShowFormatTest : public ShowEditorTest {
 protected:
  // The preview renderer is registered with the engine before any test asks for layout pictures or
  // thumbnails.
  ShowFormatTest() {
    MetalPreview::registerWith(engine.handle());
    EXPECT_TRUE(editor.words.setWordsText("Welcome all\nfriends\n\nLet us pray"));
  }

  // Selects the first place where the words occur, so they must be in the text and should be
  // unique. For "all" in "Welcome all" that is offset 8 and length 3.
  ShowWordsSelection select(const QString& words) const {
    return formatting.wordsSelection(int(editor.wordsText().indexOf(words)), int(words.size()));
  }

  // The show is kept in a local because stored() returns a copy, and the element reference must
  // not outlive it. The element index comes from the editor and the runs from the engine, so both
  // must be at the same revision.
  std::vector<pb::InlineRun> storedRuns(int slide) const {
    const pb::Show show = stored();
    const auto& element = show.slides(slide).elements(int(editor.slideBlocks()[std::size_t(slide)].words()));
    return {element.text().inline_runs().begin(), element.text().inline_runs().end()};
  }

  ShowFormatting& formatting = editor.formatting;
};

TEST_F(ShowFormatTest, APressStylesTheSelectionOfEveryBoxItTouches) {
  const ShowWordsSelection all = select("all");
  ASSERT_EQ(all.spans.size(), 1U);
  EXPECT_EQ(all.spans[0].start, 8);
  EXPECT_EQ(all.spans[0].end, 11);

  ASSERT_TRUE(formatting.toggle(ShowTextToggle::bold, all));
  EXPECT_TRUE(formatting.isOn(ShowTextToggle::bold, select("all")));
  const auto runs = storedRuns(0);
  ASSERT_EQ(runs.size(), 1U);
  EXPECT_EQ(runs[0].start(), 8U);
  EXPECT_EQ(runs[0].len(), 3U);
  EXPECT_TRUE(runs[0].style().bold());
  // Half of it bold: the press makes all of it bold.
  const ShowWordsSelection wider = select("Welcome all");
  // A style is on only when the whole selection has it. With just "all" bold the first press fills
  // in "Welcome ", and the next one takes bold off everything.
  EXPECT_FALSE(formatting.isOn(ShowTextToggle::bold, wider));
  ASSERT_TRUE(formatting.toggle(ShowTextToggle::bold, wider));
  EXPECT_TRUE(formatting.isOn(ShowTextToggle::bold, wider));
  ASSERT_TRUE(formatting.toggle(ShowTextToggle::bold, wider));
  EXPECT_FALSE(formatting.isOn(ShowTextToggle::bold, select("all")));

  // Across two slides, one span for each box.
  const ShowWordsSelection both = select("friends\n\nLet");
  ASSERT_EQ(both.spans.size(), 2U);
  EXPECT_EQ(both.spans[1].slide, 1);
  ASSERT_TRUE(formatting.setColour(ShowTextColourKind::text, "#ff0000", select("Welcome")));
  EXPECT_FALSE(formatting.setColour(ShowTextColourKind::text, "red", both));
  // A colour comes back in capitals with its alpha added, so "#ff0000" reads as "#FF0000FF".
  EXPECT_EQ(formatting.colour(ShowTextColourKind::text, select("Welcome")),
            ShowTextColourState::uniform("#FF0000FF"));
  EXPECT_EQ(formatting.colour(ShowTextColourKind::text, wider), ShowTextColourState::mixed());
  // No highlight anywhere is a uniform answer without a colour, while red on "Welcome" alone made
  // the text colour mixed.
  EXPECT_EQ(formatting.colour(ShowTextColourKind::highlight, wider),
            ShowTextColourState::uniform(std::nullopt));

  const ShowWordsSelection twoLines = select("all\nfriends");
  EXPECT_EQ(formatting.level(twoLines), pb::LINE_LEVEL_BODY);
  ASSERT_TRUE(formatting.setLevel(pb::LINE_LEVEL_TITLE, select("Welcome")));
  EXPECT_EQ(formatting.level(twoLines), std::nullopt);
  EXPECT_FALSE(formatting.setLevel(pb::LINE_LEVEL_TITLE, select("Welcome")));
  EXPECT_EQ(formatting.wordsFormatting().levels, (std::map<int, pb::LineLevel>{{0, pb::LINE_LEVEL_TITLE}}));
  EXPECT_EQ(lastStep(), "Change line level");

  const auto box = formatting.boxSpan(0, editor.slideBlocks()[0].words());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->firstLine, 0);
  EXPECT_EQ(box->lastLine, 1);
  ASSERT_TRUE(formatting.clearStyles(ShowWordsSelection{{*box}}));
  EXPECT_TRUE(storedRuns(0).empty());

  // Nothing selected: nothing is on and nothing is sent.
  for (const ShowWordsSelection& none : {ShowWordsSelection::none, formatting.wordsSelection(11, 1)}) {
    // Offset 11 with length 1 covers just the line break between "all" and "friends", so it holds
    // no text to style.
    EXPECT_FALSE(formatting.isOn(ShowTextToggle::italic, none));
    EXPECT_FALSE(formatting.toggle(ShowTextToggle::italic, none));
    EXPECT_FALSE(formatting.clearStyles(none));
  }
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowFormatTest, LayoutTilesChangeTheLayoutAndTheirPicturesComeFromAQueue) {
  // Declared before the editor that draws on it, so that the queue is destroyed after that editor.
  WorkQueue queue("show-layouts");
  ShowEditorModel queued(core, editor.showId(), &queue);
  ASSERT_TRUE(queued.open());
  ShowLayouts& layouts = queued.layouts;
  const auto tiles = layouts.layoutChoices(0);
  ASSERT_FALSE(tiles.empty());
  EXPECT_EQ(tiles[0].id, "auto");
  EXPECT_TRUE(tiles[0].isCurrent);
  EXPECT_EQ(layouts.layoutRowTitle(0), tiles[0].title);
  EXPECT_FALSE(layouts.setLayout(0, "auto"));
  EXPECT_FALSE(layouts.setLayout(0, "nowhere"));
  EXPECT_FALSE(layouts.setLayout(5, "auto"));
  if (tiles.size() > 1) {
    ASSERT_TRUE(layouts.setLayout(0, tiles[1].id));
    EXPECT_EQ(layouts.layoutButton(0), (ShowLayoutButton{tiles[1].title, true}));
    EXPECT_FALSE(layouts.setLayout(0, tiles[1].id));
    ASSERT_TRUE(layouts.setLayout(0, "auto"));
  }

  // A later pass overtakes every earlier one: only the last slide's pictures arrive.
  for (int pass = 0; pass < 10; ++pass) layouts.drawLayoutPreviews(pass % 2);
  ASSERT_TRUE(eventually([&] { return !queued.layoutPreviews->pngs.empty(); }));
  // Passes 0 to 9 alternate between the slides, and the last one, 9 % 2, asks for slide 1.
  EXPECT_EQ(queued.layoutPreviews->slide, 1);
  EXPECT_EQ(queued.layoutPreviews->pngs.size(), layouts.layoutChoices(1).size());
  EXPECT_TRUE(queued.layoutPreviews->png(1, "auto")->startsWith("\x89PNG"));
  EXPECT_FALSE(queued.layoutPreviews->png(0, "auto"));
  queue.waitUntilIdle();
}

TEST_F(ShowFormatTest, TheFilmstripShowsTheShowFollowsTheCaretAndANoteRedrawsNothing) {
  FilmstripModel film(core, clock);
  film.setThumbSize({160, 90});
  film.show(editor.previewSource());
  ASSERT_TRUE(eventually([&] { return film.thumbs->size() == 2 && !film.thumbs->at(1).picture.isNull(); }));
  EXPECT_EQ(editor.currentSlide(), 0);

  editor.words.noteWordsCaret(int(editor.wordsText().indexOf("pray")));
  ASSERT_TRUE(eventually([&] { return film.currentIndex() == 1; }));
  EXPECT_EQ(editor.currentSlide(), 1);
  EXPECT_EQ(editor.notes.noteSlide(), 1);

  const auto pictures = [&] {
    // Qt gives an image a new cache key when its contents change, so equal keys mean that the
    // picture was not redrawn.
    std::vector<qint64> keys;
    for (const auto& thumb : film.thumbs()) keys.push_back(thumb.picture.cacheKey());
    return keys;
  };
  const auto before = pictures();
  ASSERT_TRUE(editor.notes.typeNote("Kneel"));
  // Waits until the filmstrip has caught up with the note's revision. Compared earlier, the
  // pictures would match simply because nothing had arrived yet.
  ASSERT_TRUE(eventually([&] { return film.revision() == editor.revision(); }));
  EXPECT_EQ(pictures(), before);
  // The same source again keeps the current slide.
  film.show(editor.previewSource());
  EXPECT_EQ(film.currentIndex(), 1);
  ASSERT_TRUE(editor.words.setWordsText("Welcome all\nfriends\n\nLet us sing"));
  ASSERT_TRUE(eventually([&] { return pictures()[1] != before[1] && !film.thumbs->at(1).picture.isNull(); }));
  EXPECT_EQ(pictures()[0], before[0]);
}

}  // namespace
}  // namespace qlm
