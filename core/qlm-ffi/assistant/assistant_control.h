// The engine's owner of the assistant door: the operator's on/off switch and grant, the door's
// last problem and port, and the requests through which the settings drive it and the shell
// answers its questions about the windows. The core holds one for its life and answers those
// requests itself.
//
// One mutex guards the state; a start, a stop and a grant change run under it. Lock order: the
// state first, then the approvals' or the UI queries'. Any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/qlm-base/log.h"
#include "core/qlm-net/registrar/registrar.h"
#include "core/qlm-proto/messages.h"

namespace qlm_ffi {
class EventPublisher;
class LiveDispatcher;
}  // namespace qlm_ffi

namespace qlm_ffi::agent_apps {
class AssistantApps;
}

namespace qlm_ffi::assistant {

class Approvals;
class UiQueries;

inline constexpr std::uint16_t default_port = 47861;
inline constexpr std::string_view not_ready_problem = "Quillmere couldn't get your assistant ready.";
inline constexpr std::string_view no_connection_problem =
    "Quillmere couldn't open a connection for your assistant on this computer.";

// Bit p - 1 grants the permission numbered p; nothing above 7 has a bit.
[[nodiscard]] std::uint8_t permission_set(const google::protobuf::RepeatedField<int>& permissions);

class AssistantControl {
 public:
  // `apps_places` says where the AI apps on this computer keep their settings; without it no app
  // is ever looked at or changed.
  AssistantControl(qlm_base::LogSink log, std::shared_ptr<EventPublisher> events,
                   std::optional<qlm_net::registrar::Places> apps_places = std::nullopt);
  ~AssistantControl();
  AssistantControl(const AssistantControl&) = delete;
  AssistantControl& operator=(const AssistantControl&) = delete;

  // At core creation: the "assistant" settings say whether to start.
  void start_from_settings(LiveDispatcher& dispatcher);
  // At core destruction, before the autosave flush: every waiting approval and question about the
  // windows is refused at once, then the door stops, and the apps' worker takes no new job. Nothing
  // is stored.
  void shut();

  [[nodiscard]] static bool answers(const pb::Request& request);
  // The request's answer, or its refusal, in a Response with its `seq`.
  [[nodiscard]] pb::Response call(LiveDispatcher& dispatcher, const pb::Request& request);

  [[nodiscard]] pb::AssistantStatus status();
  [[nodiscard]] const std::shared_ptr<Approvals>& approvals() const { return approvals_; }
  [[nodiscard]] const std::shared_ptr<UiQueries>& ui_queries() const { return ui_queries_; }

 private:
  struct State;

  void start_door(State& state, LiveDispatcher& dispatcher);
  [[nodiscard]] pb::AssistantStatus status_of(const State& state) const;
  void configure(LiveDispatcher& dispatcher, const pb::ConfigureAssistantRequest& request,
                 pb::Response& response);
  void connect_app(const pb::ConnectAssistantAppRequest& request, pb::Response& response);

  qlm_base::LogSink log_;
  std::shared_ptr<Approvals> approvals_;
  std::shared_ptr<UiQueries> ui_queries_;
  std::shared_ptr<agent_apps::AssistantApps> apps_;
  // The sinks' proof that the dispatcher is still there; dropped by `shut`.
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
  std::mutex mutex_;
  std::unique_ptr<State> state_;
};

}  // namespace qlm_ffi::assistant
