/*
 * Assembles the console in a fixed order and takes it apart again. The build steps run before the
 * window exists, the mount steps run once it does, and the connect steps then join what both have
 * made, before the launch work begins. The steps share this object, reaching one another's results
 * through `models` and `panes`.
 */
#include "app/shell/application.h"

#include <ranges>

#include "app/kit/popups/overlays.h"
#include "app/shell/window/settings_overlay.h"
#include "app/shell/wiring/wiring.h"
#include "models/live/live_model.h"
#include "models/outputs/output_controller.h"
#include "platform/log.h"

namespace qlm {

Application::Application(CoreClient& core, Preferences& preferences, QString libraryRoot)
    : core(core), preferences(preferences), libraryRoot(std::move(libraryRoot)) {
  using namespace wiring;
  for (const auto build : {buildLive, buildOutputs, buildMedia, buildPreview, buildSong, buildLibrary,
                           buildScripture, buildTranslations, buildEditor, buildCommands, buildTheme, buildCollections,
                           buildOnboarding, buildPhones, buildChurchSync, buildAssistant, buildListen, buildUpdates}) {
    build(*this);
  }
  // Dereferences the status strip and the live model, so the build steps must have set both by
  // now.
  window_ = own<MainWindowController>(preferences, *models.statusStrip, models.live->toast);
  panes.settings = own<SettingsOverlay>(*window_);
  buildSelection(*this);
  // The show comes before the editor, whose start surface offers custom slides only once the
  // show's hooks are set.
  for (const auto mount : {mountService, mountPreview, mountOutputs, mountLibrary, mountScripture, mountTranslations,
                           mountShow, mountEditor, mountSong, mountNavigator, mountCommands, mountTheme, mountCollections,
                           mountOnboarding, mountPhones, mountAssistant, mountChurchSync, mountListen, mountUpdates}) {
    mount(*this);
  }
  connectSelection(*this);
  connectLibraryPreviews(*this);
  connectLibraryActions(*this);
  connectTheme(*this);
  beginLaunchWork(*this);
}

Application::~Application() {
  // First, so that what is being typed is committed while the models still listen.
  window_->hide();
  // Last started, first stopped, so a model is stopped while those started before it still run.
  for (const auto& stop : std::views::reverse(stops_)) stop();
  models.outputs->stop();
  // The widgets go while the models they show still exist. The loop below then pops from the back,
  // which fixes the order of destruction; the vector's own destructor would not promise one.
  window_->destroyWidgets();
  while (!owned_.empty()) owned_.pop_back();
}

void Application::logFailedStart(std::string_view whatFailed, const std::exception& error) {
  logError("{}: {}", whatFailed, error.what());
}

void Application::openOutputs() const {
  models.outputs->start();
  // A host after `start()` means the outputs are up; without one the operator is told and the
  // console carries on.
  if (models.outputs->host()) return;
  const QString reason =
      "This computer's graphics driver does not offer OpenGL 3.3, so Quillmere cannot show "
      "slides on the screens. The library and the playlists can still be edited.";
  logError("{}", reason);
  ui::confirm(
      window_->widget(),
      {.id = "no-outputs", .title = "The screens could not be opened", .message = reason, .cancelTitle = {}});
}

}  // namespace qlm
