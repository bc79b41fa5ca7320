// The laid-out words of a slide or a stage display. A scene is built on one thread and then shared
// unchanged with any.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/qlm-domain/slide/element.h"
#include "core/qlm-live/vocabulary.h"
#include "core/qlm-text/text_layout.h"

namespace qlm_live {

// Whether two optional shared values are equal, without reading them when they are the same one.
template <typename T>
[[nodiscard]] bool same_content(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
  return a == b || (a && b && *a == *b);
}

// The words that a box shows now. Runs and alignment, where given, replace the box's own.
struct StageText {
  std::string text;
  std::vector<InlineRun> runs;
  std::optional<Align> align_override;

  bool operator==(const StageText&) const = default;
};

// What every box of one scene is laid out against.
struct SceneTextContext {
  CanvasAspect canvas;
  // A stage display's theme, named when one of its fonts has to be substituted.
  ThemeId theme;

  bool operator==(const SceneTextContext&) const = default;
};

// Everything that decides how a box is laid out.
struct ElementKey {
  TextElement element;
  std::string text;
  std::vector<InlineRun> runs;
  SceneTextContext context;

  // Borrows from the key.
  [[nodiscard]] qlm_text::TextInput input() const;

  bool operator==(const ElementKey&) const = default;
};

struct LaidOutElement {
  ElementKey key;
  std::shared_ptr<const qlm_text::LaidOutText> text;
  // Its index among all of the slide's elements, or in the stage theme's list.
  std::uint32_t element = 0;

  // The lines as they are drawn, at the scale that autofit chose.
  [[nodiscard]] std::vector<qlm_text::LineBox> line_boxes(qlm_text::LayoutEngine& engine) const;

  bool operator==(const LaidOutElement& other) const;
};

// A borrowed text box and its index in its list.
struct IndexedText {
  const TextElement* text = nullptr;
  std::uint32_t element = 0;
};

[[nodiscard]] std::vector<IndexedText> text_elements(std::span<const Element> elements);
[[nodiscard]] std::vector<IndexedText> text_elements(std::span<const TextElement> elements);

struct TextScene {
  using Words = std::function<StageText(const TextElement&)>;

  std::vector<LaidOutElement> elements;

  // A box whose key is found in `previous` shares that layout, so only changed words cost anything.
  [[nodiscard]] static TextScene lay_out(std::span<const IndexedText> boxes, const SceneTextContext& context,
                                         const Words& words_of, qlm_text::TextLayout& layout,
                                         const TextScene* previous = nullptr);

  bool operator==(const TextScene&) const = default;
};

}  // namespace qlm_live
