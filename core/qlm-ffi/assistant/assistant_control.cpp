/*
 * Owns the assistant's local HTTP door and answers the requests that switch it, set its grant and
 * connect apps. start_door() links the approvals, the window questions and a dispatcher sink to a
 * handler, then starts a server on the first port that binds. Settings at startup and configure()
 * both lead there, and the port that was bound becomes the link passed on to the apps' worker.
 * mutex_ guards the state, and helpers that take a State expect the caller to hold it. Shutdown
 * refuses waiting questions before it stops the door.
 */
#include "core/qlm-ffi/assistant/assistant_control.h"

#include <fmt/format.h>

#include "core/qlm-ffi/assistant/approvals.h"
#include "core/qlm-ffi/assistant/assistant_apps.h"
#include "core/qlm-ffi/assistant/dispatcher_sink.h"
#include "core/qlm-ffi/assistant/ui_door.h"
#include "core/qlm-ffi/assistant/ui_queries.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/refuse.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-net/mcp/agent_server.h"
#include "core/qlm-net/mcp/mcp_handler.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi::assistant {

namespace {

constexpr std::string_view control_component = "agent";
// Bit 4, so permission number 5 in permission_set's numbering.
constexpr std::uint8_t run_service_bit = 1U << 4;

std::string link_of_port(std::uint16_t port) { return fmt::format("http://127.0.0.1:{}/mcp", port); }

// The apps' rows, and whether a change to their files is still being made, as both answers give them.
template <typename Answer>
void fill_apps(Answer& answer, agent_apps::AssistantApps& apps) {
  auto listing = apps.list();
  for (auto& row : listing.apps) *answer.add_apps() = std::move(row);
  answer.set_working(listing.working);
}

}  // namespace

// An enabled state without `running` means the door could not start. `port` is the stored or last
// bound port and outlives a stop, so the next start can try it first.
struct AssistantControl::State {
  // The handler and windows are kept here so that configure() can change their grant while the
  // server runs. Members are destroyed in reverse order, so the server goes first.
  struct Running {
    std::shared_ptr<qlm_net::mcp::McpHandler> handler;
    std::shared_ptr<UiDoor> windows;
    qlm_net::mcp::AgentServer server;
  };
  std::optional<Running> running;
  std::optional<std::string> problem;
  std::optional<std::uint16_t> port;
  bool enabled = false;
  std::uint8_t permissions = 1;
};

// Duplicates fold into one bit and numbers outside 1 to 7 are ignored: {1, 5, 5, 9} gives 1 | 16 =
// 17. An empty list gives 0, no permission at all.
std::uint8_t permission_set(const google::protobuf::RepeatedField<int>& permissions) {
  std::uint8_t set = 0;
  for (const int value : permissions) {
    if (value >= 1 && value <= 7) set |= static_cast<std::uint8_t>(1U << (value - 1));
  }
  return set;
}

// `events` is copied twice and then moved into apps_. Members are initialized in the order the
// class declares them, so apps_ must stay declared after approvals_ and ui_queries_, or they would
// get an empty pointer.
AssistantControl::AssistantControl(qlm_base::LogSink log, std::shared_ptr<EventPublisher> events,
                                   std::optional<qlm_net::registrar::Places> apps_places)
    : log_(log),
      approvals_(std::make_shared<Approvals>(log, events)),
      ui_queries_(std::make_shared<UiQueries>(log, events)),
      apps_(std::make_shared<agent_apps::AssistantApps>(log, std::move(apps_places), std::move(events))),
      state_(std::make_unique<State>()) {}

AssistantControl::~AssistantControl() { shut(); }

// The settings are read before the lock is taken. If that fails, the state keeps its defaults and
// the assistant stays off.
void AssistantControl::start_from_settings(LiveDispatcher& dispatcher) {
  qlm_store::AssistantSettings settings;
  try {
    settings = qlm_store::SettingsStore(*dispatcher.db()).get().assistant;
  } catch (const qlm_base::Error& error) {
    log_.warn(control_component, fmt::format("settings unreadable, assistant stays off: {}", error.what()));
    return;
  }
  const std::scoped_lock lock(mutex_);
  State& state = *state_;
  state.port = settings.port;
  state.enabled = settings.enabled;
  // Keeps the seven bits that stand for permissions, whatever else the stored value holds.
  state.permissions = settings.permissions & 0x7F;
  if (!state.enabled) return;
  start_door(state, dispatcher);
  // The apps' links follow the port, but an app the operator took out stays out.
  if (state.running)
    apps_->send({agent_apps::Job::Kind::Refresh, link_of_port(state.running->server.port()), {}});
}

// Refusing the waiting approvals and questions first releases the calls that wait on them before
// the door is taken down. A second call, such as the destructor's, finds nothing running and stops
// nothing.
void AssistantControl::shut() {
  apps_->close();
  approvals_->shut();
  ui_queries_->shut();
  std::optional<State::Running> stopping;
  {
    const std::scoped_lock lock(mutex_);
    if (!state_) return;
    // Moved out under the lock and destroyed after it, so a status request does not wait for the
    // server to stop.
    stopping.swap(state_->running);
  }
  if (stopping) {
    stopping.reset();
    log_.info(control_component, "door stopped");
  }
  // Expires the weak reference each sink was given, which tells it that the dispatcher may no
  // longer be used.
  alive_.reset();
}

