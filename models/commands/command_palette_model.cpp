/*
 * Keeps what the palette shows in step with what is typed, and turns the operator's choice into an
 * action. A change of query or scope ends in rebuild, which refills the groups and resets the
 * selection. The selection is one index running through the rows of all the groups; selectedRow
 * turns it back into a row. Stage mode borrows the same query as message text: the groups stay
 * empty, and Return goes to the composer.
 */
#include "models/commands/command_palette_model.h"

#include <algorithm>
#include <utility>

#include "models/live/readouts/stage_message_text.h"
#include "platform/strings.h"

namespace qlm {

using Palette::Group;
using Palette::Row;
using Palette::Scope;

void CommandPaletteModel::open() {
  // Assigned directly because setScope ignores calls in stage mode, which may still be on here.
  // leaveStageMode then rebuilds once, with the scope and the empty query both in place.
  scope = Scope::all;
  leaveStageMode();
  isOpen = true;
}

void CommandPaletteModel::openStage() {
  isStageMode = true;
  stage.setHold(0);
  query = {};
  rebuild();
  isOpen = true;
}

void CommandPaletteModel::leaveStageMode() {
  isStageMode = false;
  setQuery({});
}

void CommandPaletteModel::setQuery(const QString& text) {
  query = text;
  stage.refusal = std::nullopt;
  rebuild();
}

void CommandPaletteModel::setScope(Scope chosen) {
  if (isStageMode()) return;
  scope = chosen;
  rebuild();
}

void CommandPaletteModel::cycle(int step) {
  if (isStageMode()) return stage.setHold(stage.holdIndex() + step);
  constexpr int count = Palette::scopeCount;
  // Wraps both ways. % keeps the sign, so a step of -1 from scope 0 gives -1, and adding count
  // turns that into count - 1, the last scope.
  setScope(Scope(((std::to_underlying(scope()) + step) % count + count) % count));
}

void CommandPaletteModel::rebuild() {
  const QString typed = query->trimmed();
  if (isStageMode()) {
    groups = {};
  } else {
    groups = typed.isEmpty() ? Palette::browse(sources, scope(), recents_())
                             : Palette::search(sources, typed, scope());
  }
  // Typed text preselects the first row, so Return works at once; browsing selects nothing until
  // the operator moves.
  selection = !typed.isEmpty() && rowCount() > 0 ? 0 : -1;
  isSelectionChosen = false;
}

void CommandPaletteModel::choose(int index) {
  // The lower bound goes first so that an empty list ends at -1: with no rows, max gives 0 and
  // min(0, -1) gives -1. With 5 rows, 7 becomes 4.
  selection = std::min(std::max(index, 0), rowCount() - 1);
  isSelectionChosen = selection() >= 0;
}

void CommandPaletteModel::moveDown() {
  // The strip of tiles counts as one line: with 4 tiles, moving down from tile 1 goes to index 4,
  // the first row beneath.
  const bool isOnTile = selection() >= 0 && selection() < tileCount();
  choose(isOnTile ? tileCount() : selection() + 1);
}

void CommandPaletteModel::moveUp() {
  const bool isBelowTiles = tileCount() > 0 && selection() >= tileCount();
  choose(isBelowTiles ? 0 : selection() - 1);
}

bool CommandPaletteModel::moveAcross(int step) {
  if (selection() < 0 || selection() >= tileCount()) return false;
  selection = std::clamp(selection() + step, 0, tileCount() - 1);
  return true;
}

void CommandPaletteModel::activate(Row row, Palette::Modifier modifier) {
  if (std::holds_alternative<Palette::StageMessage>(row.action)) return openStage();
  // Erasing the same id first keeps a row from being listed twice. With a, b, c, d kept,
  // activating c gives c, a, b, d, and a new e gives e, a, b, c.
  recents_.update([&](std::vector<Row>& recents) {
    std::erase_if(recents, [&](const Row& recent) { return recent.id == row.id; });
    recents.insert(recents.begin(), row);
    recents.resize(std::min(recents.size(), recentsKept));
  });
  close();
  if (onAction) onAction(Palette::actionOf(row, modifier));
}

void CommandPaletteModel::submit(Palette::Modifier modifier) {
  if (isStageMode()) return sendStageMessage(query());
  if (const Row* row = selectedRow()) activate(*row, modifier);
}

void CommandPaletteModel::sendStageMessage(const QString& text) {
  if (stage.send(text)) close();
}

bool CommandPaletteModel::spaceFlips() const {
  const Row* row = selectedRow();
  return isSelectionChosen() && row && row->setting() && row->setting()->isOn.has_value();
}

bool CommandPaletteModel::pressSpace() {
  if (!spaceFlips()) return false;
  // A copy, because rebuild replaces the groups that selectedRow points into, while row.id is
  // still needed afterwards.
  const Row row = *selectedRow();
  const QString& id = row.setting()->id;
  const auto source = std::ranges::find_if(sources.settings, [&](const Palette::SettingsSource& candidate) {
    return std::ranges::count(candidate.rows(), id, &SettingsSearchRow::id) > 0;
  });
  if (source == sources.settings.end()) return false;

  const std::optional<QString> refusal = source->flip(id);
  // rebuild resets the selection and would overwrite a refusal, so the index is saved before it
  // and the refusal is written after it.
  const int index = selection();
  rebuild();
  choose(index);
  if (refusal) showRefusal(row.id, *refusal);
  return true;
}

void CommandPaletteModel::showRefusal(const QString& rowId, const QString& words) {
  groups.update([&](std::vector<Group>& shown) {
    for (Group& group : shown) {
      const auto row = std::ranges::find(group.rows, rowId, &Row::id);
      if (row != group.rows.end()) row->detail = words;
    }
  });
}

int CommandPaletteModel::rowCount() const {
  int count = 0;
  for (const Group& group : groups()) count += static_cast<int>(group.rows.size());
  return count;
}

int CommandPaletteModel::tileCount() const {
  return !groups->empty() && groups->front().isStrip ? static_cast<int>(groups->front().rows.size()) : 0;
}

const Row* CommandPaletteModel::selectedRow() const {
  // With groups of 4 and 3 rows, index 5 passes the first group, becomes 1, and picks the second
  // group's second row. The pointer holds only until the groups change.
  std::ptrdiff_t index = selection();
  if (index < 0) return nullptr;
  for (const Group& group : groups()) {
    if (index < std::ssize(group.rows)) return &group.rows[index];
    index -= std::ssize(group.rows);
  }
  return nullptr;
}

bool CommandPaletteModel::isRowOn(const Row& row) const {
  return row.command() && isOn && isOn(*row.command());
}

QString CommandPaletteModel::prompt() const {
  return isStageMode() ? "Message for the stage display, e.g. “Two more times”" : searchPrompt;
}

QString CommandPaletteModel::emptyNotice() const {
  const QString typed = query->trimmed();
  if (isStageMode()) return {};
  if (!typed.isEmpty()) {
    return groups->empty()
               ? qformat("Nothing matches “{}”. Try a passage (jn 3:16), a song, or “black”.", typed)
               : "";
  }
  const bool isFresh = scope() == Scope::all && recents_->empty();
  return isFresh ? "Type a passage, a song, something in the playlist, or what the screens should do." : "";
}

std::vector<Palette::Verb> CommandPaletteModel::verbs() const {
  if (isStageMode()) return {{chordCaption(QlmKey::enter), StageMessageComposer::sendVerb}};
  const Row* row = selectedRow();
  return row ? Palette::verbsOf(*row, isRowOn(*row), spaceFlips()) : std::vector<Palette::Verb>();
}

Palette::Preview CommandPaletteModel::preview() const {
  if (isStageMode()) {
    // Spaces alone count as nothing typed and show the note instead of a blank quotation.
    return {StageMessageComposer::title,
            query->trimmed().isEmpty() ? StageMessageComposer::note : StageMessageText::quoted(query())};
  }
  if (const Row* row = selectedRow()) return Palette::previewOf(*row, isRowOn(*row));
  return {.detail = "↑ ↓ to choose. The preview shows here before anything goes on air."};
}

}  // namespace qlm
