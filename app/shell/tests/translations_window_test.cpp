/*
 * Opens the translations dialog at two window sizes and checks that it stays 760 wide, lies wholly
 * inside its window and closes on Escape. The Bibles are installed before the launch, and each
 * pass launches again and looks its widgets up afresh, since the earlier dialog is gone by then.
 */
#include <gtest/gtest.h>

#include "models/scripture/packs/translation_packs_model.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_library.h"

namespace qlm_test {
namespace {

class TranslationsWindowTest : public AppTest {};

// On a laptop's screen and on a small one the dialog keeps its width, and nothing of it is cut off.
TEST_F(TranslationsWindowTest, FitsTheConsoleAtEachSize) {
  install_bibles(engine);
  for (const QSize size : {QSize(1440, 900), QSize(1024, 640)}) {
    launch(size);
    app().models.translationPacks->open();
    ASSERT_TRUE(ui.waitFor("manage-translations"));
    ASSERT_TRUE(ui.waitFor("manage-translations-installed-kjv"));
    QWidget* dialog = ui.widget("manage-translations");
    QWidget* credits = ui.widget("manage-translations-credits");
    // Both rectangles are mapped into the top window's coordinates, because contains() compares
    // them with that window's own rect. The credits are checked apart from the dialog, as a child
    // can be cut off while its parent fits.
    QWidget* top = dialog->window();
    EXPECT_EQ(dialog->width(), 760);
    EXPECT_TRUE(top->rect().contains(QRect(dialog->mapTo(top, QPoint()), dialog->size()))) << size.width();
    EXPECT_TRUE(top->rect().contains(QRect(credits->mapTo(top, QPoint()), credits->size()))) << size.width();
    EXPECT_TRUE(ui.waitForText("manage-translations-catalogue", "This version of Quillmere has no translation list yet."));
    ui.screenshot(QString("translations-window-%1x%2").arg(size.width()).arg(size.height()));
    ui.press(Qt::Key_Escape);
    ASSERT_TRUE(ui.waitForGone("manage-translations"));
    // Escape must close the dialog in the model too, not just take its widget away.
    EXPECT_FALSE(app().models.translationPacks->isOpen());
  }
}

}  // namespace
}  // namespace qlm_test
