/*
 * Recognises speech on a background thread, so that whoever hands over audio only copies samples.
 * `process` queues them under the state's mutex; `transcribe` swaps the whole queue out, feeds it
 * to a `Segmenter` with no lock held and delivers the finished segments under `publishing_mutex`.
 * Before that, the thread borrows the models through a `Lease` and needs a passing speed verdict
 * for its generation. A thread that fails or proves too slow leaves the reason in `readiness` and
 * ends. Stopping clears `publishing` first, then sets `stopped`, then wakes the thread.
 */
#include "core/qlm-listen/transcribe/transcriber.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <fmt/format.h>
#include <system_error>

#include "core/qlm-base/threads/thread.h"
#include "core/qlm-listen/transcribe/segmenter.h"

namespace qlm_listen::transcribe {
namespace {

using Clock = std::chrono::steady_clock;
// Stopping a transcriber signals `arrived`, not the shelf's `returned`, so a thread waiting for
// lent models wakes about this often to look at the stop flag.
constexpr auto shelf_poll = std::chrono::milliseconds(20);
// How much nicer than the program the recogniser runs: long work below interactive priority.
constexpr int utility_niceness = 10;

Readiness ready() { return {Readiness::Kind::ready, {}}; }
Readiness too_slow(std::string detail) { return {Readiness::Kind::below_hardware_floor, std::move(detail)}; }
Readiness invalid(std::string detail) { return {Readiness::Kind::models_invalid, std::move(detail)}; }

std::optional<std::string> broken(const LoadedModels& models) {
  if (auto why = models.detector->broken()) return why;
  return models.recognizer->broken();
}

// The models one transcriber thread holds; returned to the shelf on every way out.
class Lease {
 public:
  Lease(Shelf& shelf, std::uint64_t generation) : shelf_(shelf), generation_(generation) {}
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  ~Lease() {
    // Models to destroy are collected here, outside the locked block, so that freeing them holds
    // up nobody who needs `stock_mutex`.
    std::vector<LoadedModels> gone;
    {
      const std::scoped_lock lock(shelf_.stock_mutex);
      if (auto* older = std::get_if<LoadedModels>(&shelf_.stock.slot)) gone.push_back(std::move(*older));
      // Broken models are not kept: the next transcriber starts afresh.
      if (models && generation_ == shelf_.stock.generation && !broken(*models)) {
        shelf_.stock.slot = std::move(*models);
      } else {
        // Also reached when loading failed or `disabled` raised the generation meanwhile. The slot
        // must not stay `Lent`, or threads in `take_models` would go on waiting for a return.
        shelf_.stock.slot = Shelf::Empty{};
        if (models) gone.push_back(std::move(*models));
      }
      models.reset();
    }
    shelf_.returned.notify_all();
  }

  std::optional<LoadedModels> models;

 private:
  Shelf& shelf_;
  std::uint64_t generation_;
};

void set_readiness(TranscriberState& state, Readiness readiness) {
  const std::scoped_lock lock(state.mutex);
  state.readiness = std::move(readiness);
}

bool is_stopped(TranscriberState& state) {
  const std::scoped_lock lock(state.mutex);
  return state.stopped;
}

// Takes the models off the shelf, loading them when it is empty. Nothing when stopped or failed.
std::unique_ptr<Lease> take_models(Shelf& shelf, TranscriberState& state) {
  std::unique_lock stock(shelf.stock_mutex);
  for (;;) {
    // Marks the slot as lent in the same step that empties it, so that one thread alone gets the
    // models or the duty to load them. If it was lent already, nothing changes.
    auto slot = std::exchange(shelf.stock.slot, Shelf::Lent{});
    if (std::holds_alternative<Shelf::Lent>(slot)) {
      if (is_stopped(state)) return nullptr;
      shelf.returned.wait_for(stock, shelf_poll);
      continue;
    }
    // Made before loading, so that a load that fails or throws still gives the slot back through
    // the destructor.
    auto lease = std::make_unique<Lease>(shelf, shelf.stock.generation);
    if (auto* stored = std::get_if<LoadedModels>(&slot)) {
      lease->models = std::move(*stored);
      return lease;
    }
    // Loading runs without `stock_mutex`, so `generation`, `stored` and `disabled` need not wait
    // for it; the `Lent` mark keeps other threads away from the slot.
    stock.unlock();
    std::expected<LoadedModels, std::string> loaded = [&] {
      const std::scoped_lock loading(shelf.loader_mutex);
      return shelf.load();
    }();
    if (!loaded) {
      lease.reset();
      set_readiness(state, invalid(std::move(loaded.error())));
      return nullptr;
    }
    lease->models = std::move(*loaded);
    return lease;
  }
}

// The time recognition takes, as the computer's speed sets it: the time that passes, less what the
// recognising thread and the models' process spent ready to run while other work, of the program
// or not, held every processor they may use. Listen works below ordinary priority, so on cores
// that are all busy most of the time that passes can be that wait, while the work itself keeps up.
class WorkTimer {
 public:
  // `own` is the recognising thread's count.
  WorkTimer(const qlm_base::ProcessorWaits& own, const LoadedModels& models)
      : own_(own), models_(models), began_(Clock::now()), waited_(waited()) {}

