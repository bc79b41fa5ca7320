// The GLSL behind the shader manifest, checked to hold every function that the manifest names.
// Immutable; any thread.
#pragma once

#include <filesystem>
#include <string>

#include "render/shaders/manifest.h"

namespace qlm {

// The specialisations of one shader. They are compiled apart because a software renderer pays for
// both arms of a branch.
enum class ShaderVariant {
  plain,
  masked,
  opaque,  // replaces what lies under it; only videos have this one
};

class ShaderLibrary {
 public:
  // Names a folder of .glsl files to try when the driver refuses the built-in ones.
  static constexpr const char* sourceDirectoryVariable = "QLM_METAL_MSL_DIR";

  // Both throw RenderMetalError.
  [[nodiscard]] static ShaderLibrary bundled();
  [[nodiscard]] static ShaderLibrary compiling(const std::filesystem::path& folder);

  [[nodiscard]] const std::string& origin() const { return origin_; }
  [[nodiscard]] std::string vertexSource(const ShaderEntry& shader) const;
  [[nodiscard]] std::string fragmentSource(const ShaderEntry& shader, ShaderVariant variant) const;

 private:
  ShaderLibrary(std::string origin, std::string source);

  std::string origin_;
  std::string source_;
};

}  // namespace qlm
