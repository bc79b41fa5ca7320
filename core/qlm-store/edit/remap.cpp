/*
 * Works out which edits must follow when a text box's words are replaced, so that styles, line
 * levels and block places fit the new words. It reads the document before the change and alters
 * nothing itself.
 */
#include "core/qlm-domain/show/show_text.h"
#include "core/qlm-store/edit/apply.h"
#include "core/qlm-store/edit/walk/walk.h"
#include "core/qlm-store/edit/words.h"

namespace qlm_store::edit {
namespace {

EditOps carried_over(const Slide& slide, std::uint32_t slide_index, std::uint32_t element_index,
                     const std::string& new_words) {
  const TextElement* box = words_box_at(slide, element_index);
  if (!box) return {};
  // Refers into the document, so these are the old words only while the operation has not been
  // applied.
  const std::string& old_words = *box->static_text();

  EditOps ops;
  if (!box->inline_runs.empty() && inline_runs::is_canonical(box->inline_runs)) {
    auto runs = inline_runs::remap(old_words, box->inline_runs, new_words);
    // A follower is added only where the result differs, which keeps edits that change nothing out
    // of the undo list.
    if (runs != box->inline_runs)
      ops.emplace_back(set_on_element(slide_index, element_index, "text.inline_runs", std::move(runs)));
  }

  const Lines old_lines = word_lines(old_words);
  const Lines typed = word_lines(new_words);
  const TypedLines new_lines(typed.begin(), typed.end());
  if (!box->line_levels.empty()) {
    auto levels = levels_kept(old_lines, box->line_levels, new_lines);
    // Trimmed before the comparison, so the stored levels are compared with the form that would be
    // written.
    drop_trailing_body(levels);
    if (levels != box->line_levels)
      ops.emplace_back(set_on_element(slide_index, element_index, "text.line_levels", names_of(levels)));
  }

  // Blocks sit among the lines only where one box holds all the words.
  if (!slide.block_lines.empty() && std::ranges::count_if(slide.elements, words_box) == 1) {
    auto blocks = block_lines_kept(old_lines, slide.block_lines, new_lines);
    if (blocks != slide.block_lines) ops.emplace_back(SetBlockLines{slide_index, std::move(blocks)});
  }
  return ops;
}

}  // namespace

EditOps remap_after(const Document& document, const EditOp& op) {
  const auto* show = std::get_if<Show>(&document);
  const auto* set = std::get_if<SetProperty>(&op);
  if (!show || !set || set->path.to_string() != words_path) return {};
  const auto [slide, element] = set->target;
  const auto* words = std::get_if<std::string>(&set->value);
  // A slide index out of range brings no followers and no error here; applying the operation
  // itself then refuses it.
  if (!words || !slide || !element || *slide >= show->slides.size()) return {};
  return carried_over(show->slides[*slide], *slide, *element, *words);
}

}  // namespace qlm_store::edit
