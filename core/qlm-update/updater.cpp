/*
 * Keeps one update record and moves it between off, idle, checking, available, downloading, ready
 * and failed. A check runs on the driver thread or on a worker, a download runs on a worker, and
 * both write their results through Shared::change, which also publishes them. The checking and
 * downloading flags keep these jobs from overlapping, and the generation counter makes a check
 * start over when the channel changes under it. configure must come first, because until then the
 * build is unset and a check or download is refused. The destructor closes the shared part, which
 * ends and joins the threads that use it.
 */
#include "core/qlm-update/updater.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/qlm-base/descriptor.h"
#include "core/qlm-base/error.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-base/threads/thread.h"
#include "core/qlm-update/fetch.h"

namespace qlm_update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Strictly newer: equal versions give false, and so does a text on either side that does not
// parse. clean_staging relies on the latter to drop entries whose names are not versions.
bool newer_than(std::string_view candidate, std::string_view running) {
  const auto a = Version::parse(candidate);
  const auto b = Version::parse(running);
  return a && b && *a > *b;
}

// The pointer leads into the given state and dies when that state is replaced, so callers copy
// what they need before they assign a new one.
const Release* release_of(const State& state) {
  return std::visit(
      qlm_base::Overloaded{
          [](const state::Available& s) -> const Release* { return &s.release; },
          [](const state::Downloading& s) -> const Release* { return &s.release; },
          [](const state::Ready& s) -> const Release* { return &s.release; },
          [](const state::Failed& s) -> const Release* { return s.release ? &*s.release : nullptr; },
          [](const auto&) -> const Release* { return nullptr; },
      },
      state);
}

// What a finished check found.
namespace found {
struct NothingNewer {};
struct Offer {
  Release release;
};
// The offered release already lies in the staging folder and passed verification, so the check can
// go straight to Ready without a download.
struct Staged {
  Release release;
  fs::path path;
};
struct Failure {
  std::string text;
};
}  // namespace found
using Found = std::variant<found::NothingNewer, found::Offer, found::Staged, found::Failure>;

// Why a download stopped early: a reason, or none for a cancel.
struct StageStop {
  std::optional<std::string> reason;
};

}  // namespace

std::string_view name_of(OffReason reason) {
  switch (reason) {
    case OffReason::not_configured: return "NotConfigured";
    case OffReason::store: return "Store";
    case OffReason::dev: return "Dev";
    case OffReason::not_installed: return "NotInstalled";
    case OffReason::portable: return "Portable";
  }
  // Reached only for a value outside the enumerators, since each of them returns above.
  return "Dev";
}

OffReason reason_of(Build build) {
  switch (build) {
    case Build::store: return OffReason::store;
    case Build::not_installed: return OffReason::not_installed;
    case Build::portable: return OffReason::portable;
    case Build::dev:
    // configure never asks for the reason of a direct build; the case is here to cover the whole
    // enum.
    case Build::direct: return OffReason::dev;
  }
  return OffReason::dev;
}

std::string Refusal::text() const {
  switch (kind) {
    case Kind::off: return fmt::format("updates are off in this build ({})", name_of(reason));
    case Kind::not_offered: return "no update is offered";
    case Kind::not_downloaded: return "no update is downloaded yet";
    case Kind::output_live: return "an output is live; restart after the service";
    case Kind::failed: return failure;
  }
  return failure;
}

// All state behind the handle. Threads capture a plain pointer to it, so close must have joined
// them before it is destroyed.
struct Updater::Shared {
  struct Record {
    // Goes up by one each time early access really changes. A check compares it with its ticket to
    // see whether its channel is still the chosen one.
    std::uint64_t generation = 0;
    State state = state::Off{OffReason::not_configured};
    // Written only by the driver when a scheduled check falls due. Checks asked for by hand do not
    // move the schedule.
    std::optional<WallTime> last_check;
    WallTime started_at{};
    // Empty until configure runs; begin_check and the driver act only on Build::direct.
    std::optional<Build> build;
    bool early_access = false;
    bool install_on_quit = false;
    // Set together with the state when a check or download is taken on, and cleared when it
    // settles. begin_check and update_now test both flags under the state lock, so the two are
    // never set at once.
    bool checking = false;
    bool downloading = false;
  };

