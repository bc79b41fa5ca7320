// Owns every output of one core: opens a window and a render loop on each screen that is admitted,
// and follows screens as they come, go and change. Main thread only, but for `sceneChanged`; the
// core outlives it.
#pragma once

#include <QObject>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/include/quillmere.h"
#include "core/qlm-base/guarded.h"
#include "platform/scheduler.h"
#include "platform/screens/screen_identity.h"
#include "platform/signal.h"
#include "render/audio/voice_pool.h"
#include "render/output/clear_color.h"
#include "render/output/output_mirror.h"
#include "render/output/output_registry.h"
#include "render/output/output_settings.h"
#include "render/output/timing/present_ledger.h"
#include "render/video/video_source.h"

namespace qlm {

class OutputDriver;
class OutputWindow;

class OutputHost {
 public:
  // Throws RenderMetalError when the display has no OpenGL to offer.
  explicit OutputHost(QlmCore* core);
  ~OutputHost();

  // After changing one of these on a started host, call the function that applies it.
  ScreenFilter screenFilter = OutputSettings().screenFilter();
  PlacementRule placement = [](const QScreen&) { return OutputPlacement::cover; };
  void reapplyScreenFilter();
  void refreshPlacements();

  // A second `start` while started does nothing.
  void start();
  void stop();

  // Any thread; returns at once. Tells the outputs that the engine has a new scene.
  void sceneChanged();

  // Emitted after the outputs have been brought in line with the screens.
  Signal<> reconciled;

  [[nodiscard]] std::vector<ScreenIdentity> openOutputs() const;
  // The id of the open output whose screen has this hash (see `ScreenIdentity::hashBytes`).
  [[nodiscard]] std::optional<std::uint64_t> openOutput(std::string_view edidHash) const;
  // Outputs whose window is closed but which the engine has not let go of.
  [[nodiscard]] int stuckOutputCount() const { return registry_.heldBackCount(); }

  [[nodiscard]] OutputMirror& mirror() { return mirror_; }
  void setMirroredOutput(std::optional<std::uint64_t> output) { mirror_.setTargetOutput(output); }

  void setClearColorOverride(std::optional<ClearColor> colour);

  // Null for a display without an open output.
  [[nodiscard]] OutputWindow* window(std::uint32_t displayID) const;
  // For an output that has closed, as they were then.
  [[nodiscard]] std::optional<OutputStats> stats(std::uint32_t displayID) const;
  [[nodiscard]] bool audioIsOn(std::uint32_t displayID) const;
  [[nodiscard]] std::vector<VoiceReport> audioVoiceReports() const;
  [[nodiscard]] std::optional<std::string> audioOutputDeviceName() const;
  [[nodiscard]] std::vector<VideoSource::SeamReport> videoSeamReports() const;

 private:
  struct Output {
    ScreenIdentity identity;
    std::uint8_t slot = 0;
    std::unique_ptr<OutputWindow> window;
    std::unique_ptr<OutputDriver> driver;
  };
  class Uploads;
  struct Session;

  void observeScreens();
  void observe(const QScreen& screen);
  void scheduleReconcile();
  void reconcile();
  void open(QScreen& screen, const ScreenIdentity& identity);
  void close(std::uint32_t displayID);

  QlmCore* core_;
  OutputRegistry registry_;
  OutputMirror mirror_;
  std::unique_ptr<Uploads> uploads_;
  std::unique_ptr<Session> session_;  // present exactly while started
  std::map<std::uint32_t, Output> outputs_;
  // The drivers of `outputs_`, for `sceneChanged`.
  qlm_base::Guarded<std::vector<OutputDriver*>> running_;
  std::map<std::uint32_t, OutputStats> finalStats_;
  std::optional<ClearColor> clearColorOverride_;
};

}  // namespace qlm
