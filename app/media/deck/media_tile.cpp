/*
 * Lays out and draws one media tile: a rounded well for the picture with the file's name on a line
 * below. A Face is made first, by deckFace() or pickerFace(), and holds what depends on the place
 * where the tile is shown; paint() then draws the file with that face. Layout, painting and the
 * choice of thumbnail size all work from the same insets and name font, so a change to either
 * moves them together. Nothing is stored between calls.
 */
#include "app/media/deck/media_tile.h"

#include "app/kit/kit.h"
#include "app/kit/theme/stamp.h"
#include "app/media/media_controls.h"
#include "models/library/service_membership.h"
#include "models/media/media_picker_model.h"
#include "models/media/media_thumbnail_loader.h"

namespace qlm::MediaTile {
namespace {

using namespace ui;

constexpr int inset = 4;
constexpr qreal wellRadius = tokens::radiusControl;
constexpr qreal dimmedOpacity = 0.45;
constexpr Font nameFont{tokens::textRowTitle};
constexpr QColor wellEdge = white(0.06);

bool isVideo(const MediaRow& file) { return file.kind == pb::MediaItem::MEDIA_KIND_VIDEO; }
bool isMissing(const MediaRow& file) { return file.status == pb::MediaItem::MEDIA_STATUS_MISSING; }

// Takes the name's line from the bottom of the tile. wellOf() leaves out this same line height and
// two insets, which keeps the picture clear of the name.
QRect nameOf(const QRect& tile) { return Slices{tile - Insets(6, inset)}.takeBottom(lineHeight(nameFont)); }

// A missing file is red even if it also shows copy progress, because that is tested first.
QColor statusInk(const MediaRow& file) {
  if (isMissing(file)) return tokens::accentRed;
  return file.showsCopyProgress() ? tokens::textBadge : tokens::accentAmber;
}

// Answers where it went.
QRect paintBadge(const ItemPainter& tile, const QRect& well, Qt::Alignment corner, const Badge& badge) {
  if (badge.text.isEmpty()) return {};
  const BadgeStyle style{.font = {9.5, Weight::regular, Design::mono},
                         .ink = badge.ink,
                         .fill = tokens::surfaceBadge,
                         .radius = tokens::radiusTag,
                         .padding = {3, 1}};
  const QRect room = well - Insets(inset);
  // Bounded to the room inside the well, so a long text cannot push the badge over the edge.
  const QRect place = aligned(room, badgeSize(badge.text, style).boundedTo(room.size()), corner);
  drawBadge(tile.painter, place, badge.text, style);
  return place;
}

// The lines rise at 45 degrees, with a pen half as wide as the pitch, so stripes and gaps are
// equal. They start one well height to the left to fill that corner and run past the well on all
// sides, so the caller must have set a clip.
void paintHatch(QPainter& painter, const QRect& well) {
  constexpr int pitch = 12;
  painter.fillRect(well, tokens::surfaceViewportEmpty);
  painter.setPen(QPen(wellEdge, pitch / 2.0));
  for (int x = well.left() - well.height(); x < well.right() + pitch; x += pitch) {
    painter.drawLine(x - pitch, well.bottom() + pitch, x + well.height() + pitch, well.top() - pitch);
  }
}

// What runs to the edge of the well, and so is cut to its corners.
void paintMarks(ItemPainter& tile, const QRect& well, const MediaRow& file, const Face& face) {
  // Most of the cost here is the antialiased clip, so a tile with no marks leaves before it is
  // set.
  if (!face.isHatched && !face.scrubFraction && !file.showsCopyProgress()) return;
  const auto bar = [&](const char* id, const QRectF& place, const QColor& colour) {
    tile.part({.id = id, .rect = place.toAlignedRect(), .role = QAccessible::Graphic});
    tile.painter.fillRect(place, colour);
  };
  tile.painter.save();
  tile.painter.setRenderHint(QPainter::Antialiasing);
  tile.painter.setClipPath(roundedPath(well, wellRadius), Qt::IntersectClip);
  if (face.isHatched) paintHatch(tile.painter, well);
  if (face.scrubFraction) {
    // Rounded down to a whole pixel: a fraction of 0.333 in a well 140 wide gives 46.62, and the
    // line stands 46 from the left.
    const qreal x = well.left() + std::floor(well.width() * *face.scrubFraction);
    bar("media-scrub-line", QRectF(x, well.top(), 1.5, well.height()), white());
  }
  if (file.showsCopyProgress()) {
    // At least 1 percent is drawn, so a copy that has just begun already shows a bar.
    // QRect::bottom() is the last row inside the well, so a bar 2 high has to start one above it
    // to end at the edge.
    const qreal width = well.width() * std::max(file.optimizePercent(), 1) / 100.0;
    bar("media-optimize-bar", QRectF(well.left(), well.bottom() - 1, width, 2), tokens::surfaceTileBar);
  }
  tile.painter.restore();
}

// Each badge has a corner of its own, so they need not know of each other. The check mark alone
// says little, so its place also gets a label and a help text.
void paintBadges(ItemPainter& tile, const QRect& well, const Face& face) {
  paintBadge(tile, well, Qt::AlignLeft | Qt::AlignTop, {face.onAir, tokens::accentRed});
  paintBadge(tile, well, Qt::AlignRight | Qt::AlignBottom, face.length);
  paintBadge(tile, well, Qt::AlignLeft | Qt::AlignBottom, face.status);
  if (!face.isInService) return;
  const QString& held = ServiceMembership::label;
  const QRect mark = paintBadge(tile, well, Qt::AlignRight | Qt::AlignTop, {"✓"});
  tile.part({.label = held, .rect = mark, .help = held, .role = QAccessible::Graphic});
}

}  // namespace

// Only a video that is no longer being checked shows a length, and the loop sign is added only to
// a length that is there. A file being checked is not dimmed, even though it cannot be played yet.
Face deckFace(const MediaRow& file, const std::optional<VideoItem::OnAirMark>& onAir) {
  QString length = isVideo(file) && !file.isChecking() ? file.detailDuration : QString();
  if (onAir && onAir->isLooping && !length.isEmpty()) length.prepend("↻ ");
  return {.length = {length},
          .status = {file.statusText.toUpper(), statusInk(file)},
          .onAir = onAir ? onAir->label : QString(),
          .isDimmed = !file.isPlayable() && !file.isChecking()};
}

// Starts from the deck's face and then replaces the status and the dimming. Here only a missing
// file is dimmed, so one that is present but not playable looks normal.
Face pickerFace(const MediaRow& file) {
  Face face = deckFace(file, std::nullopt);
  face.isDimmed = face.isHatched = isMissing(file);
  face.status = isMissing(file) ? Badge{MediaPickerModel::missingLabel, tokens::accentAmber}
                                : Badge{isVideo(file) ? "▶" : ""};
  return face;
}

// A tile of width w has a well of width w - 8, whose picture is 8 / aspect lower than the row's
// share for w. That is taken off the three insets and the name line. At an aspect of 16:9 it would
// be 4.5, rounded down to 4, so rounding makes the row higher and never cuts the picture.
ItemLayout layout(int columns, int gap) {
  // The grid takes the aspect of the whole width, of which the well has less.
  const int belowPicture = 3 * inset + lineHeight(nameFont) - qFloor(2 * inset / mediaAspect);
  return {.rowHeight = belowPicture, .spacing = gap, .columns = columns, .aspect = mediaAspect};
}

QRect wellOf(const QRect& tile) {
  return tile - Insets(inset, inset, inset, 2 * inset + lineHeight(nameFont));
}

// Gives one of two sizes, so tiles of slightly different widths ask for the same thumbnail. The
// width is compared in device pixels: a well 140 wide on a screen with a ratio of 2 counts as 280.
int maxPixel(const QRect& tile, const QPaintDevice& device) {
  constexpr int large = MediaThumbnailLoader::fastPathCeiling;
  return wellOf(tile).width() * device.devicePixelRatioF() <= large / 2.0 ? large / 2 : large;
}

// Size, fit and radius must match those that paint() uses for an unshaped picture, or the picture
// would jump when the shaped one replaces it.
PictureShape pictureShape(const QRect& tile, const QPaintDevice& device) {
  return {.size = wellOf(tile).size(), .scale = device.devicePixelRatioF(), .fit = Fit::contain, .radius = wellRadius};
}

ItemInfo describe(const MediaRow& file, bool isSelected) {
  return {.id = "media-tile-" + QString::number(file.media),
          .label = file.name,
          .value = file.statusText,
          .help = joinNonEmpty({file.name, file.kindLabel(), file.detail, file.playReason}),
          .isSelected = isSelected};
}

void paintFrame(ItemPainter& tile, const QString& name, const QColor& ink, Qt::TextElideMode elide) {
  // Selection decides the fill when the tile is also hovered or a drop target.
  if (tile.isSelected || tile.isHovered || tile.isDropTarget) {
    tile.surface(tile.rect, {.fill = tile.isSelected ? tokens::surfaceCardSelected : tokens::libraryHover,
                             .radius = tokens::radiusCard});
  }
  tile.name(nameOf(tile.rect), name, {.font = nameFont, .ink = ink, .elide = elide});
}

void paint(ItemPainter& tile, const MediaRow& file, const Face& face) {
  // Multiplied into the opacity already set, and done first so that it covers the name, picture
  // and badges alike.
  if (face.isDimmed) tile.painter.setOpacity(tile.painter.opacity() * dimmedOpacity);
  paintFrame(tile, file.name, tokens::libraryText2);
  const QRect well = wellOf(tile.rect);
  const QString id = QString::number(file.media);
  tile.part({.id = "media-thumb-" + id, .rect = well, .role = QAccessible::Graphic});
  tile.part({.id = "media-name-" + id,
             .label = file.name,
             .rect = nameOf(tile.rect),
             .role = QAccessible::StaticText});

  if (file.kind == pb::MediaItem::MEDIA_KIND_AUDIO) {
    drawAudioPlaceholder(tile.painter, well, file.detailDuration, wellRadius);
  } else {
    stampSurface(tile.painter, well, tokens::surfaceViewportEmpty, transparent, wellRadius);
    // The plain picture is the fallback, both when there is no shaped one and when tile.shaped()
    // answers false.
    if (!face.shaped || !tile.shaped(well, face.shaped->image, face.shaped->from, Fit::contain)) {
      tile.image(well, face.picture, Fit::contain, wellRadius);
    }
  }
  // The order is from back to front: marks over the picture, then the edge line over the marks,
  // and badges last so that nothing covers their text.
  paintMarks(tile, well, file, face);
  stampSurface(tile.painter, well, transparent, wellEdge, wellRadius);
  paintBadges(tile, well, face);
}

}  // namespace qlm::MediaTile
