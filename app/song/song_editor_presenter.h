// Where the application enters song editing. It keeps one model for each song that is open, so that
// the editor column and the song's own window share their state and their undo history, and it owns
// those windows. The application owns the one instance; main thread only.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/song/song_editor_window.h"

namespace qlm {

class SongEditorPresenter final : public QObject {
 public:
  using Id = std::uint64_t;

  explicit SongEditorPresenter(CoreClient& core) : core_(core) {}

  RefusalHandler onRefusal;
  std::function<void(Id song, const QString& title)> onTitleEdited;
  // Puts a song at the end of a playlist, and answers whether it did.
  std::function<bool(Id song, Id playlist)> playlistWriter;
  // Opens the theme editor on a theme, and answers whether it did.
  std::function<bool(Id theme)> openThemeEditor;
  // Every open song follows these two.
  Published<PlaylistTarget> playlistTarget;
  Published<ServiceMembership> playlistMembership;

  // The song's model, started. It lives until the last holder lets go.
  [[nodiscard]] std::shared_ptr<SongEditorViewModel> acquire(Id song);
  // The same as the subject of a page, perhaps on one of its arrangements. Null if it cannot be read.
  [[nodiscard]] EditorPageModel::Subject present(Id song, std::optional<int> arrangement = std::nullopt);
  // Null unless the song is open somewhere.
  [[nodiscard]] std::shared_ptr<SongEditorViewModel> openModel(Id song) const;

  // Brings up the song's own window.
  SongEditorWindowController& open(Id song);
  // The song window that has the keyboard, if any.
  [[nodiscard]] SongEditorWindowController* keyController();

  // Hands a song that was just made its title, now or when it is first shown.
  void beginNewSongOnOpen(Id song, const QString& title);

  // Closes the windows, and the models stop following the engine.
  void stop();

 private:
  void connectModel(SongEditorViewModel& model);

  CoreClient& core_;
  std::map<Id, std::weak_ptr<SongEditorViewModel>> models_;
  std::map<Id, SongEditorWindowController> windows_;
  std::map<Id, QString> newSongOwed_;
};

}  // namespace qlm
