// What the wall will still show under a slide once it is taken, so that its preview can too. Pure:
// any thread.
#pragma once

#include <variant>

#include "core/qlm-domain/theme/resolved_theme.h"
#include "core/qlm-live/vocabulary.h"

namespace qlm_live {

struct LiveBackdrop {
  struct OwnBackground {
    bool operator==(const OwnBackground&) const = default;
  };

  // The slide's own background, a colour, or a picture or video.
  std::variant<OwnBackground, Rgba, MediaId> shows;

  // The theme to draw the slide with. Over a file it is transparent, and the caller adds the file.
  [[nodiscard]] ResolvedTheme under(ResolvedTheme theme) const {
    if (const auto* color = std::get_if<Rgba>(&shows)) theme.background = SolidContent{*color};
    if (std::holds_alternative<MediaId>(shows)) theme.background = EmptyContent{};
    return theme;
  }

  bool operator==(const LiveBackdrop&) const = default;
};

}  // namespace qlm_live
