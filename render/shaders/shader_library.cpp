/*
 * Gathers the GLSL into one text, either from the embedded files or from a folder, and wraps that
 * text into a program's vertex and fragment sources. Both ways of loading end in the constructor,
 * which throws unless the manifest's functions are there. What sets one program apart from another
 * is its defines and the function that its main calls.
 */
#include "render/shaders/shader_library.h"

#include <fmt/format.h>

#include <set>

#include "core/qlm-base/files.h"
#include "embedded/shaders.h"
#include "render/render_error.h"

namespace qlm {

ShaderLibrary::ShaderLibrary(std::string origin, std::string source)
    : origin_(std::move(origin)), source_(std::move(source)) {
  // A search of the text, not a compilation: it wants one space after the type and the bracket
  // right after the name, as in `vec4 solid_ps(`.
  const auto require = [this](std::string_view type, std::string_view function) {
    if (!source_.contains(fmt::format("{} {}(", type, function))) {
      throw RenderMetalError::shaderFunctionMissing(function, origin_);
    }
  };
  for (const ShaderEntry& shader : shaderManifest) require("vec4", shader.function);
  require("void", vertexFunction);
}

ShaderLibrary ShaderLibrary::bundled() {
  std::string source;
  for (const qlm_base::EmbeddedFile& file : qlm_embedded::shaders().all) source += file.bytes;
  return {"the built-in shaders", std::move(source)};
}

ShaderLibrary ShaderLibrary::compiling(const std::filesystem::path& folder) {
  // A set, because a directory lists its files in no fixed order and the joined source should not
  // depend on it.
  std::set<std::filesystem::path> files;
  // A folder that cannot be opened yields no entries, and so ends in the same error as an empty
  // one.
  std::error_code unlistable;
  for (const auto& entry : std::filesystem::directory_iterator(folder, unlistable)) {
    if (entry.path().extension() == ".glsl") files.insert(entry.path());
  }
  if (files.empty()) throw RenderMetalError::shaderLibraryMissing("no .glsl sources in " + folder.string());

  std::string source;
  // The line break keeps a file's last line apart from the next file's first.
  for (const auto& file : files) source += qlm_base::read_file(file) + '\n';
  return {"GLSL compiled at runtime from " + folder.string(), std::move(source)};
}

std::string ShaderLibrary::vertexSource(const ShaderEntry& shader) const {
  return fmt::format(
      "#version 330 core\n#define VERTEX_STAGE\n#define SHADER_{}\n{}\nvoid main() {{ {}(); }}\n",
      shader.name, source_, vertexFunction);
}

std::string ShaderLibrary::fragmentSource(const ShaderEntry& shader, ShaderVariant variant) const {
  // Indexed by the value of ShaderVariant, so the order must be that of the enum.
  constexpr std::string_view variantNames[] = {"PLAIN", "MASKED", "OPAQUE"};
  return fmt::format(
      "#version 330 core\n#define FRAGMENT_STAGE\n#define SHADER_{}\n#define {}\n{}\n"
      "out vec4 o_color;\nvoid main() {{ o_color = {}() * mask_coverage(); }}\n",
      shader.name, variantNames[static_cast<int>(variant)], source_, shader.function);
}

}  // namespace qlm
