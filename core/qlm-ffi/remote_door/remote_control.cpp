/*
 * Turns the settings' requests and the core's start and stop into starts and stops of a
 * RemoteServer, and reports where it stands. Control comes down through start_from_settings, stop
 * and answer to start_door and stop_door, which work on Inner under mutex_. Phones' calls come the
 * other way, from the server through PhoneSink to the dispatcher, under the Gate's own lock.
 * start_from_settings has to run first, as it gives the Gate its dispatcher, and stop has to run
 * while that dispatcher still exists. A start that fails is kept as a problem for status_of to
 * report.
 */
#include "core/qlm-ffi/remote_door/remote_control.h"

#include <fmt/format.h>
#include <unistd.h>

#include <climits>
#include <shared_mutex>

#include "core/qlm-base/files.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-domain/qr.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/refuse.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-ffi/remote_door/ble_bridge.h"
#include "core/qlm-ffi/remote_door/command_line.h"
#include "core/qlm-ffi/remote_door/event_tap.h"
#include "core/qlm-net/remote/events/remote_events.h"
#include "core/qlm-net/remote/server/remote_server.h"
#include "core/qlm-net/remote/store/static_key.h"
#include "core/qlm-net/remote/store/store.h"
#include "core/qlm-net/secrets/secret_store.h"
#include "core/qlm-proto/request_kinds.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi::remote_door {
namespace fs = std::filesystem;
using qlm_net::remote::RemoteServer;
using qlm_net::remote::store::RemoteStore;

namespace {

constexpr std::string_view component = "remote";

// Guards the override, which belongs to the process and so is not covered by one object's mutex_.
// start_door takes it while holding mutex_, so code that holds this one must not go on to take a
// door lock.
std::mutex relay_override_mutex;
std::optional<qlm_net::remote::relay::Settings> relay_override;

// A Bluetooth link of the door, as the bridge's table holds it.
class DoorLink final : public BleLink {
 public:
  explicit DoorLink(std::shared_ptr<qlm_net::remote::link::BleLinkHandle> handle)
      : handle_(std::move(handle)) {}
  bool receive(std::string chunk) override { return handle_->receive(std::move(chunk)); }
  void resize(std::uint32_t largest_write) override { handle_->set_max_chunk(largest_write); }
  bool ended() const override { return handle_->ended(); }

 private:
  std::shared_ptr<qlm_net::remote::link::BleLinkHandle> handle_;
};
constexpr std::string_view turn_on_first = "Turn on \"Phones on this network can run the service\" first.";
constexpr std::string_view not_paired = "That phone isn't paired with this computer.";
constexpr std::string_view not_connected = "That phone isn't connected now.";

// The first line of a text, trimmed; none when empty or not UTF-8.
std::optional<std::string> first_line(std::string_view text) {
  // Without a newline `find` gives npos and the whole text is the line. A text that begins with a
  // newline has an empty first line and so gives none, even when more follows.
  text = text.substr(0, text.find('\n'));
  const auto begin = text.find_first_not_of(" \t\r\f\v");
  if (begin == std::string_view::npos) return std::nullopt;
  // The set of blanks has '\r' in it, so a CRLF ending goes too: "  Hall\r\nx" becomes "  Hall\r",
  // begins at 2, ends at 5, and leaves the 4 characters "Hall".
  text = text.substr(begin, text.find_last_not_of(" \t\r\f\v") - begin + 1);
  // Text that cleaning would change is turned down rather than repaired, so that machine_name
  // moves on to its next source.
  if (qlm_base::clean_utf8(text) != text) return std::nullopt;
  return std::string(text);
}

// PRETTY_HOSTNAME from a machine-info file, with its shell quoting taken off.
std::optional<std::string> pretty_hostname(const fs::path& machine_info) {
  std::optional<std::string> text;
  try {
    text = qlm_base::read_file_prefix(machine_info, 64 * 1024);
  } catch (const qlm_base::Error&) {
    // An unreadable file counts the same as one without the key.
    return std::nullopt;
  }
  constexpr std::string_view key = "PRETTY_HOSTNAME=";
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    // The last line may have no newline, and then size + 1 would reach past the end, which
    // remove_prefix does not allow. With "A=1" left, the step is min(3, 4) = 3 and the loop ends.
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    // The key has to stand at the very start of the line. The first line that has it decides, even
    // if its value turns out empty.
    if (!line.starts_with(key)) continue;
    std::string_view value = line.substr(key.size());
    // At least two characters, so that a lone quote is not taken for both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // The backslash is dropped and the character after it is kept as it stands, so Hall \"A\"
      // becomes Hall "A". A backslash at the very end has nothing to escape and stays.
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      unescaped += value[i];
    }
    return first_line(unescaped);
  }
  return std::nullopt;
}

}  // namespace

