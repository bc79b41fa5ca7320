// The shaders that frames may name, in the order of their ids.
#pragma once

#include <array>
#include <string_view>

#include "core/include/quillmere.h"

namespace qlm {

// The name becomes the SHADER_ define of a program's source, and the function is what its fragment
// stage calls.
struct ShaderEntry {
  QlmShaderId id;
  std::string_view name;
  std::string_view function;
};

inline constexpr std::string_view vertexFunction = "vs_quad";

// Each function must stand in the GLSL as `vec4 name(`, or no ShaderLibrary can be built. The
// count has to grow with the list, since a thirteenth entry would not compile.
inline constexpr std::array<ShaderEntry, 12> shaderManifest{{
    {QLM_SHADER_TEXTURED_QUAD, "textured_quad", "textured_quad_ps"},
    {QLM_SHADER_SOLID, "solid", "solid_ps"},
    {QLM_SHADER_GLYPH, "glyph", "glyph_ps"},
    {QLM_SHADER_NV12_TO_RGBA, "nv12_to_rgba", "nv12_to_rgba_ps"},
    {QLM_SHADER_DISSOLVE, "dissolve", "dissolve_ps"},
    {QLM_SHADER_WIPE, "wipe", "wipe_ps"},
    {QLM_SHADER_PUSH, "push", "push_ps"},
    {QLM_SHADER_LUMA_KEY, "luma_key", "luma_key_ps"},
    {QLM_SHADER_ALPHA_EXTRACT, "alpha_extract", "alpha_extract_ps"},
    {QLM_SHADER_ZOOM, "zoom", "zoom_ps"},
    {QLM_SHADER_SOFT_FOCUS, "soft_focus", "soft_focus_ps"},
    {QLM_SHADER_AUDIO_BARS, "audio_bars", "audio_bars_ps"},
}};

}  // namespace qlm
