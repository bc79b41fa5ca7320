/*
 * Turns a slide's countdown block into the live timer it names, and user choices about it into
 * engine requests. The block holds just a timer id; titles, readings and settings come from the
 * editor's `liveCountdowns` map, which is as fresh as the last `readCountdowns`. A timer's own
 * settings go out as a SetCountdownRequest followed by a new read of that map, while naming
 * another timer is an edit of the show sent through `sendEdits`. A timer that is missing from the
 * map can't be changed here, and its badge says so.
 */
#include "models/show/editor/show_countdowns.h"

#include <cmath>

#include "models/live/countdown/countdown_change_model.h"
#include "models/live/countdown/countdown_picker_model.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/strings.h"

namespace qlm {

QString CountdownInspectorWords::formatTitle(pb::CountdownFormat format) {
  if (format == pb::COUNTDOWN_FORMAT_HOURS_MINUTES_SECONDS) return "h:mm:ss";
  // Anything else, the unspecified format included, reads "m:ss", which agrees with `formatHeld`.
  return format == pb::COUNTDOWN_FORMAT_MINUTES ? "Minutes" : "m:ss";
}

QString CountdownInspectorWords::badge(const QString& reading) {
  return "Starts at " + reading + " · not running";
}

pb::CountdownAtZero ShowCountdowns::atZeroHeld(pb::CountdownAtZero atZero) {
  return atZero == pb::COUNTDOWN_AT_ZERO_UNSPECIFIED ? pb::COUNTDOWN_AT_ZERO_HOLD : atZero;
}

pb::CountdownFormat ShowCountdowns::formatHeld(pb::CountdownFormat format) {
  return format == pb::COUNTDOWN_FORMAT_UNSPECIFIED ? pb::COUNTDOWN_FORMAT_MINUTES_SECONDS : format;
}

// Steps hold, hide, count over and back to hold. Unspecified counts as hold, so it gives hide; a
// value outside the cycle also starts from index 0.
pb::CountdownAtZero ShowCountdowns::nextAtZero(pb::CountdownAtZero atZero) {
  const auto found = std::ranges::find(atZeroCycle, atZeroHeld(atZero));
  const auto at = found == atZeroCycle.end() ? 0 : found - atZeroCycle.begin();
  // From count over, index 2, (2 + 1) % 3 is 0, which is hold again.
  return atZeroCycle[std::size_t(at + 1) % atZeroCycle.size()];
}

void ShowCountdowns::readCountdowns(const QDateTime& now) {
  const auto answer = editor_.ask(pb::GetLiveStateRequest());
  // A failed read keeps the rows of the one before.
  if (!answer) return;
  std::map<std::uint64_t, CountdownPickerRow> rows;
  for (CountdownPickerRow& row : countdownRows(*answer, now))
    rows.insert_or_assign(row.timer, std::move(row));
  // The whole map is replaced, so a pointer got from `liveRow` must not be used after this.
  editor_.liveCountdowns = std::move(rows);
}

namespace {

// The timer a countdown element counts to; 0 for none.
std::uint64_t timerOf(const pb::ElementBlock& block) {
  const auto& content = block.element().text().content();
  return content.has_dynamic() && content.dynamic().has_countdown() ? content.dynamic().countdown().timer()
                                                                    : 0;
}

}  // namespace

std::optional<std::uint64_t> ShowCountdowns::countdownTimer(int slide) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  if (!blocks || !blocks->has_countdown()) return std::nullopt;
  return timerOf(blocks->countdown());
}

const CountdownPickerRow* ShowCountdowns::liveRow(int slide) const {
  const auto timer = countdownTimer(slide);
  if (!timer) return nullptr;
  // The pointer handed back is into the map itself, not to a copy.
  const auto found = editor_.liveCountdowns->find(*timer);
  return found == editor_.liveCountdowns->end() ? nullptr : &found->second;
}

ShowBlockRow ShowCountdowns::countdownNamed(const ShowBlockRow& row, const pb::SlideBlocks& blocks) const {
  if (row.kind != ShowBlockKind::countdown) return row;
  const auto found = editor_.liveCountdowns->find(timerOf(blocks.countdown()));
  if (found == editor_.liveCountdowns->end()) return row;
  ShowBlockRow named = row;
  named.title = found->second.title;
  named.summary = found->second.subtitle;
  named.countdown = found->second;
  return named;
}

std::unique_ptr<CountdownChangeModel> ShowCountdowns::countdownChange(int slide) {
  const auto* row = liveRow(slide);
  if (!row) return nullptr;
  // The editor is reached through a weak pointer because this object is part of it and goes with
  // it. The scheduler is held by reference, so it must outlive the sheet.
  auto onSet = [editor = QPointer(&editor_), &scheduler = scheduler_] {
    if (editor) editor->countdowns.readCountdowns(scheduler.wallNow());
  };
  return std::make_unique<CountdownChangeModel>(editor_.core(), *row, std::move(onSet), scheduler_);
}

std::unique_ptr<CountdownPickerModel> ShowCountdowns::countdownSwapPicker(int slide) {
  const auto timer = countdownTimer(slide);
  // Only a missing block is turned away. A block that names no timer still gets a picker, unlike
  // `countdownChange`, which needs a live row.
  if (!timer) return nullptr;
  auto onUse = [editor = QPointer(&editor_), slide](std::uint64_t chosen) {
    if (!editor || !editor->countdowns.swapCountdown(slide, chosen)) return false;
    // The chosen timer may be one the picker has just made.
    editor->countdowns.rereadCountdowns();
    return true;
  };
  auto picker = std::make_unique<CountdownPickerModel>(editor_.core(), CountdownPickerMode::swap(*timer),
                                                       std::move(onUse), scheduler_);
  picker->selected = *timer;
  return picker;
}

