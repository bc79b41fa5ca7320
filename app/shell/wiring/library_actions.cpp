// How the dock's lists and the editor follow each other, and what a library item's menu does.
#include "app/editor/editor_column.h"
#include "app/editor/page/editor_key_view.h"
#include "app/library/dock/companion_dock_controller.h"
#include "app/library/library_pane_controller.h"
#include "app/library/shows_deck_view.h"
#include "app/service/service_list_view_controller.h"
#include "app/shell/selection/selection_follower.h"
#include "app/shell/wiring/wiring.h"
#include "models/editor/document_ref.h"
#include "models/editor/page/editor_page_document.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/library/library_view_model.h"
#include "models/library/trash/library_trash_model.h"
#include "models/live/live_model.h"
#include "models/media/editor/media_editor_model.h"
#include "models/media/media_deck_model.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/preview/queue/preview_queue_model.h"
#include "platform/desktop/desktop.h"

namespace qlm::wiring {
namespace {

using Kind = PlaylistMember::Kind;

// Media is tested first because such a target is named by its media id and not by a document. Of
// the documents, song and show are tested for, and what remains counts as a passage: a target
// whose document is a show with id 7 becomes {show, 7}.
PlaylistMember memberOf(const TrashTarget& target) {
  if (target.isMedia()) return {Kind::media, target.media};
  const std::uint64_t id = documentId(target.document);
  if (target.document.has_song()) return {Kind::song, id};
  return {target.document.has_show() ? Kind::show : Kind::passage, id};
}

void open(Application& app, const PlaylistMember& item) { app.panes.selection->openInPrepare(item); }

// A song goes through the library pane's addRow, which is given no position here. The other kinds
// go to the playlist editor with the position after the present selection, worked out before
// anything is added.
void addToPlaylist(Application& app, const PlaylistMember& item) {
  LiveModel& live = *app.models.live;
  const ServiceDropPosition at = live.selection.insertionAfterSelection();
  switch (item.kind) {
    case Kind::song: app.panes.library->addRow(item.id); break;
    case Kind::show: live.editor.addShow(item.id, at); break;
    case Kind::media: live.editor.addMedia(item.id, at); break;
    case Kind::passage: live.editor.addPassage(item.id, at); break;
  }
}

// The item has to be opened first, since the title that takes the focus belongs to the open
// editor. Media has its title in the media editor, the other kinds in the inline page.
void rename(Application& app, const PlaylistMember& item) {
  open(app, item);
  const InlineEditors& editors = app.panes.selection->editors;
  if (item.kind == Kind::media) app.models.editorSurface->media().requestTitleFocus();
  // Opening may not have led to this item being shown. The check keeps the focus from going to
  // another document's title, and document() is dereferenced only after it.
  if (editors.isShowing(item)) editors.document()->titleFocus.request();
}

// Menu actions come with a TrashTarget, which memberOf translates where the item is opened, added
// or renamed. Trashing and duplicating keep the target's own form, as the trash model works with
// that.
void performLibraryAction(Application& app, LibraryItemAction action, const TrashTarget& target,
                          const QString& name) {
  const Models& models = app.models;
  switch (action) {
    case LibraryItemAction::open: return open(app, memberOf(target));
    case LibraryItemAction::addToPlaylist: return addToPlaylist(app, memberOf(target));
    case LibraryItemAction::rename: return rename(app, memberOf(target));
    case LibraryItemAction::moveToTrash: return models.trash->moveToTrash(target, name);
    case LibraryItemAction::duplicate:
      // The copy is opened only if the duplicate was made; without one the editor stays where it
      // is.
      if (const auto copy = models.trash->duplicate(target.document, name))
        open(app, memberOf(TrashTarget::ofDocument(*copy)));
      return;
    case LibraryItemAction::showInFinder:
      // The path is worked out from the deck's row, so an item for which the deck has no shown row
      // does nothing.
      if (const auto row = models.mediaDeck->shownRow(target.media))
        showInFolder(models.mediaThumbnails->url(*row));
      return;
  }
}

// Keeps the dock's lists and the selection in step in both directions: a song selected in the
// library moves the selection, and a moved selection clears the lists it has left.
void connectSelections(Application& app) {
  SelectionFollower& selection = *app.panes.selection;
  LibraryViewModel& library = *app.models.library;
  CompanionDockController& dock = *app.panes.dock;

  library.selectedSong.onChange(&app, [&](std::optional<std::uint64_t> song) {
    selection.followLibrarySelection(LibraryKind::songs, song);
  });
  // kept names the list whose selection stays. With kept as shows, the song and the media are
  // deselected and the show remains; with no value, or with scripture, the three lists are
  // cleared. Media has no optional here, so 0 stands for nothing selected.
  selection.selectionMoved.connect(&app, [&](std::optional<LibraryKind> kept) {
    if (kept != LibraryKind::songs) library.select(std::nullopt);
    if (kept != LibraryKind::shows) app.panes.showsDeck->model.deselectAll();
    if (kept != LibraryKind::media) dock.selectedMedia = 0;
  });
  selection.itemOpened.connect(&app, [&](const PlaylistMember& item) {
    if (item.kind == Kind::song) library.selectWhenListed(item.id);
    if (item.kind == Kind::media) dock.selectedMedia = item.id;
  });
  selection.itemClosed.connect(&app, [&](const PlaylistMember& item) {
    // The library may already have moved on to another song when the old one closes. Only a
    // selection that still names the closed song is cleared.
    if (item.kind == Kind::song && library.selectedSong() == item.id) library.select(std::nullopt);
  });
  library.onOpenSong = [&](std::uint64_t song) { selection.openNewSong(song); };
}

void connectTrash(Application& app) {
  LibraryTrashModel& trash = *app.models.trash;
  // A trashed item must not stay open for editing or wait in the preview queue, so both let go of
  // it.
  trash.onTrashed = [&](const TrashTarget& target) {
    app.panes.selection->closeIfShowing(memberOf(target));
    app.models.previewQueue->forgetDocument(memberOf(target));
  };
  trash.onOpen = [&](const TrashTarget& target) { open(app, memberOf(target)); };

  auto& column = *app.panes.editorColumn;
  // Trashing from the editor page takes the same way as the dock's menu, through
  // trash.moveToTrash.
  column.page.trashDocument = [&](const pb::DocumentRef& document, const QString& title) {
    trash.moveToTrash(TrashTarget::ofDocument(document), title);
  };
  // While its toast shows, a trashing is the first thing that Undo takes back.
  column.view()->onUndoWithNothingOpen =
      app.panes.serviceList->undoFirst = [&] { return trash.undoLastTrash(); };
}

}  // namespace

// Has to run after the dock, the library pane, the shows deck, the editor column, the service list
// and the selection follower exist, because the handlers use them and several are dereferenced at
// once.
void connectLibraryActions(Application& app) {
  connectSelections(app);
  connectTrash(app);
  // std::bind_front stores copies of its arguments; std::ref makes it hold a reference to the one
  // Application instead.
  app.panes.dock->itemMenu.perform = std::bind_front(performLibraryAction, std::ref(app));
}

}  // namespace qlm::wiring
