#include "app/service/service_list_outline.h"

#include <QScopedValueRollback>

#include "app/kit/kit.h"
#include "app/kit/view/claimed_keys.h"
#include "app/service/service_list_drops.h"
#include "app/service/service_list_hooks.h"
#include "app/service/service_list_menus.h"
#include "app/service/service_row_painter.h"
#include "models/assistant/ui_elements.h"
#include "models/live/live_model.h"
#include "models/service/row_texts.h"
#include "platform/key_chord.h"
#include "platform/main_queue.h"

namespace qlm {
namespace {

using namespace ui;
using Row = ServiceListRowNode;
using Section = ServiceListSectionNode;

QString idOf(int itemIndex) { return QlmUiElement::consolePlaylistItem(QString::number(itemIndex)); }

// Two empty sections may share a name and a first row, but never their place in the stored list.
QString keyOf(const Section& section) {
  return qformat("{}/{}/{}", section.groupPath.join('/'), section.firstRow,
                 fmt::join(section.authoredPath.value_or(IndexPath()), "."));
}

ItemInfo describe(const ServiceRowPainter& painter, const Row& row) {
  if (const auto* section = std::get_if<Section>(&row)) {
    return {.key = keyOf(*section),
            .id = qformat("service-list-section-{}", section->firstRow),
            .label = section->name(),
            .height = ServiceRowPainter::sectionRowHeight,
            .isSelectable = false};
  }
  const ServiceListItemNode& item = *std::get<ServiceItem>(row);
  return {.id = idOf(item.itemIndex),
          .label = ServiceRowText::title(item),
          .value = painter.badgeOf(item),
          .isSelected = painter.isSelected(item.itemIndex)};
}

void select(LiveModel& live, const ServiceListHooks& hooks, const std::vector<Row>& picked) {
  RowSet rows;
  for (const Row& row : picked) rows.insert(std::get<ServiceItem>(row)->itemIndex);
  live.selection.select(rows);
  if (rows.size() == 1 && hooks.onRowSelected) hooks.onRowSelected(*rows.begin());
  if (rows.empty() && hooks.onSelectionCleared) hooks.onSelectionCleared();
}

// The list takes the model's new rows on the next turn, and only then has a row to act on.
void onceRowsAreShown(ItemView* list, Action action) {
  postToMain(list, [action = std::move(action)] {
    flushWatches();
    action();
  });
}

void beginRenaming(ItemView* list, LiveModel& live, const Section& section) {
  list->revealItem(keyOf(section));
  list->beginRename(keyOf(section), section.name(), [&live, ref = section.ref()](std::optional<QString> name) {
    if (name) live.editor.renameSection(ref, *name);
  });
}

// The first click of a double click has folded the section, so the second folds it back.
void activate(ItemView* list, LiveModel& live, const Row& row) {
  if (const auto* section = std::get_if<Section>(&row)) {
    live.outline.toggleSection(*section);
    onceRowsAreShown(list, [list, &live, section = *section] { beginRenaming(list, live, section); });
  } else {
    live.transport.trigger(*std::get<ServiceItem>(row));
  }
}

bool handleKey(ServiceListEditor& editor, const QKeyEvent& key) {
  if (isKey(key, Qt::Key_Up, Qt::AltModifier)) return editor.stepSelection(ServiceListStep::up);
  if (isKey(key, Qt::Key_Down, Qt::AltModifier)) return editor.stepSelection(ServiceListStep::down);
  if (isKey(key, Qt::Key_Delete) || isKey(key, Qt::Key_Backspace)) return editor.removeSelectedRows();
  if (chordOf(key) == newSectionChord) return editor.addSection();
  // Only a double click fires a row: Return must never put something on air by accident.
  return isKey(key, Qt::Key_Return);
}

// Scrolls to the cue on air and to added rows, and starts naming a new section.
void followModel(ItemView* list, LiveModel& live) {
  const auto isRevealing = std::make_shared<bool>(false);
  const auto reveal = [list, isRevealing](int itemIndex) {
    const QScopedValueRollback byItself(*isRevealing, true);
    list->revealItem(idOf(itemIndex));
  };
  list->position().onChange(list, [&live, isRevealing] {
    if (!*isRevealing) live.outline.operatorScrolled();
  });

  live.state.current.onChange(list, [=, &live] {
    onceRowsAreShown(list, [=, &live] {
      const auto cue = live.outline.onAirRow();
      const int index = cue ? list->indexOf(idOf(cue->itemIndex)) : -1;
      if (index < 0) return;
      const bool isVisible = list->rect().contains(list->rectOf(index));
      if (live.outline.shouldScrollCurrentIntoView(isVisible)) reveal(cue->itemIndex);
    });
  });
  live.selection.lastAdded.onChange(list, [=](const std::optional<AddedRows>& added) {
    if (!added) return;
    onceRowsAreShown(list, [reveal, added = *added] {
      reveal(added.first + added.count - 1);
      reveal(added.first);
    });
  });
  live.outline.serviceRows.onChange(list, [list, &live] {
    onceRowsAreShown(list, [list, &live] {
      if (const auto section = live.editor.takeSectionAwaitingName()) beginRenaming(list, live, *section);
    });
  });
}

}  // namespace

void undoInServiceList(LiveModel& live, const ServiceListHooks& hooks) {
  if (!hooks.undoFirst || !hooks.undoFirst()) live.editor.undo();
}

View serviceListOutline(LiveModel& live, const ServiceRowPainter& painter, const ServiceListHooks& hooks,
                        MenuSource addMenu) {
  const auto list = rowList<Row>(
      {.rowHeight = ServiceRowPainter::itemRowHeight, .spacing = 6, .padding = {4, 6}, .followsEachItem = true},
      live.outline.serviceRows,
      [&](const Row& row) { return describe(painter, row); },
      [&](ItemPainter& item, const Row& row) {
        std::visit([&](const auto& node) { painter.paint(item, node); }, row);
      });
  ItemView* view = list.get();
  // The list lies straight on the pane's surface, so it paints that itself and a scroll or a changed
  // row repaints the list alone.
  view->setPaintsGround(true);
  followModel(view, live);
  // Alt with an arrow is also a cut to the slide above or below, so the list claims it while it has
  // the keyboard.
  claimKey(view, Qt::AltModifier | Qt::Key_Up, [&live] { live.editor.stepSelection(ServiceListStep::up); });
  claimKey(view, Qt::AltModifier | Qt::Key_Down,
           [&live] { live.editor.stepSelection(ServiceListStep::down); });
  // The playlist's own history, whatever the editor column shows.
  claimKey(view, Qt::ControlModifier | Qt::Key_Z, [&live, &hooks] { undoInServiceList(live, hooks); });
  claimKey(view, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z, [&live] { live.editor.redo(); });

  return list.revealsSelection(false)
      .onSelectMany([&](const std::vector<Row>& rows) { select(live, hooks, rows); })
      .onItemClick([&](const Row& row) {
        if (const auto* section = std::get_if<Section>(&row)) live.outline.toggleSection(*section);
      })
      .onActivate([view, &live](const Row& row) { activate(view, live, row); })
      .itemMenu([&live, addMenu](const Row& row) {
        const auto* item = std::get_if<ServiceItem>(&row);
        return item && !(*item)->isSkippable() ? cueMenu(live, *item) : addMenu();
      })
      .drags([&](const std::vector<Row>& rows) { return serviceDragOf(live, rows); })
      .drops([&](const DragPayload& payload, const DropPlace& place) { return judgeServiceDrop(live, payload, place); },
             [&](const DragPayload& payload, const DropPlace& place) { takeServiceDrop(live, hooks, payload, place); })
      .onKey([&](const QKeyEvent& key) { return handleKey(live.editor, key); })
      .focusable()
      .id("service-list")
      .label("Playlist")
      .showsDocument([&live] {
        const std::uint64_t playlist = live.playlist.playlistId();
        return playlist ? ShownDocument{pb::DocumentRef::kPlaylist, playlist} : ShownDocument{};
      });
}

}  // namespace qlm