  // What a check must remember from its start: the state to fall back to, and the generation and
  // channel that its result will be valid for.
  struct CheckTicket {
    State previous;
    std::uint64_t generation;
    bool early_access;
  };

  struct Worker {
    std::jthread thread;
    // Shared by the list entry and the thread, so spawn can see that a body has ended and drop the
    // entry without a long join.
    std::shared_ptr<std::atomic<bool>> done;
  };

  Shared(fs::path staging, bool early_access, UpdateSetup given, Publish callback)
      : staging_dir(std::move(staging)), setup(std::move(given)), publish(std::move(callback)) {
    const WallTime now = setup.clock->now();
    // A rehearsal counts as started one delay earlier, so its first check is due at once. At clock
    // 1000 s it records 990 s, and 990 + 10 is already due. The lower bound keeps a clock at 4 s
    // from giving -6 s.
    record.started_at = setup.rehearsal ? std::max(now - WallTime(first_check_delay), WallTime::zero()) : now;
    record.early_access = early_access;
  }

  const fs::path staging_dir;
  const UpdateSetup setup;
  const Publish publish;

  mutable std::mutex state_lock;
  Record record;
  // Held from before a change until its publication ends, so statuses reach the callback in the
  // order in which the changes were made.
  std::mutex publish_lock;
  // Set when the handle goes: transfers stop, threads end, nothing is published from then on.
  std::atomic<bool> closed = false;

  // Guards driver_stop and the starting of the driver; the record has its own lock.
  std::mutex driver_lock;
  std::condition_variable driver_wake;
  bool driver_stop = false;
  std::jthread driver;

  std::mutex workers_lock;
  std::list<Worker> workers;

  [[nodiscard]] Status snapshot(const Record& r) const {
    return {.current_version = setup.version,
            .state = r.state,
            .early_access = r.early_access,
            .install_on_quit = r.install_on_quit};
  }

  [[nodiscard]] Status status() const {
    const std::lock_guard lock(state_lock);
    return snapshot(record);
  }

  // Makes a change under both locks and publishes the new status when it differs.
  template <typename Change>
  auto change(Change&& make) {
    const std::lock_guard publishing(publish_lock);
    std::unique_lock locked(state_lock);
    const Status before = snapshot(record);
    // A void result cannot be stored in a variable, so changes that return nothing take their own
    // branch with the same steps.
    if constexpr (std::is_void_v<std::invoke_result_t<Change&, Record&>>) {
      make(record);
      const Status after = snapshot(record);
      // The state lock goes before the callback runs, so status() on other threads is not held up
      // by a slow receiver. The publish lock stays.
      locked.unlock();
      if (after != before && !closed && publish) publish(after);
    } else {
      auto result = make(record);
      const Status after = snapshot(record);
      locked.unlock();
      if (after != before && !closed && publish) publish(after);
      return result;
    }
  }

