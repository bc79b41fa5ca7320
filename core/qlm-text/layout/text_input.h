// One text box, as layout is asked for it. It borrows its words, style and runs from the caller.
#pragma once

#include <span>
#include <string_view>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-domain/slide/inline_runs.h"
#include "core/qlm-domain/slide/text_style.h"

namespace qlm_text {

// The wall and the previews lay out against the same canvas, so they break lines alike.
inline constexpr float layout_canvas_height = 1080;

struct TextInput {
  std::string_view text;  // as stored, before capitals
  const qlm_domain::TextStyle& style;
  std::span<const qlm_domain::InlineRun> runs;
  qlm_domain::Rect frame;
  std::string_view fallback_family;  // tried before the built-in sans; may be empty
  qlm_domain::ThemeId theme;         // named when a substitution is reported
  qlm_domain::CanvasAspect aspect;
  float canvas_height = layout_canvas_height;
};

// The same box with its style's size multiplied by `scale`.
struct ScaledInput {
  ScaledInput(const TextInput& base, float scale)
      : style(base.style), input{base.text,  style,       base.runs,         base.frame, base.fallback_family,
                                 base.theme, base.aspect, base.canvas_height} {
    style.size *= scale;
  }
  ScaledInput(const ScaledInput&) = delete;
  ScaledInput& operator=(const ScaledInput&) = delete;

  qlm_domain::TextStyle style;
  const TextInput input;
};

}  // namespace qlm_text
