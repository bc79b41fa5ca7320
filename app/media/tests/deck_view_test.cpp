/*
 * Drives the media deck and the media picker as widgets, and checks what they pass on to their
 * host, the live layers and the chosen row. Files are made in the engine first, then `show` or
 * `open` reloads the model and builds the view over it. Files added later have to appear by
 * themselves. Colours are sampled from the thumbnails, which tells a real picture from an empty
 * well and shows which part of a video is seen.
 */
#include "app/kit/kit.h"
#include "app/media/deck/media_deck.h"
#include "app/media/picker/media_picker_view.h"
#include "app/media/tests/media_view_test.h"
#include "models/live/readouts/video_texts.h"
#include "models/media/media_picker_model.h"
#include "models/service/library_drag_item.h"

namespace qlm {
namespace {

using qlm_test::Target;

Target tile(std::uint64_t media) { return qformat("media-tile-{}", media); }
Target thumb(std::uint64_t media) { return qformat("media-thumb-{}", media); }

// The host's callbacks merely record what they are given, so a test sees exactly what the deck
// asked for. The driver is the last member and so is destroyed first, before the lists and the
// deck's state that the callbacks use.
class MediaDeckView : public MediaTest {
 protected:
  // `beside` comes after the deck in the same column; a test puts a drop target there.
  void show(QWidget* beside = nullptr) {
    deck.reload();
    const MediaDeckHost host{.pickMedia = [this](const MediaRow& row) { picked << row.name; },
                             .canImport = true,
                             .chooseFiles = [this] { ++chooserCount; },
                             .importFiles = [this](const QStringList& paths) { dropped += paths; },
                             .isInService = [this](std::uint64_t media) { return media == clip; }};
    window = ui.show(ui::column({.padding = 12}, mediaDeck(deck, thumbnails, live, selected, host), beside)
                         .fill(ui::tokens::surfacePaneNav),
                     {500, 560});
  }

  // Both files are made with the fixture, so they are in the library before a test body starts.
  const std::uint64_t still = picture("sunrise over the long valley.png", "0xE8A05C");
  const std::uint64_t clip = video("stream.mp4");
  Published<std::uint64_t> selected;
  QStringList picked, dropped;
  int chooserCount = 0;
  QWidget* window = nullptr;
  qlm_test::UiDriver ui;
};

TEST_F(MediaDeckView, ATileIsPickedScrubbedFiredAndDragged) {
  sound("bell.wav");
  const auto broken = damagedVideo("broken.mkv");
  video("sparse.mp4", sparseKeyframes);
  // The damaged file is known as unplayable only after this check, which the tile's value below
  // relies on.
  checkVideos();
  std::uint64_t dragged = 0;
  // Accepts library items alone, so the drop at the end proves that a tile carries one, with its
  // own id.
  show(ui::box().size(100, 30).id("list").dropTarget(
      {.accepts = [](const ui::DragPayload& drag, QPoint) { return drag.as<LibraryDragItem>() != nullptr; },
       .drop = [&](const ui::DragPayload& drag, QPoint) { dragged = drag.as<LibraryDragItem>()->id; }}));
  EXPECT_EQ(ui.value(tile(broken)), "Can't play");
  EXPECT_TRUE(showsColour(ui, thumb(still), QColor(0xE8A05C)));

  ui.click(tile(still));
  EXPECT_TRUE(ui.isSelected(tile(still)));
  EXPECT_EQ(picked, QStringList("sunrise over the long valley.png"));

  // The place across the thumbnail picks the moment: 0.9 of three seconds is 2.7 s, in the blue
  // last second, and 0.1 is 0.3 s, in the red first one.
  ui.hover(thumb(clip).at(0.9, 0.5));
  EXPECT_TRUE(showsColour(ui, thumb(clip), Qt::blue));
  ui.hover(thumb(clip).at(0.1, 0.5));
  EXPECT_TRUE(showsColour(ui, thumb(clip), Qt::red));
  ui.doubleClick(thumb(clip).at(0.2, 0.5));
  EXPECT_TRUE(ui.waitUntil([&] { return VideoItem::onAir(clip, live.state.layers()).has_value(); }));
  ui.screenshot("media-deck");

  ui.doubleClick(tile(broken));
  // The pointer is over the broken tile now, which has nothing to scrub.
  EXPECT_FALSE(ui.exists("media-scrub-line"));
  EXPECT_EQ(ui.text("media-deck-notice"), "“broken.mkv” cannot go on air: can't play.");
  ui.drag(tile(still), "list");
  EXPECT_EQ(dragged, still);
}

TEST_F(MediaDeckView, TheImportTileEndsAGridThatFollowsItsWidthAndTheCatalogue) {
  show();
  ui.click("media-import-tile");
  EXPECT_EQ(chooserCount, 1);
  // An ordinary tile refuses files; the import tile next to it takes them.
  EXPECT_FALSE(ui.dropFiles(tile(still), {"/a.png"}));
  EXPECT_TRUE(ui.dropFiles("media-import-tile", {"/a.png", "/b.mp4"}));
  EXPECT_EQ(dropped, QStringList({"/a.png", "/b.mp4"}));

  // Two files and the import tile fill one row at 500 pixels. At 320 they no longer fit, and the
  // import tile moves to a lower row.
  EXPECT_EQ(ui.rect("media-import-tile").top(), ui.rect(tile(still)).top()) << "three columns";
  EXPECT_TRUE(showsColour(ui, thumb(still), QColor(0xE8A05C)));
  const QSize wideWell = ui.rect(thumb(still)).size();
  window->resize(320, 560);
  EXPECT_TRUE(ui.waitUntil([&] { return ui.rect("media-import-tile").top() > ui.rect(tile(still)).top(); }));
  EXPECT_NE(ui.rect(thumb(still)).size(), wideWell);
  EXPECT_TRUE(showsColour(ui, thumb(still), QColor(0xE8A05C))) << "the picture follows its well's new size";

  // Added without a reload, so the deck must hear of it from the catalogue.
  const auto added = sound("bell.wav");
  EXPECT_TRUE(ui.waitFor(tile(added)));
  ui.click(qlm_test::labelled("Audio"));
  EXPECT_FALSE(ui.exists(tile(still)));
  deck.setQuery("zebra");
  // With no match the import tile goes too, and the notice takes the place of the grid.
  EXPECT_FALSE(ui.exists("media-import-tile"));
  EXPECT_EQ(ui.text("media-deck-notice"), "No media matches “zebra”.");
}

// Opens the picker from a field in a popover, as a form would. Using a file sets `chosen`, which
// the field also shows, and `isOnWall` stands for being live.
class MediaPickerView : public MediaTest {
 protected:
  // The model is reloaded before the click, since the click is what builds the picker's view. The
  // popover hands it the action that closes it.
  void open() {
    picker.reload();
    const ui::Button field = mediaPickerField(chosen, "Chosen", false, thumbnails, {});
    field.id("field").width(220).popover(
        [this](ui::Action close) { return mediaPickerView(picker, thumbnails, close); });
    ui.show(ui::column({.padding = 12}, field), {640, 480});
    ui.click("field");
  }

