/*
 * Drives the show strip over an engine holding a show of four slides, and checks the outcome from
 * several sides: the order of the slides' words, the picks, the landings, the toast and the label
 * of the next undo step. The fixture plays the shell, so a cursor move asked for by the strip is
 * recorded and carried into the editor. The first two tests build on the slide order left by their
 * earlier steps, so a step put in the middle shifts the places that later taps name.
 */
#include <gmock/gmock.h>

#include "models/chrome/toast_model.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/strip/strip_model.h"
#include "platform/strings.h"
#include "tests/support/models/model_test.h"

namespace qlm {
namespace {

using namespace qlm_test;
using testing::ElementsAre;

class ShowStripTest : public ModelTest {
 protected:
  ShowStripTest() {
    editor.onRefusal = recordRefusals();
    editor.toast = &toast;
    EXPECT_TRUE(editor.open());
    editor.currentSlide = 0;
    // Answers that the place was reached and puts the editor there, so later gestures start from
    // the new current slide.
    strip.moveCursor = [this](int place) {
      moves.push_back(place);
      editor.currentSlide = place;
      return true;
    };
    strip.landed.connect(&editor, [this](const ShowStripLanding& landing) { landings.push_back(landing); });
    strip.start();
  }

  // Takes the first element of a slide as its text, so it needs slides that begin with a text
  // element.
  QStringList words() const {
    QStringList all;
    for (const pb::Slide& slide : editor.show().slides())
      all << qs(slide.elements(0).text().content().static_text());
    return all;
  }

  // Refreshes first, so that the label takes in the edit just made.
  QString nextUndo() {
    editor.refreshUndoState();
    return editor.undoState().nextUndoLabel;
  }

