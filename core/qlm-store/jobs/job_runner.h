// The engine's pool for background work. The dispatcher owns one; any thread may call it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/guarded.h"
#include "core/qlm-domain/id.h"

namespace qlm_store {

// High is for work that somebody waits on, and Low for upkeep, which always leaves one of several
// workers free.
enum class Priority { High, Low };

struct JobOutcome {
  enum class State { Completed, Cancelled, Failed };

  State state = State::Completed;
  // Why it failed.
  std::string message;

  bool operator==(const JobOutcome&) const = default;
};

// Called from the workers, with no lock held. No call may throw.
class JobEvents {
 public:
  virtual ~JobEvents() = default;

  virtual void progress(qlm_domain::JobId job, std::uint32_t done, std::uint32_t total,
                        std::string_view phase) = 0;
  // Exactly once for each job that was queued.
  virtual void completed(qlm_domain::JobId job, const JobOutcome& outcome) = 0;
};

struct JobRunnerOptions {
  std::size_t workers = 2;
  std::shared_ptr<JobEvents> events;
  std::function<std::uint64_t()> now_ns = qlm_base::now_ns;
};

// What a worker keeps from one job to the next, such as a connection that thousands of small jobs
// would otherwise each open for themselves. A thing is made when a job first asks for it and lives
// until it is dropped or the runner stops; both happen on the worker's own thread, and only the
// job running on that worker may touch it.
class WorkerKeep {
 public:
  WorkerKeep() = default;
  WorkerKeep(const WorkerKeep&) = delete;
  WorkerKeep& operator=(const WorkerKeep&) = delete;

  // The `T` kept under `key`, made by `make` when there is none. Nothing is kept when `make` throws.
  template <typename T, typename Make>
  T& get_or_make(const std::string& key, Make make) {
    Key wanted{typeid(T), key};
    auto found = kept_.find(wanted);
    if (found == kept_.end())
      found = kept_.emplace(std::move(wanted), std::make_unique<Holding<T>>(make)).first;
    return static_cast<Holding<T>&>(*found->second).value;
  }

  // Destroys the `T` kept under `key`, so that the next job to ask makes a fresh one.
  template <typename T>
  void drop(const std::string& key) noexcept {
    kept_.erase({typeid(T), key});
  }

 private:
  struct Kept {
    virtual ~Kept() = default;
  };
  template <typename T>
  struct Holding final : Kept {
    template <typename Make>
    explicit Holding(Make& make) : value(make()) {}
    T value;
  };

  using Key = std::pair<std::type_index, std::string>;

  std::map<Key, std::unique_ptr<Kept>> kept_;
};

// What a running job is given.
class JobCtx {
 public:
  JobCtx(qlm_domain::JobId id, std::string_view kind, const JobRunnerOptions& options);

  [[nodiscard]] qlm_domain::JobId id() const { return id_; }
  [[nodiscard]] std::string_view kind() const { return kind_; }
  [[nodiscard]] bool is_cancelled() const { return cancelled_.load(); }
  // Cheap enough for every item: at most one report in 100 ms is published.
  void progress(std::uint32_t done, std::uint32_t total, std::string_view phase);
  // What the worker running this job keeps between jobs. Only while the job runs.
  [[nodiscard]] WorkerKeep& worker_keep() const { return *worker_keep_; }

 private:
  friend class JobRunner;

  qlm_domain::JobId id_;
  std::string kind_;
  const JobRunnerOptions& options_;
  WorkerKeep* worker_keep_ = nullptr;
  std::atomic<bool> cancelled_ = false;
  std::optional<std::uint64_t> last_published_ns_;
};

// A job fails by throwing; a `qlm_base::Error` becomes its failure message as it stands.
using Job = std::move_only_function<void(JobCtx&)>;

class JobRunner {
 public:
  // Throws when a worker cannot be started or the system has no entropy for job ids.
  explicit JobRunner(JobRunnerOptions options = {});
  ~JobRunner();

  // Never waits. Within one priority, jobs start in the order submitted. After `stop` the job is dropped.
  qlm_domain::JobId submit(std::string_view kind, Priority priority, Job job);
  // Asks a job to stop; one that has not started never runs. False when it has already ended.
  bool cancel(qlm_domain::JobId job);
  // The same for every job whose kind begins with `prefix`.
  void cancel_kinds(std::string_view prefix);
  // True once every submitted job has ended and its completion has been published.
  bool wait_until_idle(std::chrono::nanoseconds timeout);
  // Runs what is queued, then joins the workers. For the owner's thread only.
  void stop();

 private:
  struct Entry {
    JobCtx* context;
    Priority priority;
    Job job;
  };
  struct State {
    qlm_base::RandomIdGen ids = qlm_base::RandomIdGen::from_os_entropy();
    std::deque<Entry> high;
    std::deque<Entry> low;
    std::map<qlm_domain::JobId, std::unique_ptr<JobCtx>> unfinished;
    std::size_t low_running = 0;
    bool stopping = false;
  };

  void work();
  [[nodiscard]] std::optional<Entry> take();
  void settle(qlm_domain::JobId job, Priority priority);

  const JobRunnerOptions options_;
  qlm_base::Guarded<State> state_;
  std::condition_variable has_work_;
  std::condition_variable went_idle_;
  std::vector<std::jthread> workers_;
};

}  // namespace qlm_store
