/*
 * Builds the cover section of the drawer: a caption line above a row of tiles for recent logos,
 * the built-in logo and the choice of a file. The tiles and the caption share one state, the peek,
 * which the tiles write on hover and the caption reads, so pointing at a tile shows its name in
 * place of the current caption. Presses go to OutputCovers, and the tiles learn from it which of
 * them is selected. The row is replaced as a whole when the recent logos or the permission to
 * choose change.
 */
#include "app/kit/kit.h"
#include "app/outputs/drawer/drawer_parts.h"
#include "models/assistant/ui_elements.h"
#include "models/commands/keymap.h"
#include "models/media/media_import.h"

namespace qlm {
using namespace ui;
namespace {

// The name of the tile under the pointer.
using Peek = State<std::optional<QString>>;

constexpr QSize tileSize{48, 32};

// While the logo is unread the caption is a blank, so that it claims neither that one is chosen
// nor that none is. The last case dereferences configuredLogo, and so relies on logoCaption
// answering "shows" just when there is one.
QString captionOf(const OutputCovers& covers) {
  switch (covers.logoCaption()) {
    case LogoCaption::unread: return " ";
    case LogoCaption::none: return "None chosen";
    case LogoCaption::missing: return OutputCovers::logoFileMissingCaption;
    case LogoCaption::shows: return covers.configuredLogo()->name;
  }
  // Reached if LogoCaption gains a value without a case above, which would be undefined behaviour;
  // add the case together with the value.
  std::unreachable();
}

View captionLine(const OutputCovers& covers, const Peek& peek) {
  constexpr BadgeStyle key{.font = {tokens::textTag, Weight::medium},
                           .ink = DrawerStyle::tertiary,
                           .fill = DrawerStyle::keycap,
                           .border = DrawerStyle::divider,
                           .radius = tokens::radiusTag,
                           .padding = {4, 1}};
  // The name under the pointer wins over the caption, and the caption returns once the peek is
  // empty. The key hint goes by the configured logo alone, so hovering over another tile doesn't
  // change it.
  return row({.spacing = 6, .align = Align::baseline}, text("Cover", tokens::textName, DrawerStyle::primary, Weight::semibold),
             text([&covers, peek] { return peek().value_or(captionOf(covers)); }, tokens::textBody, DrawerStyle::tertiary)
                 .elide(Qt::ElideMiddle)
                 .id("logo-name"),
             spacer(6),
             row({.spacing = 4}, badge(QlmKeymap::caption(QlmCommand::logo), key),
                 text("shows it", tokens::textBody, DrawerStyle::tertiary))
                 .rigid()
                 .visible([&] { return covers.logoCaption() == LogoCaption::shows; }));
}

// What the closures need of the logo is copied out of it, because the row belongs to a list that
// may be gone when they run. Selection comes in from the caller, as recent and built-in logos are
// asked about in different ways.
Button logoTile(OutputCovers& covers, const Peek& peek, const LogoRow& logo, const Value<bool>& isSelected) {
  const auto face = picture([&covers, path = logo.path] { return covers.picture(path); }, Fit::contain)
                        .size(tileSize.width(), tileSize.height())
                        .radius(tokens::radiusChip)
                        .fill(DrawerStyle::track)
                        .border([isSelected] { return isSelected() ? DrawerStyle::accent : DrawerStyle::divider; },
                                [isSelected] { return isSelected() ? 2 : 1; });
  return pressable(face, [&covers, id = logo.id] { covers.configureLogo(id); })
      .label(logo.name)
      .selected(isSelected)
      .onHover([peek, name = logo.name](bool isOver) { peek.set(isOver ? std::optional(name) : std::nullopt); });
}

View recentTile(OutputCovers& covers, const Peek& peek, const LogoRow& logo) {
  return logoTile(covers, peek, logo, [&covers, id = logo.id] { return covers.isLogoSelected(id); })
      .id("logo-recent")
      .help(logo.name);
}

View builtinTile(OutputCovers& covers, const Peek& peek) {
  // The id keeps its default value, and that is what a press on this tile hands to configureLogo.
  // Without a built-in logo the path is empty, but the tile is still made.
  const LogoRow builtin{.name = OutputCovers::builtinLogoTitle, .path = covers.builtinLogo().value_or(LogoRow()).path};
  return logoTile(covers, peek, builtin, [&] { return covers.isBuiltinLogoSelected(); })
      .id("logo-builtin")
      .help(OutputCovers::builtinLogoTooltip);
}

View chooseTile(OutputCovers& covers) {
  // The tile has to exist before its press action, since the file chooser is attached to it. That
  // is why onPress is set in a second step.
  const auto tile = pressable(icon("add"));
  const auto openLogoFile = [&covers, tile] {
    chooseFile(tile,
               {.title = "Choose an image for the Cover key",
                .acceptTitle = "Choose",
                .kind = "Pictures",
                .extensions = MediaImport::imageExtensions()},
               [&covers](const QString& path) { covers.chooseLogo(path); });
  };
  // Help and permission are read once here, not through closures. They stay current because
  // coverSection watches canChooseLogo and builds a new tile when it changes.
  return tile.onPress(openLogoFile)
      .id(QlmUiElement::logoChoose)
      .label("Choose…")
      .help(covers.chooseLogoHelp())
      .size(tileSize.width(), tileSize.height())
      .radius(tokens::radiusChip)
      .ink(DrawerStyle::secondary)
      .border(DrawerStyle::dashed)
      .dashed()
      .disabledOpacity(0.35)
      .enabled(covers.canChooseLogo());
}

}  // namespace

View coverSection(OutputCovers& covers) {
  const Peek peek;
  // Going live exchanges the Choose tile too, and a file chooser closes with the tile that opened it.
  const auto shown = [&] { return std::pair(covers.recentLogos(), covers.canChooseLogo()); };
  // The closure holds its own copy of peek, a handle to the same state as the caption's, because
  // it runs again after this call has ended.
  const auto tiles = switchOn(shown, [&covers, peek](const auto&) {
    // A tile that is replaced under the pointer may not report that the pointer left, and its name
    // would then stay in the caption.
    peek.set(std::nullopt);
    return flow({.spacing = 8},
                each(covers.recentLogoTiles(), [&](const LogoRow& logo) { return recentTile(covers, peek, logo); }),
                builtinTile(covers, peek), chooseTile(covers));
  });
  return column({.spacing = 8, .align = Align::fill}, captionLine(covers, peek), tiles);
}

}  // namespace qlm
