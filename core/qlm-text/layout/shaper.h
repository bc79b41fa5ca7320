// Shapes a text box with HarfBuzz and remembers the last few results, so that boxes laid out in turn
// (an audience slide and the stage's copy of the same words) are shaped once. Belongs to one LayoutEngine.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/qlm-text/layout/segmenter.h"
#include "core/qlm-text/layout/shaped_text.h"
#include "core/qlm-text/layout/text_input.h"

namespace qlm_text {

class Shaper {
 public:
  explicit Shaper(std::shared_ptr<const FaceSet> faces) : faces_(std::move(faces)) {}

  [[nodiscard]] const std::shared_ptr<const FaceSet>& faces() const { return faces_; }

  // Valid until another box is shaped.
  const ShapedText& shape(const TextInput& input);

  // Everything about a box that its shaping depends on.
  struct Key {
    std::string text;
    std::vector<qlm_domain::InlineRun> runs;
    qlm_domain::FontRef font;
    std::string fallback_family;
    float letter_spacing = 0;
    bool all_caps = false;

    bool operator==(const Key&) const = default;
  };

 private:
  struct Entry {
    Key key;
    ShapedText shaped;
  };
  static constexpr std::size_t kept = 8;

  std::shared_ptr<const FaceSet> faces_;
  Segmenter segmenter_;
  // The most recently used first. Entries live on the heap, so a shaping handed out stays where it is
  // while others are shaped, until it is the oldest and is dropped.
  std::vector<std::unique_ptr<Entry>> recent_;
};

}  // namespace qlm_text