  [[nodiscard]] double seconds() const {
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - began_);
    const auto now = waited();
    // The two waits are added and may overlap, so the sum is held within the elapsed time: 3 s
    // passed with 1 s waited gives 2 s, with 4 s waited 0 s. If either reading failed, the whole
    // elapsed time counts.
    const auto held = waited_ && now ? std::clamp(*now - *waited_, std::chrono::nanoseconds(0), elapsed)
                                     : std::chrono::nanoseconds(0);
    return std::chrono::duration<double>(elapsed - held).count();
  }

 private:
  [[nodiscard]] std::optional<std::chrono::nanoseconds> waited() const {
    auto total = own_.read();
    // Models without a `waited` function add nothing. If theirs fails to read, the total is void,
    // since a partial count must not be compared with a full one.
    if (!total || !models_.waited) return total;
    const auto process = models_.waited();
    if (!process) return std::nullopt;
    return *total + *process;
  }

  const qlm_base::ProcessorWaits& own_;
  const LoadedModels& models_;
  Clock::time_point began_;
  // Declared last because its initialiser calls `waited`, which needs `own_` and `models_` to be
  // set.
  std::optional<std::chrono::nanoseconds> waited_;
};

// The speed check over the last minute of audio.
class Pace {
 public:
  explicit Pace(std::chrono::nanoseconds window) : window_(std::chrono::duration<double>(window).count()) {}

  // The factor once a whole window of audio has been measured.
  std::optional<double> add(double audio_seconds, double taken_seconds) {
    entries_.push_back({audio_seconds, taken_seconds});
    audio_ += audio_seconds;
    taken_ += taken_seconds;
    // An entry goes only if the rest still fill the window. With a 60 s window and 25 s entries,
    // three stay (75 s); a fourth makes 100 s, the oldest goes, and the factor covers 75 s again.
    while (!entries_.empty() && audio_ - entries_.front().first >= window_) {
      audio_ -= entries_.front().first;
      taken_ -= entries_.front().second;
      entries_.pop_front();
    }
    if (audio_ < window_) return std::nullopt;
    return taken_ / audio_;
  }

