/*
 * Runs submitted jobs on a fixed set of worker threads that draw from two queues, high before low.
 * `submit` records a job's context in `unfinished` and queues the job; a worker takes it, runs it,
 * publishes the outcome and settles it, which erases the context. One lock guards the queues, the
 * counts and the contexts, and it is not held while a job or an event handler runs. Cancelling
 * only sets a flag, which a running job has to look at for itself.
 */
#include "core/qlm-store/jobs/job_runner.h"

#include <fmt/core.h>

#include <algorithm>
#include <utility>

#include "core/qlm-base/error.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/scope_guard.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-base/threads/thread.h"

namespace qlm_store {
namespace {

using qlm_domain::JobId;

constexpr std::uint64_t progress_interval_ns = 100'000'000;

JobOutcome failed(std::string message) { return {JobOutcome::State::Failed, std::move(message)}; }

JobOutcome attempt(Job& job, JobCtx& context) {
  try {
    job(context);
    return {};
  } catch (const qlm_base::Error& error) {
    return failed(error.what());
  } catch (const std::exception& fault) {
    return failed(fmt::format("panicked: {}", qlm_base::clean_utf8(fault.what())));
  } catch (...) {
    return failed("panicked: unknown panic payload");
  }
}

// Takes the job, so that whatever it holds is released before anyone hears that it has ended.
JobOutcome run(Job job, JobCtx& context) {
  const JobOutcome outcome = context.is_cancelled() ? JobOutcome{} : attempt(job, context);
  // The flag is read again after the job, so a job cancelled while running is reported as
  // cancelled even if it finished or threw.
  return context.is_cancelled() ? JobOutcome{JobOutcome::State::Cancelled} : outcome;
}

}  // namespace

JobCtx::JobCtx(JobId id, std::string_view kind, const JobRunnerOptions& options)
    : id_(id), kind_(kind), options_(options) {}

void JobCtx::progress(std::uint32_t done, std::uint32_t total, std::string_view phase) {
  const std::uint64_t now = options_.now_ns();
  // With calls at 0, 60 and 120 ms, the first and third are published. A skipped report is not
  // kept for later, so a job's last one may go unseen. A clock that steps back gives a difference
  // of 0.
  if (last_published_ns_ && qlm_base::saturating_sub(now, *last_published_ns_) < progress_interval_ns) return;
  last_published_ns_ = now;
  if (options_.events) options_.events->progress(id_, done, total, phase);
}

JobRunner::JobRunner(JobRunnerOptions options) : options_(std::move(options)) {
  // A constructor that throws never reaches the destructor, and the threads already started would
  // wait for work forever while being joined. The guard tells them to stop first.
  qlm_base::ScopeGuard stop_those_started([this] { stop(); });
  for (std::size_t n = 0; n < std::max<std::size_t>(options_.workers, 1); ++n) {
    workers_.push_back(qlm_base::start_thread(fmt::format("mg-io-{}", n), [this] { work(); }));
  }
  stop_those_started.dismiss();
}

JobRunner::~JobRunner() { stop(); }

JobId JobRunner::submit(std::string_view kind, Priority priority, Job job) {
  const auto state = state_.lock();
  const auto id = state->ids.next<JobId>();
  if (state->stopping) return id;
  // The map owns the context and the queue entry only points to it, so it must stay here until
  // `settle`.
  const auto& context = state->unfinished[id] = std::make_unique<JobCtx>(id, kind, options_);
  (priority == Priority::High ? state->high : state->low)
      .push_back({context.get(), priority, std::move(job)});
  has_work_.notify_one();
  return id;
}

bool JobRunner::cancel(JobId job) {
  const auto state = state_.lock();
  const auto found = state->unfinished.find(job);
  if (found == state->unfinished.end()) return false;
  found->second->cancelled_ = true;
  return true;
}

void JobRunner::cancel_kinds(std::string_view prefix) {
  const auto state = state_.lock();
  for (const auto& [id, context] : state->unfinished) {
    if (context->kind().starts_with(prefix)) context->cancelled_ = true;
  }
}

bool JobRunner::wait_until_idle(std::chrono::nanoseconds timeout) {
  auto state = state_.lock();
  return went_idle_.wait_for(state.unique_lock(), timeout, [&] { return state->unfinished.empty(); });
}

void JobRunner::stop() {
  state_.lock()->stopping = true;
  has_work_.notify_all();
  // Destroying the threads joins them. The lock was released above, as the workers need it to
  // finish, and a second call finds none left.
  workers_.clear();
}

void JobRunner::work() {
  // Declared first, so that what the jobs kept is destroyed here, once this worker has nothing left to do.
  WorkerKeep keep;
  while (auto entry = take()) {
    entry->context->worker_keep_ = &keep;
    const JobId id = entry->context->id();
    const JobOutcome outcome = run(std::move(entry->job), *entry->context);
    // Published before settling, so that an idle runner has no completion still to report.
    if (options_.events) options_.events->completed(id, outcome);
    settle(id, entry->priority);
  }
}

std::optional<JobRunner::Entry> JobRunner::take() {
  auto state = state_.lock();
  // Two workers allow 1 low job at once and four allow 3; a single worker also allows 1, or low
  // jobs would never run.
  const std::size_t low_limit = std::max<std::size_t>(options_.workers, 2) - 1;
  const auto can_start = [&] {
    return !state->high.empty() || (!state->low.empty() && state->low_running < low_limit);
  };
  has_work_.wait(state.unique_lock(), [&] { return state->stopping || can_start(); });
  // Upkeep that must wait is left to the worker that is doing upkeep now.
  if (!can_start()) return std::nullopt;
  if (state->high.empty()) ++state->low_running;
  std::deque<Entry>& queue = state->high.empty() ? state->low : state->high;
  Entry entry = std::move(queue.front());
  queue.pop_front();
  return entry;
}

void JobRunner::settle(JobId job, Priority priority) {
  const auto state = state_.lock();
  if (priority == Priority::Low) {
    --state->low_running;
    // The freed low slot may let a sleeping worker start upkeep that was already queued.
    has_work_.notify_one();
  }
  state->unfinished.erase(job);
  if (state->unfinished.empty()) went_idle_.notify_all();
}

}  // namespace qlm_store
