/*
 * Lends a resource's record from the core to a callback, and words the ways in which that or an
 * upload can fail. The outlook attached to an error is what the cache goes by when it chooses
 * between waiting, retrying and giving up.
 */
#include "render/resources/resource_provider.h"

#include <fmt/format.h>

#include "core/qlm-base/scope_guard.h"

namespace qlm {

ResourceError ResourceError::fetchFailed(QlmStatus status, std::string_view detail) {
  std::string text = fmt::format("qlm_resource_get failed: {}", static_cast<int>(status));
  if (!detail.empty()) text += fmt::format(" ({})", detail);
  if (status != QLM_ERR_NOT_FOUND) return ResourceError(text);
  // Both cases share one status, so only the core's wording tells them apart; if that text
  // changes, a resource still on its way is taken for an unknown one.
  return ResourceError(text, detail.contains("not resolved yet") ? Outlook::unresolved : Outlook::unknown);
}

ResourceError ResourceError::unsupportedKind(std::uint32_t kind) {
  return ResourceError(fmt::format("resource kind {} is not in this build's QlmResourceKind", kind));
}

ResourceError ResourceError::notATexture(std::string_view kind) {
  return ResourceError(fmt::format("{} is not uploaded as a texture here", kind), Outlook::unsupported);
}

ResourceError ResourceError::shortBuffer(std::size_t expected, std::size_t got) {
  return ResourceError(fmt::format("the core served {} bytes for a texture needing {}", got, expected));
}

ResourceError ResourceError::implausibleSize(std::uint32_t width, std::uint32_t height) {
  return ResourceError(
      fmt::format("texture dimensions {}x{} are outside what this backend uploads", width, height));
}

ResourceError ResourceError::textureCreationFailed(std::size_t bytes) {
  return ResourceError(fmt::format("the device refused a texture of {} bytes", bytes));
}

ResourceError ResourceError::noBytes() {
  return ResourceError("the core served no bytes for a texture resource");
}

void CoreResourceProvider::withResource(std::uint64_t id,
                                        const std::function<void(const QlmResourceData&)>& body) {
  QlmResourceData data{};
  if (const QlmStatus status = qlm_resource_get(core_, id, &data); status != QLM_OK) {
    throw ResourceError::fetchFailed(status, qlm_last_error());
  }
  // Set up only after a successful fetch, so a refused one is not released. It also runs when
  // `body` throws, and `data` must not be used after `body` returns.
  const qlm_base::ScopeGuard release([&] { qlm_resource_release(core_, id); });
  body(data);
}

}  // namespace qlm
