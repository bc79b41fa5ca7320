/*
 * Drives the service list through the running app: a test clicks, drags, types or presses keys on
 * widgets found by id or label, then checks the models or the widgets. The fixture fills the
 * engine with Bibles and a sample service, launches the app and opens that playlist, so a test
 * starts with its rows in view. Edits reach the models some time after the input, so a check that
 * expects a change mostly polls through waitUntil; reading at once could still see the old list.
 */
#include "app/editor/editor_column.h"
#include "app/kit/kit.h"
#include "app/service/service_list_view_controller.h"
#include "models/live/live_model.h"
#include "models/service/library_drag_item.h"
#include "platform/strings.h"
#include "tests/support/engine/message_text.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_service.h"

namespace qlm {
namespace {

using qlm_test::Target;

// The index is the item's place in the playlist, as in plan(). Section plates are not counted, and
// folding a section above does not shift it.
Target rowAt(int index) { return QString("console-playlist-item-%1").arg(index); }

class ServiceList : public qlm_test::AppTest {
 protected:
  // The sample goes in before the launch, and its playlist is opened by the id it returned. A
  // fatal failure here keeps the test body from running, so tests can use row 0 without waiting
  // for it.
  void SetUp() override {
    qlm_test::install_bibles(engine);
    sample = qlm_test::add_sample_service(engine);
    launch({1440, 1040});
    ui.click("service-list-band").click(QString("playlist-switcher-row-%1").arg(sample.playlist));
    ASSERT_TRUE(ui.waitFor(rowAt(0)));
  }

  // "Gathering: Notices": each row with the section that holds it.
  QStringList plan() {
    // Nested sections join with a slash, as in "First/Second: Title", and an item outside a
    // section begins with ": ". An empty section leaves no trace here.
    QStringList rows;
    for (const ServiceItem& item : live().playlist.items())
      rows << item->groupPath.join('/') + ": " + item->title;
    return rows;
  }

  // value() gives an empty string past the end, so a list that is still too short compares unequal
  // and the wait goes on, where operator[] would be out of bounds.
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
  // Just the start is compared, so the test does not depend on how many slides the song has.
  ASSERT_TRUE(ui.waitUntil([&] { return ui.value(rowAt(1)).startsWith("On air · 1 of "); }));
  EXPECT_EQ(ui.value(rowAt(2)), "Next");
  ui.screenshot("service-list");

  ui.click("service-list-row-style");
  ui.rightClick(rowAt(1));
  // The row on air may be neither removed nor moved: the drag to the top edge of row 0 must leave
  // it at place 1. Escape closes the menu before the drag begins.
  EXPECT_FALSE(ui.isEnabled("service-list-remove"));
  ui.press(Qt::Key_Escape).drag(rowAt(1), rowAt(0).at(0.5, 0.1));
  EXPECT_EQ(plan()[1], "Gathering: Holy, Holy, Holy");
  ui.screenshot("service-list-thumbnails");
}

// The list paints the pane beneath its rows itself, so that a scroll or a changed row repaints the
// list alone: the pane's fill, rounded corners and border must come out as the pane draws them, with
// rows on air, selected and hovered, and at every scroll.
TEST_F(ServiceList, PaintsThePaneBeneathItsRowsAsThePaneDoes) {
  // Row 1 is on air, row 0 selected and, in the loop, row 2 hovered, so the pictures hold all
  // three states.
  ui.doubleClick(rowAt(1));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.value(rowAt(1)).startsWith("On air · 1 of "); }));
  ui.click(rowAt(0));
  auto& list = dynamic_cast<ui::ItemView&>(*ui.widget("service-list"));
  QWidget* window = list.window();
  for (const int notches : {0, 1, 20}) {
    ui.scroll("service-list", notches).hover(rowAt(2));
    // The pane's edges around the list, its lower corners among them.
    const QRect area = QRect(list.mapTo(window, QPoint()), list.size()).adjusted(-10, -4, 10, 10);
    const QImage painted = ui.screenshot(QString("service-list-ground-%1").arg(notches)).copy(area);
    // Without this check the comparison could pass for nothing: a list that never painted the
    // ground would look the same in both pictures.
    ASSERT_TRUE(list.testAttribute(Qt::WA_OpaquePaintEvent)) << "the list found no ground to paint";
    // The second picture shows the pane itself through the list. The ground is switched back on
    // before the next pass, which asserts it again.
    list.setPaintsGround(false);
    const QImage beneath = ui.screenshot(QString("service-list-beneath-%1").arg(notches)).copy(area);
    list.setPaintsGround(true);
    EXPECT_EQ(painted, beneath) << "scrolled " << notches << " notches";
  }
}

