/*
 * Reduces marked-up verse text to one plain line in a single pass over its tags. Words outside the
 * cut elements are collected, and a space is put in where a cut or line break would join two
 * words. Entities and whitespace are dealt with only once the tags are gone.
 */
#include "tools/bibles/osis_text.h"

#include <algorithm>
#include <span>
#include <utility>

#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_bibles {
namespace {

constexpr std::string_view apparatus[] = {"note", "title", "speaker"};
constexpr std::string_view line_breaks[] = {"l", "lg", "lb", "div", "item", "chapter"};
// "&amp;" must come last: "&amp;lt;" then ends as the literal "&lt;" and is not decoded twice into
// "<".
constexpr std::pair<std::string_view, std::string_view> replacements[] = {
    {"¶", ""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};

bool is_one_of(std::string_view name, std::span<const std::string_view> names) {
  return std::ranges::find(names, name) != names.end();
}

// Whether the texts on either side of something cut out would run together without a space.
bool needs_space(std::string_view before, std::string_view after) {
  if (before.empty()) return false;
  constexpr std::u32string_view clings_to_next = U"“‘([—-";
  constexpr std::u32string_view clings_to_previous = U"”’)]—-,.;:!?";
  return !clings_to_next.contains(qlm_base::code_point_before(before, before.size()).value) &&
         !clings_to_previous.contains(qlm_base::code_point_at(after, 0).value);
}

}  // namespace

std::string screen_text(std::string_view osis) {
  std::string text;
  int apparatus_depth = 0;
  bool after_cut = false;
  while (!osis.empty()) {
    const std::string_view words = osis.substr(0, osis.find('<'));
    if (apparatus_depth == 0 && !words.empty()) {
      // The flag outlasts the cut text and is cleared by the next words shown.
      // "Lord<note>x</note>said" gives "Lord said", while a comma after the note stays against
      // "Lord".
      if (std::exchange(after_cut, false) && needs_space(text, words)) text += ' ';
      text += words;
    }
    const std::size_t tag_end = osis.find('>', words.size());
    // Also the normal way out: after the last tag no '>' is left, and the words before it have
    // been added already.
    if (tag_end == std::string_view::npos) break;
    const std::string_view tag = osis.substr(words.size() + 1, tag_end - words.size() - 1);
    osis.remove_prefix(tag_end + 1);

    // What follows the end of a book, such as a glossary, rides along in its last verse.
    if (tag.contains("type=\"book\"") && tag.contains("eID=")) break;
    const bool closes = tag.starts_with('/');
    const std::string_view opening = tag.substr(closes ? 1 : 0);
    const std::string_view name = opening.substr(0, opening.find_first_of(" /"));
    // Depth, not a flag, because these elements can nest. A self-closing tag has no partner to
    // bring the depth back down, so it is not counted.
    if (is_one_of(name, apparatus) && !tag.ends_with('/')) apparatus_depth += closes ? -1 : 1;
    after_cut |= is_one_of(name, apparatus) || is_one_of(name, line_breaks);
  }
  for (const auto& [from, to] : replacements) text = qlm_base::replace_all(text, from, to);
  return qlm_base::collapse_whitespace(text);
}

}  // namespace qlm_bibles
