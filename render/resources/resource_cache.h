// Makes the resources that frames name resident: textures, video sources and sound files. Frames
// only say what they need and take a snapshot; the slow work happens in `load` and `sweep`, which
// belong to one thread with an OpenGL context. The cache is destroyed on that thread too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "render/log_once.h"
#include "render/resources/residency_snapshot.h"
#include "render/resources/resource_provider.h"
#include "render/video/video_source.h"

namespace qlm {

class ResourceCache {
 public:
  using Snapshot = std::shared_ptr<const ResidencySnapshot>;

  struct Counts {
    int pending = 0;
    int resident = 0;
    int failed = 0;
    int unsupported = 0;
    int uploaded = 0;  // This one and the two below are totals.
    int evicted = 0;
    int retried = 0;

    bool operator==(const Counts&) const = default;
  };

  // `onWanted` is called, on the frame's thread, when `load` has something new to do.
  explicit ResourceCache(ResourceProvider& provider, std::function<void()> onWanted = {});
  ~ResourceCache();

  // Any thread. Notes that the resources are in use and answers what is resident now; it allocates
  // nothing and never waits for a load.
  Snapshot beginFrame(std::span<const QlmResourceReq> requests, std::uint64_t nowNs);
  // Any thread. The snapshot that follows `known`, or `known` again once the deadline has passed.
  Snapshot awaitChange(const Snapshot& known, std::uint64_t deadlineNs);

  // Any thread. The file that holds a resident video's or sound's audio.
  [[nodiscard]] std::optional<std::filesystem::path> audioURL(std::uint64_t id) const;
  [[nodiscard]] std::vector<VideoSource::SeamReport> videoSeamReports() const;
  [[nodiscard]] Counts counters() const { return shared_.lock()->counts; }

  // Loads what frames have asked for and tries again what is due. Answers when to call it next.
  std::uint64_t load(std::uint64_t nowNs);
  // Drops what no frame has named for a while.
  void sweep(std::uint64_t nowNs);
  // Drops every failure, and the textures and videos longest unused beyond the limits. For a cache
  // that serves one frame at a time, between frames.
  void trim(std::size_t textureBytes, std::size_t videos);
  // Keeps up to `count` textures of glyph pages let go, and draws the next new pages of their size
  // into them. A software renderer clears and faults in the memory of every new texture, and a
  // cache that takes a new page for each thumbnail spends more on that than on the drawing. Only
  // for a cache whose textures no other context samples.
  void recycleGlyphPages(std::size_t count) { spareLimit_ = count; }

 private:
  struct Request {
    std::uint64_t id;
    std::uint32_t kind;
  };

  struct Entry {
    ResidencySnapshot::Resource resource;
    std::uint32_t kind = 0;
    std::uint64_t bookedNs = 0;
    std::uint64_t triedNs = 0;
    int failures = 0;
    std::string reason;

    [[nodiscard]] std::uint64_t lastSeenNs() const { return *resource.lastSeenNs; }
    [[nodiscard]] std::optional<std::uint64_t> nextTryNs() const;
  };

  struct Shared {
    Snapshot snapshot = std::make_shared<ResidencySnapshot>();
    std::vector<Request> wanted;  // named by a frame and in no snapshot yet
    Counts counts;
  };

  void bookWanted(std::uint64_t nowNs);
  [[nodiscard]] std::optional<std::uint64_t> nextDue(std::uint64_t nowNs) const;
  void attempt(std::uint64_t id, std::uint64_t nowNs);
  void makeResident(std::uint64_t id, Entry& entry);
  void noteFailure(std::uint64_t id, Entry& entry, const std::string& reason, ResourceError::Outlook outlook);
  void evict(std::span<const std::uint64_t> ids);
  // A spare texture holding this record's pixels, or null when there is none to be had.
  std::shared_ptr<const Texture> recycled(const QlmResourceData& data);
  void publish();

  ResourceProvider& provider_;
  std::function<void()> onWanted_;
  qlm_base::Guarded<Shared> shared_;
  std::condition_variable published_;

  std::unordered_map<std::uint64_t, Entry> book_;
  std::vector<std::shared_ptr<const Texture>> spares_;
  std::size_t spareLimit_ = 0;
  Counts totals_;
  std::uint64_t revision_ = 0;
  LogOnce failuresLogged_;
};

}  // namespace qlm
