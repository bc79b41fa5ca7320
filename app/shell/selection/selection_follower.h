// Where the selections of the navigator's lists meet. The lists never call each other: each reports
// here, and in the editor mode the item opens in the editor column while the other lists let go of
// theirs. The application owns it; main thread only.
#pragma once

#include <QString>
#include <map>

#include "app/shell/selection/inline_editors.h"
#include "models/chrome/window_chrome.h"

namespace qlm {

class SelectionFollower final : public QObject {
 public:
  using Id = std::uint64_t;

  // It switches the mode itself only for `openInPrepare`.
  SelectionFollower(Published<WindowMode>& mode, LiveModel& live, EditorSurfaceModel& surface);

  InlineEditors editors;
  // The editor has moved to something else: every library list but this one drops its selection.
  // What the lists report meanwhile is not followed.
  Signal<std::optional<LibraryKind>> selectionMoved;
  // An item was opened from outside its list, which should now select it.
  Signal<PlaylistMember> itemOpened;
  // An item that was open has been closed; its list should not go on selecting it.
  Signal<PlaylistMember> itemClosed;
  // Songs open in a window of their own in the console mode.
  std::function<void(Id song)> openSongWindow;

  // The lists report in both modes, so that a switch to the editor knows what to open.
  void followServiceSelection(int row);
  void followServiceSelectionCleared();
  // For the songs, the passages and the shows; nothing for no selection.
  void followLibrarySelection(LibraryKind list, std::optional<Id> id);
  void openLibraryMedia(Id media);

  // A song that was found by name, one that has just been made, and that of the selected cue.
  void openSong(Id song);
  void openNewSong(Id song);
  void openSongOfSelectedRow(Id song);
  // A show just made: it opens in the editor with its words ready for typing.
  void openNewShow(Id show);
  // Switches to the editor mode first.
  void openInPrepare(const PlaylistMember& item);
  void closeDocument();
  // For an item that has gone to the trash.
  void closeIfShowing(const PlaylistMember& item);

  // The one selected row, while the service list drives the editor.
  [[nodiscard]] std::optional<int> openedRow() const;
  [[nodiscard]] bool isShowingMediaEditor() const;

 private:
  [[nodiscard]] bool isFollowing() const { return mode_() == WindowMode::prepare && !isMovingSelection_; }
  void followMode(WindowMode mode);
  bool openRow(int row, const ServiceListItemNode& item);
  bool openLibraryItem(LibraryKind list, Id id);
  // Answers whether it opened in the editor column.
  bool openSongAnywhere(Id song);
  void showSurface();
  void moveToRow(int row);
  void moveSelection(std::optional<EditorOrigin> origin, std::optional<LibraryKind> keeping = std::nullopt);

  Published<WindowMode>& mode_;
  LiveModel& live_;
  EditorSurfaceModel& surface_;
  std::optional<LibraryKind> driver_;
  std::map<LibraryKind, std::optional<Id>> librarySelections_;
  bool isMovingSelection_ = false;
};

}  // namespace qlm
