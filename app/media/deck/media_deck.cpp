/*
 * Builds the media deck as a column of filter chips, a notice and a grid of tiles. The grid turns
 * the model's rows into tiles and leaves drawing to MediaTile. A pointer moving over a picture
 * sets the scrub position, an effect fetches the frame for it, and the next paint shows that frame
 * in place of the thumbnail. Clicks go to the dock's selection and the host, and a double click
 * goes to the host first and to the model if the host doesn't take it. Catalogue changes reload
 * the model through a coalescer while the deck is visible.
 */
#include "app/media/deck/media_deck.h"

#include <QMouseEvent>

#include "app/kit/kit.h"
#include "app/media/deck/media_tile.h"
#include "models/assistant/ui_elements.h"
#include "models/live/live_model.h"
#include "models/media/media_deck_model.h"
#include "models/media/media_scrub.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/service/library_drag_item.h"
#include "platform/main_queue.h"

namespace qlm {
namespace {

using namespace ui;

constexpr int tileGap = 8;

// A file's tile; the one without a file is the import tile.
using Tile = std::optional<MediaRow>;

// n columns take n tiles and n - 1 gaps, so one more gap is added to the width before dividing. At
// 420 this gives 428 / 158, which is 2; at 782 it gives exactly 5. The clamp also turns a width of
// 0 into 2.
int columnsFor(int width) {
  constexpr int idealTileWidth = 150;
  return std::clamp((width + tileGap) / (idealTileWidth + tileGap), 2, 5);
}

// What the grid shows and does. The view keeps it.
class DeckGrid {
 public:
  DeckGrid(MediaDeckModel& deck, MediaThumbnailLoader& thumbnails, const LiveModel& live,
           Published<std::uint64_t>& selected, MediaDeckHost host)
      : deck_(deck), thumbnails_(thumbnails), live_(live), selected_(selected), host_(std::move(host)) {}

  View view() {
    // The width isn't known yet, so the grid starts with the least number of columns, and
    // onResize() puts in the right one.
    const List<Tile> grid(
        MediaTile::layout(columnsFor(0), tileGap), [this] { return tiles(); },
        std::bind_front(&DeckGrid::describe, this), std::bind_front(&DeckGrid::paint, this));
    grid_ = grid.get();
    // The arrow keys and Return stay the live console's.
    grid->setFocusPolicy(Qt::NoFocus);
    // Answers false so that the grid still gets the event for its own hovering, clicking and
    // dragging.
    onEvent(grid, [this](QEvent& event) {
      if (event.type() == QEvent::MouseMove) scrubAt(static_cast<QMouseEvent&>(event).position());
      return false;
    });
    // Dereferenced without a test because describe() marks the import tile, the only one without a
    // file, as not selectable.
    return grid.onSelect([this](const Tile& tile) { pick(*tile); })
        .onItemClick([this](const Tile& tile) {
          if (!tile && host_.chooseFiles) host_.chooseFiles();
        })
        .onActivate([this](const Tile& tile) {
          if (tile) fire(*tile);
        })
        .onItemHover([this](const Tile* tile) {
          if (!tile) scrub_ = std::nullopt;
        })
        .itemMenu([this](const Tile& tile) {
          return tile && host_.contextMenu ? host_.contextMenu(*tile) : MenuItems();
        })
        .drags([](const std::vector<Tile>& held) {
          // Only the first of the held tiles is carried. An empty std::any for the import tile
          // means that there is nothing to drag.
          return held.front() ? std::any(LibraryDragItem::media(held.front()->media)) : std::any();
        })
        .drops(std::bind_front(&DeckGrid::judgeDrop, this),
               [this](const DragPayload& payload, const DropPlace&) { host_.importFiles(payload.files); })
        .onResize(
            [grid](QSize size) { grid->setItemLayout(MediaTile::layout(columnsFor(size.width()), tileGap)); })
        .effect([this] { followScrub(); })
        .id("media-deck-rows");
  }

 private:
  // Keeps a copy of the row, not its index, because a reload can change the rows while the pointer
  // rests.
  struct Scrub {
    MediaRow file;
    double fraction = 0;
    bool operator==(const Scrub&) const = default;
  };

  [[nodiscard]] bool showsImportTile() const {
    return MediaImportTile::isShown(deck_.query(), host_.canImport());
  }

  // The import tile must come last. That keeps a tile's index equal to its row's index, which
  // scrubAt() and judgeDrop() both use.
  [[nodiscard]] std::vector<Tile> tiles() const {
    std::vector<Tile> shown(deck_.rows->begin(), deck_.rows->end());
    if (showsImportTile()) shown.emplace_back();
    return shown;
  }

  [[nodiscard]] ItemInfo describe(const Tile& tile) const {
    if (tile) return MediaTile::describe(*tile, tile->media == selected_());
    return {.id = QlmUiElement::mediaImportTile, .label = MediaImportTile::title, .isSelectable = false};
  }

  void paint(ItemPainter& painter, const Tile& tile) const {
    if (tile) return MediaTile::paint(painter, *tile, faceOf(*tile, painter.rect));
    const QRect well = MediaTile::wellOf(painter.rect);
    MediaTile::paintFrame(painter, MediaImportTile::title, tokens::libraryText3, Qt::ElideRight);
    painter.surface(well, {.border = tokens::borderMedium, .radius = tokens::radiusControl});
    painter.icon(well, "add", tokens::libraryText3, 16);
  }

