/*
 * Puts the service list on the console and connects it to the rest of the application. Row
 * selections leave through app.serviceRowSelected, which the other panes listen to, while library
 * items dropped on the list are turned into playlist edits. The list must be mounted before the
 * wall controls, the selection and the show and song editors are wired, because they reach it
 * through app.panes.serviceList.
 */
#include <QKeyEvent>

#include "app/editor/prepare_navigator.h"
#include "app/kit/layout/section.h"
#include "app/kit/view/gestures.h"
#include "app/service/service_list_view_controller.h"
#include "app/shell/wiring/wiring.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/library/library_view_model.h"
#include "models/live/live_model.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/preview/queue/preview_queue_media_model.h"
#include "models/service/library_drag_item.h"
#include "models/show/show_picker_model.h"

namespace qlm::wiring {
namespace {

// Both lookups go through the models when called, so the queue's media model is needed only by the
// time a row is drawn.
ServiceMediaSource mediaSourceOf(const Models& models) {
  return {.row = [&models](std::uint64_t media) { return models.queueMedia->row(media); },
          .picture =
              [&models](const MediaRow& row) {
                return models.mediaThumbnails->picture(row, MediaThumbnailLoader::fastPathCeiling);
              }};
}

void dropOnPlaylist(const Application& app, const LibraryDragItem& item, const ServiceDropPosition& at) {
  const Models& models = app.models;
  LiveModel& live = *models.live;
  // A placeholder under the drop takes the item and ends the matter; going on would add the same
  // item a second time.
  if (const auto placeholder = live.playlist.placeholderRow(at)) {
    models.editorSurface->fillDropped(*placeholder, item);
    return;
  }
  switch (item.kind) {
    case LibraryDragItem::Kind::song: models.library->addSong(item.id, live.playlist.playlistId(), at); break;
    case LibraryDragItem::Kind::scripture:
      // While preparing, a passage goes through the navigator; otherwise it is written straight to
      // the live playlist.
      if (app.window().isPreparing()) {
        app.panes.navigator->addPassage(item.reference, at);
      } else {
        live.editor.addScripture(item.reference, at);
      }
      break;
    case LibraryDragItem::Kind::media: live.editor.addMedia(item.id, at); break;
    case LibraryDragItem::Kind::show: live.editor.addShow(item.id, at); break;
  }
}

}  // namespace

void mountService(Application& app) {
  LiveModel& live = *app.models.live;
  auto* list = app.panes.serviceList = app.own<ServiceListViewController>(
      live, app.core, app.preferences, *app.models.songPreviewQueue, mediaSourceOf(app.models));
  list->onRowSelected = [&](int row) { app.serviceRowSelected.emit(row); };
  // A selection that follows the live item takes the same path as one made in the list, so the
  // same listeners hear it.
  live.selectionFollowedLive.connect(list, list->onRowSelected);
  list->onLibraryItemDropped = std::bind_front(dropOnPlaylist, std::cref(app));
  list->createBlankShow = [&] { return app.models.showPicker->createBlankShow(); };
  // A press that no control of the console took still reaches the playlist's history.
  ui::handleKeys(app.window().widget(), [list](const QKeyEvent& key) {
    if (ui::isKey(key, Qt::Key_Z, Qt::ControlModifier)) {
      list->undo();
    } else if (ui::isKey(key, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier)) {
      list->redo();
    } else {
      // Other keys are reported as not handled.
      return false;
    }
    // Both shortcuts count as handled, even when there was nothing to undo or redo.
    return true;
  });
  app.window().mount(ConsoleSlot::serviceList, ui::sectionCard(list->view(), PlaylistBand::height));
}

}  // namespace qlm::wiring
