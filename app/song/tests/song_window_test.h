// The fixture of the song page's tests: a hymn on a real engine, open in a window of its own.
#pragma once

#include <QTextEdit>

#include "app/song/song_editor_presenter.h"
#include "models/song/editor/song_editor_view_model.h"
#include "tests/support/models/model_test.h"
#include "tests/support/ui/driver.h"

namespace qlm_test {

// The destructor fails any test that leaves an entry in `refusals`, so a test that provokes a
// refusal has to empty that list before it ends.
class SongWindowTest : public ModelTest {
 protected:
  static inline const QString hymn =
      "Verse\nWhen peace like a river attendeth my way\nWhen sorrows like sea billows roll\n\n"
      "Chorus\nIt is well with my soul\n\nVerse\nThough Satan should buffet\n\nThough trials should come";

  SongWindowTest() { songs.onRefusal = recordRefusals(); }
  ~SongWindowTest() override { EXPECT_TRUE(refusals.empty()); }

  void openWindow() { ui.activate(&songs.open(id).window()); }
  void openHymn() {
    editor->properties.setTitle("It Is Well");
    editor->lyrics.pasteSheet(hymn);
    // Clears any notice left by the paste, so that a test looking for one starts from none.
    editor->lyrics.notice = std::nullopt;
    openWindow();
  }

  QTextEdit& words() { return *qobject_cast<QTextEdit*>(ui.widget("song-editor-words")); }
  pb::Song stored() { return engine.call<pb::GetSongRequest>("song: {}", id).song(); }

  UiDriver ui;
  // Members are initialised in the order they are declared: the song must be in the engine, and
  // `id` set, before `acquire(id)` below asks for its editor. The constructor's body, which sets
  // `onRefusal`, runs after all of them.
  const std::uint64_t id = add_song(engine, message<pb::Song>("title: ''"));
  qlm::SongEditorPresenter songs{core};
  std::shared_ptr<qlm::SongEditorViewModel> editor = songs.acquire(id);
};

}  // namespace qlm_test
