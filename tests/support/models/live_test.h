// A started live model over a real engine, with short ways to make playlists and read the list.
#pragma once

#include <QStringList>

#include "core/qlm-base/overloaded.h"
#include "models/live/live_model.h"
#include "tests/support/models/model_test.h"

namespace qlm {

// "[Worship] A B": sections in brackets, items by title.
inline QString describe(const std::vector<ServiceListRowNode>& rows) {
  QStringList words;
  for (const ServiceListRowNode& row : rows) {
    words << qlm_base::match(
        row,
        [](const ServiceListSectionNode& section) { return qformat("[{}]", section.groupPath.join('/')); },
        [](const ServiceItem& item) { return item->hint.value_or(item->displayTitle()); });
  }
  return words.join(' ');
}

class LiveTest : public qlm_test::ModelTest {
 protected:
  explicit LiveTest(Bibles bibles = Bibles::none) : ModelTest(bibles) {
    live.onRefusal = recordRefusals();
    live.start();
  }

  // A new song of two slides.
  pb::PlaylistItem song(std::string_view title) {
    return qlm_test::song_item(qlm_test::add_song(engine, title));
  }

  std::uint64_t open(std::string_view name, const std::vector<pb::PlaylistItem>& items) {
    const std::uint64_t playlist = qlm_test::add_playlist(engine, name, items);
    EXPECT_TRUE(live.catalogue.openPlaylist(playlist));
    EXPECT_TRUE(qlm_test::eventually([&] { return live.catalogue.currentPlaylistName() == qs(name); }));
    return playlist;
  }

  testing::AssertionResult shows(const QString& rows) {
    if (qlm_test::eventually([&] { return describe(live.outline.serviceRows()) == rows; })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the list shows " << utf8(describe(live.outline.serviceRows()));
  }

  [[nodiscard]] bool isOnAir(int item, int slide) {
    return qlm_test::eventually([&] { return live.outline.onAirRow() == LivePosition{item, slide}; });
  }

  void fire(int row) {
    live.transport.trigger(*live.playlist.item(row));
    EXPECT_TRUE(isOnAir(row, 0));
  }

  // Answers the label of the step.
  QString undo() {
    return qs(engine.call<pb::UndoRequest>("document { playlist: {} }", live.playlist.playlistId()).label());
  }

  LiveModel live{core, clock};
};

}  // namespace qlm
