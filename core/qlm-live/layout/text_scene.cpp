/*
 * Builds text scenes out of boxes and the words they show now. Each box and its words become a key
 * that holds everything the layout depends on except the fonts. An equal key in the previous scene
 * lends its layout; otherwise the text is laid out anew.
 */
#include "core/qlm-live/layout/text_scene.h"

#include <algorithm>
#include <utility>

namespace qlm_live {
namespace {

ElementKey key_of(const TextElement& element, StageText words, const SceneTextContext& context) {
  ElementKey key{element, std::move(words.text), std::move(words.runs), context};
  // The box's own runs belong to its static text, so they are not applied to words that came from
  // elsewhere.
  if (key.runs.empty() && element.static_text() != nullptr) key.runs = element.inline_runs;
  // The override goes into the key's copy of the element, so a change of alignment alone leads to
  // a new layout.
  key.element.style.align = words.align_override.value_or(element.style.align);
  return key;
}

std::shared_ptr<const qlm_text::LaidOutText> find_layout(const TextScene* scene, const ElementKey& key) {
  if (scene == nullptr) return nullptr;
  const auto found = std::ranges::find(scene->elements, key, &LaidOutElement::key);
  return found == scene->elements.end() ? nullptr : found->text;
}

}  // namespace

qlm_text::TextInput ElementKey::input() const {
  return {.text = text,
          .style = element.style,
          .runs = runs,
          .frame = element.frame,
          .theme = context.theme,
          .aspect = context.canvas};
}

std::vector<qlm_text::LineBox> LaidOutElement::line_boxes(qlm_text::LayoutEngine& engine) const {
  return engine.line_boxes(key.input(), text->scale);
}

// Written out because a defaulted comparison would compare the layouts by pointer, and equal text
// laid out twice would count as a change.
bool LaidOutElement::operator==(const LaidOutElement& other) const {
  return element == other.element && key == other.key && same_content(text, other.text);
}

std::vector<IndexedText> text_elements(std::span<const Element> elements) {
  std::vector<IndexedText> boxes;
  // The index counts every element, not just text: for picture, text, picture, text the boxes get
  // 1 and 3, which is what the build steps are looked up by.
  for (std::uint32_t index = 0; index < elements.size(); ++index) {
    if (const auto* text = std::get_if<TextElement>(&elements[index])) boxes.push_back({text, index});
  }
  return boxes;
}

std::vector<IndexedText> text_elements(std::span<const TextElement> elements) {
  std::vector<IndexedText> boxes;
  for (std::uint32_t index = 0; index < elements.size(); ++index) boxes.push_back({&elements[index], index});
  return boxes;
}

TextScene TextScene::lay_out(std::span<const IndexedText> boxes, const SceneTextContext& context,
                             const Words& words_of, qlm_text::TextLayout& layout, const TextScene* previous) {
  TextScene scene;
  scene.elements.reserve(boxes.size());
  for (const auto& [box, index] : boxes) {
    ElementKey key = key_of(*box, words_of(*box), context);
    auto text = find_layout(previous, key);
    // The input borrows from `key`, so the key may be moved into the scene only after this.
    if (!text)
      text = std::make_shared<const qlm_text::LaidOutText>(layout.lay_out(key.input(), box->autofit));
    scene.elements.push_back({std::move(key), std::move(text), index});
  }
  return scene;
}

}  // namespace qlm_live