  [[nodiscard]] MediaTile::Face faceOf(const MediaRow& file, const QRect& tile) const {
    auto face = MediaTile::deckFace(file, VideoItem::onAir(file.media, live_.state.layers()));
    face.isInService = host_.isInService && host_.isInService(file.media);
    // Shaped as it is decoded; until then, after a change of size, the picture is shaped here.
    const int maxPixel = MediaTile::maxPixel(tile, *grid_);
    const ui::PictureShape shape = MediaTile::pictureShape(tile, *grid_);
    face.shaped = thumbnails_.shapedPicture(file, maxPixel, shape.key(),
                                            [shape](const QImage& picture) { return shape.apply(picture); });
    face.picture = thumbnails_.keptPicture(file, maxPixel);
    if (const auto& scrub = scrub_(); scrub && scrub->file.media == file.media) {
      face.scrubFraction = scrub->fraction;
      face.length.text = MediaScrub::badge(scrub->fraction, file.durationNs);
      // The frame may still be that of the file scrubbed before, so it is used only if it belongs
      // to this one. Until then the thumbnail stays, already with the scrubbed time in its badge.
      if (const auto& [media, frame] = scrubFrame_(); media == file.media) {
        face.picture = frame;
        // MediaTile::paint() prefers a shaped picture, which would hide the scrub frame if it were
        // left in place.
        face.shaped.reset();
      }
    }
    return face;
  }

  void scrubAt(QPointF pointer) {
    const int index = grid_->indexAt(pointer.toPoint());
    const QRectF well = MediaTile::wellOf(grid_->rectOf(index));
    const auto& rows = deck_.rows();
    // Leaves out an index below 0, the import tile, whose index equals the number of rows, files
    // that don't scrub, and the name below the picture.
    if (index >= 0 && index < std::ssize(rows) && MediaScrub::scrubs(rows[index]) && well.contains(pointer)) {
      scrub_ = Scrub{rows[index], MediaScrub::fraction(pointer.x() - well.left(), well.width())};
    } else {
      scrub_ = std::nullopt;
    }
  }

  // The last frame stays until the next has been decoded.
  void followScrub() {
    const auto& scrub = scrub_();
    if (!scrub) {
      scrubFrame_ = {};
      return;
    }
    const auto atNs = MediaScrub::frameTimeNs(MediaScrub::bucket(scrub->fraction), scrub->file.durationNs);
    // Every tile in the grid has the same size, so the first one serves to choose the decoding
    // size.
    const QImage frame =
        thumbnails_.scrubFrame(scrub->file, atNs, MediaTile::maxPixel(grid_->rectOf(0), *grid_));
    if (!frame.isNull()) scrubFrame_ = {scrub->file.media, frame};
  }

  void pick(const MediaRow& file) {
    selected_ = file.media;
    if (host_.pickMedia) host_.pickMedia(file);
  }

  void fire(const MediaRow& file) {
    // The model fires the file when there is no host callback or when the callback answers false.
    if (!host_.commitMedia || !host_.commitMedia(file)) deck_.fire(file.media);
  }

  [[nodiscard]] DropHint judgeDrop(const DragPayload& payload, const DropPlace& place) const {
    const bool isOnImportTile = showsImportTile() && place.index == std::ssize(deck_.rows());
    return isOnImportTile && host_.importFiles && !payload.files.empty() ? DropHint::onto : DropHint::refuse;
  }

  MediaDeckModel& deck_;
  MediaThumbnailLoader& thumbnails_;
  const LiveModel& live_;
  Published<std::uint64_t>& selected_;
  const MediaDeckHost host_;
  // Set by view(), and null until then. Painting and scrubbing both dereference it.
  const ItemView* grid_ = nullptr;
  Published<std::optional<Scrub>> scrub_;
  Published<std::pair<std::uint64_t, QImage>> scrubFrame_;  // And the file that it is of.
};

// Chips are known by position, so the index from the control is looked up in a fresh list from the
// model. If the filter is not among the chips, the selected index is one past the last.
View filterChips(MediaDeckModel& deck) {
  const auto segments = [&] {
    std::vector<Segment> chips;
    for (const auto chip : deck.chips()) chips.push_back({deck.chipLabel(chip)});
    return chips;
  };
  const auto selected = [&] {
    const auto chips = deck.chips();
    return static_cast<int>(std::ranges::find(chips, deck.filter()) - chips.begin());
  };
  return segmented(segments, selected, [&](int index) { deck.setFilter(deck.chips().at(index)); })
      .id("media-deck-chips");
}

// The placeholder is used only when no notice is set. A notice that is set but empty hides the
// line.
View noticeLine(const MediaDeckModel& deck) {
  const auto notice = [&] { return deck.notice->value_or(deck.placeholder()); };
  return text(notice, tokens::textRowTitle, tokens::libraryText2)
      .id("media-deck-notice")
      .wrap(4)
      .padding({4, 0})
      .visible([notice] { return !notice().isEmpty(); });
}

}  // namespace

View mediaDeck(MediaDeckModel& deck, MediaThumbnailLoader& thumbnails, const LiveModel& live,
               Published<std::uint64_t>& selectedMedia, MediaDeckHost host) {
  // The handlers in the view hold a bare pointer to the grid, so the view has to keep it alive;
  // keep() at the end does that for the coalescer too.
  const auto grid = std::make_shared<DeckGrid>(deck, thumbnails, live, selectedMedia, std::move(host));
  const View view = column({.spacing = 8}, filterChips(deck), noticeLine(deck),
                           box(grid->view().expand()).id("media-deck-grid"));
  // An import or a backlog of thumbnails changes the catalogue many times in a row.
  const auto reload = std::make_shared<MainQueueCoalescer>([&deck] { deck.reload(); });
  // Tied to the view, which also keeps the coalescer that is captured by reference. While the deck
  // is hidden a change schedules nothing.
  live.mediaChanged.connect(view, [view, &reload = *reload] {
    if (view->isVisible()) reload.schedule();
  });
  return view.id("companion-dock-media-slot").keep(grid).keep(reload);
}

}  // namespace qlm