  // Starts a thread that the handle joins when it goes. False when it cannot start.
  template <typename Body>
  bool spawn(std::string name, Body body) {
    const std::lock_guard lock(workers_lock);
    // Tested under the workers lock, which close also takes to empty the list. A thread is
    // therefore either in the list for close to join or is never started.
    if (closed) return false;
    // Finished workers are collected here, on the next start. Erasing an entry destroys its
    // jthread, which joins a thread that has nothing left to do.
    std::erase_if(workers, [](const Worker& worker) { return worker.done->load(); });
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
      workers.push_back({qlm_base::start_thread(std::move(name),
                                                [body = std::move(body), done] mutable {
                                                  body();
                                                  done->store(true);
                                                }),
                         done});
    } catch (const std::system_error&) {
      // Starting the thread failed before an entry was added, so the list needs no repair; the
      // caller must undo the flag it set.
      return false;
    }
    return true;
  }

  // Order matters: first publishing ends, then the driver, then the workers. The driver can itself
  // spawn a download during a rehearsal, so it has to be joined before the workers are counted as
  // done.
  void close() {
    {
      // Taking the publish lock waits for a callback that is still running. Any later change sees
      // closed and stays silent.
      const std::lock_guard publishing(publish_lock);
      closed = true;
    }
    {
      const std::lock_guard lock(driver_lock);
      // Set under the driver lock so that the driver cannot test the flag, miss the change and
      // then sleep through the wake-up. It also keeps start_driver from starting a thread after
      // this point.
      driver_stop = true;
    }
    driver_wake.notify_all();
    if (driver.joinable()) driver.join();
    for (;;) {
      // Workers are moved out and joined without the lock, because a check that is ending may
      // itself call spawn and would wait for the lock forever. The loop repeats until a pass finds
      // the list empty.
      std::list<Worker> ending;
      {
        const std::lock_guard lock(workers_lock);
        ending.swap(workers);
      }
      if (ending.empty()) break;
      for (Worker& worker : ending) worker.thread.join();
    }
  }

  // Keeps newer versions without their unfinished parts; removes everything else.
  void clean_staging() const {
    std::error_code error;
    fs::directory_iterator entries(staging_dir, error);
    // A staging folder that does not exist or cannot be read leaves nothing to clean.
    if (error) return;
    for (const auto& entry : entries) {
      const std::string name = qlm_base::clean_utf8(entry.path().filename().string());
      std::error_code ignored;
      // With 2.0.0 running, a folder 2.1.0 stays so that a check can find its file and skip the
      // download. A folder 1.9.0, a folder 2.0.0 and a plain file of any name are removed.
      if (newer_than(name, setup.version) && entry.is_directory(ignored)) {
        fs::directory_iterator inside(entry.path(), ignored);
        if (ignored) continue;
        for (const auto& file : inside) {
          if (file.path().filename().string().ends_with(".part")) fs::remove_all(file.path(), ignored);
        }
      } else {
        fs::remove_all(entry.path(), ignored);
      }
    }
  }

  void start_driver() {
    const std::lock_guard lock(driver_lock);
    // A repeated configure finds the running driver and leaves it alone.
    if (driver.joinable() || driver_stop) return;
    try {
      driver = qlm_base::start_thread("qlm-update", [this] { drive(); });
    } catch (const std::system_error&) {
      // Checks asked for still work, and the next configure tries again.
    }
  }

  // The first check counts from the start, later ones from the last scheduled check: a start at
  // 1000 s is due at 1010 s, and the check after that at 87,410 s.
  [[nodiscard]] WallTime next_due(const Record& r) const {
    return r.last_check ? *r.last_check + WallTime(check_interval)
                        : r.started_at + WallTime(first_check_delay);
  }

  void drive() {
    for (;;) {
      const WallTime now = setup.clock->now();
      bool due = false;
      {
        const std::lock_guard lock(state_lock);
        if (record.build == Build::direct) {
          // A clock that was set back to before the last check also makes one due. Otherwise the
          // next check would wait until the clock had caught up and a whole interval had passed.
          due = now >= next_due(record) || (record.last_check && now < *record.last_check);
          // Recorded before the check runs and whatever comes of it, so a failed or refused check
          // is tried again after a full interval and not in a tight loop.
          if (due) record.last_check = now;
        }
      }
      if (due) {
        // begin_check may still refuse, for example while a release is Ready. The check runs on
        // this thread, and its failure is not reported.
        if (auto ticket = begin_check()) finish_check(std::move(*ticket), false);
      }
      WallTime next;
      {
        const std::lock_guard lock(state_lock);
        next = next_due(record);
      }
      // Sleeps at least 1 s, so a due time in the past cannot spin the loop, and at most 600 s, so
      // a changed clock is noticed soon. With 86,400 s to go it wakes after 600 s and works out
      // the rest anew.
      const auto wait = std::clamp<WallTime>(next - setup.clock->now(), 1s, longest_driver_sleep);
      std::unique_lock lock(driver_lock);
      if (driver_wake.wait_for(lock, wait, [this] { return driver_stop; })) return;
    }
  }

  // Claims the check in a single change: the tests, the flag and the Checking state go together,
  // so of two callers only one gets a ticket. Ready blocks a check because its result would
  // replace the staged release.
  std::optional<CheckTicket> begin_check() {
    return change([](Record& r) -> std::optional<CheckTicket> {
      const bool blocked =
          std::holds_alternative<state::Off>(r.state) || std::holds_alternative<state::Ready>(r.state);
      if (r.build != Build::direct || r.checking || r.downloading || blocked) return std::nullopt;
      CheckTicket ticket{.previous = r.state, .generation = r.generation, .early_access = r.early_access};
      r.state = state::Checking{};
      r.checking = true;
      return ticket;
    });
  }

  // Works without touching the record, so the channel comes in as an argument and the result goes
  // back to check_until_settled.
  [[nodiscard]] Found run_check(bool early_access) const {
    const Feed& feed = setup.feed;
    const std::string& url = early_access ? feed.beta : feed.latest;
    if (url.empty()) return found::Failure{"the update feed is not configured in this build"};
    const auto body = fetch::read_capped(url, feed.allow_plain, listing_cap, setup.timeout, &closed);
    if (!body) {
      // A listing that is not there means that nothing has been offered, not that the check
      // failed.
      if (body.error().kind == fetch::FetchError::Kind::missing) return found::NothingNewer{};
      return found::Failure{body.error().text};
    }
    // The listing is verified before any of its fields are used; the address, version and path
    // below all come from the verified release.
    auto release = listing::verify(*body, setup.key);
    if (!release) return found::Failure{release.error().text()};
    const bool https = release->url.starts_with("https://");
    const bool plain = release->url.starts_with("http://") || release->url.starts_with("file://");
    // Plain http and file addresses pass only when the feed allows them; other schemes are refused
    // in either case.
    if (!https && !(feed.allow_plain && plain)) {
      return found::Failure{"the update listing names an address this build won't read"};
    }
    if (!newer_than(release->version, setup.version)) return found::NothingNewer{};
    // The channel's listing alone does not decide: a beta version named in the latest listing is
    // ignored without early access.
    if (is_beta(release->version) && !early_access) return found::NothingNewer{};
    fs::path path = staged_path(staging_dir, *release);
    // Hashing a large staged file must not hold up the updater's end.
    if (!verify_file(path, *release, &closed)) return found::Staged{std::move(*release), std::move(path)};
    return found::Offer{std::move(*release)};
  }

  // A failure that nothing below expected still ends the check, so that no flag stays set.
  void finish_check(CheckTicket ticket, bool report) {
    try {
      check_until_settled(ticket, report);
    } catch (const std::exception& error) {
      change([&](Record& r) {
        // The check had already settled when the failure came, as when the rehearsal's update_now
        // throws. The state then belongs to someone else and must stay.
        if (!r.checking) return;
        r.checking = false;
        r.state = std::holds_alternative<state::Available>(ticket.previous) || !report
                      ? ticket.previous
                      : State(state::Failed{std::string("Couldn't check for updates: ") + error.what(),
                                            std::nullopt});
      });
    }
  }

  void check_until_settled(CheckTicket& ticket, bool report) {
    for (;;) {
      const Found outcome = run_check(ticket.early_access);
      const bool again = change([&](Record& r) {
        // The channel changed while the listing was being read, so this result is thrown away. The
        // ticket takes the new generation and channel, and the flag stays set for the next round.
        if (r.generation != ticket.generation) {
          ticket.generation = r.generation;
          ticket.early_access = r.early_access;
          return true;
        }
        r.checking = false;
        r.state = std::visit(
            qlm_base::Overloaded{
                [](const found::NothingNewer&) -> State { return state::None{}; },
                [](const found::Offer& offer) -> State { return state::Available{offer.release}; },
                [](const found::Staged& staged) -> State {
                  return state::Ready{staged.release, staged.path};
                },
                [&](const found::Failure& failure) -> State {
                  // A failed check does not take away an offer that was already shown, and a
                  // scheduled one goes back to whatever stood before. Only a check asked for ends
                  // in Failed.
                  if (std::holds_alternative<state::Available>(ticket.previous) || !report)
                    return ticket.previous;
                  return state::Failed{"Couldn't check for updates: " + failure.text, std::nullopt};
                },
            },
            outcome);
        return false;
      });
      if (!again || closed) break;
    }
    // A rehearsal goes on to download by itself. The checking flag is clear by now, which
    // update_now needs, and when nothing is offered its refusal is dropped.
    if (setup.rehearsal && !closed) (void)update_now();
  }

  std::expected<void, Refusal> check_now() {
    {
      const std::lock_guard lock(state_lock);
      // Looked at separately because begin_check gives the same empty answer for off, busy and
      // ready, and only off is a refusal.
      if (const auto* off = std::get_if<state::Off>(&record.state)) {
        return std::unexpected(Refusal{.kind = Refusal::Kind::off, .reason = off->reason});
      }
    }
    auto ticket = begin_check();
    // A job already running or a release already Ready counts as success, and no second check is
    // started.
    if (!ticket) return {};
    const bool started = spawn("qlm-update-check", [this, ticket = std::move(*ticket)] mutable {
      finish_check(std::move(ticket), true);
    });
    if (!started) {
      // No thread will settle this check, so the flag set by begin_check has to be cleared here or
      // it would block later checks and downloads.
      change([](Record& r) {
        r.checking = false;
        r.state = state::Failed{"Couldn't check for updates: no thread", std::nullopt};
      });
    }
    return {};
  }

  // Decides and claims the download in one change, then starts the thread outside it. Asking again
  // during a download, or when the release is Ready, succeeds and does nothing.
  std::expected<void, Refusal> update_now() {
    std::optional<Release> download;
    const auto refused = change([&](Record& r) -> std::optional<Refusal> {
      return std::visit(qlm_base::Overloaded{
                            [](const state::Off& off) -> std::optional<Refusal> {
                              return Refusal{.kind = Refusal::Kind::off, .reason = off.reason};
                            },
                            [](const state::None&) -> std::optional<Refusal> {
                              return Refusal{.kind = Refusal::Kind::not_offered};
                            },
                            [](const state::Checking&) -> std::optional<Refusal> {
                              return Refusal{.kind = Refusal::Kind::not_offered};
                            },
                            [](const state::Downloading&) -> std::optional<Refusal> { return std::nullopt; },
                            [](const state::Ready&) -> std::optional<Refusal> { return std::nullopt; },
                            [&](const auto&) -> std::optional<Refusal> {
                              // Reached for Available and for Failed. A failure that kept its
                              // release can be retried this way; one from a check has none and is
                              // refused.
                              const Release* release = release_of(r.state);
                              if (release == nullptr) return Refusal{.kind = Refusal::Kind::not_offered};
                              if (r.checking || r.downloading) return std::nullopt;
                              download = *release;
                              r.downloading = true;
                              // The new state is built in full before it is assigned, since
                              // release points into the state being replaced.
                              r.state = state::Downloading{
                                  .done_bytes = 0, .total_bytes = release->bytes, .release = *release};
                              return std::nullopt;
                            },
                        },
                        r.state);
    });
    if (refused) return std::unexpected(*refused);
    if (download && !spawn("qlm-update-download", [this, release = *download] { stage(release); })) {
      change([](Record& r) {
        r.downloading = false;
        r.state = state::Failed{"Couldn't start the download", std::nullopt};
      });
    }
    return {};
  }

  // The download thread's body: a failure that nothing below expected still ends it as a failure.
  void stage(const Release& release) {
    try {
      stage_release(release);
    } catch (const std::exception& error) {
      // Clears the half-written version folder before Failed is shown, so a retry allowed by that
      // state cannot run into this removal.
      remove_version(staging_dir, release.version);
      change([&](Record& r) {
        r.downloading = false;
        r.state = state::Failed{"Couldn't get " + release.version + ": " + error.what(), release};
      });
    }
  }

  // Streams the release to NAME.part while hashing it, checks it and stages it as NAME.
  void stage_release(const Release& release) {
    const fs::path folder = staging_dir / release.version;
    const fs::path staged = staged_path(staging_dir, release);
    const fs::path part = folder / (file_name(release) + ".part");
    const bool beta = is_beta(release.version);
    // Progress is published about once per percent but not more often than every 65,536 bytes. A
    // 50,000,000-byte file reports every 500,000 bytes; for 1,000,000 bytes a percent would be
    // 10,000, so the minimum applies.
    const std::uint64_t step = std::max<std::uint64_t>(release.bytes / 100, 65'536);

    const auto outcome = [&]() -> std::optional<StageStop> {
      std::error_code error;
      // A download starts from an empty folder; nothing left from an earlier try is resumed.
      fs::remove_all(folder, error);
      fs::create_directories(folder, error);
      if (error) return StageStop{error.message()};

      qlm_base::Descriptor file;
      qlm_base::Sha256 digest;
      std::uint64_t received = 0;
      std::uint64_t reported = 0;
      const fetch::Sink sink{
          .opened =
              [&] {
                // The file is created only when the transfer opens. A transfer that never gets so
                // far leaves the descriptor closed, which is tested after the fetch.
                const int descriptor = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
                // StageStop is thrown to break out of the fetch from inside its callbacks and is
                // caught around fetch::open below. It is not a std::exception, so stage would not
                // catch it.
                if (descriptor < 0) throw StageStop{qlm_base::os_error_text(errno)};
                file = qlm_base::Descriptor(descriptor);
                if (closed) throw StageStop{"the app closed"};
              },
          .piece =
              [&](std::string_view piece) {
                if (beta) {
                  const std::lock_guard lock(state_lock);
                  // Turning early access off during a beta download is noticed here, at the next
                  // piece. The stop carries no reason, so it ends in None and not in Failed.
                  if (!record.early_access) throw StageStop{std::nullopt};
                }
                received += piece.size();
                // Tested before the write, so no more than the listed size ever reaches the disk.
                if (received > release.bytes) {
                  throw StageStop{
                      fmt::format("the file is larger than the {} bytes the listing says", release.bytes)};
                }
                digest.update(piece);
                // write may take only part of a piece, so the rest is offered again. An
                // interrupted call is repeated, and a call that writes nothing counts as an I/O
                // error instead of looping forever.
                while (!piece.empty()) {
                  const ssize_t wrote = ::write(file.get(), piece.data(), piece.size());
                  if (wrote < 0 && errno == EINTR) continue;
                  if (wrote <= 0) throw StageStop{qlm_base::os_error_text(wrote < 0 ? errno : EIO)};
                  piece.remove_prefix(static_cast<std::size_t>(wrote));
                }
                if (received - reported >= step) {
                  change([&](Record& r) {
                    if (auto* downloading = std::get_if<state::Downloading>(&r.state))
                      downloading->done_bytes = received;
                  });
                  reported = received;
                }
                if (closed) throw StageStop{"the app closed"};
              },
      };
      try {
        const auto opened = fetch::open(release.url, setup.feed.allow_plain, download_limit, sink, &closed);
        if (!opened) return StageStop{closed ? "the app closed" : opened.error().text};
      } catch (const StageStop& stop) {
        return stop;
      }
      if (!file.is_open()) return StageStop{"the download ended before it began"};
      // The data is forced to disk before the rename, so the final name does not appear ahead of
      // the contents.
      if (::fsync(file.get()) != 0) return StageStop{qlm_base::os_error_text(errno)};
      file = {};
      // Only too few bytes can still be the case here, since a surplus stopped the transfer
      // earlier.
      if (received != release.bytes) {
        return StageStop{
            fmt::format("the file's size is wrong: {} bytes, the listing says {}", received, release.bytes)};
      }
      if (qlm_base::to_hex(digest.finish()) != release.sha256)
        return StageStop{"the file's checksum is wrong"};
      // Both names are in the same folder, so the file takes its final name in one step, and only
      // after size and checksum have matched.
      fs::rename(part, staged, error);
      if (error) return StageStop{error.message()};
      return std::nullopt;
    }();

    if (outcome) {
      remove_version(staging_dir, release.version);
      // The flag and the state change together; were the flag left set, no check or download could
      // start again.
      change([&](Record& r) {
        r.downloading = false;
        if (outcome->reason) {
          r.state = state::Failed{"Couldn't get " + release.version + ": " + *outcome->reason, release};
        } else {
          r.state = state::None{};
        }
      });
      return;
    }
    change([&](Record& r) {
      r.downloading = false;
      r.state = state::Ready{release, staged};
    });
    std::error_code error;
    fs::directory_iterator entries(staging_dir, error);
    if (error) return;
    for (const auto& entry : entries) {
      std::error_code ignored;
      // With the new release Ready, folders of other versions are of no more use. Plain files are
      // left alone here.
      if (qlm_base::clean_utf8(entry.path().filename().string()) == release.version) continue;
      if (entry.is_directory(ignored)) fs::remove_all(entry.path(), ignored);
    }
  }

  std::expected<Installer, Refusal> installer(bool live, bool at_quit) {
    Release release;
    fs::path path;
    {
      // Release and path are copied under the lock, because the verification below reads the whole
      // file and must not hold it.
      const std::lock_guard lock(state_lock);
      if (const auto* off = std::get_if<state::Off>(&record.state)) {
        return std::unexpected(Refusal{.kind = Refusal::Kind::off, .reason = off->reason});
      }
      const auto* ready = std::get_if<state::Ready>(&record.state);
      if (ready == nullptr) return std::unexpected(Refusal{.kind = Refusal::Kind::not_downloaded});
      release = ready->release;
      path = ready->path;
    }
    // Only a restart is held back by a live output; at quit the application is ending anyway.
    if (live && !at_quit) return std::unexpected(Refusal{.kind = Refusal::Kind::output_live});
    if (const auto fault = verify_file(path, release)) {
      const std::string text = "Couldn't get " + release.version + ": " + *fault;
      remove_version(staging_dir, release.version);
      change([&](Record& r) {
        // The staged file is gone, so the wish to install it on quit goes too. Failed keeps the
        // release, which lets update_now fetch it again.
        r.install_on_quit = false;
        r.state = state::Failed{text, release};
      });
      return std::unexpected(Refusal{.kind = Refusal::Kind::failed, .failure = text});
    }
    return Installer{status(), path};
  }
};

