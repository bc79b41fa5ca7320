/*
 * Builds the sheet that asks before items are moved to the trash or deleted for good. What it
 * shows comes from `trash.sheet()`: title, body, the playlists concerned, a warning while the item
 * is on screen, and the two answers. The buttons only call the model, and `rebuild` draws the
 * sheet afresh from what the model then holds.
 */
#include "app/kit/kit.h"
#include "app/library/trash/trash_views.h"
#include "models/assistant/delete_controls.h"
#include "models/library/trash/library_trash_model.h"

namespace qlm {
namespace {

using namespace ui;

constexpr qreal sheetCaption = tokens::textTag;

// On air wins over the date, so a playlist that has both shows only "ON AIR". With neither, the
// empty view adds nothing to the row. The note is rigid, so a long playlist name gives way to it.
View playlistNote(const TrashSheetPlaylist& playlist) {
  if (playlist.isOnAir) return text("ON AIR", sheetCaption, tokens::accentRedText, Weight::semibold).rigid();
  return playlist.date ? text(*playlist.date, sheetCaption, DrawerStyle::tertiary).rigid() : View();
}

View playlistRow(const TrashSheetPlaylist& playlist, int index) {
  // The divider goes above each row except the first, so three playlists get two dividers and none
  // lies along the edge of the box.
  return column({.align = Align::fill}, index > 0 ? divider(DrawerStyle::divider) : View(),
                row({.spacing = 8, .padding = {12, 8}},
                    icon("row-style-icons", sheetCaption).ink(DrawerStyle::secondary),
                    text(playlist.name, tokens::textName, DrawerStyle::primary).help(playlist.name), spacer(),
                    playlistNote(playlist))
                    .id("trash-sheet-playlist"));
}

// A song that is sung every week is in more playlists than a window holds.
View playlistsBox(const std::vector<TrashSheetPlaylist>& playlists) {
  // Returning here also drops the bottom margin, so a sheet without playlists has no gap where the
  // box would be.
  if (playlists.empty()) return {};
  return box(scrollView(column({.align = Align::fill}, each(playlists, playlistRow))).fitsContent().maxHeight(260))
      .radius(tokens::radiusCard)
      .fill(DrawerStyle::track)
      .border(DrawerStyle::divider)
      .margin({0, 0, 0, 14});
}

View blockerStrip(LibraryTrashModel& trash) {
  return row({.spacing = 8, .padding = {12, 9}}, icon("caution", sheetCaption).ink(tokens::accentRedText),
             text(TrashSheet::onScreenBlocker, sheetCaption, DrawerStyle::primary), spacer(),
             button(LibraryTrashModel::clearScreenTitle, [&] { trash.clearScreen(); })
                 .look(looks::link)
                 .font(sheetCaption)
                 .id("trash-sheet-clear-screen"))
      .radius(tokens::radiusCard)
      .fill(withAlpha(tokens::accentRed, 0.1))
      .margin({0, 0, 0, 14})
      .id("trash-sheet-blocker");
}

// `sheet` is read only while the view is being built. The button actions capture the model alone,
// because the sheet may have been replaced by the time they run. The title and the enabled state
// are therefore fixed until the next rebuild.
View question(LibraryTrashModel& trash, const TrashSheet& sheet) {
  // Return cancels: nothing is deleted by a stray key.
  const auto answers = row({.spacing = 8}, spacer(),
                           button(LibraryTrashModel::cancelTitle, [&] { trash.cancelSheet(true); })
                               .defaultAction()
                               .id("trash-sheet-cancel"),
                           button(sheet.confirmTitle(), [&] { trash.confirmSheet(); })
                               .look(looks::destructive)
                               .enabled(sheet.canConfirm())
                               .id(QlmUiElement::trashSheetConfirm));
  return column({.padding = {22, 20, 22, 16}, .align = Align::fill},
                text(sheet.title(), tokens::textPanel, DrawerStyle::primary, Weight::semibold)
                    .wrap(2)
                    .id("trash-sheet-title"),
                gap(6), text(sheet.body(), tokens::textName, DrawerStyle::secondary).wrap().id("trash-sheet-body"),
                gap(12), playlistsBox(sheet.playlists), sheet.onAir ? blockerStrip(trash) : View(), answers);
}

}  // namespace

View trashSheetView(LibraryTrashModel& trash) {
  // The model is asked first whether there is a sheet, and it is dereferenced only then. Without
  // one the view is empty.
  return rebuild([&] { return trash.sheet() ? question(trash, *trash.sheet()) : View(); }).id("trash-sheet");
}

}  // namespace qlm
