// Turns a text box into wrapped, positioned lines. Each thread that lays text out owns an engine;
// engines share only the font database. A box that cannot be laid out (a size that is not a
// positive number, an empty canvas) gives an empty result, never an error.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/qlm-text/layout/laid_out_text.h"
#include "core/qlm-text/layout/text_input.h"

namespace qlm_text {

class FontDb;
class Shaper;
struct Prepared;

struct ReportedSubstitution {
  qlm_domain::FontRef requested;
  qlm_domain::FontRef used;
  qlm_domain::ThemeId theme;

  bool operator==(const ReportedSubstitution&) const = default;
};

class LayoutEngine {
 public:
  explicit LayoutEngine(std::shared_ptr<const FontDb> fonts);
  LayoutEngine(LayoutEngine&&) noexcept;
  LayoutEngine& operator=(LayoutEngine&&) noexcept;
  ~LayoutEngine();

  LaidOutText layout(const TextInput& input, AtlasSink& atlas) {
    return layout_window(input, 0, std::numeric_limits<std::size_t>::max(), atlas);
  }

  // Lays out the lines from `first` up to `end` as if they were the whole text.
  LaidOutText layout_window(const TextInput& input, std::size_t first, std::size_t end, AtlasSink& atlas);

  // Whether `layout` would overflow, without positioning any glyph.
  bool overflows(const TextInput& input);

  // Every line, the empty ones too, with the style's size multiplied by `scale`.
  std::vector<LineBox> line_boxes(const TextInput& input, float scale = 1);

  // The substitutions since the last call. Each is reported once, until the fonts change.
  std::vector<ReportedSubstitution> take_substitutions();

 private:
  // Shapes and wraps. The shaping of the last box is kept, so trying it at another size only wraps.
  std::optional<Prepared> prepare(const TextInput& input);
  void refresh_fonts();
  void report(const ReportedSubstitution& substitution);

  std::shared_ptr<const FontDb> fonts_;
  std::unique_ptr<Shaper> shaper_;
  std::vector<ReportedSubstitution> seen_;
  std::vector<ReportedSubstitution> reported_;
};

}  // namespace qlm_text
