/*
 * Lays out the steps of an arrangement as chips and turns clicks, keys, menu picks and drags into
 * calls on SongArrangements. Keys and menu items meet in perform, which lets the model make the
 * change and then moves the focus to the step that the model names. A drag passes from follow to
 * aim while it is over the row, then to dropAt if it is let go there, and ends in endDrag. These
 * steps share dragged_, isOffRow_ and dropSlot_, and dragged_ has to stay set until endDrag
 * because both moving and removing read it.
 */
#include "app/song/page/arrangement_chips.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "app/kit/kit.h"
#include "models/editor/page/page_metrics.h"
#include "models/song/editor/song_arrangements.h"

namespace qlm {

using namespace ui;

namespace {

using enum ArrangementTokenKey;

constexpr int chipHeight = EditorPageHeaderMetrics::arrangementHeight;
constexpr int chipGap = 5;

// The held modifier is part of the match: Left alone gives focusPrevious, and Left with Alt gives
// movePrevious. A key without a binding gives nullopt, which takeKey reports as not taken.
std::optional<ArrangementTokenKey> tokenKeyOf(const QKeyEvent& key) {
  struct Binding {
    Qt::Key key;
    Qt::KeyboardModifier held;
    ArrangementTokenKey meaning;
  };
  static constexpr Binding bindings[] = {
      {Qt::Key_Left, Qt::NoModifier, focusPrevious}, {Qt::Key_Up, Qt::NoModifier, focusPrevious},
      {Qt::Key_Right, Qt::NoModifier, focusNext},    {Qt::Key_Down, Qt::NoModifier, focusNext},
      {Qt::Key_Left, Qt::AltModifier, movePrevious}, {Qt::Key_Up, Qt::AltModifier, movePrevious},
      {Qt::Key_Right, Qt::AltModifier, moveNext},    {Qt::Key_Down, Qt::AltModifier, moveNext},
      {Qt::Key_Backspace, Qt::NoModifier, remove},   {Qt::Key_Delete, Qt::NoModifier, remove},
      {Qt::Key_D, Qt::ControlModifier, duplicate},   {Qt::Key_Return, Qt::NoModifier, jump}};
  for (const auto& binding : bindings) {
    if (isKey(key, binding.key, binding.held)) return binding.meaning;
  }
  return std::nullopt;
}

// While it has the keyboard, the arrows are its own and do not move the live slide.
class ChipElement final : public Stack, public OwnsItsKeys {
 public:
  explicit ChipElement(QWidget* label)
      : Stack(Arrangement::row, {.padding = {7, 0}, .justify = Align::center}) {
    add(label);
  }

  // Published, so that the fill of the chip follows the focus.
  Published<bool> isFocused;

  [[nodiscard]] bool ownsKeys() const override { return true; }

 private:
  void focusInEvent(QFocusEvent*) override { isFocused = true; }
  void focusOutEvent(QFocusEvent*) override { isFocused = false; }
};

class ChipRow final : public Stack {
 public:
  // The chips and the button share one row, and the drop bar lies over it as a second layer, so
  // showing the bar does not push the chips apart.
  ChipRow(SongArrangements& arrangements, LitSection lit, QWidget* addButton)
      : Stack(Arrangement::overlay, {.align = Align::start}),
        arrangements_(arrangements),
        lit_(std::move(lit)) {
    // Handlers in chipView keep a reference to the published chip and read its position when they
    // run, so none of them holds on to the position from when the view was built.
    forEach(
        chips_, [this] { return arrangements_.chips(); }, &ArrangementChip::id,
        [this](const Published<ArrangementChip>& chip) { return chipView(chip); });
    add(row({.spacing = chipGap, .padding = {chipGap, 0, 0, 0}}, chips_, addButton));
    add(dropBar());
    ui::acceptDrops(this, {.accepts = std::bind_front(&ChipRow::aim, this),
                           .drop = [this](const DragPayload&, QPoint point) { dropAt(point); },
                           .targeted =
                               [this](bool isOver) {
                                 // Only leaving is handled here, since aim sets the slot for as
                                 // long as the drag is over the row.
                                 if (!isOver) dropSlot_ = std::nullopt;
                               }});
  }