  // Members are initialised in this order: the editor needs the show's id, and the strip is a
  // reference into the editor.
  const std::uint64_t showId = add_show(engine, "Sunday", {"One", "Two", "Three", "Four"});
  ToastModel toast{clock};
  ShowEditorModel editor{core, showId};
  ShowStripModel& strip = editor.strip();
  std::vector<int> moves;
  std::vector<ShowStripLanding> landings;
};

TEST_F(ShowStripTest, PicksRangesAndDropsSlides) {
  EXPECT_EQ(strip.counter(), "1 / 4");
  strip.tap(1, false, false);
  strip.tap(3, false, true);
  EXPECT_THAT(strip.selected(), ElementsAre(1, 2, 3));
  EXPECT_EQ(strip.counter(), "3 selected");
  EXPECT_EQ(strip.dragLabel(), "3 slides");
  EXPECT_TRUE(strip.isPickedPanel());
  EXPECT_EQ(strip.pickedTitle(), "3 slides");
  // A Command tap on a picked slide takes it out, which leaves a hole in the picks for the drop
  // below to close.
  strip.tap(2, true, false);
  EXPECT_THAT(strip.selected(), ElementsAre(1, 3));
  EXPECT_THAT(moves, ElementsAre(1, 3, 3));  // The cursor stays where it was.

  // Out of range does nothing; a drop before the first slide moves the picks there as one run.
  strip.tap(9, false, false);
  EXPECT_THAT(strip.selected(), ElementsAre(1, 3));
  // Four slides have gaps 0 to 4, so gap 5 is refused. It adds no landing, which is why one is
  // counted after the good drop.
  EXPECT_FALSE(strip.drop(5));
  EXPECT_TRUE(strip.drop(0));
  EXPECT_EQ(words(), QStringList({"Two", "Four", "One", "Three"}));
  EXPECT_THAT(strip.selected(), ElementsAre(0, 1));
  ASSERT_EQ(landings.size(), 1U);
  EXPECT_TRUE(landings[0].moved);
  EXPECT_EQ(nextUndo(), "Move slides");

  // Alt-Right moves them one place on; Alt-Left with nothing to move is still taken.
  EXPECT_TRUE(strip.handleKey(ShowStripKey::right, false, true, false, 1));
  // The picked pair at places 0 and 1 passes One: Two, Four, One, Three becomes One, Two, Four,
  // Three.
  EXPECT_EQ(words(), QStringList({"One", "Two", "Four", "Three"}));
  EXPECT_FALSE(strip.handleKey(ShowStripKey::left, true, true, false, 1));
  // Four columns put the four slides in a single row, so there is no row below. The key is taken
  // all the same, and the two picks shrink to one.
  EXPECT_TRUE(strip.handleKey(ShowStripKey::down, false, false, false, 4));
  EXPECT_EQ(strip.selected().size(), 1U);
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowStripTest, CutCopyPasteDuplicateAndDeleteWithAGuardedUndo) {
  strip.tap(1, false, false);
  EXPECT_FALSE(strip.enabled(pb::StripReadResponse::ACTION_PASTE));
  EXPECT_TRUE(strip.perform(pb::StripReadResponse::ACTION_COPY));
  EXPECT_TRUE(strip.canPaste());
  EXPECT_TRUE(strip.enabled(pb::StripReadResponse::ACTION_PASTE));
  // The copy goes in behind the picked slide, at place 2, and becomes the pick itself.
  EXPECT_TRUE(strip.perform(pb::StripReadResponse::ACTION_PASTE));
  EXPECT_EQ(words(), QStringList({"One", "Two", "Two", "Three", "Four"}));
  EXPECT_THAT(strip.selected(), ElementsAre(2));
  EXPECT_FALSE(landings.back().moved);
  EXPECT_TRUE(strip.duplicate());
  EXPECT_EQ(words().size(), 6);
  EXPECT_EQ(nextUndo(), "Duplicate slide");

  // Six slides become five again. The slides reading Two look alike, so the words show that one of
  // them went, not which.
  EXPECT_TRUE(strip.perform(pb::StripReadResponse::ACTION_CUT));
  EXPECT_EQ(words(), QStringList({"One", "Two", "Two", "Three", "Four"}));
  EXPECT_EQ(nextUndo(), "Cut slide");
  EXPECT_FALSE(toast.current());  // A cut shows no toast.

  // Delete: the toast's Undo undoes that step while it is still the newest…
  strip.tap(0, false, false);
  EXPECT_TRUE(strip.remove(false));
  EXPECT_EQ(words().front(), "Two");
  ASSERT_TRUE(toast.current());
  EXPECT_EQ(toast.current()->name, "Slide");
  EXPECT_EQ(toast.current()->action, "removed");
  toast.undo();
  EXPECT_EQ(words().front(), "One");

  // …and nothing once a later edit was made.
  strip.tap(0, false, false);
  EXPECT_TRUE(strip.remove(false));
  EXPECT_TRUE(strip.setFill("#00FF00") == false);  // One slide picked: no panel.
  strip.tap(0, false, false);
  strip.tap(1, false, true);
  EXPECT_TRUE(strip.setFill("#00FF00"));
  const int count = words().size();
  toast.undo();
  EXPECT_EQ(words().size(), count);
  // The label shows that the fill was kept as well, which the slide count alone would not.
  EXPECT_EQ(nextUndo(), "Edit style");

  // Every slide picked: Delete is off and says why.
  strip.selectAll();
  EXPECT_FALSE(strip.canRemove());
  EXPECT_FALSE(strip.perform(pb::StripReadResponse::ACTION_DELETE));
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowStripTest, FillsAndTransitionsPickedSlides) {
  strip.tap(0, false, false);
  strip.tap(2, false, true);
  EXPECT_FALSE(strip.setFill("#00FF0000"));
  EXPECT_TRUE(strip.setFill("#00FF00"));
  // Waits for the fill to show in the strip's read instead of expecting it at once.
  ASSERT_TRUE(eventually([&] { return strip.pickedFill().has_value(); }));
  EXPECT_EQ(strip.pickedFill(), "#00FF00FF");
  EXPECT_FALSE(strip.isFillMixed());
  EXPECT_FALSE(strip.setFill("#00FF00"));  // Every picked slide has it already.

  TransitionPick cut;
  cut.effect = TransitionEffect::cut;
  EXPECT_TRUE(strip.setTransition(cut));
  EXPECT_EQ(nextUndo(), "Edit block");
  EXPECT_TRUE(strip.canClearTransition());
  ASSERT_TRUE(strip.pickedTransition());
  EXPECT_TRUE(strip.pickedTransition()->runsLike(cut));
  EXPECT_TRUE(strip.setTransition(std::nullopt));
  EXPECT_EQ(nextUndo(), "Remove block");
  EXPECT_FALSE(strip.pickedTransition());

  // Grid view: Escape leaves it, and only then says it took the key.
  strip.toggleGrid();
  EXPECT_EQ(strip.gridTitle(), "Back to the slide");
  EXPECT_TRUE(strip.handleKey(ShowStripKey::escape, false, false, true, 3));
  EXPECT_FALSE(strip.handleKey(ShowStripKey::escape, false, false, false, 3));
  strip.toggleGrid();
  // Place 7 is beyond the four slides, yet opening it still leaves the grid, and no refusal is
  // recorded.
  strip.open(7);
  EXPECT_FALSE(strip.isGrid());
  EXPECT_TRUE(refusals.empty());
}

}  // namespace
}  // namespace qlm
