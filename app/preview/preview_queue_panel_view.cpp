/*
 * Turns what the queue shows into a flat list of card values and lays them out as a grid of tiles.
 * The grid asks for the list, describes each card for layout and selection, and passes it to a
 * painter object that looks up pictures and playback facts. The drawing itself is done by the
 * functions of queue_cards. Clicks travel back to the queue as a card's index, and the tile
 * without an index opens the following item instead. While a video plays, a timer has its time
 * left painted anew.
 */
#include "app/preview/preview_queue_panel_view.h"

#include <QApplication>

#include "app/kit/kit.h"
#include "app/kit/layout/section.h"
#include "app/preview/pane_views.h"
#include "app/preview/queue_cards.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/preview/queue/preview_queue_media_model.h"
#include "models/preview/queue/preview_queue_model.h"

namespace qlm {
namespace {

using namespace ui;

constexpr int bandHeight = 44;
constexpr Seconds videoTick{0.25};
// The row height is the label strip. paintWell takes the same queueLabelHeight off a tile's height
// to find the picture's area, so the two must change together.
constexpr ItemLayout gridLayout{.rowHeight = queueLabelHeight,
                                .spacing = 8,
                                .padding = {16, 12},
                                .minCellWidth = 168,
                                .aspect = 16 / 9.0,
                                .followsEachItem = true};

struct Card {
  PreviewQueueRow row;
  // Unset for the tile of the item that follows.
  std::optional<int> index;
  // Its picture is one that the queue renders, rather than a media file's.
  bool isRendered = false;
  // For a media card, the playlist item whose play it tells of.
  ServiceItem item;

  // Compares all the fields. Whatever a card's look draws from the queue's list belongs in this
  // struct, or a change of it would go unnoticed.
  bool operator==(const Card&) const = default;
};

std::vector<Card> cardsOf(const PreviewQueueModel::Shown& shown) {
  std::vector<Card> cards;
  const bool isPlaylist = shown.source == PreviewQueueModel::Source::playlist;
  for (const PreviewQueueRow& row : shown.cards.rows) {
    const bool isMedia = row.shape == PreviewQueueRow::Shape::media;
    // The index is the list's size before the card is added, so the rows get 0, 1, 2 and so on,
    // matching the positions that the queue is later given. A picture is rendered only for a
    // playlist row that has a slide. Cards other than media carry no item, so a change of item
    // alone does not make them differ.
    cards.push_back({.row = row,
                     .index = static_cast<int>(cards.size()),
                     .isRendered = isPlaylist && row.slideIndex.has_value(),
                     .item = isMedia ? shown.item : nullptr});
  }
  // The closing tile gets no index, which is what marks it out in the rest of this code. It
  // previews the following item's first slide, and an item without slides gives it an empty body.
  if (const ServiceItem& then = shown.then) {
    cards.push_back({.row = {.label = "→ Then " + PreviewQueueRows::title(*then),
                             .body = then->slides.empty() ? QString() : then->slides.front().firstLine,
                             .itemIndex = then->itemIndex,
                             .slideIndex = 0,
                             .mediaId = then->mediaId},
                     .isRendered = isPlaylist});
  }
  return cards;
}

ItemInfo describe(const Card& card, std::optional<int> selected) {
  using Badge = PreviewQueueRow::Badge;
  const bool isMedia = card.row.shape == PreviewQueueRow::Shape::media;
  // The check for an index comes before the comparison because two unset optionals are equal: with
  // nothing selected, the closing tile would otherwise count as selected. A media card asks for
  // its own height and a whole row, while other cards leave both to the grid.
  return {.id = card.index ? qformat("queue-card-{}", *card.index) : "queue-then",
          .label = card.row.caption(),
          .value = card.row.badge == Badge::live   ? "LIVE"
                   : card.row.badge == Badge::next ? "NEXT"
                                                   : "",
          .height = isMedia ? queueMediaCardHeight : 0,
          .isSelected = card.index && card.index == selected,
          .isSelectable = card.index.has_value(),
          .spansRow = isMedia};
}

// The line for a file that is not a video, or that cannot be shown.
QString fileMeta(const MediaRow& file) {
  // A good file gives its detail and a missing one gets the hint to relink between its status and
  // its detail. Other states give the status text alone.
  if (file.status == pb::MediaItem::MEDIA_STATUS_OK) return file.detail;
  if (file.status != pb::MediaItem::MEDIA_STATUS_MISSING) return file.statusText;
  return joinNonEmpty({file.statusText, "relink to show", file.detail});
}

// Paints the cards from the model, and keeps what only the painting needs.
class CardPainter final : public QObject {
 public:
  explicit CardPainter(PreviewQueueModel& queue) : queue_(queue), selected_(queue.selectedIndex()) {
    // The card that loses the selection is remembered so that its edge can fade out while the new
    // one fades in. The fade restarts from 0 with each change, so when the selection moves from 1
    // to 2 to 3 in quick succession, card 1 drops its edge at once.
    queue.selectedIndex.onChange(this, [this](std::optional<int> index) {
      deselected_ = std::exchange(selected_, index);
      edgeFade_.jump(0);
      edgeFade_.to(1);
    });
  }

