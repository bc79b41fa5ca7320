/*
 * Draws previews on a thread with a headless context and copies the pixels into the caller's
 * buffer. PreviewRenderer makes that thread at the first render and keeps it. Prepared passes each
 * drawing to the thread, reads the target back and trims the cache. Canvas does the drawing: a
 * document or an output's frame is waited for until a timeout, while a live frame that is not
 * ready is turned down after a short wait at most.
 */
#include "render/preview/preview_renderer.h"

#include <map>
#include <thread>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/scope_guard.h"
#include "core/qlm-base/threads/thread.h"
#include "platform/clock_text.h"
#include "platform/log.h"
#include "render/diagnostics/hud.h"
#include "render/drawing/quad_renderer.h"
#include "render/gl/gl_thread.h"
#include "render/lent_frame.h"
#include "render/preview/preview_error.h"
#include "render/render_error.h"
#include "render/resources/resource_cache.h"

namespace qlm {
namespace {

using qlm_base::now_ns;
using Ids = std::vector<std::uint64_t>;

// Thumbnails go through resources far faster than the cache's own ageing would free them.
constexpr std::size_t keptTextureBytes = 64 << 20;
constexpr std::size_t keptVideos = 4;
constexpr std::uint64_t sweepIntervalNs = nsPerSecond;
constexpr std::chrono::milliseconds residencyPoll{2};
// A playing video is a few frames behind after the pause between two live previews.
constexpr std::uint64_t liveCatchUpNs = 15'000'000;

QSize sizeOf(std::uint32_t width, std::uint32_t height) {
  return {qlm_base::saturating_cast<int>(width), qlm_base::saturating_cast<int>(height)};
}

template <class IsMissing>
Ids requestsWhere(const QlmFrame& frame, IsMissing isMissing) {
  Ids ids;
  for (const QlmResourceReq& request : requestsOf(frame)) {
    if (isMissing(request.resource)) ids.push_back(request.resource);
  }
  return ids;
}

// An overdue resource counts as decided here, so it does not hold up the drawing.
Ids undecided(const QlmFrame& frame, const ResidencySnapshot& resources) {
  return requestsWhere(frame, [&](std::uint64_t id) { return !resources.decided(id); });
}

// Stricter: a resource that is overdue is still waited for.
Ids unarrived(const QlmFrame& frame, const ResidencySnapshot& resources) {
  return requestsWhere(frame, [&](std::uint64_t id) {
    return !resources.decided(id) || resources.stateOf(id) == ResourceState::overdue;
  });
}

// The drawing itself. It lives on a thread with a headless context.
class Canvas {
 public:
  Canvas(ResourceProvider& provider, std::uint64_t timeoutNs)
      : cache_(provider), quads_(PipelineCache::load()), timeoutNs_(timeoutNs) {
    // Each thumbnail's words come on a glyph page of their own, and one page goes as one comes.
    cache_.recycleGlyphPages(1);
  }

  void drawDocument(const QlmFrame& frame, QSize size) { drawAwaited(frame, size, 0, undecided); }

  void drawAsOutput(const QlmFrame& frame, const ScreenIdentity& screen) {
    drawAwaited(frame, sizeOf(screen.widthPixels, screen.heightPixels), frame.target_present_ns, unarrived);
    // The HUD is drawn last, over the finished frame, and with default figures.
    if (Hud::isEnabled()) Hud(screen, 0, [] { return Hud::Figures(); }).encode(quads_, surface());
  }

  void drawLive(const QlmFrame& frame, QSize size) {
    const ResourceCache::Snapshot resources = load(frame);
    if (const Ids missing = undecided(frame, *resources); !missing.empty())
      throw PreviewError::liveFrameNotReady(missing);

    // First give the decoders a moment to reach the cues, then take whatever they have.
    std::ignore = VideoFrames::awaited(frame, *resources, 0, now_ns() + liveCatchUpNs);
    const VideoFrames videos = VideoFrames::due(frame, *resources, 0);
    // Only a resource with a video source can lack a picture. The others were settled by the check
    // above.
    const Ids unframed = requestsWhere(frame, [&](std::uint64_t id) {
      return resources->videoSource(id) != nullptr && !videos.pictureOf(id);
    });
    // unframedSince_ keeps the time at which an output first lacked a picture, because emplace
    // leaves an existing entry alone. With a timeout of 5 s, a lack first seen at 10 s is refused
    // at 12 s too, but at 15 s the frame is drawn without the picture. A frame with all its
    // pictures clears the entry, so that the next lack gets the full time again.
    if (unframed.empty()) {
      unframedSince_.erase(frame.output);
    } else if (const std::uint64_t now = now_ns();
               now - unframedSince_.emplace(frame.output, now).first->second < timeoutNs_) {
      throw PreviewError::liveFrameNotReady(unframed);
    }
    draw(frame, size, *resources, videos);
  }

  // Needs a draw before it, since that is what makes target_. Prepared::render keeps this order.
  void read(std::uint8_t* rgba) const { target_->read(GL_RGBA, rgba); }
  void trim() { cache_.trim(keptTextureBytes, keptVideos); }
  void sweep() { cache_.sweep(now_ns()); }

 private:
  // The first beginFrame tells the cache what the frame asks for, and its snapshot is dropped. The
  // second gives the snapshot as it stands after the load.
  ResourceCache::Snapshot load(const QlmFrame& frame) {
    const std::uint64_t now = now_ns();
    cache_.beginFrame(requestsOf(frame), now);
    cache_.load(now);
    return cache_.beginFrame(requestsOf(frame), now);
  }

