/*
 * Turns edited text into store operations and changes nothing itself. A song's text becomes one
 * replacement of its sections, and a paste also clears what belonged to the old ones. A show's
 * text is split into slides and matched against the present slides; the result is a list of
 * removals and insertions that must be applied in order, because each index counts on the
 * operations before it. A matched slide whose lines differ is rebuilt from the old one to keep its
 * styling.
 */
#include "core/qlm-ffi/dispatch/library/text/text_edits.h"

#include <fmt/format.h>

#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/show/show_text.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-import/lyric_sheet.h"
#include "core/qlm-import/song_text.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store::edit;

constexpr std::string_view had_chords_tag = "had-chords";

std::vector<Lines> slides_as_text(const Show& show) {
  // Fails with the position of the first obstacle, counted from 0; the message adds 1, so index 0
  // is reported as slide 1.
  auto slides = show.text_slides_or_blocker();
  if (slides) return std::move(*slides);
  const auto [slide, reason] = slides.error();
  throw CommandError::invalid_arg(fmt::format(
      "ApplyShowText: slide {} of this show {}, so the text cannot say it and an edit of the text would lose "
      "it",
      slide + 1, reason == NotTextReason::EmptySlide ? "is empty" : "has a blank line inside its words"));
}

SlideMatches match_to_show(std::span<const Lines> old_slides, std::span<const TypedLines> typed) {
  auto matches = match_around_placed(old_slides, typed);
  if (matches) return std::move(*matches);
  throw CommandError::invalid_arg(
      fmt::format("ApplyShowText: this show holds {} placed slide(s) and the text says {}. Keep each placed "
                  "slide's line where it is: the text cannot make or lose one, and RemoveSlide removes one",
                  matches.error().in_show, matches.error().in_text));
}

// The marker counts only when it is the slide's sole line; beside other lines it is ordinary text.
bool is_wordless(const TypedLines& lines) { return lines.size() == 1 && lines.front() == no_words_line; }

// Builds point at elements by index, so they must follow the erasure. With position 1, a build for
// element 1 goes and one for element 2 now points at 1.
void remove_words(Slide& slide, std::size_t position) {
  slide.elements.erase(slide.elements.begin() + static_cast<std::ptrdiff_t>(position));
  std::erase_if(slide.builds, [&](const Build& build) { return build.element_index == position; });
  for (Build& build : slide.builds) {
    if (build.element_index > position) --build.element_index;
  }
}

// The slide with other words, keeping all of its styling that still has somewhere to go.
Slide retyped(const Slide& old_slide, const TypedLines& lines) {
  const TextSlide before = read_text_slide(old_slide).value();
  const std::string words = qlm_base::join(lines, "\n");
  Slide slide = old_slide;
  // Wordless slides are passed as no lines at all, so that the marker line is not taken for words.
  slide.block_lines = kept_block_lines(before, is_wordless(lines) ? TypedLines() : lines);
  if (!before.words) {
    // Appended at the end, so the indexes that builds hold for the other elements stay right.
    slide.elements.emplace_back(words_element(words));
  } else if (is_wordless(lines)) {
    remove_words(slide, *before.words);
  } else {
    auto& box = std::get<TextElement>(slide.elements[*before.words]);
    box.content = words;
    box.line_levels = kept_levels(before, lines);
    // Needs both the old and the new words to carry the styled runs over to their new offsets.
    box.inline_runs = inline_runs::remap(before.text, before.runs, words);
  }
  return slide;
}

Slide typed_slide(SlideId id, const TypedLines& lines) {
  return is_wordless(lines) ? Slide{.id = id} : text_slide(id, qlm_base::join(lines, "\n"));
}

}  // namespace

EditOps song_text_edit(const Song& song, std::string_view text) {
  auto structure = qlm_import::lyrics::text_edit(song, text);
  if (!structure) return {};
  return {SetSections{std::move(structure->sections), std::move(structure->arrangements)}};
}

EditOps paste_edit(const Song& song, std::string_view text) {
  qlm_import::lyrics::Sheet sheet = qlm_import::lyrics::parse_sheet(text);
  if (sheet.sections.empty())
    throw CommandError::invalid_arg("ApplySongText: the pasted text holds no lyrics");

  EditOps ops;
  for (const SlideNote& note : song.slide_notes) {
    // Notes are keyed by section id and chunk, so one left behind could attach itself to a pasted
    // section with the same id. An empty string clears it.
    ops.push_back(
        set_on_document(fmt::format("slide_notes[{}][{}]", note.section_id, note.chunk), std::string()));
  }
  // The arrangement that it names is replaced by the paste; 0 names none.
  if (song.default_arrangement != 0) ops.push_back(set_on_document("default_arrangement", std::uint32_t{0}));
  ops.push_back(SetSections{std::move(sheet.sections), {std::move(sheet.arrangement)}});
  if (sheet.had_chords && std::ranges::find(song.tags, had_chords_tag) == song.tags.end()) {
    // The operation sets the whole list, so it starts from the present tags; the check above keeps
    // the tag from being added twice.
    std::vector<std::string> tags = song.tags;
    tags.emplace_back(had_chords_tag);
    ops.push_back(set_on_document("tags", std::move(tags)));
  }
  return ops;
}

EditOps show_text_edit(const Show& show, std::string_view text, const std::function<SlideId()>& mint) {
  const std::vector<Lines> old_slides = slides_as_text(show);
  const std::vector<TypedLines> typed = parse_text(text);
  const SlideMatches matches = match_to_show(old_slides, typed);

  EditOps ops;
  // Goes from the back, so that a removal does not shift the indexes still to be visited. For
  // slides A, B, C and the text A, X, C the matches are 0, none, 2: this emits a removal at 1, and
  // the loop below inserts X at 1.
  for (auto index = static_cast<std::uint32_t>(old_slides.size()); index-- > 0;) {
    if (std::ranges::find(matches, std::optional<std::size_t>(index)) == matches.end()) {
      ops.push_back(RemoveSlide{index});
    }
  }
  // On reaching `index`, all slides before it already agree with the text and the kept old ones
  // follow in order. That holds only while matches name old slides in rising order.
  for (std::uint32_t index = 0; index < typed.size(); ++index) {
    const std::optional<std::size_t> old = matches[index];
    if (!old) {
      ops.push_back(InsertSlide{index, typed_slide(mint(), typed[index])});
    } else if (!same_lines(old_slides[*old], typed[index])) {
      // Removing and inserting at the same index leaves later slides in place, and the rebuilt
      // slide keeps its id because it starts as a copy.
      ops.push_back(RemoveSlide{index});
      ops.push_back(InsertSlide{index, retyped(show.slides[*old], typed[index])});
    }
  }
  return ops;
}

}  // namespace qlm_ffi
