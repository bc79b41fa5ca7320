// The words face of the show editor in the whole application, with the show on air.
#include "app/shell/selection/selection_follower.h"
#include "app/show/words/words_text_view.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/show_picker_model.h"
#include "tests/support/app/outputs_app_test.h"

namespace qlm {
namespace {

using namespace qlm_test;

class ShowWordsAppTest : public OutputsAppTest {
 protected:
  // Asks for the open document at each call and gives null when that is not a show editor, so a
  // show must be open before `words` is used.
  [[nodiscard]] ShowEditorModel* editor() const {
    return dynamic_cast<ShowEditorModel*>(app().panes.selection->editors.document());
  }
  [[nodiscard]] QString words(int slide) const { return ShowPickerModel::text(editor()->show().slides(slide)); }
};

// Takes the live slide and layer count before typing and compares them afterwards, so a key that
// leaks to the live router shows up as a difference.
TEST_F(ShowWordsAppTest, TypingAndKeysInTheWordsStayOffTheAirAndASwitchKeepsThem) {
  const auto show = add_show(engine, "Harvest", {"Welcome", "Notices"});
  const auto playlist = add_playlist(engine, "Sunday", {show_item(show)});
  launchWithOutput();
  goLive(playlist);

  ui.click("mode-prepare").click("companion-dock-pill-shows").click("shows-deck-show-row-0");
  ASSERT_TRUE(ui.waitFor("show-editor-face-words"));
  ui.click("show-editor-face-words");
  ASSERT_TRUE(ui.waitFor("show-editor-words"));
  auto* view = dynamic_cast<ShowWordsTextView*>(ui.widget("show-editor-words"));
  ASSERT_TRUE(view);
  // The caret is placed by an offset into the text, so the view must have caught up with the model
  // first.
  ASSERT_TRUE(ui.waitUntil([&] { return view->shownText() == editor()->wordsText(); }));
  EXPECT_EQ(editor()->wordsCaretHost(), view) << "the shown words move the model's caret";
  view->placeWordsCaret(int(QString("Welcome").size()), true);
  const auto onAir = live().state.current();
  ASSERT_TRUE(onAir);
  const std::size_t layers = live().state.layers().size();

  // Keys that take slides, black the screen or clear it on air are words here.
  ui.type(" all").press(Qt::Key_Space).press(Qt::Key_B).press(Qt::Key_Right).press(Qt::Key_Left);
  ui.press(Qt::Key_Escape);
  // The space and the B arrive as text. Right and Left cancel out, which leaves the caret after
  // the "b", where the later "x" lands.
  ASSERT_TRUE(ui.waitUntil([&] { return words(0) == "Welcome all b"; }));
  // Nothing reached the live router: the same slide, not black, not cleared.
  EXPECT_EQ(live().state.current(), onAir);
  EXPECT_EQ(live().state.override(), LiveOverride::none);
  EXPECT_EQ(live().state.layers().size(), layers);
  ui.screenshot("show-words-in-the-editor");

  SCOPED_TRACE("back to the slides while typing");
  ui.type("x");
  // Nothing waits between the "x" and this click, so the switch comes while the last edit may
  // still be on its way to the show.
  ui.click("show-editor-face-slides");
  ASSERT_TRUE(ui.waitUntil([&] { return !view->isVisible(); }));
  EXPECT_TRUE(ui.waitUntil([&] { return words(0) == "Welcome all bx"; })) << "nothing typed is lost";
  EXPECT_FALSE(view->hasFocus());
  EXPECT_NE(editor()->wordsCaretHost(), view);
}

}  // namespace
}  // namespace qlm
