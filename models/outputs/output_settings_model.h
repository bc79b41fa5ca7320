// The outputs that the engine has, the screens that it knows, and every setting of the outputs
// drawer. A change is only asked for here; the rows follow when the engine announces it. The
// application owns the model; main thread only.
#pragma once

#include <functional>
#include <map>

#include "models/outputs/output_topology.h"
#include "models/outputs/settings/live_frames.h"
#include "models/outputs/settings/output_covers.h"
#include "models/outputs/settings/output_transitions.h"
#include "models/outputs/settings/screens_panel.h"
#include "models/transitions/transition_preview_player.h"

namespace qlm {

// What is left unset keeps its value.
struct OutputChange {
  std::optional<pb::OutputKind> kind;
  std::optional<pb::CanvasFit> canvasFit;
  std::optional<bool> audio;
  std::optional<std::uint64_t> stageTheme;
  std::optional<pb::ScreenIdentity> screen;
};

class OutputSettingsModel final : public QObject {
  // First, because the public parts are built on them.
  CoreClient& core_;
  const OutputRequests requests_{core_, notice};

 public:
  explicit OutputSettingsModel(CoreClient& core, Scheduler& scheduler = mainScheduler());

  // Opens the theme editor on a theme, and answers whether it did.
  std::function<bool(std::uint64_t theme)> openThemeEditor;

  Published<OutputRows> rows;
  Published<std::vector<pb::ScreenIdentity>> screens;
  Published<PhysicalScreens> physicalScreens;
  // Whether the operator's own screen may carry an output while there are others.
  Published<bool> includeMenuBarScreen;
  Published<std::vector<ThemeRow>> stageThemeChoices;
  Published<std::optional<OutputPanelNotice>> notice;
  // Zero only while there are no rows. Change it with `select`.
  Published<std::uint64_t> selectedID;
  Published<bool> isOnAir;

  OutputCovers covers;
  OutputTransitions transitions;
  TransitionPreviewPlayer transitionPreview;
  LiveFrames liveFrames;

  std::function<PhysicalScreens()> readPhysicalScreens;
  std::function<void()> onIncludeMenuBarScreenChanged;
  // The engine only agrees to identifying the screens; drawing the numbers is for this hook.
  std::function<void()> onIdentify;

  void start();
  void stop();
  [[nodiscard]] bool isStarted() const { return subscription_.isConnected(); }
  void handle(const pb::Event& event);
  void setOnAir(bool onAir) { isOnAir = onAir; }

  // Null when there are no rows.
  [[nodiscard]] const OutputRow* selectedRow() const { return findOutput(rows(), selectedID()); }
  void select(std::uint64_t output);
  // The default stage theme, then the library's.
  [[nodiscard]] std::vector<ThemeRow> stageThemePicks() const;
  [[nodiscard]] bool showsThisMacsScreenSwitch() const;
  [[nodiscard]] std::optional<std::string> presentedScreen(std::uint64_t output) const;

  // Each answers whether the engine took the request; `notice` says why not.
  bool addOutput(pb::OutputKind kind, const std::optional<pb::ScreenIdentity>& screen = {},
                 std::uint64_t stageTheme = 0);
  bool configure(std::uint64_t output, const OutputChange& change);
  // Unlike `configure`, it gives a stage output a theme and takes the theme from any other.
  bool setKind(std::uint64_t output, pb::OutputKind kind);
  bool setRouting(std::uint64_t output, pb::LayerKind layer, bool on);
  bool removeOutput(std::uint64_t output);
  bool identifyScreens();
  // A stage output's own stage theme, in the theme editor.
  [[nodiscard]] static bool canEditTheme(const OutputRow& output);
  bool editTheme(const OutputRow& output) const;
  bool setIncludeMenuBarScreen(bool include);

 private:
  void reloadTopology();
  void reloadStageThemeChoices();
  void reloadSettings();
  void refreshPhysicalScreens();
  void apply(const pb::OutputTopologyChanged& topology);
  void apply(const pb::RenderHealth& report);
  void rebuildRows();
  [[nodiscard]] std::uint64_t themeFor(pb::OutputKind kind, std::uint64_t wanted) const;

  Connection subscription_;
  pb::OutputTopologyChanged lastTopology_;
  std::map<std::uint64_t, OutputDotState> renderStates_;
};

}  // namespace qlm
