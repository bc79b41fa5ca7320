/*
 * Builds the column beside the results that shows the model's current preview. The effect at the
 * end copies palette.preview() into a local State, and each text reads its own part from there. A
 * part that is empty is hidden, so the column closes up around what is left.
 */
#include "app/commands/palette_parts.h"
#include "app/kit/kit.h"

namespace qlm {
namespace {

using namespace ui;

constexpr int columnWidth = 249;
constexpr int slideHeight = 123;
constexpr int slideLines = 6;
constexpr qreal bigKeySize = 28;

}  // namespace

View palettePreviewColumn(const CommandPaletteModel& palette) {
  using Part = QString Palette::Preview::*;
  const State<Palette::Preview> preview(palette.preview());
  // These closures outlive the call, so they hold their own handle on the State and not a
  // reference to the local; set() in the effect must reach them through it.
  const auto has = [preview](Part part) { return [preview, part] { return !(preview().*part).isEmpty(); }; };
  const auto line = [&](Part part, qreal size, QColor ink, Weight weight = Weight::regular) {
    return text([preview, part] { return preview().*part; }, size, ink, weight).visible(has(part));
  };

  const auto slide =
      centered(line(&Palette::Preview::slide, tokens::textMeta, tokens::textPrimary, Weight::medium)
                   .wrap(slideLines)
                   .centered())
          .padding({8, 0})
          .height(slideHeight)
          .radius(tokens::radiusControl)
          .fill(black())
          .border(tokens::paletteLine)
          .visible(has(&Palette::Preview::slide));
  // The spacer at the end takes the spare height and keeps the parts together at the top.
  return column({.spacing = 8, .padding = 16, .align = Align::fill}, slide,
                line(&Palette::Preview::key, bigKeySize, tokens::libraryText1).mono(),
                line(&Palette::Preview::title, tokens::textCueTitle, tokens::libraryText1, Weight::semibold)
                    .wrap(),
                line(&Palette::Preview::detail, tokens::textMeta, tokens::libraryText3).wrap(),
                line(&Palette::Preview::place, tokens::textMeta, tokens::libraryText4), spacer())
      .id("command-palette-preview")
      .width(columnWidth)
      .fill(tokens::palettePreview)
      .effect([&palette, preview] { preview.set(palette.preview()); });
}

}  // namespace qlm
