// Paints the cards of the preview queue. Main thread only.
#pragma once

#include "app/kit/lists/item_painter.h"
#include "models/media/media_row.h"
#include "models/preview/queue/preview_queue_rows.h"

namespace qlm {

// Below the picture of a card.
inline constexpr int queueLabelHeight = 22;
inline constexpr int queueMediaCardHeight = 115;

struct QueueCardFace {
  // Until it is there, the card shows its words or a glyph.
  QImage picture;
  // From 0 to 1 while the selection's edge fades.
  double selectedness = 0;
};

// What a media card says beside its picture.
struct QueueMediaFacts {
  std::optional<MediaRow> file;
  QString meta;
  bool endsSoon = false;
};

// A slide, or a placeholder with a dashed outline.
void paintQueuePictureCard(const ui::ItemPainter& card, const PreviewQueueRow& row,
                           const QueueCardFace& face);
void paintQueueMediaCard(ui::ItemPainter& card, const PreviewQueueRow& row, const QueueCardFace& face,
                         const QueueMediaFacts& facts);
// The dimmed tile of the item that comes after the cards.
void paintQueueThenTile(const ui::ItemPainter& card, const PreviewQueueRow& row, const QImage& picture);

}  // namespace qlm
