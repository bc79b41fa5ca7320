// The model of the live console: one name over the parts that follow the engine and act on it.
// The application owns it. Main thread only.
//
//   live.state.isFrozen()                  what the wall shows
//   live.playlist.items()                  the open playlist, the live cue, cue numbers
//   live.outline.serviceRows()             the rows of the service list, with their marks
//   live.selection.select({2})             the selection, where adds land and what landed last
//   live.catalogue.openPlaylist(id)        all playlists, their names, the switcher
//   live.transport.goLive()                takes, wall acts, announcements, stage messages, playback
//   live.origin.playlistOrigin()           the row that the editor was opened from
//   live.editor.addSong(id)                every edit of the open playlist, and the edit hint
//   live.imports.importMedia(picker)       media files into the library and the playlist
#pragma once

#include <QObject>
#include <cstdint>
#include <vector>

#include "models/chrome/toast_model.h"
#include "models/live/editing/service_list_editor.h"
#include "models/live/editing/service_media_import.h"
#include "models/live/live_transport.h"

namespace qlm {

class LiveModel final : public QObject {
  // First, because the public parts are built on them.
  CoreClient& core_;
  const LiveRequests requests_{core_, onRefusal};
  Connection subscription_;

 public:
  using Ids = std::vector<std::uint64_t>;

  explicit LiveModel(CoreClient& core, Scheduler& scheduler = mainScheduler());

  RefusalHandler onRefusal;
  // The one that every model of the application shares.
  ToastModel toast;
  LiveState state;
  OpenPlaylist playlist;
  ServiceOutline outline;
  ServiceSelection selection;
  PlaylistCatalogue catalogue;
  LiveTransport transport;
  EditOrigin origin;
  ServiceListEditor editor;
  ServiceMediaImport imports;

  // After every event of the engine, whatever it says.
  Signal<> stateApplied;
  Signal<> mediaChanged;
  Signal<Ids> themesChanged;
  // Songs and shows.
  Signal<pb::LibraryChanged::Kind, Ids> documentsChanged;
  // The selection was on the cue on air and has moved with it to this row, or nothing was selected
  // when the service went live and the cue taken is selected now.
  Signal<int> selectionFollowedLive;

  // Subscribes and loads the lists; it opens no playlist.
  void start();
  void stop() { subscription_.disconnect(); }
  [[nodiscard]] bool isStarted() const { return subscription_.isConnected(); }
  [[nodiscard]] const std::deque<pb::Request>& sentRequests() const { return requests_.sentRequests(); }

  void apply(const pb::Event& event);
  void reloadRecentScripture();
  void reloadStageMessage();

 private:
  void applyLiveState(const pb::LiveStateChanged& event);
  void applyLibraryChange(const pb::LibraryChanged& event);
  void moveSelectionWithCue(int fromRow);
  // So that the preview queue shows what the next advance will fire.
  void selectCueTaken();
};

}  // namespace qlm
