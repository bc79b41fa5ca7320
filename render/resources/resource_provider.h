// The road to the bytes and paths that the engine lends. Called on the thread that uploads.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "core/include/quillmere.h"

namespace qlm {

class ResourceError : public std::runtime_error {
 public:
  enum class Outlook {
    failed,       // worth one more try
    unknown,      // the engine has never heard of it, or has forgotten it
    unresolved,   // the engine knows it and is still fetching it
    unsupported,  // no use trying again
  };

  static ResourceError fetchFailed(QlmStatus status, std::string_view detail);
  static ResourceError unsupportedKind(std::uint32_t kind);
  static ResourceError notATexture(std::string_view kind);
  static ResourceError shortBuffer(std::size_t expected, std::size_t got);
  static ResourceError implausibleSize(std::uint32_t width, std::uint32_t height);
  static ResourceError textureCreationFailed(std::size_t bytes);
  static ResourceError noBytes();

  [[nodiscard]] Outlook outlook() const { return outlook_; }

 private:
  explicit ResourceError(const std::string& text, Outlook outlook = Outlook::failed)
      : std::runtime_error(text), outlook_(outlook) {}

  Outlook outlook_;
};

class ResourceProvider {
 public:
  virtual ~ResourceProvider() = default;

  // Runs `body` while the resource is borrowed. Throws ResourceError, or what the body throws.
  virtual void withResource(std::uint64_t id, const std::function<void(const QlmResourceData&)>& body) = 0;
};

class CoreResourceProvider final : public ResourceProvider {
 public:
  explicit CoreResourceProvider(QlmCore* core) : core_(core) {}

  void withResource(std::uint64_t id, const std::function<void(const QlmResourceData&)>& body) override;

 private:
  QlmCore* core_;
};

}  // namespace qlm
