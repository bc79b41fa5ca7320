/*
 * Builds an output's row in the list: a thumbnail with a health dot, and beside it the job and a
 * line of status. The thumbnail is painted from the card content, which is put together at each
 * paint from the model and the published row, so it needs no copy of its own. Pressing the row
 * selects the output in the model, and the row reads its selection back from there.
 */
#include <QPainter>
#include <QPainterPath>

#include "app/kit/kit.h"
#include "app/kit/layout/master_detail.h"
#include "app/outputs/drawer/drawer_parts.h"

namespace qlm {
using namespace ui;
namespace {

constexpr QSize pictureSize{64, 36};
constexpr int dotSide = 9;
// How far the dot reaches past the picture. The margin of 3 makes the overlay 67 by 42 around a
// picture of 64 by 36, and the dot in its corner then sticks out by 3 to the right and below.
constexpr int dotOverhang = 3;

QColor bandColour(pb::LayerKind layer) {
  switch (layer) {
    case pb::LAYER_KIND_BACKGROUND: return tokens::accentBlue;
    case pb::LAYER_KIND_LIVE_VIDEO: return tokens::accentRed;
    case pb::LAYER_KIND_SLIDE: return tokens::accentAmber;
    case pb::LAYER_KIND_PROP: return tokens::accentPurple;
    case pb::LAYER_KIND_MASK: return tokens::surfaceTransportTrack;
    case pb::LAYER_KIND_ANNOUNCEMENT: return tokens::accentCyan;
    // A layer without a colour still takes up its band, so the others keep their places.
    default: return transparent;
  }
}

// An output's picture is new at every change, so the row keeps only the one it shows.
void drawPicture(QPainter& painter, const QRect& rect, const OutputCardContent& content, OwnPictures& pictures) {
  // The black ground comes first, so that the tile is filled even where the picture leaves room or
  // there is none.
  drawSurface(painter, rect, {.fill = black(), .radius = tokens::radiusTag});
  pictures.draw(painter, rect, content.picture(), Fit::cover, tokens::radiusTag);
  // Has to follow the drawing, which marks the picture in use; what is left over from earlier
  // paints can then go.
  pictures.sweep();
  const auto* bands = std::get_if<OutputCardContent::Bands>(&content.frame);
  if (!bands) return;
  painter.setClipPath(roundedPath(rect, tokens::radiusTag));
  // The 1 added to the height makes up for the gap that the last band doesn't need. A height of 36
  // and 3 bands give a pitch of 12.33: bands of 11.33 with gaps of 1, the last ending at exactly
  // 36. With no bands the loop below doesn't run, so the pitch isn't used.
  const qreal pitch = (rect.height() + 1.0) / static_cast<qreal>(bands->size());
  // The bands are placed from (0, 0) and not from the rectangle's corner, so this counts on a
  // canvas whose rectangle starts at the origin.
  for (QRectF band(0, 0, rect.width(), pitch - 1); const pb::LayerKind layer : *bands) {
    painter.fillRect(band, bandColour(layer));
    band.translate(0, pitch);
  }
}

View outputThumbnail(const OutputSettingsModel& model, const Published<OutputRow>& output) {
  // The pictures live as long as the canvas's closure, from one paint to the next, and the shared
  // pointer lets copies of the closure use the same store.
  return overlay(canvas([&model, &output, pictures = std::make_shared<OwnPictures>()](QPainter& painter, const QRect& rect) {
                   drawPicture(painter, rect, cardContent(model, output()), *pictures);
                 })
                     .size(pictureSize.width(), pictureSize.height())
                     .margin({0, dotOverhang, dotOverhang, dotOverhang}),
                 box()
                     .size(dotSide)
                     .radius(capsule)
                     .fill([&] { return healthInk(health(output()), tokens::accentGreen); })
                     .border(DrawerStyle::surface, 1.5)
                     .at(Qt::AlignRight | Qt::AlignBottom));
}

}  // namespace

View outputListRow(OutputSettingsModel& model, const Published<OutputRow>& output) {
  const auto words = column(
      {.spacing = 2},
      text([&] { return kindLabel(output->kind); }, tokens::textSection, DrawerStyle::primary, Weight::semibold),
      text([&] { return ScreensPanel::rowLine(output()); }, tokens::textBody,
           [&] { return healthInk(health(output()), DrawerStyle::tertiary); })
          .help([&] { return healthText(output()); }));
  // The overhang is taken off here because the thumbnail's margin adds it again: 9 + 3 leaves 12
  // between picture and words, and 3 + 3 leaves 6 above and below.
  return masterRow(row({.spacing = 12 - dotOverhang, .padding = {8, 6 - dotOverhang}}, outputThumbnail(model, output), words),
                   [&] { return model.selectedID() == output->id; }, [&] { model.select(output->id); })
      .id(qformat("output-row-{}", output->id));
}

}  // namespace qlm
