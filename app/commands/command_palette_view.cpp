/*
 * Lays out the command palette and ties it to its model: typed text and keys go into the model,
 * and the views read its state back. Opening and closing are driven by the model's isOpen, which
 * attachCommandPalette observes; each opening builds a new overlay through present(). Cancelling,
 * a click on the ground and a field that loses the keyboard all just call palette.close(), and the
 * observer then takes the overlay down.
 */
#include "app/commands/command_palette_view.h"

#include <QKeyEvent>

#include "app/commands/palette_parts.h"
#include "app/kit/kit.h"

namespace qlm {
namespace {

using namespace ui;

constexpr int boxWidth = 720;
constexpr int boxTop = 60;
constexpr int searchHeight = 52;
constexpr int paletteBarHeight = 40;
constexpr int resultsHeight = 330;
constexpr Insets barPadding{16, 0};

// True means the key is used up; false leaves it to the text field. Left, Right and Space ask the
// model, so when it has no use for them they still move the caret or type a space.
bool takeKey(CommandPaletteModel& palette, const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Down: palette.moveDown(); return true;
    case Qt::Key_Up: palette.moveUp(); return true;
    case Qt::Key_Left: return palette.moveAcross(-1);
    case Qt::Key_Right: return palette.moveAcross(1);
    case Qt::Key_Tab: palette.cycle(key.modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1); return true;
    // Qt commonly reports Shift+Tab as Key_Backtab, not as Tab with a modifier. Both forms step
    // back through the scopes.
    case Qt::Key_Backtab: palette.cycle(-1); return true;
    case Qt::Key_Space: return palette.pressSpace();
    case Qt::Key_Return:
    case Qt::Key_Enter: palette.submit(paletteModifier(key.modifiers())); return true;
    default: return false;
  }
}

Field searchField(CommandPaletteModel& palette) {
  return textField(palette.query, [&](const QString& typed) { palette.setQuery(typed); })
      .bare()
      .font(tokens::textDisplay)
      .placeholder([&] { return palette.prompt(); })
      .placeholderInk(tokens::libraryText3)
      // Left open without the keyboard, it would let typed letters through as live keys.
      .onEditing([&](bool isEditing) {
        if (!isEditing) palette.close();
      })
      .id("command-palette-field")
      .ink(tokens::libraryText1)
      .onKey([&](const QKeyEvent& key) { return takeKey(palette, key); });
}

View scopeRow(CommandPaletteModel& palette) {
  using enum Palette::Scope;
  // While a stage message is typed the scopes and the hint are hidden, but the row keeps its fixed
  // height, so the box does not change size.
  const auto isSearching = [&] { return !palette.isStageMode(); };
  return row({.padding = barPadding},
             segmented<Palette::Scope>(
                 {{all, "All"}, {playlist, "Playlist"}, {songs, "Songs"}, {scripture, "Scripture"}},
                 palette.scope, [&](Palette::Scope scope) { palette.setScope(scope); }, {.isStill = true})
                 .id("command-palette-scopes")
                 .visible(isSearching),
             spacer(),
             text(chordCaption(QlmKey::tab) + " switches scope", tokens::textMeta, tokens::libraryText4)
                 .visible(isSearching))
      .height(paletteBarHeight);
}

View verbView(const Palette::Verb& verb) {
  return row({.spacing = 5}, verb.isLive ? dot(tokens::accentRed, 6) : nullptr,
             badge(verb.key, paletteKeycap), text(verb.label, tokens::textMeta, tokens::libraryText3));
}

// The verbs are read inside a closure so that they can follow the model. The escape entry is added
// here and is not one of the model's verbs.
View footer(const CommandPaletteModel& palette) {
  return row({.spacing = 16, .padding = barPadding},
             forEach(
                 row({.spacing = 14}), [&] { return palette.verbs(); }, &Palette::Verb::label, verbView)
                 .id("command-palette-verbs"),
             spacer(), verbView({chordCaption(QlmKey::escape), "close"}))
      .height(paletteBarHeight)
      .fill(tokens::paletteFoot);
}

View paletteBox(CommandPaletteModel& palette, Field field) {
  const auto deck = when(
      palette.isStageMode, [&] { return stageMessageCard(palette); },
      [&] { return paletteResults(palette); });
  const auto box = column({.align = Align::fill},
                          row({.spacing = 10, .padding = barPadding},
                              icon("search", tokens::textSection).ink(tokens::libraryText3), field)
                              .height(searchHeight),
                          divider(tokens::paletteLine), scopeRow(palette), divider(tokens::paletteLine),
                          row({.align = Align::fill}, deck.expandX(), divider(tokens::paletteLine),
                              palettePreviewColumn(palette))
                              .height(resultsHeight),
                          divider(tokens::paletteLine), footer(palette))
                       .id("command-palette-box")
                       .width(boxWidth)
                       .hugY()
                       .radius(tokens::radiusModal)
                       .fill(tokens::palettePanel)
                       .border(tokens::paletteLine2)
                       .clipped();
  // Without this a press on a bare part of the box could fall through to the ground behind it,
  // whose click closes the palette.
  box->takesPresses = true;
  return box;
}

Overlay* present(QWidget* window, CommandPaletteModel& palette) {
  const Action close = [&] { palette.close(); };
  const Field field = searchField(palette);
  const auto ground =
      column({.padding = {0, boxTop, 0, 0}, .align = Align::center}, paletteBox(palette, field))
          .expand()
          .onClick([close](const Click&) { close(); });
  Overlay* shown = presentOverlay(window, ground, {.id = "command-palette", .onCancel = close});
  // A click anywhere in the palette leaves the keyboard in the field.
  shown->setFocusProxy(field->control());
  // Comes after the overlay is presented, so the field is already in the window when it asks for
  // the keyboard.
  field->beginEditing();
  return shown;
}

}  // namespace

// On macOS Qt reports the Command key as ControlModifier, so one test serves there and elsewhere.
// Other modifiers, such as Alt alone, give none.
Palette::Modifier paletteModifier(Qt::KeyboardModifiers held) {
  if (held.testFlag(Qt::ShiftModifier)) return Palette::Modifier::shift;
  return held.testFlag(Qt::ControlModifier) ? Palette::Modifier::command : Palette::Modifier::none;
}

// The observer keeps the overlay between calls in a QPointer, which turns null by itself if the
// overlay is deleted first; closing then does nothing.
void attachCommandPalette(QWidget* window, CommandPaletteModel& palette) {
  // At once, not on the next turn: the very next key must find the field.
  palette.isOpen.observe(window, [window, &palette, shown = QPointer<Overlay>()](bool isOpen) mutable {
    if (isOpen) {
      shown = present(window, palette);
    } else if (shown) {
      // The proxy goes first, so an overlay on its way out no longer passes the keyboard to the
      // field.
      shown->setFocusProxy(nullptr);
      shown->dismiss();
    }
  });
}

}  // namespace qlm
