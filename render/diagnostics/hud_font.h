// The overlay's built-in bitmap font of capitals, digits and a few signs, which needs nothing from
// the engine. It stays on the thread of its OpenGL context.
#pragma once

#include <QRectF>

#include "render/gl/gl_objects.h"

namespace qlm {

class HudFont {
 public:
  // Throws RenderMetalError.
  HudFont();

  [[nodiscard]] const Texture& atlas() const { return atlas_; }
  // The character's square cell in the atlas, normalised; a question mark's if it has none.
  [[nodiscard]] static QRectF cellOf(char character);

 private:
  Texture atlas_;
};

}  // namespace qlm
