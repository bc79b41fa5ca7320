/*
 * Keeps a song's sections, arrangements and slide notes consistent. Arrangement steps and notes
 * refer to sections by id, so `normalize` first makes the ids unique, then numbers the labels,
 * raises the id mark and sorts the notes. `set_slide_note` searches by that order and preserves
 * it. `validate` changes nothing and reports the first fault it finds, while `drop_unknown_steps`
 * removes the steps that it would refuse.
 */
#include "core/qlm-domain/song/song.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/enum_names.h"

namespace qlm_domain {
namespace {

constexpr EnumNames<SectionKind, SectionKind::Outro> built_in_names{
    {"Verse", "Chorus", "Bridge", "Pre-Chorus", "Tag", "Intro", "Outro"}};

std::pair<std::uint32_t, std::uint32_t> key_of(const SlideNote& note) {
  return {note.section_id, note.chunk};
}

void give_sections_unique_ids(Song& song) {
  // Starting with 0 makes a section without an id count as a duplicate, so it gets a fresh one.
  std::set<std::uint32_t> taken{0};
  std::vector<LyricSection*> without_id;
  for (LyricSection& section : song.sections) {
    // The first holder keeps its id, so steps and notes that name it still find a section. With no
    // steps and no mark, ids 3, 0, 3 become 3, 4, 5.
    if (!taken.insert(section.id).second) without_id.push_back(&section);
  }
  std::uint32_t fresh = song.next_section_id();
  for (LyricSection* section : without_id) {
    // A song that has used up the highest id wraps round, and must then step over those in use.
    while (!taken.insert(fresh).second) ++fresh;
    section->id = fresh;
  }
}

void settle_notes(std::vector<SlideNote>& notes) {
  // Empty notes go first, or an empty one could win over a written note with the same key.
  std::erase_if(notes, [](const SlideNote& note) { return note.text.empty(); });
  // The sort must be stable: among notes with equal keys, the one stored earliest survives.
  std::ranges::stable_sort(notes, {}, key_of);
  notes.erase(std::ranges::unique(notes, {}, key_of).begin(), notes.end());
}

}  // namespace

std::string SectionLabel::text() const {
  if (kind == SectionKind::Custom) return name;
  const std::string_view word = built_in_names.of(kind);
  return is_numbered_kind() && number != 0 ? fmt::format("{} {}", word, number) : std::string(word);
}

void derive_labels(std::span<LyricSection> sections) {
  // Totals are needed before any number is given, since the first verse must know whether another
  // follows. Verse, Chorus, Verse gives "Verse 1", "Chorus", "Verse 2".
  std::map<SectionKind, std::size_t> totals;
  for (const LyricSection& section : sections) ++totals[section.label.kind];

  std::map<SectionKind, std::size_t> seen;
  for (LyricSection& section : sections) {
    SectionLabel& label = section.label;
    if (!label.is_numbered_kind()) continue;
    // Numbers stop at 255 instead of wrapping to 0, which would mean unnumbered.
    label.number = totals[label.kind] > 1 ? qlm_base::saturating_cast<std::uint8_t>(++seen[label.kind]) : 0;
  }
}

void Song::normalize() {
  give_sections_unique_ids(*this);
  derive_labels(sections);
  // This follows the handing out of ids, so that the mark also covers the new ones.
  raise_section_id_mark();
  settle_notes(slide_notes);
}

std::expected<void, SongError> Song::validate() const {
  for (std::size_t i = 0; i < arrangements.size(); ++i) {
    const auto& steps = arrangements[i].section_ids;
    const auto unknown =
        std::ranges::find_if(steps, [this](std::uint32_t step) { return !position_of(step); });
    if (unknown == steps.end()) continue;
    const std::string path = fmt::format("arrangements[{}].section_ids[{}]", i, unknown - steps.begin());
    return std::unexpected(SongError{
        fmt::format("{} is section {}, and no section of the song has that id", path, *unknown), path});
  }
  // Zero passes even when the song has no arrangements.
  if (default_arrangement != 0 && default_arrangement >= arrangements.size()) {
    return std::unexpected(
        SongError{fmt::format("default_arrangement is {}, and the song has {} arrangements",
                              default_arrangement, arrangements.size()),
                  "default_arrangement"});
  }
  return {};
}

std::uint32_t Song::next_section_id() const {
  std::uint32_t highest = 0;
  for (const LyricSection& section : sections) highest = std::max(highest, section.id);
  for (const Arrangement& arrangement : arrangements) {
    // Steps count too, even unknown ones; otherwise a new section could take the id that a
    // dangling step names and appear in that arrangement.
    for (const std::uint32_t step : arrangement.section_ids) highest = std::max(highest, step);
  }
  // The mark keeps the ids of deleted sections from being reused. At the highest id the sum
  // saturates, so the answer is then an id already in use.
  return std::max(qlm_base::saturating_add(highest, 1), section_id_mark);
}

std::uint32_t Song::raise_section_id_mark() { return section_id_mark = next_section_id(); }

std::optional<std::size_t> Song::position_of(std::uint32_t section_id) const {
  const auto found = std::ranges::find(sections, section_id, &LyricSection::id);
  // Zero finds nothing, even if a section that is not yet normalised has that id.
  if (section_id == 0 || found == sections.end()) return std::nullopt;
  return found - sections.begin();
}

std::size_t Song::drop_unknown_steps() {
  std::size_t dropped = 0;
  for (Arrangement& arrangement : arrangements) {
    dropped +=
        std::erase_if(arrangement.section_ids, [this](std::uint32_t step) { return !position_of(step); });
  }
  return dropped;
}

std::optional<std::string> Song::set_slide_note(std::uint32_t section_id, std::uint32_t chunk,
                                                std::string text) {
  const std::pair wanted{section_id, chunk};
  // The notes must already be sorted. The position found serves both as the match and as the place
  // to insert.
  auto place = std::ranges::lower_bound(slide_notes, wanted, {}, key_of);
  std::optional<std::string> before;
  if (place != slide_notes.end() && key_of(*place) == wanted) {
    before = std::move(place->text);
    // Erasing yields the position of the next note, where the new text goes in without breaking
    // the order.
    place = slide_notes.erase(place);
  }
  if (!text.empty()) slide_notes.insert(place, {section_id, chunk, std::move(text)});
  return before;
}

std::string Song::drawn_note(std::uint32_t section_id, std::uint32_t chunk, std::uint32_t chunks) const {
  // With two chunks, chunk 1 is the last and also gathers notes stored for chunks 2, 3 and beyond.
  const bool is_last = qlm_base::saturating_add(chunk, 1) >= chunks;
  std::vector<std::string_view> texts;
  for (const SlideNote& note : slide_notes) {
    if (note.section_id == section_id && (note.chunk == chunk || (is_last && note.chunk > chunk))) {
      texts.push_back(note.text);
    }
  }
  return qlm_base::join(texts, "\n");
}

}  // namespace qlm_domain
