// A moving copy of what one output shows, lent to the console. Main thread only.
#pragma once

#include <QImage>
#include <optional>
#include <string>

namespace qlm {

struct LiveMirror {
  [[nodiscard]] static bool isLive(std::optional<std::uint64_t> previous, std::uint64_t current) {
    return previous && *previous < current;
  }

  // Stops growing when the output stalls.
  std::uint64_t framesShown = 0;
};

class LiveMirrorSource {
 public:
  virtual ~LiveMirrorSource() = default;

  // Mirrors the output on the screen with this hash, at about this width. Without such an output
  // mirroring stops and the answer is nothing.
  virtual std::optional<LiveMirror> mirror(const std::optional<std::string>& watchingScreen,
                                           int widthInPixels) = 0;
  // The newest copy, or a null image. Reading it subscribes like reading a `Published`.
  [[nodiscard]] virtual QImage mirrorPicture() const = 0;
};

}  // namespace qlm
