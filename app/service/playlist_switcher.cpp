/*
 * Builds the switcher's view: a search field that holds the keyboard, a list of playlists filtered
 * by what is typed, and rows of buttons for the acts. Three states tie the parts together: the
 * query, from which the rows are computed; the id of the highlighted playlist, where 0 stands for
 * none; and whether Control is held, which brings out the key captions. A click, a submitted
 * search and Ctrl with a digit end in the same pick, which closes the popover and then reports the
 * playlist. The callbacks hold the catalogue by reference, so it must outlive the view.
 */
#include "app/service/playlist_switcher.h"

#include <algorithm>

#include "app/kit/kit.h"
#include "models/live/playlists/playlist_catalogue.h"
#include "platform/key_chord.h"
#include "platform/wording.h"

namespace qlm {
namespace {

using namespace ui;
using SwitcherRow = PlaylistSwitcherRow;

constexpr int rowHeight = 30;
// The list grows with its matches up to this many rows: 4 matches give a height of 120 and 25 give
// 300. No match still gives 30, so the no-match text has room.
constexpr int rowsShown = 10;

// The check is cut from the left, then the key and the dot from the right, and the name gets the
// rest. The room is taken even for marks that are not drawn, so the names line up and do not shift
// when the key captions appear.
void paintRow(ItemPainter& row, const SwitcherRow& playlist, bool showsKeys) {
  const QRect plate = row.rect - Insets(6, 0);
  if (playlist.startsRest) row.surface(Slices{plate}.takeTop(1), {.fill = tokens::borderSubtle});
  if (playlist.isChecked || row.isSelected || row.isHovered) row.surface(plate, {.fill = white(0.08), .radius = 6});

  Slices line{row.rect - Insets(16, 0)};
  const QRect check = line.takeLeft(14, 8);
  const QRect key = line.takeRight(36, 8);
  const QRect dot = line.takeRight(8, 8);
  if (playlist.isChecked) row.icon(check, "check", white(), 12);
  if (playlist.hasLiveDot) row.surface(aligned(dot, {7, 7}), {.fill = white(), .radius = capsule});
  if (showsKeys && playlist.accelerator) {
    row.text(key, worded(qformat("⌘{}", *playlist.accelerator)),
             {.font = {9, Weight::regular, Design::mono}, .ink = white(0.64), .align = Qt::AlignRight});
  }
  row.text(line.rest, playlist.name, {.font = {11}, .ink = white()});
}

View actButton(const MenuItem& act, const Action& close) {
  const View mark = act.icon.isEmpty() ? View() : icon(act.icon, 12);
  const View key = act.shortcut.isEmpty() ? View() : text(act.shortcut, 9, white(0.62));
  return pressable(row({.spacing = 6}, spacer(), mark, text(act.title).font(12).rigid(), key, spacer()),
                   [close, run = act.run] {
                     close();
                     run();
                   })
      .look(looks::subtle)
      .padding(0)
      .ink(white(0.9))
      .height(28)
      .id(act.id)
      .label(act.help)
      .help(act.help)
      .enabled(act.isEnabled);
}

// The digit of Ctrl+1 to Ctrl+9.
std::optional<int> acceleratorOf(const QKeyEvent& key) {
  const auto chord = chordOf(key);
  if (!chord || chord->modifiers != QlmKeyModifiers::meta) return std::nullopt;
  // Zero is left out, and so is a digit with a further modifier. The subtraction relies on the
  // digits being consecutive in QlmKey: digit3 less digit0 is 3.
  if (chord->key < QlmKey::digit1 || chord->key > QlmKey::digit9) return std::nullopt;
  return static_cast<int>(chord->key) - static_cast<int>(QlmKey::digit0);
}

}  // namespace

View playlistSwitcher(const PlaylistCatalogue& catalogue, const PlaylistSwitcherOptions& options) {
  const State<QString> query;
  const State<std::uint64_t> highlighted;
  const State<bool> isCommandHeld;
  const auto rows = [&catalogue, query] { return catalogue.switcherRows(query()); };
  const auto pick = [options](std::uint64_t playlist) {
    options.close();
    options.onPicked(playlist);
  };

  const auto list =
      rowList<SwitcherRow>(
          {.rowHeight = rowHeight}, rows,
          [highlighted](const SwitcherRow& row) {
            // The id comes from the playlist, not from its position, so a row keeps it while
            // filtering moves it.
            return ItemInfo{.id = qformat("playlist-switcher-row-{}", row.playlist),
                            .label = joinNonEmpty({row.name, row.detail}, ", "),
                            .help = row.detail,
                            .isSelected = highlighted() == row.playlist};
          },
          [isCommandHeld](ItemPainter& item, const SwitcherRow& row) {
            paintRow(item, row, isCommandHeld());
          })
          .onSelect([highlighted](const SwitcherRow& row) { highlighted.set(row.playlist); })
          .onItemClick([pick](const SwitcherRow& row) { pick(row.playlist); });

  // The field keeps the keyboard and drives the list. Digits address the unfiltered playlists.
  const auto steer = [&catalogue, pick, view = list.get()](const QKeyEvent& key) {
    // The difference is 1 for Down, -1 for Up and 0 for other keys, which go on to the digit
    // check.
    if (const int step = int{isKey(key, Qt::Key_Down)} - int{isKey(key, Qt::Key_Up)}) {
      view->stepSelection(step);
      return true;
    }
    const auto digit = acceleratorOf(key);
    // Without a digit the list must stay empty. A row without an accelerator equals an absent
    // digit, so a search of the real rows would let a plain letter pick that playlist.
    const auto all = digit ? catalogue.switcherRows() : std::vector<SwitcherRow>();
    const auto numbered = std::ranges::find(all, digit, &SwitcherRow::accelerator);
    if (numbered != all.end()) pick(numbered->playlist);
    // False leaves the key to the field, so ordinary typing still reaches it.
    return numbered != all.end();
  };
  const auto edit = [query, highlighted](const QString& typed) {
    query.set(typed);
    // The highlighted row may not match the new text, so the highlight is dropped and a submit
    // takes the first match.
    highlighted.set(0);
  };
  const auto submit = [rows, highlighted, pick](const QString&) {
    const auto chosen = highlighted() ? highlighted() : PlaylistSwitcher::switcherFirstMatch(rows());
    // With no highlight and no match there is nothing to pick, and the popover stays open.
    if (chosen) pick(*chosen);
  };

  return column({.spacing = 4, .padding = {0, 8, 0, 4}, .align = Align::fill},
                searchBox(query, edit)
                    .placeholder(PlaylistSwitcher::switcherSearchPlaceholder)
                    .onSubmit(submit)
                    .onKey(steer)
                    .autofocus()
                    .id("playlist-switcher-search")
                    .margin({8, 0, 8, 2}),
                overlay(list, text(PlaylistSwitcher::switcherNoMatch, 11, white(0.62)).visible([rows] {
                  return rows().empty();
                })).height([rows] { return rowHeight * std::clamp<int>(std::ssize(rows()), 1, rowsShown); }),
                divider(), each(options.acts,
                                [&](const MenuItems& acts) {
                                  return row({.spacing = 2, .padding = {6, 0}},
                                             each(acts, [&](const MenuItem& act) { return actButton(act, options.close); }));
                                }))
      .width(options.width)
      .every(Seconds(0.1), [isCommandHeld] {
        // Asks for the keyboard's state at this moment, so the captions do not depend on a key
        // event reaching the popover.
        isCommandHeld.set(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
      });
}

}  // namespace qlm
