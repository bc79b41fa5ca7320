/*
 * Makes and deletes OpenGL names by kind, and builds textures and render targets on them. A
 * texture's storage is allocated once, in its constructor, and replace then rewrites the pixels in
 * place. A render target attaches such a texture to a framebuffer. The calls work on the current
 * context and change its bindings and pixel-store settings, so callers bind what they need
 * afterwards.
 */
#include "render/gl/gl_objects.h"

#include <string_view>

#include "render/render_error.h"

namespace qlm {

// Gives 0 for a shader, a name that GlObject's destructor leaves alone.
GLuint generateGlObject(GlKind kind) {
  GLuint name = 0;
  switch (kind) {
    case GlKind::texture: glGenTextures(1, &name); break;
    case GlKind::buffer: glGenBuffers(1, &name); break;
    case GlKind::framebuffer: glGenFramebuffers(1, &name); break;
    case GlKind::vertexArray: glGenVertexArrays(1, &name); break;
    case GlKind::query: glGenQueries(1, &name); break;
    case GlKind::program: return glCreateProgram();
    case GlKind::shader: break;  // made for a stage, then adopted
  }
  return name;
}

void deleteGlObject(GlKind kind, GLuint name) {
  switch (kind) {
    case GlKind::texture: return glDeleteTextures(1, &name);
    case GlKind::buffer: return glDeleteBuffers(1, &name);
    case GlKind::framebuffer: return glDeleteFramebuffers(1, &name);
    case GlKind::vertexArray: return glDeleteVertexArrays(1, &name);
    case GlKind::query: return glDeleteQueries(1, &name);
    case GlKind::program: return glDeleteProgram(name);
    case GlKind::shader: return glDeleteShader(name);
  }
}

Texture::Texture(QSize size, PixelFormat format, const std::uint8_t* pixels, Filter filter)
    : size_(size), format_(format) {
  setFilter(filter);
  for (const GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
    glTexParameteri(GL_TEXTURE_2D, wrap, GL_CLAMP_TO_EDGE);

  glGetError();  // Forget an earlier failure.
  // Rows are tight, but OpenGL by default expects each to start on a multiple of 4 bytes: an r8
  // row 5 pixels wide would be read as 8 bytes. The row length goes back to 0 because replace
  // leaves its own behind.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.internal), size.width(), size.height(), 0,
               format.channels, GL_UNSIGNED_BYTE, pixels);
  const bool isRefused = glGetError() != GL_NO_ERROR;
  glBindTexture(GL_TEXTURE_2D, 0);
  // Throwing here leaks nothing: object_ is already built, so its destructor deletes the name.
  if (isRefused) throw RenderMetalError::allocationFailed("texture", byteCount());
}

void Texture::replace(const std::uint8_t* pixels, int strideBytes) {
  glBindTexture(GL_TEXTURE_2D, name());
  // OpenGL counts the row length in pixels: 1024 bytes of rg8 are 512. A stride of 0 stays 0,
  // which means rows as wide as the texture.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, strideBytes / format_.bytesPerPixel);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size_.width(), size_.height(), format_.channels, GL_UNSIGNED_BYTE,
                  pixels);
}

void Texture::setFilter(Filter filter) {
  glBindTexture(GL_TEXTURE_2D, name());
  // Both directions are set because the default minifying filter wants mipmaps, and a texture with
  // level 0 alone would be incomplete.
  for (const GLenum scaling : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}) {
    glTexParameteri(GL_TEXTURE_2D, scaling, filter == Filter::linear ? GL_LINEAR : GL_NEAREST);
  }
}

void Texture::bind(int unit) const {
  // The unit stays active, so a later setFilter or replace puts its texture there instead of this
  // one.
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, name());
}

// Leaves the new framebuffer bound, so a caller must bind its own surface before drawing
// elsewhere.
RenderTarget::RenderTarget(QSize size, PixelFormat format) : texture_(size, format) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.name(), 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    throw RenderMetalError::allocationFailed("render target", texture_.byteCount());
  }
}

void RenderTarget::read(GLenum channels, void* pixels) const {
  // Stays off afterwards: whoever next draws linear light onto an sRGB surface has to enable it
  // again.
  glDisable(GL_FRAMEBUFFER_SRGB);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer());
  // With four bytes to a pixel, rows already meet the default pack alignment of 4, so no padding
  // appears between them.
  glReadPixels(0, 0, size().width(), size().height(), channels, GL_UNSIGNED_BYTE, pixels);
}

bool isSoftwareGl() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // The name is null when no context is current, and the answer is then false.
  const std::string_view renderer = name != nullptr ? name : "";
  return renderer.contains("llvmpipe") || renderer.contains("softpipe") || renderer.contains("Software");
}

}  // namespace qlm
