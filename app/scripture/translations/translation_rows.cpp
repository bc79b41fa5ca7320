/*
 * Paints the rows of both translation lists by hand instead of building widgets for them. One
 * function works out where the pieces of a row go, and measuring, painting and the keyboard's menu
 * all use it, so they agree. Painting also publishes parts, which carry the identifiers, labels
 * and presses. Presses go to the model, which publishes new rows; an effect then compares them
 * with the motion state that the painter reads and starts the fades. That state is shared by the
 * list's closures and kept as long as the list.
 */
#include "app/scripture/translations/translation_rows.h"

#include <QHash>
#include <QPointer>
#include <cmath>
#include <map>
#include <memory>

#include "app/kit/lists/lists.h"
#include "app/kit/popups/menu.h"
#include "app/scripture/translations/translations_style.h"
#include "models/scripture/packs/translation_packs_model.h"
#include "models/scripture/packs/translation_packs_text.h"
#include "platform/scheduler.h"

namespace qlm {

using namespace ui;
using namespace translations;
namespace T = TranslationPacksText;

namespace {

// The row's columns, from the leading edge: code, name and notes, size, action.
constexpr Insets rowPadding{12, 9};
// The code, size and action columns have fixed widths, so they line up from row to row whatever
// each row holds. The name column takes what is left.
constexpr int columnGap = 10;
constexpr int codeWidth = 46;
constexpr int sizeWidth = 62;
constexpr int actionWidth = 96;
constexpr int noteGap = 2;
constexpr int nameGap = 8;
constexpr int menuSide = 24;
constexpr int progressGap = 4;
constexpr int dotSide = 6;
constexpr int dotGap = 5;
constexpr qreal rowRadius = 8;
constexpr qreal confirmRadius = 10;
constexpr int confirmInset = 12;

const Font codeFont{13, Weight::bold};
const Font nameFont{14};
const Font noteFont{12};
const Font addedFont{13, Weight::semibold};
// Tabular figures are equally wide, so the percentage does not shift sideways as it counts.
const Font percentFont{12, Weight::regular, Design::tabular};
const Font questionFont{14, Weight::semibold};

// Used both to measure the tag and to draw it; a different style in either place would put the tag
// out of its space.
const BadgeStyle defaultTagStyle{.font = {10, Weight::semibold},
                                 .ink = tagBlue,
                                 .fill = rgb(0x3C7FD9, 0.18),
                                 .radius = 4,
                                 .padding = {6, 2}};
// The alpha here is the tint at its strongest. paintRow scales it by the fade, so halfway through
// it is 0.2 * 0.5 = 0.1.
constexpr QColor freshTint = rgb(0x3C7FD9, 0.2);
constexpr QColor confirmTint = rgb(0xFF453A, 0.06);

// Line heights are asked for on every layout of two hundred rows: measure each font once.
struct Lines {
  int code = lineHeight(codeFont);
  int name = lineHeight(nameFont);
  int note = lineHeight(noteFont);
  int added = lineHeight(addedFont);
  int percent = lineHeight(percentFont);
  int question = lineHeight(questionFont);
};

// Measures on the first call and not at start-up, because Qt can measure fonts only once the
// application object exists.
const Lines& lines() {
  static const Lines measured;
  return measured;
}

// Wrapping is the one costly measure, and the same detail is measured at the same width again and
// again while the window lays out.
int detailHeight(const QString& detail, int width) {
  // Shared by both lists and used without a lock, which holds because layout and painting stay on
  // the main thread.
  static QHash<QString, int> known;
  constexpr qsizetype mostRemembered = 512;
  // The null character keeps the two halves of the key apart. Without it, width 12 with "3 files"
  // and width 123 with " files" would both give "123 files" and share one height.
  const QString key = QString::number(width) + QChar(0) + detail;
  if (const auto found = known.constFind(key); found != known.cend()) return *found;
  // At 512 entries everything is forgotten at once. That bounds the memory and costs no more than
  // measuring again what is still in use.
  if (known.size() >= mostRemembered) known.clear();
  // Zero lines means no limit. The font and the limit must match those paintRow draws the detail
  // with, or the text would not fit the height kept for it.
  const int height = textSize({{.text = detail}}, {.font = noteFont, .lines = 0}, width).height();
  known.insert(key, height);
  return height;
}

// Changes a copy of the quiet look, so other quiet buttons keep theirs. Normal and hovered share
// one ink, so the icon itself does not brighten under the pointer.
ButtonLook menuLook() {
  ButtonLook look = looks::quiet;
  look.normal.ink = ListenStyle::tertiary;
  look.hovered.ink = ListenStyle::tertiary;
  return look;
}

// Worked out from the row's own facts: it is included, or its action is one of the two that need
// an installed copy. A row offering install or cancel does not count, and so never shows the
// default tag.
bool isOnShelf(const TranslationRow& row) {
  return row.isIncluded || row.action == TranslationPackAction::update || row.action == TranslationPackAction::remove;
}

// Progress takes the place of the state text, since the bar already says what is going on.
bool showsStateText(const TranslationRow& row) { return !row.progress && row.stateText; }

// What the action column holds, and how tall it is.
int actionHeight(const TranslationRow& row) {
  // Must agree with what paintActionColumn draws for the same slot, because the result both
  // centres the column and can set the row's height.
  return std::visit(
      [&](const auto& shown) {
        using Shown = std::decay_t<decltype(shown)>;
        if constexpr (std::is_same_v<Shown, TranslationRowSlot::Button>) {
          // A row that can be removed shows the square menu button and not a button titled Remove.
          if (shown.action == TranslationPackAction::remove) return menuSide;
          return TranslationPackActions::title(shown.action) ? buttonLook({}).height : 0;
        } else if constexpr (std::is_same_v<Shown, TranslationRowSlot::Progress>) {
          return lines().percent + progressGap + listenProgressHeight;
        } else if constexpr (std::is_same_v<Shown, TranslationRowSlot::Added>) {
          return lines().added;
        } else if constexpr (std::is_same_v<Shown, TranslationRowSlot::Included>) {
          return menuSide;
        } else {
          // An empty slot counts as a single pixel, which never decides the row's height because
          // the texts beside it are taller.
          return 1;
        }
      },
      row.slot().value);
}

// Where each piece of a row goes, in the list's coordinates. Pieces that do not show are empty.
struct RowPlaces {
  int height = 0;
  QRect code, name, defaultTag, canon, credit, onScreen, state, cancel, detail, size, action;
};

// Works in two passes: it first adds up the height of the name column to find the tallest piece,
// then places every piece centred against that. The height comes from the contents and the width
// alone, never from the height of rect, so measuring and painting reach the same answer.
RowPlaces placesOf(const TranslationRow& row, const QRect& rect, bool showsDefault) {
  const Lines& line = lines();
  const QRect inner = rect - rowPadding;
  const int nameLeft = inner.left() + codeWidth + columnGap;
  // In a row 700 wide the inner width is 700 - 24 = 676, which leaves 676 - 46 - 62 - 96 - 30 =
  // 442 for the name. A list too narrow for the fixed columns gives 0 instead of a negative width.
  const int nameWidth = std::max(0, inner.width() - codeWidth - sizeWidth - actionWidth - 3 * columnGap);

  // The name column: the name line, then each note that shows, 2 apart.
  const QSize tag = showsDefault ? badgeSize(T::defaultTag, defaultTagStyle) : QSize();
  const int nameLine = std::max(line.name, tag.height());
  const bool showsCancel = row.action == TranslationPackAction::cancel;
  const bool showsState = showsStateText(row) || showsCancel;
  // The detail is the one piece that wraps, so it is the reason a row's height depends on its
  // width.
  const int detail = row.detail ? detailHeight(*row.detail, nameWidth) : 0;
  // Each note that shows adds its line and a gap. With a name line of 18 and notes of 15, two
  // notes give 18 + 17 + 17 = 52. The state text and Cancel share a line and so count once.
  int column = nameLine;
  for (const bool shows : {row.canonNote.has_value(), row.showsCredit, row.isOnScreen, showsState})
    if (shows) column += noteGap + line.note;
  if (row.detail) column += noteGap + detail;

  const int action = actionHeight(row);
  const int tallest = std::max({line.code, column, line.note, action});
  RowPlaces places;
  places.height = tallest + rowPadding.top() + rowPadding.bottom();
  // Offsets from the inner top by half the spare height: a piece 20 high in a row whose tallest is
  // 50 starts 15 down.
  const auto centred = [&](int height) { return inner.top() + (tallest - height) / 2; };

  places.code = {inner.left(), centred(line.code), codeWidth, line.code};
  int y = centred(column);
  // The name gives up room for the tag and its gap, so a long name is cut short before it and the
  // tag stays inside the column.
  const int nameShown = std::min(textWidth(row.name, nameFont),
                                 std::max(0, nameWidth - (showsDefault ? tag.width() + nameGap : 0)));
  places.name = {nameLeft, y + (nameLine - line.name) / 2, nameShown, line.name};
  if (showsDefault) places.defaultTag = {{nameLeft + nameShown + nameGap, y + (nameLine - tag.height()) / 2}, tag};
  y += nameLine + noteGap;
  // Each call also moves y to the next line, so the calls below must keep the order in which the
  // notes appear, and must cover the same notes as the sum above.
  const auto note = [&](const QString& text) {
    const QRect place(nameLeft, y, std::min(textWidth(text, noteFont), nameWidth), line.note);
    y += line.note + noteGap;
    return place;
  };
  if (row.canonNote) places.canon = note(*row.canonNote);
  if (row.showsCredit) places.credit = note(T::creditNote);
  if (row.isOnScreen) {
    // Placed apart from the other notes because the dot and its gap come before the words: 6 + 5 =
    // 11 more than the text's width.
    places.onScreen = QRect(nameLeft, y, std::min(dotSide + dotGap + textWidth(T::onScreenNote, noteFont), nameWidth),
                            line.note);
    y += line.note + noteGap;
  }
  if (showsState) {
    int x = nameLeft;
    // Cancel follows the state text after a gap, or starts at the column's left edge when there is
    // no state text, as during a download.
    if (showsStateText(row)) {
      places.state = {x, y, std::min(textWidth(*row.stateText, noteFont), nameWidth), line.note};
      x += places.state.width() + nameGap;
    }
    if (showsCancel) places.cancel = {x, y, textWidth(T::cancelTitle, noteFont), line.note};
    y += line.note + noteGap;
  }
  if (row.detail) places.detail = {nameLeft, y, nameWidth, detail};

  // QRect's right() is the last pixel inside, hence the + 1. In a row 700 wide it is 687, so the
  // action starts at 688 - 96 = 592 and the size at 592 - 10 - 62 = 520. The name column, from 68
  // to 510, ends one gap before that.
  const int actionLeft = inner.right() + 1 - actionWidth;
  places.size = {actionLeft - columnGap - sizeWidth, centred(line.note), sizeWidth, line.note};
  places.action = {actionLeft, centred(action), actionWidth, action};
  return places;
}

// Centres vertically and sets against the right: a 24 wide button in a column that starts at 592
// and is 96 wide begins at 688 - 24 = 664.
QRect atTrailingEdge(const QRect& column, QSize size) {
  return {column.right() + 1 - size.width(), column.top() + (column.height() - size.height()) / 2, size.width(),
          size.height()};
}

// Describes a text that was painted, so that it can be found and read out. It draws nothing and
// takes no press.
PaintedPart textPart(const QString& id, const QString& label, const QRect& rect) {
  return {.id = id, .label = label, .rect = rect, .role = QAccessible::StaticText};
}

// What the list keeps besides the rows: the hover, the removal question and the tint of each row,
// each fading on its own, and the hold of each fresh row's tint.
struct RowMotion {
  // A guarded pointer, since a timer or a menu may ask for the list when the widget is already
  // gone.
  QPointer<QWidget> list;
  QString hovered;
  // Kept by code and not by row, because rows are published anew as values while a fade has to
  // carry on across that.
  std::map<QString, std::unique_ptr<Animated>> hover, confirm, tint;
  // An entry here means that the row's hold has already begun.
  std::map<QString, std::unique_ptr<Timer>> holds;

