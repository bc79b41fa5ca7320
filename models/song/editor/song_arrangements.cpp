/*
 * Edits a song's arrangements, and the steps of the selected one, through the song editor. A
 * change is handed to the editor's apply in two forms that must agree: the operations for the
 * engine, and a function that makes the same change on a song. The step commands work on a plain
 * list of section indexes and pass the new list to setOrder, which replaces the whole arrangement.
 * The selection and the step cursor are plain indexes, so they are moved by hand, and only after
 * apply has accepted the edit.
 */
#include "models/song/editor/song_arrangements.h"

#include <algorithm>

#include "models/song/editor/song_edit.h"
#include "models/song/editor/song_editor_view_model.h"
#include "models/song/song_texts.h"

namespace qlm {
namespace {

QString displayName(const pb::Arrangement& arrangement) {
  return arrangement.name().empty() ? "Untitled arrangement" : qs(arrangement.name());
}

// Without an arrangement there is no title, which tells the caller that the command has nothing to
// act on.
std::optional<QString> commandTitle(const char* verb, const pb::Arrangement* arrangement) {
  if (!arrangement) return std::nullopt;
  return qformat("{} “{}”", verb, arrangement->name());
}

std::vector<int> orderOf(const pb::Arrangement& arrangement) {
  return {arrangement.sequence().begin(), arrangement.sequence().end()};
}

// Steps that name no section are dropped.
pb::Arrangement arrangementOf(const pb::Song& song, const QString& name, const std::vector<int>& order) {
  pb::Arrangement made;
  made.set_name(utf8(name));
  for (const int section : order) {
    if (!isIndexOf(section, song.sections())) continue;
    // The step and its section's id are added together, so both lists stay the same length and
    // match by position.
    made.add_sequence(section);
    made.add_section_ids(song.sections(section).id());
  }
  return made;
}

// The engine keeps the sections' ids, and derives their positions itself.
void fill(auto& op, int index, pb::Arrangement arrangement) {
  // Clears the copy taken by value. The caller's arrangement keeps its steps, which the change on
  // the song still needs.
  arrangement.clear_sequence();
  op.set_arrangement_index(index);
  *op.mutable_arrangement() = std::move(arrangement);
}

// The engine leaves the default's index alone when arrangements come and go, so the same edit mends it.
std::vector<pb::EditOp> withDefault(std::vector<pb::EditOp> ops, const pb::Song& song, std::uint32_t index) {
  // Compares with the default before the edit, and goes last because the index counts in the list
  // as the earlier operations leave it. Adding a third arrangement to a song whose default is 0
  // therefore appends index 2.
  if (index != song.default_arrangement()) ops.push_back(setPropertyOp("default_arrangement", index));
  return ops;
}

}  // namespace

// The wide index takes both a signed selection and the song's unsigned default without wrapping.
// The pointer leads into the song itself, so do not keep it across an edit.
const pb::Arrangement* SongArrangements::at(qint64 index) const {
  const auto& all = editor_.song->arrangements();
  return isIndexOf(index, all) ? &all[int(index)] : nullptr;
}

const pb::Arrangement* SongArrangements::selected() const { return at(selectedArrangementIndex()); }

const pb::Arrangement* SongArrangements::defaultArrangement() const {
  return at(editor_.song->default_arrangement());
}

// Compares addresses, which works because both come from at(). The first test matters: with no
// selection and no valid default, two nulls would count as equal.
bool SongArrangements::selectedIsDefault() const { return selected() && selected() == defaultArrangement(); }

QString SongArrangements::selectedArrangementName() const {
  return selected() ? displayName(*selected()) : "No arrangement";
}

std::optional<QString> SongArrangements::duplicateArrangementTitle() const {
  return commandTitle("Duplicate", selected());
}

std::optional<QString> SongArrangements::removeArrangementTitle() const {
  return commandTitle("Remove", selected());
}

std::vector<ArrangementMenuEntry> SongArrangements::menu() const {
  std::vector<ArrangementMenuEntry> entries;
  // The loop must bind by reference, since the default is recognised by its address in the song.
  for (int index = 0; const auto& arrangement : editor_.song->arrangements()) {
    entries.push_back({index++, displayName(arrangement),
                       SongSectionNumbering::shortMarks(arrangement, editor_.song->sections()).join(u' '),
                       &arrangement == defaultArrangement()});
  }
  return entries;
}

std::vector<ArrangementChip> SongArrangements::chips() const {
  return selected() ? arrangementChips(editor_.song(), *selected()) : std::vector<ArrangementChip>();
}

std::vector<ArrangementSectionChoice> SongArrangements::sectionChoices() const {
  const auto& sections = editor_.song->sections();
  std::vector<ArrangementSectionChoice> choices;
  for (int index = 0; const auto& heading : SongSectionNumbering::headings(sections)) {
    choices.push_back({index, heading.text(), heading.shortText(), firstLine(sections[index])});
    ++index;
  }
  return choices;
}

std::vector<int> SongArrangements::order() const { return selected() ? orderOf(*selected()) : std::vector<int>(); }

// Without a selected arrangement no section counts as unsung.
bool SongArrangements::sectionIsUnsung(int section) const {
  return selected() && std::ranges::count(order(), section) == 0;
}

QString SongArrangements::sectionMeta(int section) const {
  if (!isIndexOf(section, editor_.song->sections())) return {};
  return SongPage::sectionMeta(SongPage::slideCount(linesOf(editor_.song->sections(section))),
                               int(std::ranges::count(order(), section)));
}

bool SongArrangements::selectArrangement(int index) {
  if (!at(index)) return false;
  selectedArrangementIndex = index;
  return true;
}

bool SongArrangements::setDefaultArrangement(int index) {
  // A default index that names no arrangement gives null here, so choosing any existing
  // arrangement then goes through. Choosing the present default makes no edit and answers false.
  return at(index) && at(index) != defaultArrangement() &&
         editor_.apply({.ops = withDefault({}, editor_.song(), index),
                        .label = "Set default arrangement",
                        .change = [index](pb::Song& song) { song.set_default_arrangement(index); }});
}

// The selection moves first and stays moved even when the answer is false, as it is for an
// arrangement that already is the default.
bool SongArrangements::chooseArrangement(int index) {
  return selectArrangement(index) && setDefaultArrangement(index);
}

// Holds the index inside the list: a default of 5 among three arrangements selects 2. An empty
// list gives 0, for which selected() is null.
void SongArrangements::selectDefault() {
  const auto last = std::max(editor_.song->arrangements_size() - 1, 0);
  selectedArrangementIndex = int(std::min<qint64>(editor_.song->default_arrangement(), last));
}

// Appends, so the new index is the count before the edit. The new arrangement becomes both the
// default and the selected one.
bool SongArrangements::insertArrangement(const QString& name, const std::vector<int>& order,
                                         const QString& label, const QString& coalesceKey) {
  const auto arrangement = arrangementOf(editor_.song(), name, order);
  const int index = editor_.song->arrangements_size();
  pb::EditOp op;
  fill(*op.mutable_insert_arrangement(), index, arrangement);
  // Borrows the locals by reference, so this function must not be run after the call has returned.
  const auto change = [&](pb::Song& song) {
    *song.add_arrangements() = arrangement;
    song.set_default_arrangement(index);
  };
  return editor_.apply({withDefault({op}, editor_.song(), index), label, coalesceKey, change}) &&
         selectArrangement(index);
}

bool SongArrangements::addNumbered(const std::vector<int>& order) {
  return insertArrangement(qformat("Arrangement {}", editor_.song->arrangements_size() + 1), order, addLabel);
}

bool SongArrangements::duplicateSelectedArrangement() {
  return selected() && insertArrangement(qs(selected()->name()) + " copy", order(), "Duplicate arrangement");
}

bool SongArrangements::removeArrangement(int index) {
  if (!at(index)) return false;
  // The count is taken before the edit, because the remapping rule expects the length before the
  // removal. It serves the default and the selection alike: with three arrangements, removing
  // index 0 turns 2 into 1.
  const auto remapped = [index, count = editor_.song->arrangements_size()](int current) {
    return SongArrangementRemap::indexAfterRemoving(index, count, current);
  };
  const int newDefault = remapped(int(editor_.song->default_arrangement()));
  pb::EditOp op;
  op.mutable_remove_arrangement()->set_arrangement_index(index);
  const auto change = [&](pb::Song& song) {
    song.mutable_arrangements()->DeleteSubrange(index, 1);
    song.set_default_arrangement(newDefault);
  };
  if (!editor_.apply({withDefault({op}, editor_.song(), newDefault), "Remove arrangement", {}, change})) return false;
  // Runs after the edit was accepted, so a refused removal leaves the selection where it was.
  selectedArrangementIndex = remapped(selectedArrangementIndex());
  return true;
}

// A blank name, or one that is the same after trimming, makes no edit and so no undo step.
bool SongArrangements::renameArrangement(int index, const QString& name) {
  const QString trimmed = name.trimmed();
  return at(index) && !trimmed.isEmpty() && trimmed != qs(at(index)->name()) &&
         replace(index, arrangementOf(editor_.song(), trimmed, orderOf(*at(index))), "Rename arrangement");
}

// The index must name an existing arrangement, because the change writes straight to that place in
// the list.
bool SongArrangements::replace(int index, const pb::Arrangement& arrangement, const QString& label) {
  pb::EditOp op;
  fill(*op.mutable_set_arrangement(), index, arrangement);
  return editor_.apply({{op}, label, {}, [&](pb::Song& song) { *song.mutable_arrangements(index) = arrangement; }});
}

// The same order again makes no edit and answers false. Other steps need a selected arrangement,
// since its name is read. The step commands see to that by checking a position against order(),
// which is empty without a selection, or by testing selected().
bool SongArrangements::setOrder(const std::vector<int>& steps) {
  return steps != order() && replace(selectedArrangementIndex(),
                                     arrangementOf(editor_.song(), qs(selected()->name()), steps),
                                     "Reorder arrangement");
}

std::optional<int> SongArrangements::cursorTokenPosition() const {
  const auto section = editor_.focusedSection();
  const auto steps = order();
  // The placed cursor counts only while it stands on the focused section; otherwise the section's
  // first step takes over. With steps 0, 1, 0 and the cursor at 2, focus on section 0 gives 2, and
  // focus on section 1 gives 1.
  if (const auto placed = cursorToken(); placed && isIndexOf(*placed, steps) && steps[*placed] == section)
    return placed;
  const auto first = std::ranges::find(steps, section.value_or(-1));
  return first == steps.end() ? std::nullopt : std::optional(int(first - steps.begin()));
}

ArrangementTokenMark SongArrangements::tokenMark(int position) const {
  const auto steps = order();
  if (!isIndexOf(position, steps) || steps[position] != editor_.focusedSection()) return ArrangementTokenMark::none;
  return position == cursorTokenPosition() ? ArrangementTokenMark::cursor : ArrangementTokenMark::sameSection;
}

void SongArrangements::placeCursor(int position) {
  const auto steps = order();
  if (!isIndexOf(position, steps)) return;
  // Set before the focus moves, so that whatever the focus change sets off finds the exact step,
  // not the first one of that section.
  cursorToken = position;
  editor_.focusSection(steps[position]);
  editor_.lyrics.revealSection(steps[position], false);
}

// Answers where the cursor stands afterwards, or none when nothing was done. Focus keys stop at
// the ends, so focusPrevious at 0 answers 0, while movePrevious at 0 fails and answers none.
std::optional<int> SongArrangements::performTokenKey(ArrangementTokenKey key, int position) {
  const int last = int(order().size()) - 1;
  if (position < 0 || position > last) return std::nullopt;
  const auto goTo = [this, last](int wanted) {
    placeCursor(std::clamp(wanted, 0, last));
    return true;
  };
  const bool applied = [&] {
    switch (key) {
      using enum ArrangementTokenKey;
      case focusPrevious: return goTo(position - 1);
      case focusNext: return goTo(position + 1);
      case jump: return goTo(position);
      case movePrevious: return moveToken(position, position - 1);
      case moveNext: return moveToken(position, position + 1);
      case duplicate: return duplicateToken(position);
      case remove: return removeToken(position);
    }
    std::unreachable();
  }();
  return applied ? cursorToken() : std::nullopt;
}

bool SongArrangements::appendToken(int section) {
  if (!isIndexOf(section, editor_.song->sections())) return false;
  auto steps = order();
  steps.push_back(section);
  // With nothing selected, order() is empty, so the section becomes the single step of a new
  // arrangement.
  return selected() ? setOrder(steps) : addNumbered(steps);
}

bool SongArrangements::moveToken(int from, int to) {
  const auto steps = order();
  // `to` is checked here because preview would clamp it and move the step anyway. Swapping two
  // neighbours of the same section leaves the order unchanged, so that counts as no move.
  if (!isIndexOf(to, steps) || !setOrder(ArrangementChipDrag::preview(steps, from, to))) return false;
  cursorToken = to;
  return true;
}

bool SongArrangements::duplicateToken(int position) {
  auto steps = order();
  if (!isIndexOf(position, steps)) return false;
  const int section = steps[position];
  steps.insert(steps.begin() + position, section);
  if (!setOrder(steps)) return false;
  // The cursor goes to the second of the pair: duplicating position 0 of 0, 1 gives 0, 0, 1 with
  // the cursor at 1.
  cursorToken = position + 1;
  return true;
}

bool SongArrangements::removeToken(int position) {
  auto steps = order();
  if (!isIndexOf(position, steps)) return false;
  steps.erase(steps.begin() + position);
  if (!setOrder(steps)) return false;
  // Cleared first because placeCursor does nothing once the last step is gone, and the old
  // position would remain. Otherwise the cursor takes the step that moved up, or the new last one:
  // removing position 2 of three puts it at 1.
  cursorToken = std::nullopt;
  placeCursor(std::min(position, int(steps.size()) - 1));
  return true;
}

}  // namespace qlm
