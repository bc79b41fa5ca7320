/*
 * Builds a button that looks like a search field but takes no text: a press runs the callback it
 * was given. The prompt comes from the palette model and the key caption from the key map, so
 * neither is spelled out here.
 */
#include "app/commands/command_bar.h"

#include "app/kit/kit.h"
#include "models/commands/command_palette_model.h"

namespace qlm {
namespace {

using namespace ui;

constexpr int barWidth = 400;
constexpr int barHeight = 30;
constexpr qreal edgeWidth = 1.5;

constexpr BadgeStyle chordStyle{.font = {tokens::textTag, Weight::regular, Design::mono},
                                .ink = tokens::textTertiary,
                                .fill = tokens::paletteKeycap,
                                .border = tokens::borderSubtle,
                                .padding = {6, 2}};

// Asks for its full width, and gives way when the title bar has less.
class Bar final : public Pressable {
 public:
  // This is a hint and not a fixed width, which is what lets the layout squeeze the bar. The
  // height is fixed further down.
  [[nodiscard]] QSize sizeHint() const override { return {barWidth, barHeight}; }
};

}  // namespace

QWidget* commandBar(std::function<void()> onActivate) {
  auto* bar = new Bar;
  // The prompt expands and the badge is rigid, so a change in width is taken up by the prompt and
  // the key stays whole at the right edge.
  bar->add(row({.spacing = 10, .padding = {11, 0, 8, 0}},
               icon("search", tokens::textSearch).ink(tokens::libraryText3),
               text(CommandPaletteModel::searchPrompt, tokens::textSearch, tokens::textPlaceholder).expandX(),
               badge(QlmKeymap::caption(QlmCommand::commandBarFocus), chordStyle).rigid()));
  return Button(bar)
      .onPress(std::move(onActivate))
      .id("command-bar")
      .label("Command palette")
      .height(barHeight)
      .radius(tokens::radiusField)
      .fill(tokens::paletteTrigger)
      .border(tokens::borderMedium, edgeWidth)
      .hoverBorder(tokens::accentBlue);
}

}  // namespace qlm
