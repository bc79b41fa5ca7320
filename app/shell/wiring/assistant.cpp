// The assistant's view of the application's windows: the responder that answers the engine's
// questions about them, with the walker, actor, highlighter and screenshotter it owns.
#include "app/assistant/bridge/query_responder.h"
#include "app/shell/wiring/wiring.h"

namespace qlm::wiring {

void buildAssistant(Application& app) {
  app.models.uiQueries = app.own<assistant::UiQueryResponder>(app.core);
  app.start(app.models.uiQueries, "the assistant's view of the app did not subscribe");
}

}  // namespace qlm::wiring
