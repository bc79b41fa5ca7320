// The assistant: the responder that answers the engine's questions about the windows, with the
// walker, actor, highlighter and screenshotter it owns; the approvals the operator answers in the
// banner at the foot of the console; and the drawer with the assistant's switch, apps and grants.
#include <QClipboard>
#include <QGuiApplication>

#include "app/assistant/assistant_drawer_view.h"
#include "app/assistant/assistant_pane.h"
#include "app/assistant/bridge/query_responder.h"
#include "app/assistant/dock_attention.h"
#include "app/shell/window/settings_overlay.h"
#include "app/shell/wiring/wiring.h"
#include "models/assistant/assistant_approval_model.h"
#include "models/assistant/assistant_settings_model.h"

namespace qlm::wiring {

void buildAssistant(Application& app) {
  Models& models = app.models;
  models.uiQueries = app.own<assistant::UiQueryResponder>(app.core);
  app.start(models.uiQueries, "the assistant's view of the app did not subscribe");
  auto& approvals = *(models.assistantApproval = app.own<AssistantApprovalModel>(app.core));
  app.start(&approvals, "the assistant's approvals did not subscribe");
  auto& settings = *(models.assistantSettings = app.own<AssistantSettingsModel>(app.core));
  settings.copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
  // A change made in the drawer, such as ending the allowance, reaches the banner too.
  settings.onStatusApplied = [&approvals](const pb::AssistantStatus& status) {
    approvals.noteStatus(status);
  };
  app.start(&settings, "the assistant's settings did not subscribe");
}

void mountAssistant(Application& app) {
  MainWindowController& window = app.window();
  if (app.models.phones != nullptr) window.attachPhones(*app.models.phones);
  AssistantApprovalModel& approvals = *app.models.assistantApproval;
  approvals.attention = app.own<DockAttention>(window.widget());
  window.mountAssistantBanner(approvals);

  AssistantSettingsModel& settings = *app.models.assistantSettings;
  window.overlays.define(ConsoleOverlay::assistant,
                         {.content = [&settings] { return assistantDrawerView(settings); },
                          .onCancel = [&settings] { settings.close(); },
                          .onDisplaced = [&settings] { settings.close(); },
                          .coversColumn = true});
  window.overlays.showWhile(ConsoleOverlay::assistant, settings.isOpen);
  window.menu.onOpenAssistant = [&settings] { settings.open(); };
  // The same settings, as a pane of the settings drawer beside the other doors.
  app.panes.settings->addPane(assistantPane(settings));
}

}  // namespace qlm::wiring
