// The assembled console, with a service on the audience screen.
#include "app/shell/selection/selection_follower.h"
#include "models/editor/document_ref.h"
#include "models/library/trash/library_trash_model.h"
#include "models/live/live_model.h"
#include "models/outputs/output_controller.h"
#include "platform/strings.h"
#include "render/output/output_host.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/outputs/audience_screen.h"

namespace qlm {
namespace {

// Starts each test with the sample service open, its output window up and the slide of graceRow on
// air. The bibles and the service go into the engine before launch().
class OnAir : public qlm_test::AppTest {
 protected:
  // Positions in the sample service, counted from 0.
  enum Row { graceRow = 2, pictureRow = 4 };

  void SetUp() override {
    qlm_test::install_bibles(engine);
    sample = qlm_test::add_sample_service(engine);
    launch();
    // The window opens some time after launch, and audienceWindow() has nothing to find before
    // that.
    ASSERT_TRUE(ui.waitUntil([&] { return !app().models.outputs->openOutputs().empty(); }));
    ASSERT_TRUE(live().catalogue.openPlaylist(sample.playlist));
    selectRow(graceRow);
    ASSERT_TRUE(live().transport.goLive().value());
    // The answer to goLive() can come before the state shows the cue, so the tests wait for the
    // state.
    ASSERT_TRUE(ui.waitUntil([&] { return live().state.onAir().has_value(); }));
  }

  // The selection and the signal are separate steps: the model holds the rows, and the signal
  // tells the application that a row was chosen.
  void selectRow(int row) {
    live().selection.select({row});
    app().serviceRowSelected.emit(row);
  }

  [[nodiscard]] OutputWindow* audienceWindow() const {
    return app().models.outputs->host()->window(qlm_test::audienceIdentity().displayID);
  }

  qlm_test::SampleService sample;
};

TEST_F(OnAir, NeitherAModeSwitchNorAnOverlayDisturbsTheOutput) {
  // The window is compared by its pointer later, to show that the output kept its window and did
  // not merely get a similar one.
  const OutputWindow* window = audienceWindow();
  const auto cue = live().state.current();
  ui.click("mode-prepare");
  // In the editor mode a selected row opens for editing, and the cue on air must stay the same.
  selectRow(pictureRow);
  EXPECT_TRUE(app().panes.selection->isShowingMediaEditor());
  ui.click("mode-live").press(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
  ASSERT_TRUE(ui.waitFor("outputs-overlay"));
  // The mode button has to work while the overlay is open, and it closes the overlay.
  ui.click("mode-prepare");
  EXPECT_FALSE(ui.exists("outputs-overlay"));
  EXPECT_EQ(audienceWindow(), window);
  EXPECT_EQ(live().state.current(), cue);
  EXPECT_EQ(live().state.frameFill(), LiveFrameFill::picture);
}

TEST_F(OnAir, WhateverIsOpenTakesEscapeBeforeTheScreensAreCleared) {
  OverlayHost& overlays = app().window().overlays;
  // A song that playlists use asks first.
  const auto trashSong = TrashTarget::ofDocument(songRef(sample.it_is_well));
  // Pairs the id that shows a surface is open with the way to open it. For the menu that is the id
  // of one of its items.
  const std::pair<const char*, std::function<void()>> surfaces[] = {
      {"main-menu-quit", [&] { ui.click("main-menu"); }},
      {"about-dialog", [&] { ui.click("main-menu").click("main-menu-about"); }},
      {"outputs-overlay", [&] { overlays.present(ConsoleOverlay::outputs); }},
      {"trash-sheet-overlay", [&] { app().models.trash->moveToTrash(trashSong, "It Is Well with My Soul"); }},
  };
  // Asks the core and not the views, so it tells what is on air whatever the console shows.
  const auto isSlideOnAir = [&] {
    const auto state = app().core.ask<pb::GetLiveStateRequest>().value();
    return std::ranges::any_of(state.layers(), [](const auto& layer) {
      return layer.kind() == pb::LAYER_KIND_SLIDE && layer.active();
    });
  };
  // One Escape closes one surface and leaves the slide active. The Escape after the loop finds
  // nothing open and clears the slide.
  for (const auto& [id, open] : surfaces) {
    open();
    ASSERT_TRUE(ui.waitFor(id));
    ui.press(Qt::Key_Escape);
    EXPECT_TRUE(ui.waitForGone(id));
    EXPECT_TRUE(isSlideOnAir()) << id;
  }
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitUntil([&] { return !isSlideOnAir(); }));
}

TEST_F(OnAir, BothModesFitEveryWindowSize) {
  const QString scale = session->window()->devicePixelRatio() > 1 ? "@2x" : "";
  for (const QSize size : {QSize(1024, 640), QSize(1440, 900), QSize(1900, 1040)}) {
    session->window()->resize(size);
    // The layout follows the resize later, and the strip spans the window, so its width tells when
    // the layout has caught up.
    ASSERT_TRUE(ui.waitUntil([&] { return ui.rect("status-strip").width() == size.width(); }));
    for (const auto* mode : {"live", "prepare"}) {
      ui.click(qformat("mode-{}", mode));
      // The rightmost pane depends on the mode, and its edge must be 8 short of the window's: 1016
      // in a window of 1024.
      const QRect last = ui.rect(app().window().isPreparing() ? "canvas" : "output");
      // The edge is x plus width because QRect::right() gives one less.
      EXPECT_EQ(last.x() + last.width(), size.width() - 8);
      EXPECT_LT(ui.rect("mg.modeSwitch").right(), ui.rect("title-bar-wall-cluster").left());
      ui.screenshot(qformat("console-{}-{}{}", mode, size.width(), scale));
    }
  }
}

}  // namespace
}  // namespace qlm
