/*
 * Trims blank lines from both ends of the split text, keeping inner ones; wholly blank text gives
 * an empty list.
 */
#include "core/qlm-domain/slide/text_lines.h"

#include <algorithm>

#include "core/qlm-base/text/text.h"

namespace qlm_domain {

Lines word_lines(std::string_view text) {
  Lines lines = qlm_base::split_lines(text);
  while (!lines.empty() && qlm_base::is_blank(lines.back())) lines.pop_back();
  lines.erase(lines.begin(), std::ranges::find_if_not(lines, qlm_base::is_blank));
  return lines;
}

}  // namespace qlm_domain
