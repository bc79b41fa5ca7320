// The media models over a real engine and real files, joined as the application joins them.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>

#include "models/media/editor/media_editor_model.h"
#include "models/media/media_deck_model.h"
#include "models/media/media_optimizer.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/media/playability_checker.h"
#include "platform/clock_text.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/models/live_test.h"

namespace qlm {

constexpr std::uint64_t operator""_ms(unsigned long long count) { return count * nsPerMs; }

// Keyframes so far apart that it may stutter.
inline const qlm_test::VideoRecipe sparseKeyframes{.colours = {6, "red"}, .keyframe_interval = 900};

class MediaTest : public LiveTest {
 protected:
  MediaTest() {
    deck.toast = optimizer.toast = checker.toast = &live.toast;
    editor.optimizer = &optimizer;
    live.playlist.resolved.connect(&editor, [this] { showAgain(); });
    live.mediaChanged.connect(&editor, [this] {
      editor.forgetCatalogue();
      showAgain();
    });
  }

  std::uint64_t picture(const std::string& name, const std::string& colour = "red", int width = 160,
                        int height = 90) {
    return qlm_test::add_media(engine, qlm_test::make_picture(engine.folder() / name, colour, width, height));
  }

  std::uint64_t sound(const std::string& name, double seconds = 2) {
    return qlm_test::add_media(engine, qlm_test::make_sound(engine.folder() / name, seconds));
  }

  // A second each of red, lime and blue unless told otherwise; not yet checked.
  std::uint64_t video(const std::string& name, const qlm_test::VideoRecipe& recipe = {}) {
    return qlm_test::add_media(engine, qlm_test::make_video(engine.folder() / name, recipe));
  }

  std::uint64_t damagedVideo(const std::string& name) {
    std::ofstream(engine.folder() / name) << "\x1A\x45\xDF\xA3 is how a Matroska file begins: " << name;
    return qlm_test::add_media(engine, engine.folder() / name);
  }

  // The full hash runs as a job after the import answers; until it ends the file is "Hashing".
  void waitUntilHashed(std::initializer_list<std::uint64_t> files) {
    ASSERT_TRUE(qlm_test::eventually([&] {
      return std::ranges::all_of(
          files, [&](auto file) { return rowOf(file).status == pb::MediaItem::MEDIA_STATUS_OK; });
    }));
  }

  void checkVideos() {
    checker.checkNew();
    ASSERT_TRUE(qlm_test::eventually([&] { return checker.isIdle(); }));
  }

  [[nodiscard]] MediaRow rowOf(std::uint64_t media) const {
    return MediaRow(engine.call<pb::GetMediaRequest>("media: {}", media).media());
  }

  // Opens a playlist of these files, with the first in the editor.
  void edit(const std::vector<std::uint64_t>& files) {
    std::vector<pb::PlaylistItem> items;
    for (const auto file : files) items.push_back(qlm_test::media_item(file));
    open("Sunday", items);
    showRow(0);
  }

  void showRow(int row) { editor.show(*live.playlist.item(row), row); }

  [[nodiscard]] MediaItemRef storedItem(int row = 0) const {
    return live.playlist.readStoredItems()->at(row).media();
  }

  [[nodiscard]] QString toastText() const {
    return live.toast.current() ? live.toast.current()->text() : QString();
  }

  MediaDeckModel deck{core};
  MediaThumbnailLoader thumbnails{fromPath(engine.root()),
                                  qs(engine.call<pb::GetCacheDirRequest>().cache_dir())};
  MediaOptimizer optimizer{core};
  PlayabilityChecker checker{core};
  MediaEditorModel editor{core, live};

 private:
  void showAgain() {
    if (editor.isLibrary()) editor.showLibrary(*editor.mediaId());
    if (editor.row() && live.playlist.item(*editor.row())) showRow(*editor.row());
  }
};

}  // namespace qlm
