// Typing straight into a box on the stage. The shell keeps the caret and the focus; this decides what
// the words become and what the keys do. Pure: any thread.
#pragma once

#include "core/qlm-store/edit/document.h"

namespace qlm_store::edit {

// What Enter does: a new line in the box, nothing, or a new box under it.
enum class TypingEnter : std::uint8_t { Line, Stay, Box };
// What leaving does: nothing, remove the empty box, or undo the step that added it.
enum class TypingLeave : std::uint8_t { Keep, Remove, Undo };

struct TypingRead {
  // The words without what a text view adds to them, and what the slide would store of those.
  std::string typed;
  std::string written;
  bool blank = false;
  // Whether sending these words would change the box.
  bool writes = false;
  // The slide's one box is all its words, and the theme lays them out.
  bool arranged = false;
  // The slide has no text box yet.
  bool first_words = false;
  // The element is a box with words of its own, and these are they.
  bool opens = false;
  std::string stored;
  TypingEnter enter = TypingEnter::Line;
  // The box that opens when Backspace removes this empty one.
  std::optional<std::uint32_t> back_to;
  TypingLeave leave = TypingLeave::Keep;

  // `just_added` says that the last edit of the show is the one that added this box.
  static TypingRead of(const Slide& slide, std::uint32_t element, std::string_view words,
                       bool just_added = false);
};

// One run of typing on one slide is one undo step.
std::string typing_coalesce_key(ShowId show, SlideId slide, std::uint64_t run);

// A hint on a new text slide. It is never stored: typing into it makes its box.
struct TextSlidePrompt {
  std::string_view words;
  Rect frame;
  // The words' size as a share of the canvas's width.
  float width_share = 0;
  std::uint16_t weight = 0;

  constexpr float stored_size() const { return width_share * 16 / 9; }
  constexpr bool is_heading() const { return weight > 400; }
};

inline constexpr std::array text_slide_prompts{
    TextSlidePrompt{"Title", {0.07F, 0.14F, 0.86F, 0.11F}, 0.054F, 700},
    TextSlidePrompt{"Text", {0.07F, 0.32F, 0.86F, 0.40F}, 0.038F, 400},
};

}  // namespace qlm_store::edit
