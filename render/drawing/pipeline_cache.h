// The linked programs of one OpenGL context, each built once, and the blending that goes with
// them. It stays on that context's thread.
#pragma once

#include <array>
#include <optional>

#include "render/blend_mode.h"
#include "render/gl/gl_objects.h"
#include "render/log_once.h"
#include "render/shaders/shader_library.h"

namespace qlm {

namespace texture_unit {
inline constexpr int content = 0;
inline constexpr int chroma = 1;
inline constexpr int mask = 2;
}  // namespace texture_unit

struct Pipeline {
  GlObject<GlKind::program> program;
  // Uniform locations.
  GLint target = -1;
  GLint quarterTurns = -1;
  GLint chromaWeights = -1;
};

class PipelineCache {
 public:
  struct Key {
    std::uint32_t shader = 0;
    BlendMode blend = BlendMode::normal;
    ShaderVariant variant = ShaderVariant::plain;

    bool operator==(const Key&) const = default;
  };

  explicit PipelineCache(ShaderLibrary library) : library_(std::move(library)) {}

  // Over the built-in shaders or, if the driver refuses those, the folder that the environment
  // names. Throws when neither will do.
  [[nodiscard]] static PipelineCache load();

  // Makes the key's program and blending current. Throws RenderMetalError.
  const Pipeline& use(const Key& key);

 private:
  static constexpr std::size_t variantCount = 3;

  [[nodiscard]] Pipeline build(const Key& key) const;

  ShaderLibrary library_;
  std::array<std::array<std::optional<Pipeline>, variantCount>, shaderManifest.size()> pipelines_;
  LogOnce unknownShaders_;
};

}  // namespace qlm
