/*
 * Decides what typed words become, and turns typing gestures into edits. TypingRead::of cleans the
 * words and reads the slide once, and the expansions for typing in a box and for typing with no
 * box open both act on that reading. An arranged slide, whose words the theme lays out, drops
 * blank lines and takes no second box under the first. Any other slide keeps its words as typed,
 * and a new box is placed by frame. Blank words are never written into a box.
 */
#include "core/qlm-store/edit/stage/typing.h"

#include <algorithm>

#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/theme/style.h"
#include "core/qlm-store/edit/stage/stage.h"
#include "core/qlm-store/edit/words.h"

namespace qlm_store::edit {
namespace {

using qlm_base::is_blank;

// A share of the slide's height, as frames are.
constexpr float gap_under_box = 0.008F;

// The order matters. One trailing return is dropped before it could count as a line, and pairs are
// joined before lone returns are replaced, or each pair would give two lines. "a\r\nb\r" becomes
// "a\nb". The last step drops the object replacement character.
std::string cleaned(std::string_view words) {
  if (words.ends_with('\r')) words.remove_suffix(1);
  std::string text = qlm_base::replace_all(words, "\r\n", "\n");
  std::ranges::replace_if(text, [](char c) { return c == '\r' || c == '\v'; }, '\n');
  return qlm_base::replace_all(text, "\uFFFC", "");
}

std::string without_blank_lines(std::string_view words) {
  auto lines = qlm_base::split(words, "\n");
  std::erase_if(lines, is_blank);
  return qlm_base::join(lines, "\n");
}

// A slide stays arranged while typing leaves its words empty, or with a blank line among them.
bool is_arranged(const Slide& slide) {
  const auto text = read_text_slide(slide);
  return text || text.error() == NotTextReason::EmptySlide || text.error() == NotTextReason::BlankLine;
}

// Below means earlier in the element order, not lower on the slide. The test comes before the
// decrement takes effect, so index 0 ends the loop without wrapping.
std::optional<std::uint32_t> words_box_below(const Slide& slide, std::uint32_t index) {
  while (index-- > 0) {
    if (words_box_at(slide, index)) return index;
  }
  return std::nullopt;
}

TextElement box_at_prompt(const Stage& stage, const TextSlidePrompt& prompt, std::string words) {
  TextElement text = new_text_box(std::move(words));
  text.style.font = {style::slide_style(stage.cascade.theme, stage.cascade.deck, stage.slide).font,
                     prompt.weight};
  text.style.size = prompt.stored_size();
  text.placed->frame = prompt.frame;
  text.placed->font = text.style.font;
  text.placed->size = text.style.size;
  text.placed->align = Align::Left;
  text.placed->valign = VAlign::Top;
  return text;
}

// On an arranged slide the placed box is dropped, which leaves the layout to the theme.
TextElement first_box(const TypingRead& read) {
  TextElement text = new_text_box(read.written);
  if (read.arranged) {
    text.placed.reset();
    text.role = TextRole::Lyrics;
  }
  return text;
}

}  // namespace

TypingRead TypingRead::of(const Slide& slide, std::uint32_t element, std::string_view words,
                          bool just_added) {
  TypingRead read{.typed = cleaned(words), .arranged = is_arranged(slide)};
  read.written = read.arranged ? without_blank_lines(read.typed) : read.typed;
  read.blank = is_blank(read.typed);
  read.first_words = std::ranges::none_of(
      slide.elements, [](const Element& e) { return std::holds_alternative<TextElement>(e); });

  // Without a box of words here, everything below keeps its default and `opens` stays false.
  const TextElement* box = words_box_at(slide, element);
  if (!box) return read;
  read.opens = true;
  read.stored = *box->static_text();
  // An emptied box is not a write: its stored words stay until leaving removes the box or undoes
  // its adding.
  read.writes = !read.blank && read.written != read.stored;
  if (!read.arranged) read.enter = read.blank ? TypingEnter::Stay : TypingEnter::Box;
  if (read.enter == TypingEnter::Stay) read.back_to = words_box_below(slide, element);
  if (read.blank) read.leave = just_added ? TypingLeave::Undo : TypingLeave::Remove;
  return read;
}

std::string typing_coalesce_key(ShowId show, SlideId slide, std::uint64_t run) {
  return fmt::format("show:{}:type:{}:{}", show.value, slide.value, run);
}

// Blank or unchanged words give no edits, but the box is still named in the result.
StageExpansion expand(const Stage& stage, const TypeInBox& op) {
  const std::uint32_t index = stage.held(op.element);
  TypingRead read = TypingRead::of(stage.slide, index, op.words);
  if (!read.opens) throw StageOpError::not_offered();
  if (!read.writes) return {{}, {index}};
  return {{stage.set(index, words_path, std::move(read.written))}, {index}};
}

StageExpansion expand(const Stage& stage, const InsertBoxUnder& op) {
  const std::uint32_t index = stage.held(op.element);
  const TextElement* above = words_box_at(stage.slide, index);
  if (!above || is_arranged(stage.slide)) throw StageOpError::not_offered();

  Rect frame = stage.box_of(index);
  // Kept inside the slide even if it then overlaps the box above. With a height of 0.15, a box at
  // 0.80 would put the new one at 0.958, so it goes to 0.85 instead.
  frame.y = std::min(frame.bottom() + gap_under_box, 1 - frame.h);
  TextElement under{.frame = above->frame,
                    .rotation = above->rotation,
                    .style = above->style,
                    .autofit = above->autofit,
                    .placed = placed_at(*above, frame)};
  under.placed->role = above->followed_role();
  // The rest of the look is carried over, but the line end belongs to the box above.
  under.placed->line_end.reset();
  return {{InsertElement{stage.slide_index, index + 1, std::move(under)}}, {index + 1}};
}

StageExpansion expand(const Stage& stage, const InsertTypedBox& op) {
  // `top` is one past the last element, so the new box is drawn over the others. Only the parts of
  // the reading that need no open box are used here.
  const auto top = static_cast<std::uint32_t>(stage.slide.elements.size());
  const TypingRead read = TypingRead::of(stage.slide, top, op.words);
  // A prompt must be one of the known ones. Without a prompt, the slide must have no text box yet.
  if (op.prompt ? *op.prompt >= text_slide_prompts.size() : !read.first_words)
    throw StageOpError::not_offered();
  if (read.blank) return {};
  TextElement text =
      op.prompt ? box_at_prompt(stage, text_slide_prompts[*op.prompt], read.typed) : first_box(read);
  return {{InsertElement{stage.slide_index, top, std::move(text)}}, {top}};
}

}  // namespace qlm_store::edit
