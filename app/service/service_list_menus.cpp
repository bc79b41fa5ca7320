/*
 * Builds the add menu and the cue menu, whose actions call into the parts of the live model.
 * Enabled flags, checks and help texts are worked out while a menu is built, so they show the
 * state at that moment. The place for a new song, show or placeholder is instead read from the
 * selection when the action runs. Actions keep references to the model and the hooks, so both must
 * outlive the menu.
 */
#include "app/service/service_list_menus.h"

#include "app/kit/popups/file_chooser.h"
#include "app/service/service_list_hooks.h"
#include "models/live/live_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using ui::MenuItem;
using ui::MenuItems;

void addSong(LiveModel& live, const ServiceListHooks& hooks) {
  const auto song = live.editor.addNewSong(live.selection.insertionAfterSelection());
  // The song is opened only if the editor gave back an id for it.
  if (song && hooks.onOpenSong) hooks.onOpenSong(*song);
}

void addMedia(LiveModel& live, QWidget* near) {
  // The inner function refers to `paths`, which lives as long as this callback runs, so the import
  // has to call it before returning.
  ui::chooseFiles(near, {.title = "Add media", .kind = "Media", .extensions = MediaImport::pickerExtensions()},
                  [&live](const QStringList& paths) { live.imports.importAndInsertMedia([&] { return paths; }); });
}

// The item must have a song id, which is read without a check when a choice runs. cueMenu calls
// this only for items that have one.
MenuItem linesPerSlideItem(LiveModel& live, const ServiceItem& song) {
  MenuItem choices{.title = "Lines per slide", .id = "service-list-lines", .ruleAbove = true};
  for (const std::uint32_t lines : ServiceListEditing::songMaxLinesChoices) {
    choices.submenu.push_back(
        {.title = ServiceListEditing::songMaxLinesTitle(lines),
         .run = [&live, song, lines] { live.editor.setSongMaxLines(song->itemIndex, *song->songId, lines); },
         .id = qformat("service-list-lines-{}", lines),
         .isChecked = lines == song->songMaxLines(),
         .ruleAbove = lines == 1});
  }
  return choices;
}

}  // namespace

void addBlankShow(LiveModel& live, const ServiceListHooks& hooks) {
  // The hook must be set, since calling an empty std::function throws. The Slides item is disabled
  // without it.
  const auto show = hooks.createBlankShow();
  // The show is made before it is added, and if the editor does not take it, it is not opened.
  if (!show || !live.editor.addShow(*show, live.selection.insertionAfterSelection())) return;
  if (hooks.onOpenShow) hooks.onOpenShow(*show);
}

MenuItems addMenu(LiveModel& live, const ServiceListHooks& hooks, QWidget* near) {
  const bool isOpen = live.playlist.isOpen();
  // Holds the reason while imports are held back, and is empty otherwise. The one value both
  // disables the Media item and explains it.
  const auto importHeld = live.imports.mediaImportHeld();
  return {
      {.title = "Song", .run = [&] { addSong(live, hooks); }, .id = "service-list-add-song"},
      {.title = "Passage",
       .run = hooks.onFindPassage,
       .id = "service-list-add-passage",
       .isEnabled = hooks.onFindPassage != nullptr,
       .help = "Search Scripture for a passage to add"},
      {.title = "Media…",
       .run = [&live, near] { addMedia(live, near); },
       .id = "service-list-add-media",
       .isEnabled = !importHeld,
       .help = importHeld.value_or(QString())},
      {.title = "Slides",
       .run = [&] { addBlankShow(live, hooks); },
       .id = "service-list-add-show",
       .isEnabled = isOpen && hooks.createBlankShow},
      {.title = "Placeholder",
       .run =
           [&] {
             live.editor.addPlaceholder(ServiceListEditor::newPlaceholderHint,
                                        live.selection.insertionAfterSelection());
           },
       .id = "service-list-add-placeholder",
       .isEnabled = isOpen,
       .ruleAbove = true},
      {.title = "New section",
       .run = [&] { live.editor.addSection(); },
       .id = "service-list-add-section",
       .isEnabled = isOpen,
       .shortcut = chordCaption(newSectionChord)},
  };
}

MenuItems cueMenu(LiveModel& live, const ServiceItem& item) {
  const bool isOnAir = live.outline.isCurrent(*item);
  // front() needs at least one slide, so the item is disabled when there is none.
  const MenuItem restart{.title = "Restart from the top",
                         .run = [&live, item] { live.transport.goTo(item->slides.front()); },
                         .id = "service-list-restart",
                         .isEnabled = !item->slides.empty()};
  const MenuItem play{
      .title = "Play now", .run = [&live, item] { live.transport.trigger(*item); }, .id = "service-list-play"};
  const MenuItem remove{.title = "Remove from plan",
                        .run =
                            [&live, item] {
                              // Removal works on the selection, so the cue is selected first. With
                              // rows 2 and 3 selected and the menu opened on row 5, row 5 alone is
                              // removed.
                              live.selection.select({item->itemIndex});
                              live.editor.removeSelectedRows();
                            },
                        .id = "service-list-remove",
                        .isEnabled = !isOnAir,
                        .help = isOnAir ? ServiceListEditor::liveLockHint : QString()};

  // The cue on air gets a restart in place of a play, and its removal is disabled with the lock
  // hint as the help text.
  MenuItems items{isOnAir ? restart : play, remove};
  if (item->songId) items.push_back(linesPerSlideItem(live, item));
  return items;
}

}  // namespace qlm