TEST_F(ServiceList, RowsAndSectionsMoveByDragAndByKey) {
  // A drop on the lower part of row 2 lands after it, which is place 3 again. What changes is the
  // section: the psalm now belongs to Gathering.
  ui.drag(rowAt(3), rowAt(2).at(0.5, 0.9));
  ASSERT_TRUE(ui.waitUntil([&] { return plan()[3].startsWith("Gathering: Psalm"); }));

  // The selection follows the moved row. Amazing Grace goes from 2 to 1, and Delete then takes it
  // away, so Holy, Holy, Holy is back at 1.
  ui.click(rowAt(2)).press(Qt::ALT | Qt::Key_Up);
  ASSERT_TRUE(becomes(1, "Gathering: Amazing Grace"));
  ui.press(Qt::Key_Delete);
  ASSERT_TRUE(becomes(1, "Gathering: Holy, Holy, Holy"));

  // The section takes its rows along. The check accepts both "The Word" and "Gathering/The Word"
  // as the path, since a section dropped on another may nest in it.
  ui.drag(qlm_test::labelled("The Word"), qlm_test::labelled("Gathering"));
  EXPECT_TRUE(ui.waitUntil([&] { return plan()[0].contains("The Word"); }));
}

// The song that the click opens in the editor keeps its own history; the list's keys undo the playlist.
TEST_F(ServiceList, TheUndoKeysAndTheEditMenuTakeBackAnEditOfThePlaylist) {
  ui.click("mode-prepare");
  const QStringList built = plan();
  ui.click(rowAt(2)).press(Qt::Key_Delete);
  // The wait comes before the copy below; otherwise `removed` could hold the list as built, and
  // the redo checks would compare with the wrong state.
  ASSERT_TRUE(ui.waitUntil([&] { return plan().size() == built.size() - 1; }));
  const QStringList removed = plan();
  ui.click(rowAt(1));
  // With a document open there are two histories that the keys could reach, which is the case
  // under test.
  ASSERT_TRUE(ui.waitUntil([&] { return app().panes.editorColumn->page.document() != nullptr; }));

  ui.press(Qt::CTRL | Qt::Key_Z);
  EXPECT_TRUE(ui.waitUntil([&] { return plan() == built; })) << utf8(plan().join(" | "));
  ui.press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
  EXPECT_TRUE(ui.waitUntil([&] { return plan() == removed; })) << utf8(plan().join(" | "));

  ui.click(rowAt(1)).click("main-menu").click("main-menu-edit").click("main-menu-undo");
  EXPECT_TRUE(ui.waitUntil([&] { return plan() == built; })) << utf8(plan().join(" | "));
  ui.click(rowAt(1)).click("main-menu").click("main-menu-edit").click("main-menu-redo");
  EXPECT_TRUE(ui.waitUntil([&] { return plan() == removed; })) << utf8(plan().join(" | "));
}

TEST_F(ServiceList, ASectionFoldsAndIsNamedInPlace) {
  ui.click(qlm_test::labelled("Gathering"));
  EXPECT_FALSE(ui.exists(rowAt(0)));
  // The first click opens the section again and the double click starts the renaming. Row 0 must
  // exist at the end, so neither may leave the section shut.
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
  // A path of two names proves that Second went into First; a mere change of order would leave it
  // at one.
  ASSERT_TRUE(ui.waitUntil([&] {
    return ui.rect(qlm_test::labelled("Second")).width() > 0 &&
           std::get<ServiceListSectionNode>(live().outline.serviceRows()[1]).groupPath.size() == 2;
  }));

  // A chip made for the test serves as the drag's source, so no library deck has to be open.
  const auto song = [&] { return std::any(LibraryDragItem::song(sample.be_thou_my_vision)); };
  app().panes.serviceList->setChips(ui::text("A song").id("song-source").dragSource(song));
  ui.drag("song-source", qlm_test::labelled("Second"));
  EXPECT_TRUE(becomes(0, "First/Second: Be Thou My Vision"));
}

