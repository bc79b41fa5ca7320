// The show editor's slide strip: the thumbnails (or, in grid view, every slide as a grid) in which
// the operator picks slides, drags them elsewhere, cuts, copies, pastes, duplicates and removes
// them, and gives several picked slides one fill or one transition.
//
// The strip holds only the picks, the last answer it read, the grid flag and its own clipboard of
// slides. It decides none of the strip's rules: each gesture goes to the engine as one strip read
// carrying the picks, and the engine answers the new picks, the counter, the menu and the panel
// for several picked slides. Each change is one strip edit, alone in its batch, which the engine
// names in the undo history.
//
// Its show editor makes it on first use and owns it; the strip holds the editor weakly, so every
// operation does nothing once the editor has gone. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/transitions/transition_pick.h"
#include "platform/published.h"
#include "platform/signal.h"

namespace qlm {

class ShowEditorModel;

// Which slides a landed edit moved, or added.
struct ShowStripLanding {
  std::vector<std::uint64_t> slides;
  bool moved = false;  // False for a duplicate, a paste or a copy of the current slide.

  bool operator==(const ShowStripLanding&) const = default;
};

enum class ShowStripKey : std::uint8_t { left, right, up, down, enter, escape, remove };

class ShowStripModel final : public QObject {
 public:
  using Action = pb::StripReadResponse::Action;

  static inline const QString allSlidesLabel = "All slides";
  static inline const QString backToSlideLabel = "Back to the slide";
  static inline const QString removeSlidesTip = "Remove (⌫)";

  explicit ShowStripModel(ShowEditorModel& editor);
  ~ShowStripModel() override;

  // Every slide as a grid, in place of following the slide on the stage.
  Published<bool> isGrid;
  // The last strip read; published only when it changed.
  Published<pb::StripReadResponse> read;
  // Told after a landed edit which slides it moved or added.
  Signal<ShowStripLanding> landed;
  // Set by the shell: moves the stage and the filmstrip to a place, and answers whether it got there.
  std::function<bool(int place)> moveCursor;

  [[nodiscard]] const pb::StripPicks& picks() const { return picks_; }
  [[nodiscard]] const std::vector<pb::Slide>& clip() const { return clip_; }

  // Begins following the editor, once the shell has set `moveCursor` and listens to `landed`.
  void start();
  // The editor calls it after every load.
  void showRead();
  // The editor calls it when the slide on the stage moves to another place.
  void follow(int place);

  void tap(int place, bool command, bool shift);
  // A drag starting, or a right press.
  void hold(int place);
  void open(int place);
  void selectAll();
  void toggleGrid() { isGrid = !isGrid(); }
  bool handleKey(ShowStripKey key, bool shift, bool option, bool command, int columns);
  // Moves the picked slides to a gap: 0 before the first slide, the slide count after the last.
  bool drop(int gap);
  bool perform(Action action);
  [[nodiscard]] bool enabled(Action action) const;
  bool duplicate();
  bool remove(bool cut);
  // The editor's "copy of this slide".
  bool copyCurrent();
  bool setFill(const QString& hex);
  // None puts each picked slide back on its theme's transition.
  bool setTransition(const std::optional<TransitionPick>& pick);

  [[nodiscard]] std::vector<std::uint64_t> slideIds() const;
  [[nodiscard]] std::vector<int> selected() const;
  [[nodiscard]] int pickedCount() const { return read().places_size(); }
  [[nodiscard]] bool canPaste() const { return !clip_.empty(); }
  [[nodiscard]] QString counter() const;    // "1 / 8", "3 selected"
  [[nodiscard]] QString dragLabel() const;  // "Slide 3", "2 slides"
  [[nodiscard]] QString gridTitle() const { return isGrid() ? backToSlideLabel : allSlidesLabel; }
  [[nodiscard]] std::vector<pb::StripReadResponse::MenuRow> menu() const;
  [[nodiscard]] bool canRemove() const { return enabled(pb::StripReadResponse::ACTION_DELETE); }
  [[nodiscard]] bool isPickedPanel() const;
  [[nodiscard]] QString pickedTitle() const;
  [[nodiscard]] QString duplicateLabel() const;
  [[nodiscard]] QString mixedLabel() const;
  [[nodiscard]] std::optional<QString> pickedFill() const;
  [[nodiscard]] bool isFillMixed() const;
  [[nodiscard]] bool isTransitionMixed() const;
  [[nodiscard]] bool canClearTransition() const;
  [[nodiscard]] std::optional<TransitionPick> pickedTransition() const;
  [[nodiscard]] TransitionPick baseTransition() const;

 private:
  using Gesture = std::function<void(pb::StripReadRequest&)>;
  void gesture(bool moves, const Gesture& fill = {});
  bool move(int gap, int step);
  std::optional<pb::ApplyEditResponse> land(const pb::EditOp& op);
  bool landNew(const pb::EditOp& op);
  bool copy();
  bool inSlides(int place) const;
  [[nodiscard]] std::vector<std::uint64_t> idsAt(const std::vector<int>& places) const;

  // The engine's side of the strip, through the editor.
  std::optional<pb::StripReadResponse> stripRead(pb::StripReadRequest request);
  std::optional<pb::ApplyEditResponse> applyStripEdit(const pb::EditOp& op);

  QPointer<ShowEditorModel> editor_;
  pb::StripPicks picks_;
  std::vector<pb::Slide> clip_;
  std::optional<std::vector<std::uint64_t>> seenIds_;
  bool isLanding_ = false;
  bool isActive_ = false;
};

// Undoes the show's newest step only while it is still the one at that depth with that label: the
// Undo of a toast, which must not undo a later edit.
bool undoStep(ShowEditorModel& editor, const QString& label, std::uint32_t depth);

}  // namespace qlm
