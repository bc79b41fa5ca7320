#include "render/output/output_window.h"

#include <QScreen>

#include "render/gl/gl_context.h"

namespace qlm {

OutputWindow::OutputWindow(QScreen& screen, OutputPlacement placement)
    : QWindow(&screen), placement_(placement), screenBounds_(screen.geometry()) {
  setSurfaceType(QSurface::OpenGLSurface);
  setFormat(GlShareGroup::surfaceFormat());
  setTitle("Quillmere Output");
  applyPlacement();
  create();
  noteSurface();
}

void OutputWindow::showOn(QScreen& screen) {
  if (isVisible() && screenBounds_ == screen.geometry() && geometry() == screenBounds_) return;
  // A window manager does not move a window while it is full screen.
  hide();
  screenBounds_ = screen.geometry();
  setScreen(&screen);
  applyPlacement();
  setVisible(true);
}

void OutputWindow::setPlacement(OutputPlacement placement) {
  if (std::exchange(placement_, placement) != placement) applyPlacement();
}

// Only a full-screen window is let over the desktop's panels.
void OutputWindow::applyPlacement() {
  const bool covers = placement_ == OutputPlacement::cover;
  setWindowStates(Qt::WindowNoState);
  setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
           Qt::WindowTransparentForInput | (covers ? Qt::WindowStaysOnTopHint : Qt::WindowStaysOnBottomHint));
  setGeometry(screenBounds_);
  if (covers) setWindowStates(Qt::WindowFullScreen);
}

void OutputWindow::noteSurface() {
  const auto surface = surface_.lock();
  *surface = {size() * devicePixelRatio(), isExposed(), surface->exposures + 1};
}

bool OutputWindow::event(QEvent* event) {
  // Closing would pull the surface from under the render thread, and refusing would veto quitting
  // the application. So the window agrees, and stays until the host ends its output.
  if (event->type() == QEvent::Close) return true;
  if (event->type() == QEvent::Expose || event->type() == QEvent::Resize) noteSurface();
  return QWindow::event(event);
}

}  // namespace qlm
