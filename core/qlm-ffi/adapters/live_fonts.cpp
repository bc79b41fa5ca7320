/*
 * Walks slides, playlists, attributes and stage themes down to their text, and asks the font
 * database for each box's family and for fallbacks that cover the words. Families asked for are
 * remembered, so a known one is not loaded again until load_again repeats them all.
 */
#include "core/qlm-ffi/adapters/live_fonts.h"

#include <algorithm>

namespace qlm_ffi {

using namespace qlm_domain;

void LiveFonts::load_for(const ResolvedSlide& slide) {
  for (const Element& element : slide.elements) {
    if (const auto* box = std::get_if<TextElement>(&element)) load(*box);
  }
  fonts_->load_fallbacks(slide.notes);
}

void LiveFonts::load_for(std::span<const ResolvedSlide> slides) {
  for (const ResolvedSlide& slide : slides) load_for(slide);
}

void LiveFonts::load_for(const Attributes& attributes) {
  for (const auto& [name, value] : attributes) fonts_->load_fallbacks(value);
}

void LiveFonts::load_for(const ResolvedPlaylist& playlist) {
  for (const ResolvedItem& item : playlist.items) {
    load_for(item.slides);
    load_for(item.attributes);
  }
}

void LiveFonts::load_for_stage(const ResolvedTheme& theme) {
  for (const TextElement& box : theme.stage_elements) load(box);
  for (const TextElement& box : theme.stage_idle_elements) load(box);
}

void LiveFonts::load_again() {
  // Works on a copy, so the list is not locked while fonts load.
  for (const FontRef& font : asked_for_.copy()) fonts_->load_family(font);
}

void LiveFonts::load(const TextElement& box) {
  const FontRef& font = box.style.font;
  // Search and insertion share one hold of the lock, so two threads cannot both find the same font
  // new.
  const bool is_new = asked_for_.with([&](std::vector<FontRef>& known) {
    if (std::ranges::find(known, font) != known.end()) return false;
    known.push_back(font);
    return true;
  });
  if (is_new) fonts_->load_family(font);
  // Asked even for a known family, since the words may differ from box to box.
  if (const std::string* words = box.static_text()) fonts_->load_fallbacks(*words);
}

}  // namespace qlm_ffi
