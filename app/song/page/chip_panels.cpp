/*
 * Builds the contents of the panels for a song's key and for its further properties. The panels
 * keep no state: they read the song through callbacks, so marks follow the model, and write
 * through the editor's properties. The caller owns the opening and closing and hands in `close`,
 * which the key grids call after each pick and the theme list only before it opens the theme
 * editor. In the panel of further properties, valueEditor chooses the control for each row by its
 * field.
 */
#include "app/song/page/chip_panels.h"

#include "app/kit/kit.h"
#include "app/song/page/page_fields.h"
#include "models/song/editor/song_editor_view_model.h"
#include "models/song/song_key.h"
#include "models/theme/theme_editor_model.h"
#include "models/theme/theme_row_text.h"
#include "platform/strings.h"

namespace qlm {

using namespace ui;

namespace {

constexpr int rowHeight = 30;

constexpr ButtonLook keyCellLook{.font = {12.5},
                                 .height = 28,
                                 .radius = tokens::radiusChip,
                                 .normal = {.ink = tokens::pageText2},
                                 .hovered = {.fill = tokens::pageHover, .ink = tokens::pageText1},
                                 .selected = {.fill = tokens::pageKeyCurrent, .ink = tokens::pageText1}};

constexpr ButtonLook choiceLook{.font = {12.5},
                                .height = 26,
                                .padding = {8, 0},
                                .radius = tokens::radiusChip,
                                .normal = {.fill = tokens::pageHover, .ink = tokens::pageText2},
                                .selected = keyCellLook.selected};

// A key as kebab-case: "Ebm" is "ebm" and "F#" is "f-sharp".
QString keyIdentifier(const QString& key) { return key.toLower().replace("#", "-sharp-").chopped(key.endsWith('#') ? 1 : 0); }

Text caption(const QString& words) { return text(words, 11.5, tokens::pageText4).decorative(); }

// The grid calls `close` without testing it, so it needs a real action, unlike the theme list
// below.
View keyGrid(SongEditorViewModel& editor, bool minor, const Action& close) {
  const auto keyCell = [&](const SongKeyGrid::Cell& cell) {
    // The cell is copied, since the callback runs long after the loop over the cells has ended.
    const auto pick = [&editor, cell, close] {
      editor.properties.setKey(cell.value);
      close();
    };
    // Selection is asked of SongKeyGrid and not compared as text here, with the song's key read
    // anew each time.
    return button(cell.label, pick)
        .look(keyCellLook)
        .expandX()
        .selected([&editor, cell] { return SongKeyGrid::isCurrent(cell, qs(editor.song->key())); })
        .id("song-page-key-" + keyIdentifier(cell.value));
  };
  return column({.spacing = 2, .align = Align::fill}, caption(minor ? "Minor" : "Major").margin({4, 4, 4, 0}),
                grid({.spacing = 2, .padding = 2, .columns = 6}, each(SongKeyGrid::cells(minor), keyCell)));
}

View timeChoices(SongEditorViewModel& editor) {
  // Selected means that the stored text equals the choice exactly, so a song with a signature
  // outside the list shows none as selected.
  const auto choice = [&editor](const QString& signature) {
    return button(signature, [&editor, signature] { editor.properties.setTimeSignature(signature); })
        .look(choiceLook)
        .selected([&editor, signature] { return qs(editor.song->time_signature()) == signature; })
        .id("song-page-time-" + signature);
  };
  return row({.spacing = 4, .padding = {0, 2}}, each(SongPage::timeChoices, choice)).id("song-page-time");
}

View themeList(SongEditorViewModel& editor, const Action& close) {
  // Picking a theme stores it and leaves the panel open, with the check mark moving to the new
  // one.
  const auto item = [&editor](const QString& name, std::uint64_t theme) {
    return songPopItem({name, [&editor, theme] { editor.properties.setTheme(theme); },
                        [&editor, theme] { return editor.song->theme() == theme; }});
  };
  constexpr int tallest = 280;
  // `close` may be empty, as it is by default in songMorePopover, and is therefore tested. It runs
  // first, so that the panel is down before the theme editor is asked for.
  const auto editTheme = [&editor, close] {
    if (close) close();
    editor.editTheme();
  };
  // Theme 0 stands for the unnamed default, so that item is checked when the song's theme is 0.
  // The other items are read from the model when the list is built.
  const View list = column({.align = Align::fill}, item(ThemeRowText::unnamedDefault, 0),
                           each(editor.properties.themeChoices(),
                                [&](const auto& theme) { return item(qs(theme.name()), theme.theme()); }),
                           songPopRule(), songPopItem({ThemeEditorModel::editThemeItem, editTheme}).id("song-page-edit-theme"));
  // Grows with its items and scrolls beyond the limit: ten items of 28 already make 280, without
  // the rule between them.
  return scrollView(list).fitsContent().maxHeight(tallest).id("song-page-theme");
}

View valueEditor(SongEditorViewModel& editor, SongPropertyField field, const Action& close) {
  switch (field) {
    case SongPropertyField::tags: return songTagsValue(editor);
    case SongPropertyField::time: return timeChoices(editor);
    case SongPropertyField::theme: return themeList(editor, close);
    // Fields without a control of their own are edited as plain text.
    default: return songTextValue(editor, field).margin({0, 2});
  }
}

View propertyRow(SongEditorViewModel& editor, SongPropertyField field, const Action& close) {
  // The label has a fixed width, so the values of all rows start at the same x.
  const SongPropertyInfo& property = info(field);
  const View key = row({.spacing = 8}, icon(property.icon, 12).width(14).opacity(0.75), text(property.label))
                       .size(96, rowHeight)
                       .ink(tokens::pageText3)
                       .decorative();
  return row({.align = Align::start}, key, valueEditor(editor, field, close).expandX())
      .id("song-page-row-" + property.id);
}

}  // namespace

// The width is only a lower bound, which lets a caller ask for a wider panel, as songMorePopover
// does with 340.
View songChipPopover(const QString& title, QWidget* content) {
  return column({.spacing = 6, .padding = 10, .align = Align::fill}, caption(title), content).minWidth(240);
}

View songKeyGridPopover(SongEditorViewModel& editor, const Action& close) {
  // Clears before closing, in the same order as a pick in the grid.
  const auto clear = [&editor, close] {
    editor.properties.clearKey();
    close();
  };
  const auto clearRow = [clear] {
    return column({.align = Align::fill}, songPopRule(), songPopItem({"Not set", clear}));
  };
  // The row that clears the key is there only while a key is set, so it never offers to clear
  // nothing.
  return column({.spacing = 2, .padding = 5, .align = Align::fill}, keyGrid(editor, false, close),
                keyGrid(editor, true, close), when([&editor] { return !editor.song->key().empty(); }, clearRow))
      .width(250)
      .id("song-page-key-popover");
}

// Only the theme row makes use of `close`; editing any other field leaves the panel up, so several
// can be changed in one go.
View songMorePopover(SongEditorViewModel& editor, const std::vector<SongPropertyField>& fields, const Action& close) {
  const View rows = column({.spacing = 2, .align = Align::fill}, each(fields, [&editor, close](SongPropertyField field) {
                             return propertyRow(editor, field, close);
                           }));
  return songChipPopover(SongPage::moreCaption, rows).width(340).id("song-page-more-popover");
}

}  // namespace qlm
