#include "app/shell/application.h"

#include <ranges>

#include "app/shell/window/settings_overlay.h"
#include "app/shell/wiring/wiring.h"
#include "models/live/live_model.h"

namespace qlm {

Application::Application(CoreClient& core, Preferences& preferences, QString libraryRoot)
    : core(core), preferences(preferences), libraryRoot(std::move(libraryRoot)) {
  using namespace wiring;
  for (const auto build : {buildLive, buildOutputs, buildMedia, buildPreview, buildSong, buildLibrary,
                           buildScripture, buildEditor, buildCommands}) {
    build(*this);
  }
  window_ = own<MainWindowController>(preferences, *models.statusStrip, models.live->toast);
  panes.settings = own<SettingsOverlay>(*window_);
  for (const auto mount : {mountService, mountPreview, mountOutputs, mountLibrary, mountScripture, mountMedia,
                           mountSong, mountEditor, mountCommands}) {
    mount(*this);
  }
  beginLaunchWork(*this);
}

Application::~Application() {
  // First, so that what is being typed is committed while the models still listen.
  window_->hide();
  for (const auto& stop : std::views::reverse(stops_)) stop();
  if (stopOutputs) stopOutputs();
  window_->destroyWidgets();
  while (!owned_.empty()) owned_.pop_back();
}

void Application::openOutputs() const {
  if (startOutputs) startOutputs();
}

}  // namespace qlm
