/*
 * Creates the models of the song editor and later connects them and puts their views into the
 * window. buildEditor needs the live model, and the media optimizer must be set by then because
 * its pointer is handed on as it stands. mountEditor comes after it and also needs the window and
 * the thumbnail loader. The editor column and the canvas work on one EditorSurfaceModel, so both
 * show the same editing state.
 */
#include "app/editor/canvas/prepare_canvas.h"
#include "app/editor/editor_column.h"
#include "app/editor/live_chip.h"
#include "app/media/picker/open_panel_media_picker.h"
#include "app/shell/wiring/wiring.h"
#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/live/live_model.h"
#include "models/media/editor/media_editor_model.h"
#include "models/media/media_deck_model.h"

namespace qlm::wiring {

namespace {

// The two pickers differ only in their options: adding media allows several files at once, while
// replacing keeps the picker's defaults.
void connectFileDialogs(EditorSurfaceModel& surface, QWidget* window) {
  const auto dialog = [window](OpenPanelMediaPicker picker) -> EditorSurfaceModel::FileDialog {
    // The returned function runs long after dialog() has ended, so it holds its own copies of the
    // picker options and the window pointer.
    return [picker, window](auto then) { picker.pickMediaFiles(window, std::move(then)); };
  };
  surface.mediaPicker = dialog({.allowsMultipleSelection = true});
  surface.replaceFilePicker = dialog({});
}

}  // namespace

void buildEditor(Application& app) {
  app.models.editorSurface = app.own<EditorSurfaceModel>(app.core, *app.models.live);
  app.models.editorSurface->media().optimizer = app.models.optimizer;
  app.models.canvas = app.own<FilmstripModel>(app.core);
}

void mountEditor(Application& app) {
  MainWindowController& window = app.window();
  EditorSurfaceModel& surface = *app.models.editorSurface;
  MediaThumbnailLoader& thumbnails = *app.models.mediaThumbnails;
  connectFileDialogs(surface, window.widget());
  // The library's media deck is where every other import says what it could not take.
  surface.importFailed = [&app](const QString& sentence) { app.models.mediaDeck->notice = sentence; };
  // A rescan report emits mediaChanged too, so the surface also hears of files that changed
  // outside the editor.
  app.models.live->mediaChanged.connect(&surface, [&surface] { surface.mediaCatalogueChanged(); });

  app.panes.editorColumn = app.own<SongEditorColumnController>(surface, thumbnails);
  app.panes.canvas = app.own<PrepareCanvasController>(*app.models.canvas, surface, thumbnails);
  window.mount(ConsoleSlot::editorColumn, app.panes.editorColumn->view());
  window.mount(ConsoleSlot::canvas, app.panes.canvas->view());
  window.mount(ConsoleSlot::editorLiveChip,
               editorLiveChip(app.models.live->state, [&window] { return window.isPreparing(); }));
}

}  // namespace qlm::wiring
