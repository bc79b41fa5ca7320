// What a resource cache held at one moment. Immutable, so render threads read it without a lock.
// It keeps its textures alive: let go of it only on a thread with a context that shares them.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>

namespace qlm {

class Texture;
class VideoSource;

enum class ResourceState {
  pending,     // not tried yet
  unresolved,  // the engine is still fetching it
  overdue,     // the same, for so long that nobody should wait for it
  resident,
  failed,
  unsupported,
};

struct ResidencySnapshot {
  struct Resource {
    ResourceState state = ResourceState::pending;
    std::shared_ptr<const Texture> texture;
    std::shared_ptr<VideoSource> video;
    std::filesystem::path file;  // of a video or a sound
    // When a frame last asked for it; shared by all snapshots and by the cache.
    std::shared_ptr<std::atomic<std::uint64_t>> lastSeenNs;
  };

  [[nodiscard]] const Resource* find(std::uint64_t id) const {
    const auto found = resources.find(id);
    return found == resources.end() ? nullptr : &found->second;
  }

  // One that the cache has not heard of yet is pending too.
  [[nodiscard]] ResourceState stateOf(std::uint64_t id) const {
    const Resource* resource = find(id);
    return resource != nullptr ? resource->state : ResourceState::pending;
  }

  [[nodiscard]] bool isResident(std::uint64_t id) const { return stateOf(id) == ResourceState::resident; }

  // Whether waiting is pointless: the resource is here, or it is not coming soon.
  [[nodiscard]] bool decided(std::uint64_t id) const {
    const ResourceState state = stateOf(id);
    return state != ResourceState::pending && state != ResourceState::unresolved;
  }

  [[nodiscard]] const Texture* texture(std::uint64_t id) const {
    const Resource* resource = find(id);
    return resource != nullptr ? resource->texture.get() : nullptr;
  }

  [[nodiscard]] VideoSource* videoSource(std::uint64_t id) const {
    const Resource* resource = find(id);
    return resource != nullptr ? resource->video.get() : nullptr;
  }

  std::unordered_map<std::uint64_t, Resource> resources;
  std::uint64_t revision = 0;
};

}  // namespace qlm
