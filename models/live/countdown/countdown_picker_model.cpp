/*
 * Runs the picker from a list of countdowns to one handed to the caller. `reload` asks the engine
 * for its live state and fills `rows`, which the selection, the titles and `use` then look timers
 * up in. The form takes another path: `typedCountdown` parses `value`, `create` sends it to the
 * engine, and the new timer goes to the caller. Both paths end in `offer`, which alone sets
 * `isFinished` on success, and from then on selecting, opening the form, creating and using do
 * nothing. Refusals from the engine land in `notice`.
 */
#include "models/live/countdown/countdown_picker_model.h"

#include <QCollator>
#include <algorithm>

#include "platform/clock_text.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// As a file manager sorts names: "Countdown 2" before "countdown 10".
void sortByTitle(std::vector<CountdownPickerRow>& rows) {
  // The C locale's collator knows nothing of numbers.
  QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Titles that differ only in case compare equal, so the timer number decides. `std::sort` is not
  // stable, and without this such rows could change places from one reload to the next.
  std::ranges::sort(rows, [&](const CountdownPickerRow& left, const CountdownPickerRow& right) {
    const int order = collator.compare(left.title, right.title);
    return order != 0 ? order < 0 : left.timer < right.timer;
  });
}

CountdownPickerHint lengthHint(std::uint64_t ms) {
  return {"Counts down ", CountdownTime::lengthWords(ms), " once you press Start",
          CountdownPickerRow::notStarted};
}

// The date is taken from the moment reached, not from the typed time. At 11 PM, "10:30 AM" lies
// 11.5 hours ahead, on the next date, and reads "tomorrow".
CountdownPickerHint timeHint(QTime time, const QDateTime& now) {
  const std::uint64_t ms = CountdownTime::msUntilNext(time, now);
  const bool isToday = now.addMSecs(static_cast<qint64>(ms)).date() == now.date();
  return {.lead = "Counts down to ",
          .bold = CountdownTime::clock(time) + (isToday ? " today" : " tomorrow"),
          .trailing = clockText(ms * nsPerMs) + " from now"};
}

QString naming(const QString& verb, const QString& name) {
  return name.isEmpty() ? verb : qformat("{} “{}”", verb, name);
}

}  // namespace

QString CountdownPickerModel::kindTitle(CountdownPickerKind kind) {
  return kind == CountdownPickerKind::until ? "Until a time" : "For a length";
}

QString CountdownPickerModel::defaultValue(CountdownPickerKind kind) {
  return kind == CountdownPickerKind::until ? "10:30 AM" : "5 min";
}

// `default` covers the hold choice and also any enum value that is not listed here.
QString CountdownPickerModel::atZeroTitle(pb::CountdownAtZero atZero) {
  switch (atZero) {
    case pb::COUNTDOWN_AT_ZERO_COUNT_OVER: return "Count up";
    case pb::COUNTDOWN_AT_ZERO_HIDE: return "Hide";
    default: return "Hold 0:00";
  }
}

// `selected` starts as the countdown to be replaced, so the first `reload` keeps it if it is still
// listed. Choosing another kind overwrites what was typed, because a text such as "10:30 AM" is no
// length.
CountdownPickerModel::CountdownPickerModel(CoreClient& core, CountdownPickerMode mode, UseHandler onUse,
                                           Scheduler& scheduler)
    : mode(mode), selected(mode.current), core_(core), scheduler_(scheduler), onUse_(std::move(onUse)) {
  kind.onChange(this, [this](CountdownPickerKind chosen) { value = defaultValue(chosen); });
}

QString CountdownPickerModel::atZeroDisclosure() const {
  return qformat("At zero: {} ›", atZeroTitle(atZero()));
}

// Text that does not parse falls through both branches to the example, the same words that
// `create` puts into `notice`.
CountdownPickerHint CountdownPickerModel::hint() const {
  if (kind() == CountdownPickerKind::length) {
    if (const auto ms = CountdownTime::lengthMs(value())) return lengthHint(*ms);
  } else if (const auto time = CountdownTime::timeOfDay(value())) {
    return timeHint(*time, scheduler_.wallNow());
  }
  return {.lead = CountdownTime::example(kind())};
}

QString CountdownPickerModel::primaryTitle() const {
  if (creating()) return naming("Create & insert", CountdownTime::trimmed(name()));
  const CountdownPickerRow* row = findRow(selected());
  return naming(mode.current ? "Use" : "Insert", row ? row->title : QString());
}

bool CountdownPickerModel::canAct() const {
  if (isFinished()) return false;
  return creating() ? typedCountdown().has_value() : findRow(selected()) != nullptr;
}

const CountdownPickerRow* CountdownPickerModel::findRow(std::optional<std::uint64_t> timer) const {
  return timer ? findCountdown(rows(), *timer) : nullptr;
}

// The clock is read anew on each call. A time of day is sent as a distance from now, so a request
// built earlier and kept would end late.
std::optional<pb::SetCountdownRequest> CountdownPickerModel::typedCountdown() const {
  return CountdownTime::request(kind(), value(), scheduler_.wallNow());
}

// The handler holds `this`, so it must not outlive the model.
RefusalHandler CountdownPickerModel::intoNotice() {
  return [this](const CommandRefusal& refusal) { notice = refusal.message; };
}

// When the engine refuses, the old rows and selection stay and only `notice` changes.
void CountdownPickerModel::reload() {
  const auto state = core_.ask(pb::GetLiveStateRequest(), intoNotice());
  if (!state) return;
  auto countdowns = countdownRows(*state, scheduler_.wallNow());
  sortByTitle(countdowns);
  rows = std::move(countdowns);
  // Must follow the assignment to `rows`, which `findRow` searches. A selection that is still
  // listed survives, otherwise the first row in sorted order is taken, or none when the list is
  // empty.
  if (!findRow(selected())) selected = rows->empty() ? std::nullopt : std::optional(rows->front().timer);
}

void CountdownPickerModel::select(std::uint64_t timer) {
  if (isFinished() || !findRow(timer)) return;
  selected = timer;
  creating = false;
  notice = std::nullopt;
}

void CountdownPickerModel::openNew() {
  if (isFinished()) return;
  creating = true;
  notice = std::nullopt;
}

bool CountdownPickerModel::act() { return creating() ? create() : selected() && use(*selected()); }

bool CountdownPickerModel::create() {
  if (isFinished()) return false;
  auto request = typedCountdown();
  if (!request) {
    notice = CountdownTime::example(kind());
    return false;
  }
  const QString typedName = CountdownTime::trimmed(name());
  // A name of nothing but spaces and tabs counts as empty and gets the default.
  request->set_name(utf8(typedName.isEmpty() ? defaultName : typedName));
  request->set_at_zero(atZero());

  const auto created = core_.ask(*request, intoNotice());
  if (!created) return false;
  // An unset number in a protobuf message reads as 0, so 0 means that the answer names no
  // countdown.
  if (created->timer() == 0) {
    notice = "Core answered something other than a countdown.";
    return false;
  }
  if (offer(created->timer())) return true;
  // The countdown stays in the engine, so list it.
  reload();
  return false;
}

bool CountdownPickerModel::use(std::uint64_t timer) {
  return !isFinished() && findRow(timer) && offer(timer);
}

// Does not look in `rows`, because `create` offers a timer that is not listed yet; `use` makes
// that check itself. When the caller declines, the picker stays open.
bool CountdownPickerModel::offer(std::uint64_t timer) {
  if (!onUse_(timer)) return false;
  isFinished = true;
  return true;
}

}  // namespace qlm