// Every deck feeds a playlist made for the purpose, by its button or menu and by a drag, and every
// change to the list, those included, is a step of the playlist's own undo history.
TEST_F(ServiceList, ANewPlaylistIsFilledFromEveryDeckAndEachChangeUndoes) {
  ui.click("service-list-band").click("playlist-new").type("Evening").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitForText("service-list-band", "Evening"));
  ASSERT_NE(live().playlist.playlistId(), sample.playlist);

  // The sections as "§ name" and the rows as "section/path: title", in the order shown.
  const auto outline = [&] {
    QStringList shown;
    for (const ServiceListRowNode& row : live().outline.serviceRows()) {
      if (const auto* section = std::get_if<ServiceListSectionNode>(&row)) {
        shown << "§ " + section->name();
      } else {
        const ServiceItem& item = std::get<ServiceItem>(row);
        shown << item->groupPath.join('/') + ": " + item->title;
      }
    }
    return shown.join(" | ");
  };
  // One outline for each state, the empty playlist first. The undo loop at the end walks it
  // backwards.
  std::vector<QString> before{outline()};
  // A step counts as done once the outline differs from the last one recorded, so a change that
  // does not show in the outline would time out.
  const auto step = [&](const char* what, const std::function<void()>& change) {
    SCOPED_TRACE(what);
    change();
    ASSERT_TRUE(ui.waitUntil([&] { return outline() != before.back(); })) << utf8(outline());
    before.push_back(outline());
  };
  const auto end = Target("service-list").at(0.5, 0.95);
  const QString song = qformat("library-song-{}", sample.be_thou_my_vision);

  // The button's id is looked up inside the song's own row, after hovering it.
  step("a song by its button", [&] { ui.hover(song).click(Target("library-song-add").inside(song)); });
  step("a song by a drag", [&] { ui.drag(qformat("library-song-{}", sample.amazing_grace), end); });
  step("a move by a drag", [&] { ui.drag(rowAt(1), rowAt(0).at(0.5, 0.1)); });
  EXPECT_EQ(outline(), ": Amazing Grace | : Be Thou My Vision");
  // The step ends with the name field still open, and the next one types into it. Adding a section
  // and naming it are thus two steps to undo.
  step("a new section around the selected row", [&] {
    ui.click(rowAt(0)).rightClick(end).click("service-list-add-section");
    ASSERT_TRUE(ui.waitFor("rename-field"));
  });
  step("its name", [&] { ui.type("Closing").press(Qt::Key_Return); });
  EXPECT_EQ(outline(), "§ Closing | Closing: Amazing Grace | : Be Thou My Vision");

  step("a show by a drag", [&] { ui.click("companion-dock-pill-shows").drag("shows-deck-show-row-0", end); });
  step("a show by its button",
       [&] { ui.hover("shows-deck-show-row-0").click(Target("shows-deck-add").inside("shows-deck-show-row-0")); });
  step("a picture by a drag",
       [&] { ui.click("companion-dock-pill-media").drag(qformat("media-tile-{}", sample.picture), end); });
  step("a video by the menu", [&] {
    ui.rightClick(qformat("media-tile-{}", sample.video)).click("library-menu-add-to-playlist");
  });
  step("a reading by a drag", [&] {
    ui.click("companion-dock-pill-scripture").fill("companion-dock-search", "ps 23:1");
    ASSERT_TRUE(ui.waitForText("scripture-deck-reading-title", "Psalms 23:1"));
    ui.drag("scripture-verse-0", end);
  });
  step("a reading by its button", [&] { ui.click("scripture-add-button"); });
  // Two songs, two shows, a picture, a video and two readings make eight.
  EXPECT_EQ(live().playlist.rowCount(), 8);

  // The last of the eight rows, dropped on the plate, becomes the section's first. Amazing Grace
  // is then row 1, the one removed next.
  step("a row into the section", [&] { ui.drag(rowAt(7), qlm_test::labelled("Closing")); });
  EXPECT_TRUE(outline().startsWith("§ Closing | Closing: Psalms 23:1 KJV | Closing: Amazing Grace")) << utf8(outline());
  step("a removal", [&] { ui.click(rowAt(1)).press(Qt::Key_Delete); });
  EXPECT_EQ(live().playlist.rowCount(), 7);
  ui.screenshot("service-list-built");

  // Back through every step to the empty playlist.
  const auto undo = [&] {
    return app().core.ask(
        qlm_test::message<pb::UndoRequest>("document { playlist: {} }", live().playlist.playlistId()));
  };
  // rbegin() is the present state, so the walk starts one before it. Thirteen steps left fourteen
  // outlines, and thirteen undos must pass through them one by one; a step recorded as two changes
  // would fail here.
  for (auto state = before.rbegin() + 1; state != before.rend(); ++state) {
    const auto undone = undo();
    ASSERT_TRUE(undone && undone->undone());
    EXPECT_TRUE(ui.waitUntil([&] { return outline() == *state; }))
        << undone->label() << ": " << utf8(outline()) << " instead of " << utf8(*state);
  }
  EXPECT_EQ(live().playlist.rowCount(), 0);
}

TEST_F(ServiceList, ADropOnAPlaceholderFillsIt) {
  const auto song = [&] { return std::any(LibraryDragItem::song(sample.be_thou_my_vision)); };
  app().panes.serviceList->setChips(ui::text("A song").id("song-source").dragSource(song));
  ui.click(qlm_test::labelled("Gathering")).drag("song-source", rowAt(5));
  EXPECT_TRUE(becomes(5, "The Word: Be Thou My Vision"));
  // The count stays at eight because the song takes the placeholder's place; an insert beside it
  // would make nine.
  EXPECT_EQ(plan().size(), 8);
}

TEST_F(ServiceList, TheSwitcherFindsByTypingAndDeletesAfterAsking) {
  ui.click("service-list-band").click("playlist-duplicate").type("Carols").press(Qt::Key_Return);
  // Nothing matches, so Return must leave the switcher open. The fill below then replaces the text
  // instead of adding to it.
  ui.click("service-list-band").type("zzz").press(Qt::Key_Return);
  EXPECT_TRUE(ui.exists("playlist-switcher"));
  ui.fill("playlist-switcher-search", "sunday").press(Qt::Key_Return);
  EXPECT_EQ(live().playlist.playlistId(), sample.playlist);

  ui.click("service-list-band").click("playlist-delete").click("confirm-dialog-confirm");
  const auto& playlists = live().catalogue.playlists;
  // Deleting applies to the open playlist, here the sample, so the copy named Carols is the one
  // left.
  EXPECT_TRUE(ui.waitUntil([&] { return playlists->size() == 1 && playlists()[0].name == "Carols"; }));
}

}  // namespace
}  // namespace qlm