  // Makes the value on first use. The initial number matters only then and is ignored for a value
  // that exists.
  static Animated& of(std::map<QString, std::unique_ptr<Animated>>& values, const QString& code, double initial) {
    auto& value = values[code];
    if (!value) value = std::make_unique<Animated>(initial);
    return *value;
  }

  // A null row means the pointer has left the list. Moving within one row returns early, so its
  // fade is not started again; moving between rows fades one out while the other fades in.
  void hoverOver(const TranslationRow* row) {
    const QString code = row ? row->code : QString();
    if (code == hovered) return;
    if (!hovered.isEmpty()) of(hover, hovered, 0).to(0, MotionToken::hover);
    hovered = code;
    if (!hovered.isEmpty()) of(hover, hovered, 0).to(1, MotionToken::hover);
  }

  // Follows the rows: the question fades in and out over its row, and a fresh row keeps its tint
  // for a moment and then lets the model settle it, the tint fading as it goes.
  void follow(TranslationPacksModel& packs, const std::vector<TranslationRow>& rows) {
    QSet<QString> fresh;
    for (const TranslationRow& row : rows) {
      const double asked = row.isConfirmingRemove ? 1 : 0;
      // A row seen for the first time takes its value at once, without a fade. Later a fade starts
      // only when the target differs, as this runs on every change to the rows and would otherwise
      // keep starting it over.
      if (const auto known = confirm.find(row.code); known == confirm.end()) {
        of(confirm, row.code, asked);
      } else if (known->second->target() != asked) {
        known->second->to(asked, MotionToken::fade);
      }
      if (!row.isFresh) continue;
      fresh.insert(row.code);
      // Puts the tint back to full even if an earlier fade had lowered it, so a translation added
      // a second time starts bright.
      of(tint, row.code, 1).jump(1);
      auto& hold = holds[row.code];
      // A hold that is running is left alone. Starting it again with each published change would
      // put off its end for as long as changes keep coming.
      if (hold) continue;
      hold = std::make_unique<Timer>();
      // The fade starts before the row is settled, so once the row is no longer fresh the painter
      // reads a tint that is already on its way to 0.
      hold->start(Seconds(TranslationPacksModel::freshHold), [this, &packs, code = row.code] {
        of(tint, code, 1).to(0, MotionToken::tint);
        packs.settle(code);
      });
    }
    // A row that has settled, or gone, holds nothing.
    std::erase_if(holds, [&](const auto& hold) { return !fresh.contains(hold.first); });
  }

