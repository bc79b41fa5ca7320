/*
 * Drives the slide strip: which slides are picked, where the cursor is, and the edits made on the
 * picks. Taps, keys and holds become a read request in gesture(), and the engine's answer replaces
 * both the picks and the published read that views draw from. Edits that move, add or remove
 * slides go through land(), which adopts the picks in the answer, moves the cursor and reads
 * again; fill and transition leave the picks alone and go straight to applyStripEdit(). The editor
 * calls back into showRead() and follow(), and the landing flag holds those off while an edit is
 * being applied.
 */
#include "models/show/strip/strip_model.h"

#include <algorithm>

#include "core/qlm-proto/canonical.h"
#include "models/chrome/toast_model.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/strings.h"

namespace qlm {

// Makes the strip on first use. The cast back is sound as long as strip_ is filled with nothing
// but a ShowStripModel.
ShowStripModel& ShowEditorModel::strip() {
  if (!strip_) {
    auto made = std::make_unique<ShowStripModel>(*this);
    // Captures the bare pointer, so the strip's destructor has to clear this hook along with the
    // two its constructor sets.
    partners.copyCurrentSlide = [strip = made.get()] { return strip->copyCurrent(); };
    strip_ = std::move(made);
  }
  return static_cast<ShowStripModel&>(*strip_);
}

ShowStripModel::ShowStripModel(ShowEditorModel& editor) : editor_(&editor) {
  editor.partners.showRead = [this] { showRead(); };
  editor.partners.follow = [this](int place) { follow(place); };
}

ShowStripModel::~ShowStripModel() {
  if (!editor_) return;
  editor_->partners.showRead = nullptr;
  editor_->partners.follow = nullptr;
  editor_->partners.copyCurrentSlide = nullptr;
}

// ---- Reads ----

std::optional<pb::StripReadResponse> ShowStripModel::stripRead(pb::StripReadRequest request) {
  // Fills in the document itself, so callers set just the picks and the gesture.
  if (!editor_) return std::nullopt;
  *request.mutable_document() = editor_->showRef();
  return editor_->ask(std::move(request));
}

std::optional<pb::ApplyEditResponse> ShowStripModel::applyStripEdit(const pb::EditOp& op) {
  if (!editor_) return std::nullopt;
  pb::ApplyEditRequest request;
  *request.mutable_document() = editor_->showRef();
  *request.add_ops() = op;
  // No label and no key: the engine names the step, and no strip edit merges with another.
  auto answer = editor_->ask(std::move(request));
  // An unchanged answer is handed back without a new revision or a reread, so callers must test
  // unchanged() themselves.
  if (!answer || answer->unchanged()) return answer;
  editor_->noteRevision(answer->revision());
  // The revision is noted first, then the show is read again. The reread can lead back into
  // showRead() and follow().
  editor_->reread();
  return answer;
}

// Sends the depth and label the caller saw when the step was made, so the request names that very
// step. Depth 0 means there is nothing to undo, and an answer that is not undone leaves the editor
// as it was.
bool undoStep(ShowEditorModel& editor, const QString& label, std::uint32_t depth) {
  if (depth == 0) return false;
  pb::UndoRequest request;
  *request.mutable_document() = editor.showRef();
  request.set_expect_depth(depth);
  request.set_expect_label(utf8(label));
  const auto answer = editor.ask(std::move(request));
  if (!answer || !answer->undone()) return false;
  editor.noteRevision(answer->revision());
  editor.reread();
  return true;
}

// The one way the picks are read. Without a fill function it is a plain refresh of the current
// picks; with one, it adds the tap, arrow, hold or follow. A failed read keeps the old picks and
// the old read.
void ShowStripModel::gesture(bool moves, const Gesture& fill) {
  if (!editor_ || !editor_->isLoaded()) return;
  isActive_ = true;
  pb::StripReadRequest request;
  *request.mutable_picks() = picks_;
  // The clipboard lives in this model, so the request has to say whether there is something to
  // paste.
  request.set_can_paste(!clip_.empty());
  if (fill) fill(request);
  const auto answer = stripRead(std::move(request));
  if (!answer) return;
  picks_ = answer->has_picks() ? answer->picks() : pb::StripPicks();
  // An equal answer is not assigned again.
  if (!qlm_proto::same_message(*answer, read())) read = *answer;
  // The cursor is sent on just for gestures that asked for it, and only if it lies within the
  // show, which rules out an empty one. Following the editor passes false, so its own move is not
  // sent back to it.
  if (moves && fill && static_cast<int>(picks_.cursor()) < static_cast<int>(slideIds().size()) && moveCursor)
    moveCursor(static_cast<int>(picks_.cursor()));
}

void ShowStripModel::start() {
  isActive_ = true;
  // Remembers the slides as they are now, so a later showRead() can tell whether the list changed.
  seenIds_ = slideIds();
  if (editor_ && inSlides(editor_->currentSlide())) {
    const int place = editor_->currentSlide();
    gesture(false, [place](pb::StripReadRequest& request) {
      request.set_follow(static_cast<std::uint32_t>(place));
    });
  } else {
    gesture(false);
  }
}

void ShowStripModel::showRead() {
  if (!isActive_) return;
  auto ids = slideIds();
  // The same slides with fewer than two picked need no new read. With two or more there is a panel
  // whose fill or transition may have changed although the ids have not.
  if (seenIds_ && *seenIds_ == ids && read().places_size() < 2) return;
  seenIds_ = std::move(ids);
  // During an edit the new ids are noted but not read: picks_ still holds the old picks, and
  // land() reads once it has the new ones.
  if (!isLanding_) gesture(false);
}

void ShowStripModel::follow(int place) {
  if (!isActive_ || isLanding_ || !editor_ || !editor_->isLoaded() || !inSlides(place)) return;
  // While the editor waits for a landing place, other places are ignored: with landing at 4,
  // follow(2) does nothing and follow(4) goes through.
  if (editor_->landing && *editor_->landing != place) return;
  gesture(false,
          [place](pb::StripReadRequest& request) { request.set_follow(static_cast<std::uint32_t>(place)); });
}

void ShowStripModel::tap(int place, bool command, bool shift) {
  if (!inSlides(place)) return;
  // Shift wins when both keys are down.
  const auto pick = shift     ? pb::StripReadRequest::PICK_RANGE
                    : command ? pb::StripReadRequest::PICK_TOGGLE
                              : pb::StripReadRequest::PICK_ONLY;
  gesture(true, [place, pick](pb::StripReadRequest& request) {
    request.mutable_tap()->set_index(static_cast<std::uint32_t>(place));
    request.mutable_tap()->set_pick(pick);
  });
}

void ShowStripModel::hold(int place) {
  if (!inSlides(place)) return;
  gesture(true,
          [place](pb::StripReadRequest& request) { request.set_hold(static_cast<std::uint32_t>(place)); });
}

void ShowStripModel::open(int place) {
  if (inSlides(place)) {
    gesture(true, [place](pb::StripReadRequest& request) {
      request.mutable_tap()->set_index(static_cast<std::uint32_t>(place));
      request.mutable_tap()->set_pick(pb::StripReadRequest::PICK_ONLY);
    });
  }
  // The grid closes even when the place is outside the show.
  isGrid = false;
}

void ShowStripModel::selectAll() {
  gesture(true, [](pb::StripReadRequest& request) { request.set_all(true); });
}

// Answers whether the key was used, so an unused one can go on to others. Option with left or
// right alone moves the picked slides by one, and counts as used even with nothing picked.
bool ShowStripModel::handleKey(ShowStripKey key, bool shift, bool option, bool command, int columns) {
  const bool sideways = key == ShowStripKey::left || key == ShowStripKey::right;
  if (option && sideways && !shift && !command) {
    if (read().places_size() > 0) move(0, key == ShowStripKey::left ? -1 : 1);
    return true;
  }
  // Up and down step by a whole row: with 4 columns, down is +4. With fewer than 2 columns they
  // act like left and right.
  const int across = columns < 2 ? 1 : columns;
  const bool modified = option || command;
  const auto arrow = [&](int step) {
    if (modified) return false;
    gesture(true, [step, shift](pb::StripReadRequest& request) {
      request.mutable_arrow()->set_step(step);
      request.mutable_arrow()->set_extend(shift);
    });
    return true;
  };
  switch (key) {
    case ShowStripKey::left: return arrow(-1);
    case ShowStripKey::right: return arrow(1);
    case ShowStripKey::up: return arrow(-across);
    case ShowStripKey::down: return arrow(across);
    case ShowStripKey::enter:
      if (modified) return false;
      open(static_cast<int>(picks_.cursor()));
      return true;
    // Escape is used up only when it closes the grid, so the state is read before it is cleared.
    case ShowStripKey::escape: {
      const bool wasGrid = isGrid();
      isGrid = false;
      return wasGrid;
    }
    case ShowStripKey::remove: return !modified && remove(false);
  }
  return false;
}

// ---- Edits ----

std::optional<pb::ApplyEditResponse> ShowStripModel::land(const pb::EditOp& op) {
  // Applies an edit that answers with new picks. No value means it failed, changed nothing or
  // brought no picks.
  if (!editor_) return std::nullopt;
  // Keeps showRead() and follow() from reading with the old picks while the reread inside
  // applyStripEdit() already shows the new slides.
  isLanding_ = true;
  auto answer = applyStripEdit(op);
  isLanding_ = false;
  if (!answer || answer->unchanged() || !answer->has_picks()) return std::nullopt;
  picks_ = answer->picks();
  if (editor_) {
    const int cursor = static_cast<int>(picks_.cursor());
    // Set before moveCursor runs, so that follow() accepts just this place meanwhile. It is
    // cleared when the move reports success and otherwise stays for the editor.
    editor_->landing = cursor;
    if (moveCursor && moveCursor(cursor) && editor_) editor_->landing.reset();
  }
  gesture(false);
  return answer;
}

bool ShowStripModel::landNew(const pb::EditOp& op) {
  if (!land(op)) return false;
  // Must come after land(), whose last read makes selected() point at the slides the engine
  // picked.
  landed.emit(ShowStripLanding{idsAt(selected()), false});
  return true;
}

bool ShowStripModel::move(int gap, int step) {
  // Taken before the edit, while the read's places still match the order of the show.
  const auto ids = idsAt(selected());
  pb::EditOp op;
  auto* moving = op.mutable_move_slides();
  *moving->mutable_picks() = picks_;
  // The field is unsigned, so a negative gap becomes 0. A drop gives a gap with step 0, the
  // keyboard a step with gap 0.
  moving->set_gap(static_cast<std::uint32_t>(std::max(gap, 0)));
  moving->set_step(step);
  if (!land(op)) return false;
  landed.emit(ShowStripLanding{ids, true});
  return true;
}

bool ShowStripModel::drop(int gap) {
  // Gaps run from 0 to the number of slides inclusive: 5 slides have 6 gaps, the last one after
  // the end.
  if (gap < 0 || gap > static_cast<int>(slideIds().size()) || read().places_size() == 0) return false;
  return move(gap, 0);
}

bool ShowStripModel::perform(Action action) {
  // The range test relies on the enum listing cut to delete without a break, as menu() does too.
  if (action < pb::StripReadResponse::ACTION_CUT || action > pb::StripReadResponse::ACTION_DELETE ||
      !enabled(action))
    return false;
  switch (action) {
    // Copies first and removes only if that worked, so slides are not cut without being on the
    // clipboard.
    case pb::StripReadResponse::ACTION_CUT: return !isLanding_ && copy() && remove(true);
    case pb::StripReadResponse::ACTION_COPY: return copy();
    case pb::StripReadResponse::ACTION_PASTE: {
      if (clip_.empty()) return false;
      pb::EditOp op;
      auto* paste = op.mutable_paste_slides();
      *paste->mutable_picks() = picks_;
      // The clipboard holds whole slides, not ids, so a paste works after the originals are gone.
      for (const pb::Slide& slide : clip_) *paste->add_slides() = slide;
      return landNew(op);
    }
    case pb::StripReadResponse::ACTION_DUPLICATE: return duplicate();
    case pb::StripReadResponse::ACTION_DELETE: return remove(false);
    default: return false;
  }
}

bool ShowStripModel::enabled(Action action) const {
  return std::ranges::any_of(read().menu(),
                             [action](const auto& row) { return row.action() == action && row.enabled(); });
}

bool ShowStripModel::copy() {
  if (!editor_) return false;
  std::vector<pb::Slide> copied;
  const auto& picked = picks_.picked();
  // Walks the show rather than the picks, so slides are copied in show order: picking the third
  // and then the first gives first, third.
  for (const pb::Slide& slide : editor_->show().slides())
    if (std::ranges::find(picked, slide.id()) != picked.end()) copied.push_back(slide);
  if (copied.empty()) return false;
  // Replaced only when something was found, so a failed copy keeps the earlier clipboard. The read
  // that follows tells the engine that pasting is now possible.
  clip_ = std::move(copied);
  gesture(false);
  return true;
}

bool ShowStripModel::duplicate() {
  if (!enabled(pb::StripReadResponse::ACTION_DUPLICATE)) return false;
  pb::EditOp op;
  *op.mutable_duplicate_slides()->mutable_picks() = picks_;
  return landNew(op);
}

// Duplicates the editor's current slide whatever the strip has picked, by building a one-slide
// pick with cursor and anchor on it.
bool ShowStripModel::copyCurrent() {
  if (!editor_) return false;
  const int current = editor_->currentSlide();
  const auto ids = slideIds();
  if (current < 0 || current >= static_cast<int>(ids.size())) return false;
  pb::EditOp op;
  auto* picks = op.mutable_duplicate_slides()->mutable_picks();
  picks->add_picked(ids[current]);
  picks->set_cursor(static_cast<std::uint32_t>(current));
  picks->set_anchor(static_cast<std::uint32_t>(current));
  return landNew(op);
}

bool ShowStripModel::remove(bool cut) {
  if (!canRemove() || !editor_) return false;
  pb::EditOp op;
  *op.mutable_remove_slides()->mutable_picks() = picks_;
  op.mutable_remove_slides()->set_cut(cut);
  const auto answer = land(op);
  if (!answer) return false;
  // A cut shows no toast.
  if (cut || !editor_ || !editor_->toast) return true;
  // Refreshed before depth and label are read, so that both describe this removal and not the step
  // before it.
  editor_->refreshUndoState();
  const std::uint32_t depth = editor_->undoState().undoDepth;
  const QString label = editor_->undoState().nextUndoLabel;
  // The toast may still be up after the editor has closed, so its undo holds a guarded pointer.
  QPointer<ShowEditorModel> editor = editor_;
  editor_->toast->show({.name = qs(answer->removed()),
                        .action = qs(answer->removed_action()),
                        .undo =
                            [editor, label, depth] {
                              if (editor) undoStep(*editor, label, depth);
                            },
                        .actionTitle = "Undo"});
  return true;
}

bool ShowStripModel::setFill(const QString& hex) {
  const auto colour = ShowEditorModel::rgba(hex);
  // Refuses text that is not a colour and a fully transparent one. Written as a negation, the test
  // also turns down an alpha that is not a number.
  if (!colour || !(colour->a() > 0)) return false;
  pb::EditOp op;
  auto* fill = op.mutable_fill_slides();
  for (const std::uint32_t place : read().places()) fill->add_slides(place);
  *fill->mutable_color() = *colour;
  if (!isPickedPanel() || !editor_) return false;
  // The picks stay as they are, so land() is not needed. The reread reaches showRead(), which
  // reads again because at least two slides are picked.
  const auto answer = applyStripEdit(op);
  return answer && !answer->unchanged();
}

bool ShowStripModel::setTransition(const std::optional<TransitionPick>& pick) {
  pb::EditOp op;
  auto* set = op.mutable_set_slides_transition();
  for (const std::uint32_t place : read().places()) set->add_slides(place);
  // With no pick the operation goes out without a transition.
  if (pick) *set->mutable_transition() = pick->transition();
  if (!isPickedPanel() || !editor_) return false;
  const auto answer = applyStripEdit(op);
  return answer && !answer->unchanged();
}

// ---- Derived values ----

bool ShowStripModel::inSlides(int place) const {
  return place >= 0 && place < static_cast<int>(slideIds().size());
}

std::vector<std::uint64_t> ShowStripModel::slideIds() const {
  std::vector<std::uint64_t> ids;
  if (!editor_) return ids;
  for (const pb::Slide& slide : editor_->show().slides()) ids.push_back(slide.id());
  return ids;
}

std::vector<std::uint64_t> ShowStripModel::idsAt(const std::vector<int>& places) const {
  const auto ids = slideIds();
  std::vector<std::uint64_t> picked;
  // Places that no longer exist are skipped, as the read can be older than the show.
  for (const int place : places)
    if (place >= 0 && place < static_cast<int>(ids.size())) picked.push_back(ids[place]);
  return picked;
}

std::vector<int> ShowStripModel::selected() const { return {read().places().begin(), read().places().end()}; }

QString ShowStripModel::counter() const { return qs(read().counter()); }
QString ShowStripModel::dragLabel() const { return qs(read().drag_pill()); }

std::vector<pb::StripReadResponse::MenuRow> ShowStripModel::menu() const {
  std::vector<pb::StripReadResponse::MenuRow> rows;
  for (const auto& row : read().menu())
    if (row.action() >= pb::StripReadResponse::ACTION_CUT &&
        row.action() <= pb::StripReadResponse::ACTION_DELETE)
      rows.push_back(row);
  return rows;
}

// The panel counts only with two or more slides picked; most of the values below are empty or
// false without it.
bool ShowStripModel::isPickedPanel() const { return read().places_size() >= 2 && read().has_panel(); }
QString ShowStripModel::pickedTitle() const {
  return isPickedPanel() ? qs(read().panel().title()) : QString();
}
QString ShowStripModel::duplicateLabel() const {
  return isPickedPanel() ? qs(read().panel().duplicate_label()) : QString();
}
// Needs a panel but not two picked slides, unlike the labels above.
QString ShowStripModel::mixedLabel() const {
  return read().has_panel() ? qs(read().panel().mixed_label()) : QString();
}

std::optional<QString> ShowStripModel::pickedFill() const {
  if (!isPickedPanel() || !read().panel().has_fill()) return std::nullopt;
  return ShowEditorModel::hex(read().panel().fill());
}

bool ShowStripModel::isFillMixed() const { return isPickedPanel() && read().panel().fill_mixed(); }
bool ShowStripModel::isTransitionMixed() const {
  return isPickedPanel() && read().panel().transition_mixed();
}
bool ShowStripModel::canClearTransition() const {
  return isPickedPanel() && read().panel().can_clear_transition();
}

std::optional<TransitionPick> ShowStripModel::pickedTransition() const {
  if (!isPickedPanel() || !read().panel().has_transition()) return std::nullopt;
  return TransitionPick::from(read().panel().transition());
}

// Falls back to the built-in transition when the panel names no base, so callers always get one.
TransitionPick ShowStripModel::baseTransition() const {
  if (read().has_panel() && read().panel().has_base_transition())
    return TransitionPick::from(read().panel().base_transition());
  return TransitionPick::builtIn;
}

}  // namespace qlm
