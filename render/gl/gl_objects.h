// Owned OpenGL objects. Each is made, used and destroyed on a thread whose context is current;
// textures may be shared by every context of a group.
#pragma once

#include <epoxy/gl.h>

#include <QSize>
#include <cstdint>
#include <utility>

namespace qlm {

enum class GlKind { texture, buffer, framebuffer, vertexArray, query, shader, program };

void deleteGlObject(GlKind kind, GLuint name);
[[nodiscard]] GLuint generateGlObject(GlKind kind);

template <GlKind kind>
class GlObject {
 public:
  GlObject() : name_(generateGlObject(kind)) {}
  explicit GlObject(GLuint adopted) : name_(adopted) {}
  GlObject(GlObject&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  GlObject& operator=(GlObject&& other) noexcept {
    std::swap(name_, other.name_);
    return *this;
  }
  ~GlObject() {
    if (name_ != 0) deleteGlObject(kind, name_);
  }

  [[nodiscard]] GLuint name() const { return name_; }

 private:
  GLuint name_;
};

struct PixelFormat {
  GLenum internal;
  GLenum channels;
  int bytesPerPixel;
};

namespace pixel_format {
inline constexpr PixelFormat r8{GL_R8, GL_RED, 1};
inline constexpr PixelFormat rg8{GL_RG8, GL_RG, 2};
inline constexpr PixelFormat rgba8{GL_RGBA8, GL_RGBA, 4};
inline constexpr PixelFormat rgba8Srgb{GL_SRGB8_ALPHA8, GL_RGBA, 4};
inline constexpr PixelFormat bgra8Srgb{GL_SRGB8_ALPHA8, GL_BGRA, 4};
}  // namespace pixel_format

class Texture {
 public:
  enum class Filter { linear, nearest };

  // `pixels` are tight rows, top first, or null. Throws RenderMetalError when the driver refuses.
  Texture(QSize size, PixelFormat format, const std::uint8_t* pixels = nullptr,
          Filter filter = Filter::linear);

  // Replaces every pixel. A stride of 0 means tight rows.
  void replace(const std::uint8_t* pixels, int strideBytes = 0);
  void setFilter(Filter filter);
  void bind(int unit) const;

  [[nodiscard]] GLuint name() const { return object_.name(); }
  [[nodiscard]] QSize size() const { return size_; }
  [[nodiscard]] std::size_t byteCount() const {
    return static_cast<std::size_t>(size_.width()) * size_.height() * format_.bytesPerPixel;
  }

 private:
  GlObject<GlKind::texture> object_;
  QSize size_;
  PixelFormat format_;
};

// A texture to draw into.
class RenderTarget {
 public:
  // Throws RenderMetalError.
  explicit RenderTarget(QSize size, PixelFormat format = pixel_format::rgba8Srgb);

  [[nodiscard]] GLuint framebuffer() const { return framebuffer_.name(); }
  [[nodiscard]] QSize size() const { return texture_.size(); }
  // Copies out the stored bytes, four to a pixel, row 0 first.
  void read(GLenum channels, void* pixels) const;

 private:
  Texture texture_;
  GlObject<GlKind::framebuffer> framebuffer_;
};

// Whether the current context draws on the processor rather than on a graphics card.
[[nodiscard]] bool isSoftwareGl();

}  // namespace qlm