void use_relay(std::optional<qlm_net::remote::relay::Settings> settings) {
  const std::scoped_lock lock(relay_override_mutex);
  relay_override = std::move(settings);
}

// May run a program, so start_door keeps the answer in Inner and asks once for the life of a
// RemoteControl.
std::string machine_name() {
  if (auto pretty = pretty_hostname("/etc/machine-info")) return *pretty;
  if (auto host = command_line("hostname", {})) return *host;
  return "Quillmere";
}

pb::RemoteStatus status_to_proto(const RemoteStatus& status) {
  pb::RemoteStatus proto;
  proto.set_enabled(status.enabled);
  proto.set_on(status.on);
  proto.set_problem(status.problem);
  proto.set_port(status.port);
  proto.set_advertised(status.advertised);
  for (const ConnectedPhoneStatus& phone : status.phones) {
    pb::ConnectedPhone& row = *proto.add_connected();
    row.set_id(phone.id);
    // Names come from the phones, and a protobuf string field has to be valid UTF-8, so the text
    // is cleaned on its way out.
    row.set_name(qlm_base::clean_utf8(phone.name));
    row.set_person(qlm_base::clean_utf8(phone.person));
    row.set_driving(phone.driving);
    row.set_asking(phone.asking);
    // The number is the server's own enum value moved up by one: 0 goes out as 1. The two enums
    // have to keep the same order for the cast to mean the same layer.
    row.set_layer(static_cast<pb::RemoteLayer>(phone.layer + 1));
    row.set_slower(phone.slower);
    // The submessage is created just for a phone that offers a hotspot, so its presence tells
    // "none" apart from an empty name.
    if (phone.hotspot) {
      row.mutable_hotspot()->set_name(qlm_base::clean_utf8(phone.hotspot->wifi));
      row.mutable_hotspot()->set_password(qlm_base::clean_utf8(phone.hotspot->pass));
    }
  }
  for (const WayStatus& way : status.ways) {
    pb::RemoteWay& row = *proto.add_ways();
    row.set_layer(static_cast<pb::RemoteLayer>(way.layer + 1));
    row.set_state(static_cast<pb::RemoteLayerState>(way.state + 1));
  }
  return proto;
}

pb::QrCode drawn(std::string_view link) {
  pb::QrCode code;
  const auto matrix = qlm_domain::QrMatrix::encode_pairing(link);
  if (!matrix) return code;
  code.set_size(matrix->size);
  // Rectangles are counted in modules on a square `size` modules wide; what they leave uncovered
  // is light.
  for (const qlm_domain::ModuleRect& rect : matrix->dark_rects()) {
    pb::QrRect& dark = *code.add_dark();
    dark.set_x(rect.left);
    dark.set_y(rect.top);
    dark.set_w(rect.width);
    dark.set_h(rect.height);
  }
  return code;
}

