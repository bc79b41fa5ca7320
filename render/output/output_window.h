// The frameless window that covers an output's screen. It takes neither the keyboard nor the
// pointer. Main thread only, except where a member says otherwise.
#pragma once

#include <QWindow>

#include "core/qlm-base/guarded.h"
#include "render/output/output_settings.h"

namespace qlm {

class OutputWindow final : public QWindow {
 public:
  // What the render thread needs to know of the window.
  struct Surface {
    QSize pixels;
    bool isVisible = true;
    std::uint32_t exposures = 0;  // goes up whenever what was drawn may have been lost
  };

  OutputWindow(QScreen& screen, OutputPlacement placement);

  // Puts the window on its screen, wherever that now is, and shows it.
  void showOn(QScreen& screen);
  void setPlacement(OutputPlacement placement);
  [[nodiscard]] OutputPlacement placement() const { return placement_; }

  // Any thread.
  [[nodiscard]] Surface surface() const { return surface_.copy(); }

 private:
  bool event(QEvent* event) override;
  void applyPlacement();
  void noteSurface();

  OutputPlacement placement_;
  QRect screenBounds_;
  qlm_base::Guarded<Surface> surface_;
};

}  // namespace qlm
