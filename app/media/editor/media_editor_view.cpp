/*
 * Builds the media page's title field, its file chips and its scrolling column of settings as
 * views bound to one `MediaEditorModel`. Their texts, visibility and enabled state are mostly
 * functions that read the model again, which is how the views follow it from file to file, and
 * what the operator does goes back through calls on the model. The handlers hold the model by
 * reference, so it must outlive the views. The file chip opens the details popover while
 * `isDetailsOpen` is set, and the column swaps its lower part to suit the kind of item.
 */
#include "app/media/editor/media_editor_view.h"

#include "app/kit/kit.h"
#include "app/media/editor/media_play_callout.h"
#include "app/media/editor/media_settings.h"
#include "app/media/editor/media_transport.h"
#include "app/media/editor/media_trim_block.h"
#include "app/media/editor/shown_file.h"
#include "models/assistant/ui_elements.h"
#include "models/media/editor/media_preview.h"
#include "platform/desktop/desktop.h"
#include "platform/wording.h"

namespace qlm {
namespace {

using namespace ui;

// The chips and the row that holds them share this height, so the row stays as tall when the file
// chip is hidden.
constexpr int chipHeight = 24;

// A template, so that each caller gets its own type back and can go on chaining calls of that
// type.
template <class Chip>
Chip asChip(Chip chip) {
  return chip.height(chipHeight)
      .padding({9, 0})
      .radius(tokens::radiusControl)
      .border(tokens::pageLine2)
      .hoverFill(tokens::pageHover);
}

// Cutting in the middle keeps both the start and the extension of a long file name in view.
Text chipText(Value<QString> words, QColor ink = tokens::pageText1) {
  return text(std::move(words), tokens::textCueTitle, ink).elide(Qt::ElideMiddle);
}

// The spacer after the title takes the spare width, which keeps the words at the left of a button
// as wide as the popover.
Button detailsButton(const QString& title, const char* id, Action action) {
  return pressable(row(text(title), spacer()), std::move(action))
      .look(looks::subtle)
      .height(28)
      .disabledOpacity(0.4)
      .id(id);
}

// The contents of the popover. Its handlers run after this call has returned, so they hold copies
// of `path` and `replaceFile`, and a reference only to the model.
View details(MediaEditorModel& media, const Value<QString>& path, const Action& replaceFile) {
  const auto reveal = [&media, path] {
    showInFolder(path());
    media.toggleDetails();
  };
  // The button can be pressed only while the popover is open, so the toggle closes it, and it has
  // done so before `replaceFile` runs.
  const auto replace = [&media, replaceFile] {
    media.toggleDetails();
    replaceFile();
  };
  return column(
             {.spacing = 2, .padding = 5, .align = Align::fill},
             text(media.fileName, tokens::textName, tokens::textPrimary).wrap().padding({8, 4, 8, 0}),
             text(media.sizeLine, tokens::textRowTitle, tokens::textTertiary).padding({8, 0}).visible([&] {
               return !media.sizeLine->isEmpty();
             }),
             divider().margin({0, 4}),
             detailsButton(worded("Show in Finder"), "media-editor-show-in-finder", reveal).enabled([path] {
               return !path().isEmpty();
             }),
             detailsButton(replaceFileTitle, QlmUiElement::mediaEditorReplaceFile, replace)
                 .visible([&] { return media.offersReplaceFile(); })
                 .enabled([&] { return !media.replaceFileHeld(); })
                 .help([&] { return media.replaceFileHeld().value_or(QString()); }))
      .minWidth(220)
      .maxWidth(420)
      .hugX();
}

// A refusal does two jobs: while there is one the button is disabled, and its words become the
// help. Without one the help repeats the title.
View libraryLine(MediaEditorModel& media) {
  return row({.spacing = 10}, text(MediaPreview::libraryLine, tokens::textName, tokens::textTertiary),
             button([&] { return "+ " + media.addToPlaylistTitle(); }, [&] { media.addToPlaylist(); })
                 .id("media-editor-library-add")
                 .visible([&] { return !media.addToPlaylistHidden(); })
                 .enabled([&] { return !media.addToPlaylistRefusal(); })
                 .help([&] { return media.addToPlaylistRefusal().value_or(media.addToPlaylistTitle()); }))
      .id("media-editor-library-line")
      .minHeight(30);
}

// The order of the tests matters: the library line wins over both sets of settings, and the column
// is what remains when no clip fields are offered.
View properties(MediaEditorModel& media) {
  return when([&] { return media.showsLibraryLine(); }, [&] { return libraryLine(media); },
              [&] {
                return when([&] { return media.offersClipFields(); },
                            [&] { return mediaClipGrid(media).margin({0, 0, 0, 12}); },
                            [&] { return mediaSettingsColumn(media); });
              });
}

}  // namespace

Field mediaTitleField(MediaEditorModel& media, Action endEditing) {
  const Field field = textField([&] { return media.titleFieldText(); }).bare();
  // At once, so that what was typed for one file can never rename the next.
  media.mediaId.onChange(field, [field] { field->revert(); });
  // Shared by Return and Escape. The field leaves editing before the caller's action runs, so that
  // action can move the focus.
  const auto finish = [field, endEditing = std::move(endEditing)] {
    field->endEditing();
    endEditing();
  };
  // Only `onCommit` writes to the model. It reads the id at that moment and sends 0 when no file
  // is open, while submit ignores the typed text it is given.
  return field.placeholder("Title")
      .onCommit([&](const QString& typed) { media.commitTitle(typed, media.mediaId->value_or(0)); })
      .onSubmit([finish](const QString&) { finish(); })
      .onCancel(finish)
      .id("media-editor-title")
      .label("Title")
      .help("The file's title, in every playlist. Empty shows the file name.")
      .effect([&media, field] {
        // The short circuit means the request is taken only when there is one, and editing starts
        // only if the take succeeds.
        if (media.wantsTitleFocus() && media.takeTitleFocus()) field->beginEditing(true);
      });
}

View mediaFileChips(MediaEditorModel& media, MediaThumbnailLoader& thumbnails, Action replaceFile) {
  const auto path = shownFilePath(media, thumbnails);
  // Empty when no row is open or the row has no such word, and an empty word hides the amber chip.
  const auto playWord = [&] { return media.mediaRow->transform(&MediaRow::playWord).value_or(QString()); };
  const View fileChip =
      asChip(pressable(chipText(media.fileName), [&] { media.toggleDetails(); }))
          .id("media-editor-file")
          .label("File")
          .value(media.fileName)
          .help(worded("The file (⌘I)"))
          .selected(media.isDetailsOpen)
          .selectedFill(tokens::pagePress)
          .visible([&] { return !media.fileName->isEmpty(); })
          .popoverWhile(media.isDetailsOpen,
                        [&media, path, replaceFile] { return details(media, path, replaceFile); },
                        {.id = "media-editor-details", .onClose = [&] { media.isDetailsOpen = false; }});
  // The first entry of `fileChips` is left out: three entries give two chips here, and a single
  // entry gives none.
  return row({.spacing = 6}, fileChip,
             forEach(
                 row({.spacing = 6}), [&] { return media.fileChips->mid(1); }, std::identity(),
                 [](const QString& fact) { return asChip(chipText(fact)).rigid(); }),
             asChip(chipText(playWord, tokens::accentAmber))
                 .id("media-editor-play-chip")
                 .rigid()
                 .visible([playWord] { return !playWord().isEmpty(); }))
      .id("media-editor-file-chips")
      .height(chipHeight);
}

View mediaEditorView(MediaEditorModel& media, MediaThumbnailLoader& thumbnails, Action replaceFile,
                     Action takeFocus) {
  const auto path = shownFilePath(media, thumbnails);
  // The margin belongs to the band, inside its `when`, so an item without the band leaves no gap.
  // The trim block does the same.
  const auto audioBand = [&media, path, takeFocus] {
    return mediaEditorAudioBand(media.player, path, takeFocus).margin({0, 0, 0, 14});
  };
  const auto trimBlock = [&media, path, takeFocus] {
    return mediaTrimBlock(media, path, takeFocus).margin({0, 0, 0, 26});
  };
  return scrollView(column({.padding = {0, 14, 0, 0}, .align = Align::fill},
                           mediaPlayCalloutView(media, std::move(replaceFile)).margin({0, 0, 0, 14}),
                           when([&] { return media.isAudio(); }, audioBand),
                           when([&] { return media.offersTrim(); }, trimBlock), properties(media)))
      .id("media-editor");
}

}  // namespace qlm
