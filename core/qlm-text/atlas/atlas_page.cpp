#include "core/qlm-text/atlas/atlas_page.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "core/qlm-base/blake3_tree.h"

namespace qlm_text {
namespace {

std::uint8_t* map_zeroed() {
  void* memory = mmap(nullptr, atlas_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  madvise(memory, atlas_bytes, MADV_NOHUGEPAGE);  // or the first glyph makes half the page resident
  return static_cast<std::uint8_t*>(memory);
}

}  // namespace

AtlasPage::AtlasPage() : texels_(map_zeroed()) {}

AtlasPage::~AtlasPage() { munmap(texels_, atlas_bytes); }

std::optional<TexelRect> AtlasPage::pack(std::uint32_t width, std::uint32_t height) {
  if (frozen_ || !could_hold(width, height)) return std::nullopt;
  const std::uint32_t cell_width = width + 2 * margin;
  const std::uint32_t cell_height = height + 2 * margin;

  Shelf* best = nullptr;
  for (Shelf& shelf : shelves_) {
    const bool fits = shelf.height >= cell_height && shelf.used_width + cell_width <= atlas_side;
    if (fits && (best == nullptr || shelf.height < best->height)) best = &shelf;
  }
  if (best == nullptr) {
    if (next_y_ + cell_height > atlas_side) return std::nullopt;
    best = &shelves_.emplace_back(Shelf{.top = next_y_, .height = cell_height});
    next_y_ += cell_height;
  }

  const auto texel = [](std::uint32_t value) { return static_cast<std::uint16_t>(value); };
  const TexelRect rect{texel(best->used_width + margin), texel(best->top + margin), texel(width),
                       texel(height)};
  best->used_width += cell_width;
  return rect;
}

void AtlasPage::blit(TexelRect rect, std::span<const std::uint8_t> coverage) {
  if (frozen_) return;
  for (std::size_t row = 0; row < rect.height; ++row) {
    std::ranges::copy(coverage.subspan(row * rect.width, rect.width),
                      texels_ + (rect.y + row) * atlas_side + rect.x);
  }
}

// Below the last shelf the page is known to be clear, so only the shelves' rows are hashed: the
// digest is still that of the whole page, and the untouched memory is never faulted in.
void AtlasPage::freeze() {
  const std::size_t written = std::size_t{next_y_} * atlas_side;
  id_ = qlm_base::blake3_zero_tail(bytes().first(written), atlas_bytes);
  resource_ = qlm_base::leading_u64(id_);
  frozen_ = true;

  // A renderer copies the whole page, and reading memory never touched takes a fault for each 4 KiB
  // of it. Mapping the untouched rows to the kernel's shared zeros in one call costs far less and
  // makes nothing resident. A kernel without the call leaves the faults to the reader.
  const auto memory_page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t untouched = (written + memory_page - 1) / memory_page * memory_page;
  if (untouched < atlas_bytes) madvise(texels_ + untouched, atlas_bytes - untouched, MADV_POPULATE_READ);
}

}  // namespace qlm_text
