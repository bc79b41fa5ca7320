/*
 * Turns a song's sections into text, and an edited text back into sections that keep their ids.
 * The way back parses the text into sections without ids, then fills the ids in three passes: by
 * shared lines, by order among sections of the same kind, and last by minting new ones. Each pass
 * fills only ids that are still 0, so the order of the passes decides which match wins.
 * Arrangements are adjusted at the end, since they refer to sections by id.
 */
#include "core/qlm-import/song_text.h"

#include <algorithm>
#include <iterator>
#include <ranges>
#include <tuple>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-import/lyric_sheet.h"

namespace qlm_import::lyrics {
namespace {

using qlm_domain::Arrangement;
using qlm_domain::LyricSection;
using qlm_domain::SectionLabel;
using qlm_domain::Song;
using Sections = std::vector<LyricSection>;
using SortedLines = std::vector<std::string_view>;

// The colon after the brackets keeps a custom name as it is: "[Hook]:" reads back as Hook, while
// "[Hook]" reads as Chorus. Other labels are written without their number, which a heading does
// not carry.
std::string heading_line(SectionLabel label) {
  if (label.kind == qlm_domain::SectionKind::Custom) return "[" + label.name + "]:";
  label.number = 0;
  return label.text();
}

bool holds_id(const Sections& sections, std::uint32_t id) {
  return std::ranges::find(sections, id, &LyricSection::id) != sections.end();
}

// The views point into the strings of `sections`, which must outlive the result. The sorting is
// what set_intersection needs.
std::vector<SortedLines> sorted_lines_of(const Sections& sections) {
  std::vector<SortedLines> all;
  for (const LyricSection& section : sections) {
    SortedLines& lines = all.emplace_back(section.lines.begin(), section.lines.end());
    std::erase_if(lines, qlm_base::is_blank);
    std::ranges::sort(lines);
  }
  return all;
}

// Pairs each new section with the old one that shares most of its lines, surest pairs first.
void inherit_by_lines(Sections& fresh, const Sections& old) {
  struct Candidate {
    std::size_t shared_lines;
    bool same_kind;
    LyricSection* heir;
    std::uint32_t id;
  };
  const auto fresh_lines = sorted_lines_of(fresh);
  const auto old_lines = sorted_lines_of(old);
  std::vector<Candidate> candidates;
  for (std::size_t n = 0; n < fresh.size(); ++n) {
    for (std::size_t o = 0; o < old.size(); ++o) {
      SortedLines shared;
      std::ranges::set_intersection(fresh_lines[n], old_lines[o], std::back_inserter(shared));
      if (shared.empty() || old[o].id == 0) continue;
      candidates.push_back({shared.size(), same_kind(fresh[n].label, old[o].label), &fresh[n], old[o].id});
    }
  }
  // The count comes before the kind: three shared lines beat two under the same heading. Equal
  // pairs stay in the order of the text.
  std::ranges::stable_sort(candidates, std::greater{}, [](const Candidate& each) {
    return std::pair(each.shared_lines, each.same_kind);
  });
  for (const Candidate& candidate : candidates) {
    // An heir takes its first free id and an id goes to one heir, so two copies of a verse cannot
    // both claim it.
    if (candidate.heir->id == 0 && !holds_id(fresh, candidate.id)) candidate.heir->id = candidate.id;
  }
}

// Sections that were rewritten whole pair up in order, where a kind has as many left on each side.
void inherit_by_position(Sections& fresh, const Sections& old) {
  for (const LyricSection& section : fresh) {
    if (section.id != 0) continue;
    std::vector<LyricSection*> heirs;
    std::vector<std::uint32_t> free_ids;
    for (LyricSection& each : fresh) {
      if (each.id == 0 && same_kind(each.label, section.label)) heirs.push_back(&each);
    }
    for (const LyricSection& each : old) {
      if (each.id == 0 || !same_kind(each.label, section.label)) continue;
      if (!holds_id(fresh, each.id)) free_ids.push_back(each.id);
    }
    // With unequal counts there is no telling which section went: one rewritten verse against the
    // free ids 1 and 3 gets neither.
    if (heirs.size() != free_ids.size()) continue;
    for (std::size_t i = 0; i < heirs.size(); ++i) heirs[i]->id = free_ids[i];
  }
}

void mint_missing_ids(Sections& fresh, const Song& song) {
  std::uint32_t next = song.next_section_id();
  for (LyricSection& section : fresh) {
    if (section.id == 0) section.id = std::exchange(next, qlm_base::saturating_add(next, 1));
  }
}

void follow_sections(Arrangement& arrangement, const Sections& fresh, const Sections& old) {
  std::vector<std::uint32_t>& steps = arrangement.section_ids;
  std::erase_if(steps, [&](std::uint32_t id) { return !holds_id(fresh, id); });
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    // Known sections are not added, so an arrangement that left one out still does.
    if (holds_id(old, fresh[i].id)) continue;
    auto place = steps.begin();
    if (i > 0) {
      // Searching backwards finds the last place, and base() is the position just after it: with
      // steps 1 2 3 2, a new 9 that follows section 2 gives 1 2 3 2 9.
      const auto predecessor = std::find(steps.rbegin(), steps.rend(), fresh[i - 1].id);
      place = predecessor == steps.rend() ? steps.end() : predecessor.base();
    }
    steps.insert(place, fresh[i].id);
  }
}

}  // namespace

std::string render(std::span<const LyricSection> sections) {
  std::string text;
  for (const LyricSection& section : sections) {
    if (!text.empty()) text += "\n\n";
    text += heading_line(section.label);
    for (const std::string& line : section.lines) text.append("\n").append(line);
  }
  return text;
}

SongStructure reconcile(const Song& song, std::string_view text) {
  SongStructure structure{parse_text(text), song.arrangements};
  inherit_by_lines(structure.sections, song.sections);
  inherit_by_position(structure.sections, song.sections);
  mint_missing_ids(structure.sections, song);
  for (Arrangement& arrangement : structure.arrangements) {
    follow_sections(arrangement, structure.sections, song.sections);
  }
  return structure;
}

std::optional<SongStructure> text_edit(const Song& song, std::string_view text) {
  SongStructure structure = reconcile(song, text);
  if (structure.sections == song.sections && structure.arrangements == song.arrangements) return std::nullopt;
  return structure;
}

}  // namespace qlm_import::lyrics