 private:
  double window_;
  std::deque<std::pair<double, double>> entries_;
  double audio_ = 0.0;
  double taken_ = 0.0;
};

void transcribe(std::uint64_t generation, const std::shared_ptr<TranscriberState>& shared,
                const std::shared_ptr<Shelf>& shelf_handle, const Options& options) {
  TranscriberState& state = *shared;
  Shelf& shelf = *shelf_handle;
  // Linux keeps a nice value for each thread, so passing the kernel's thread id lowers this thread
  // and not the whole program.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), utility_niceness);

  auto lease = take_models(shelf, state);
  if (!lease) return;
  // The stop may have come during a long load; this avoids running the benchmark for nobody.
  if (is_stopped(state)) return;
  LoadedModels& models = *lease->models;
  // The models may have served an earlier transcriber, so the detector starts afresh for this
  // input.
  models.detector->reset();

  std::optional<Readiness> outcome;
  {
    const std::scoped_lock lock(shelf.stock_mutex);
    // A verdict of too slow is kept as well, so later transcribers of the same generation are
    // refused without measuring again.
    if (shelf.stock.verdict && shelf.stock.verdict->first == generation) outcome = shelf.stock.verdict->second;
  }
  if (!outcome) {
    if (options.benchmark->empty()) {
      set_readiness(state, invalid("The speech benchmark clip is missing"));
      return;
    }
    const double factor = measure(models, *options.benchmark);
    // Asked before the factor is used: a recognition that broke off tells nothing about speed, and
    // no verdict is stored for it.
    if (auto why = broken(models)) {
      set_readiness(state, invalid(std::move(*why)));
      return;
    }
    outcome = factor > real_time_limit
                  ? too_slow(fmt::format("Speech recognition ran at {:.2f}x real time on this computer; Listen needs "
                                         "{:.2f}x or faster",
                                         factor, real_time_limit))
                  : ready();
    // Held only to the end of this block. The lease's destructor locks the same mutex, so
    // returning below with it held would deadlock.
    const std::scoped_lock lock(shelf.stock_mutex);
    shelf.stock.verdict = std::pair(generation, *outcome);
  }
  if (outcome->kind != Readiness::Kind::ready) {
    set_readiness(state, *outcome);
    return;
  }
  set_readiness(state, ready());

  Segmenter segmenter(*models.detector, *models.recognizer,
                      {options.lead_in, options.hangover, options.longest_whole, options.window_span, options.hop});
  std::deque<Clock::time_point> lags;
  Pace pace(options.lag_window);
  std::vector<float> batch;
  std::vector<Segment> segments;
  // Kept open: the pace is judged on every batch, many times a second.
  const auto own = qlm_base::ProcessorWaits::of_this_thread();
  for (;;) {
    std::uint64_t lost = 0;
    std::shared_ptr<Events> events;
    {
      std::unique_lock lock(state.mutex);
      state.arrived.wait(lock, [&] { return !state.pending.empty() || state.stopped; });
      // A stop wins over waiting audio: what is still pending is never recognised, and the open
      // segment is not finished.
      if (state.stopped) return;
      batch.clear();
      // Swapping hands the emptied vector back to `process`, so both keep their storage from batch
      // to batch.
      std::swap(batch, state.pending);
      lost = std::exchange(state.lost, 0);
      events = state.events;
    }

    segments.clear();
    if (lost > 0) {
      const auto now = Clock::now();
      // One entry for each wake-up that finds a loss, however many samples it took.
      lags.push_back(now);
      while (!lags.empty() && now - lags.front() > options.lag_window) lags.pop_front();
      if (lags.size() >= options.lag_limit) {
        set_readiness(state, too_slow(fmt::format("Speech recognition fell behind the audio {} times in a minute",
                                                  lags.size())));
        return;
      }
      // `process` drops the oldest samples, so the gap lies before this batch. The open segment
      // ends at the gap, and `skip` moves the position past it so that later times stay true.
      segmenter.finish(segments);
      segmenter.skip(lost);
    }

    // Covers `push` alone, so time spent waiting for audio does not count against the pace.
    const WorkTimer timer(own, models);
    segmenter.push(batch, segments);
    const double taken = timer.seconds();
    if (auto why = broken(models)) {
      set_readiness(state, invalid(std::move(*why)));
      return;
    }
    // Judged before delivery: if the pace is too slow, this batch's segments are not handed out.
    if (auto factor = pace.add(static_cast<double>(batch.size()) / sample_rate, taken);
        factor && *factor > real_time_limit) {
      set_readiness(state, too_slow(fmt::format("Speech recognition fell to {:.2f}x real time over the last minute; "
                                                "Listen needs {:.2f}x or faster",
                                                *factor, real_time_limit)));
      return;
    }

    // Held through the whole delivery. A destructor clearing `publishing` either comes first, and
    // nothing is delivered, or waits until these calls end; so `transcript` must not itself drop
    // the transcriber.
    const std::scoped_lock publishing(state.publishing_mutex);
    if (events && state.publishing) {
      for (const auto& segment : segments) events->transcript(segment.text, segment.start_ns, segment.end_ns);
    }
  }
}

}  // namespace

void Shelf::disabled() {
  std::optional<LoadedModels> gone;
  {
    const std::scoped_lock lock(stock_mutex);
    // Models that are lent out cannot be taken here. The raised number makes their `Lease` discard
    // them on return, and makes the stored verdict stale.
    ++stock.generation;
    if (auto* stored = std::get_if<LoadedModels>(&stock.slot)) {
      gone = std::move(*stored);
      stock.slot = Empty{};
    }
  }
}

std::uint64_t Shelf::generation() const {
  const std::scoped_lock lock(stock_mutex);
  return stock.generation;
}

bool Shelf::stored() const {
  const std::scoped_lock lock(stock_mutex);
  return std::holds_alternative<LoadedModels>(stock.slot);
}