  // Until follow has seen the row, the answer comes from the row itself, so a question that is
  // already asked shows in full and does not flash the row beneath.
  [[nodiscard]] double confirming(const TranslationRow& row) {
    const auto known = confirm.find(row.code);
    return known == confirm.end() ? (row.isConfirmingRemove ? 1 : 0) : (*known->second)();
  }
  // A fresh row is at full tint whatever the stored value says; the fade is read only after the
  // model has settled the row.
  [[nodiscard]] double tinted(const TranslationRow& row) {
    if (row.isFresh) return 1;
    const auto known = tint.find(row.code);
    return known == tint.end() ? 0 : (*known->second)();
  }
  [[nodiscard]] double hovering(const TranslationRow& row) {
    const auto known = hover.find(row.code);
    return known == hover.end() ? 0 : (*known->second)();
  }
};

// The entries copy the code because the menu stays open after the row that made it may have been
// replaced. A translation that cannot be removed at all gets no Remove, while one that is on
// screen gets a disabled one.
MenuItems rowMenu(TranslationPacksModel& packs, const TranslationRow& row, bool canRemove) {
  const bool blocked = row.isOnScreen && row.action == TranslationPackAction::remove;
  MenuItems items{{.title = T::makeDefaultTitle,
                   .run = [&packs, code = row.code] { packs.setDefault(true, code); },
                   .id = "manage-translations-make-default",
                   .isEnabled = packs.currentDefault() != row.code},
                  {.title = T::detailsTitle,
                   .run = [&packs, code = row.code] { packs.showPack(code); },
                   .id = "manage-translations-details"}};
  if (canRemove) {
    items.push_back({.title = T::removeTitle,
                     .run = [&packs, code = row.code] { packs.askRemove(code); },
                     .id = "manage-translations-remove",
                     .isEnabled = !blocked,
                     .ruleAbove = true,
                     .isDestructive = true});
  }
  return items;
}

// The row's menu hangs below its button, against the trailing edge.
void openRowMenu(QWidget* list, const QRect& button, const QString& id, const MenuItems& items) {
  if (!list || !list->window()) return;
  openMenu(list, items,
           {.id = id, .alignment = DropdownAlignment::trailing, .position = [list = QPointer(list), button](QSize size) {
              // The list can be destroyed while its menu is open; no position is answered then.
              if (!list) return std::optional<QPoint>();
              const QPoint origin = list->mapTo(list->window(), QPoint());
              // Placing happens in the window's coordinates, so that the menu can be kept within
              // the window, and the result is moved back to the list's. With the list at (20, 80),
              // a button at (592, 100) is placed as (612, 180), and the same (20, 80) is taken off
              // the answer.
              const QRect placed = placeDropdown(button.translated(origin), size, list->window()->rect(),
                                                 {.alignment = DropdownAlignment::trailing});
              return std::optional(placed.topLeft() - origin);
            }});
}

// Whether the row's action column holds the menu, and whether that menu offers Remove.
std::optional<bool> menuOf(const TranslationRow& row) {
  // Has three answers: false for a menu without Remove, true for a menu with it, and nothing when
  // the column holds something else. The slot is kept in a local because get_if answers a pointer
  // into it.
  const TranslationRowSlot slot = row.slot();
  if (std::holds_alternative<TranslationRowSlot::Included>(slot.value)) return false;
  if (const auto* button = std::get_if<TranslationRowSlot::Button>(&slot.value);
      button && button->action == TranslationPackAction::remove)
    return true;
  return std::nullopt;
}

// Handles the menu first and returns; the visit below deals with the remaining kinds of slot. The
// place has already been centred by placesOf, with the height from actionHeight.
void paintActionColumn(ItemPainter& painter, TranslationPacksModel& packs, RowMotion& motion,
                       const TranslationRow& row, const QRect& column) {
  const QString& code = row.code;
  const TranslationRowSlot slot = row.slot();
  if (const auto canRemove = menuOf(row)) {
    const QRect place = atTrailingEdge(column, {menuSide, menuSide});
    const bool blocked = row.isOnScreen && row.action == TranslationPackAction::remove;
    const QString id = "manage-translations-action-" + code;
    if (!*canRemove) {
      // Marks the row as included with a part of its own in the button's place, added before the
      // button.
      painter.part({.id = "manage-translations-included-" + code, .rect = place, .help = T::includedTitle,
                    .role = QAccessible::Grouping});
    }
    // The menu is put together when the button is pressed, so the current default is read at that
    // moment, while the row's own facts are those of the last painting.
    painter.button(place, {.id = id,
                           .label = "More for " + row.codeLabel,
                           .press = [&packs, &motion, row, place, id, canRemove = *canRemove] {
                             openRowMenu(motion.list, place, id + "-menu", rowMenu(packs, row, canRemove));
                           },
                           .icon = "more",
                           .look = menuLook()});
    // Its tooltip says why Remove is not offered, and nothing otherwise.
    painter.parts.back().help = blocked ? T::onScreenNote : !*canRemove ? T::includedTitle : QString();
    // back() is the button's part only because nothing has been added since; a part added in
    // between would receive the role and the help instead.
    painter.parts.back().role = QAccessible::ButtonMenu;
    return;
  }
  std::visit(
      [&](const auto& shown) {
        using Shown = std::decay_t<decltype(shown)>;
        if constexpr (std::is_same_v<Shown, TranslationRowSlot::Button>) {
          const auto title = TranslationPackActions::title(shown.action);
          // Without a title there is no button, which matches the height of 0 that actionHeight
          // gives this case.
          if (!title) return;
          const bool adds = shown.action == TranslationPackAction::install;
          painter.button(column, {.id = "manage-translations-action-" + code,
                                  .label = *title,
                                  .press = [&packs, code] { packs.install(code); },
                                  .title = *title,
                                  .look = buttonLook({.kind = adds ? ButtonKind::filled : ButtonKind::outline,
                                                      .outlined = painter.isHovered})});
          painter.parts.back().help = QString();
        } else if constexpr (std::is_same_v<Shown, TranslationRowSlot::Progress>) {
          // The fraction is read where it is drawn, so that a download's progress repaints this row alone.
          const double fraction = packs.progressOf(code).value_or(0.0);
          // Rounds to the nearest whole: 0.42 held as a float comes to about 41.999999 after
          // multiplying, which cutting off would show as 41%.
          const QString percent = QString::number(std::llround(fraction * 100)) + "%";
          const QRect figure(column.left(), column.top(), column.width(), lines().percent);
          painter.text(figure, percent, {.font = percentFont, .ink = ListenStyle::secondary, .align = Qt::AlignRight});
          // The bar is drawn straight on the painter, so it needs this check. The part below is
          // published either way, as a pass that does not draw still has to find it.
          if (painter.isDrawing())
            drawListenProgress(painter.painter,
                               {column.left(), figure.bottom() + 1 + progressGap, column.width(), listenProgressHeight},
                               fraction);
          painter.part(textPart("manage-translations-progress-" + code, percent, column));
        } else if constexpr (std::is_same_v<Shown, TranslationRowSlot::Added>) {
          const QString added = QStringLiteral("\u2713 ") + T::addedTitle;
          const QRect place = atTrailingEdge(column, {textWidth(added, addedFont), lines().added});
          painter.text(place, added, {.font = addedFont, .ink = tagBlue});
          painter.part(textPart("manage-translations-added-" + code, added, place));
        }
      },
      slot.value);
}

void paintConfirm(ItemPainter& painter, TranslationPacksModel& packs, const TranslationRow& row) {
  const QRect& rect = painter.rect;
  // The ground goes down first and hides the row's place, then the faint red tint over it, then
  // the border, so the edge is not tinted over.
  painter.surface(rect, {.fill = confirmGround, .radius = confirmRadius});
  painter.surface(rect, {.fill = confirmTint, .radius = confirmRadius});
  painter.surface(rect, {.border = ListenStyle::line, .radius = confirmRadius});

  Slices strip{rect - Insets(confirmInset, 0)};
  const ButtonLook keepLook = buttonLook({.kind = ButtonKind::secondary});
  const ButtonLook removeLook = buttonLook({.kind = ButtonKind::danger});
  const auto buttonSize = [](const QString& title, const ButtonLook& look) {
    return QSize(textWidth(title, look.font) + look.padding.left() + look.padding.right(), look.height);
  };
  const QSize removeSize = buttonSize(T::removeTitle, removeLook);
  const QSize keepSize = buttonSize(T::keepTitle, keepLook);
  // Slices are cut from the right, so Remove comes first to take the trailing edge and Keep lands
  // to its left. What remains of the strip is the room for the words.
  const QRect removePlace = aligned(strip.takeRight(removeSize.width(), columnGap), removeSize);
  const QRect keepPlace = aligned(strip.takeRight(keepSize.width(), columnGap), keepSize);

  const Lines& line = lines();
  const QString question = T::removeQuestion(row.code);
  const int words = line.question + noteGap + line.note;
  // Centres the two lines as one block, so the question and its consequence stay together whatever
  // the row's height.
  const int top = strip.rest.top() + (strip.rest.height() - words) / 2;
  painter.text({strip.rest.left(), top, strip.rest.width(), line.question}, question,
               {.font = questionFont, .ink = ListenStyle::primary});
  painter.text({strip.rest.left(), top + line.question + noteGap, strip.rest.width(), line.note}, T::removeConsequence,
               {.font = noteFont, .ink = ListenStyle::tertiary});

  // Covers the whole row and has no press of its own. Its label says the question, the consequence
  // and both choices in one go.
  painter.part({.id = "manage-translations-confirm-" + row.code,
                .label = QStringList{question, T::removeConsequence, T::keepTitle, T::removeTitle}.join(", "),
                .rect = rect,
                .role = QAccessible::Grouping});
  // Neither button passes a code: the model knows which translation it is asking about.
  painter.button(keepPlace, {.id = "manage-translations-keep-" + row.code,
                             .label = T::keepTitle,
                             .press = [&packs] { packs.keepTranslation(); },
                             .title = T::keepTitle,
                             .look = keepLook});
  painter.button(removePlace, {.id = "manage-translations-confirm-remove-" + row.code,
                               .label = T::removeTitle,
                               .press = [&packs] { packs.confirmRemove(); },
                               .title = T::removeTitle,
                               .look = removeLook});
}

// Paints from the back forwards: hover, tint, the keyboard's ring, the row's contents and last the
// question. While the question fades, the contents and the question are both drawn, with opacities
// that add up to the whole.
void paintRow(ItemPainter& painter, TranslationPacksModel& packs, RowMotion& motion, const TranslationRow& row) {
  const QRect& rect = painter.rect;
  const QString& code = row.code;
  const double hovered = motion.hovering(row);
  if (hovered > 0) painter.surface(rect, {.fill = withAlpha(ListenStyle::row, hovered), .radius = rowRadius});
  if (const double tint = motion.tinted(row); tint > 0)
    painter.surface(rect, {.fill = withAlpha(freshTint, freshTint.alphaF() * tint), .radius = rowRadius});
  if (painter.isSelected && painter.hasKeyboard) drawFocusRing(painter.painter, QRectF(rect) - QMarginsF(1, 1, 1, 1), rowRadius);

  const double confirming = motion.confirming(row);
  // The painter may already be partly transparent, so the fades multiply its opacity and put it
  // back afterwards. At 0.8 with the question a quarter in, the contents get 0.8 * 0.75 = 0.6 and
  // the question 0.8 * 0.25 = 0.2.
  const qreal opacity = painter.painter.opacity();
  if (confirming < 1) {
    painter.painter.setOpacity(opacity * (1 - confirming));
    const bool showsDefault = isOnShelf(row) && packs.currentDefault() == code;
    const RowPlaces places = placesOf(row, rect, showsDefault);
    painter.text(places.code, row.codeLabel, {.font = codeFont, .ink = ListenStyle::secondary});
    painter.text(places.name, row.name, {.font = nameFont, .ink = ListenStyle::primary});
    if (showsDefault) {
      if (painter.isDrawing()) drawBadge(painter.painter, places.defaultTag, T::defaultTag, defaultTagStyle);
      painter.part(textPart("manage-translations-default-" + code, T::defaultTag, places.defaultTag));
    }
    if (row.canonNote) {
      painter.text(places.canon, *row.canonNote, {.font = noteFont, .ink = ListenStyle::tertiary});
      painter.part(textPart("manage-translations-canon-" + code, *row.canonNote, places.canon));
    }
    if (row.showsCredit) {
      painter.text(places.credit, T::creditNote, {.font = noteFont, .ink = ListenStyle::attentionText});
      painter.part(textPart("manage-translations-credit-" + code, T::creditNote, places.credit));
    }
    if (row.isOnScreen) {
      Slices note{places.onScreen};
      const QRect dot = aligned(note.takeLeft(dotSide, dotGap), {dotSide, dotSide});
      painter.surface(dot, {.fill = alarmRed, .radius = capsule});
      painter.text(note.rest, T::onScreenNote, {.font = noteFont, .ink = alarmText});
      painter.part(textPart("manage-translations-on-screen", T::onScreenNote, places.onScreen));
    }
    // placesOf fills this place only when there is a state text to show, so the dereference below
    // relies on it.
    if (!places.state.isEmpty()) {
      painter.text(places.state, *row.stateText, {.font = noteFont, .ink = ListenStyle::secondary});
      painter.part(textPart("manage-translations-state-" + code, *row.stateText, places.state));
    }
    if (!places.cancel.isEmpty()) {
      // Carries its own press, so that a click on the word cancels the download and does not open
      // the row's sheet.
      painter.part({.id = "manage-translations-cancel-" + code,
                    .label = T::cancelTitle,
                    .rect = places.cancel,
                    .press = [&packs, code] { packs.cancel(code); }});
      painter.text(places.cancel, T::cancelTitle, {.font = noteFont, .ink = tagBlue});
    }
    if (row.detail) {
      painter.text(places.detail, *row.detail, {.font = noteFont, .ink = ListenStyle::attentionText, .lines = 0});
      painter.part(textPart({}, *row.detail, places.detail));
    }
    painter.text(places.size, row.size, {.font = noteFont, .ink = ListenStyle::tertiary, .align = Qt::AlignRight});
    painter.part(textPart("manage-translations-size-" + code, row.size, places.size));
    paintActionColumn(painter, packs, motion, row, places.action);
    painter.painter.setOpacity(opacity);
  }
  // The first condition brings the question in while its fade is still at 0, so its buttons exist
  // at once; the second keeps painting it while it fades away. Parts are cleared before
  // paintConfirm adds its own, and the other order would remove Keep and Remove.
  if (row.isConfirmingRemove || confirming > 0) {
    painter.painter.setOpacity(opacity * confirming);
    // Only the question takes clicks while it is asked.
    if (row.isConfirmingRemove) painter.parts.clear();
    paintConfirm(painter, packs, row);
    painter.painter.setOpacity(opacity);
  }
}

// What the row says to assistive tools, as its texts read from the leading edge.
QString spokenRow(TranslationPacksModel& packs, const TranslationRow& row) {
  // Follows the same conditions as the painting, so a note added to one has to be added to the
  // other. Remove is not spoken, because the row shows a menu button in its place.
  QStringList words{row.codeLabel, row.name};
  if (isOnShelf(row) && packs.currentDefault() == row.code) words << T::defaultTag;
  if (row.canonNote) words << *row.canonNote;
  if (row.showsCredit) words << T::creditNote;
  if (row.isOnScreen) words << T::onScreenNote;
  if (showsStateText(row)) words << *row.stateText;
  if (row.action == TranslationPackAction::cancel) words << T::cancelTitle;
  if (row.detail) words << *row.detail;
  words << row.size;
  const TranslationRowSlot slot = row.slot();
  if (const auto* button = std::get_if<TranslationRowSlot::Button>(&slot.value)) {
    if (const auto title = TranslationPackActions::title(button->action);
        title && button->action != TranslationPackAction::remove)
      words << *title;
  } else if (std::holds_alternative<TranslationRowSlot::Progress>(slot.value)) {
    words << QString::number(std::llround(packs.progressOf(row.code).value_or(0.0) * 100)) + "%";
  } else if (std::holds_alternative<TranslationRowSlot::Added>(slot.value)) {
    words << QStringLiteral("\u2713 ") + T::addedTitle;
  }
  // A missing text would leave a bare separator: "A", "" and "B" would read "A, , B" instead of
  // "A, B".
  words.removeAll(QString());
  return words.join(", ");
}

// Return on the row the keyboard is on: its Add or Update, or its menu.
void activate(TranslationPacksModel& packs, RowMotion& motion, const TranslationRow& row, const QString& id) {
  // While the question is asked, Return on the row does nothing; neither the menu nor an install
  // may start beneath it.
  if (row.isConfirmingRemove) return;
  if (const auto canRemove = menuOf(row)) {
    const auto* list = dynamic_cast<ItemView*>(motion.list.data());
    const int index = list ? list->indexOf(row.code) : -1;
    // Covers a list that has gone and a row that is no longer in it; there is nothing to hang a
    // menu from.
    if (index < 0) return;
    // Works out the button's place again from the row's rectangle, so the menu opened by Return
    // hangs where a click would have put it.
    const RowPlaces places = placesOf(row, list->rectOf(index), false);
    openRowMenu(motion.list, atTrailingEdge(places.action, {menuSide, menuSide}), id + "-menu",
                rowMenu(packs, row, *canRemove));
    return;
  }
  // Return does nothing for the remaining actions, so it cannot cancel a download by accident.
  if (row.action == TranslationPackAction::install || row.action == TranslationPackAction::update) packs.install(row.code);
}

}  // namespace

// A rectangle of height 0 will do, as placesOf finds the height from the contents.
int translationRowHeight(const TranslationRow& row, int width) { return placesOf(row, {0, 0, width, 0}, false).height; }

// The rows are held by reference and must outlive the view, as must the model. Each call makes its
// own motion and keyboard mark, so the two lists do not affect each other.
View translationRows(TranslationPacksModel& packs, const Published<std::vector<TranslationRow>>& rows,
                     const QString& prefix, bool animated) {
  const auto motion = std::make_shared<RowMotion>();
  const State<QString> keyboardOn;
  auto list = rowList<TranslationRow>(
                  {.spacing = 6, .followsEachItem = true}, rows,
                  [&packs, prefix, keyboardOn](const TranslationRow& row) {
                    // The code is the key, which lets the list recognise a row when a new set of
                    // rows is published. The prefix goes into the identifier alone.
                    return ItemInfo{.key = row.code,
                                    .id = prefix + row.code,
                                    .label = spokenRow(packs, row),
                                    .isSelected = keyboardOn() == row.code};
                  },
                  [&packs, motion](ItemPainter& painter, const TranslationRow& row) {
                    paintRow(painter, packs, *motion, row);
                  })
                  .measures([](const TranslationRow& row, int width) { return translationRowHeight(row, width); })
                  .onSelect([keyboardOn](const TranslationRow& row) { keyboardOn.set(row.code); })
                  .onItemClick([&packs](const TranslationRow& row) {
                    // A click beside the buttons of an open question would otherwise leave the
                    // list for the sheet.
                    if (!row.isConfirmingRemove) packs.showPack(row.code);
                  })
                  .onActivate([&packs, motion, prefix](const TranslationRow& row) {
                    activate(packs, *motion, row, prefix + row.code);
                  })
                  .onItemHover([motion](const TranslationRow* row) { motion->hoverOver(row); })
                  .fitsContent();
  if (animated) list.animatesChanges();
  // The pointer does not take the keyboard, so that the keyboard's mark shows only when it was asked for.
  list.get()->setFocusPolicy(Qt::TabFocus);
  // Set only now because the closures above were made before the list existed. They read the
  // pointer when they run, not when they are made.
  motion->list = list.get();
  // Reading the rows inside the effect is what makes follow run again when they change. keep ties
  // the motion, and with it the running holds, to the list's life.
  return list.effect([&packs, &rows, motion] { motion->follow(packs, rows()); }).keep(motion);
}

}  // namespace qlm
