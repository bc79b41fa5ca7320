// The render loop of one output. At every refresh, on a thread of its own, it borrows the engine's
// frame, draws and presents it, hands it back and reports when it reached the screen. The output
// host calls it from the main thread, except for `sceneChanged`; the window and the services
// outlive it.
#pragma once

#include <memory>
#include <optional>

#include "core/qlm-base/guarded.h"
#include "platform/screens/screen_identity.h"
#include "render/gl/gl_thread.h"
#include "render/output/clear_color.h"
#include "render/output/output_scene.h"
#include "render/output/timing/frame_pacer.h"
#include "render/output/timing/present_ledger.h"
#include "render/resources/resource_cache.h"

namespace qlm {

class AudioSink;
class OutputMirror;
class OutputPainter;
class TraceWriter;

class OutputDriver {
 public:
  // What all the outputs of a host share.
  struct Services {
    QlmCore* core;
    const GlShareGroup& gl;
    ResourceCache& resources;
    AudioSink& audio;
    OutputMirror& mirror;
    TraceWriter* trace;  // null when not tracing
  };

  // Returns when the shaders are ready. Throws RenderMetalError when the window gets no context.
  OutputDriver(const Services& services, OutputWindow& window, const ScreenIdentity& identity,
               std::uint8_t slot);
  ~OutputDriver();

  void start();
  // When this returns, every frame that was acquired has been released and reported.
  void stop();
  // Any thread; returns at once. The engine has a new scene: an output that keeps its own beat
  // draws it now rather than at its next refresh.
  void sceneChanged() { thread_.wake(); }

  void setClearColorOverride(std::optional<ClearColor> colour) { clearColorOverride_.exchange(colour); }
  [[nodiscard]] const std::shared_ptr<AudioLevelMailbox>& levels() const { return levels_; }
  [[nodiscard]] OutputStats stats() const { return ledger_.lock()->stats(); }
  [[nodiscard]] FrameStats::Summary frameSummary() const { return ledger_.lock()->summary(); }

 private:
  void renderOneFrame();
  void show(const QlmFrame& frame, FrameStats::Sample& sample);
  [[nodiscard]] ResourceCache::Snapshot resourcesFor(const QlmFrame& frame);
  [[nodiscard]] std::array<float, 4> clearColorOf(const QlmFrame& frame) const;
  void report(const FrameStats::Sample& sample) const;

  const Services services_;
  const OutputWindow& window_;
  const std::uint64_t outputID_;
  const std::uint8_t slot_;
  const std::uint64_t periodNs_;
  const std::shared_ptr<AudioLevelMailbox> levels_ = std::make_shared<AudioLevelMailbox>();
  qlm_base::Guarded<std::optional<ClearColor>> clearColorOverride_;
  qlm_base::Guarded<PresentLedger> ledger_;

  // The render thread's own.
  bool isSoftware_ = false;
  std::optional<FramePacer> pacer_;
  std::unique_ptr<OutputPainter> painter_;
  SceneMemory lastScene_;
  GlThread thread_;
};

}  // namespace qlm