Updater::Updater(fs::path staging_dir, bool early_access, UpdateSetup setup, Publish publish)
    : shared_(std::make_unique<Shared>(std::move(staging_dir), early_access, std::move(setup),
                                       std::move(publish))) {}

Updater::~Updater() { shared_->close(); }

Status Updater::configure(Build build) {
  shared_->change([&](Shared::Record& r) {
    r.build = build;
    if (build != Build::direct) {
      r.state = state::Off{reason_of(build)};
      r.install_on_quit = false;
    } else if (std::holds_alternative<state::Off>(r.state)) {
      r.state = state::None{};
    }
  });
  if (build == Build::direct) {
    shared_->clean_staging();
    if (shared_->setup.scheduled) shared_->start_driver();
  }
  return status();
}

Status Updater::status() const { return shared_->status(); }

std::expected<Status, Refusal> Updater::check_now() {
  if (auto done = shared_->check_now(); !done) return std::unexpected(done.error());
  return status();
}

std::expected<Status, Refusal> Updater::update_now() {
  if (auto done = shared_->update_now(); !done) return std::unexpected(done.error());
  return status();
}

std::expected<Status, Refusal> Updater::install_on_quit(bool on) {
  const auto refused = shared_->change([&](Shared::Record& r) -> std::optional<Refusal> {
    if (const auto* off = std::get_if<state::Off>(&r.state))
      return Refusal{.kind = Refusal::Kind::off, .reason = off->reason};
    // Turning the wish on needs a staged release; turning it off is accepted in any state but Off.
    if (on && !std::holds_alternative<state::Ready>(r.state))
      return Refusal{.kind = Refusal::Kind::not_downloaded};
    r.install_on_quit = on;
    return std::nullopt;
  });
  if (refused) return std::unexpected(*refused);
  return status();
}

