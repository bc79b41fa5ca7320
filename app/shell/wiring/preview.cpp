// The preview pane and the preview queue.
#include "app/commands/keyboard_surface.h"
#include "app/preview/preview_pane_view.h"
#include "app/preview/preview_queue_panel_view.h"
#include "app/shell/selection/selection_follower.h"
#include "app/shell/wiring/wiring.h"
#include "models/live/live_model.h"
#include "models/media/media_optimizer.h"
#include "models/preview/queue/preview_queue_media_model.h"
#include "models/preview/queue/preview_queue_model.h"

namespace qlm::wiring {

// The panes and the queue's media model are made before the queue, which is constructed from
// references to both. The live model and the thumbnail loader must already be there, as they are
// dereferenced here.
void buildPreview(Application& app) {
  Models& models = app.models;
  models.panes = app.own<PreviewPanesModel>(app.core, *models.live);
  app.start(models.panes, "preview panes did not start");
  models.queueMedia = app.own<PreviewQueueMediaModel>(app.core);
  models.previewQueue = app.own<PreviewQueueModel>(app.core, *models.live, *models.panes, *models.queueMedia,
                                                   *models.mediaThumbnails);
}

void mountPreview(Application& app) {
  PreviewQueueModel& queue = *app.models.previewQueue;
  queue.onAdvance = [&] { app.models.keyboard->router.perform(QlmCommand::next); };
  // Opening a row goes out as a service selection, which the queue hears itself through the
  // connection below. Opening row 3, for example, emits 3 and then makes the queue follow the
  // selection.
  queue.onOpenThen = [&](int row) { app.serviceRowSelected.emit(row); };
  app.serviceRowSelected.connect(&queue, [&] { queue.followServiceSelection(); });
  const PreviewPaneHooks hooks{
      .onOpenInEditor =
          [&](std::uint64_t media) {
            // The selection follower is looked up on the click, so it need not exist yet when the
            // pane is mounted.
            app.panes.selection->openInPrepare({PlaylistMember::Kind::media, media});
          },
      .onOptimize = [&](std::uint64_t media) { app.models.optimizer->optimize(media, {}); }};
  app.window().mount(ConsoleSlot::previewQueue, previewQueuePanelView(queue));
  app.window().mount(ConsoleSlot::preview, previewPaneView(queue, hooks));
}

}  // namespace qlm::wiring
