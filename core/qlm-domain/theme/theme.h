// A reusable look. Themes cascade, so any field may be left for a lower theme to state. Plain
// values: any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-domain/slide/text_element.h"
#include "core/qlm-domain/stage/layer.h"
#include "core/qlm-domain/transition.h"

namespace qlm_domain {

enum class ThemeKind : std::uint8_t { Presentation, Stage };

// The two built-in themes are never stored, yet these ids name them wherever a theme is accepted.
inline constexpr ThemeId default_presentation_theme_id{1};
inline constexpr ThemeId default_stage_theme_id{2};

struct RoleStyle {
  Rect frame;
  TextStyle style;
  AutoFit autofit;

  // A box with this look copied into it, and no role of its own.
  TextElement text_element(TextContent content) const;

  bool operator==(const RoleStyle&) const = default;
};

// How lyrics and scripture are cut into slides.
struct SlideSplit {
  std::uint8_t max_lines = 4;
  // Zero uses `max_lines`.
  std::uint8_t verses_per_slide = 1;

  bool operator==(const SlideSplit&) const = default;
};

struct Theme {
  ThemeId id;
  std::string name;
  ThemeKind kind = ThemeKind::Presentation;
  std::optional<CanvasAspect> canvas;
  std::optional<LayerContent> background;
  // Black over a media background, 0 to 1.
  std::optional<float> background_dim;
  std::map<TextRole, RoleStyle> roles;
  std::optional<SlideSplit> slide_split;
  // From slide to slide; when the background changes; and into another item.
  std::optional<Transition> transition;
  std::optional<Transition> background_transition;
  std::optional<Transition> next_item_transition;
  // What a stage display shows while something is live, and while nothing is. Empty inherits.
  std::vector<TextElement> stage_elements;
  std::vector<TextElement> stage_idle_elements;

  // The built-in themes live as long as the program.
  static const Theme& builtin(ThemeKind kind);
  static const Theme& default_presentation() { return builtin(ThemeKind::Presentation); }
  static const Theme& default_stage() { return builtin(ThemeKind::Stage); }
  // Null unless `id` names a built-in theme.
  static const Theme* builtin_with_id(ThemeId id);

  static RoleStyle default_role_style(ThemeKind kind, TextRole role);
  static std::vector<TextElement> default_stage_elements(ThemeKind kind);
  static std::vector<TextElement> default_stage_idle_elements(ThemeKind kind);
  // Drawn in place of the "next" row while the booth has a message up.
  static std::vector<TextElement> stage_message_elements(std::string_view message);

  // The stage lists that earlier releases saved into themes, oldest first.
  static std::vector<TextElement> legacy_stage_elements();
  static std::vector<TextElement> d308_stage_elements();
  static std::vector<TextElement> d339_stage_elements();
  // Replaces an untouched list of an earlier release with today's. True when it did.
  bool upgrade_legacy_stage_elements();

  // This theme, with `base` showing through wherever this one states nothing.
  [[nodiscard]] Theme stacked_on(const Theme& base) const;

  bool operator==(const Theme&) const = default;
};

}  // namespace qlm_domain
