/*
 * Draws a scene on the GPU, puts it on the screen and reads a scaled copy back. For each frame the
 * order is `paint`, `copy` if one is wanted, `present`, then `readCopy`; `painted_` carries the
 * surface from the first to the second. When the window does not store sRGB, drawing goes to a
 * staging target whose bytes are then copied to the window.
 */
#include "render/output/output_painter.h"

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/scope_guard.h"
#include "platform/log.h"
#include "render/render_error.h"

namespace qlm {
namespace {

constexpr GLuint windowFramebuffer = 0;

bool isWindowSrgb() {
  GLint encoding = GL_LINEAR;
  glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT,
                                        GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
  return encoding == GL_SRGB;
}

// Copies the stored bytes, without decoding them.
void blit(const DrawSurface& from, const DrawSurface& to) {
  glDisable(GL_FRAMEBUFFER_SRGB);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.framebuffer);
  // Row orders that differ are mirrored by running the target's y range backwards, from 360 to 0
  // for a target 360 high.
  const bool flips = from.isTopRowFirst != to.isTopRowFirst;
  glBlitFramebuffer(0, 0, from.size.width(), from.size.height(), 0, flips ? to.size.height() : 0,
                    to.size.width(), flips ? 0 : to.size.height(), GL_COLOR_BUFFER_BIT,
                    from.size == to.size ? GL_NEAREST : GL_LINEAR);
}

}  // namespace

OutputPainter::OutputPainter(GlContext& context, const ScreenIdentity& identity, std::uint8_t slot,
                             Hud::Counters counters)
    : context_(context), isWindowSrgb_(isWindowSrgb()) {
  try {
    quads_.emplace(PipelineCache::load());
    const DrawSurface surface = surfaceOf(QSize(identity.widthPixels, identity.heightPixels));
    surface.clear(std::array<float, 4>{0, 0, 0, 1});
    quads_->prewarm(surface);
  } catch (const std::exception& error) {
    logError("no quad pipeline: {}. Outputs will paint the clear colour only.", error.what());
    quads_.reset();
    // `hud_` stays empty as well, which `paint` relies on when it gives `*quads_` to the overlay.
    return;
  }
  try {
    if (Hud::isEnabled()) hud_.emplace(identity, slot, std::move(counters));
  } catch (const RenderMetalError& error) {
    logError("{} is set but the overlay would not build: {}", Hud::environmentKey, error.what());
  }
}

DrawSurface OutputPainter::surfaceOf(QSize pixels) {
  if (isWindowSrgb_) return {windowFramebuffer, pixels};
  if (!staging_ || staging_->size() != pixels) staging_.emplace(pixels);
  return {staging_->framebuffer(), pixels};
}

void OutputPainter::paint(const OutputScene& scene) {
  painted_ = surfaceOf(scene.surface.pixels.expandedTo({1, 1}));
  glBeginQuery(GL_TIME_ELAPSED, timer_.name());
  // Ends the query even when drawing throws; one left active would make the next `glBeginQuery`
  // fail. The blit to the window falls inside the measured time.
  const qlm_base::ScopeGuard endQuery([] { glEndQuery(GL_TIME_ELAPSED); });

  if (quads_) {
    quads_->clearAndEncode(scene.clearColor, scene.frame, painted_, scene.resources, scene.videos, scene.levels);
  } else {
    painted_.clear(scene.clearColor);
  }
  if (hud_) hud_->encode(*quads_, painted_);
  if (staging_) blit(painted_, {windowFramebuffer, painted_.size});
}

void OutputPainter::copy(int width) {
  // A 1920x1080 painting at width 640 is bounded to 640x1080 and scaled to 640x360. One narrower
  // than `width` keeps its size.
  const QSize bounds = painted_.size.boundedTo({width, painted_.size.height()});
  const QSize size = painted_.size.scaled(bounds, Qt::KeepAspectRatio).expandedTo({1, 1});
  if (!copy_ || copy_->size() != size) copy_.emplace(size, pixel_format::rgba8);
  blit(painted_, {copy_->framebuffer(), size, true});
}

std::uint32_t OutputPainter::present() {
  glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer);
  context_.swapBuffers();
  // After this the timer's result is ready, so reading it does not wait. 4,200,000 ns is returned
  // as 4200.
  glFinish();
  GLuint64 elapsedNs = 0;
  glGetQueryObjectui64v(timer_.name(), GL_QUERY_RESULT, &elapsedNs);
  return qlm_base::saturating_cast<std::uint32_t>(elapsedNs / 1000);
}

QImage& OutputPainter::readCopy() {
  // `OutputMirror::deliver` swaps the image it is given for another, which may be empty or of an
  // older size.
  if (copyImage_.size() != copy_->size()) copyImage_ = QImage(copy_->size(), QImage::Format_RGBX8888);
  copy_->read(GL_RGBA, copyImage_.bits());
  return copyImage_;
}

}  // namespace qlm