// The caller holds mutex_ and has set state.permissions, which the new door starts with. Success
// fills state.running; failure leaves it empty and sets state.problem.
void AssistantControl::start_door(State& state, LiveDispatcher& dispatcher) {
  state.problem.reset();
  // An earlier switch-off shut both, so they must accept questions again before the door can take
  // calls.
  approvals_->reopen();
  ui_queries_->reopen();
  auto windows = std::make_shared<UiDoor>(log_, ui_queries_, approvals_, state.permissions);
  auto sink =
      std::make_shared<DispatcherSink>(dispatcher, std::weak_ptr<const void>(alive_), approvals_, windows);
  // The log sink is captured by value, so the callback does not depend on this object. A record's
  // arm and its two results are logged, not what the call carried.
  auto handler = std::make_shared<qlm_net::mcp::McpHandler>(
      sink, state.permissions, [log = log_](const qlm_net::mcp::CallRecord& record) {
        log.info(control_component,
                 fmt::format("call arm={} allowed={} ok={}", record.arm, record.allowed, record.ok));
      });

  // Tries the remembered port, then the default, then 0, which lets the system choose. A stored
  // 50000 gives 50000, 47861, 0; a stored 47861 or none gives 47861, 0.
  std::vector<std::uint16_t> ports;
  if (state.port && *state.port != 0) ports.push_back(*state.port);
  if (std::ranges::find(ports, default_port) == ports.end()) ports.push_back(default_port);
  ports.push_back(0);

  std::string last_error;
  for (const std::uint16_t port : ports) {
    auto started = qlm_net::mcp::AgentServer::start(port, handler);
    if (started) {
      const std::uint16_t bound = started->port();
      log_.info(control_component, fmt::format("door listening on port {}", bound));
      // Remembers the port really bound, which differs from the requested one when that was 0.
      // configure() saves it, so the link can stay the same at the next start.
      state.port = bound;
      state.running.emplace(State::Running{handler, windows, std::move(*started)});
      apps_->set_url(link_of_port(state.running->server.port()));
      return;
    }
    last_error = started.error().sentence;
    using Kind = qlm_net::server::StartError::Kind;
    // Another port can help when this one is taken or not permitted; any other error ends the
    // search.
    if (started.error().kind != Kind::address_in_use && started.error().kind != Kind::permission_denied)
      break;
  }
  log_.warn(control_component, fmt::format("no port bound: {}", last_error));
  state.problem = std::string(no_connection_problem);
}

// Takes no lock itself because configure() calls it with mutex_ already held. Reading the
// approvals from here follows the lock order, state first.
pb::AssistantStatus AssistantControl::status_of(const State& state) const {
  pb::AssistantStatus status;
  if (state.running) {
    status.set_state(pb::ASSISTANT_STATE_ON);
    status.set_connection_link(link_of_port(state.running->server.port()));
    status.set_enabled(state.enabled);
  } else if (state.enabled) {
    status.set_state(pb::ASSISTANT_STATE_COULD_NOT_START);
    status.set_problem(state.problem.value_or(std::string(no_connection_problem)));
    status.set_enabled(true);
  } else {
    status.set_state(pb::ASSISTANT_STATE_OFF);
  }
  // Turns bits back into numbers: a set of 17 lists permissions 1 and 5.
  for (int value = 1; value <= 7; ++value) {
    if ((state.permissions & (1U << (value - 1))) != 0) {
      status.add_permissions(static_cast<pb::AssistantPermission>(value));
    }
  }
  for (const Waiting& one : approvals_->waiting()) {
    auto& row = *status.add_pending();
    row.set_request(one.request);
    row.set_summary(one.summary);
  }
  status.set_allowed_for_service(approvals_->allowed_for_service());
  return status;
}

pb::AssistantStatus AssistantControl::status() {
  const std::scoped_lock lock(mutex_);
  return status_of(*state_);
}

