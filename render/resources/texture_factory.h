// Turns the pixels that the engine lends into textures, on a thread with an OpenGL context.
#pragma once

#include "core/include/quillmere.h"
#include "render/gl/gl_objects.h"

namespace qlm::TextureFactory {

// Pictures are premultiplied in linear light on the way. Throws ResourceError.
[[nodiscard]] Texture make(const QlmResourceData& data);

// Gives a glyph page's texture that `make` made another page's pixels, which must be of the same
// size. Throws ResourceError.
void refill(Texture& texture, const QlmResourceData& data);

}  // namespace qlm::TextureFactory
