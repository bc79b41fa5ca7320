/*
 * Makes OpenGL contexts that have no window or surface, through EGL. The display is opened at the
 * first question and kept for the whole process; each context is then created on it and made
 * current on the calling thread. Drawing goes to framebuffer objects, as there is no default
 * framebuffer behind such a context.
 */
#include <epoxy/egl.h>

#include "render/gl/gl_context.h"
#include "render/render_error.h"

namespace qlm {
namespace {

EGLDisplay initialized(EGLDisplay display) {
  return display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) ? display : EGL_NO_DISPLAY;
}

EGLDisplay openDisplay() {
  // Asked before any EGL call, because epoxy aborts the process when it has to load a library that
  // is not there.
  if (!epoxy_has_egl()) return EGL_NO_DISPLAY;
  EGLDisplay display = EGL_NO_DISPLAY;
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    display = initialized(eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr));
  }
  // The default display is tried when the surfaceless platform is absent or does not initialize.
  return display != EGL_NO_DISPLAY ? display : initialized(eglGetDisplay(EGL_DEFAULT_DISPLAY));
}

// Every headless context shares the one display, so it is never terminated.
EGLDisplay headlessDisplay() {
  // Opened once, even if several threads ask together. A failure is kept as well, so
  // canRenderHeadless gives the same answer for the life of the process.
  static const EGLDisplay display = openDisplay();
  return display;
}

class HeadlessContext final : public GlContext {
 public:
  explicit HeadlessContext(EGLContext context) : context_(context) {}

  ~HeadlessContext() override {
    // Released first, since EGL puts off destroying a context that is still current. This must run
    // on the context's own thread, whose EGL state is then freed.
    eglMakeCurrent(headlessDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(headlessDisplay(), context_);
    eglReleaseThread();
  }

  bool makeCurrent() { return eglMakeCurrent(headlessDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }

 private:
  EGLContext context_;
};

}  // namespace

bool canRenderHeadless() { return headlessDisplay() != EGL_NO_DISPLAY; }

std::unique_ptr<GlContext> makeHeadlessContext() {
  // The bound API belongs to the thread and starts as OpenGL ES, so it is set for each context
  // made.
  if (!canRenderHeadless() || !eglBindAPI(EGL_OPENGL_API)) throw RenderMetalError::noMetalDevice();
  constexpr EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                   3,
                                   EGL_CONTEXT_MINOR_VERSION,
                                   3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
  const EGLContext handle =
      eglCreateContext(headlessDisplay(), EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (handle == EGL_NO_CONTEXT) throw RenderMetalError::noMetalDevice();
  // Owned before it is made current, so that a failure there still destroys the handle.
  auto context = std::make_unique<HeadlessContext>(handle);
  if (!context->makeCurrent()) throw RenderMetalError::noMetalDevice();
  return context;
}

}  // namespace qlm