// Records the channel and drops a beta that no longer fits it. A running check notices the new
// generation and a running beta download notices the flag, so neither is touched here.
Status Updater::set_early_access(bool on) {
  std::optional<std::string> dropped;
  bool changed = false;
  bool direct = false;
  shared_->change([&](Shared::Record& r) {
    direct = r.build == Build::direct;
    if (on == r.early_access) return;
    changed = true;
    r.early_access = on;
    ++r.generation;
    if (on) return;
    const Release* release = release_of(r.state);
    if (release == nullptr || !is_beta(release->version)) return;
    if (std::holds_alternative<state::Available>(r.state) || std::holds_alternative<state::Failed>(r.state)) {
      r.state = state::None{};
    } else if (std::holds_alternative<state::Ready>(r.state)) {
      // The version is copied first because release points into the state that the next line
      // replaces. The folder is removed after the change, outside the locks.
      dropped = release->version;
      r.state = state::None{};
      r.install_on_quit = false;
    }
  });
  if (dropped) remove_version(shared_->staging_dir, *dropped);
  if (changed && direct) (void)check_now();
  return status();
}

std::expected<Installer, Refusal> Updater::restart_and_install(bool live) {
  return shared_->installer(live, false);
}

// Passes live as false and skips the live refusal through at_quit. The stored install_on_quit wish
// is not consulted here.
std::expected<Installer, Refusal> Updater::install_at_quit() { return shared_->installer(false, true); }

}  // namespace qlm_update
