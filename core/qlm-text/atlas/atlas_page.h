// Pages of glyph coverage. A page is written by its atlas alone, then frozen; a frozen page never
// changes and may be held by any thread. It lives as long as its atlas, a laid-out text or the
// renderer holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/qlm-base/hash.h"

namespace qlm_text {

inline constexpr std::uint32_t atlas_side = 2048;
inline constexpr std::size_t atlas_bytes = std::size_t{atlas_side} * atlas_side;

// The hash of a frozen page's bytes.
using AtlasId = qlm_base::Digest;

struct TexelRect {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;

  bool operator==(const TexelRect&) const = default;
};

// One byte a texel, rows top first. The memory is mapped zeroed, so only written rows cost any.
class AtlasPage {
 public:
  AtlasPage();
  AtlasPage(const AtlasPage&) = delete;
  AtlasPage& operator=(const AtlasPage&) = delete;
  ~AtlasPage();

  // Reserves room, with a clear texel all round; nothing when the page is too full.
  std::optional<TexelRect> pack(std::uint32_t width, std::uint32_t height);
  void blit(TexelRect rect, std::span<const std::uint8_t> coverage);
  void freeze();

  [[nodiscard]] bool frozen() const { return frozen_; }
  [[nodiscard]] const AtlasId& id() const { return id_; }
  // What frames and the renderer call the page: the first eight bytes of its id.
  [[nodiscard]] std::uint64_t resource() const { return resource_; }
  [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {texels_, atlas_bytes}; }

  static constexpr bool could_hold(std::uint32_t width, std::uint32_t height) {
    return width <= atlas_side - 2 * margin && height <= atlas_side - 2 * margin;
  }

 private:
  static constexpr std::uint32_t margin = 1;

  struct Shelf {
    std::uint32_t top = 0;
    std::uint32_t height = 0;
    std::uint32_t used_width = 0;
  };

  std::uint8_t* texels_;
  std::vector<Shelf> shelves_;
  std::uint32_t next_y_ = 0;
  bool frozen_ = false;
  AtlasId id_{};
  std::uint64_t resource_ = 0;
};

using SharedPage = std::shared_ptr<const AtlasPage>;

}  // namespace qlm_text