  void drawAwaited(const QlmFrame& frame, QSize size, std::uint64_t atNs,
                   Ids (*missingOf)(const QlmFrame&, const ResidencySnapshot&)) {
    // One deadline covers both waits. If the resources take 3 s of a 5 s timeout, the video
    // pictures have 2 s left.
    const std::uint64_t deadlineNs = now_ns() + timeoutNs_;
    // The pause is the loop's step, so the first try is made at once. The deadline is checked
    // after a try, so even a timeout of 0 gets one.
    for (;; std::this_thread::sleep_for(residencyPoll)) {
      const ResourceCache::Snapshot resources = load(frame);
      const Ids missing = missingOf(frame, *resources);
      if (missing.empty())
        return draw(frame, size, *resources, VideoFrames::awaited(frame, *resources, atNs, deadlineNs));
      if (now_ns() >= deadlineNs) throw PreviewError::residencyTimeout(missing);
    }
  }

  void draw(const QlmFrame& frame, QSize size, const ResidencySnapshot& resources,
            const VideoFrames& videos) {
    try {
      // The target is kept from call to call and made anew only for another size. If that fails,
      // target_ is left empty and the next call tries again.
      if (!target_ || target_->size() != size) target_.emplace(size);
    } catch (const RenderMetalError&) {
      throw PreviewError::renderFailed(
          fmt::format("preview target allocation failed at {}x{}", size.width(), size.height()));
    }
    quads_.clearAndEncode(frame.clear_color, frame, surface(), resources, videos);
  }

  DrawSurface surface() const { return {target_->framebuffer(), target_->size(), true}; }

  ResourceCache cache_;
  QuadRenderer quads_;
  const std::uint64_t timeoutNs_;
  std::optional<RenderTarget> target_;
  std::map<std::uint64_t, std::uint64_t> unframedSince_;  // by output
};

}  // namespace

// Owns the drawing thread and the canvas on it. The canvas is made, used and destroyed through
// thread_, because its GL objects need the context that is current there.
class PreviewRenderer::Prepared {
 public:
  // Previews are for the operator's window. The thread, and the software renderer's threads that
  // its context starts, give way to the outputs' drawing when the cores are busy.
  Prepared(ResourceProvider& provider, std::uint64_t timeoutNs)
      : thread_("mg.preview", [] {
          if (!qlm_base::lower_this_thread_priority()) logWarning("previews draw at ordinary priority");
          return makeHeadlessContext();
        }) {
    thread_.run([&] { canvas_.emplace(provider, timeoutNs); });
    // Set only once the canvas exists, since the chore uses it unchecked. The time it answers is
    // one second ahead, when the next sweep is due.
    thread_.setChore([this] {
      canvas_->sweep();
      return now_ns() + sweepIntervalNs;
    });
  }

  ~Prepared() {
    // The chore goes first, so that no sweep can reach a canvas that has been destroyed.
    thread_.setChore({});
    thread_.run([this] { canvas_.reset(); });
  }

  void render(std::uint8_t* rgba, const std::function<void(Canvas&)>& draw) {
    thread_.run([&] {
      // Trims after the pixels have been read, and also when drawing throws, so that a failed
      // preview does not leave the cache over its limits.
      const qlm_base::ScopeGuard trim([this] { canvas_->trim(); });
      draw(*canvas_);
      canvas_->read(rgba);
    });
  }

 private:
  std::optional<Canvas> canvas_;
  // Declared after canvas_ so that it is destroyed first, while the member that its tasks use
  // still exists. This also holds when the constructor throws and the destructor does not run.
  GlThread thread_;
};

PreviewRenderer::PreviewRenderer(std::unique_ptr<ResourceProvider> provider, std::uint64_t residencyTimeoutNs)
    : provider_(std::move(provider)), residencyTimeoutNs_(residencyTimeoutNs) {}

// Defaulted here because Prepared is complete here, as destroying it through its unique_ptr
// requires.
PreviewRenderer::~PreviewRenderer() = default;

PreviewRenderer::Prepared& PreviewRenderer::prepare() {
  // Renders may come from several threads at once, and the lock lets only one of them make
  // Prepared. If making it throws, prepared_ stays empty and the next render tries again.
  const std::scoped_lock lock(preparing_);
  if (!prepared_) prepared_ = std::make_unique<Prepared>(*provider_, residencyTimeoutNs_);
  return *prepared_;
}

void PreviewRenderer::render(const QlmFrame& frame, std::uint32_t width, std::uint32_t height,
                             std::uint8_t* rgba) {
  // Checked before prepare, so that a bad size does not start the thread.
  if (width == 0 || height == 0) throw PreviewError::invalidArgument("zero-size preview target");
  // The output id alone decides: the document's id waits for its resources, and any other is drawn
  // as a live frame.
  const auto draw = frame.output == documentPreviewOutputId ? &Canvas::drawDocument : &Canvas::drawLive;
  prepare().render(rgba, [&](Canvas& canvas) { (canvas.*draw)(frame, sizeOf(width, height)); });
}

void PreviewRenderer::renderAsOutput(const QlmFrame& frame, const ScreenIdentity& screen,
                                     std::uint8_t* rgba) {
  // A size of zero is not refused here. The offscreen render does that before it calls.
  prepare().render(rgba, [&](Canvas& canvas) { canvas.drawAsOutput(frame, screen); });
}

}  // namespace qlm
