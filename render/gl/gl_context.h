// OpenGL 3.3 core contexts. A context is current on the thread that made it for as long as it
// lives, and is destroyed there.
#pragma once

#include <memory>

class QOpenGLContext;
class QSurface;
class QSurfaceFormat;

namespace qlm {

class GlContext {
 public:
  virtual ~GlContext() = default;

  // Shows what was drawn, where there is a window to show it in.
  virtual void swapBuffers() {}
};

// Whether `makeHeadlessContext` has a driver to ask.
[[nodiscard]] bool canRenderHeadless();
// Needs no display. Throws RenderMetalError.
[[nodiscard]] std::unique_ptr<GlContext> makeHeadlessContext();

// The contexts of the output windows and of their upload thread, which share textures. Made and
// destroyed on the main thread, and outlives its contexts.
class GlShareGroup {
 public:
  // Throws RenderMetalError when the display offers no OpenGL 3.3.
  GlShareGroup();
  ~GlShareGroup();

  [[nodiscard]] static QSurfaceFormat surfaceFormat();

  // Called on the thread that will use the context, while the main thread waits. Without a
  // surface, the context is for uploads. Null when the driver refuses.
  [[nodiscard]] std::unique_ptr<GlContext> makeContext(QSurface* surface = nullptr) const;

 private:
  std::unique_ptr<QOpenGLContext> root_;
  std::unique_ptr<QSurface> uploadSurface_;
};

}  // namespace qlm
