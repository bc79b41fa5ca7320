// The two forms of a document's theme at the foot of the prepare canvas. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/view/view.h"
#include "core/qlm-proto/messages.h"

namespace qlm {

struct ThemeChooser {
  // Zero stands for the library's default.
  ui::Value<std::uint64_t> held;
  // These two are asked when the held theme changes and when the menu opens.
  std::function<std::vector<pb::ListThemesResponse::ThemeSummary>()> choices;
  std::function<std::optional<std::uint64_t>()> libraryDefault;
  // Only for a theme other than the held one.
  std::function<void(std::uint64_t)> pick;
};

ui::View canvasThemeMenu(ThemeChooser chooser);
// For a theme that is chosen elsewhere.
ui::View canvasThemeName(ui::Value<QString> name);

}  // namespace qlm
