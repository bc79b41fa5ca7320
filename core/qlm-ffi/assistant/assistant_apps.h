// Keeps the AI apps on this computer in step with the assistant's switch: the link goes into them
// when the assistant is turned on, is brought up to date when the core starts, and our entries come
// out when it is turned off; the operator can connect or disconnect one app. Every change runs in
// order on one background thread, "qlm-assistant-apps", so that no caller waits on another app's
// files or command; each ends with a fresh look and AssistantAppsChanged. Any thread.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-base/log.h"
#include "core/qlm-base/threads/channel.h"
#include "core/qlm-net/registrar/registrar.h"
#include "core/qlm-proto/messages.h"

namespace qlm_ffi {
class EventPublisher;
}

namespace qlm_ffi::agent_apps {

struct Job {
  enum class Kind { TurnOn, Refresh, TurnOff, Connect, Disconnect, Look };
  Kind kind;
  std::string link;
  std::string app;
};

// Where the apps and the bridge are: in `home` when given, else in the user's own home; nothing
// when no home is known.
[[nodiscard]] std::optional<qlm_net::registrar::Places> find_places(
    const std::filesystem::path& list_file, const std::optional<std::filesystem::path>& home);

// What the last attempt on an app left to say: nothing for a change, else why it failed.
using Said = std::optional<qlm_net::registrar::Reason>;

[[nodiscard]] pb::AssistantApp to_proto(const qlm_net::registrar::AppState& state, const Said* said);

class AssistantApps {
 public:
  AssistantApps(qlm_base::LogSink log, std::optional<qlm_net::registrar::Places> places,
                std::shared_ptr<EventPublisher> events);
  ~AssistantApps();
  AssistantApps(const AssistantApps&) = delete;
  AssistantApps& operator=(const AssistantApps&) = delete;

  void set_url(std::optional<std::string> url);
  // Queues the job; never waits for the work.
  void send(Job job);

  struct Listing {
    std::vector<pb::AssistantApp> apps;
    bool working = false;
  };
  [[nodiscard]] Listing list();

  // At the core's end: later jobs are dropped, no event follows, and the worker ends once it has
  // run what is queued. Nothing waits for it.
  void close();

 private:
  struct Shared;

  std::shared_ptr<Shared> shared_;
  std::mutex worker_mutex_;
  std::shared_ptr<qlm_base::Channel<Job>> worker_;
  std::mutex closed_mutex_;
  bool closed_ = false;
};

}  // namespace qlm_ffi::agent_apps
