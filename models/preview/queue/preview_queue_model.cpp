/*
 * Derives the queue's cards and routes clicks and takes to what they stand for. A watcher runs
 * `derive` again when something it read changes, and `present` stores the result in `shown`, which
 * the other methods read. Before acting on a card, `selectCard` and `takeCardLive` derive the
 * cards afresh, so that an index is checked against the present state. Clicks lead to the preview
 * panes or to an advance, takes to the transport or a callback.
 */
#include "models/preview/queue/preview_queue_model.h"

#include <algorithm>

#include "models/live/live_model.h"
#include "models/live/readouts/audience_playhead.h"
#include "models/preview/queue/preview_queue_media_model.h"

namespace qlm {

PreviewQueueModel::PreviewQueueModel(CoreClient& core, LiveModel& live, PreviewPanesModel& panes,
                                     PreviewQueueMediaModel& media, MediaThumbnailLoader& thumbnails,
                                     Scheduler& scheduler)
    : live(live),
      panes(panes),
      media(media),
      thumbnails(thumbnails),
      pictures(core),
      frame(panes, media, thumbnails),
      clock_(scheduler),
      pendingPress_(scheduler) {
  watch(this, [this] { present(derive()); });
  // Off screen the pictures are kept for the way back, so that a mode switch does not render them again.
  watch(this, [this] {
    if (!isOnScreen()) return pictures.hold();
    pictures.retain(this->live.playlist.playlistId(), ServiceItems{shown->item, shown->then});
  });
  live.themesChanged.connect(this, [this](const LiveModel::Ids& themes) { pictures.themesChanged(themes); });
  live.documentsChanged.connect(this, [this](pb::LibraryChanged::Kind kind, const LiveModel::Ids& documents) {
    pictures.documentsChanged(kind, documents);
  });
  // The cached rows must go first, or `refreshPlay` would show the item as it was before the
  // change.
  live.mediaChanged.connect(this, [this] {
    this->media.forget();
    frame.refreshPlay();
  });
}

// With no row selected while the playlist is on air, the queue shows the item on air rather than a
// reading that was left open in the scripture deck.
ServiceItem PreviewQueueModel::selectedItem() const {
  const RowSet& rows = live.selection.selectedRows();
  if (rows.size() == 1) return live.playlist.item(*rows.begin());
  // Several selected rows give no item, even while the playlist is on air.
  const auto onAir = live.state.current();
  return rows.empty() && onAir && live.playlist.isLive() ? live.playlist.item(onAir->itemIndex) : nullptr;
}

PreviewQueueModel::Shown PreviewQueueModel::derive() const {
  if (const auto& queue = libraryQueue()) {
    return {Source::library, {queue->rowsWith(live.state.onAir()), queue->selected}};
  }
  const ServiceItem item = selectedItem();
  auto rows = item ? PreviewQueueRows::rows(*item, live.outline) : std::vector<PreviewQueueRow>();
  // `all_of` is true for no rows at all, so the verses stand in when no item is selected. Over an
  // item whose rows are all unset they do so only once the operator has picked in the deck.
  const bool scriptureStandsIn = std::ranges::all_of(rows, &PreviewQueueRow::isUnset) &&
                                 !scriptureQueue->rows.empty() && (!item || isScripturePicked_());
  if (scriptureStandsIn) return {Source::scripture, scriptureQueue()};
  if (rows.empty()) return {};

  // Worked out before the rows are moved from in the return below.
  const std::optional<int> selected = PreviewQueueRows::autoSelectedIndex(rows);
  return {Source::playlist,
          {std::move(rows), selected},
          item,
          PreviewQueueRows::then(*item, live.playlist.items())};
}

void PreviewQueueModel::present(Shown next) {
  // This runs inside the constructor's watcher; reading `shown` here must not subscribe that
  // watcher to the value it writes.
  const Untracked untracked;
  // A waiting press holds only an index, which could mean another card once the cards differ.
  // Equal cards keep both the press and the operator's selection.
  if (next.cards != shown->cards) {
    pendingPress_.cancel();
    selectedIndex = next.cards.selected;
  }
  shown = std::move(next);
  if (shown->source == Source::playlist && shown->item) {
    frame.followPlaylistItem(shown->item->mediaId, shown->item->mediaRef);
  }
}

void PreviewQueueModel::forgetDocument(const PlaylistMember& document) {
  if (libraryQueue() && libraryQueue()->document == document) libraryQueue = std::nullopt;
  const PreviewSelection& previewed = panes.selection();
  const auto* song = std::get_if<Preview::Song>(&previewed);
  const auto* show = std::get_if<Preview::ShowSlide>(&previewed);
  // Worked out before `select`, which replaces the selection that `song` and `show` point into.
  const bool showsIt = (song && document == PlaylistMember{PlaylistMember::Kind::song, song->id}) ||
                       (show && document == PlaylistMember{PlaylistMember::Kind::show, show->show});
  if (showsIt) panes.select(Preview::NextSlide{});
}

void PreviewQueueModel::followServiceSelection() {
  isScripturePicked_ = false;
  libraryQueue = std::nullopt;
  pendingPress_.cancel();
  // Presented directly, because the lines below need the new cards in `shown`.
  present(derive());
  // `present` leaves the index alone when the cards are equal, so a card clicked earlier would
  // otherwise stay selected.
  selectedIndex = shown->cards.selected;
  if (shown->source == Source::playlist && selectedIndex()) previewPlaylistCard(*rowAt(*selectedIndex()));
}

std::optional<PreviewQueueRow> PreviewQueueModel::rowAt(int index) const {
  const auto& rows = shown->cards.rows;
  return index >= 0 && index < std::ssize(rows) ? std::optional(rows[index]) : std::nullopt;
}

void PreviewQueueModel::pressCard(int index, Seconds delay) {
  // Checked here and again in `selectCard`, since the cards may change during the delay.
  if (!rowAt(index)) return;
  selectedIndex = index;
  pendingPress_.start(delay, [this, index] { selectCard(index); });
}

void PreviewQueueModel::selectCard(int index) {
  present(derive());
  const auto row = rowAt(index);
  if (!row) return;
  // Set after `present`, which may have put the selection back to the default card.
  selectedIndex = index;
  switch (shown->source) {
    case Source::library: return panes.select(libraryQueue()->preview(*row));
    case Source::scripture: return panes.select(Preview::Words{row->label, row->body});
    case Source::playlist:
      // A click on the next card advances the show only while something is on air; otherwise the
      // card is previewed like the others.
      if (row->badge != PreviewQueueRow::Badge::next || !live.state.current())
        return previewPlaylistCard(*row);
      if (onAdvance) onAdvance();
  }
}

void PreviewQueueModel::previewPlaylistCard(const PreviewQueueRow& row) {
  if (row.slideIndex) {
    panes.select(Preview::PlaylistSlide{{row.itemIndex, *row.slideIndex}, live.playlist.playlistId()});
  } else if (row.shape == PreviewQueueRow::Shape::media) {
    // `shown->item` is set here, since `derive` gives playlist cards only along with their item.
    frame.showPlaylistMedia(row.label, row.mediaId, shown->item->mediaRef);
  } else {
    panes.select(Preview::Words{.title = row.caption()});
  }
}

void PreviewQueueModel::takeCardLive(int index) {
  // On a double click the first press is still waiting; left alone, it would preview the card or
  // advance after the take.
  pendingPress_.cancel();
  present(derive());
  const auto row = rowAt(index);
  if (!row || row->isUnset()) return;
  if (shown->source == Source::playlist) return takePlaylistCard(*row);
  if (shown->source == Source::scripture) {
    if (onTakeVerse) onTakeVerse(row->itemIndex);
  } else if (libraryQueue()->isSong()) {
    // Both factories of `LibraryQueue` give each row a slide index, so it is read unchecked here
    // and below.
    live.transport.takeLibrarySong(libraryQueue()->document.id, *row->slideIndex);
  } else if (onTakeShowSlide) {
    onTakeShowSlide(libraryQueue()->document.id, *row->slideIndex);
  }
}

void PreviewQueueModel::takePlaylistCard(const PreviewQueueRow& row) {
  const ServiceItem item = shown->item;
  // A card with a slide takes that slide; one without, such as a media card, triggers the whole
  // item.
  if (row.slideIndex) {
    live.transport.takeLive(item->slides[*row.slideIndex]);
  } else {
    live.transport.trigger(*item);
  }
}

void PreviewQueueModel::openThen() {
  if (!shown->then) return;
  // Copied out first, because selecting the row can change the cards and replace `shown`.
  const int row = shown->then->itemIndex;
  live.selection.select({row});
  if (onOpenThen) onOpenThen(row);
}

std::optional<VideoPlayhead> PreviewQueueModel::playheadOf(const PreviewQueueRow& row) const {
  // Without the live badge there is no playhead, even if the same media is playing from another
  // card.
  if (row.badge != PreviewQueueRow::Badge::live || !row.mediaId) return std::nullopt;
  return audiencePlayhead(live.state.layers(), row.mediaId);
}

}  // namespace qlm
