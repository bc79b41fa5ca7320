/*
 * Dresses the words of a stage display with coloured runs and alignment. stage_element_text first
 * resolves an element's words for Reader::Stage, then applies at most one treatment: a countdown
 * colour, the red dot or the scripture layout. The other two public functions work on the whole
 * list of elements instead, recolouring some or swapping them for a message. Strings here are
 * UTF-8 but runs count UTF-16 units, so a byte length must not be used as a run's position.
 */
#include "core/qlm-live/stage/stage_text.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "core/qlm-base/text/utf8.h"
#include "core/qlm-domain/theme/theme.h"

namespace qlm_live::stage {
namespace {

// Start and length are in UTF-16 units, not bytes.
InlineRun colored(std::size_t start, std::size_t length, Rgba color) {
  return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length), {.color = color}};
}

bool is_attribute(const TextElement& element, std::string_view name) {
  const auto* token = element.token<AttributeToken>();
  return token != nullptr && token->name == name;
}

// Orange for the last tenth of a length, two minutes at most, and red past zero.
std::optional<Rgba> countdown_band(const TimerState* timer, std::uint64_t now) {
  constexpr std::uint64_t longest_warning_ns = 120 * second_ns;
  if (timer == nullptr || !timer->deadline_ns) return std::nullopt;
  const std::int64_t remaining = timer->remaining_at(now);
  if (remaining < 0) return live_red;
  // Cut to the whole second, so that the colour turns as that second begins. With a length of 5
  // minutes the warning is 30 s, and 30.9 s left counts as 30 and is already orange.
  const std::uint64_t shown_ns = static_cast<std::uint64_t>(remaining) / second_ns * second_ns;
  // A tenth of 10 minutes is 60 s; a tenth of 30 minutes would be 180 s and is capped at 120 s. A
  // timer without a length gets the full 120 s.
  const std::uint64_t warning_ns =
      timer->length_ns ? std::min(*timer->length_ns / 10, longest_warning_ns) : longest_warning_ns;
  return shown_ns <= warning_ns ? std::optional(warning_orange) : std::nullopt;
}

// Colours all the words with one run. The band colours are opaque, so the element's own alpha is
// put in to keep its transparency.
StageText banded(std::string words, std::optional<Rgba> band, float alpha) {
  StageText text{std::move(words)};
  if (band && !text.text.empty())
    text.runs = {colored(0, qlm_base::utf16_length(text.text), band->with_alpha(alpha))};
  return text;
}

StageText live_dotted(const std::string& words, float alpha) {
  // The dot takes three bytes in UTF-8 but one UTF-16 unit, so a run of length 1 covers it alone.
  return {"● " + words, {colored(0, 1, live_red.with_alpha(alpha))}};
}

// The digits of a marker such as "[16] " at the start of `text`, or nothing.
std::string_view verse_marker_digits(std::string_view text) {
  if (!text.starts_with('[')) return {};
  // When only digits follow the bracket the search returns npos, and clamping it to the size keeps
  // substr from throwing. For "[16] For" the end is 3 and the result "16"; "[] " yields no digits
  // and stays plain text.
  const std::size_t end = std::min(text.find_first_not_of("0123456789", 1), text.size());
  return text.substr(end).starts_with("] ") ? text.substr(1, end - 1) : std::string_view{};
}

// Scripture is read, not sung: it is set flush left, and its verse markers become dim superscripts.
StageText stage_marked(std::string_view words, const TextStyle& style) {
  constexpr std::array superscripts{"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  constexpr std::string_view narrow_space = "\u202F";
  constexpr std::size_t marker_punctuation = std::string_view("[] ").size();
  const Rgba dimmed = style.color.with_alpha(style.color.a * 0.45F);

  StageText marked;
  // Only centred text is overridden; other alignments stay as the style has them.
  if (style.align == Align::Centre) marked.align_override = Align::Left;
  while (!words.empty()) {
    // A marker counts only at the very start or after a space, so the brackets in "a[1] b" are
    // copied as they stand.
    const bool starts_word = marked.text.empty() || marked.text.ends_with(' ');
    const std::string_view digits = starts_word ? verse_marker_digits(words) : std::string_view{};
    if (digits.empty()) {
      // Copying single bytes keeps multi-byte characters whole, because their bytes are appended
      // in the same order.
      marked.text += words.front();
      words.remove_prefix(1);
      continue;
    }
    // The start must be measured before the superscripts are appended. Each of them is one UTF-16
    // unit, so the digit count is also the run's length: "[16] For" gets a run at 0 of length 2.
    marked.runs.push_back(colored(qlm_base::utf16_length(marked.text), digits.size(), dimmed));
    for (const char digit : digits) marked.text += superscripts[digit - '0'];
    marked.text += narrow_space;
    // Drops the digits and the three characters "[", "]" and space, which is 5 bytes for "[16] ".
    words.remove_prefix(digits.size() + marker_punctuation);
  }
  return marked;
}

bool tells_what_is_next(const TextElement& element) {
  return element.token<NextSlideText>() != nullptr || element.token<NextItemTitle>() != nullptr ||
         is_attribute(element, "next") || is_attribute(element, "up_next");
}

}  // namespace

StageText stage_element_text(const TextElement& element, const TokenContext& context) {
  std::string words = resolve_token(element, context, Reader::Stage);
  const float alpha = element.style.color.a;
  if (const auto* countdown = element.token<CountdownToken>()) {
    return banded(std::move(words), countdown_band(context.timer(countdown->timer), context.now), alpha);
  }
  // The dot means on air, so a covered or hidden layer shows its kind without it, and an empty
  // kind does not leave a lone dot.
  if (is_attribute(element, "kind") && context.on_the_wall && !words.empty())
    return live_dotted(words, alpha);
  if ((element.token<CurrentSlideText>() != nullptr && context.current_is_scripture) ||
      (element.token<NextSlideText>() != nullptr && context.next_is_scripture)) {
    return stage_marked(words, element.style);
  }
  return {std::move(words)};
}

std::vector<TextElement> tinted_for_video(std::vector<TextElement> elements, const TokenContext& context) {
  constexpr std::uint64_t warning_ns = 10 * second_ns;
  // For a loop, ns holds the length and not the time left, so a short loop must not count as about
  // to end. Exactly 10 s left is already tinted.
  if (!context.video || context.video->end == EndAction::Loop || context.video->ns > warning_ns)
    return elements;
  for (TextElement& element : elements) {
    if (element.token<VideoRemaining>() != nullptr) element.style.color = warning_orange;
  }
  return elements;
}

std::vector<TextElement> with_stage_message(std::vector<TextElement> elements,
                                            const std::optional<StageMessage>& message) {
  if (!message) return elements;
  // Removal comes before the append, so the message's own elements are not tested and cannot be
  // dropped.
  std::erase_if(elements, tells_what_is_next);
  std::ranges::move(Theme::stage_message_elements(message->text), std::back_inserter(elements));
  return elements;
}

}  // namespace qlm_live::stage
