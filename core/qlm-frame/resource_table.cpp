/*
 * Resolves a resource id against atlas pages, then supplied media, then loans, all under one
 * mutex. The live engine states its demand through wanted and fills it through supply, while loans
 * stand apart from that demand. A successful resource_get hands out raw pointers and records a
 * shared owner in the borrows, so replacing or dropping an entry elsewhere does not free what the
 * renderer is reading; the matching releases do.
 */
#include "core/qlm-frame/resource_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

// A picture can take milliseconds to free. Whatever leaves the table is therefore moved into a
// variable declared before the lock, and dies after the lock is released.

namespace qlm_frame {
namespace {

using qlm_domain::MediaId;
using qlm_domain::MediaKind;
using qlm_live::MediaDemand;
using qlm_live::MediaResource;

struct ResourceKind {
  QlmResourceKind value;
  std::string_view name;
};

// Media of unknown kind is played as a video.
ResourceKind resource_kind(std::optional<MediaKind> kind) {
  if (kind == MediaKind::Image) return {QLM_RES_TEXTURE_RGBA8, "QLM_RES_TEXTURE_RGBA8"};
  if (kind == MediaKind::Audio) return {QLM_RES_AUDIO, "QLM_RES_AUDIO"};
  return {QLM_RES_VIDEO, "QLM_RES_VIDEO"};
}

QlmResourceData data_of(const qlm_text::AtlasPage& page) {
  return {.resource = page.resource(),
          .kind = QLM_RES_GLYPH_ATLAS_R8,
          .path = "",
          .bytes = page.bytes().data(),
          .len = page.bytes().size(),
          .width = qlm_text::atlas_side,
          .height = qlm_text::atlas_side};
}

// The path and pixel pointers lead into the media object, so they hold only while something owns
// it. Without pixels the answer has null bytes and length 0.
QlmResourceData data_of(const MediaResource& media) {
  const std::size_t length = media.pixels ? media.pixels->size() : 0;
  return {.resource = media.media.value,
          .kind = resource_kind(media.kind).value,
          .path = media.path.c_str(),
          .bytes = length > 0 ? media.pixels->data() : nullptr,
          .len = length,
          .width = media.size.width,
          .height = media.size.height};
}

}  // namespace

std::uint64_t MediaLoan::reads() const {
  const std::lock_guard lock(table_->mutex_);
  // The deleter carries the id. A live loan counts as a lender, so its entry is still in the map
  // and the lookup succeeds.
  return table_->loans_.at(table_.get_deleter().media).reads;
}

void ResourceTable::publish(const qlm_text::SharedPage& page) {
  const std::lock_guard lock(mutex_);
  // Clears out dead pages and an earlier entry for this very page, so publishing it twice leaves
  // one entry. A different live page under the same id stays.
  std::erase_if(pages_, [&](const auto& entry) {
    return entry.second.expired() || (entry.first == page->resource() && entry.second.lock() == page);
  });
  pages_.emplace(page->resource(), page);
}

std::vector<MediaDemand> ResourceTable::wanted(std::span<const MediaDemand> demand) {
  std::map<MediaId, SharedMedia> unwanted;
  const std::lock_guard lock(mutex_);
  unwanted.swap(supplied_);
  wanted_.clear();
  std::vector<MediaDemand> missing;
  for (const MediaDemand& one : demand) {
    auto& kind = wanted_[one.media];
    // When a medium is named twice, a known kind is not wiped out by a later entry without one.
    if (one.kind) kind = one.kind;
    // Moves the entry back without copying. Extracting an absent id gives an empty node, and
    // inserting that does nothing, so a medium named twice is handled too.
    supplied_.insert(unwanted.extract(one.media));
    if (!supplied_.contains(one.media)) missing.push_back(one);
  }
  return missing;
}

void ResourceTable::supply(MediaResource resource) {
  // The path is handed out as a C string, which would end early at an embedded zero.
  if (resource.path.contains('\0')) return;
  SharedMedia media = std::make_shared<const MediaResource>(std::move(resource));
  const std::lock_guard lock(mutex_);
  const auto demand = wanted_.find(media->media);
  // A demand without a kind accepts whatever arrives, because value_or then compares the medium's
  // kind with itself.
  if (demand == wanted_.end() || demand->second.value_or(media->kind) != media->kind) return;
  // Swapping leaves the replaced version in the local variable, which is destroyed after the lock.
  supplied_[demand->first].swap(media);
}

MediaLoan ResourceTable::lend_media(MediaResource resource) {
  const SharedMedia media = std::make_shared<const MediaResource>(std::move(resource));
  const std::lock_guard lock(mutex_);
  // For an id already on loan, try_emplace keeps the existing entry and only the count of lenders
  // rises; the data passed in now is not used.
  ++loans_.try_emplace(media->media, Loan{media}).first->second.lenders;
  return {*this, media->media};
}

void ResourceTable::return_media(MediaId media) {
  decltype(loans_)::node_type returned;
  const std::lock_guard lock(mutex_);
  if (--loans_.at(media).lenders == 0) returned = loans_.extract(media);
}

std::optional<QlmResourceData> ResourceTable::resource_get(std::uint64_t resource) {
  const std::lock_guard lock(mutex_);
  if (const auto page = find_page(resource)) {
    // The borrow is recorded before the lock is released, so no other thread can drop the last
    // owner between the lookup and the answer.
    begin_borrow(resource, page);
    return data_of(*page);
  }
  if (const auto media = fetch_media(MediaId(resource))) {
    begin_borrow(resource, media);
    return data_of(*media);
  }
  return std::nullopt;
}

void ResourceTable::resource_release(std::uint64_t resource) {
  decltype(borrows_)::node_type ended;
  const std::lock_guard lock(mutex_);
  const auto borrow = borrows_.find(resource);
  // A release of an id that is not borrowed does nothing. The last one takes the whole entry out,
  // with each version held under it.
  if (borrow != borrows_.end() && --borrow->second.count == 0) ended = borrows_.extract(borrow);
}

std::string ResourceTable::resource_detail(std::uint64_t resource) const {
  const std::lock_guard lock(mutex_);
  const auto demand = wanted_.find(MediaId(resource));
  if (demand == wanted_.end()) {
    return fmt::format(
        "resource {:#018x}: no atlas page, no media the current snapshot names, and no scene blob", resource);
  }
  return fmt::format(
      "resource {:#018x}: the current snapshot names it as {}, and it is not resolved yet -- see the job "
      "feed under "
      "\"resolve-media\"",
      resource, resource_kind(demand->second).name);
}

qlm_text::SharedPage ResourceTable::find_page(std::uint64_t resource) const {
  // An expired page is passed over, since another atlas may still hold a live page under the same
  // id.
  for (auto [entry, end] = pages_.equal_range(resource); entry != end; ++entry) {
    if (auto page = entry->second.lock()) return page;
  }
  return nullptr;
}

ResourceTable::SharedMedia ResourceTable::fetch_media(MediaId media) {
  // Supplied media win over a loan of the same id, and such a fetch does not count towards the
  // loan's reads.
  if (const auto supplied = supplied_.find(media); supplied != supplied_.end()) return supplied->second;
  const auto loan = loans_.find(media);
  if (loan == loans_.end()) return nullptr;
  ++loan->second.reads;
  return loan->second.media;
}

void ResourceTable::begin_borrow(std::uint64_t resource, std::shared_ptr<const void> data) {
  Borrow& borrow = borrows_[resource];
  ++borrow.count;
  // A version is held once however often it is fetched. Fetch id 5, replace it, fetch it again:
  // the count is 2 and both versions are held until the second release.
  if (std::ranges::find(borrow.held, data) == borrow.held.end()) borrow.held.push_back(std::move(data));
}

}  // namespace qlm_frame
