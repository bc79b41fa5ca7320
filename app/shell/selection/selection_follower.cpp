/*
 * Decides what the editor column shows, from the service list's selection, the library lists, the
 * window mode and direct requests to open something. driver_ names the library list that last took
 * charge and is empty when the service list has it. A document is opened first and moveSelection
 * called after, because opening a new one clears the origin that moveSelection publishes.
 * isMovingSelection_ is raised while that call sends its signal.
 */
#include "app/shell/selection/selection_follower.h"

#include <QScopedValueRollback>

#include "models/editor/page/editor_page_document.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/live/live_model.h"

namespace qlm {

using Kind = PlaylistMember::Kind;

SelectionFollower::SelectionFollower(Published<WindowMode>& mode, LiveModel& live,
                                     EditorSurfaceModel& surface)
    : editors(live, surface), mode_(mode), live_(live), surface_(surface) {
  mode.onChange(this, [this](WindowMode next) { followMode(next); });
}

void SelectionFollower::followServiceSelection(int row) {
  const ServiceItem item = live_.playlist.item(row);
  // Opening comes last in the test and before the reset, so a row that cannot be opened leaves the
  // driving list in charge.
  if (!isFollowing() || !item || !openRow(row, *item)) return;
  driver_.reset();
  moveToRow(row);
}

void SelectionFollower::followServiceSelectionCleared() {
  // While a library list drives, clearing the service selection leaves the column as it is.
  if (isFollowing() && !driver_) showSurface();
}

void SelectionFollower::followLibrarySelection(LibraryKind list, std::optional<Id> id) {
  // Recorded even when not following, so that followMode can open it later.
  librarySelections_[list] = id;
  if (!isFollowing()) return;
  if (id) {
    driver_ = list;
    if (openLibraryItem(list, *id)) moveSelection(EditorOrigin{list}, list);
  } else if (driver_ == list) {
    // Only the list in charge may empty the column. The origin is reset separately because
    // closeInline does nothing when no document is open.
    editors.closeInline();
    editors.resetOrigin();
  }
}

void SelectionFollower::openLibraryMedia(Id media) {
  // If the surface refuses the media, the open document stays.
  if (!isFollowing() || !surface_.showLibraryMedia(media)) return;
  editors.closeInline();
  moveSelection(EditorOrigin{LibraryKind::media}, LibraryKind::media);
  // moveSelection lowered its own guard on return, so it is raised again for this signal.
  const QScopedValueRollback moving(isMovingSelection_, true);
  itemOpened.emit({Kind::media, media});
}

void SelectionFollower::openSong(Id song) {
  if (openSongAnywhere(song)) moveSelection(EditorOrigin{LibraryKind::songs});
}

void SelectionFollower::openNewSong(Id song) {
  if (openSongAnywhere(song)) moveSelection(std::nullopt);
}

void SelectionFollower::openNewShow(Id show) {
  mode_ = WindowMode::prepare;
  if (editors.showShowInline(show, true)) moveSelection(std::nullopt);
}

void SelectionFollower::openSongOfSelectedRow(Id song) {
  if (!openSongAnywhere(song) || live_.selection.selectedRows->size() != 1) return;
  // Must precede openedRow, which answers nothing while a library list drives. With the check for
  // exactly one selected row above, the result can be dereferenced.
  driver_.reset();
  moveToRow(*openedRow());
}

void SelectionFollower::openInPrepare(const PlaylistMember& item) {
  mode_ = WindowMode::prepare;
  // Media returns early because openLibraryMedia sends itemOpened itself.
  if (item.kind == Kind::media) return openLibraryMedia(item.id);
  if (item.kind == Kind::passage) editors.showPassageInline(item.id);
  if (item.kind == Kind::song) editors.showSongInline(item.id);
  if (item.kind == Kind::show) editors.showShowInline(item.id);
  itemOpened.emit(item);
}

void SelectionFollower::closeDocument() {
  if (!editors.document()) return;
  // Copied before closing, because the document may end with its presenter.
  const PlaylistMember closing = editors.document()->pageMember();
  editors.closeInline();
  itemClosed.emit(closing);
}

void SelectionFollower::closeIfShowing(const PlaylistMember& item) {
  if (item.kind == Kind::media && surface_.libraryMediaId() == item.id) showSurface();
  if (editors.isShowing(item)) closeDocument();
}

std::optional<int> SelectionFollower::openedRow() const {
  const RowSet& rows = live_.selection.selectedRows();
  return !driver_ && rows.size() == 1 ? std::optional(*rows.begin()) : std::nullopt;
}

bool SelectionFollower::isShowingMediaEditor() const {
  return mode_() == WindowMode::prepare && !editors.subject() && surface_.surface() == EditorSurface::media;
}

void SelectionFollower::followMode(WindowMode mode) {
  // Leaves driver_ and the recorded library selections untouched, so leaving live mode can restore
  // what was open.
  if (mode == WindowMode::live) return showSurface();
  if (driver_) {
    // If that list's selection was cleared in the meantime, the recorded value is empty and this
    // call closes the document.
    followLibrarySelection(*driver_, librarySelections_[*driver_]);
  } else if (const auto row = openedRow()) {
    followServiceSelection(*row);
  }
  surface_.refresh();
}

bool SelectionFollower::openRow(int row, const ServiceListItemNode& item) {
  // An item the surface does not pick falls through to the ids below, and the answer is false when
  // none is set.
  const bool isPicked = (item.kind == pb::ITEM_KIND_MEDIA && surface_.pickMedia(row)) ||
                        (item.kind == pb::ITEM_KIND_PLACEHOLDER && surface_.pickPlaceholder(row));
  if (isPicked) {
    // The surface shows only while no document is open.
    editors.closeInline();
    return true;
  }
  if (item.showId) return openLibraryItem(LibraryKind::shows, *item.showId);
  if (item.passageId) return editors.showPassageInline(*item.passageId, live_.playlist.playlistId());
  return item.songId && editors.showSongInline(*item.songId, item.pinnedArrangement);
}

bool SelectionFollower::openLibraryItem(LibraryKind list, Id id) {
  if (list == LibraryKind::songs) return editors.showSongInline(id);
  if (list == LibraryKind::scripture) return editors.showPassageInline(id);
  return editors.showShowInline(id);
}

bool SelectionFollower::openSongAnywhere(Id song) {
  if (mode_() == WindowMode::prepare) return editors.showSongInline(song);
  if (openSongWindow) openSongWindow(song);
  // A song in its own window also answers false, so callers leave the selection and origin alone.
  return false;
}

void SelectionFollower::showSurface() {
  surface_.clearPick();
  editors.closeInline();
  editors.resetOrigin();
}

void SelectionFollower::moveToRow(int row) {
  // Noted first so that playlistOrigin can answer for this row; the place built below serves when
  // it answers nothing.
  live_.origin.noteOrigin(row);
  const EditorOrigin::Playlist place{live_.catalogue.currentPlaylistName(), live_.playlist.cueNumber(row)};
  moveSelection(live_.origin.playlistOrigin().value_or(EditorOrigin{place}));
}

void SelectionFollower::moveSelection(std::optional<EditorOrigin> origin,
                                      std::optional<LibraryKind> keeping) {
  const QScopedValueRollback moving(isMovingSelection_, true);
  const bool isFromLibrary = origin && std::holds_alternative<LibraryKind>(origin->place);
  // A playlist origin keeps what moveToRow has just noted; a library origin or none clears it.
  if (!origin || isFromLibrary) live_.origin.clearOrigin();
  if (!origin) live_.selection.ringLandingAdd();
  if (isFromLibrary) live_.selection.unring();
  // Published before the signal, so its receivers already read the new origin.
  editors.origin = std::move(origin);
  selectionMoved.emit(keeping);
}

}  // namespace qlm