// The dispatcher as the phones' calls see it: gone once the core is destroyed, and never destroyed
// while a call is inside it.
struct RemoteControl::Gate {
  // Held shared by a call for as long as it runs, so calls don't block one another, and held alone
  // to change the pointer.
  std::shared_mutex mutex;
  LiveDispatcher* dispatcher = nullptr;
};

// The phone door's way into the engine: straight to the dispatcher, while the core stands. The door
// has applied its own rules before it calls; a call that comes once the core has gone is answered
// that it failed.
struct RemoteControl::PhoneSink {
  // Shared, so that a copy of the sink inside the server can still look at the gate whatever
  // becomes of the RemoteControl.
  std::shared_ptr<Gate> gate;

  std::optional<pb::Response> operator()(const pb::Request& request) const {
    // Kept through the whole call and not just the null check: this is what makes stop() wait
    // before the pointer is cleared.
    const std::shared_lock lock(gate->mutex);
    if (gate->dispatcher == nullptr) return std::nullopt;
    try {
      return gate->dispatcher->call(request);
    } catch (const qlm_base::Error&) {
      return std::nullopt;
    }
  }
};

// A door that is open. The tap is declared last so that plain destruction also drops it before the
// server; it is null when the bus refused the subscription.
struct Running {
  std::unique_ptr<RemoteServer> server;
  std::unique_ptr<Tap> tap;
};

// What mutex_ guards. `enabled` is the operator's wish and `running` the fact: with the first true
// and the second empty, `problem` says why. `port` is the one to try first, and after a start the
// one that was bound. `joins_hotspot` is not written to the settings, so it lasts as long as this
// object.
struct RemoteControl::Inner {
  std::optional<Running> running;
  std::optional<std::string> machine_name;
  std::optional<std::string> problem;
  std::shared_ptr<RemoteStore> store;
  std::optional<std::uint16_t> port;
  bool enabled = false;
  bool advertise = true;
  bool joins_hotspot = false;
};

// Opens no store and starts no server. The gate begins without a dispatcher, so a call through it
// is answered with none until start_from_settings.
RemoteControl::RemoteControl(qlm_base::LogSink log, std::optional<fs::path> remote_folder,
                             std::shared_ptr<EventBus> bus, std::shared_ptr<Ble> ble, std::string relay_base)
    : log_(std::move(log)),
      remote_folder_(std::move(remote_folder)),
      relay_base_(std::move(relay_base)),
      bus_(std::move(bus)),
      ble_(std::move(ble)),
      gate_(std::make_shared<Gate>()),
      events_(std::make_shared<qlm_net::remote::RemoteEvents>()),
      secrets_(std::make_unique<qlm_net::secrets::SecretStore>()),
      inner_(std::make_unique<Inner>()) {}

// Defined here because the header only declares Inner and SecretStore, and unique_ptr needs the
// whole type to delete it. It does not call stop(), which is left to the owner.
RemoteControl::~RemoteControl() = default;

void RemoteControl::start_from_settings(LiveDispatcher& dispatcher) {
  {
    // Set even when the remote stays off, since a later SetRemoteEnabled opens the door without
    // touching the gate. It comes before the start because a phone may call as soon as the server
    // is up. The lock is let go before mutex_ is taken, so the two are not nested here.
    const std::unique_lock gate(gate_->mutex);
    gate_->dispatcher = &dispatcher;
  }
  const std::scoped_lock lock(mutex_);
  Inner& inner = *inner_;
  try {
    const qlm_store::RemoteSettings settings = qlm_store::SettingsStore(*dispatcher.db()).get().remote;
    inner.enabled = settings.enabled;
    inner.port = settings.port;
  } catch (const qlm_base::Error& error) {
    // `enabled` keeps its default of false, so status() shows the remote as off and without a
    // problem.
    log_.warn(component, fmt::format("settings unreadable, remote stays off: {}", error.what()));
    return;
  }
  if (inner.enabled) start_door(inner, dispatcher);
}

