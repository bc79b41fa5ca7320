#include "app/shell/wiring/wiring.h"
#include "models/preview/preview_panes_model.h"
#include "models/preview/preview_queue_media_model.h"

namespace qlm::wiring {

void buildPreview(Application& app) {
  Models& models = app.models;
  models.panes = app.own<PreviewPanesModel>(app.core, *models.live);
  app.start(models.panes);
  models.queueMedia = app.own<PreviewQueueMediaModel>(app.core);
}

void mountPreview(Application&) {}

}  // namespace qlm::wiring
