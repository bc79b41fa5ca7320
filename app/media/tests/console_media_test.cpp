// Media in the whole application: from the dock, through the editor, to the audience's screen.
#include "app/media/tests/media_view_test.h"
#include "tests/support/app/outputs_app_test.h"
#include "tests/support/outputs/room_recorder.h"

namespace qlm {
namespace {

using namespace qlm_test;

// Starts the whole application on a playlist already stored in the engine, and finds deck tiles by
// file name, since their ids hold media numbers that a test does not know beforehand.
class ConsoleMedia : public OutputsAppTest {
 protected:
  void launchWith(const std::vector<pb::PlaylistItem>& items) {
    const std::uint64_t playlist = add_playlist(engine, "Sunday", items);
    launchWithOutput();
    ASSERT_TRUE(live().catalogue.openPlaylist(playlist));
    ui.click("mode-prepare");
  }

  void showDeck() { ui.click("companion-dock-pill-media"); }
  [[nodiscard]] const std::vector<MediaRow>& rows() const { return app().models.mediaDeck->rows(); }
  // A name not in the deck yet gives a default row, so a wait can ask for a file before it has
  // arrived.
  [[nodiscard]] MediaRow file(const QString& name) const {
    const auto found = std::ranges::find(rows(), name, &MediaRow::name);
    return found == rows().end() ? MediaRow() : *found;
  }
  // The number is looked up when the target is made, so the file must be in the deck by then.
  [[nodiscard]] Target part(const char* kind, const QString& name) const {
    return qformat("media-{}-{}", kind, file(name).media);
  }
  // Reads what was stored, not what the editor shows. The playlist needs a first item for this.
  [[nodiscard]] MediaItemRef storedItem() const { return live().playlist.readStoredItems()->at(0).media(); }
};

TEST_F(ConsoleMedia, FilesComeInByChooserAndByDropAndAreChecked) {
  launchWith({});
  showDeck();
  ui.click("media-import-tile").chooseFile(fromPath(make_picture(engine.folder() / "dawn.png", "blue")));
  ASSERT_TRUE(ui.waitUntil([&] { return rows().size() == 1; }));
  EXPECT_TRUE(showsColour(ui, part("thumb", "dawn.png"), Qt::blue));

  ASSERT_TRUE(ui.dropFiles("media-import-tile",
                           {fromPath(make_video(engine.folder() / "sparse.mp4", sparseKeyframes)),
                            fromPath(make_video(engine.folder() / "film.mkv")),
                            fromPath(make_sound(engine.folder() / "bell.wav"))}));
  // The three files of the one drop settle differently: the video with sparse key frames plays
  // with a warning, the film is ready and the sound is playable.
  ASSERT_TRUE(ui.waitUntil([&] {
    // A sound needs no check, but like every file it is held back until its hash is whole.
    return file("sparse.mp4").showsMayStutter() &&
           file("film.mkv").playState == pb::MediaPlayability::STATE_READY && file("bell.wav").isPlayable();
  }));
  EXPECT_TRUE(showsColour(ui, part("thumb", "sparse.mp4"), Qt::red));

  ui.click(part("tile", "sparse.mp4"));
  ASSERT_TRUE(ui.waitFor("media-editor-callout-optimize"));
  ui.screenshot("console-media-library");
  ui.click("media-editor-callout-optimize");
  EXPECT_TRUE(ui.waitFor("media-editor-callout-use-original"));
  // The warning has to leave the deck's row as well, not just the editor's callout.
  EXPECT_TRUE(ui.waitUntil([&] { return file("sparse.mp4").statusText.isEmpty(); }));
}

// Follows trim, loop, fit and volume from the editor to the stored item, and then to the colours
// on the wall and the sound in the room.
TEST_F(ConsoleMedia, TheOutputObeysWhatTheEditorSets) {
  const RoomRecorder room;
  launchWith({media_item(
      add_media(engine, make_video(engine.folder() / "square.mp4", {.width = 90, .sound = steady_tone})))});
  ui.click("console-playlist-item-0");
  ASSERT_TRUE(ui.waitFor("media-editor-player"));
  ui.click(Target("media-editor-trim").at(0.4, 0.5)).press(Qt::Key_I);
  EXPECT_NEAR(static_cast<double>(storedItem().in_point_ns()), 1.2e9, 0.02e9);
  // The large step back takes the in point from about 1.2 s to under 0.3 s. The undo after it must
  // restore 1.2 s, which leaves 3.0 − 1.2 = 1.8 s to play.
  ui.click("media-editor-trim-in").press(Qt::SHIFT | Qt::Key_Left);
  EXPECT_LT(storedItem().in_point_ns(), 300_ms);
  ASSERT_TRUE(
      app().core.ask(message<pb::UndoRequest>("document { playlist: {} }", live().playlist.playlistId())));
  EXPECT_TRUE(ui.waitForText("media-editor-trim-summary", "0:01.2 → 0:03.0 · plays 0:01.8"));
  ui.click(labelled("↻ Loop")).click(labelled("Fill"));
  ui.screenshot("console-media-video");

  // Red is the first second, which the trim leaves out.
  live().transport.trigger(*live().playlist.item(0));
  // Notes a colour when it differs from the last one noted. From 1.2 s the wall turns green, then
  // blue, and the third entry can come only from the loop: green if it returns to the in point,
  // red if it went back to the start of the file.
  QList<QColor> seen;
  ASSERT_TRUE(ui.waitUntil([&] {
    for (const QColor colour : {Qt::red, Qt::green, Qt::blue}) {
      if (is_near(wallColour(), colour) && !seen.endsWith(colour)) seen << colour;
    }
    return seen.size() >= 3;
  }));
  EXPECT_THAT(seen, testing::Not(testing::Contains(QColor(Qt::red))));
  EXPECT_TRUE(ui.waitUntil([&] { return room.isLoud(); }));

  ui.drag(Target("media-editor-volume").at(0.95, 0.5), Target("media-editor-volume").at(0.12, 0.5));
  // The item has a volume of its own only after the drag is stored, so triggering waits for that.
  ASSERT_TRUE(ui.waitUntil([&] { return live().playlist.item(0)->mediaRef->has_volume(); }));
  live().transport.trigger(*live().playlist.item(0));
  // The layer on air must carry exactly the stored volume; the room then falls below what the
  // recorder counts as loud.
  EXPECT_TRUE(ui.waitUntil([&] {
    return std::ranges::any_of(live().state.layers(), [&](const LiveLayerSnapshot& layer) {
      return layer.playhead && layer.playhead->volume == storedItem().volume();
    });
  }));
  EXPECT_TRUE(ui.waitUntil([&] { return !room.isLoud(); }));
}

TEST_F(ConsoleMedia, AMissingFileIsShownAsSuchAndReplaced) {
  std::filesystem::create_directory(engine.root() / "Drop");
  const auto file = make_picture(engine.root() / "Drop/dawn.png");
  // The folder is watched from here on, and the picture in it enters the library without an
  // import.
  engine.call<pb::AddHotFolderRequest>("path_hint: 'Drop'");
  ASSERT_TRUE(wait_for([&] { return engine.call<pb::ListMediaRequest>().media_size() == 1; }));
  launchWith({media_item(engine.call<pb::ListMediaRequest>().media(0).id())});
  showDeck();
  // Removed after the launch, so the running deck has to notice the loss by itself.
  std::filesystem::remove(file);
  ASSERT_TRUE(ui.waitUntil([&] { return ui.value(part("tile", "dawn.png")) == "Missing"; }));
  ui.screenshot("console-media-missing");

  ui.click("console-playlist-item-0").click("media-editor-file");
  ui.click("media-editor-replace-file")
      .chooseFile(fromPath(make_picture(engine.folder() / "noon.png", "blue")));
  EXPECT_TRUE(ui.waitForText("media-editor-title", "noon"));
  // The title alone could change without the file; the blue picture shows that the new one is
  // really used.
  EXPECT_TRUE(showsColour(ui, "media-preview-picture", Qt::blue));
}

}  // namespace
}  // namespace qlm
