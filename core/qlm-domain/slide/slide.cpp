/*
 * Holds the slide rules that need more than a field lookup: layout names, the order of blocks
 * among the lines, the joined words and the reveal order. Stored blocks and builds may be stale or
 * repeated, and are filtered on reading.
 */
#include "core/qlm-domain/slide/slide.h"

#include <algorithm>

#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/enum_names.h"

namespace qlm_domain {
namespace {

// The names stand in the order of the LayoutKind values.
constexpr EnumNames<LayoutKind, LayoutKind::Free> layout_names{
    {"text_left", "text_right", "stacked", "spotlight", "centred", "left", "top", "free"}};

}  // namespace

std::string_view name_of(LayoutKind kind) { return layout_names.of(kind); }

std::optional<LayoutKind> layout_kind_from_name(std::string_view name) { return layout_names.find(name); }

std::vector<BlockLine> placed_blocks(std::span<const BlockLine> stored, std::span<const BlockKind> held,
                                     std::uint32_t line_count) {
  std::vector<BlockLine> placed;
  const auto place_once = [&](BlockKind kind, std::uint32_t line) {
    const bool is_held = std::ranges::find(held, kind) != held.end();
    const bool is_placed = std::ranges::find(placed, kind, &BlockLine::kind) != placed.end();
    if (is_held && !is_placed) placed.push_back({kind, std::min(line, line_count)});
  };
  for (const BlockLine& block : stored) place_once(block.kind, block.line);
  for (const BlockKind kind : all_block_kinds) place_once(kind, line_count);
  // Stable, so blocks on one line keep their stored order, with the unstored ones after them in
  // the order of all_block_kinds.
  std::ranges::stable_sort(placed, {}, &BlockLine::line);
  return placed;
}

std::string Slide::static_text() const {
  std::vector<std::string_view> texts;
  for (const Element& element : elements) {
    const auto* box = std::get_if<TextElement>(&element);
    if (!box || !box->static_text()) continue;
    const auto role = box->followed_role();
    if (role != TextRole::ScriptureRef && role != TextRole::Credit) texts.push_back(*box->static_text());
  }
  return qlm_base::join(texts, "\n");
}

RevealSteps Slide::reveal_steps() const {
  RevealSteps steps{.element_steps = std::vector<std::uint32_t>(elements.size())};
  for (const auto [index] : builds) {
    // Only the first valid build of an element counts. With three elements, builds 2, 5, 2, 0 give
    // steps 2, 0, 1 and a count of 2.
    if (index < elements.size() && steps.element_steps[index] == 0)
      steps.element_steps[index] = ++steps.count;
  }
  return steps;
}

}  // namespace qlm_domain