void RemoteControl::stop() {
  {
    const std::scoped_lock lock(mutex_);
    stop_door(*inner_);
  }
  // Comes after the door is down and mutex_ is free. The exclusive lock is granted once the last
  // shared holder has left, so no call still uses the dispatcher when the pointer is cleared.
  const std::unique_lock gate(gate_->mutex);
  gate_->dispatcher = nullptr;
}

// Opens the store on first need and keeps it; the caller holds mutex_. Null when there is no
// folder or opening failed. A failure is not remembered, so the next call tries again.
std::shared_ptr<RemoteStore> RemoteControl::store(Inner& inner) {
  if (inner.store || !remote_folder_) return inner.store;
  try {
    qlm_base::make_directories(*remote_folder_);
    inner.store =
        std::make_shared<RemoteStore>(*remote_folder_, qlm_net::remote::store::read_phones(*remote_folder_));
  } catch (const qlm_base::Error& error) {
    log_.warn(component, fmt::format("{} would not open: {}", remote_folder_->string(), error.what()));
  }
  return inner.store;
}

// The caller holds mutex_ and has seen that no door runs. Ends with `running` filled and no
// problem, or, at each early return, with `problem` set for the settings to show.
void RemoteControl::start_door(Inner& inner, LiveDispatcher&) {
  inner.problem.reset();
  const auto found = store(inner);
  if (!found) {
    inner.problem = not_ready_problem;
    return;
  }
  if (!inner.machine_name) inner.machine_name = machine_name();
  qlm_net::remote::store::StaticKey key;
  try {
    key = qlm_net::remote::store::load_or_create_key(found->folder(), *secrets_);
  } catch (const qlm_base::Error& error) {
    log_.warn(component, fmt::format("the remote key would not read: {}", error.what()));
    inner.problem = not_ready_problem;
    return;
  }
  const qlm_net::remote::CommandSink sink = PhoneSink{gate_};
  // Captures a copy of the log rather than `this`, so the server's logging does not depend on this
  // object.
  const auto log = [sink = log_](std::string_view line) { sink.info(component, line); };
  std::vector<std::uint16_t> candidates;
  // A saved 0 is left out here because 0, which lets the system pick a free port, belongs at the
  // end. A saved 50000 gives 50000, 47862, 0; a saved 47862, or none, gives 47862, 0.
  if (inner.port && *inner.port != 0) candidates.push_back(*inner.port);
  if (std::ranges::find(candidates, default_port) == candidates.end()) candidates.push_back(default_port);
  candidates.push_back(0);
  std::optional<qlm_net::remote::relay::Settings> relay;
  {
    // Copied out so that the process-wide lock is not held while the server starts. An override
    // wins over the build's relay, and with neither the door starts without one.
    const std::scoped_lock lock(relay_override_mutex);
    relay = relay_override;
  }
  if (!relay && !relay_base_.empty()) relay = qlm_net::remote::relay::Settings{.base = relay_base_};
  std::optional<qlm_net::server::StartError> failure;
  std::unique_ptr<RemoteServer> server;
  for (const std::uint16_t port : candidates) {
    qlm_net::remote::RemoteServerConfig config{.name = *inner.machine_name};
    config.port = port;
    config.relay = relay;
    config.announce = inner.advertise;
    auto started = RemoteServer::start(config, key, found, events_, sink, log);
    if (started) {
      server = std::move(*started);
      break;
    }
    failure = started.error();
    using Kind = qlm_net::server::StartError::Kind;
    // Another port can help when this one is taken or not permitted. After a different failure the
    // remaining candidates are not tried.
    if (failure->kind != Kind::address_in_use && failure->kind != Kind::permission_denied) break;
  }
  if (!server) {
    log_.warn(component, fmt::format("no port bound: {}", failure ? failure->sentence : "no port to try"));
    inner.problem = no_connection_problem;
    return;
  }
  // After binding candidate 0 this is where the real number becomes known. SetRemoteEnabled saves
  // it, so the next start asks for the same port first; a start from the settings does not write
  // it back.
  inner.port = server->port();
  std::unique_ptr<Tap> tap;
  try {
    tap = std::make_unique<Tap>(bus_, events_);
  } catch (const qlm_base::Error&) {
    // The door opens all the same: phones can still send requests without the events.
    log_.warn(component, "events could not be tapped; phones will hear none");
  }
  // Every start makes a new server, so the wish kept in Inner has to be handed to its hub again.
  server->hub().set_joins_hotspot(inner.joins_hotspot);
  // The bridge may have registered while the door was off, when ble_register could tell it no more
  // than that; now it gets the server's details.
  if (ble_->registered()) {
    server->set_ble_offered(true);
    ble_->send_info(server->ble_info());
  }
  inner.running.reset();
  inner.running = Running{std::move(server), std::move(tap)};
}

