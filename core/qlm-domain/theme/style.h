// The show editor's Background, Font and Size row, for a deck or for one slide. Pure: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/qlm-domain/theme/resolved_theme.h"

namespace qlm_domain {

// Why a key of the row would change nothing on a slide.
enum class StyleBlock : std::uint8_t { None, FullBleedMedia, NoThemedText };

struct ResolvedStyle {
  LayerContent background;
  std::string font;
  float size = 1;
  // Whether this very scope sets the key.
  bool background_overridden = false;
  bool font_overridden = false;
  bool size_overridden = false;
  StyleBlock background_blocked = StyleBlock::None;
  StyleBlock font_blocked = StyleBlock::None;
  StyleBlock size_blocked = StyleBlock::None;

  bool operator==(const ResolvedStyle&) const = default;
};

namespace style {

// Key by key, the slide's value or else the deck's.
StyleOverride effective(const StyleOverride& deck, const StyleOverride& slide);

ResolvedStyle deck_style(const ResolvedTheme& theme, const StyleOverride& deck);
// The background of the slide's own theme, when it states one, shows unless the slide sets its own.
ResolvedStyle slide_style(const ResolvedTheme& theme, const StyleOverride& deck, const Slide& slide,
                          const std::optional<LayerContent>& slide_theme_background = {});

}  // namespace style
}  // namespace qlm_domain
