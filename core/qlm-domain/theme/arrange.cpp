// Applying a layout to a text slide: for drawing, and for good when the slide is separated.
#include <algorithm>
#include <numeric>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/show/layout.h"
#include "core/qlm-domain/theme/resolved_theme.h"

namespace qlm_domain {
namespace {

constexpr ShrinkToFit layout_fit{0.5F};

// The box as a layout draws it. Its role is spent, so that the theme does not move it back.
TextElement laid_out(TextElement text, const Rect& frame, Align align, VAlign valign) {
  text.frame = frame;
  text.style.align = align;
  text.style.valign = valign;
  text.autofit = layout_fit;
  text.role.reset();
  // Levels are worked into the style by stacked_boxes, and a lone body group has none to apply, so
  // nothing is left for them to say.
  text.line_levels.clear();
  return text;
}

// `frames.countdown` must hold a value. Both callers come here only for a slide with a countdown,
// with frames arranged from that same slide.
TextElement laid_out_countdown(TextElement themed, const SlideFrames& frames) {
  return laid_out(std::move(themed), *frames.countdown, Align::Centre, VAlign::Middle);
}

// `elements` must still be in the slide's own order, because the block is found by its index
// there. Call this before anything is inserted or erased.
void place_qr(std::vector<Element>& elements, const TextSlide& slide, const SlideFrames& frames) {
  if (!slide.blocks.qr) return;
  auto& qr = std::get<QrElement>(elements[slide.blocks.qr->index]);
  qr.frame = layout::qr_frame(qr, *frames.qr, frames.aspect);
}

// The groups are views into `slide.lines` and hold no text themselves, so the slide must outlive
// them.
std::vector<layout::LineGroup> each_line_alone(const TextSlide& slide) {
  std::vector<layout::LineGroup> groups;
  for (std::size_t i = 0; i < slide.lines.size(); ++i) {
    groups.push_back({level_of_line(slide.levels, i), std::span(slide.lines).subspan(i, 1)});
  }
  return groups;
}

// Only neighbours of one level are joined. Heading, body, body gives two groups; body, heading,
// body gives three.
std::vector<layout::LineGroup> lines_by_level(const TextSlide& slide) {
  std::vector<layout::LineGroup> groups;
  for (const layout::LineGroup& line : each_line_alone(slide)) {
    if (!groups.empty() && groups.back().level == line.level) {
      // Lengthening the view by one takes in exactly the current line, as the groups cover
      // `slide.lines` in order and without gaps.
      groups.back().lines = {groups.back().lines.data(), groups.back().lines.size() + 1};
    } else {
      groups.push_back(line);
    }
  }
  return groups;
}

// One box for each group of lines, stacked in the words' frame. Only the first keeps the link.
std::vector<TextElement> stacked_boxes(const TextElement& themed, const TextSlide& slide,
                                       std::span<const layout::LineGroup> groups, const SlideFrames& frames) {
  const auto places =
      layout::stacked(groups, themed.style, frames.words, frames.words_valign(), frames.aspect);
  std::vector<TextElement> boxes;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // Stacking has already used the vertical alignment to place the boxes, so within its box the
    // text starts at the top.
    TextElement box = laid_out(themed, places[i], frames.words_align(), VAlign::Top);
    box.content = qlm_base::join(groups[i].lines, "\n");
    // The runs count from the start of the whole text and must be shifted to the start of this
    // group's own.
    box.inline_runs = layout::rebased_runs(slide.text, groups[i].lines, slide.runs);
    box.style = style_at_level(groups[i].level, box.style);
    if (i > 0) box.link = {};
    boxes.push_back(std::move(box));
  }
  return boxes;
}

std::vector<TextElement> words_boxes(const TextElement& themed, const TextSlide& slide,
                                     const SlideFrames& frames) {
  const auto groups = lines_by_level(slide);
  // Plain body text keeps one box over the whole frame, with its content, runs and link untouched.
  // A single heading group does not qualify, since its level still has to reach the style.
  if (groups.size() == 1 && groups.front().level == LineLevel::Body) {
    return {laid_out(themed, frames.words, frames.words_align(), frames.words_valign())};
  }
  return stacked_boxes(themed, slide, groups, frames);
}

// `wanted` as it is stored: the look that `stored` had, and a placed box holding the difference
// between `wanted` and what the theme alone would draw.
TextElement pinned(TextElement wanted, const TextElement& stored, const TextElement& themed,
                   LineLevel level) {
  // The difference has to be taken before the next two lines put the stored look back over
  // `wanted`. It is measured from the theme at this line's level, so that a heading's own look is
  // not recorded as a change. The role comes from `stored` because laid_out has cleared it in
  // `wanted`.
  wanted.placed = PlacedBox::between(stored.role, style_at_level(level, themed.style), themed.autofit,
                                     wanted.style, wanted.autofit, wanted.frame);
  wanted.style = stored.style;
  wanted.autofit = stored.autofit;
  if (level != LineLevel::Body) wanted.line_levels = {level};
  return wanted;
}

std::optional<InlineStyle> style_of_break_after(const TextSlide& slide, std::string_view line) {
  // The end of the line is where its newline stands, so the slice covers that one character. After
  // the last line there is none, and pinned_lines does not ask.
  const std::uint32_t at = layout::line_span(slide.text, line).end;
  const auto runs = inline_runs::slice(slide.runs, at, at + 1, 0);
  if (runs.empty()) return std::nullopt;
  return runs.front().style;
}

std::vector<TextElement> pinned_lines(const TextElement& stored, const TextElement& themed,
                                      const TextSlide& slide, const SlideFrames& frames) {
  // Unlike the drawn boxes, these are one for each line even where levels agree.
  const auto lines = each_line_alone(slide);
  std::vector<TextElement> boxes = stacked_boxes(themed, slide, lines, frames);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    boxes[i] = pinned(std::move(boxes[i]), stored, themed, lines[i].level);
    // The newline between two lines belongs to neither box, so its style is kept on the box before
    // it.
    if (i + 1 < boxes.size()) boxes[i].placed->line_end = style_of_break_after(slide, slide.lines[i]);
  }
  return boxes;
}

