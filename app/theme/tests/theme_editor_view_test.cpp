// The theme editor page in a window of its own: what it shows at each width.
#include "app/theme/theme_editor_view.h"
#include "models/outputs/preview_backend.h"
#include "models/theme/theme_editor_model.h"
#include "tests/support/models/model_test.h"
#include "tests/support/ui/driver.h"

namespace qlm {
namespace {

using namespace qlm_test;

// `ui` is declared after the model and so destroyed before it, which matters because the host
// shown through it keeps a reference to the model.
class ThemeEditorViewTest : public ModelTest {
 protected:
  ThemeEditorModel editor{core, nullptr};
  UiDriver ui;
};

// The two widths lie one pixel either side of the point where the themes list appears: hidden at
// 881, shown at 882.
TEST_F(ThemeEditorViewTest, LeavesOutTheListAndTheSampleCaptionWhenNarrow) {
  PreviewBackend::registerWith(core);
  const std::uint64_t theme = add_theme(engine, "Evening");
  ASSERT_TRUE(editor.open(theme));
  auto* host = new ThemeEditorHost(editor, nullptr, nullptr);
  QWidget* window = ui.show(host, {881, 600});
  ASSERT_TRUE(ui.waitFor("theme-editor-sample"));
  // Guards the test itself: if the window gave the host another width, the checks on the list
  // below would prove nothing.
  ASSERT_EQ(host->width(), 881);
  EXPECT_FALSE(ui.exists("themes-list"));
  EXPECT_FALSE(ui.exists("theme-editor-caption"));

  window->resize(882, 600);
  EXPECT_TRUE(ui.waitFor("themes-list"));
  // Wide enough for the bar's full form, the one that puts a caption before the samples.
  window->resize(1400, 800);
  EXPECT_TRUE(ui.waitFor("theme-editor-caption"));
  ui.click(labelled("Scripture").inside("theme-editor-sample"));
  EXPECT_TRUE(ui.waitFor("theme-editor-frame-roles.scripture_body.frame"));
  EXPECT_EQ(editor.sampleKind(), ThemeSampleKind::scripture);
  EXPECT_FALSE(ui.exists("theme-editor-frame-roles.lyrics.frame"));

  // Closing the model, not the page, swaps the bar and the panel for the empty message.
  editor.close();
  EXPECT_TRUE(ui.waitFor("theme-editor-nothing"));
  EXPECT_FALSE(ui.exists("theme-panel"));
  EXPECT_FALSE(ui.exists("theme-editor-bar"));
}

}  // namespace
}  // namespace qlm
