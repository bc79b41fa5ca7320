// Small values that the domain's tests share.
#pragma once

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/qlm-domain/show/text_slide.h"
#include "core/qlm-domain/theme/resolved_theme.h"

namespace qlm_domain {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Rect.
inline void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "(" << rect.x << ", " << rect.y << ", " << rect.w << ", " << rect.h << ")";
}

// FieldsAre takes one matcher for each field in order of declaration, so a new field in Rect
// breaks this call.
inline testing::Matcher<Rect> near_rect(float x, float y, float w, float h) {
  const auto near = [](float value) { return testing::FloatNear(value, 1e-5F); };
  return testing::FieldsAre(near(x), near(y), near(w), near(h));
}

inline ResolvedTheme default_theme() { return theme::resolve(Theme::default_presentation()); }

// The id is fixed at 1, so slides built here cannot be told apart by id.
inline Slide slide_of(std::vector<Element> elements) {
  return {.id = SlideId{1}, .elements = std::move(elements)};
}

inline ImageElement picture(Rect frame = whole_canvas) { return {.media = MediaId{7}, .frame = frame}; }

inline TextElement countdown_box() {
  return {.content = CountdownToken{TimerId{3}}, .role = TextRole::Clock};
}

// A wrong index or another kind of element throws. The reference lasts no longer than `elements`.
inline const TextElement& text_at(const std::vector<Element>& elements, std::size_t index) {
  return std::get<TextElement>(elements.at(index));
}

inline constexpr InlineStyle bold{.bold = true};
inline constexpr InlineStyle italic{.italic = true};

}  // namespace qlm_domain
