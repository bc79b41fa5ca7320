/*
 * Runs the AI apps' registration jobs on one detached worker thread and keeps the latest result
 * for callers to read. A job passed to send() is counted as in flight and queued; the worker
 * applies it, scans the apps again, stores the rows under view_mutex and then publishes the change
 * event. list() builds its answer from the stored rows without reading a file, and queues a first
 * look when there are none. The worker shares ownership of Shared, so it can finish queued jobs
 * after the AssistantApps object is gone.
 */
#include "core/qlm-ffi/assistant/assistant_apps.h"

#include <fmt/format.h>

#include <cstdlib>
#include <thread>

#include "core/qlm-base/threads/thread.h"
#include "core/qlm-ffi/events/event_publisher.h"

namespace qlm_ffi::agent_apps {
namespace {

namespace fs = std::filesystem;
namespace reg = qlm_net::registrar;
using reg::Reason;

constexpr std::string_view apps_component = "agent";

std::string_view problem_text(Reason reason) {
  switch (reason) {
    case Reason::Symlink: return "Its settings file is a link to somewhere else, so Quillmere left it alone.";
    case Reason::Unreadable:
      return "Its settings file has comments or a layout Quillmere can't safely change, so Quillmere left it "
             "alone.";
    case Reason::Theirs:
      return "It already has a different connection named quillmere, so Quillmere left it alone.";
    case Reason::Removed: return "Not connected. Choose Connect to add Quillmere again.";
    case Reason::NoCli: return "Quillmere couldn't find the claude command to add itself with.";
    case Reason::CliFailed: return "The claude command didn't finish adding Quillmere.";
    case Reason::WriteFailed: return "Quillmere couldn't save its settings file.";
    case Reason::NoBridge: return "This copy of Quillmere doesn't include its Claude Desktop connector.";
  }
  return "";
}

// Picks the failures that run() remembers from an attempt. For other left-alone reasons run()
// forgets the app's entry, and to_proto() falls back to the reason the scan reports.
bool is_said_reason(Reason reason) {
  return reason == Reason::NoCli || reason == Reason::CliFailed || reason == Reason::WriteFailed;
}

}  // namespace

struct AssistantApps::Shared {
  struct View {
    // Three cases per app id: no entry means nothing to say, an empty value means the last job
    // wrote or took out our entry, and a reason means the attempt failed.
    std::map<std::string, Said> said;
    std::optional<std::vector<reg::AppState>> apps;
    std::optional<std::string> url;
    // Jobs queued or running; list() reports work in progress while this is above zero.
    unsigned in_flight = 0;
  };

  qlm_base::LogSink log;
  std::optional<reg::Places> places;
  std::mutex view_mutex;
  View view;
  std::mutex events_mutex;
  std::shared_ptr<EventPublisher> events;

