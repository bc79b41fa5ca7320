/*
 * Draws the three kinds of queue card: a picture card, a media card and the dimmed closing tile.
 * The caller hands over the row, the picture and the fade, and nothing is kept between calls. The
 * picture card and the closing tile share a well with a label strip below it, while the media card
 * sets a thumbnail beside its text. Within a card the order of drawing matters, as later strokes
 * lie over earlier ones.
 */
#include "app/preview/queue_cards.h"

#include <cmath>

#include "platform/strings.h"

namespace qlm {
namespace {

using namespace ui;
using Badge = PreviewQueueRow::Badge;

constexpr qreal corner = tokens::radiusChip;
constexpr int inset = 8;
constexpr int pillHeight = 15;
constexpr int badgeMinWidth = 34;
// With the inset above and below, this fills a media card exactly: 115 less twice 8 is 99.
constexpr QSize thumbnailSize{176, 99};
constexpr qreal thenOpacity = 0.55;

constexpr Font pillFont{tokens::textMeta, Weight::bold, Design::tabular};
constexpr TextStyle cardWordsStyle{.font = {tokens::textBody}, .align = Qt::AlignCenter, .lines = 3};

void paintPill(const ItemPainter& card, const QRect& within, Qt::Alignment at, const QString& word,
               QColor fill, int minWidth = 0) {
  // The word gets 11 pixels of room in all, but the pill is never narrower than the minimum. With
  // a minimum of 34, a word 20 wide gives 34 rather than 31, and one 30 wide gives 41.
  const QRect pill = aligned(within, {std::max(textWidth(word, pillFont) + 11, minWidth), pillHeight}, at);
  card.surface(pill, {.fill = fill, .radius = tokens::radiusBadge});
  card.text(pill, word, {.font = pillFont, .ink = tokens::textPrimary, .align = Qt::AlignCenter});
}

void paintBadge(const ItemPainter& card, const QRect& well, Badge badge) {
  if (badge == Badge::none) return;
  const bool isLive = badge == Badge::live;
  paintPill(card, well - Insets(6), Qt::AlignTop | Qt::AlignLeft, isLive ? "LIVE" : "NEXT",
            isLive ? tokens::accentRed : tokens::accentBlue, badgeMinWidth);
}

void paintEdge(const ItemPainter& card, const QRect& rect, Badge badge, double selectedness) {
  // A live card stays red whether selected or not, so there the selection shows in the width
  // alone. The width runs from 1 to 1.5, and halfway through the fade it is 1.25.
  const QColor colour =
      badge == Badge::live ? tokens::accentRed : blend(tokens::borderIdle, tokens::accentBlue, selectedness);
  card.surface(rect, {.border = colour, .radius = corner, .borderWidth = std::lerp(1.0, 1.5, selectedness)});
}

// Answers the well, and leaves the strip below it in `rest`.
QRect paintWell(const ItemPainter& card, Slices& rest, const QString& words, const QImage& picture,
                bool isDashed) {
  // What is left after the label strip is the well: a tile 117 high gives a well of 95.
  const QRect well = rest.takeTop(card.rect.height() - queueLabelHeight, 4);
  card.surface(well, {.fill = tokens::surfaceBadge, .radius = corner});
  // The words stand in until there is a picture, and are not drawn over one.
  if (picture.isNull()) {
    card.text(well - Insets(inset, 0), words, cardWordsStyle);
  } else {
    card.image(well, picture, Fit::contain, corner);
  }
  // Drawn after the picture, which would otherwise cover the dashes.
  if (isDashed) card.surface(well, {.border = tokens::pageText3, .radius = corner, .dashed = true});
  return well;
}

void paintLabel(const ItemPainter& card, const QRect& strip, const PreviewQueueRow& row, QColor ink) {
  TextRuns runs;
  // The number is a run of its own so that it stays pale and light whatever ink the caption has.
  if (row.number) runs.push_back({qformat("{}  ", *row.number), tokens::textTertiary, Weight::regular});
  runs.push_back({row.caption(), ink});
  card.text(strip - Insets(2, 0, 0, 0), runs,
            {.font = {tokens::textBody, Weight::semibold}, .align = Qt::AlignLeft | Qt::AlignTop});
}

QColor labelInk(const PreviewQueueRow& row) {
  // A repeated label or an unset row is pale even when the row has a colour of its own.
  if (row.repeatsLabel || row.isUnset()) return tokens::textTertiary;
  if (!row.labelColor) return tokens::textPrimary;
  return QColor::fromRgbF(row.labelColor->red, row.labelColor->green, row.labelColor->blue,
                          row.labelColor->alpha);
}

QString iconOf(pb::MediaItem::MediaKind kind) {
  switch (kind) {
    case pb::MediaItem::MEDIA_KIND_IMAGE: return "media-picture";
    case pb::MediaItem::MEDIA_KIND_VIDEO: return "media-video";
    case pb::MediaItem::MEDIA_KIND_AUDIO: return "media-audio";
    default: return "file";
  }
}

void paintThumbnail(const ItemPainter& card, const QRect& box, const MediaRow& file, const QImage& picture) {
  const bool isMissing = file.status == pb::MediaItem::MEDIA_STATUS_MISSING;
  card.surface(box, {tokens::surfaceBadge, tokens::borderIdle, corner});
  // One pixel in, so that the picture does not cover the border.
  const QRect inside = box - Insets(1);
  // Audio gets its placeholder even if a picture was passed. A missing file skips this branch but
  // may still show a picture, with the pill over it. The glyph is for a file that is present but
  // has no picture yet.
  if (file.kind == pb::MediaItem::MEDIA_KIND_AUDIO && !isMissing) {
    drawAudioPlaceholder(card.painter, inside, {}, corner);
  } else if (!picture.isNull()) {
    card.image(inside, picture, Fit::contain, corner);
  } else if (!isMissing) {
    card.icon(inside, iconOf(file.kind), tokens::textThumbnailGlyph, tokens::textSection);
  }

  // The pill for a missing file takes the place of the duration, which is shown only for a file in
  // good order that has one.
  if (isMissing) {
    paintPill(card, box, Qt::AlignCenter, "MISSING", tokens::accentRed);
  } else if (file.status == pb::MediaItem::MEDIA_STATUS_OK && !file.detailDuration.isEmpty()) {
    paintPill(card, box - Insets(4), Qt::AlignBottom | Qt::AlignRight, file.detailDuration,
              tokens::surfaceBadge);
  }
}

}  // namespace

void paintQueuePictureCard(const ItemPainter& card, const PreviewQueueRow& row, const QueueCardFace& face) {
  Slices rest{card.rect};
  const QRect well = paintWell(card, rest, row.body, face.picture, row.isUnset());
  paintBadge(card, well, row.badge);
  // Comes after the well, so that the edge lies over the picture.
  paintEdge(card, well, row.badge, face.selectedness);
  paintLabel(card, rest.rest, row, labelInk(row));
}

void paintQueueThenTile(const ItemPainter& card, const PreviewQueueRow& row, const QImage& picture) {
  // Multiplies the opacity already set instead of replacing it, so a painter at 0.5 draws the tile
  // at 0.275. The old value is put back at the end, or whatever is painted next would be dimmed
  // too.
  const qreal opacity = card.painter.opacity();
  card.painter.setOpacity(opacity * thenOpacity);
  Slices rest{card.rect};
  paintWell(card, rest, row.body, picture, true);
  paintLabel(card, rest.rest, row, tokens::textTertiary);
  card.painter.setOpacity(opacity);
}

void paintQueueMediaCard(ItemPainter& card, const PreviewQueueRow& row, const QueueCardFace& face,
                         const QueueMediaFacts& facts) {
  card.surface(card.rect, {.fill = tokens::surfaceChip, .radius = corner});
  // The edge runs round the whole card here, while a picture card has it round the well.
  paintEdge(card, card.rect, row.badge, face.selectedness);

  Slices rest{card.rect - Insets(inset)};
  const QRect box = aligned(rest.takeLeft(thumbnailSize.width(), 12), thumbnailSize);
  paintThumbnail(card, box, facts.file.value_or(MediaRow()), face.picture);
  paintBadge(card, box, row.badge);

  // A row whose file is unknown counts as playable, so its name is not greyed.
  const bool isPlayable = !facts.file || facts.file->isPlayable();
  const TextStyle nameStyle{.font = {tokens::textSection, Weight::semibold},
                            .ink = isPlayable ? tokens::textPrimary : tokens::libraryText4};
  // Without a second line the name may use all the room beside the thumbnail. Otherwise it is held
  // to one line's height.
  if (facts.meta.isEmpty()) return card.text(rest.rest, row.label, nameStyle);
  card.text(rest.takeTop(lineHeight(nameStyle.font), 2), row.label, nameStyle);

  const TextStyle metaStyle{.font = {tokens::textBody},
                            .ink = facts.endsSoon ? tokens::accentAmber : tokens::textTertiary};
  const QRect meta = rest.takeTop(lineHeight(metaStyle.font));
  card.text(meta, facts.meta, metaStyle);
  // Publishes the line as a static text of its own for accessibility, with the rectangle it was
  // painted in.
  card.part({.id = "queue-video-meta", .label = facts.meta, .rect = meta, .role = QAccessible::StaticText});
}

}  // namespace qlm
