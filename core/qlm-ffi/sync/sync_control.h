// The engine's owner of church sync: the link to the church's server, the operator's switch to
// publish what is live, the pull and upload jobs, the review of the planners' changes, and the
// status the settings show. The core makes one at its creation, offers it every request before the
// dispatcher, and stops it at its destruction: requests in flight are aborted, the library gate is
// closed, and jobs still running end at their next step.
//
// Locks: `state_` before the work's outcome lock; the work's pull lock is never taken while
// `state_` is held, and the review requests only try it.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/qlm-base/log.h"
#include "core/qlm-proto/messages.h"

namespace qlm_net::secrets {
class SecretStore;
}

namespace qlm_sync::client {
class SyncClient;
}

namespace qlm_ffi {
class EventBus;
class LiveDispatcher;
}  // namespace qlm_ffi

namespace qlm_ffi::sync {

class Gate;
struct Work;

inline constexpr std::string_view not_linked_words =
    "Church sync isn't connected. Add the church's server and its link code in Settings first.";

class SyncControl {
 public:
  // `memory_folder` holds the sync memory; none when the core has no data folder. `web_host` is
  // where members join.
  SyncControl(qlm_base::LogSink log, std::optional<std::filesystem::path> memory_folder,
              std::shared_ptr<EventBus> events, std::string web_host);
  ~SyncControl();
  SyncControl(const SyncControl&) = delete;
  SyncControl& operator=(const SyncControl&) = delete;

  // At core creation: reads the "sync" settings.
  void start_from_settings(LiveDispatcher& dispatcher);
  // At core destruction, before the dispatcher goes.
  void stop();

  [[nodiscard]] static bool answers(const pb::Request& request);
  // The answer or its refusal, in a Response with the request's `seq`.
  [[nodiscard]] pb::Response call(LiveDispatcher& dispatcher, const pb::Request& request);

  [[nodiscard]] pb::SyncStatus status();
  // A client to use instead of the one made from the link; for tests.
  void preset_client(std::shared_ptr<qlm_sync::client::SyncClient> client);

 private:
  struct Inner;

  void answer(LiveDispatcher& dispatcher, const pb::Request& request, pb::Response& response);
  [[nodiscard]] std::shared_ptr<qlm_sync::client::SyncClient> client(Inner& inner);
  [[nodiscard]] std::uint64_t start_job(LiveDispatcher& dispatcher, std::uint8_t kind);
  void connect(LiveDispatcher& dispatcher, const pb::ConnectChurchSyncRequest& request);
  void forget(LiveDispatcher& dispatcher);
  void fill_gatherings(pb::GetSyncStatusResponse& answer);
  [[nodiscard]] std::shared_ptr<Gate> gate(LiveDispatcher& dispatcher);
  // Under `state_`. Starts the publisher when the switch is on, a client can be had and none runs.
  void start_publishing(Inner& inner);

  const qlm_base::LogSink log_;
  const std::shared_ptr<EventBus> events_;
  const std::string web_host_;
  const std::shared_ptr<Work> work_;
  const std::shared_ptr<std::atomic<bool>> cancel_;
  const std::shared_ptr<qlm_net::secrets::SecretStore> secrets_;
  std::mutex gate_lock_;
  std::shared_ptr<Gate> gate_;
  std::mutex state_;
  std::unique_ptr<Inner> inner_;
  // The member link's QR code, drawn once for each address.
  std::mutex drawn_lock_;
  std::string drawn_url_;
  pb::QrCode drawn_;
};

}  // namespace qlm_ffi::sync
