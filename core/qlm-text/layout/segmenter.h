// Unicode's rules for cutting a paragraph up, through ICU. Opening them is slow, so a segmenter is
// kept, and used by one thread at a time.
#pragma once

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qlm_text {

class Segmenter {
 public:
  Segmenter();

  // Where each user-perceived character ends.
  std::vector<std::size_t> character_ends(std::u16string_view paragraph);

  // Where a line may end, the end of the paragraph included.
  std::vector<std::size_t> line_ends(std::u16string_view paragraph);

  // One for each code unit, odd for right to left. The first strong letter sets the paragraph's
  // direction. Valid until the next call.
  std::span<const std::uint8_t> bidi_levels(std::u16string_view paragraph);

 private:
  icu::LocalUBreakIteratorPointer characters_;
  icu::LocalUBreakIteratorPointer lines_;
  icu::LocalUBiDiPointer bidi_;
};

// For things in reading order at these levels, their indices from left to right.
std::vector<std::int32_t> visual_order(std::span<const std::uint8_t> levels);

}  // namespace qlm_text
