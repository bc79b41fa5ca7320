/*
 * Serves row pictures from a cache keyed by what a row shows, and asks the engine for those it
 * lacks. picture() makes the entry and sends the request, the work queue draws and decodes, and
 * takeIn() stores the answer and notifies the readers, who then read again. The ask number in each
 * entry ties an answer to the request that is still wanted.
 */
#include "models/service/row_thumbnails.h"

#include <algorithm>
#include <set>

#include "models/client/core_client.h"
#include "models/client/engine_picture.h"
#include "platform/strings.h"
#include "platform/work_queue.h"

namespace qlm {
namespace {

// Items with equal content in one playlist share a picture. The item's index is no field of its
// own here.
std::string contentOf(const ServiceListItemNode& item, std::uint64_t playlist) {
  const ServiceListSlideNode first = item.slides.empty() ? ServiceListSlideNode() : item.slides.front();
  return fmt::format("{}\n{}\n{}\n{}\n{}", playlist, fmt::join(item.themeIds, ","), first.firstLine,
                     first.secondLine, item.source.SerializeAsString());
}

}  // namespace

QImage PlaylistRowThumbnails::picture(const ServiceListItemNode& item, std::uint64_t playlist) {
  // Tracked before the early return, so a reader that gets nothing is still refreshed.
  changes_.track();
  if (playlist == 0) return {};
  const Content content = contentOf(item, playlist);
  const Entry& entry = entries_.try_emplace(content, item.themeIds).first->second;
  // An item not found at index 4 is asked for again only at another index or once retain() clears
  // the mark. Without this, the refresh after each such answer would send the same request again.
  if (entry.ask == 0 && entry.movedFrom != item.itemIndex) ask(content, item, playlist);
  return entry.image;
}

void PlaylistRowThumbnails::themesChanged(const std::vector<std::uint64_t>& themes) {
  for (auto& [content, entry] : entries_) {
    // Zero also voids an answer under way: if request 5 is running, its number no longer matches,
    // and the next read sends 6.
    if (std::ranges::find_first_of(entry.themeIds, themes) != entry.themeIds.end()) entry.ask = 0;
  }
  changes_.notify();
}

void PlaylistRowThumbnails::retain(const ServiceItems& items, std::uint64_t playlist) {
  if (entries_.empty()) return;
  std::set<Content> shown;
  for (const ServiceItem& item : items) shown.insert(contentOf(*item, playlist));
  std::erase_if(entries_, [&](const auto& entry) { return !shown.contains(entry.first); });
  for (auto& [content, entry] : entries_) entry.movedFrom.reset();
}

void PlaylistRowThumbnails::ask(const Content& content, const ServiceListItemNode& item,
                                std::uint64_t playlist) {
  pb::RenderPreviewRequest request;
  request.mutable_document()->set_playlist(playlist);
  request.set_width(size.width());
  request.set_height(size.height());
  request.set_item_index(item.itemIndex);
  *request.mutable_expected_item() = item.source;

  // Counting starts at 1, which keeps 0 free to mean that a request is wanted.
  const std::uint64_t ask = entries_[content].ask = ++asks_;
  queue_.run(
      this,
      [&core = core_, request] {
        const auto drawn = core.ask(request);
        // Any other error counts as an answer with a null picture, so it is not asked again at
        // once.
        if (!drawn) return Answer{.hasMoved = drawn.error().isNotFound()};
        return Answer{decodePng(drawn->png())};
      },
      [this, content, ask, index = item.itemIndex](const Answer& answer) {
        takeIn(content, ask, index, answer);
      });
}

void PlaylistRowThumbnails::takeIn(const Content& content, std::uint64_t ask, int index,
                                   const Answer& answer) {
  const auto found = entries_.find(content);
  // retain() may have dropped the entry, or a newer request replaced this one.
  if (found == entries_.end() || found->second.ask != ask) return;
  Entry& entry = found->second;
  if (answer.hasMoved) {
    entry.ask = 0;
    entry.movedFrom = index;
  } else {
    entry.image = answer.image;
  }
  changes_.notify();
}

}  // namespace qlm