 private:
  View chipView(const Published<ArrangementChip>& chip) {
    const auto view = make<ChipElement>(
        text([&chip] { return chip->token.shortLabel; }, 12, tokens::pageText1, Weight::semibold)
            .rigid()
            .decorative());
    const auto longLabel = [&chip] { return chip->token.longLabel; };
    // Serves the click and the default action alike, so both move the focus, light the section and
    // place the cursor.
    const auto pick = [this, &chip, view] {
      view->setFocus(Qt::MouseFocusReason);
      lit_.set(chip->id.section);
      arrangements_.placeCursor(chip->token.position);
    };
    view->defaultAction = pick;
    return view.height(chipHeight)
        .minWidth(30)
        .rigid()
        .radius(tokens::radiusChip)
        .fill([this, &chip, view] {
          // Compares sections and not positions: a section that is sung as steps 1 and 3 lights
          // both chips.
          return view->isFocused() || lit_() == chip->id.section ? tokens::pageChipHover : tokens::pageChip;
        })
        .hoverFill(tokens::pageChipHover)
        .opacity([this, &chip] { return isOffRow_() && dragged_ == chip->token.position ? 0.35 : 1.0; })
        .entrance()
        .role(QAccessible::Button)
        .id("song-page-chip-" + chip->id.description())
        .label(longLabel)
        .help(longLabel)
        .effect([&chip, view] { view->setAccessibleDescription(chip->token.firstLine); })
        .focusable()
        .onHover([this, &chip](bool isOver) { light(chip->id.section, isOver); })
        .onClick([pick](const Click&) { pick(); })
        .onDrag([this, &chip, view](const DragGesture& drag) { follow(view, chip->token.position, drag); })
        .onKey([this, &chip](const QKeyEvent& key) { return takeKey(key, chip->token.position); })
        .contextMenu([this, &chip] { return menuFor(chip->token.position); });
  }

  void light(int section, bool isOver) {
    // A chip that is left clears the light only if its own section still has it. If the pointer
    // goes from section 2 to section 5 and the entry is reported first, the late exit from 2 finds
    // 5 lit and leaves it.
    if (isOver || lit_() == section) lit_.set(isOver ? std::optional(section) : std::nullopt);
  }

  // Both items go through perform, as the keys do, so the focus follows the change here too. The
  // position is copied when the menu is built.
  MenuItems menuFor(int position) {
    return {{.title = "Sing again after this", .run = [=, this] { perform(duplicate, position); }},
            {.title = "Remove from the order", .run = [=, this] { perform(remove, position); }}};
  }

  bool takeKey(const QKeyEvent& key, int position) {
    // Escape has no binding in the table, so after giving up the keyboard it is still reported as
    // not taken.
    if (isKey(key, Qt::Key_Escape)) yieldKeyboard(this);
    const auto meaning = tokenKeyOf(key);
    if (meaning) perform(*meaning, position);
    // A bound key counts as taken even when perform changes nothing, for instance when the model
    // names no next step.
    return meaning.has_value();
  }

  void perform(ArrangementTokenKey key, int position) {
    const auto next = arrangements_.performTokenKey(key, position);
    if (!next) return;
    flushWatches();  // The chip to go to may be new.
    // There is no item at a position past the last chip, so the result is tested before the focus
    // moves.
    if (const auto* item = chips_->stack().itemAt(*next)) {
      item->widget()->setFocus();
      revealInScrollers(item->widget(), item->widget()->rect());
    }
  }

  void follow(const View& chip, int position, const DragGesture& drag) {
    // Each phase other than a move re-arms the gesture, so the next press can start a drag of its
    // own.
    if (drag.phase != DragGesture::Phase::moved) {
      hasDragBegun_ = false;
    } else if (hasDragBegun_) {
      // Once the drag runs, moves only update whether the chip is off the row. After a drag that
      // was called off, dragged_ is empty, which keeps this false while the button is still down.
      isOffRow_ = dragged_ && ArrangementChipDrag::isRemoving(drag.position.y(), chipHeight);
    } else if (ArrangementChipDrag::isDrag({}, drag.translation)) {
      hasDragBegun_ = true;
      dragged_ = position;
      // Position less translation is the point of the press, by which the picture is held: pressed
      // at (10, 8) and now at (18, 8), the chip is held at (10, 8). The row may be gone when the
      // drag ends, hence the guarded pointer.
      startDrag(chip, {this, pictureOf(chip), (drag.position - drag.translation).toPoint(),
                       [self = QPointer(this)](bool) {
                         if (self) self->endDrag();
                       }});
    }
  }

