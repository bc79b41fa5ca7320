/*
 * Folds live states into runs and gets the log of a finished run to the server or onto disk.
 * offer() stamps a state with the time and queues it; run(), on its own thread, passes it to
 * Recorder::see(), and calls tick() when a wait passes with no message. When either answers an
 * EndedRun, named() adds the gathering's id and the library's wording, and send() posts the
 * result. close() queues a last message behind the waiting observations, and a run still open then
 * goes to keep() unless it is discarded. The Recorder is local to the logger's thread and so needs
 * no lock.
 */
#include "core/qlm-sync/runlog/run_logger.h"

#include <pthread.h>

#include <algorithm>
#include <limits>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/saturating.h"

namespace qlm_sync::runlog {

namespace {

bool same_source(const Source& a, const Source& b) { return a == b; }

// The summary is left out, so a new label on the same slide is not a change.
bool same_place(const Shown& a, const Shown& b) {
  return same_source(a.source, b.source) && a.playlist == b.playlist && a.item_index == b.item_index &&
         a.slide_index == b.slide_index;
}

// Decides whether send() may keep a log that failed to go out; a transport failure of another kind
// has the log dropped.
bool curable(const client::SyncError& error) {
  if (error.slow_down()) return true;
  const auto kind = std::get<client::TransportFailure>(error.failure).kind;
  return kind == client::TransportFailure::Kind::Unreachable ||
         kind == client::TransportFailure::Kind::ClockRefused ||
         kind == client::TransportFailure::Kind::TooManyRequests;
}

}  // namespace

std::int64_t unix_now() {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return std::max<std::int64_t>(seconds, 0);
}

// The end is raised to the start if the clock was set back: started at 1000 and ended at 940 gives
// 1000. Items are counted from a set, so one shown twice counts once.
EndedRun Recorder::ended(Run run, std::int64_t finished_at) const {
  return {.marks = std::move(run.marks),
          .playlist = run.playlist,
          .started_at = run.started_at,
          .finished_at = std::max(finished_at, run.started_at),
          .slides_shown = run.slides_shown,
          .items = static_cast<std::uint32_t>(
              std::min<std::size_t>(run.items.size(), std::numeric_limits<std::uint32_t>::max()))};
}

// `seen.shown` must hold a value. Each call counts one slide put up, not one distinct slide: A, B,
// A makes 3.
void Recorder::change(Run& run, std::int64_t at, const Seen& seen) {
  const Shown& shown = *seen.shown;
  run.last_seen = at;
  run.current = shown;
  run.slides_shown = qlm_base::saturating_add(run.slides_shown, 1U);
  if (!seen.off_plan) {
    // An item index belongs to its playlist, so one from another playlist is not counted.
    if (shown.playlist == run.playlist && shown.item_index) run.items.insert(*shown.item_index);
    return;
  }
  Mark mark{.what = shown.source, .label = shown.summary, .at = at, .slide_index = shown.slide_index};
  if (!run.marks.empty()) {
    Mark& last = run.marks.back();
    const auto* verse = std::get_if<wire::Reference>(&mark.what);
    auto* last_verse = std::get_if<wire::Reference>(&last.what);
    // Verses of one chapter that overlap or touch the last mark widen it instead of adding a mark.
    // After 3-5, verse 6 gives 3-6 because 6 <= 5 + 1, while verse 8 starts a new mark. The
    // widened mark keeps its first label and time.
    if (verse && last_verse && verse->translation == last_verse->translation &&
        verse->book == last_verse->book && verse->chapter == last_verse->chapter &&
        verse->from_verse <= qlm_base::saturating_add(last_verse->to_verse, 1U) &&
        qlm_base::saturating_add(verse->to_verse, 1U) >= last_verse->from_verse) {
      last_verse->from_verse = std::min(last_verse->from_verse, verse->from_verse);
      last_verse->to_verse = std::max(last_verse->to_verse, verse->to_verse);
      return;
    }
    // Stepping through the slides of one song leaves a single mark. Only the last mark is
    // compared, so song 7, song 9, song 7 leaves three.
    if (!verse && same_source(mark.what, last.what)) return;
  }
  // Once the list is full the earliest marks stay and new ones are dropped; slides_shown still
  // counts them.
  if (run.marks.size() < most_marks) run.marks.push_back(std::move(mark));
}

std::optional<EndedRun> Recorder::see(std::int64_t at, const Seen& seen) {
  std::optional<EndedRun> done;
  if (run_) {
    // A run on playlist 4 goes on while 4 is live, or while no playlist is live but a stray song
    // is. Playlist 6 going live ends it, and so does neither being live.
    const bool goes_on =
        seen.live_playlist == run_->playlist || (seen.live_playlist == 0 && seen.stray_song != 0);
    if (!goes_on) {
      done = ended(std::move(*run_), at);
      run_.reset();
    }
  }
  // Tested again because one observation can end a run and begin the next. Only a slide from a
  // playlist begins one.
  if (!run_) {
    if (seen.shown && seen.shown->playlist != 0) {
      run_ = Run{.playlist = seen.shown->playlist, .started_at = at, .last_seen = at};
      change(*run_, at, seen);
    }
    return done;
  }
  // Only the change to a blank wall moves last_seen, so repeated blanks do not put off the end in
  // tick(). Clearing `current` makes the same slide count again when it returns.
  if (!seen.shown) {
    if (run_->current) {
      run_->last_seen = at;
      run_->current.reset();
    }
  } else if (!run_->current || !same_place(*run_->current, *seen.shown)) {
    change(*run_, at, seen);
  }
  return done;
}

// Ends a run that has seen no change for the gap, and dates its end at the last change, not at
// `now`. With last_seen 5000 and a gap of 3600, 8599 does nothing and 8600 ends the run at 5000.
std::optional<EndedRun> Recorder::tick(std::int64_t now) {
  if (!run_ || qlm_base::saturating_sub(now, run_->last_seen) < gap_) return std::nullopt;
  auto done = ended(std::move(*run_), std::max(run_->last_seen, run_->started_at));
  run_.reset();
  return done;
}

std::optional<EndedRun> Recorder::end() {
  if (!run_) return std::nullopt;
  auto done = ended(std::move(*run_), run_->last_seen);
  run_.reset();
  return done;
}

// If two gatherings carry the same playlist, the first in id order is answered.
std::optional<std::string> gathering_of(const memory::Memory& memory, std::uint64_t playlist) {
  if (playlist == 0) return std::nullopt;
  const auto landed = memory.landed();
  if (!landed) return std::nullopt;
  for (const auto& [id, gathering] : landed->gatherings) {
    if (gathering.playlist == playlist) return id;
  }
  return std::nullopt;
}

wire::RunLog named(const EndedRun& run, const std::optional<memory::Memory>& memory, const Words& words) {
  wire::RunLog log;
  if (memory) log.gathering_id = gathering_of(*memory, run.playlist);
  log.started_at = run.started_at;
  log.finished_at = run.finished_at;
  log.slides_shown = run.slides_shown;
  log.items = run.items;
  for (const Mark& mark : run.marks) {
    // Shows, media and marks without a source keep this kind and label.
    wire::Unplanned entry{.at = mark.at, .kind = wire::UnplannedKind::other, .label = mark.label};
    std::visit(
        qlm_base::Overloaded{
            [&](const wire::Reference& reference) {
              entry.kind = wire::UnplannedKind::passage;
              entry.reference = reference;
              // A reference outside these bounds is not looked up; the entry keeps it along with
              // the mark's own label. An empty function is tested for as well, since calling one
              // throws.
              const bool fits = reference.book <= 255 && reference.chapter <= 65535 &&
                                reference.from_verse <= 65535 && reference.to_verse <= 65535;
              if (const auto said = fits && words.passage ? words.passage(reference) : std::nullopt) {
                entry.label = said->first;
                entry.text = said->second;
              }
            },
            [&](const PassageSource&) { entry.kind = wire::UnplannedKind::passage; },
            [&](const SongSource& song) {
              entry.kind = wire::UnplannedKind::song;
              entry.library_id = std::to_string(song.id);
              if (const auto said = words.song ? words.song(song.id, mark.slide_index) : std::nullopt) {
                entry.label = said->first;
                entry.text = said->second;
              }
            },
            [&](const auto&) {},
        },
        mark.what);
    log.unplanned.push_back(std::move(entry));
  }
  return wire::RunLog::fitted(std::move(log));
}

// The thread is the last member declared, so it starts after the members that run() uses are
// built.
RunLogger::RunLogger(RunLogOptions options, std::optional<memory::Memory> memory,
                     std::shared_ptr<client::SyncClient> client, Note note, Words words)
    : options_(std::move(options)),
      memory_(std::move(memory)),
      client_(std::move(client)),
      note_(std::move(note)),
      words_(std::move(words)),
      thread_([this] { run(); }) {}

void RunLogger::offer(Seen seen) {
  // Timed here rather than on the logger's thread, so a slow send does not shift the times in the
  // log.
  const std::int64_t at = options_.clock ? options_.clock() : unix_now();
  {
    const std::lock_guard lock(mutex_);
    // With the queue full the observation is dropped, so the caller never waits for room.
    if (channel_.size() >= channel_capacity) return;
    channel_.push_back(Observation{std::move(seen), at});
  }
  arrived_.notify_one();
}

// A second call, such as the destructor's after an explicit close, finds the thread joined and
// returns.
void RunLogger::close(bool discard) {
  const std::lock_guard closing(closing_);
  if (!thread_.joinable()) return;
  // A send in flight is aborted; the log it carried is then kept.
  cancel_.store(true);
  {
    const std::lock_guard lock(mutex_);
    // Not held to the channel's capacity, because a lost Close would leave join() waiting forever.
    channel_.push_back(Close{discard});
  }
  arrived_.notify_one();
  thread_.join();
}

// True only when the log was stored, so that send() does not report a log as kept when it was not.
bool RunLogger::keep(const wire::RunLog& log) {
  if (!memory_) return false;
  if (auto kept = memory_->keep_run_log(log); !kept) {
    note_("live/log not kept: " + kept.error());
    return false;
  }
  return true;
}

void RunLogger::send(const wire::RunLog& log, bool keep_on_failure) {
  auto sent = client_->log(log, &cancel_);
  if (sent) return;
  if (keep_on_failure && curable(sent.error())) {
    if (keep(log)) note_("live/log kept for the next launch: " + sent.error().display());
    return;
  }
  note_("live/log dropped: " + sent.error().display());
}

void RunLogger::run() {
  pthread_setname_np(pthread_self(), "qlm-sync-log");
  const auto clock = [this] { return options_.clock ? options_.clock() : unix_now(); };
  if (memory_) {
    // Logs from an earlier launch get one attempt and are not kept again. Observations offered
    // meanwhile wait in the queue.
    for (const auto& kept : memory_->take_run_logs()) send(kept, false);
  }
  Recorder recorder(options_.gap.count());
  for (;;) {
    std::optional<Msg> message;
    {
      std::unique_lock lock(mutex_);
      // The lock covers only the wait and the pop, so offer() is not held up while a log is being
      // sent.
      arrived_.wait_for(lock, options_.tick, [&] { return !channel_.empty(); });
      if (!channel_.empty()) {
        message = std::move(channel_.front());
        channel_.pop_front();
      }
    }
    if (!message) {
      if (auto done = recorder.tick(clock())) send(named(*done, memory_, words_), true);
      continue;
    }
    if (const auto* observation = std::get_if<Observation>(&*message)) {
      if (auto done = recorder.see(observation->at, observation->seen))
        send(named(*done, memory_, words_), true);
      continue;
    }
    // The last run is kept rather than sent, as close() has already raised cancel_.
    if (!std::get<Close>(*message).discard) {
      if (auto done = recorder.end()) keep(named(*done, memory_, words_));
    }
    return;
  }
}

}  // namespace qlm_sync::runlog
