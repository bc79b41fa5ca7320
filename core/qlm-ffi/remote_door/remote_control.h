// The engine's owner of the phone remote: whether the operator wants it on, the door's last problem,
// the phone store, and the eight requests through which the settings drive it. The core holds one for
// its life and answers those requests itself; no phone or assistant can send them.
//
// Every public operation takes the door lock itself, so requests, the core's creation and
// destruction and the Bluetooth entry points never overlap a start or a stop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/include/quillmere.h"
#include "core/qlm-base/log.h"
#include "core/qlm-net/remote/wire/wire.h"
#include "core/qlm-proto/messages.h"

namespace qlm_net::remote {
class RemoteEvents;
}
namespace qlm_net::remote::store {
class RemoteStore;
}
namespace qlm_net::remote::relay {
struct Settings;
}
namespace qlm_net::secrets {
class SecretStore;
}

namespace qlm_ffi {
class EventBus;
class LiveDispatcher;
}  // namespace qlm_ffi

namespace qlm_ffi::remote_door {

class Ble;

inline constexpr std::uint16_t default_port = 47862;

inline constexpr std::string_view not_ready_problem = "Quillmere couldn't get the phone remote ready.";
inline constexpr std::string_view no_connection_problem =
    "Quillmere couldn't open a connection for phones on this computer.";

// Where the remote stands, as the settings show it.
struct ConnectedPhoneStatus {
  std::string id;
  std::string name;
  std::string person;
  bool driving = false;
  bool asking = false;
  int layer = 0;  // one lower than the schema's RemoteLayer
  bool slower = false;
  // The Wi-Fi hotspot the phone offers this computer, kept in memory only.
  std::optional<qlm_net::remote::wire::Hotspot> hotspot;
};

struct WayStatus {
  int layer = 0;  // one lower than the schema's RemoteLayer
  int state = 0;  // one lower than the schema's RemoteLayerState
};

struct RemoteStatus {
  bool enabled = false;
  bool on = false;
  std::string problem;
  std::uint16_t port = 0;
  bool advertised = false;
  std::vector<ConnectedPhoneStatus> phones;
  std::vector<WayStatus> ways;
};

[[nodiscard]] pb::RemoteStatus status_to_proto(const RemoteStatus& status);
// The pairing link as a QR code at the lowest correction and at most version 15; size 0 when it
// does not fit.
[[nodiscard]] pb::QrCode drawn(std::string_view link);

class RemoteControl {
 public:
  // `relay_base` is the build's relay, empty for none.
  RemoteControl(qlm_base::LogSink log, std::optional<std::filesystem::path> remote_folder,
                std::shared_ptr<EventBus> bus, std::shared_ptr<Ble> ble, std::string relay_base = {});
  ~RemoteControl();
  RemoteControl(const RemoteControl&) = delete;
  RemoteControl& operator=(const RemoteControl&) = delete;

  // At core creation: the "remote" settings say whether to start.
  void start_from_settings(LiveDispatcher& dispatcher);
  // At core destruction: stops a running door and ends every Bluetooth link, then waits for the
  // phones' calls that are inside the dispatcher; later calls are answered that the core is gone.
  void stop();

  // One of the eight kinds that the core answers through this object rather than the dispatcher.
  [[nodiscard]] static bool answers(const pb::Request& request);
  // The request's answer, or its refusal, in a Response with its `seq`.
  [[nodiscard]] pb::Response call(LiveDispatcher& dispatcher, const pb::Request& request);

  [[nodiscard]] RemoteStatus status();

  // The Bluetooth entry points that need the door: under the door lock.
  void ble_register(QlmBleSendCallback send, void* user);
  // Throws QlmError with the entry point's refusals.
  [[nodiscard]] std::uint64_t ble_open(std::uint32_t largest_write);

 private:
  struct Inner;
  struct Gate;
  struct PhoneSink;

  void start_door(Inner& inner, LiveDispatcher& dispatcher);
  void stop_door(Inner& inner);
  [[nodiscard]] std::shared_ptr<qlm_net::remote::store::RemoteStore> store(Inner& inner);
  [[nodiscard]] RemoteStatus status_of(const Inner& inner) const;
  [[nodiscard]] std::vector<pb::PairedPhone> paired_to_proto();
  void answer(LiveDispatcher& dispatcher, const pb::Request& request, pb::Response& response);

  qlm_base::LogSink log_;
  std::optional<std::filesystem::path> remote_folder_;
  std::string relay_base_;
  std::shared_ptr<EventBus> bus_;
  std::shared_ptr<Ble> ble_;
  std::shared_ptr<Gate> gate_;
  // The fan-out of events to phones, with the live state it keeps: made once, so that it outlives the
  // door's stops and starts.
  std::shared_ptr<qlm_net::remote::RemoteEvents> events_;
  std::unique_ptr<qlm_net::secrets::SecretStore> secrets_;
  std::mutex mutex_;
  std::unique_ptr<Inner> inner_;
};

// The relay, and its timings, that the doors of this process start with from now on in place of the
// build's; none goes back to the build's. For tests, which run a relay of their own.
void use_relay(std::optional<qlm_net::remote::relay::Settings> settings);

// This computer's name for phones: the desktop's pretty host name, else the host name, else
// "Quillmere".
[[nodiscard]] std::string machine_name();

}  // namespace qlm_ffi::remote_door
