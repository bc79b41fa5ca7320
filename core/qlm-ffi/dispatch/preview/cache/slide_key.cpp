/*
 * Names the cached picture of a slide by hashing what goes into drawing it. entry_of chains the
 * document, the slide number, a digest of the slide's content, a digest of its background and
 * canvas, and the size asked for. A change in one of these gives another key, so the old picture
 * is missed rather than shown.
 */
#include "core/qlm-ffi/dispatch/preview/cache/slide_key.h"

#include <algorithm>
#include <utility>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-ffi/dispatch/preview/decks.h"
#include "core/qlm-live/stage/tokens.h"
#include "core/qlm-proto/canonical.h"
#include "core/qlm-proto/wire.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_base::Blake3;
using qlm_base::Digest;

// Raise it when a slide comes to be drawn differently, so that pictures kept by older builds miss.
constexpr std::uint32_t drawing_revision = 8;

// The length goes first so that neighbouring texts cannot run together: "ab" then "c" and "a" then
// "bc" would otherwise feed the same bytes.
void feed_text(Blake3& hasher, std::string_view text) {
  hasher.update_le(std::uint64_t{text.size()}).update(text);
}

void feed_value(Blake3& hasher, const auto& value) {
  feed_text(hasher, qlm_proto::canonical_bytes(qlm_proto::to_wire(value)));
}

Digest hash_preview_content(const qlm_store::DerivedDeck& deck, std::size_t index,
                            const qlm_text::FontDb& fonts) {
  const ResolvedSlide& slide = deck.slides[index];
  Blake3 hasher;
  hasher.update_le(drawing_revision).update_le(slide.audio_cue.has_value());
  for (const Element& element : slide.elements) {
    feed_value(hasher, element);
    // An element only names its font, so the hash of the file that the name resolves to is fed as
    // well; another file behind the same name then changes the key.
    if (const auto* text = std::get_if<TextElement>(&element))
      hasher.update(fonts.resolve(text->style.font).face.id.file_hash);
  }
  for (const auto& [media, size] : slide.media_sizes)
    hasher.update_le(media.value).update_le(size.width).update_le(size.height);
  // The view is made without live facts, so no clock or timer reading enters the key.
  const auto texts = qlm_live::preview::document_texts(view_of(deck), index);
  for (const std::string& text : texts.value()) {
    feed_text(hasher, text);
    // A picture with boxes for letters must not outlive the arrival of a font that has them.
    hasher.update_le(fonts.can_draw(text));
  }
  return hasher.finish();
}

// The rest of a theme is already in the slide's elements.
Digest hash_resolved_theme(const ResolvedTheme& theme) {
  Blake3 hasher;
  feed_value(hasher, theme.background);
  return hasher.update_le(theme.background_dim).update_le(theme.canvas.w).update_le(theme.canvas.h).finish();
}

}  // namespace

ResolvedTheme theme_under(const qlm_store::DerivedDeck& deck, std::size_t slide) {
  ResolvedTheme theme = deck.theme;
  if (const auto& own = deck.slides[slide].background) {
    // A plain colour replaces the background but keeps the deck's dim, while a picture brings its
    // own dim.
    qlm_base::match(
        *own, [&](const Rgba& color) { theme.background = SolidContent{color}; },
        [&](const MediaBackground& picture) {
          theme.background = MediaContent{picture.media};
          theme.background_dim = picture.dim;
        });
  }
  return theme;
}

bool changes_with_time(const ResolvedSlide& slide) {
  return std::ranges::any_of(qlm_live::text_elements(slide.elements), [](const qlm_live::IndexedText& box) {
    return qlm_live::stage::reads_clock(*box.text) || qlm_live::stage::reads_timer(*box.text);
  });
}

// Both helpers index the deck's slides unchecked, so the slide must be in range. The order of the
// updates is part of the key: changing it makes stored pictures miss.
EntryName entry_of(qlm_store::DocumentKey document, const qlm_store::DerivedDeck& deck, std::uint32_t slide,
                   Dimensions size, const qlm_text::FontDb& fonts) {
  Blake3 hasher;
  hasher.update_le(std::to_underlying(document.kind)).update_le(document.id).update_le(slide);
  hasher.update(hash_preview_content(deck, slide, fonts))
      .update(hash_resolved_theme(theme_under(deck, slide)));
  return {slide, size.width, size.height, hasher.update_le(size.width).update_le(size.height).finish()};
}

}  // namespace qlm_ffi
