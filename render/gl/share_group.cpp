/*
 * Makes Qt contexts that share textures through one root context. The group creates the root and
 * an offscreen surface up front; makeContext then builds a context on the calling thread, joins it
 * to the root and makes it current on a window or on that offscreen surface. The root itself is
 * never made current here.
 */
#include <QColorSpace>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include "render/gl/gl_context.h"
#include "render/render_error.h"

namespace qlm {
namespace {

class SurfaceContext final : public GlContext {
 public:
  explicit SurfaceContext(QSurface& surface) : surface_(surface) {}
  // Runs before the member context_ is destroyed, while there is still a context to release.
  ~SurfaceContext() override { context_.doneCurrent(); }

  bool join(QOpenGLContext& root) {
    context_.setFormat(GlShareGroup::surfaceFormat());
    context_.setShareContext(&root);
    // Qt may create a context even when sharing fails, so sharing is checked separately. Without
    // it, uploaded textures would mean nothing in this context.
    return context_.create() && QOpenGLContext::areSharing(&context_, &root) &&
           context_.makeCurrent(&surface_);
  }

  void swapBuffers() override { context_.swapBuffers(&surface_); }

 private:
  QSurface& surface_;
  QOpenGLContext context_;
};

}  // namespace

GlShareGroup::GlShareGroup() : root_(std::make_unique<QOpenGLContext>()) {
  root_->setFormat(surfaceFormat());
  // A driver may grant an older version than was asked for, and create still succeeds.
  if (!root_->create() || root_->format().version() < surfaceFormat().version()) {
    throw RenderMetalError::noMetalDevice();
  }
  // Made here and not in makeContext, because Qt wants offscreen surfaces created on the main
  // thread.
  auto surface = std::make_unique<QOffscreenSurface>();
  surface->setFormat(surfaceFormat());
  surface->create();
  uploadSurface_ = std::move(surface);
}

GlShareGroup::~GlShareGroup() = default;

QSurfaceFormat GlShareGroup::surfaceFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setDepthBufferSize(0);
  format.setStencilBufferSize(0);
  format.setColorSpace(QColorSpace::SRgb);
  // A swap waits for one vertical refresh, which paces the drawing to a window.
  format.setSwapInterval(1);
  return format;
}

std::unique_ptr<GlContext> GlShareGroup::makeContext(QSurface* surface) const {
  // The surface is only borrowed, and must outlive the context.
  auto context = std::make_unique<SurfaceContext>(surface != nullptr ? *surface : *uploadSurface_);
  return context->join(*root_) ? std::move(context) : nullptr;
}

}  // namespace qlm