// Also does its Bluetooth part when no door runs. The caller holds mutex_.
void RemoteControl::stop_door(Inner& inner) {
  if (inner.running) {
    auto running = std::move(*inner.running);
    inner.running.reset();
    // The tap goes first: its destructor waits for a callback under way, so no more events are fed
    // in while the server shuts down.
    running.tap.reset();
    running.server.reset();
    log_.info(component, "door stopped");
  }
  // Held until the function returns, so that what came out of the table is let go after the "off"
  // has been sent.
  const auto ended = ble_->take_all();
  ble_->send_off();
}

RemoteStatus RemoteControl::status_of(const Inner& inner) const {
  RemoteStatus status;
  status.enabled = inner.enabled;
  if (!inner.running) {
    // A problem is shown just while the remote is wanted. One that is wanted but has no recorded
    // reason gets the general sentence.
    if (inner.enabled) status.problem = inner.problem.value_or(std::string(no_connection_problem));
    return status;
  }
  RemoteServer& server = *inner.running->server;
  status.on = true;
  status.port = server.port();
  status.advertised = server.advertised();
  // Read once, so that the list of ways and each phone's `slower` rest on the same picture.
  const auto ways = server.ways_in();
  for (const auto& way : ways)
    status.ways.push_back({static_cast<int>(way.layer), static_cast<int>(way.state)});
  const auto asking = server.hub().asking();
  for (const auto& phone : server.hub().connected()) {
    status.phones.push_back({.id = phone.view.id,
                             .name = phone.view.name,
                             .person = phone.view.person.value_or(""),
                             .driving = phone.role == qlm_net::remote::Role::driver,
                             .asking = std::ranges::find(asking, phone.view.id) != asking.end(),
                             .layer = static_cast<int>(phone.layer),
                             .slower = qlm_net::remote::slower(phone.layer, ways),
                             .hotspot = server.hub().hotspot(phone.view.id)});
  }
  return status;
}

// Takes mutex_, which is not recursive: code that already holds it has to call status_of instead.
RemoteStatus RemoteControl::status() {
  const std::scoped_lock lock(mutex_);
  return status_of(*inner_);
}

std::vector<pb::PairedPhone> RemoteControl::paired_to_proto() {
  std::shared_ptr<RemoteStore> found;
  {
    // The lock covers finding the store and not reading it; the shared pointer keeps the store
    // alive meanwhile. This works with the door closed as well.
    const std::scoped_lock lock(mutex_);
    found = store(*inner_);
  }
  std::vector<pb::PairedPhone> rows;
  if (!found) return rows;
  for (const auto& phone : found->phones()) {
    pb::PairedPhone& row = rows.emplace_back();
    row.set_id(phone.id());
    row.set_name(qlm_base::clean_utf8(phone.name));
    row.set_person(qlm_base::clean_utf8(phone.person.value_or("")));
    row.set_paired_unix_ms(phone.paired_unix_ms);
  }
  return rows;
}