// The builds once the element at `split` has become `pieces` elements.
std::vector<Build> builds_after_split(std::span<const Build> builds, std::uint32_t split,
                                      std::uint32_t pieces) {
  // With the split at 1 and three pieces, builds 1 and 2 become 1, 2, 3 and 4: the split element's
  // build is repeated for each piece, and the later element moves up by two. `pieces` must be at
  // least one.
  std::vector<Build> result;
  for (const auto [index] : builds) {
    if (index == split) {
      for (std::uint32_t piece = 0; piece < pieces; ++piece) result.push_back({split + piece});
    } else {
      // A dangling build near the largest index must stay there; wrapping round would make it
      // point at a real element.
      result.push_back({index < split ? index : qlm_base::saturating_add(index, pieces - 1)});
    }
  }
  return result;
}

}  // namespace

SlideFrames ResolvedTheme::frames_of(const TextSlide& slide, std::optional<LayoutKind> stored) const {
  const auto content = layout::Content::read(slide);
  const RoleStyle& name = roles[TextRole::LowerThirdName];
  // The band begins at the higher of the two lower-third frames, raised by the name's padding.
  // Smaller y is higher up.
  const float band_top =
      std::min(name.frame.y, roles[TextRole::LowerThirdTitle].frame.y) - name.style.effects.padding;
  return layout::arrange(content, layout::resolve(content, stored).kind, canvas.ratio(), band_top);
}

std::optional<DrawnSlide> ResolvedTheme::arranged_from(const Slide& slide) const {
  const auto text = read_text_slide(slide);
  if (!text) return std::nullopt;
  const SlideFrames frames = frames_of(*text, slide.layout);

  DrawnSlide arranged{.elements = slide.elements,
                      .origins = std::vector<std::uint32_t>(slide.elements.size())};
  // Each drawn element starts as its own origin; the resize below fills in only the boxes added
  // for the words. Three elements with the words at 1, drawn as three boxes, end with origins 0,
  // 1, 2, 1, 1.
  std::iota(arranged.origins.begin(), arranged.origins.end(), 0);
  place_qr(arranged.elements, *text, frames);
  if (const auto& countdown = text->blocks.countdown) {
    arranged.elements[countdown->index] =
        laid_out_countdown(restyled(std::get<TextElement>(*countdown->element)), frames);
  }
  if (const auto words = text->words) {
    const auto boxes = words_boxes(restyled(std::get<TextElement>(slide.elements[*words])), *text, frames);
    // The first box takes the place of the words and the others go to the end, so the elements
    // already there keep their indices.
    arranged.elements[*words] = boxes.front();
    arranged.elements.insert(arranged.elements.end(), boxes.begin() + 1, boxes.end());
    arranged.origins.resize(arranged.elements.size(), static_cast<std::uint32_t>(*words));
  }
  return arranged;
}

std::optional<Slide> ResolvedTheme::separated(const Slide& slide) const {
  const auto text = read_text_slide(slide);
  // A slide without words has no lines to separate, even if it reads as a text slide.
  if (!text || !text->words) return std::nullopt;
  const SlideFrames frames = frames_of(*text, slide.layout);

  // The changes go to a copy, because `words` below refers into the original's elements while the
  // copy's are erased and refilled.
  Slide result = slide;
  place_qr(result.elements, *text, frames);
  if (const auto& countdown = text->blocks.countdown) {
    const auto& stored = std::get<TextElement>(*countdown->element);
    const TextElement themed = restyled(stored);
    result.elements[countdown->index] =
        pinned(laid_out_countdown(themed, frames), stored, themed, LineLevel::Body);
  }

  const auto at = static_cast<std::uint32_t>(*text->words);
  const auto& words = std::get<TextElement>(slide.elements[at]);
  const auto lines = pinned_lines(words, restyled(words), *text, frames);
  // The blocks had to be placed before this, since their indices no longer hold once the lines go
  // in. Here the lines stand together where the words were, which keeps the stacking order, and
  // the builds are renumbered from the original ones to match.
  result.elements.insert(result.elements.erase(result.elements.begin() + at), lines.begin(), lines.end());
  result.builds = builds_after_split(slide.builds, at, static_cast<std::uint32_t>(lines.size()));
  return result;
}

}  // namespace qlm_domain
