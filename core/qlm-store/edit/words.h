// Finding the words that a slide's boxes hold. Pure: any thread.
#pragma once

#include "core/qlm-store/edit/document.h"

namespace qlm_store::edit {

// The path of a text element's words.
inline constexpr std::string_view words_path = "text.content.static";

// Null unless the element is a text box with words of its own, as opposed to a clock or other token.
inline const TextElement* words_box(const Element& element) {
  const auto* text = std::get_if<TextElement>(&element);
  return text && text->static_text() ? text : nullptr;
}

inline const TextElement* words_box_at(const Slide& slide, std::size_t index) {
  return index < slide.elements.size() ? words_box(slide.elements[index]) : nullptr;
}

}  // namespace qlm_store::edit
