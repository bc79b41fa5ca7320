/*
 * Keeps a book of resources on the loading thread and hands other threads immutable snapshots of
 * it. `beginFrame` stamps the resources a snapshot already has and queues new ids in `wanted`;
 * `load` books those, tries what is due and records each outcome as a state. `publish` copies the
 * book into a new snapshot, swaps it in under the lock and wakes whoever sits in `awaitChange`.
 * Frames touch only `shared_` and the atomic last-seen stamps, so the book, the spares and the
 * totals go unlocked and must stay on the loading thread.
 */
#include "render/resources/resource_cache.h"

#include <algorithm>
#include <map>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/saturating.h"
#include "platform/clock_text.h"
#include "platform/log.h"
#include "render/resources/texture_factory.h"

namespace qlm {
namespace {

using qlm_base::saturating_sub;

constexpr int attemptsBeforeGivingUp = 2;
constexpr std::uint64_t failureRetryNs = 2 * nsPerSecond;
constexpr std::uint64_t unresolvedRetryNs = 8 * nsPerMs;
constexpr std::uint64_t overdueRetryNs = 100 * nsPerMs;
// Shorter than a preview's patience, so that a missing file does not fail the whole picture.
constexpr std::uint64_t overdueAfterNs = 1500 * nsPerMs;
constexpr std::uint64_t mediaLifetimeNs = 5 * nsPerSecond;
constexpr std::uint64_t textureLifetimeNs = 30 * nsPerSecond;

bool isMedia(std::uint32_t kind) { return kind == QLM_RES_VIDEO || kind == QLM_RES_AUDIO; }

}  // namespace

// Zero makes a pending entry due at once; no value means no further try while it stays booked. A
// first failure at 10 s is due again at 12 s, a second one never.
std::optional<std::uint64_t> ResourceCache::Entry::nextTryNs() const {
  switch (resource.state) {
    case ResourceState::pending: return 0;
    case ResourceState::unresolved: return triedNs + unresolvedRetryNs;
    case ResourceState::overdue: return triedNs + overdueRetryNs;
    case ResourceState::failed:
      if (failures < attemptsBeforeGivingUp) return triedNs + failureRetryNs;
      break;
    case ResourceState::resident:
    case ResourceState::unsupported: break;
  }
  return std::nullopt;
}

ResourceCache::ResourceCache(ResourceProvider& provider, std::function<void()> onWanted)
    : provider_(provider), onWanted_(std::move(onWanted)) {
  // `beginFrame` pushes into this list, so its room is set aside here; erasing in `publish` keeps
  // the capacity.
  shared_.lock()->wanted.reserve(QLM_MAX_FRAME_RESOURCES);
}

ResourceCache::~ResourceCache() = default;

ResourceCache::Snapshot ResourceCache::beginFrame(std::span<const QlmResourceReq> requests,
                                                  std::uint64_t nowNs) {
  bool wantsMore = false;
  Snapshot snapshot = shared_.with([&](Shared& shared) {
    for (const QlmResourceReq& request : requests) {
      // The stamp is shared with the book's entry, so the loading thread learns of renewed use
      // without a new snapshot.
      if (const auto* resource = shared.snapshot->find(request.resource)) {
        *resource->lastSeenNs = nowNs;
      } else if (std::ranges::find(shared.wanted, request.resource, &Request::id) == shared.wanted.end()) {
        shared.wanted.push_back({request.resource, request.kind});
        wantsMore = true;
      }
    }
    return shared.snapshot;
  });
  // Runs after `with` has returned, and only if an id was newly queued: the same frame repeated
  // before the next load does not call it again.
  if (wantsMore && onWanted_) onWanted_();
  return snapshot;
}

ResourceCache::Snapshot ResourceCache::awaitChange(const Snapshot& known, std::uint64_t deadlineNs) {
  auto shared = shared_.lock();
  // Snapshots are compared by identity. If another was published before the wait began, the
  // condition already holds and this returns at once.
  published_.wait_until(shared.unique_lock(), qlm_base::steady_time_of(deadlineNs),
                        [&] { return shared->snapshot != known; });
  return shared->snapshot;
}

std::optional<std::filesystem::path> ResourceCache::audioURL(std::uint64_t id) const {
  const auto shared = shared_.lock();
  const auto* resource = shared->snapshot->find(id);
  if (resource == nullptr || resource->file.empty()) return std::nullopt;
  return resource->file;
}

std::vector<VideoSource::SeamReport> ResourceCache::videoSeamReports() const {
  std::map<std::uint64_t, std::shared_ptr<VideoSource>> videos;
  shared_.with([&](const Shared& shared) {
    for (const auto& [id, resource] : shared.snapshot->resources) {
      if (resource.video) videos.emplace(id, resource.video);
    }
  });
  std::vector<VideoSource::SeamReport> reports;
  for (const auto& [id, video] : videos) reports.push_back(video->seamReport());
  return reports;
}

std::uint64_t ResourceCache::load(std::uint64_t nowNs) {
  // Booking between loads lets the words of a new slide overtake a queue of pictures.
  for (bookWanted(nowNs); const auto id = nextDue(nowNs); bookWanted(nowNs)) attempt(*id, nowNs);

  std::uint64_t nextNs = nowNs + nsPerSecond;
  for (const auto& [id, entry] : book_) {
    // An entry may be past its time and yet skipped, because no frame has asked for it again. It
    // counts as due in 8 ms, so the answer always lies ahead of `nowNs`, by a second at most.
    if (const auto tryNs = entry.nextTryNs())
      nextNs = std::min(nextNs, std::max(*tryNs, nowNs + unresolvedRetryNs));
  }
  return nextNs;
}

void ResourceCache::bookWanted(std::uint64_t nowNs) {
  const std::vector<Request> wanted = shared_.lock()->wanted;
  if (wanted.empty()) return;
  for (const Request& request : wanted) {
    book_.try_emplace(request.id,
                      Entry{.resource = {.lastSeenNs = std::make_shared<std::atomic<std::uint64_t>>(nowNs)},
                            .kind = request.kind,
                            .bookedNs = nowNs});
  }
  publish();
}

// Nothing is tried again unless a frame has asked for it since the last try.
std::optional<std::uint64_t> ResourceCache::nextDue(std::uint64_t nowNs) const {
  std::optional<std::uint64_t> due;
  for (const auto& [id, entry] : book_) {
    // An entry booked and tried in the same load has equal stamps, so a retry needs a later frame
    // to name it. A pending one gets its first try regardless.
    const bool isStillWanted =
        entry.resource.state == ResourceState::pending || entry.lastSeenNs() > entry.triedNs;
    const auto tryNs = entry.nextTryNs();
    if (!isStillWanted || !tryNs || *tryNs > nowNs) continue;
    // A glyph page wins at once. Otherwise the last due entry met is taken, in the order of an
    // unordered map, so do not count on which picture comes first.
    if (entry.kind == QLM_RES_GLYPH_ATLAS_R8) return id;
    due = id;
  }
  return due;
}

void ResourceCache::attempt(std::uint64_t id, std::uint64_t nowNs) {
  Entry& entry = book_.at(id);
  const ResourceState before = entry.resource.state;
  if (before == ResourceState::failed) {
    logInfo("retrying resource {} after {}", id, entry.reason);
    ++totals_.retried;
  }
  entry.triedNs = nowNs;
  try {
    makeResident(id, entry);
    entry.resource.state = ResourceState::resident;
    ++totals_.uploaded;
  } catch (const ResourceError& error) {
    // `evict` erases the entry and publishes by itself, so `entry` dangles afterwards and the
    // method has to leave at once.
    const bool wasOnItsWay = before == ResourceState::unresolved || before == ResourceState::overdue;
    // It went off air before it arrived. Should it come back, it must not wait out a retry.
    if (wasOnItsWay && error.outlook() == ResourceError::Outlook::unknown) return evict({&id, 1});
    noteFailure(id, entry, error.what(), error.outlook());
  } catch (const std::exception& error) {
    noteFailure(id, entry, error.what(), ResourceError::Outlook::failed);
  }
  // A retry that ends in the same state publishes nothing, so polling an unresolved resource does
  // not wake waiting threads each time.
  if (entry.resource.state != before) publish();
}

void ResourceCache::makeResident(std::uint64_t id, Entry& entry) {
  ResidencySnapshot::Resource& resource = entry.resource;
  if (!isMedia(entry.kind)) {
    provider_.withResource(id, [&](const QlmResourceData& data) {
      resource.texture = recycled(data);
      if (!resource.texture) resource.texture = std::make_shared<Texture>(TextureFactory::make(data));
    });
    glFinish();  // Other contexts may sample the texture only once it is complete.
    return;
  }

  const bool isVideo = entry.kind == QLM_RES_VIDEO;
  provider_.withResource(id, [&](const QlmResourceData& data) {
    // `notATexture` carries the outlook `unsupported`, so media without a path is not tried again
    // while it stays booked.
    if (data.path == nullptr || *data.path == '\0') {
      throw ResourceError::notATexture(isVideo ? "video without a path" : "audio without a path");
    }
    resource.file = data.path;
  });
  if (isVideo) resource.video = std::make_shared<VideoSource>(resource.file);
  logInfo("{} {} {}: {}", isVideo ? "video source" : "audio", id, isVideo ? "created" : "resident",
          resource.file.string());
}

void ResourceCache::noteFailure(std::uint64_t id, Entry& entry, const std::string& reason,
                                ResourceError::Outlook outlook) {
  entry.reason = reason;
  switch (outlook) {
    case ResourceError::Outlook::unresolved:
      // The wait runs from the booking, not from the last try. Booked at 10 s, a resource still
      // missing at 11.4 s is unresolved; at 11.5 s it is overdue, is polled every 100 ms instead
      // of 8, and counts as decided.
      entry.resource.state = saturating_sub(entry.triedNs, entry.bookedNs) < overdueAfterNs
                                 ? ResourceState::unresolved
                                 : ResourceState::overdue;
      break;
    case ResourceError::Outlook::unsupported:
      entry.resource.state = ResourceState::unsupported;
      if (failuresLogged_.isFirst(id)) logWarning("resource {}: {}; nothing draws it yet", id, reason);
      break;
    case ResourceError::Outlook::unknown:
    case ResourceError::Outlook::failed:
      entry.resource.state = ResourceState::failed;
      // Waiting does not add to this count. The first failure makes it 1 and allows a retry; the
      // second makes it 2 and is final until eviction discards the entry and its count.
      if (++entry.failures >= attemptsBeforeGivingUp) {
        logError("resource {} failed {} times and is given up on: {}. Its quads are not drawn.", id,
                 entry.failures, reason);
      } else if (failuresLogged_.isFirst(id)) {
        logWarning("resource {} failed: {}; retrying in {} s", id, reason, failureRetryNs / nsPerSecond);
      }
      break;
  }
}

void ResourceCache::sweep(std::uint64_t nowNs) {
  std::vector<std::uint64_t> unused;
  for (const auto& [id, entry] : book_) {
    const std::uint64_t lifetimeNs = isMedia(entry.kind) ? mediaLifetimeNs : textureLifetimeNs;
    // A frame on another thread may stamp a time later than `nowNs`; the subtraction saturates so
    // that this does not wrap into a huge age.
    if (saturating_sub(nowNs, entry.lastSeenNs()) >= lifetimeNs) unused.push_back(id);
  }
  evict(unused);
}

void ResourceCache::trim(std::size_t textureBytes, std::size_t videos) {
  std::multimap<std::uint64_t, std::uint64_t, std::greater<>> newestFirst;
  for (const auto& [id, entry] : book_) newestFirst.emplace(entry.lastSeenNs(), id);

  std::vector<std::uint64_t> surplus;
  std::size_t bytesKept = 0;
  std::size_t videosKept = 0;
  for (const auto& [seenNs, id] : newestFirst) {
    const ResidencySnapshot::Resource& resource = book_.at(id).resource;
    // What is over the limit still adds to the sums, so everything older goes too. With a limit of
    // 100 and textures of 60, 50 and 10, newest first, the sums are 60, 110 and 120: only the
    // first fits, though 60 and 10 would.
    const bool isOverLimit =
        (resource.texture && (bytesKept += resource.texture->byteCount()) > textureBytes) ||
        (resource.video && ++videosKept > videos);
    // Entries that share the newest stamp stay even beyond the limits. Failed ones go regardless,
    // so the next request for them starts afresh.
    const bool wasInLastFrame = seenNs == newestFirst.begin()->first;
    if ((isOverLimit && !wasInLastFrame) || resource.state == ResourceState::failed) surplus.push_back(id);
  }
  evict(surplus);
}

// Each id must be booked, or `at` throws, and the span must not point into the book, whose entries
// are erased here.
void ResourceCache::evict(std::span<const std::uint64_t> ids) {
  if (ids.empty()) return;
  for (const std::uint64_t id : ids) {
    // A render thread may hold the last reference, and must not be the one to wait for a decoder.
    const Entry& entry = book_.at(id);
    if (const auto& video = entry.resource.video) video->stop();
    if (entry.kind == QLM_RES_GLYPH_ATLAS_R8 && entry.resource.texture && spares_.size() < spareLimit_)
      spares_.push_back(entry.resource.texture);
    book_.erase(id);
  }
  totals_.evicted += static_cast<int>(ids.size());
  publish();
}

// A spare is free once nothing but this list holds it: the snapshots that named it are gone.
// Every spare was made as a texture that may change, so writing to it is sound.
std::shared_ptr<const Texture> ResourceCache::recycled(const QlmResourceData& data) {
  if (data.kind != QLM_RES_GLYPH_ATLAS_R8) return nullptr;
  const QSize size(static_cast<int>(data.width), static_cast<int>(data.height));
  const auto spare = std::ranges::find_if(spares_, [&](const std::shared_ptr<const Texture>& texture) {
    return texture.use_count() == 1 && texture->size() == size;
  });
  if (spare == spares_.end()) return nullptr;
  // Refilled while still in the list, so that a throw leaves the spare where it was.
  TextureFactory::refill(const_cast<Texture&>(**spare), data);
  std::shared_ptr<const Texture> texture = std::move(*spare);
  spares_.erase(spare);
  return texture;
}

void ResourceCache::publish() {
  auto snapshot = std::make_shared<ResidencySnapshot>();
  snapshot->revision = ++revision_;
  Counts counts = totals_;
  for (const auto& [id, entry] : book_) {
    snapshot->resources.emplace(id, entry.resource);
    switch (entry.resource.state) {
      case ResourceState::resident: ++counts.resident; break;
      case ResourceState::failed: ++counts.failed; break;
      case ResourceState::unsupported: ++counts.unsupported; break;
      default: ++counts.pending;
    }
  }

  // After the swap this holds the old snapshot, which is let go once the lock is released, and on
  // this thread. Textures that die with it thus hold up no frame.
  Snapshot replaced = std::move(snapshot);
  shared_.with([&](Shared& shared) {
    std::swap(shared.snapshot, replaced);
    // Only booked ids leave: one that a frame queued after `bookWanted` took its copy stays for
    // the next booking.
    std::erase_if(shared.wanted, [this](const Request& request) { return book_.contains(request.id); });
    shared.counts = counts;
  });
  published_.notify_all();
}

}  // namespace qlm