bool ShowCountdowns::swapCountdown(int slide, std::uint64_t timer) {
  if (timer == 0) return false;
  const auto current = countdownTimer(slide);
  if (!current) return false;
  // Already counting to that timer: a success, with no edit sent and no undo step made.
  if (*current == timer) return true;
  // The timer found above proves that the slide has blocks. `sendEdits` reads them again, so this
  // reference is good only until then; the ops carry copies.
  const pb::SlideBlocks& blocks = *editor_.slideBlocksAt(slide);
  const std::uint32_t index = blocks.countdown().element_index();
  pb::Element element = blocks.countdown().element();
  // The same box, now counting to another timer.
  element.mutable_text()->mutable_content()->mutable_dynamic()->mutable_countdown()->set_timer(timer);
  // Removing comes first, then inserting at the same index, which keeps the stacking order. With
  // boxes 0 to 3 and the countdown at 2, box 3 drops to 2 and is pushed back to 3.
  std::vector<pb::EditOp> ops(2);
  ops[0].mutable_remove_element()->set_slide_index(std::uint32_t(slide));
  ops[0].mutable_remove_element()->set_element_index(index);
  auto& insert = *ops[1].mutable_insert_element();
  insert.set_slide_index(std::uint32_t(slide));
  insert.set_element_index(index);
  *insert.mutable_element() = std::move(element);
  // Adding a third op may move the first two in memory, so `insert` is not used from here on.
  if (!blocks.placed().empty()) {
    // The box keeps its place among the lines.
    auto& lines = *ops.emplace_back().mutable_set_block_lines();
    lines.set_slide_index(std::uint32_t(slide));
    *lines.mutable_block_lines() = blocks.placed();
  }
  return editor_.sendEdits(ops, swapLabel);
}

// True means that the engine took the change, even if the read after it failed and left the old
// rows.
bool ShowCountdowns::sendCountdown(pb::SetCountdownRequest request, const QDateTime& now) {
  if (!editor_.ask(std::move(request))) return false;
  readCountdowns(now);
  return true;
}

bool ShowCountdowns::setCountdownAtZero(int slide, pb::CountdownAtZero atZero, const QDateTime& now) {
  const auto* row = liveRow(slide);
  // An unset timer counts as holding, so asking it to hold sends nothing and answers false.
  if (!row || atZero == pb::COUNTDOWN_AT_ZERO_UNSPECIFIED || atZero == atZeroHeld(row->atZero)) return false;
  pb::SetCountdownRequest request;
  request.set_timer(row->timer);
  request.set_at_zero(atZero);
  return sendCountdown(std::move(request), now);
}

bool ShowCountdowns::setCountdownFormat(int slide, pb::CountdownFormat format, const QDateTime& now) {
  const auto* row = liveRow(slide);
  if (!row || format == pb::COUNTDOWN_FORMAT_UNSPECIFIED || format == formatHeld(row->format)) return false;
  pb::SetCountdownRequest request;
  request.set_timer(row->timer);
  request.set_format(format);
  return sendCountdown(std::move(request), now);
}

// Switches kind while keeping the time left in whole minutes. A running timer read at 10:00,
// changed 95 seconds later, has 505 s left; 8.4 minutes rounds to 8, so 480000 ms is sent.
bool ShowCountdowns::setCountdownKind(int slide, bool length, const QDateTime& now) {
  const auto* row = liveRow(slide);
  if (!row || row->isLength() == length) return false;
  double leftNs = double(row->shownNs);
  // Only a running timer has lost time since it was read. Milliseconds become nanoseconds, and a
  // `now` before the reading takes nothing off rather than adding time.
  if (row->running) leftNs -= std::max(0.0, std::round(double(row->readAt.msecsTo(now)) * 1e6));
  // The time left, to the nearest minute, and at least one.
  const auto minutes = std::max<std::int64_t>(std::llround(std::max(leftNs, 0.0) / 60e9), 1);
  pb::SetCountdownRequest request;
  request.set_timer(row->timer);
  if (length) {
    request.set_length_ms(std::uint64_t(minutes) * 60000);
  } else {
    request.set_from_now_ms(std::uint64_t(minutes) * 60000);
  }
  return sendCountdown(std::move(request), now);
}

std::optional<QString> ShowCountdowns::countdownBadge(int slide) const {
  // `liveRow` gives null both for no block and for an unknown timer, so the block is checked
  // first; only the second case earns the "No timer" badge.
  if (!countdownTimer(slide)) return std::nullopt;
  const auto* row = liveRow(slide);
  if (!row) return CountdownInspectorWords::noTimer;
  if (row->running) return std::nullopt;
  return CountdownInspectorWords::badge(row->reading);
}

std::optional<QString> ShowCountdowns::stageCountdownBadge() const {
  // Without a stage the hook is unset, which reads as nothing selected.
  const auto element = editor_.partners.selectedElement ? editor_.partners.selectedElement() : std::nullopt;
  const int slide = editor_.currentSlide();
  if (!element || editor_.blocks.blockKind(slide, *element) != ShowBlockKind::countdown) return std::nullopt;
  return countdownBadge(slide);
}

}  // namespace qlm
