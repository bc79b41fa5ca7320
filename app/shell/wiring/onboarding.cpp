// The Get started dialog, opened from the menu, and the demo content's state that it shows.
#include <QClipboard>
#include <QGuiApplication>

#include "app/kit/kit.h"
#include "app/media/picker/open_panel_media_picker.h"
#include "app/onboarding/onboarding_dialog.h"
#include "app/shell/wiring/wiring.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/live/live_model.h"
#include "models/media/media_deck_model.h"
#include "models/onboarding/demo_model.h"
#include "models/onboarding/onboarding_model.h"

namespace qlm::wiring {

void buildOnboarding(Application& app) {
  Models& models = app.models;
  LiveModel& live = *models.live;
  models.onboarding = app.own<OnboardingModel>(live.state.isServiceOnWall());
  live.stateApplied.connect(models.onboarding, [&live, onboarding = models.onboarding] {
    onboarding->setOnAir(live.state.isServiceOnWall());
  });
  // An engine that cannot load demo content says so once, and the dialog then offers none.
  const auto probe = app.core.callFoldingRefusal(pb::envelope(pb::GetDemoStatusRequest{}));
  if (!probe && probe.error().status == pb::Response::QLM_ERR_UNIMPLEMENTED) return;
  models.demo = app.own<DemoModel>(app.core);
  models.onboarding->setDemo(models.demo);
  models.demo->onLoaded = [&live](std::uint64_t playlist) { std::ignore = live.catalogue.openPlaylist(playlist); };
  app.start(models.demo, "demo status did not subscribe");
}

void mountOnboarding(Application& app) {
  Models& models = app.models;
  OnboardingModel& onboarding = *models.onboarding;
  MainWindowController& window = app.window();
  LiveModel& live = *models.live;

  window.overlays.define(ConsoleOverlay::getStarted,
                         {.content = [&onboarding] { return onboardingDialog(onboarding); },
                          .sheetWidth = onboardingDialogWidth,
                          .onCancel = [&onboarding] { onboarding.cancel(); },
                          .onDisplaced = [&onboarding] { onboarding.close(); },
                          // Nothing is on air while it shows, so it takes the whole window.
                          .coversColumn = true});
  window.overlays.showWhile(ConsoleOverlay::getStarted, [&onboarding] { return onboarding.isPresented(); });
  window.menu.onGetStarted = [&onboarding] { onboarding.reopen(); };
  window.menu.canGetStarted = [&onboarding] { return onboarding.canReopen(); };

  onboarding.pasteLyrics = [surface = models.editorSurface, &window] {
    const QString text = QGuiApplication::clipboard()->text();
    if (surface == nullptr || text.trimmed().isEmpty()) return false;
    // The new song opens in the editor, behind the dialog.
    window.mode = WindowMode::prepare;
    return surface->pasteLyrics(text);
  };
  onboarding.importMedia = [&live, &window, deck = models.mediaDeck](const OnboardingModel::ImportDone& done) {
    OpenPanelMediaPicker{.allowsMultipleSelection = true}.pickMediaFiles(
        window.widget(), [&live, deck, done](const MediaFilePicking& picked) {
          auto result = live.imports.importMedia(picked);
          if (result && deck != nullptr) deck->showImported(*result);
          done(std::move(result));
        });
  };
}

}  // namespace qlm::wiring
