// What a cached picture of a slide depends on. Pure: any thread.
#pragma once

#include <cstddef>

#include "core/qlm-ffi/dispatch/preview/cache/preview_cache.h"
#include "core/qlm-store/resolve/deck.h"
#include "core/qlm-text/fonts/font_db.h"

namespace qlm_ffi {

// The deck's theme, with the slide's own background if it states one.
[[nodiscard]] qlm_domain::ResolvedTheme theme_under(const qlm_store::DerivedDeck& deck, std::size_t slide);

// Whether any of its words come from a clock or a timer, which no key could cover.
[[nodiscard]] bool changes_with_time(const qlm_domain::ResolvedSlide& slide);

// Covers everything that is drawn, the faces that its fonts resolve to included. `slide` is in the deck.
[[nodiscard]] EntryName entry_of(qlm_store::DocumentKey document, const qlm_store::DerivedDeck& deck,
                                 std::uint32_t slide, qlm_domain::Dimensions size,
                                 const qlm_text::FontDb& fonts);

}  // namespace qlm_ffi