  void paint(ItemPainter& item, const Card& card) const {
    const PreviewQueueRow& row = card.row;
    // A row's media file decides the picture when the library knows it. With no media, or with an
    // id that finds no row, the card falls back to the slide picture, which may be null.
    const std::optional<MediaRow> file = row.mediaId ? queue_.media.row(*row.mediaId) : std::nullopt;
    const QImage picture =
        file ? queue_.thumbnails.picture(*file, PreviewQueueFrame::maxPixel) : slidePicture(card);
    // Has to come before the code below, which reads the index without a check.
    if (!card.index) return paintQueueThenTile(item, row, picture);

    const QueueCardFace face{picture, selectedness(*card.index)};
    if (row.shape != PreviewQueueRow::Shape::media) return paintQueuePictureCard(item, row, face);
    paintQueueMediaCard(item, row, face, factsOf(card, file));
  }

  // Repaints the time left on a playing video.
  void tick() const { clock_.notify(); }

 private:
  // Each card carries what it needs of the queue, so that a card is painted again only when it changed.
  [[nodiscard]] QImage slidePicture(const Card& card) const {
    const PreviewQueueRow& row = card.row;
    // For a card that the queue does not render this is a null image, and the card then shows its
    // words.
    return card.isRendered ? queue_.pictures.picture(row.itemIndex, row.slideIndex.value_or(0)) : QImage();
  }

  [[nodiscard]] double selectedness(int index) const {
    // The two cards share one fade: at 0.25 the new card has 0.25 and the old one 0.75. Other
    // cards return 0 without reading the animation. An unset selection equals no index.
    if (index == selected_) return edgeFade_();
    return index == deselected_ ? 1 - edgeFade_() : 0;
  }

  [[nodiscard]] QueueMediaFacts factsOf(const Card& card, const std::optional<MediaRow>& file) const {
    const PreviewQueueRow& row = card.row;
    // Starts from the file's own line, which stands for audio, for a card without an item, and
    // whenever the video gives no line of its own.
    QueueMediaFacts facts{.file = file, .meta = file ? fileMeta(*file) : QString()};
    const ServiceItem& item = card.item;
    if (!item || (file && file->kind == pb::MediaItem::MEDIA_KIND_AUDIO)) return facts;

    const std::optional<VideoPlayhead> playhead = queue_.playheadOf(row);
    // Tracked only for a card with a playhead, so that a tick concerns the playing video and
    // leaves the other cards alone.
    if (playhead) clock_.track();
    // Read once, so that the time left and the warning that the end is near are worked out for the
    // same instant.
    const std::uint64_t now = queue_.nowNs();
    if (const auto meta = VideoItem::queueMeta(item->mediaRef, file, playhead, now)) {
      facts.meta = *meta;
      facts.endsSoon = playhead && playhead->isSoon(now);
    }
    return facts;
  }

  PreviewQueueModel& queue_;
  std::optional<int> selected_;
  std::optional<int> deselected_;
  Animated edgeFade_{1};
  Changes clock_;
};

View cardGrid(PreviewQueueModel& queue) {
  // Shared by the grid's paint closure and the timer, which must reach the same painter for a tick
  // to have effect.
  const auto cards = std::make_shared<CardPainter>(queue);
  const auto isVideoPlaying = [&queue] {
    return std::ranges::any_of(queue.shown->cards.rows,
                               [&](const auto& row) { return queue.playheadOf(row).has_value(); });
  };
  const auto grid =
      tileGrid<Card>(
          gridLayout, [&queue] { return cardsOf(queue.shown()); },
          [&queue](const Card& card) { return describe(card, queue.selectedIndex()); },
          [cards](ItemPainter& item, const Card& card) { cards->paint(item, card); })
          .onItemClick([&queue](const Card& card) {
            // A single click on the closing tile does nothing. For a card the queue is told the
            // system's double click interval, since a second click within it takes the card live.
            // Activating the closing tile opens the following item.
            if (card.index)
              queue.pressCard(*card.index, std::chrono::milliseconds(QApplication::doubleClickInterval()));
          })
          .onActivate(
              [&queue](const Card& card) { card.index ? queue.takeCardLive(*card.index) : queue.openThen(); })
          .revealsSelection(false)
          .keepsOwnPictures()
          .id("queue-cards");
  grid->setFocusPolicy(Qt::NoFocus);
  // The box with the timer exists only while some row has a playhead, so an idle queue does not
  // tick.
  return column({.align = Align::fill}, grid,
                when(isVideoPlaying, [cards] { return box().every(videoTick, [cards] { cards->tick(); }); }));
}

}  // namespace

QWidget* previewQueuePanelView(PreviewQueueModel& queue) {
  // The notice uses this test and the grid its negation, so one of the two is shown and never
  // both. The queue is also told when the panel enters or leaves the screen.
  const auto isEmpty = [&queue] { return queue.shown->cards.rows.empty(); };
  return sectionCard(column({.align = Align::fill},
                            paneKindLabel([&queue] { return queue.caption(); })
                                .id("queue-caption")
                                .height(bandHeight)
                                .margin({12, 0}),
                            paneNotice({.title = "Nothing queued", .text = "Advance has nothing to fire."})
                                .id("queue-empty")
                                .visible(isEmpty),
                            cardGrid(queue).visible(std::not_fn(isEmpty))),
                     bandHeight)
      .id("preview-queue")
      .onShown([&queue](bool isShown) { queue.isOnScreen = isShown; });
}

}  // namespace qlm