// Has to match the cases of answer(): a kind listed here without a case there ends in the throw at
// its default.
bool RemoteControl::answers(const pb::Request& request) {
  switch (request.kind_case()) {
    case pb::Request::kGetRemoteStatus:
    case pb::Request::kSetRemoteEnabled:
    case pb::Request::kMakePairingOffer:
    case pb::Request::kListPairedPhones:
    case pb::Request::kForgetPhone:
    case pb::Request::kSetPhoneDriver:
    case pb::Request::kDeclineDriveAsk:
    case pb::Request::kSetJoinsHotspot: return true;
    default: return false;
  }
}

pb::Response RemoteControl::call(LiveDispatcher& dispatcher, const pb::Request& request) {
  return answer_or_refuse(request, [&](pb::Response& response) { answer(dispatcher, request, response); });
}

// Fills the response or throws the refusal, which call() turns into a Response. Most cases act on
// the door in a scope of their own, so that mutex_ is free again before status() or
// paired_to_proto() takes it.
void RemoteControl::answer(LiveDispatcher& dispatcher, const pb::Request& request, pb::Response& response) {
  switch (request.kind_case()) {
    case pb::Request::kGetRemoteStatus:
      *response.mutable_get_remote_status()->mutable_status() = status_to_proto(status());
      return;
    case pb::Request::kSetRemoteEnabled: {
      // Held to the end of the case, unlike in the others, so that no second switch comes between
      // the door's change and its saving. That is why the answer uses status_of.
      const std::scoped_lock lock(mutex_);
      Inner& inner = *inner_;
      inner.enabled = request.set_remote_enabled().enabled();
      if (inner.enabled) {
        // Turning on an open door changes nothing; turning on after a failed start tries again.
        if (!inner.running) start_door(inner, dispatcher);
      } else {
        stop_door(inner);
        inner.problem.reset();
      }
      try {
        // The wish is saved even if the door failed to start, and the port is kept when turning
        // off. A failed save is logged and the answer still tells how the door stands.
        qlm_store::SettingsStore(*dispatcher.db()).update([&](qlm_store::Settings& settings) {
          settings.remote = {.enabled = inner.enabled, .port = inner.port};
        });
      } catch (const qlm_base::Error& error) {
        log_.warn(component, fmt::format("remote settings not saved: {}", error.what()));
      }
      *response.mutable_set_remote_enabled()->mutable_status() = status_to_proto(status_of(inner));
      return;
    }
    case pb::Request::kMakePairingOffer: {
      qlm_net::remote::PairingOffer offer;
      {
        const std::scoped_lock lock(mutex_);
        if (!inner_->running) throw CommandError::invalid_arg(std::string(turn_on_first));
        offer = inner_->running->server->pairing_offer_on_lan();
      }
      auto& answer = *response.mutable_make_pairing_offer();
      answer.set_qr(offer.qr);
      answer.set_code(offer.code);
      answer.set_expires_unix_ms(offer.expires_unix_ms);
      *answer.mutable_qr_code() = drawn(offer.qr);
      return;
    }
    case pb::Request::kListPairedPhones:
      // Touched before the loop so that the answer is set even with no phone to list.
      response.mutable_list_paired_phones();
      for (auto& row : paired_to_proto())
        *response.mutable_list_paired_phones()->add_phones() = std::move(row);
      return;
    case pb::Request::kForgetPhone: {
      const std::string& id = request.forget_phone().id();
      bool forgotten = false;
      {
        const std::scoped_lock lock(mutex_);
        if (const auto found = store(*inner_)) {
          try {
            // An open door forgets through its hub, which holds the connected phones; a closed one
            // goes straight to the store. Without a store `forgotten` stays false and the request
            // is refused as not found.
            forgotten = inner_->running ? inner_->running->server->hub().forget_phone(id) : found->forget(id);
          } catch (const qlm_base::Error& error) {
            log_.warn(component,
                      fmt::format("phone {} not forgotten: {}",
                                  qlm_base::truncate_utf8(qlm_base::clean_utf8(id), 64), error.what()));
            throw CommandError::refusal(ErrorKind::io, "Quillmere couldn't forget that phone.");
          }
        }
      }
      if (!forgotten) throw CommandError::refusal(ErrorKind::not_found, std::string(not_paired));
      response.mutable_forget_phone();
      for (auto& row : paired_to_proto()) *response.mutable_forget_phone()->add_phones() = std::move(row);
      return;
    }
    case pb::Request::kSetPhoneDriver: {
      {
        const std::scoped_lock lock(mutex_);
        if (!inner_->running) throw CommandError::invalid_arg(std::string(turn_on_first));
        auto& hub = inner_->running->server->hub();
        const std::string& id = request.set_phone_driver().id();
        // An empty id names no phone and takes driving back. Otherwise a false from give_driving
        // is refused unless that phone is the driver already, so asking twice succeeds.
        if (id.empty()) {
          hub.take_back_driving();
        } else if (!hub.give_driving(id) && hub.connected_driver() != id) {
          throw CommandError::refusal(ErrorKind::not_found, std::string(not_connected));
        }
      }
      *response.mutable_set_phone_driver()->mutable_status() = status_to_proto(status());
      return;
    }
    case pb::Request::kDeclineDriveAsk: {
      {
        const std::scoped_lock lock(mutex_);
        if (!inner_->running) throw CommandError::invalid_arg(std::string(turn_on_first));
        inner_->running->server->hub().decline_ask(request.decline_drive_ask().id());
      }
      *response.mutable_decline_drive_ask()->mutable_status() = status_to_proto(status());
      return;
    }
    case pb::Request::kSetJoinsHotspot: {
      {
        const std::scoped_lock lock(mutex_);
        // Needs no open door: start_door passes the kept value to the next one.
        inner_->joins_hotspot = request.set_joins_hotspot().joins();
        if (inner_->running) inner_->running->server->hub().set_joins_hotspot(inner_->joins_hotspot);
      }
      *response.mutable_set_joins_hotspot()->mutable_status() = status_to_proto(status());
      return;
    }
    default: throw QlmError(ErrorKind::internal, "not a request of the phone remote");
  }
}

