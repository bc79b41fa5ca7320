/*
 * Checks how media files get into an open playlist, using a sample service in a test engine. Each
 * test hands the importer a function that yields file paths, then reads the outcome from the
 * playlist rows, the selection and the editor's hint. Changes to the rows are awaited with
 * eventually(), since the list can catch up after the call has returned.
 */
#include <fstream>

#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/models/live_test.h"

namespace qlm {
namespace {

using qlm_test::eventually;

class ServiceMediaTest : public LiveTest {
 protected:
  ServiceMediaTest() : LiveTest(Bibles::bundled) {
    EXPECT_TRUE(live.catalogue.openPlaylist(sample.playlist));
  }

  QString picture(const std::string& colour) {
    return fromPath(qlm_test::make_picture(engine.folder() / (colour + ".png"), colour));
  }

  // Built after the LiveTest base and before the constructor body, which needs its playlist id to
  // open the playlist.
  const qlm_test::SampleService sample = qlm_test::add_sample_service(engine);
};

TEST_F(ServiceMediaTest, InsertsWhatCouldBeImportedAndNamesTheRest) {
  const std::filesystem::path notes = engine.folder() / "notes.txt";
  std::ofstream(notes) << "Not a picture";
  live.selection.select({0});
  const auto ids = live.imports.importAndInsertMediaIds(
      [&] { return QStringList{picture("red"), fromPath(notes), picture("blue")}; });
  ASSERT_TRUE(ids);
  // Two of the three files get in. They land below the selected row 0, so they are looked for at
  // rows 1 and 2, in the order given.
  ASSERT_TRUE(eventually([&] { return live.playlist.rowCount() == 10; }));
  EXPECT_EQ(*ids,
            (std::vector{live.playlist.item(1)->mediaId.value(), live.playlist.item(2)->mediaId.value()}));
  EXPECT_EQ(live.editor.editHint(), "Couldn't import notes.txt (not a picture, video or sound).");
  EXPECT_EQ(undo(), "Add media");

  // A path of a single space yields no media, yet still leaves a hint.
  EXPECT_FALSE(live.imports.importAndInsertMedia([] { return QStringList{" "}; }));
  EXPECT_TRUE(live.editor.editHint());
}

TEST_F(ServiceMediaTest, AReplacedFileKeepsItsRowSelected) {
  constexpr int pictureRow = 4;
  live.selection.select({pictureRow});
  const auto replacement = live.imports.importReplacementMedia([&] { return QStringList{picture("red")}; });
  ASSERT_TRUE(live.editor.replaceMedia(pictureRow, sample.picture, "Replace file",
                                       [&](auto& settings) { settings.set_media(replacement.value()); }));
  // The media id changes while the row stays, so the selection is read only once the update has
  // arrived.
  ASSERT_TRUE(eventually([&] { return live.playlist.item(pictureRow)->mediaId == replacement; }));
  EXPECT_EQ(live.selection.selectedRows(), RowSet{pictureRow});
}

TEST_F(ServiceMediaTest, NothingIsImportedWhileTheServiceIsOnTheWall) {
  fire(1);
  bool wasAsked = false;
  EXPECT_FALSE(live.imports.importMedia([&] {
    wasAsked = true;
    return QStringList();
  }));
  // The refusal must come before the function is called, not after files have been chosen.
  EXPECT_FALSE(wasAsked);
  EXPECT_EQ(live.editor.editHint(), "Import media before going live.");
}

}  // namespace
}  // namespace qlm
