#include "app/kit/kit.h"
#include "app/service/service_list_view_controller.h"
#include "models/live/live_model.h"
#include "models/service/library_drag_item.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_service.h"

namespace qlm {
namespace {

using qlm_test::Target;

Target rowAt(int index) { return QString("console-playlist-item-%1").arg(index); }

class ServiceList : public qlm_test::AppTest {
 protected:
  void SetUp() override {
    qlm_test::install_bibles(engine);
    sample = qlm_test::add_sample_service(engine);
    launch({1440, 1040});
    ui.click("service-list-band").click(QString("playlist-switcher-row-%1").arg(sample.playlist));
    ASSERT_TRUE(ui.waitFor(rowAt(0)));
  }

  // "Gathering: Notices": each row with the section that holds it.
  QStringList plan() {
    QStringList rows;
    for (const ServiceItem& item : live().playlist.items())
      rows << item->groupPath.join('/') + ": " + item->title;
    return rows;
  }

  [[nodiscard]] bool becomes(int row, const QString& expected) {
    return ui.waitUntil([&] { return plan().value(row) == expected; });
  }

  qlm_test::SampleService sample;
};

TEST_F(ServiceList, AClickSelectsAndOnlyADoubleClickFires) {
  ui.click(rowAt(1));
  EXPECT_TRUE(ui.isSelected(rowAt(1)));
  EXPECT_FALSE(live().outline.onAirRow());

  ui.doubleClick(rowAt(1));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.value(rowAt(1)).startsWith("On air · 1 of "); }));
  EXPECT_EQ(ui.value(rowAt(2)), "Next");
  ui.screenshot("service-list");

  ui.click("service-list-row-style");
  ui.rightClick(rowAt(1));
  EXPECT_FALSE(ui.isEnabled("service-list-remove"));
  ui.press(Qt::Key_Escape).drag(rowAt(1), rowAt(0).at(0.5, 0.1));
  EXPECT_EQ(plan()[1], "Gathering: Holy, Holy, Holy");
  ui.screenshot("service-list-thumbnails");
}

TEST_F(ServiceList, RowsAndSectionsMoveByDragAndByKey) {
  ui.drag(rowAt(3), rowAt(2).at(0.5, 0.9));
  ASSERT_TRUE(ui.waitUntil([&] { return plan()[3].startsWith("Gathering: Psalm"); }));

  ui.click(rowAt(2)).press(Qt::ALT | Qt::Key_Up);
  ASSERT_TRUE(becomes(1, "Gathering: Amazing Grace"));
  ui.press(Qt::Key_Delete);
  ASSERT_TRUE(becomes(1, "Gathering: Holy, Holy, Holy"));

  ui.drag(qlm_test::labelled("The Word"), qlm_test::labelled("Gathering"));
  EXPECT_TRUE(ui.waitUntil([&] { return plan()[0].contains("The Word"); }));
}

TEST_F(ServiceList, ASectionFoldsAndIsNamedInPlace) {
  ui.click(qlm_test::labelled("Gathering"));
  EXPECT_FALSE(ui.exists(rowAt(0)));
  ui.click(qlm_test::labelled("Gathering")).doubleClick(qlm_test::labelled("Gathering"));
  ASSERT_TRUE(ui.waitFor("rename-field"));
  ui.type("Welcome").press(Qt::Key_Return);
  EXPECT_TRUE(becomes(0, "Welcome: Notices"));
  EXPECT_TRUE(ui.exists(rowAt(0)));
}

TEST_F(ServiceList, ANewPlaylistIsNamedAndItsEmptySectionsTakeDropsAndMove) {
  ui.click("service-list-band");
  ui.screenshot("playlist-switcher");
  ui.click("playlist-new").type("Evening").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitForText("service-list-band", "Evening"));

  for (const char* name : {"First", "Second"}) {
    ui.rightClick(Target("service-list").at(0.5, 0.9)).click("service-list-add-section");
    ASSERT_TRUE(ui.waitFor("rename-field"));
    ui.type(name).press(Qt::Key_Return);
    ASSERT_TRUE(ui.waitFor(qlm_test::labelled(name)));
  }
  ui.drag(qlm_test::labelled("Second"), qlm_test::labelled("First"));
  ASSERT_TRUE(ui.waitUntil([&] {
    return ui.rect(qlm_test::labelled("Second")).width() > 0 &&
           std::get<ServiceListSectionNode>(live().outline.serviceRows()[1]).groupPath.size() == 2;
  }));

  const auto song = [&] { return std::any(LibraryDragItem::song(sample.be_thou_my_vision)); };
  app().panes.serviceList->setChips(ui::text("A song").id("song-source").dragSource(song));
  ui.drag("song-source", qlm_test::labelled("Second"));
  EXPECT_TRUE(becomes(0, "First/Second: Be Thou My Vision"));
}

TEST_F(ServiceList, ADropOnAPlaceholderFillsIt) {
  const auto song = [&] { return std::any(LibraryDragItem::song(sample.be_thou_my_vision)); };
  app().panes.serviceList->setChips(ui::text("A song").id("song-source").dragSource(song));
  ui.click(qlm_test::labelled("Gathering")).drag("song-source", rowAt(5));
  EXPECT_TRUE(becomes(5, "The Word: Be Thou My Vision"));
  EXPECT_EQ(plan().size(), 8);
}

TEST_F(ServiceList, TheSwitcherFindsByTypingAndDeletesAfterAsking) {
  ui.click("service-list-band").click("playlist-duplicate").type("Carols").press(Qt::Key_Return);
  ui.click("service-list-band").type("zzz").press(Qt::Key_Return);
  EXPECT_TRUE(ui.exists("playlist-switcher"));
  ui.fill("playlist-switcher-search", "sunday").press(Qt::Key_Return);
  EXPECT_EQ(live().playlist.playlistId(), sample.playlist);

  ui.click("service-list-band").click("playlist-delete").click("confirm-dialog-confirm");
  const auto& playlists = live().catalogue.playlists;
  EXPECT_TRUE(ui.waitUntil([&] { return playlists->size() == 1 && playlists()[0].name == "Carols"; }));
}

}  // namespace
}  // namespace qlm
