/*
 * Builds the models behind the outputs and mounts what the operator sees of them: the go-live
 * button with its pill, the output column, and the drawer. buildOutputs comes first, because the
 * mounting functions dereference the models it stores in app.models; it in turn needs models.live.
 * The settings model feeds both the column and the drawer, and WallControls is built on it as
 * well. Mounting also expects the service list and the preview panes to exist, since it marks the
 * list's playlist band and hands the live pane to the column.
 */
#include "app/commands/keyboard_surface.h"
#include "app/outputs/column/output_column_view.h"
#include "app/outputs/drawer/outputs_drawer.h"
#include "app/outputs/locate_media.h"
#include "app/outputs/screen_numbers.h"
#include "app/outputs/wall_views.h"
#include "app/service/service_list_view_controller.h"
#include "app/shell/wiring/wiring.h"
#include "models/live/live_model.h"
#include "models/outputs/column/output_column_controller.h"
#include "models/outputs/output_controller.h"
#include "models/outputs/output_settings_model.h"
#include "models/outputs/preview_backend.h"
#include "models/outputs/wall_controls.h"
#include "models/preview/preview_panes_model.h"
#include "models/transitions/saved_transitions_model.h"
#include "platform/desktop/play_pause_key_bridge.h"

namespace qlm::wiring {
namespace {

// The window is looked up on each call rather than here, and the wall controls and the column both
// get this opener, so they present the same overlay.
std::function<void()> drawerOpener(Application& app) {
  return [&app] { app.window().overlays.present(ConsoleOverlay::outputs); };
}

// The playlist band marks the playlist that the go-live button would act on.
ActHighlight highlightOf(const WallControls& wall) {
  // The target is tested first: an act aimed elsewhere leaves the band plain, even with the button
  // armed or under the pointer.
  if (!targetsBrowsedPlaylist(wall.act())) return ActHighlight::none;
  // Armed wins over hover, so a button that is armed with the pointer still on it gives armed.
  if (wall.isArmed()) return ActHighlight::armed;
  return wall.isHovered() ? ActHighlight::hover : ActHighlight::none;
}

void mountWallControls(Application& app) {
  WallControls& wall = *app.models.wall;
  MainWindowController& window = app.window();
  wall.onOpenOutputs = drawerOpener(app);
  window.mount(ConsoleSlot::goLive, wallActButton(wall));
  window.mount(ConsoleSlot::outputsPill,
               wallPillView(wall, [&] { return window.overlays.isShowing(ConsoleOverlay::outputs); }));
  PlaylistBand& band = app.panes.serviceList->band;
  watch(&band, [&] { band.actHighlight = highlightOf(wall); });
}

void mountColumn(Application& app) {
  const Models& models = app.models;
  auto* column = app.panes.outputColumn = app.own<OutputColumnController>(
      *models.outputSettings, *models.live, *models.consoleTimers, *models.outputs);
  // Buttons in the column go through the keyboard's router, so a command has one path whether it
  // is clicked or typed.
  column->perform = [&models](QlmCommand command) { models.keyboard->router.perform(command); };
  column->onOpenOutputs = drawerOpener(app);
  column->onLocateMedia = [&app](std::uint64_t media) {
    locateMedia(app.window().widget(), app.core, app.libraryRoot, media, app.reportRefusal);
  };
  app.window().mount(ConsoleSlot::outputColumn, outputColumnView(*column, models.panes->livePane));

  // The bridge works both ways: a key press goes to the column, and the column's model reports
  // back the state that the bridge passes on.
  auto* keys = app.own<PlayPauseKeyBridge>();
  keys->onPress = [column](PlayPauseKey key) { column->pressPlayPauseKey(key); };
  column->model.observe(column,
                        [keys](const OutputColumnModel& model) { keys->report(model.playPauseKeyState()); });
}

void mountDrawer(Application& app) {
  OutputSettingsModel& settings = *app.models.outputSettings;
  MainWindowController& window = app.window();
  auto* drawer = app.own<OutputsDrawer>(settings, *app.models.savedTransitions);
  drawer->onClose = [&] { window.overlays.dismiss(ConsoleOverlay::outputs); };
  window.overlays.define(ConsoleOverlay::outputs, {.content = [drawer] { return drawer->view(); }});
  // The capture is initialised once, at mounting, so repeated requests reuse one ScreenNumbers
  // object.
  settings.onIdentify = [numbers = app.own<ScreenNumbers>()] { numbers->show(); };
  window.menu.turnOffThisMacsDisplay = [&] { settings.setIncludeMenuBarScreen(false); };
  window.menu.isThisMacsDisplayOn = [&] { return settings.includeMenuBarScreen(); };
}

}  // namespace

void buildOutputs(Application& app) {
  auto* outputs = app.models.outputs =
      app.own<OutputController>(app.core, *app.own<ProcessActivityKeepAwake>());
  PreviewBackend::registerWith(app.core);

  LiveModel& live = *app.models.live;
  auto* settings = app.models.outputSettings = app.own<OutputSettingsModel>(app.core);
  settings->readPhysicalScreens = OutputController::physicalScreens;
  settings->onIncludeMenuBarScreenChanged = [outputs] { outputs->reloadSettings(); };
  // Being on air is read from whether a start time is present, not from its value; an empty one
  // means off air.
  live.state.liveSince.observe(settings,
                               [settings](const auto& since) { settings->setOnAir(since.has_value()); });
  app.start(settings, "output settings panel did not subscribe");

  auto* saved = app.models.savedTransitions = app.own<SavedTransitionsModel>(app.core);
  saved->onRefusal = app.reportRefusal;
  app.start(saved, "saved transitions did not subscribe");

  // Built last, because it takes a reference to the settings model made above.
  app.models.wall = app.own<WallControls>(live, *settings);
}

void mountOutputs(Application& app) {
  mountWallControls(app);
  mountColumn(app);
  mountDrawer(app);
}

}  // namespace qlm::wiring
