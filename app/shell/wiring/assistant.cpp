// The assistant: the responder that answers the engine's questions about the windows, with the
// walker, actor, highlighter and screenshotter it owns; the approvals the operator answers in the
// banner at the foot of the console; and the drawer's switch and grants.
#include "app/assistant/bridge/query_responder.h"
#include "app/shell/wiring/wiring.h"
#include "models/assistant/assistant_approval_model.h"
#include "models/assistant/assistant_settings_model.h"

namespace qlm::wiring {

void buildAssistant(Application& app) {
  app.models.uiQueries = app.own<assistant::UiQueryResponder>(app.core);
  app.start(app.models.uiQueries, "the assistant's view of the app did not subscribe");
  app.models.assistantApproval = app.own<AssistantApprovalModel>(app.core);
  app.start(app.models.assistantApproval, "the assistant's approvals did not subscribe");
}

void mountAssistant(Application& app) {
  MainWindowController& window = app.window();
  if (app.models.phones != nullptr) window.attachPhones(*app.models.phones);
  window.mountAssistantBanner(*app.models.assistantApproval);
}

}  // namespace qlm::wiring
