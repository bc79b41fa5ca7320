/*
 * Keeps the countdown rows in step with the engine by reading the whole live state again, never by
 * patching a row. Events and accepted commands both end in reload, which replaces the rows.
 * Commands on a listed countdown look up its row first and give up without asking the engine if it
 * is missing.
 */
#include "models/live/countdown/console_timers_model.h"

#include <QPointer>

#include "models/client/lost_events.h"
#include "platform/strings.h"

namespace qlm {

QString ConsoleTimersModel::startPauseTitle(const CountdownPickerRow& row) {
  return row.running ? pauseTitle : startTitle;
}

// Subscribes before the first read, so a change between the two still brings an event. A repeated
// call while connected does nothing.
void ConsoleTimersModel::start() {
  if (subscription_.isConnected()) return;
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  reload();
}

void ConsoleTimersModel::handle(const pb::Event& event) {
  if (event.has_live_state_changed() || saysEventsWereLost(event)) {
    reload();
  } else if (event.has_timer_tick()) {
    // Only a running countdown ticks, so somebody else has started this one.
    const CountdownPickerRow* row = findCountdown(rows(), event.timer_tick().timer());
    // After this reload the row is running, so the ticks that follow cost no further reads.
    if (row && !row->running) reload();
  }
}

void ConsoleTimersModel::reload() {
  // On a refusal the old rows stay and onRefusal is told.
  if (const auto state = core_.ask(pb::GetLiveStateRequest(), onRefusal)) {
    rows = countdownRows(*state, clock_.wallNow(), CountdownsShown::onProgram);
  }
}

// The result speaks for the command alone: it is true even if the read after it is refused.
template <class Command>
bool ConsoleTimersModel::sendThenRead(std::uint64_t timer, Command command) {
  command.set_timer(timer);
  if (!core_.ask(std::move(command), onRefusal)) return false;
  reload();
  return true;
}

bool ConsoleTimersModel::toggle(std::uint64_t timer) {
  // The pointer leads into the current rows, which reload replaces, so it must not be used after a
  // command has been sent.
  const CountdownPickerRow* row = findCountdown(rows(), timer);
  if (!row || !showsStartPause(*row)) return false;
  return row->running ? sendThenRead<pb::StopTimerRequest>(timer) : resume(timer);
}

bool ConsoleTimersModel::resume(std::uint64_t timer) { return sendThenRead<pb::StartTimerRequest>(timer); }

bool ConsoleTimersModel::addMinute(std::uint64_t timer) {
  if (!findCountdown(rows(), timer)) return false;
  pb::SetCountdownRequest request;
  request.set_add_ms(addMinuteMs);
  return sendThenRead(timer, request);
}

bool ConsoleTimersModel::rename(std::uint64_t timer, const QString& name) {
  const QString trimmed = name.trimmed();
  const CountdownPickerRow* row = findCountdown(rows(), timer);
  // A blank or unchanged name answers false like a refusal, but nothing is sent and onRefusal is
  // not called.
  if (!row || trimmed.isEmpty() || trimmed == row->title) return false;
  pb::SetCountdownRequest request;
  request.set_name(utf8(trimmed));
  return sendThenRead(timer, request);
}

std::unique_ptr<CountdownChangeModel> ConsoleTimersModel::change(std::uint64_t timer) {
  const CountdownPickerRow* row = findCountdown(rows(), timer);
  if (!row) return nullptr;
  // The callback may run after this object is gone; the QPointer is null by then and the reload is
  // skipped.
  const auto reloadIfAlive = [self = QPointer(this)] {
    if (self) self->reload();
  };
  return std::make_unique<CountdownChangeModel>(core_, *row, reloadIfAlive, clock_);
}

}  // namespace qlm
