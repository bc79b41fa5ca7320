// The painted tile of one media file, shared by the deck and the picker: a 16:9 well with up to four
// badges, and the name below it. Main thread only.
#pragma once

#include <QImage>
#include <optional>

#include "app/kit/lists/item_view.h"
#include "models/live/readouts/video_texts.h"
#include "models/media/media_row.h"
#include "models/media/media_thumbnail_loader.h"

namespace qlm::MediaTile {

struct Badge {
  QString text;
  QColor ink = ui::tokens::textBadge;
};

// What a tile shows beyond its file.
struct Face {
  QImage picture;
  // The picture already shaped for the tile's well, drawn in its place when it fits (`pictureShape`).
  std::optional<MediaThumbnailLoader::Shaped> shaped;
  Badge length;
  Badge status;
  QString onAir;
  bool isInService = false;
  bool isDimmed = false;
  bool isHatched = false;
  std::optional<double> scrubFraction;
};

[[nodiscard]] Face deckFace(const MediaRow& file, const std::optional<VideoItem::OnAirMark>& onAir);
[[nodiscard]] Face pickerFace(const MediaRow& file);

[[nodiscard]] ui::ItemLayout layout(int columns, int gap);
[[nodiscard]] QRect wellOf(const QRect& tile);
// The size of picture to ask for. It is the smaller of two whenever that is sharp enough, because each
// tile that scrolls into view scales its picture on the main thread.
[[nodiscard]] int maxPixel(const QRect& tile, const QPaintDevice& device);
// How a picture is drawn into the tile's well.
[[nodiscard]] ui::PictureShape pictureShape(const QRect& tile, const QPaintDevice& device);
[[nodiscard]] ui::ItemInfo describe(const MediaRow& file, bool isSelected);

// The selection or hover behind a tile, and its name; the well is the caller's.
void paintFrame(ui::ItemPainter& tile, const QString& name, const QColor& ink,
                Qt::TextElideMode elide = Qt::ElideMiddle);
void paint(ui::ItemPainter& tile, const MediaRow& file, const Face& face);

}  // namespace qlm::MediaTile
