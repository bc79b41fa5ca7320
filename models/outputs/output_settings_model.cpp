/*
 * Keeps a published list of output rows in step with the engine and sends the operator's changes
 * to it. Topology and render reports arrive as events and are stored; a rebuild then joins them
 * with the physical screens and the menu-bar setting into fresh rows. Methods that change an
 * output send a request and leave the rows alone until an event comes back. The menu-bar switch
 * differs: once its request is taken, it updates the rows at once.
 */
#include "models/outputs/output_settings_model.h"

#include "models/client/lost_events.h"
#include "models/outputs/output_layers.h"
#include "platform/strings.h"
#include "render/output/output_settings.h"

namespace qlm {

// Covers and transitions both get a callback to reloadSettings(), which hands one answer to the
// two of them.
OutputSettingsModel::OutputSettingsModel(CoreClient& core, Scheduler& scheduler)
    : core_(core),
      covers(requests_, isOnAir, [this] { reloadSettings(); }),
      transitions(requests_, rows, [this] { reloadSettings(); }),
      transitionPreview(core, scheduler),
      liveFrames(core, rows) {}

void OutputSettingsModel::start() {
  if (isStarted()) return;
  // Subscribing comes before loading, so a change between the two still arrives as an event. The
  // connection also serves as the started flag.
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  refreshPhysicalScreens();
  reloadTopology();
  covers.reloadLogos();
  reloadStageThemeChoices();
  reloadSettings();
}

void OutputSettingsModel::stop() {
  subscription_.disconnect();
  transitionPreview.shutDown();
  liveFrames.stop();
}

void OutputSettingsModel::handle(const pb::Event& event) {
  // The lost events may have held a topology or theme change, so both are read afresh.
  if (saysEventsWereLost(event)) {
    reloadTopology();
    reloadStageThemeChoices();
  } else if (event.has_output_topology_changed()) {
    apply(event.output_topology_changed());
  } else if (event.has_render_health()) {
    apply(event.render_health());
  } else if (event.library_changed().kind() == pb::LibraryChanged::KIND_THEME) {
    reloadStageThemeChoices();
  }
}

void OutputSettingsModel::select(std::uint64_t output) {
  // An id without a row is ignored, so the selection does not come to name a missing output.
  if (findOutput(rows(), output)) selectedID = output;
}

bool OutputSettingsModel::canEditTheme(const OutputRow& output) {
  return output.kind == pb::OUTPUT_KIND_STAGE && output.stageTheme != 0;
}

bool OutputSettingsModel::editTheme(const OutputRow& output) const {
  return canEditTheme(output) && openThemeEditor && openThemeEditor(output.stageTheme);
}

std::vector<ThemeRow> OutputSettingsModel::stageThemePicks() const {
  std::vector<ThemeRow> picks = stageThemeChoices();
  // Id 0 is the default stage theme, which canEditTheme() refuses to open.
  picks.insert(picks.begin(), {0, ScreensPanel::defaultStageName});
  return picks;
}

bool OutputSettingsModel::showsThisMacsScreenSwitch() const {
  return physicalScreens->count > 1 || screens->size() > 1;
}

std::optional<std::string> OutputSettingsModel::presentedScreen(std::uint64_t output) const {
  return qlm::presentedScreen(output, lastTopology_);
}

bool OutputSettingsModel::addOutput(pb::OutputKind kind, const std::optional<pb::ScreenIdentity>& screen,
                                    std::uint64_t stageTheme) {
  pb::ConfigureOutputRequest request;
  request.set_kind(kind);
  request.set_canvas_fit(pb::CANVAS_FIT_CONTAIN);
  request.set_stage_theme(themeFor(kind, stageTheme));
  if (screen) *request.mutable_screen() = *screen;
  return requests_.send(request);
}

bool OutputSettingsModel::configure(std::uint64_t output, const OutputChange& change) {
  // The request carries the whole configuration, so what the change leaves unset is filled in from
  // the last topology. An output missing there cannot be configured.
  const pb::Output* current = findOutput(lastTopology_, output);
  if (!current) return false;
  pb::ConfigureOutputRequest request;
  request.set_output(output);
  request.set_kind(change.kind.value_or(current->kind()));
  request.set_canvas_fit(change.canvasFit.value_or(current->canvas_fit()));
  request.set_audio(change.audio.value_or(current->audio()));
  request.set_stage_theme(change.stageTheme.value_or(current->routing().stage_theme()));
  // A request that names no screen clears the saved one.
  const bool givesUpScreen = change.kind && isHeadlessKind(*change.kind);
  // An audio-only change therefore repeats the saved screen. A change to a headless kind leaves it
  // out, unless the change itself names a screen.
  if (change.screen || (current->has_screen() && !givesUpScreen)) {
    *request.mutable_screen() = change.screen.value_or(current->screen());
  }
  return requests_.send(request);
}

bool OutputSettingsModel::setKind(std::uint64_t output, pb::OutputKind kind) {
  const OutputRow* row = findOutput(rows(), output);
  // The theme has to go along with the kind, because configure() would otherwise repeat the old
  // one. Leaving the stage kind sends 0.
  return row && configure(output, {.kind = kind, .stageTheme = themeFor(kind, row->stageTheme)});
}

bool OutputSettingsModel::setRouting(std::uint64_t output, pb::LayerKind layer, bool on) {
  const OutputRow* row = findOutput(rows(), output);
  // A kind without a bit would send the mask unchanged, so it is refused here.
  if (!row || !layerBit(layer)) return false;
  pb::SetOutputRoutingRequest request;
  request.set_output(output);
  request.set_layers(maskSetting(row->layers, layer, on));
  return requests_.send(request);
}

bool OutputSettingsModel::removeOutput(std::uint64_t output) {
  pb::RemoveOutputRequest request;
  request.set_output(output);
  return requests_.send(request);
}

bool OutputSettingsModel::identifyScreens() {
  if (!requests_.send(pb::IdentifyScreensRequest())) return false;
  if (onIdentify) onIdentify();
  return true;
}

bool OutputSettingsModel::setIncludeMenuBarScreen(bool include) {
  pb::SetSettingsRequest request;
  (*request.mutable_settings())[OutputSettings::includeMenuBarScreenKey] = include ? "true" : "false";
  if (!requests_.send(request)) return false;
  // Stored only after the engine took the request, and before the rebuild that reads it. The hook
  // runs last, so it finds rows that already match.
  includeMenuBarScreen = include;
  refreshPhysicalScreens();
  rebuildRows();
  if (onIncludeMenuBarScreenChanged) onIncludeMenuBarScreenChanged();
  return true;
}

void OutputSettingsModel::reloadTopology() {
  const auto outputs = requests_.call(pb::ListOutputsRequest());
  // Nothing is applied until both lists have come, so a failed call leaves the old rows standing.
  if (!outputs) return;
  const auto known = requests_.call(pb::ListScreensRequest());
  if (!known) return;
  pb::OutputTopologyChanged topology;
  *topology.mutable_outputs() = outputs->outputs();
  *topology.mutable_screens() = known->screens();
  if (known->has_stand_in()) *topology.mutable_stand_in() = known->stand_in();
  apply(topology);
}

void OutputSettingsModel::reloadStageThemeChoices() {
  const auto answer = requests_.call(pb::ListThemesRequest());
  if (!answer) return;
  std::vector<ThemeRow> choices;
  for (const auto& theme : answer->themes()) {
    if (theme.kind() == pb::THEME_KIND_STAGE) choices.push_back({theme.theme(), qs(theme.name())});
  }
  stageThemeChoices = std::move(choices);
}

void OutputSettingsModel::reloadSettings() {
  const auto answer = requests_.call(pb::GetSettingsRequest());
  if (!answer) return;
  const auto settings = OutputSettings::from({answer->settings().begin(), answer->settings().end()});
  if (includeMenuBarScreen.set(settings.includeMenuBarScreen)) rebuildRows();
  covers.apply(*answer);
  transitions.apply(*answer);
}

void OutputSettingsModel::refreshPhysicalScreens() {
  if (readPhysicalScreens) physicalScreens = readPhysicalScreens();
}

void OutputSettingsModel::apply(const pb::OutputTopologyChanged& topology) {
  lastTopology_ = topology;
  screens = std::vector(topology.screens().begin(), topology.screens().end());
  refreshPhysicalScreens();
  rebuildRows();
}

void OutputSettingsModel::apply(const pb::RenderHealth& report) {
  using enum OutputDotState;
  // Stalling outranks dropping when a report tells of both.
  const OutputDotState state = report.stalled() ? stalled : report.sustained_drops() ? dropping : ok;
  // The exchange stores the new state and returns the old one, so a report that repeats the known
  // state rebuilds nothing.
  if (std::exchange(renderStates_[report.output()], state) != state) rebuildRows();
}

void OutputSettingsModel::rebuildRows() {
  OutputRows next = outputRows(lastTopology_, physicalScreens(), includeMenuBarScreen());
  // States of outputs that are gone are dropped, so an id that comes back does not inherit an old
  // one. The lookup below adds a default entry for each new output.
  std::erase_if(renderStates_, [&](const auto& entry) { return !findOutput(next, entry.first); });
  for (OutputRow& row : next) row.render = renderStates_[row.id];
  // Worked out while the old rows are still in place, because it compares them with the new ones;
  // the move below empties `next`.
  const std::uint64_t selected = carrySelection(rows(), next, selectedID());
  rows = std::move(next);
  selectedID = selected;
}

std::uint64_t OutputSettingsModel::themeFor(pb::OutputKind kind, std::uint64_t wanted) const {
  if (kind != pb::OUTPUT_KIND_STAGE) return 0;
  // With stage themes 7 and 9 in the library, a wanted 0 becomes 7 and a wanted 9 stays 9. Without
  // any choices 0 stays 0. A wanted id is not looked up in the list.
  return wanted != 0 || stageThemeChoices->empty() ? wanted : stageThemeChoices->front().id;
}

}  // namespace qlm
