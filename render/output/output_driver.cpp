/*
 * Renders one output's frames on a thread of its own. The thread's chore asks the pacer whether a
 * frame is due, borrows it from the engine, waits briefly for glyph pages, then paints, presents
 * and reports the timing. The ledger is locked for each use, because stop also reaches it from the
 * caller's thread. Painter and pacer are set up on the render thread after its context exists, and
 * start must follow construction before anything is drawn.
 */
#include "render/output/output_driver.h"

#include <algorithm>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/scope_guard.h"
#include "render/audio/audio_sink.h"
#include "render/diagnostics/trace_writer.h"
#include "render/lent_frame.h"
#include "render/output/output_mirror.h"
#include "render/output/output_painter.h"
#include "render/render_error.h"

namespace qlm {
namespace {

using qlm_base::now_ns;

// An upload takes a few milliseconds; this only bounds one that is stuck behind a huge picture.
constexpr std::uint64_t longestWaitForWordsNs = 200'000'000;

// The time given must not be later than now, or the unsigned difference wraps. Results beyond 32
// bits, about 71 minutes, stay at the maximum.
std::uint32_t microsecondsSince(std::uint64_t ns) {
  return qlm_base::saturating_cast<std::uint32_t>((now_ns() - ns) / 1000);
}

bool lacksWords(const QlmFrame& frame, const ResidencySnapshot& resources) {
  // Only pending pages count. One in any other state does not hold the frame up.
  return std::ranges::any_of(requestsOf(frame), [&](const QlmResourceReq& request) {
    // A mask is asked for under the same kind, but without a size.
    return request.kind == QLM_RES_GLYPH_ATLAS_R8 && request.width != 0 &&
           resources.stateOf(request.resource) == ResourceState::pending;
  });
}

}  // namespace

// The period is in nanoseconds from a rate in millihertz: 60000 gives 16,666,666. Rates below
// 1000, zero included, count as 1 Hz, which avoids dividing by zero.
OutputDriver::OutputDriver(const Services& services, OutputWindow& window, const ScreenIdentity& identity,
                           std::uint8_t slot)
    : services_(services),
      window_(window),
      outputID_(identity.outputID()),
      slot_(slot),
      periodNs_(1'000'000'000'000 / std::max(identity.refreshMillihertz, 1000U)),
      ledger_(std::in_place, periodNs_),
      thread_("mg.render", [&] {
        // Runs on the new thread while the constructor waits, so the captured references are still
        // alive. What it throws comes out of this constructor.
        auto context = services.gl.makeContext(&window);
        if (!context) throw RenderMetalError::noCommandQueue(identity.displayID);
        return context;
      }) {
  // Done as a task because isSoftwareGl needs the current context, and the pacer is then built
  // from its answer.
  thread_.run([&] {
    isSoftware_ = isSoftwareGl();
    pacer_.emplace(periodNs_, !isSoftware_);
    painter_ = std::make_unique<OutputPainter>(thread_.context(), identity, slot, [this] {
      return Hud::Figures{frameSummary(), stats().dropped};
    });
  });
}

OutputDriver::~OutputDriver() {
  // The chore goes first, since it uses the painter. The painter is then freed on the render
  // thread, while the context is still there.
  thread_.setChore({});
  thread_.run([this] { painter_.reset(); });
}

void OutputDriver::start() {
  thread_.setChore([this] {
    // Woken early by a new scene, the frame may still have to wait for its turn.
    const std::uint64_t nowNs = now_ns();
    // Returning the due time without rendering makes the thread sleep until then.
    if (const std::uint64_t dueNs = pacer_->earliestFrameNs(nowNs); dueNs > nowNs) return dueNs;
    renderOneFrame();
    return pacer_->nextFrameNs();
  });
}

void OutputDriver::stop() {
  // Once this returns no frame is being rendered, so the drops flushed next are the last ones.
  thread_.setChore({});
  if (const auto drops = ledger_.lock()->flushDrops()) report(*drops);
}

void OutputDriver::renderOneFrame() {
  // Read before aim is called, so that the periods skipped between the two times can be counted as
  // dropped.
  const std::uint64_t previousNs = pacer_->refreshNs();
  const std::uint64_t targetNs = pacer_->aim(now_ns());
  ledger_.lock()->drop(FrameStats::skippedPeriods(previousNs, targetNs, periodNs_));

  const auto frame = acquireFrame(services_.core, outputID_, targetNs);
  // Leaves before the ledger is opened and the guard is set, so the period counts as one drop and
  // gets no sample of its own here.
  if (!frame) return ledger_.lock()->drop(1);

  ledger_.lock()->open();
  FrameStats::Sample sample{.seq = (*frame)->seq, .targetPresentNs = targetNs};
  // Closes the ledger and reports even if show throws, with whatever the sample holds by then. It
  // is declared after the frame, so it runs before the frame is returned.
  const qlm_base::ScopeGuard reportIt([&] {
    sample = ledger_.lock()->close(sample);
    report(sample);
  });
  services_.audio.publish(slot_, cuesOf(**frame), (*frame)->audio != 0);
  show(**frame, sample);
}

void OutputDriver::show(const QlmFrame& frame, FrameStats::Sample& sample) {
  const std::uint64_t acquiredNs = now_ns();
  const ResourceCache::Snapshot resources = resourcesFor(frame);
  sample.waitMicroseconds = microsecondsSince(acquiredNs);

  const std::uint64_t readyNs = now_ns();
  const OutputScene scene{frame,
                          *resources,
                          VideoFrames::due(frame, *resources, sample.targetPresentNs),
                          levels_->latest(),
                          clearColorOf(frame),
                          window_.surface()};
  // This and looksLike compare with the previous scene, so both come before remember replaces it.
  sample.video = scene.videos.telemetrySince(lastScene_.videos());
  sample.visible = scene.surface.isVisible;
  const bool hasChanged = !lastScene_.looksLike(scene) || painter_->isOverlayDue();
  lastScene_.remember(scene);
  const std::optional<int> mirrorWidth =
      services_.mirror.request(outputID_, hasChanged, sample.targetPresentNs);

  // A graphics card redraws for nothing and its swap keeps time. Without one, a picture that is
  // already on the screen is left there.
  const bool paints = hasChanged || mirrorWidth || !isSoftware_;
  if (paints) painter_->paint(scene);
  if (mirrorWidth) painter_->copy(*mirrorWidth);
  // Taken before present, so that waiting for the swap is not counted as processor time.
  sample.cpuMicroseconds = microsecondsSince(readyNs);
  if (paints) sample.gpuMicroseconds = painter_->present();
  // The pacer is told of every frame, painted or not, because the chore asks it next when to run
  // again.
  sample.actualPresentNs = pacer_->reach(now_ns(), paints);
  // The copy is read back last, after the present time is taken, so reading pixels does not count
  // against this frame.
  if (mirrorWidth) services_.mirror.deliver(outputID_, painter_->readCopy());
}

// A late frame is better than a slide without its words, so new glyph pages are waited for.
ResourceCache::Snapshot OutputDriver::resourcesFor(const QlmFrame& frame) {
  // One deadline covers the whole loop, so several changes in a row cannot add up to a longer
  // wait. When it passes, the frame is drawn with what has arrived.
  const std::uint64_t deadlineNs = now_ns() + longestWaitForWordsNs;
  ResourceCache::Snapshot snapshot = services_.resources.beginFrame(requestsOf(frame), now_ns());
  while (lacksWords(frame, *snapshot) && now_ns() < deadlineNs) {
    snapshot = services_.resources.awaitChange(snapshot, deadlineNs);
  }
  return snapshot;
}

std::array<float, 4> OutputDriver::clearColorOf(const QlmFrame& frame) const {
  // The override has no alpha of its own, so it is made opaque; a frame's own colour keeps its
  // fourth value.
  if (const auto colour = clearColorOverride_.copy()) return {colour->red, colour->green, colour->blue, 1};
  return std::to_array(frame.clear_color);
}

// Called on the render thread for each frame, and by stop on its caller's thread once the chore
// has ended.
void OutputDriver::report(const FrameStats::Sample& sample) const {
  if (services_.trace != nullptr) services_.trace->append({outputID_, sample, periodNs_});
  qlm_frame_presented(services_.core, outputID_, sample.seq, sample.actualPresentNs, sample.dropped,
                      sample.gpuMicroseconds, 0);
}

}  // namespace qlm
