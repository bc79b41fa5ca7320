// The borderless card that shows while the library opens. It takes neither the keyboard nor the
// pointer. The session owns it; main thread only.
#pragma once

#include <QWidget>
#include <optional>

#include "app/kit/motion/motion.h"
#include "app/shell/launch/brand_artwork.h"
#include "platform/scheduler.h"

namespace qlm {

class LaunchWindow final : public QWidget {
 public:
  explicit LaunchWindow(std::optional<BrandArtwork> artwork);

  // These two return with the card on the screen, because the caller goes on to block the event loop.
  void present();
  void setStatus(const QString& status);

  // Starts the card's exit and answers how long that takes. A second call does nothing.
  Seconds dismiss();

 private:
  void paintEvent(QPaintEvent* event) override;

  const std::optional<BrandArtwork> artwork_;
  QString status_ = "Opening your library";
  ui::Animated breath_;
  bool isDismissed_ = false;
};

}  // namespace qlm
