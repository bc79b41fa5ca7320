/*
 * Finds where a UTF-16 paragraph may be cut and which way its letters run, and puts pieces of
 * known level in left-to-right order. The iterators and the bidi object start without text and are
 * pointed at a new paragraph by each call, so calls share their state. A failure status from ICU
 * is thrown as an internal error.
 */
#include "core/qlm-text/layout/segmenter.h"

#include <fmt/format.h>

#include "core/qlm-base/error.h"
#include "core/qlm-base/saturating.h"

namespace qlm_text {
namespace {

constexpr const char* layout_locale = "en_US";

void check(UErrorCode status) {
  if (U_FAILURE(status)) {
    throw qlm_base::Error(qlm_base::ErrorKind::internal,
                          fmt::format("text segmentation failed: {}", u_errorName(status)));
  }
}

std::int32_t length_of(std::u16string_view text) {
  return qlm_base::saturating_cast<std::int32_t>(text.size());
}

UBreakIterator* open_breaks(UBreakIteratorType type) {
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* breaks = ubrk_open(type, layout_locale, nullptr, 0, &status);
  check(status);
  return breaks;
}

std::vector<std::size_t> boundaries(UBreakIterator* breaks, std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  ubrk_setText(breaks, text.data(), length_of(text), &status);
  check(status);
  std::vector<std::size_t> ends;
  // Only ends are listed, not the start of the text: "ab" gives 1 and 2, and an empty text gives
  // nothing.
  for (auto end = ubrk_next(breaks); end != UBRK_DONE; end = ubrk_next(breaks))
    ends.push_back(static_cast<std::size_t>(end));
  return ends;
}

}  // namespace

Segmenter::Segmenter()
    : characters_(open_breaks(UBRK_CHARACTER)), lines_(open_breaks(UBRK_LINE)), bidi_(ubidi_open()) {}

std::vector<std::size_t> Segmenter::character_ends(std::u16string_view paragraph) {
  return boundaries(characters_.getAlias(), paragraph);
}

std::vector<std::size_t> Segmenter::line_ends(std::u16string_view paragraph) {
  return boundaries(lines_.getAlias(), paragraph);
}

std::span<const std::uint8_t> Segmenter::bidi_levels(std::u16string_view paragraph) {
  // ICU reports an error when asked for the levels of an empty text, and a blank line is an
  // ordinary paragraph.
  if (paragraph.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  ubidi_setPara(bidi_.getAlias(), paragraph.data(), length_of(paragraph), UBIDI_DEFAULT_LTR, nullptr,
                &status);
  // ICU calls return at once when the status passed in has already failed, so the one check below
  // covers both.
  const UBiDiLevel* levels = ubidi_getLevels(bidi_.getAlias(), &status);
  check(status);
  return {levels, paragraph.size()};
}

std::vector<std::int32_t> visual_order(std::span<const std::uint8_t> levels) {
  std::vector<std::int32_t> order(levels.size());
  // Levels 0 1 1 0 give 0 2 1 3: the right-to-left pair changes places.
  ubidi_reorderVisual(levels.data(), static_cast<std::int32_t>(levels.size()), order.data());
  return order;
}

}  // namespace qlm_text
