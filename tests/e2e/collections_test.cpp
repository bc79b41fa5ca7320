// Collection files reaching the real program: named at launch, handed over by a second copy, and
// imported into a library of its own.
#include <gtest/gtest.h>

#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/media_fixtures.h"

namespace qlm_test {
namespace {

// Sunday, its song and a picture, written as a collection by a library elsewhere.
std::pair<QString, std::uint64_t> sundayCollection(const TestCore& elsewhere) {
  const auto picture = make_picture(elsewhere.folder() / "dawn.png", "orange");
  const auto media = elsewhere.call<pb::ImportMediaRequest>("source_paths: '{}'", picture.string()).imported(0).media();
  pb::PlaylistItem backdrop;
  backdrop.mutable_media()->set_media(media);
  backdrop.mutable_media()->set_layer(pb::LAYER_KIND_BACKGROUND);
  const auto playlist = add_playlist(elsewhere, "Sunday", {song_item(add_song(elsewhere, "Amazing Grace")), backdrop});
  const auto path = elsewhere.folder() / "Sunday.qlmcollection";
  const auto job = elsewhere.call<pb::ExportDocumentRequest>("documents { playlist: {} } destination_path: '{}'",
                                                               playlist, path.string())
                       .job();
  elsewhere.events().wait_for_job(job);
  return {qlm::fromPath(path), playlist};
}

TEST(CollectionFiles, OneNamedAtLaunchAndOneHandedOverBySecondCopyBothReachThePreview) {
  const TestCore elsewhere;
  const auto [file, playlist] = sundayCollection(elsewhere);
  TestCore home(TestCore::Start::closed);

  RunningProgram program(home, {}, {file});
  program.waitForWindow();
  RemoteDriver ui(program);
  ASSERT_TRUE(ui.waitForText("collection-import-headline", "2 new")) << qlm::utf8(program.log());
  ui.screenshot("collection-at-launch");
  ui.click("collection-import-confirm");
  ASSERT_TRUE(ui.waitForGone("collection-import-sheet"));
  // The playlist's file is written when the import job ends, which may be a little after the sheet goes.
  ASSERT_TRUE(eventually([&] {
    try {
      return std::filesystem::exists(document_file(home, "playlists", playlist));
    } catch (const std::exception&) {
      return false;
    }
  }));

  // A second copy gives the file to this one and leaves at once.
  RunningProgram second(home, {}, {file});
  EXPECT_EQ(second.waitForExit(), 0) << qlm::utf8(second.log());
  ASSERT_TRUE(ui.waitForText("collection-import-headline", "Everything in it is already here"));
  ui.press("Escape");
  program.press("ctrl+q");
  EXPECT_EQ(program.waitForExit(), 0) << qlm::utf8(program.log());
}

}  // namespace
}  // namespace qlm_test
