// Runs the output windows: says which screens get one and how it stands among the operator's own
// windows, and keeps the computer awake meanwhile. The application owns it and stops it last. It
// logs its failures and never throws. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "models/client/core_client.h"
#include "models/outputs/displays/live_mirror.h"
#include "models/outputs/output_topology.h"
#include "platform/desktop/keep_awake.h"
#include "platform/screens/screen_identity.h"
#include "platform/watch.h"
#include "render/output/output_settings.h"

namespace qlm {

class OutputHost;

class OutputController final : public LiveMirrorSource {
 public:
  [[nodiscard]] static PhysicalScreens physicalScreens();

  OutputController(CoreClient& core, KeepAwakeHold& keepAwake,
                   std::function<int()> connectedDisplays = KeepAwakePolicy::connectedDisplays);
  ~OutputController() override;

  // Does nothing while the outputs run, and tries again if they could not be opened.
  void start();
  void stop();
  // Reads the settings again, and opens and closes outputs to match.
  void reloadSettings();
  void refreshKeepAwake();

  [[nodiscard]] bool hasStarted() const { return hasStarted_; }
  [[nodiscard]] const OutputSettings& settings() const { return settings_; }
  [[nodiscard]] std::vector<ScreenIdentity> openOutputs() const;
  [[nodiscard]] int stuckOutputCount() const;
  // Null unless the outputs run.
  [[nodiscard]] OutputHost* host() const { return host_.get(); }

  std::optional<LiveMirror> mirror(const std::optional<std::string>& watchingScreen,
                                   int widthInPixels) override;
  [[nodiscard]] QImage mirrorPicture() const override;

 private:
  [[nodiscard]] OutputSettings readSettings() const;
  void observeScreens();
  void followOperatorWindow();
  void logOpenOutputs() const;

  CoreClient& core_;
  KeepAwakeHold& keepAwake_;
  const std::function<int()> connectedDisplays_;
  OutputSettings settings_;
  bool hasStarted_ = false;
  std::unique_ptr<OutputHost> host_;
  Changes hostChanges_;
  // The context of every observer; present while the outputs run.
  std::unique_ptr<QObject> observers_;
  QMetaObject::Connection windowMoves_;
};

}  // namespace qlm
