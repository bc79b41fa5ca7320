/*
 * Carries out edits to a song's structure in place, each answering the op that undoes it. Edits
 * that add, drop or move sections note the old order of ids, change the list, then settle the song
 * so that labels and pinned slides follow. Arrangements name sections by id, so a move leaves them
 * alone, while an insertion adds steps and a removal erases them. Ops taken by plain reference are
 * written back to, so that they hold the sections the song really got.
 */
#include "core/qlm-store/edit/song_ops.h"

#include <algorithm>

#include "core/qlm-base/saturating.h"
#include "core/qlm-store/edit/lists.h"

namespace qlm_store::edit {
namespace {

using SectionIds = std::vector<std::uint32_t>;

SectionIds ids_of(const std::vector<LyricSection>& sections) {
  SectionIds ids;
  for (const LyricSection& section : sections) ids.push_back(section.id);
  return ids;
}

// Zero is never held, even when the list contains it, so a zero step counts as stray in
// check_structure.
bool holds(const SectionIds& ids, std::uint32_t id) {
  return id != 0 && std::ranges::find(ids, id) != ids.end();
}

// Renumbers the labels after the sections, whose ids were `before`, changed order or number. A pinned
// slide names its section by position, so it is moved along, or dropped with its section.
void settle_sections(Song& song, const SectionIds& before) {
  derive_labels(song.sections);
  // Goes from an old position to an id, and from the id to its new position. With old ids 7, 9, 4
  // and section 9 removed, index 2 becomes 1 and index 1 has no answer.
  const auto follow = [&](std::uint32_t index) -> std::optional<std::size_t> {
    if (index < before.size()) return song.position_of(before[index]);
    // A position past the old sections keeps its distance from the end: with 3 sections before and
    // 2 after, 4 becomes 3.
    return index - before.size() + song.sections.size();
  };
  // Dropped first, since the loop below dereferences the answer without a test.
  std::erase_if(song.overrides, [&](const SlideOverride& pinned) { return !follow(pinned.section_index); });
  for (SlideOverride& pinned : song.overrides) {
    pinned.section_index = qlm_base::saturating_cast<std::uint32_t>(*follow(pinned.section_index));
  }
}

SetSections structure_of(const Song& song) { return {song.sections, song.arrangements, song.overrides}; }

// An id that an arrangement still sings is not free even when no section has it: a new section
// under that id would turn up at those steps.
bool is_free(const Song& song, std::uint32_t id) {
  const auto sings = [id](const Arrangement& arrangement) { return holds(arrangement.section_ids, id); };
  return id != 0 && !song.position_of(id) && std::ranges::none_of(song.arrangements, sings);
}

// The new section is sung after the last turn of the section before it. If that one is 5, the
// steps 5, 8, 5, 9 become 5, 8, 5, new, 9. A section put first goes to the front, and an
// arrangement that never sings the one before gets it at the end.
void join_every_arrangement(Song& song, std::uint32_t position, std::uint32_t id) {
  for (Arrangement& arrangement : song.arrangements) {
    SectionIds& steps = arrangement.section_ids;
    auto place = steps.begin();
    if (position > 0) {
      const auto last_sung = std::find(steps.rbegin(), steps.rend(), song.sections[position - 1].id);
      place = last_sung == steps.rend() ? steps.end() : last_sung.base();
    }
    steps.insert(place, id);
  }
}

void check_structure(const Song& song, const SetSections& op) {
  const SectionIds carried = ids_of(op.sections);
  for (std::size_t index = 0; index < op.arrangements.size(); ++index) {
    const SectionIds& steps = op.arrangements[index].section_ids;
    const auto stray = std::ranges::find_if_not(steps, [&](std::uint32_t id) { return holds(carried, id); });
    if (stray != steps.end()) {
      throw EditError::expected(fmt::format("arrangements[{}].section_ids[{}]", index, stray - steps.begin()),
                                "the id of a section the op carries", std::to_string(*stray));
    }
  }
  // Index 0 is accepted with no arrangements at all, hence the floor of 1. With two arrangements,
  // a default of 2 throws.
  if (song.default_arrangement >= std::max<std::size_t>(op.arrangements.size(), 1)) {
    throw EditError::expected(
        "arrangements",
        fmt::format("an arrangement at default_arrangement {}, which the op does not set",
                    song.default_arrangement),
        fmt::format("{} arrangements", op.arrangements.size()));
  }
}

Arrangement resolved(const Song& song, const Arrangement& given, bool by_position) {
  Arrangement arrangement{given.name};
  for (const std::uint32_t entry : given.section_ids) {
    // Each accepted entry adds one id, so the count so far is the index of the entry being read.
    const std::string field = fmt::format("arrangement.section_ids[{}]", arrangement.section_ids.size());
    if (by_position) {
      check_entry(field, entry, song.sections.size());
    } else if (entry == 0 || !song.position_of(entry)) {
      throw EditError::expected(field, "the id of a section of this song", std::to_string(entry));
    }
    arrangement.section_ids.push_back(by_position ? song.sections[entry].id : entry);
  }
  return arrangement;
}

}  // namespace

EditOp carry_out(Song& song, const SetSectionLines& op) {
  LyricSection& section = entry_at(song.sections, op.section_index, "section_index");
  return SetSectionLines{op.section_index, std::exchange(section.lines, op.lines)};
}

EditOp carry_out(Song& song, InsertSection& op) {
  // Checked before anything changes, as the arrangements are altered ahead of the sections and
  // look up the section at one less than this index.
  check_insertion("section_index", op.section_index, song.sections.size());
  const SectionIds before = ids_of(song.sections);
  // A free id is kept, so the same op carried out again brings back the same id. Otherwise the
  // fresh one is stored in the op.
  if (!is_free(song, op.section.id)) op.section.id = song.next_section_id();
  join_every_arrangement(song, op.section_index, op.section.id);
  insert_entry(song.sections, op.section_index, "section_index", op.section);
  settle_sections(song, before);
  song.raise_section_id_mark();
  return RemoveSection{op.section_index};
}

EditOp carry_out(Song& song, const RemoveSection& op) {
  // Taken whole before the removal. Inserting the section again would give each arrangement one
  // step, and could not bring back repeated steps or dropped overrides.
  SetSections inverse = structure_of(song);
  const LyricSection removed = take_entry(song.sections, op.section_index, "section_index");
  for (Arrangement& arrangement : song.arrangements) std::erase(arrangement.section_ids, removed.id);
  settle_sections(song, ids_of(inverse.sections));
  return inverse;
}

EditOp carry_out(Song& song, const MoveSection& op) {
  const SectionIds before = ids_of(song.sections);
  move_entry(song.sections, op.from_index, op.to_index);
  settle_sections(song, before);
  return MoveSection{op.to_index, op.from_index};
}

EditOp carry_out(Song& song, SetSections& op) {
  // An op with overrides, as the inverses built here have, puts back a structure as given and
  // skips this check.
  if (!op.restored_overrides) check_structure(song, op);
  // Normalized in a scratch song that starts from this song's id mark, so the song is untouched
  // until the result is ready.
  Song given{
      .sections = op.sections, .arrangements = op.arrangements, .section_id_mark = song.section_id_mark};
  given.normalize();
  // Copied before the next statement moves the sections out.
  op.sections = given.sections;

  SetSections inverse{std::exchange(song.sections, std::move(given.sections)),
                      std::exchange(song.arrangements, std::move(given.arrangements)), song.overrides};
  song.section_id_mark = given.section_id_mark;
  // Restored overrides already match the restored positions, so they must not be renumbered again.
  if (op.restored_overrides) {
    song.overrides = *op.restored_overrides;
  } else {
    settle_sections(song, ids_of(inverse.sections));
  }
  return inverse;
}

EditOp carry_out(Song& song, const SetArrangement& op) {
  // Resolved first, so a bad entry throws while the song is still unchanged.
  Arrangement given = resolved(song, op.arrangement, op.by_position);
  Arrangement& held = entry_at(song.arrangements, op.arrangement_index, "arrangement_index");
  return SetArrangement{op.arrangement_index, std::exchange(held, std::move(given))};
}

EditOp carry_out(Song& song, const InsertArrangement& op) {
  insert_entry(song.arrangements, op.arrangement_index, "arrangement_index",
               resolved(song, op.arrangement, op.by_position));
  return RemoveArrangement{op.arrangement_index};
}

EditOp carry_out(Song& song, const RemoveArrangement& op) {
  return InsertArrangement{op.arrangement_index,
                           take_entry(song.arrangements, op.arrangement_index, "arrangement_index")};
}

}  // namespace qlm_store::edit
