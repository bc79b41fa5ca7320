/*
 * Splits pasted lyrics into labelled sections. parse_sheet() cleans the lines, drops chord lines,
 * and cuts the rest at headings if there are any, else at blank lines; fold_repeats() then stores
 * each distinct section once and writes the order of singing into the arrangement. Without
 * headings, whatever is sung twice or more is taken for a chorus. parse_text() is the plainer
 * route, which cuts at headings and keeps every section as written.
 */
#include "core/qlm-import/lyric_sheet.h"

#include <algorithm>
#include <ranges>
#include <span>

#include "core/qlm-base/text/text.h"
#include "core/qlm-import/chords.h"

namespace qlm_import::lyrics {
namespace {

using qlm_base::is_blank;
using qlm_base::trim;
using qlm_base::trim_end;
using qlm_domain::LyricSection;
using qlm_domain::SectionKind;
using qlm_domain::SectionLabel;
using Lines = std::span<const std::string_view>;
using Sections = std::vector<LyricSection>;

struct HeadingWord {
  // An initial needs a number after it ("V1"). A synonym gives way to a custom section's name.
  enum Use : std::uint8_t { plain, initial, synonym };

  std::string_view word;
  SectionKind kind;
  Use use = plain;
};

// Words must be lower case, without spaces or hyphens, because vocabulary() reduces its input to
// that form before comparing: "Pre-Chorus 2" is looked up as "prechorus".
constexpr HeadingWord heading_words[] = {
    {"verse", SectionKind::Verse},
    {"chorus", SectionKind::Chorus},
    {"bridge", SectionKind::Bridge},
    {"prechorus", SectionKind::PreChorus},
    {"tag", SectionKind::Tag},
    {"intro", SectionKind::Intro},
    {"outro", SectionKind::Outro},
    {"v", SectionKind::Verse, HeadingWord::initial},
    {"c", SectionKind::Chorus, HeadingWord::initial},
    {"b", SectionKind::Bridge, HeadingWord::initial},
    {"pc", SectionKind::PreChorus, HeadingWord::initial},
    {"hook", SectionKind::Chorus, HeadingWord::synonym},
    {"refrain", SectionKind::Chorus, HeadingWord::synonym},
    {"vamp", SectionKind::Tag, HeadingWord::synonym},
    {"interlude", SectionKind::Tag, HeadingWord::synonym},
    {"ending", SectionKind::Outro, HeadingWord::synonym},
};

// Strips trailing digits, normalizes the rest and looks it up. The number is not kept, so "Verse
// 2" and "Verse 3" give the same label. Text of digits alone leaves an empty key, which matches
// nothing.
std::optional<SectionLabel> vocabulary(std::string_view text, bool admit_synonyms) {
  const std::string_view word = text.substr(0, text.find_last_not_of("0123456789") + 1);
  std::string key = qlm_base::to_lower(trim_end(word));
  std::erase_if(key, [](char c) { return c == ' ' || c == '-'; });

  const auto* known = std::ranges::find(heading_words, key, &HeadingWord::word);
  if (known == std::end(heading_words)) return std::nullopt;
  // Equal sizes mean that no digits were stripped: "V1" is a heading, a lone "V" is not.
  if (known->use == HeadingWord::initial && word.size() == text.size()) return std::nullopt;
  if (known->use == HeadingWord::synonym && !admit_synonyms) return std::nullopt;
  return SectionLabel{.kind = known->kind};
}

// Words above the first heading make a verse. A blank line stays only between a section's words.
Sections headed_sections(Lines lines) {
  Sections sections;
  for (const std::string_view line : lines) {
    if (auto label = heading(line)) {
      sections.push_back({.label = *std::move(label)});
    } else if (!is_blank(line)) {
      if (sections.empty()) sections.emplace_back();
      sections.back().lines.emplace_back(line);
    } else if (!sections.empty() && !sections.back().lines.empty()) {
      // Stores an empty string even if the line held spaces, so the loop below can recognize it
      // and trim the section's end.
      sections.back().lines.emplace_back();
    }
  }
  for (LyricSection& section : sections) {
    while (!section.lines.empty() && section.lines.back().empty()) section.lines.pop_back();
  }
  return sections;
}

// Needs lines whose trailing blanks are already gone, since it tests for empty rather than blank.
// `after_gap` starts true so that the first words open a section before back() is used.
Sections stanzas(Lines lines) {
  Sections sections;
  bool after_gap = true;
  for (const std::string_view line : lines) {
    if (after_gap && !line.empty()) sections.emplace_back();
    if (!line.empty()) sections.back().lines.emplace_back(line);
    after_gap = line.empty();
  }
  return sections;
}

// A section's words without their case and spacing.
std::string words_key(const LyricSection& section) {
  std::string key;
  for (const std::string& line : section.lines) {
    // The newline keeps line breaks significant, so the same words divided differently are
    // different sections. A section without words gives an empty key.
    if (!is_blank(line)) key += qlm_base::collapse_whitespace(line) + '\n';
  }
  return qlm_base::to_lower(key);
}

// Keeps each section once, and records in the arrangement every time it is sung. A heading with
// nothing under it sings the latest section of its kind again.
void fold_repeats(Sheet& sheet, Sections written) {
  // keys[i] belongs to the section with id i + 1, so `keys` and `sheet.sections` must grow
  // together and the sheet must start without sections. Verse, chorus, then a bare "Verse" heading
  // give the arrangement 1, 2, 1.
  std::vector<std::string> keys;
  for (LyricSection& section : written) {
    std::string key = words_key(section);
    // Searched backwards so that a bare heading finds the latest section of its kind, not the
    // first.
    auto latest_first = sheet.sections | std::views::reverse;
    const auto earlier = std::ranges::find_if(latest_first, [&](const LyricSection& other) {
      return same_kind(other.label, section.label) && (key.empty() || key == keys[other.id - 1]);
    });
    if (earlier != latest_first.end()) {
      sheet.arrangement.section_ids.push_back(earlier->id);
    } else if (!key.empty()) {
      // A bare heading with no earlier section of its kind gets neither a section nor an entry in
      // the arrangement.
      keys.push_back(std::move(key));
      section.id = static_cast<std::uint32_t>(keys.size());
      sheet.arrangement.section_ids.push_back(section.id);
      sheet.sections.push_back(std::move(section));
    }
  }
}

// With the arrangement 1, 2, 3, 2, section 2 becomes a chorus. More than one section can qualify.
void guess_choruses(Sheet& sheet) {
  for (LyricSection& section : sheet.sections) {
    if (std::ranges::count(sheet.arrangement.section_ids, section.id) < 2) continue;
    section.label.kind = SectionKind::Chorus;
    sheet.guessed_chorus = true;
  }
}

}  // namespace

// Compares the name too, which keeps custom sections apart; numbers are ignored.
bool same_kind(const SectionLabel& a, const SectionLabel& b) { return a.kind == b.kind && a.name == b.name; }

// A colon after the brackets allows a custom name: "[Hook]:" is a custom section called "Hook",
// whereas "[Hook]" and "Hook:" are choruses. An unknown name in brackets without the colon is no
// heading.
std::optional<SectionLabel> heading(std::string_view line) {
  std::string_view text = trim(line);
  const bool had_colon = text.ends_with(':');
  if (had_colon) text = trim_end(text.substr(0, text.size() - 1));
  if (!text.starts_with('[') || !text.ends_with(']')) return vocabulary(text, true);

  const std::string_view name = trim(text.substr(1, text.size() - 2));
  if (auto label = vocabulary(name, !had_colon)) return label;
  if (!had_colon || name.empty()) return std::nullopt;
  return SectionLabel{.kind = SectionKind::Custom, .name = std::string(name)};
}

Sheet parse_sheet(std::string_view text) {
  Sheet sheet{.arrangement = {.name = "Default"}};
  std::vector<std::string_view> lines;
  for (const std::string_view typed : qlm_base::split_lines(text)) {
    const std::string_view line = trim_end(typed);
    // Tested before chords, so that a line which could be read either way counts as a heading.
    if (heading(line)) {
      sheet.tagged = true;
    } else if (is_chord_line(line)) {
      sheet.had_chords = true;
      continue;
    }
    // Runs of empty lines shrink to one. Since chord lines are skipped, empty lines on either side
    // of one merge too.
    const bool widens_gap = line.empty() && !lines.empty() && lines.back().empty();
    if (!widens_gap) lines.push_back(line);
  }

  fold_repeats(sheet, sheet.tagged ? headed_sections(lines) : stanzas(lines));
  if (!sheet.tagged) guess_choruses(sheet);
  // Comes after guess_choruses(), so that labels are derived from the final kinds.
  qlm_domain::derive_labels(sheet.sections);
  return sheet;
}

// Unlike parse_sheet(), leaves chord lines among the words and repeats unfolded, and assigns no
// ids itself.
Sections parse_text(std::string_view text) {
  Sections sections = headed_sections(qlm_base::split_lines(text));
  qlm_domain::derive_labels(sections);
  return sections;
}

}  // namespace qlm_import::lyrics