void TranscriberThreads::reap() {
  std::vector<std::thread> ended;
  {
    const std::scoped_lock lock(mutex);
    // Threads are only moved out under the lock and joined after it, so a new transcriber can
    // register meanwhile.
    std::erase_if(running, [&](Running& entry) {
      if (!*entry.done) return false;
      ended.push_back(std::move(entry.thread));
      return true;
    });
  }
  for (auto& thread : ended) thread.join();
}

void TranscriberThreads::stop_all() {
  std::vector<Running> all;
  {
    const std::scoped_lock lock(mutex);
    all = std::move(running);
    running.clear();
  }
  // All are told to stop before the first join, so they wind down side by side. A state that has
  // expired belongs to a thread that has already let go of it.
  for (auto& entry : all) {
    if (auto state = entry.state.lock()) {
      {
        const std::scoped_lock lock(state->publishing_mutex);
        state->publishing = false;
      }
      {
        const std::scoped_lock lock(state->mutex);
        state->stopped = true;
      }
      state->arrived.notify_all();
    }
  }
  for (auto& entry : all) entry.thread.join();
}

Transcriber::Transcriber(std::shared_ptr<Shelf> shelf, Options options, TranscriberThreads* threads)
    : state_(std::make_shared<TranscriberState>()), backlog_(options.backlog) {
  // Read before `shelf` is moved into the thread. A verdict this thread measures is filed under
  // this number, even if Listen is switched off before it starts.
  const std::uint64_t generation = shelf->generation();
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread thread([generation, state = state_, shelf = std::move(shelf), options = std::move(options), done] {
      qlm_base::name_this_thread("qlm-listen-asr");
      try {
        transcribe(generation, state, shelf, options);
      } catch (const std::exception& failure) {
        // An exception leaving the thread's function would end the program, so it becomes a
        // readiness instead.
        set_readiness(*state, invalid(std::string("Speech recognition stopped: ") + failure.what()));
      }
      *done = true;
    });
    if (threads != nullptr) {
      const std::scoped_lock lock(threads->mutex);
      threads->running.push_back({std::move(thread), std::move(done), state_});
    } else {
      // The thread shares ownership of the state and the shelf, so both outlive the transcriber
      // for as long as it runs.
      thread.detach();
    }
  } catch (const std::system_error&) {
    set_readiness(*state_, invalid("Speech recognition could not start a thread"));
  }
}

Transcriber::~Transcriber() {
  {
    const std::scoped_lock lock(state_->publishing_mutex);
    state_->publishing = false;
  }
  {
    // Set under the mutex so that the thread cannot miss the wake-up between testing its condition
    // and going to sleep.
    const std::scoped_lock lock(state_->mutex);
    state_->stopped = true;
  }
  state_->arrived.notify_all();
}

void Transcriber::process(std::span<const float> samples, const std::shared_ptr<Events>& events) {
  {
    const std::scoped_lock lock(state_->mutex);
    // The first sink given stays for the transcriber's life; later ones are ignored.
    if (!state_->events) state_->events = events;
    auto& pending = state_->pending;
    const std::size_t total = pending.size() + samples.size();
    // Room is made from the queue first, then from the new samples. With a backlog of 100, 80
    // pending and 150 new, the excess is 130: all 80 pending and the first 50 new ones go, which
    // leaves 100.
    const std::size_t excess = total > backlog_ ? total - backlog_ : 0;
    const std::size_t from_pending = std::min(excess, pending.size());
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(from_pending));
    const std::size_t from_new = std::min(excess - from_pending, samples.size());
    pending.insert(pending.end(), samples.begin() + static_cast<std::ptrdiff_t>(from_new), samples.end());
    state_->lost += excess;
  }
  state_->arrived.notify_one();
}

Readiness Transcriber::readiness() {
  const std::scoped_lock lock(state_->mutex);
  return state_->readiness;
}

double measure(LoadedModels& models, std::span<const float> samples) {
  const auto own = qlm_base::ProcessorWaits::of_this_thread();
  const WorkTimer timer(own, models);
  // Only the time matters, so the words are thrown away. Whether the models broke is for the
  // caller to ask afterwards.
  static_cast<void>(models.recognizer->recognize(samples));
  // 32000 samples at 16 kHz are 2 s; recognised in 0.5 s they give 0.25. `samples` must not be
  // empty, as their length divides.
  return timer.seconds() / (static_cast<double>(samples.size()) / sample_rate);
}

}  // namespace qlm_listen::transcribe
