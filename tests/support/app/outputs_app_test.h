// The whole application with a sample service, and an audience output on the desktop's second screen.
#pragma once

#include <QGuiApplication>
#include <QScreen>

#include "models/live/live_model.h"
#include "models/outputs/output_controller.h"
#include "models/outputs/output_settings_model.h"
#include "tests/support/app/app_test.h"
#include "tests/support/colour_match.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/qt_test.h"

namespace qlm_test {

class OutputsAppTest : public AppTest {
 protected:
  // A new library also has a Preview output, which is removed so that the real screen is the only one.
  void launchWithOutput() {
    launch();
    ASSERT_TRUE(ui.waitUntil([&] { return settings().screens->size() > 0 && !settings().rows->empty(); }));
    const qlm::OutputRow first = settings().rows->front();
    if (first.kind != pb::OUTPUT_KIND_PREVIEW) return;
    settings().removeOutput(first.id);
    ASSERT_TRUE(ui.waitUntil([&] { return settings().rows->front().id != first.id; }));
  }

  // A playlist of pictures, each all of one colour.
  std::uint64_t addColours(const std::vector<std::string>& colours) {
    std::vector<pb::PlaylistItem> items;
    for (const std::string& colour : colours) {
      items.push_back(
          media_item(add_media(engine, make_picture(engine.folder() / (colour + ".png"), colour))));
    }
    return add_playlist(engine, "Colours", items);
  }

  void goLive(std::uint64_t playlist) {
    live().catalogue.openPlaylist(playlist);
    ASSERT_TRUE(ui.waitForText("console-go-live", "Go live"));
    ui.click("console-go-live");
    ASSERT_TRUE(ui.waitForText("wall-pill-state", "LIVE"));
  }

  void openDrawer() { ui.click("wall-pill").click("wall-pill-screens"); }

  [[nodiscard]] qlm::OutputSettingsModel& settings() const { return *app().models.outputSettings; }

  // What the congregation sees at a point of its screen.
  [[nodiscard]] static QColor wallColour(QPoint point = {100, 100}) {
    QScreen* wall = QGuiApplication::screens().back();
    return wall->grabWindow(0, point.x(), point.y(), 1, 1).toImage().pixelColor(0, 0);
  }
  [[nodiscard]] bool wallTurns(const QColor& colour) {
    return ui.waitUntil([&] { return is_near(wallColour(), colour); });
  }
  [[nodiscard]] bool viewTurns(const Target& view, const QColor& colour) {
    return ui.waitUntil([&] {
      const QImage shown = ui.widget(view)->grab().toImage();
      return is_near(shown.pixelColor(shown.width() / 2, shown.height() / 4), colour);
    });
  }
};

}  // namespace qlm_test
