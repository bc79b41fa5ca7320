/*
 * Keeps one entry for each playlist item on the queue's cards, holding the node it was drawn from
 * and a picture for each slide. `retain` carries unchanged entries over and draws the new ones,
 * while theme and document changes redraw only the entries they touch. Drawing splits an item into
 * batch requests that run on the work queue, and the landed images are written into the entry
 * before readers are told. The callbacks hold references to entries, so an entry must stay at one
 * address for as long as it lives.
 */
#include "models/preview/queue/preview_queue_pictures.h"

#include <algorithm>

#include "core/qlm-proto/canonical.h"
#include "models/client/engine_picture.h"

namespace qlm {
namespace {

bool hasPictures(const ServiceItem& item) {
  return item && !item->slides.empty() && !item->isSkippable() && item->kind != pb::ITEM_KIND_MEDIA;
}

// Every resolution makes new nodes, and most leave an item looking as it did.
bool looksTheSame(const ServiceListItemNode& left, const ServiceListItemNode& right) {
  // The same node needs no comparison. Otherwise the slides, themes and source must all match, or
  // `retain` treats the item as new and renders it again.
  return &left == &right || (left.slides == right.slides && left.themeIds == right.themeIds &&
                             qlm_proto::same_message(left.source, right.source));
}

pb::RenderPreviewsRequest batchRequest(std::uint64_t playlist, int itemIndex, int first, int end) {
  pb::RenderPreviewsRequest request;
  request.mutable_document()->set_playlist(playlist);
  request.set_item_index(static_cast<std::uint32_t>(itemIndex));
  for (int slide = first; slide < end; ++slide) request.add_slide_indices(static_cast<std::uint32_t>(slide));
  request.set_width(PreviewQueuePictures::pictureSize.width());
  request.set_height(PreviewQueuePictures::pictureSize.height());
  request.set_role(pb::PREVIEW_ROLE_AUDIENCE);
  request.set_theme_playlist(playlist);
  return request;
}

// One picture for each slide asked for; null where there is none, and the card keeps its words.
std::vector<QImage> render(CoreClient& core, const pb::RenderPreviewsRequest& request) {
  std::vector<QImage> pictures(request.slide_indices_size());
  const auto answer = core.ask(request);
  // Pictures are matched to slides by position alone, so an answer with a different count can't be
  // assigned and the whole batch stays null.
  if (!answer || answer->pngs_size() != request.slide_indices_size()) return pictures;
  std::ranges::transform(answer->pngs(), pictures.begin(), decodePng);
  return pictures;
}

}  // namespace

void PreviewQueuePictures::retain(std::uint64_t playlist, const ServiceItems& items) {
  isHeld_ = false;
  // Moving a list keeps its elements where they are, so batches still out keep a valid reference
  // to their entry. Whatever is left in `previous` at the end is dropped.
  std::list<Entry> previous = std::exchange(entries_, {});
  bool hasNewEntry = false;
  for (const ServiceItem& item : items) {
    if (playlist == 0 || !hasPictures(item)) continue;
    const auto known = std::ranges::find_if(previous, [&](const Entry& entry) {
      return entry.playlist == playlist && looksTheSame(*entry.item, *item);
    });
    if (known != previous.end()) {
      // Splicing relinks the entry without copying it, keeping its pictures and its ticket, and
      // puts the entries in the order of `items`.
      entries_.splice(entries_.end(), previous, known);
      if (entries_.back().isStale) draw(entries_.back());
      continue;
    }
    Entry& entry = entries_.emplace_back();
    entry.playlist = playlist;
    entry.item = item;
    entry.pictures.resize(item->slides.size());
    draw(entry);
    hasNewEntry = true;
  }
  // Reused entries alone change nothing that a reader sees. Stale ones notify when their batches
  // land.
  if (hasNewEntry || !previous.empty()) changes_.notify();
}

QImage PreviewQueuePictures::picture(int itemIndex, int slideIndex) const {
  // Tracked before the lookup, so that a reader who gets a null picture is still told when one
  // lands.
  changes_.track();
  const auto entry =
      std::ranges::find(entries_, itemIndex, [](const Entry& entry) { return entry.item->itemIndex; });
  if (entry == entries_.end() || slideIndex < 0 || slideIndex >= std::ssize(entry->pictures)) return {};
  return entry->pictures[slideIndex];
}

void PreviewQueuePictures::themesChanged(const Ids& themes) {
  for (Entry& entry : entries_) {
    if (std::ranges::find_first_of(themes, entry.item->themeIds) != themes.end()) redraw(entry);
  }
}

void PreviewQueuePictures::documentsChanged(pb::LibraryChanged::Kind kind, const Ids& documents) {
  if (kind != pb::LibraryChanged::KIND_SONG && kind != pb::LibraryChanged::KIND_SHOW) return;
  for (Entry& entry : entries_) {
    const auto held = kind == pb::LibraryChanged::KIND_SONG ? entry.item->songId : entry.item->showId;
    if (held && std::ranges::count(documents, *held) > 0) redraw(entry);
  }
}

void PreviewQueuePictures::redraw(Entry& entry) {
  if (!isHeld_) return draw(entry);
  // A batch still out was asked for before the change.
  entry.asks.invalidate();
  entry.isStale = true;
}

void PreviewQueuePictures::draw(Entry& entry) {
  entry.isStale = false;
  // The batches of one drawing share a ticket, and taking a new one outdates those of the drawing
  // before.
  const Generation::Ticket ask = entry.asks.next();
  const int count = static_cast<int>(entry.pictures.size());
  // With a limit of 64, 70 slides become the ranges 0 to 64 and 64 to 70, the end being exclusive.
  // Old pictures stay in place until their batch lands.
  for (int first = 0; first < count; first += batchLimit) {
    auto request =
        batchRequest(entry.playlist, entry.item->itemIndex, first, std::min(count, first + batchLimit));
    rendering_.run(
        this, ask, [&core = core_, request = std::move(request)] { return render(core, request); },
        [this, &entry, first](std::vector<QImage> pictures) {
          std::ranges::move(pictures, entry.pictures.begin() + first);
          changes_.notify();
        });
  }
}

}  // namespace qlm