  // A drag that was called off ends with the button still down.
  void endDrag() {
    // Has to come before the reset, because it reads dragged_. The value is there whenever
    // isOffRow_ is true, since follow derives the one from the other and both are cleared together
    // below.
    if (isOffRow_() && QGuiApplication::mouseButtons() == Qt::NoButton) arrangements_.removeToken(*dragged_);
    dragged_.reset();
    isOffRow_ = false;
  }

  // Frames in the coordinates of the row, in step order, so that an index into them is also a
  // position in the arrangement. The add button is not among them.
  [[nodiscard]] std::vector<QRectF> chipFrames() const {
    std::vector<QRectF> frames;
    for (int index = 0; const auto* item = chips_->stack().itemAt(index); ++index)
      frames.emplace_back(item->widget()->mapTo(this, QPoint()), item->widget()->size());
    return frames;
  }

  // A step lands in front of the chip that it is dropped on.
  [[nodiscard]] int slotAt(QPoint point) const {
    // A point inside the third frame gives 2, so the step goes in front of that chip. A point in a
    // gap or over the button is in no frame, and ArrangementChipDrag::slot decides.
    const auto frames = chipFrames();
    const auto under =
        std::ranges::find_if(frames, [point](const QRectF& frame) { return frame.contains(point); });
    return under == frames.end() ? ArrangementChipDrag::slot(point, frames) : int(under - frames.begin());
  }

  bool aim(const DragPayload& payload, QPoint point) {
    // Takes only chips of this very row: dragged_ is a position in its own arrangement and would
    // mean nothing for another source.
    const auto* source = payload.as<ChipRow*>();
    if (!source || *source != this) return false;
    dropSlot_ = slotAt(point);
    return true;
  }

  void dropAt(QPoint point) {
    // The slot is worked out again from the drop point, so it does not depend on whether dropSlot_
    // has already been cleared.
    if (dragged_) arrangements_.moveTokenBefore(*dragged_, slotAt(point));
  }

  View dropBar() {
    constexpr int barWidth = 2;
    const auto place = [this]() -> std::optional<QPoint> {
      const auto frames = chipFrames();
      // A slot after the last chip has no frame to stand in front of, so the bar stays hidden
      // there.
      if (!dropSlot_() || *dropSlot_() >= std::ssize(frames)) return std::nullopt;
      // Centres the bar in the gap before the chip: (5 + 2) / 2 is 3 in whole numbers, so a chip
      // that starts at 100 has the bar at 97 and 98.
      return QPoint(int(frames[*dropSlot_()].left()) - (chipGap + barWidth) / 2, 0);
    };
    return box()
        .size(barWidth, chipHeight)
        .fill(tokens::pageText1)
        .passThrough()
        .id("song-page-drop-bar")
        .visible([place] { return place().has_value(); })
        .offset([place] { return place().value_or(QPoint()); });
  }

  SongArrangements& arrangements_;
  LitSection lit_;
  ViewOf<Stack> chips_ = row({.spacing = chipGap});
  // Stays set until the button is let go, also when the drag was called off.
  bool hasDragBegun_ = false;
  // The position of the step being dragged, empty when no drag is on.
  std::optional<int> dragged_;
  Published<bool> isOffRow_;
  // Where the step would land, empty while no drag is over the row.
  Published<std::optional<int>> dropSlot_;
};

}  // namespace

View arrangementChipRow(SongArrangements& arrangements, const LitSection& lit, QWidget* addButton) {
  return make<ChipRow>(arrangements, lit, addButton).expandX();
}

}  // namespace qlm
