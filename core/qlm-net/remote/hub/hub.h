// The one state every phone session shares: who is let in at the end of a handshake, the room of
// connected phones, and the wheel (at most one phone drives; the others watch and may ask; the
// operator can give the wheel, take it back and turn asks down). Whenever the room or the wheel
// changes, each phone affected is queued a state message, in the order the changes were made.
//
// Any thread. The room has one lock, under which every change and the state messages it causes are
// made; queues never block. The pairing desk has its own lock, and no path holds both.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/qlm-net/remote/pairing/pairing.h"
#include "core/qlm-net/remote/store/store.h"
#include "core/qlm-net/remote/wire/wire.h"

namespace qlm_net::remote {

// The ways a phone reaches the computer, fastest first.
enum class Layer { same_network, internet, direct_wifi, laptop_wifi, phone_hotspot, bluetooth };
enum class LayerState { ready, blocked, no_network, no_internet, iphone_only, on };

struct Way {
  Layer layer;
  LayerState state;
};

// Whether some way in that is faster than `layer` is ready or on.
[[nodiscard]] bool slower(Layer layer, const std::vector<Way>& ways);
[[nodiscard]] std::string_view layer_name(Layer layer);

struct Close {
  std::uint16_t code = 1000;
  std::string reason;
};
// What the hub queues for one session: a frame to send, or a close.
using Out = std::variant<std::string, Close>;
using Sender = std::function<void(Out)>;

inline constexpr std::string_view cannot_reason = "A phone can't do that. It can read the library, and run the playlist while it drives.";
inline constexpr std::string_view drive_first_reason =
    "Only the phone that is driving can run the playlist. Ask to drive first.";
inline constexpr std::uint32_t max_phone_frame_width = 640;
inline constexpr std::uint32_t max_phone_frame_height = 360;

// Nothing when a phone may make this call, else the sentence it is refused with. A live frame's
// missing size is filled in, in the request.
[[nodiscard]] std::optional<std::string> judge(pb::Request& request, bool watcher);

enum class Role { driver, watcher };

struct ConnectedView {
  wire::PhoneView view;
  Role role = Role::watcher;
  Layer layer = Layer::same_network;
};

class Hub {
 public:
  using Clock = pairing::PairingDesk::Clock;
  using Log = std::function<void(std::string_view)>;

  Hub(std::string machine_name, std::shared_ptr<store::RemoteStore> store, std::chrono::milliseconds code_lifetime,
      Log log);

  [[nodiscard]] const std::string& machine_name() const { return machine_name_; }
  [[nodiscard]] pairing::PairingDesk& pairing_desk() { return desk_; }

  // At the end of a handshake: the paired phone, or the sentence it is refused with.
  [[nodiscard]] std::expected<store::PairedPhone, std::string> admit(const store::Key& key, const wire::Hello& hello);
  // Once the phone has proved its session; answers the connection's id, from 1.
  std::uint64_t join(const wire::PhoneView& view, Layer layer, Sender sender);
  void control(std::uint64_t connection, const wire::ControlIn& message);
  void leave(std::uint64_t connection);
  [[nodiscard]] bool drives(std::uint64_t connection);

  void set_relay_held(bool held);
  void set_ble_offered(bool offered);
  void set_joins_hotspot(bool joins);
  [[nodiscard]] bool ble_offered();
  [[nodiscard]] bool relay_held();

  bool give_driving(std::string_view phone_id);
  bool take_back_driving();
  bool decline_ask(std::string_view phone_id);
  // Whether the phone was paired. Throws the store's error, leaving the room as it was.
  bool forget_phone(std::string_view phone_id);
  [[nodiscard]] std::optional<std::string> connected_driver();
  [[nodiscard]] std::vector<std::string> asking();
  [[nodiscard]] std::vector<ConnectedView> connected();
  [[nodiscard]] std::optional<wire::Hotspot> hotspot(std::string_view phone_id);

 private:
  struct Member {
    wire::PhoneView view;
    std::uint64_t connection = 0;
  };
  struct Room {
    std::optional<std::uint64_t> driver;
    std::vector<Member> members;
    std::vector<std::uint64_t> asks;
    bool held = false;
    std::unordered_map<std::uint64_t, Sender> senders;
    std::unordered_map<std::uint64_t, Layer> layers;
    std::unordered_map<std::uint64_t, wire::Hotspot> hotspots;
    bool ble_offered = false;
    bool relay_held = false;
    bool joins_hotspot = false;
  };

  void tell(const Room& room, std::uint64_t connection) const;
  void tell_everyone(const Room& room) const;
  static Member* member_on(Room& room, std::uint64_t connection);
  static Member* member_with(Room& room, std::string_view phone_id);
  static void drop_ask(Room& room, std::uint64_t connection);
  void set_flag(bool Room::*flag, bool value);

  std::string machine_name_;
  std::shared_ptr<store::RemoteStore> store_;
  Log log_;
  pairing::PairingDesk desk_;
  std::atomic<std::uint64_t> next_connection_{1};
  std::mutex mutex_;
  Room room_;
};

}  // namespace qlm_net::remote