  void run(const Job& job) {
    const reg::Places& where = *places;
    reg::Results results;
    // Refresh passes false where TurnOn and Connect pass true, which is what lets an app the
    // operator took out stay out. Look changes nothing and goes straight to the scan.
    switch (job.kind) {
      case Job::Kind::TurnOn: results = reg::register_apps(where, job.link, true); break;
      case Job::Kind::Refresh: results = reg::register_apps(where, job.link, false); break;
      case Job::Kind::TurnOff: results = reg::unregister_apps(where); break;
      case Job::Kind::Connect: results = reg::register_apps(where, job.link, true, job.app); break;
      case Job::Kind::Disconnect: results = reg::unregister_apps(where, job.app); break;
      case Job::Kind::Look: break;
    }
    for (const auto& [app, outcome] : results) {
      log.info(apps_component, fmt::format("assistant app {} {}", app->id, outcome.log_text()));
    }
    // The link is copied under the lock and the scan runs without it, so list() does not wait on
    // file reads. The copy must outlive the scan, which gets a view into it.
    std::optional<std::string> url;
    {
      const std::scoped_lock lock(view_mutex);
      url = view.url;
    }
    auto looked = reg::scan(where, url ? std::optional<std::string_view>(*url) : std::nullopt);
    {
      // Notes, rows and count change under one lock, so a caller that sees this job finished also
      // sees its rows.
      const std::scoped_lock lock(view_mutex);
      for (const auto& [app, outcome] : results) {
        const std::string id(app->id);
        if (outcome.done == reg::Done::Written || outcome.done == reg::Done::TakenOut) {
          view.said[id] = std::nullopt;
        } else if (outcome.done == reg::Done::LeftAlone && is_said_reason(outcome.reason)) {
          view.said[id] = outcome.reason;
        } else {
          view.said.erase(id);
        }
      }
      view.apps = std::move(looked);
      if (view.in_flight > 0) --view.in_flight;
    }
    // Holding its own reference keeps the publisher alive through the call even if close() resets
    // the shared one meanwhile.
    std::shared_ptr<EventPublisher> publisher;
    {
      const std::scoped_lock lock(events_mutex);
      publisher = events;
    }
    if (publisher) {
      pb::Event event;
      event.mutable_assistant_apps_changed();
      publisher->publish_event(std::move(event));
    }
  }
};

std::optional<reg::Places> find_places(const fs::path& list_file, const std::optional<fs::path>& home) {
  const auto reader = [&](std::string_view name) -> std::optional<std::string> {
    if (home && name == "HOME") return home->string();
    // A given home must also hide XDG_CONFIG_HOME, which could otherwise lead back to the real
    // user's settings directory. Other variables still come from the environment.
    if (home && name == "XDG_CONFIG_HOME") return std::nullopt;
    const char* value = std::getenv(std::string(name).c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  auto places = reg::Places::from_env(list_file, reader);
  if (!places) return places;
  std::error_code unknown;
  const fs::path program = fs::read_symlink("/proc/self/exe", unknown);
  if (!unknown) places->bridge = reg::bridge_beside(program);
  return places;
}

pb::AssistantApp to_proto(const reg::AppState& state, const Said* said) {
  pb::AssistantApp row;
  row.set_id(std::string(state.app->id));
  row.set_name(std::string(state.app->name));
  row.set_connected(state.connected);
  if (!state.connected) {
    // What the last attempt said wins over the scan's reason, and neither is shown once the app is
    // connected.
    if (said != nullptr && *said) {
      row.set_problem(std::string(problem_text(**said)));
    } else if (state.reason) {
      row.set_problem(std::string(problem_text(*state.reason)));
    }
  }
  // An entry without a reason means the file was changed, by connecting or by disconnecting, and
  // the app has to restart to notice.
  if (said != nullptr && !*said) {
    row.set_note(state.app->id == "claude-code"
                     ? "Start a new Claude Code session to pick this up."
                     : fmt::format("Restart {} to pick this up.", state.app->name));
  }
  return row;
}

AssistantApps::AssistantApps(qlm_base::LogSink log, std::optional<reg::Places> places,
                             std::shared_ptr<EventPublisher> events)
    : shared_(std::make_shared<Shared>()) {
  shared_->log = log;
  shared_->places = std::move(places);
  shared_->events = std::move(events);
}

AssistantApps::~AssistantApps() { close(); }

void AssistantApps::set_url(std::optional<std::string> url) {
  const std::scoped_lock lock(shared_->view_mutex);
  shared_->view.url = std::move(url);
}

void AssistantApps::send(Job job) {
  if (!shared_->places) return;
  {
    const std::scoped_lock lock(closed_mutex_);
    if (closed_) return;
  }
  const std::scoped_lock lock(worker_mutex_);
  // The worker starts with the first job. worker_ is set after the thread exists, so a failed
  // start leaves it empty and the next send() tries again.
  if (!worker_) {
    auto channel = std::make_shared<qlm_base::Channel<Job>>(qlm_base::Channel<Job>::unbounded);
    try {
      std::thread([channel, shared = shared_] {
        qlm_base::name_this_thread("qlm-assistant-apps");
        while (auto next = channel->receive()) {
          try {
            shared->run(*next);
          } catch (const std::exception& error) {
            shared->log.warn(apps_component, fmt::format("assistant apps job failed: {}", error.what()));
            const std::scoped_lock lock(shared->view_mutex);
            // A job that throws may not have reached the decrement in run(); without this one the
            // listing could say "working" for good.
            if (shared->view.in_flight > 0) --shared->view.in_flight;
          }
        }
      }).detach();
    } catch (const std::system_error& error) {
      shared_->log.warn(apps_component, fmt::format("assistant apps worker did not start: {}", error.what()));
      return;
    }
    worker_ = std::move(channel);
  }
  {
    const std::scoped_lock lock(shared_->view_mutex);
    // Count before queuing: the worker could otherwise finish first, find the count at 0, skip its
    // decrement and leave this job counted forever.
    ++shared_->view.in_flight;
  }
  if (!worker_->send(std::move(job))) {
    const std::scoped_lock lock(shared_->view_mutex);
    if (shared_->view.in_flight > 0) --shared_->view.in_flight;
  }
}

AssistantApps::Listing AssistantApps::list() {
  bool look = false;
  {
    const std::scoped_lock lock(shared_->view_mutex);
    look = !shared_->view.apps && shared_->view.in_flight == 0;
  }
  // Called with view_mutex released, because send() locks it too. With no places known send()
  // returns at once, and the listing is empty and not working.
  if (look) send({Job::Kind::Look, {}, {}});
  Listing listing;
  const std::scoped_lock lock(shared_->view_mutex);
  if (shared_->view.apps) {
    for (const reg::AppState& state : *shared_->view.apps) {
      const auto said = shared_->view.said.find(std::string(state.app->id));
      listing.apps.push_back(to_proto(state, said == shared_->view.said.end() ? nullptr : &said->second));
    }
  }
  listing.working = shared_->view.in_flight != 0;
  return listing;
}

// May run twice, since the destructor calls it as well. closed_ is set first so that a later
// send() returns before it could start a new worker.
void AssistantApps::close() {
  {
    const std::scoped_lock lock(closed_mutex_);
    closed_ = true;
  }
  {
    const std::scoped_lock lock(shared_->events_mutex);
    shared_->events.reset();
  }
  const std::scoped_lock lock(worker_mutex_);
  if (worker_) worker_->close();
  worker_.reset();
}

}  // namespace qlm_ffi::agent_apps
