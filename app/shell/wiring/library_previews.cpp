// In the console, what is picked in the dock shows in the preview pane and lines up in the queue.
#include "app/library/dock/companion_dock_controller.h"
#include "app/shell/wiring/wiring.h"
#include "models/library/library_view_model.h"
#include "models/preview/preview_panes_model.h"
#include "models/preview/queue/preview_queue_model.h"
#include "models/show/show_picker_model.h"
#include "models/song/song_picker_model.h"

namespace qlm::wiring {
namespace {

// Pane and queue change together, so that they do not speak of different songs. With no row the
// pane goes back to the next slide and the library queue is emptied.
void previewSong(const Models& models, const std::optional<LibraryRow>& row) {
  if (!row) {
    models.panes->select(Preview::NextSlide{});
    models.previewQueue->libraryQueue = {};
    return;
  }
  models.panes->select(Preview::Song{row->song, row->title, row->subtitle});
  models.previewQueue->libraryQueue =
      LibraryQueue::song(row->song, row->title, models.songPicker->slides(row->song));
}

// An empty queue holds no song, and a show with the same number is no match, since the kind is
// compared along with the id.
bool isQueued(const PreviewQueueModel& queue, std::uint64_t song) {
  return queue.libraryQueue() &&
         queue.libraryQueue()->document == PlaylistMember{PlaylistMember::Kind::song, song};
}

}  // namespace

void connectLibraryPreviews(Application& app) {
  const Models& models = app.models;
  const MainWindowController& window = app.window();
  PreviewQueueModel& queue = *models.previewQueue;
  CompanionDockController& dock = *app.panes.dock;

  // Selecting in the editor mode leaves the preview alone, hence the isPreparing test here and in
  // the handlers for picks and show slides.
  models.library->selectedSong.onChange(&app, [&] {
    if (!window.isPreparing()) previewSong(models, models.library->selectedRow());
  });
  // A pick of the song that is already queued is passed over, so its queue is not built anew. If a
  // show has taken the queue since, picking the song brings it back even though the selected song
  // did not change.
  models.library->picks.connect(&app, [&](const LibraryRow& row) {
    if (!window.isPreparing() && !isQueued(queue, row.song)) previewSong(models, row);
  });

  dock.onPreviewSelection = [&](const PreviewSelection& selection) { models.panes->select(selection); };
  dock.onLibraryMediaPicked = [&](const MediaRow& row) { queue.frame.pickLibraryMedia(row); };
  dock.onShowSlidePicked = [&](std::uint64_t show, int slide, const QString& title, const auto& slides) {
    if (!window.isPreparing()) queue.libraryQueue = LibraryQueue::show(show, title, slides, slide);
  };
  // A show slide taken from the queue is fired by the show picker, which knows it by show id and
  // slide index.
  queue.onTakeShowSlide = [&](std::uint64_t show, int slide) { models.showPicker->fire(show, slide); };
}

}  // namespace qlm::wiring
