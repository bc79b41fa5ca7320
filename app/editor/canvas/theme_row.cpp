#include "app/editor/canvas/theme_row.h"

#include "app/kit/controls/button.h"
#include "models/theme/theme_row_text.h"
#include "platform/strings.h"

namespace qlm {

using namespace ui;

namespace {

// The library's default first; it is also what shows for a held theme that is not listed.
MenuItems themeItems(const ThemeChooser& chooser, std::uint64_t held) {
  const auto item = [&](std::uint64_t theme, const QString& title) {
    const auto pick = [chooser, theme] {
      if (theme != chooser.held()) chooser.pick(theme);
    };
    return MenuItem{.title = title, .run = pick, .isChecked = theme == held};
  };
  const auto libraryDefault = chooser.libraryDefault();
  MenuItems items{item(0, ThemeRowText::unnamedDefault)};
  for (const auto& theme : chooser.choices()) {
    items.push_back(item(theme.theme(), qs(theme.name())));
    if (theme.theme() == libraryDefault) items.front().title = ThemeRowText::libraryDefault(qs(theme.name()));
  }
  if (std::ranges::none_of(items, &MenuItem::isChecked)) items.front().isChecked = true;
  return items;
}

}  // namespace

View canvasThemeMenu(ThemeChooser chooser) {
  const State<QString> title;
  const auto read = [chooser, title] {
    MenuItems items = themeItems(chooser, chooser.held());
    title.set(std::ranges::find_if(items, &MenuItem::isChecked)->title);
    return items;
  };
  const View picker = menuPicker(title, read).id("prepare-canvas-theme");
  // The held theme is read with the rest of the document, and the list is too dear for each keystroke.
  ui::bind(picker.get(), chooser.held, [read, shown = std::optional<std::uint64_t>()](std::uint64_t held) mutable {
    if (std::exchange(shown, held) != held) read();
  });
  return picker;
}

View canvasThemeName(Value<QString> name) {
  return text(std::move(name), tokens::textBody, tokens::textPrimary).id("prepare-canvas-theme-name");
}

}  // namespace qlm