  Published<std::optional<MediaRow>> chosen;
  Published<bool> isOnWall;
  MediaPickerModel picker{core,
                          {.title = MediaPickerModel::backgroundTitle,
                           .kinds = {pb::MediaItem::MEDIA_KIND_IMAGE, pb::MediaItem::MEDIA_KIND_VIDEO},
                           .onWall = [this] { return isOnWall(); },
                           .onUse = [this](const MediaPick& pick) { return chosen.set(rowOf(pick.media)); }}};
  qlm_test::UiDriver ui;
};

TEST_F(MediaPickerView, ImportsByChooserAndByDropAndUsesADoubleClickedTile) {
  open();
  EXPECT_EQ(ui.text("media-picker-empty"), "No media yet");
  // The button has to sit low in the popover and still inside the window, which is 480 high.
  EXPECT_THAT(ui.rect("media-picker-use").bottom(), testing::AllOf(testing::Gt(400), testing::Lt(480)));
  EXPECT_FALSE(ui.isEnabled("media-picker-use"));
  ui.click("media-picker-import")
      .chooseFile(fromPath(qlm_test::make_picture(engine.folder() / "dawn.png", "0xE8A05C")));
  // Nothing is clicked in between: the imported file becomes the selection by itself, which makes
  // it usable.
  ASSERT_TRUE(ui.waitUntil([&] { return picker.canUse(); }));
  const auto first = picker.selected();
  EXPECT_TRUE(
      ui.dropFiles("media-picker-grid", {fromPath(qlm_test::make_video(engine.folder() / "stream.mp4"))}));
  EXPECT_EQ(picker.rows->size(), 2U);

  // Being live holds back imports, by button and by drop alike, but a file already in the library
  // can still be used, as the double click shows.
  isOnWall = true;
  EXPECT_EQ(ui.text("media-picker-import-held"), "Import media before going live.");
  EXPECT_FALSE(ui.dropFiles("media-picker-grid", {"/a.png"}));
  EXPECT_TRUE(showsColour(ui, thumb(first), QColor(0xE8A05C)));
  ui.screenshot("media-picker");

  ui.doubleClick(tile(first));
  EXPECT_TRUE(ui.waitForGone("media-picker"));
  EXPECT_EQ(chosen()->media, first);
}

TEST_F(MediaPickerView, ReturnNeedsAChoiceAndEscapeCancels) {
  picture("sunrise.png");
  open();
  ui.fill("media-picker-search", "zebra").press(Qt::Key_Return);
  // Read after Return, so it also shows that the picker stayed open when there was nothing to
  // choose.
  EXPECT_EQ(ui.text("media-picker-empty"), "Nothing matches “zebra”");
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitForGone("media-picker"));
  EXPECT_TRUE(picker.isFinished());
  // Escape finishes the picker without calling `onUse`.
  EXPECT_EQ(chosen(), std::nullopt);
}

}  // namespace
}  // namespace qlm
