// The glyph atlas: rasterises each glyph once and remembers where it went. It has one owner (the
// live thread, or one preview) and no lock.
//
// A placement is only answered from a frozen page, so a pass of `place` calls that leaves the atlas
// `pending` is followed by `publish` and repeated. AtlasLayout does that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/qlm-text/atlas/atlas_sink.h"

namespace qlm_text {

class GlyphRasteriser;

class AtlasCache final : public AtlasSink {
 public:
  // How many pages `trim` keeps.
  static constexpr std::size_t kept_pages = 12;

  AtlasCache();
  AtlasCache(AtlasCache&&) noexcept;
  AtlasCache& operator=(AtlasCache&&) noexcept;
  ~AtlasCache() override;

  std::optional<AtlasPlacement> place(const GlyphRequest& request) override;

  // Whether an image was written since the last `publish`.
  [[nodiscard]] bool pending() const;

  // Freezes the written pages. The next new glyph starts another page.
  void publish();

  // The frozen pages, oldest first.
  [[nodiscard]] std::vector<SharedPage> published() const;

  // Forgets the least recently used pages beyond kept_pages, and their glyphs. A page that a
  // laid-out text holds lives on with it. Call between layouts, not between the passes of one.
  void trim();

 private:
  struct Slot {
    std::shared_ptr<AtlasPage> page;
    std::uint64_t last_used = 0;
  };

  // Without a slot: nothing to draw, and not to be tried again.
  struct Entry {
    Slot* slot = nullptr;
    TexelRect texels;
    std::int32_t left = 0;
    std::int32_t top = 0;
  };

  struct RequestHash {
    std::size_t operator()(const GlyphRequest& request) const;
  };

  Entry rasterise(const GlyphRequest& request);

  std::unique_ptr<GlyphRasteriser> rasteriser_;
  std::unordered_map<GlyphRequest, Entry, RequestHash> entries_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::uint64_t uses_ = 0;
};

}  // namespace qlm_text
