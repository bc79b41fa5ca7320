/*
 * Answers glyph requests from atlas pages, drawing an image on the first request and remembering
 * its place, or its lack of an image, under a normalised key. New images go to the last page while
 * it is open. `place` withholds them until `publish` freezes the page, and a repeated `place` then
 * finds the same entry without drawing again. `trim` drops whole pages together with the entries
 * that point into them.
 */
#include "core/qlm-text/atlas/atlas_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/qlm-text/atlas/glyph_rasteriser.h"

namespace qlm_text {
namespace {

// A stroke wider than half the size would close every counter.
float effective_stroke(const GlyphRequest& request) {
  return std::isfinite(request.stroke) && request.stroke > 0 ? std::min(request.stroke, request.size / 2) : 0;
}

}  // namespace

AtlasCache::AtlasCache() = default;
AtlasCache::AtlasCache(AtlasCache&&) noexcept = default;
AtlasCache& AtlasCache::operator=(AtlasCache&&) noexcept = default;
AtlasCache::~AtlasCache() = default;

// The italic flag is left out, so upright and slanted requests share a hash and equality tells
// them apart.
std::size_t AtlasCache::RequestHash::operator()(const GlyphRequest& request) const {
  constexpr std::size_t mix = 0x9E3779B97F4A7C15;
  std::size_t hash = std::hash<std::shared_ptr<const Typeface>>{}(request.face);
  for (const std::uint32_t part :
       {std::bit_cast<std::uint32_t>(request.size), std::bit_cast<std::uint32_t>(request.stroke),
        std::uint32_t{request.glyph}, std::uint32_t{request.x_bin}}) {
    hash = (hash ^ part) * mix;
  }
  return hash;
}

std::optional<AtlasPlacement> AtlasCache::place(const GlyphRequest& request) {
  if (request.x_bin >= subpixel_bins || !GlyphRasteriser::can_draw_at(request.size)) return std::nullopt;
  GlyphRequest key = request;
  // Equivalent strokes share one entry: at size 20, strokes of 10 and 30 both become 10. NaN
  // becomes 0, since a key holding it would never equal itself and could not be found again.
  key.stroke = effective_stroke(request);
  auto found = entries_.find(key);
  if (found == entries_.end()) found = entries_.emplace(key, rasterise(key)).first;

  const Entry& entry = found->second;
  if (entry.slot == nullptr) return std::nullopt;
  entry.slot->last_used = ++uses_;
  if (!entry.slot->page->frozen()) return std::nullopt;
  return AtlasPlacement{entry.slot->page, entry.texels, entry.left, entry.top};
}

AtlasCache::Entry AtlasCache::rasterise(const GlyphRequest& request) {
  if (!rasteriser_) rasteriser_ = std::make_unique<GlyphRasteriser>();
  const auto image = rasteriser_->render(request.face, request.glyph,
                                         {.size = request.size,
                                          .stroke = request.stroke,
                                          .x_offset = static_cast<float>(request.x_bin) / subpixel_bins,
                                          .slanted = request.synthetic_italic});
  if (!image) return {};

  auto texels = pending() ? slots_.back()->page->pack(image->width, image->height) : std::nullopt;
  if (!texels) {
    // Entries keep raw Slot pointers, so slots live on the heap and stay put when the vector moves
    // its elements. The fresh page has room, because the rasteriser refuses images that
    // `could_hold` rejects.
    slots_.push_back(std::make_unique<Slot>(std::make_shared<AtlasPage>()));
    texels = slots_.back()->page->pack(image->width, image->height);
  }
  Slot& slot = *slots_.back();
  slot.page->blit(texels.value(), image->coverage);
  return {&slot, *texels, image->left, image->top};
}

bool AtlasCache::pending() const { return !slots_.empty() && !slots_.back()->page->frozen(); }

void AtlasCache::publish() {
  // One pass may fill several pages, so every open one is frozen, not just the last.
  for (const auto& slot : slots_) {
    if (!slot->page->frozen()) slot->page->freeze();
  }
}

std::vector<SharedPage> AtlasCache::published() const {
  std::vector<SharedPage> pages;
  for (const auto& slot : slots_) {
    if (slot->page->frozen()) pages.push_back(slot->page);
  }
  return pages;
}

void AtlasCache::trim() {
  while (slots_.size() > kept_pages && !pending()) {
    // Entries must go before their slot, or they would be left pointing at freed memory.
    const auto stalest =
        std::ranges::min_element(slots_, {}, [](const auto& slot) { return slot->last_used; });
    // The blank glyphs go too: nothing else would ever forget them.
    std::erase_if(entries_, [&](const auto& entry) {
      return entry.second.slot == nullptr || entry.second.slot == stalest->get();
    });
    slots_.erase(stalest);
  }
}

}  // namespace qlm_text