void AssistantControl::configure(LiveDispatcher& dispatcher, const pb::ConfigureAssistantRequest& request,
                                 pb::Response& response) {
  // An explicit false withdraws the allowance. An absent field leaves it alone, and so does true,
  // which grants nothing here.
  if (request.has_allowed_for_service() && !request.allowed_for_service()) approvals_->clear_allowance();
  const std::uint8_t permissions = permission_set(request.permissions());

  std::optional<State::Running> stopping;
  const std::scoped_lock lock(mutex_);
  State& state = *state_;
  // Counts a door that was enabled but failed to start, so switching it off still clears the apps'
  // entries. Switching off twice queues no second removal.
  const bool was_on = state.enabled || state.running;
  state.enabled = request.enabled();
  state.permissions = permissions;
  if (state.enabled) {
    if (!state.running) {
      start_door(state, dispatcher);
      // The apps are given a link only once the door is up, since the link needs the bound port.
      if (state.running)
        apps_->send({agent_apps::Job::Kind::TurnOn, link_of_port(state.running->server.port()), {}});
    } else {
      // The copied link keeps working: the grant changes under the running door.
      state.running->handler->set_permissions(permissions);
      state.running->windows->set_permissions(permissions);
      // With permission 5 gone from the grant, what the approvals hold for it must go too. A grant
      // of 1 and 2 is 3, and 3 & 16 is 0.
      if ((permissions & run_service_bit) == 0) approvals_->withdraw_run_service();
    }
  } else {
    approvals_->shut();
    ui_queries_->shut();
    if (state.running) {
      stopping.swap(state.running);
      stopping.reset();
      log_.info(control_component, "door stopped");
    }
    state.problem.reset();
    apps_->set_url(std::nullopt);
    if (was_on) apps_->send({agent_apps::Job::Kind::TurnOff, {}, {}});
  }
  // Saved under the lock, so stored settings follow the order of the changes. A failed save is
  // logged and the new state still applies, as the answer shows.
  try {
    qlm_store::SettingsStore(*dispatcher.db()).update([&](qlm_store::Settings& settings) {
      settings.assistant = {.enabled = state.enabled, .permissions = state.permissions, .port = state.port};
    });
  } catch (const qlm_base::Error& error) {
    log_.warn(control_component, fmt::format("assistant settings not saved: {}", error.what()));
  }
  *response.mutable_configure_assistant()->mutable_status() = status_of(state);
}

// Keep in step with the switch in call(): a kind listed here but not handled there is refused as
// not an assistant request.
bool AssistantControl::answers(const pb::Request& request) {
  switch (request.kind_case()) {
    case pb::Request::kConfigureAssistant:
    case pb::Request::kGetAssistantStatus:
    case pb::Request::kAnswerAssistantRequest:
    case pb::Request::kListAssistantApps:
    case pb::Request::kConnectAssistantApp:
    case pb::Request::kAnswerUiQuery:
    case pb::Request::kUiSnapshot:
    case pb::Request::kUiScreenshot:
    case pb::Request::kUiAct:
    case pb::Request::kUiWait:
    case pb::Request::kUiHighlight: return true;
    default: return false;
  }
}

void AssistantControl::connect_app(const pb::ConnectAssistantAppRequest& request, pb::Response& response) {
  const auto* app = qlm_net::registrar::App::by_id(request.app());
  if (app == nullptr) throw CommandError::refusal(ErrorKind::not_found, "Quillmere doesn't know that app.");
  // Connecting needs a running door for its link, read under mutex_. Disconnecting needs neither,
  // so it works while the assistant is off.
  if (request.connected()) {
    const std::scoped_lock lock(mutex_);
    if (!state_->running) throw CommandError::invalid_arg("Turn the assistant on first.");
    apps_->send(
        {agent_apps::Job::Kind::Connect, link_of_port(state_->running->server.port()), std::string(app->id)});
  } else {
    apps_->send({agent_apps::Job::Kind::Disconnect, {}, std::string(app->id)});
  }
  // The job was only queued, so these rows can still show the app as it was, with `working` set
  // until the worker is done.
  fill_apps(*response.mutable_connect_assistant_app(), *apps_);
}

// Errors thrown in the lambda become the request's refusal, so the handlers throw instead of
// filling in an error.
pb::Response AssistantControl::call(LiveDispatcher& dispatcher, const pb::Request& request) {
  return answer_or_refuse(request, [&](pb::Response& response) {
    switch (request.kind_case()) {
      case pb::Request::kConfigureAssistant:
        configure(dispatcher, request.configure_assistant(), response);
        break;
      case pb::Request::kGetAssistantStatus:
        *response.mutable_get_assistant_status()->mutable_status() = status();
        break;
      case pb::Request::kAnswerAssistantRequest:
        approvals_->answer(request.answer_assistant_request().request(),
                           request.answer_assistant_request().answer());
        *response.mutable_answer_assistant_request()->mutable_status() = status();
        break;
      case pb::Request::kListAssistantApps: fill_apps(*response.mutable_list_assistant_apps(), *apps_); break;
      case pb::Request::kConnectAssistantApp: connect_app(request.connect_assistant_app(), response); break;
      case pb::Request::kAnswerUiQuery:
        ui_queries_->answer(request.answer_ui_query());
        response.mutable_answer_ui_query();
        break;
      case pb::Request::kUiSnapshot:
      case pb::Request::kUiScreenshot:
      case pb::Request::kUiAct:
      case pb::Request::kUiWait:
      case pb::Request::kUiHighlight:
        // Served only through the assistant's door.
        throw CommandError::invalid_arg(
            "Seeing and using the app is the assistant's; Quillmere's own windows do not ask it.");
      default: throw CommandError::invalid_arg("not an assistant request");
    }
  });
}

}  // namespace qlm_ffi::assistant
