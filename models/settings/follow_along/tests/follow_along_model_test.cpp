// The follow-along show over a real engine: made once and remembered, added at the top of a
// playlist, and taken back by the toast only while the addition is the playlist's last step.
#include "models/settings/follow_along/follow_along_model.h"

#include <gmock/gmock.h>

#include "models/chrome/toast_model.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/models/model_test.h"

namespace qlm {
namespace {

// Gives each test an engine with one playlist, "Sunday", that holds one song. An item count of 1
// therefore means that the show is absent, and 2 that it was added.
class FollowAlong : public qlm_test::ModelTest {
 protected:
  FollowAlong() {
    sunday =
        qlm_test::add_playlist(engine, "Sunday", {qlm_test::song_item(qlm_test::add_song(engine, "Hymn"))});
  }

  // The lambdas read the fixture when they are called, so they see the id that the constructor's
  // body sets after the model is built. insertAtTop is left empty, so additions here go through
  // add().
  FollowAlongModel::Callbacks callbacks() {
    return {.openPlaylist = [this] { return open; },
            .playlists =
                [this] {
                  pb::ListPlaylistsResponse::PlaylistSummary summary;
                  summary.set_playlist(sunday);
                  summary.set_name("Sunday");
                  summary.set_service_date(30000);
                  return std::vector{summary};
                },
            .insertAtTop = {},
            .now = [] { return std::int64_t(29999) * 86400; }};
  }

  pb::Playlist playlist() const {
    return engine.call<pb::GetPlaylistRequest>("playlist: {}", sunday).playlist();
  }

  std::uint64_t sunday = 0;
  std::optional<FollowAlongModel::OpenPlaylist> open;
  ToastModel toast;
  // Declared after the toast and the open playlist, since members are built in this order and the
  // model takes the toast's address.
  FollowAlongModel model{core, callbacks(), &toast};
  const QString link = "https://web.example/j/HOPE";
};

TEST_F(FollowAlong, TheShowIsMadeOnceWithItsCodeAndLandsAtTheTopOfThePlaylist) {
  EXPECT_FALSE(model.target());
  const auto coming = model.comingPlaylists();
  ASSERT_EQ(coming.size(), 1U);
  EXPECT_EQ(coming[0].name, "Sunday");

  // The spaces around the name must not reach the slide.
  model.add(sunday, link, "  Grace Church ");
  ASSERT_EQ(model.notice(), std::nullopt) << utf8(*model.notice());
  EXPECT_EQ(model.buttonTitle(), "✓ In Sunday");
  const auto items = playlist().items();
  ASSERT_EQ(items.size(), 2);
  const std::uint64_t show = items[0].show().show();
  const auto made = engine.call<pb::GetShowRequest>("show: {}", show).show();
  EXPECT_EQ(made.title(), "Follow along");
  ASSERT_EQ(made.slides_size(), 1);
  EXPECT_EQ(made.slides(0).elements(0).text().content().static_text(), "Scan to follow along\nGrace Church");
  EXPECT_EQ(made.slides(0).elements(1).qr().url(), utf8(link));
  const auto settings = engine.call<pb::GetSettingsRequest>().settings();
  EXPECT_EQ(settings.at(FollowAlongModel::settingsKey), std::to_string(show));

  // A second use finds the same show already there and writes nothing.
  model.add(sunday, "https://web.example/j/JOY", "");
  EXPECT_EQ(playlist().items_size(), 2);
  const auto updated = engine.call<pb::GetShowRequest>("show: {}", show).show();
  // The same slide id with a new link shows that the slide was updated in place.
  EXPECT_EQ(updated.slides(0).id(), made.slides(0).id());
  EXPECT_EQ(updated.slides(0).elements(1).qr().url(), "https://web.example/j/JOY");
}

TEST_F(FollowAlong, TheToastsUndoTakesBackTheAdditionOnlyWhileItIsTheLastStep) {
  model.add(sunday, link, "");
  ASSERT_EQ(playlist().items_size(), 2);
  toast.undo();
  EXPECT_EQ(playlist().items_size(), 1);
  EXPECT_EQ(model.buttonTitle(), "Add to playlist");

  // The show is still remembered, but the playlist no longer holds it, so it is added again.
  model.add(sunday, link, "");
  ASSERT_EQ(playlist().items_size(), 2);
  // The operator edits the playlist after the addition: the toast leaves that edit alone.
  pb::ApplyEditRequest edit;
  edit.mutable_document()->set_playlist(sunday);
  // Setting the list to the hymn alone removes the show, as an edit of its own on top of the
  // addition.
  auto& items = *edit.add_ops()->mutable_set_playlist_items()->mutable_items();
  *items.Add() = playlist().items(1);
  edit.set_label("Remove the show");
  engine.call(edit);
  toast.undo();
  // Had the toast undone the later edit, the show would be back and the count 2.
  EXPECT_EQ(playlist().items_size(), 1);
  EXPECT_TRUE(playlist().items(0).has_song());
}

// An empty link stops before any request, so no setting appears; with a link the show is
// remembered while the playlist keeps its one song.
TEST_F(FollowAlong, NothingHappensWithoutALink) {
  model.saveToShows("", "");
  EXPECT_EQ(engine.call<pb::GetSettingsRequest>().settings().count(FollowAlongModel::settingsKey), 0U);
  model.saveToShows(link, "");
  EXPECT_EQ(engine.call<pb::GetSettingsRequest>().settings().count(FollowAlongModel::settingsKey), 1U);
  EXPECT_EQ(playlist().items_size(), 1);
}

}  // namespace
}  // namespace qlm
