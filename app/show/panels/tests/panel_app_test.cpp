// The side panel in the whole application, beside the show editor's stage.
#include "app/shell/application.h"
#include "app/shell/selection/selection_follower.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_model.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_library.h"

namespace qlm {
namespace {

using namespace qlm_test;

// Opens a show in the running application. The show is added before launch, and SetUp then waits
// until its first slide is current, so the tests start with an editor in place.
class PanelAppTest : public AppTest {
 protected:
  void SetUp() override {
    add_show(engine, "Harvest", {"Welcome\nto the harvest supper", "Notices"});
    launch();
    ui.click("mode-prepare").click("companion-dock-pill-shows").click("shows-deck-show-row-0");
    ASSERT_TRUE(ui.waitFor("show-canvas-stage-boxes"));
    ASSERT_TRUE(ui.waitUntil([&] { return editor() && editor()->currentSlide() == 0; }));
  }

  // Gives null when the open document is not a show editor. stage() goes through it unchecked, so
  // it may be called only once SetUp has seen the editor.
  [[nodiscard]] ShowEditorModel* editor() const {
    return dynamic_cast<ShowEditorModel*>(app().panes.selection->editors.document());
  }
  [[nodiscard]] ShowStageModel& stage() const { return editor()->stage(); }
};

TEST_F(PanelAppTest, AClickOnABoxTurnsThePanelToItAndTypingOutlastsTheFontList) {
  ASSERT_TRUE(ui.waitFor("show-slide-sections"));
  ui.screenshot("show-panel-app-slide");
  ASSERT_FALSE(stage().panel().rows.empty());
  // The stage's box ids end in the same element number that the panel's rows carry.
  const std::uint32_t words = stage().panel().rows.front().element;
  ui.click(QString("show-stage-box-%1").arg(words));
  ASSERT_TRUE(ui.waitFor("show-text-inspector"));
  EXPECT_EQ(ui.text("show-side-panel-heading"), "Text");
  ui.screenshot("show-panel-app-text");

  // Typing in the box goes on while the inspector's font list is open.
  ASSERT_TRUE(stage().beginTyping(words));
  ASSERT_TRUE(ui.waitUntil([&] { return stage().typing().has_value(); }));
  ui.click("show-text-font");
  ASSERT_TRUE(ui.waitFor("page-choice-Inter"));
  ui.screenshot("show-panel-app-font-list");
  // Checked both with the font list open and after Escape, because Escape must close the list
  // without also ending the typing.
  EXPECT_TRUE(stage().typing().has_value());
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(stage().typing().has_value());
}

}  // namespace
}  // namespace qlm