void RemoteControl::ble_register(QlmBleSendCallback send, void* user) {
  const std::scoped_lock lock(mutex_);
  // Set before anything is sent, so that the "off" or the details below reach the new callback. A
  // null `send` means no bridge, and an open door then stops offering Bluetooth.
  ble_->set_callback({.send = send, .user = user});
  if (!inner_->running) {
    ble_->send_off();
    return;
  }
  RemoteServer& server = *inner_->running->server;
  server.set_ble_offered(send != nullptr);
  if (send != nullptr) ble_->send_info(server.ble_info());
}

std::uint64_t RemoteControl::ble_open(std::uint32_t largest_write) {
  const std::scoped_lock lock(mutex_);
  if (!inner_->running) throw QlmError(ErrorKind::not_found, "the phone remote is off");
  if (!ble_->registered())
    throw QlmError(ErrorKind::invalid_argument, "no Bluetooth bridge is registered (qlm_ble_register)");
  // Taken before the link opens because the output callback marks its chunks with it, including
  // any sent during the opening.
  const std::uint64_t id = ble_->next_link_id();
  auto output = ble_->output_for(id);
  auto handle = inner_->running->server->open_ble(
      largest_write,
      [output, id](qlm_net::remote::link::BleOut out) { output({.link = id, .chunk = std::move(out)}); });
  // A link that ended while opening is not put in the table, though its id is still returned.
  if (!handle->ended()) ble_->insert(id, std::make_shared<DoorLink>(std::move(handle)));
  return id;
}

}  // namespace qlm_ffi::remote_door
