/*
 * Decides which phones get in, what they may call and which one drives. A session first passes
 * admit, which checks the key against the store and the pairing desk, then join, which gives it a
 * connection id; control messages and leave use that id, while the operator's calls name the
 * phone. All of them work on one room under mutex_, and a change sends the new state through the
 * members' senders before the lock is released. Senders must therefore not call back into the hub.
 * While the operator holds the wheel (held), there is no driver.
 */
#include "core/qlm-net/remote/hub/hub.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-net/capability/capability.h"

namespace qlm_net::remote {
namespace {

constexpr std::size_t max_name_characters = 100;
constexpr std::size_t max_hotspot_name = 32;
constexpr std::size_t max_hotspot_password = 64;

std::uint64_t unix_ms_now() { return static_cast<std::uint64_t>(qlm_base::unix_milliseconds()); }

// Trimmed of white space at both ends and cut to its first 100 characters.
std::string tidy(std::string_view text) {
  const std::string clean = qlm_base::clean_utf8(text);
  std::string_view view = clean;
  const auto first = view.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  view = view.substr(first, view.find_last_not_of(" \t\r\n\f\v") - first + 1);
  std::size_t characters = 0;
  std::size_t end = 0;
  // Takes a lead byte and then its continuation bytes (10xxxxxx), so the cut never splits a
  // character: "é" moves end by 2 and characters by 1. The limit counts characters, so the result
  // can be longer than 100 bytes.
  while (end < view.size() && characters < max_name_characters) {
    ++end;
    while (end < view.size() && (static_cast<unsigned char>(view[end]) & 0xc0) == 0x80) ++end;
    ++characters;
  }
  return std::string(view.substr(0, end));
}

std::uint32_t saturating_u32(std::uint64_t value) {
  return value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

}  // namespace

bool slower(Layer layer, const std::vector<Way>& ways) {
  return std::ranges::any_of(ways, [&](const Way& way) {
    // The comparison relies on Layer being declared fastest first; reordering the enum would
    // change the answer. For bluetooth with internet ready it is true; for same_network nothing
    // compares lower, so it is false.
    return way.layer < layer && (way.state == LayerState::ready || way.state == LayerState::on);
  });
}

std::string_view layer_name(Layer layer) {
  switch (layer) {
    case Layer::same_network: return "SameNetwork";
    case Layer::internet: return "Internet";
    case Layer::direct_wifi: return "DirectWifi";
    case Layer::laptop_wifi: return "LaptopWifi";
    case Layer::phone_hotspot: return "PhoneHotspot";
    case Layer::bluetooth: return "Bluetooth";
  }
  return "?";
}

// Looks up the permission by the name of the request's field: reading the library is open to every
// phone, running the service needs the wheel, and anything else is refused, including a kind that
// is not set or not known.
std::optional<std::string> judge(pb::Request& request, bool watcher) {
  if (request.kind_case() == pb::Request::KIND_NOT_SET) return std::string(cannot_reason);
  const auto* field = pb::Request::descriptor()->FindFieldByNumber(request.kind_case());
  if (field == nullptr) return std::string(cannot_reason);
  switch (capability::permission_of(field->name())) {
    case capability::read_library: return std::nullopt;
    case capability::run_service: break;
    default: return std::string(cannot_reason);
  }
  if (watcher) return std::string(drive_first_reason);
  if (request.has_render_live_frame()) {
    auto& frame = *request.mutable_render_live_frame();
    // Widened to 64 bits so that the multiplications below can't overflow on a large 32-bit size.
    std::uint64_t w = frame.width();
    std::uint64_t h = frame.height();
    if (w == 0 && h == 0) {
      w = max_phone_frame_width;
      h = max_phone_frame_height;
    } else if (w == 0) {
      // Fills the missing side at 16:9, rounded to the nearest whole number: a height of 100 gives
      // 1604 / 9 = 178, and a width of 100 gives 908 / 16 = 56.
      w = saturating_u32((h * 16 + 4) / 9);
    } else if (h == 0) {
      h = (w * 9 + 8) / 16;
    }
    // Written back before the limit is checked, so a refused request has been changed too.
    frame.set_width(static_cast<std::uint32_t>(w));
    frame.set_height(saturating_u32(h));
    if (w > max_phone_frame_width || h > max_phone_frame_height) {
      return fmt::format("A phone gets frames of at most {}x{}. Ask without a width and height for one that size.",
                         max_phone_frame_width, max_phone_frame_height);
    }
  }
  return std::nullopt;
}

Hub::Hub(std::string machine_name, std::shared_ptr<store::RemoteStore> store, std::chrono::milliseconds code_lifetime,
         Log log)
    : machine_name_(std::move(machine_name)), store_(std::move(store)), log_(std::move(log)), desk_(code_lifetime) {}

// An unpaired key needs the right code and a successful save to get in. A paired key gets in
// whatever code it sends. Nothing here touches the room; the phone appears there with join.
std::expected<store::PairedPhone, std::string> Hub::admit(const store::Key& key, const wire::Hello& hello) {
  const std::string id = store::fingerprint(key);
  std::string name = tidy(hello.name);
  if (name.empty()) name = "Phone";
  std::optional<std::string> person;
  if (hello.person) {
    // A person of nothing but white space counts as none given.
    if (std::string tidied = tidy(*hello.person); !tidied.empty()) person = std::move(tidied);
  }
  const auto now = Clock::now();
  const auto paired = store_->find(key);
  if (!paired) {
    if (!hello.code) {
      log_(fmt::format("phone {} refused: not paired", id));
      return std::unexpected(std::string(pairing::not_paired_reason));
    }
    const pairing::Entry entry = desk_.present(*hello.code, now);
    switch (entry) {
      case pairing::Entry::right: {
        const store::PairedPhone phone{
            .name = name, .person = person, .scope = std::nullopt, .key = key, .paired_unix_ms = unix_ms_now()};
        try {
          store_->pair(phone);
        } catch (const qlm_base::Error& error) {
          log_(fmt::format("phone {} not paired: {}", id, error.what()));
          return std::unexpected(std::string(pairing::not_saved_reason));
        }
        log_(fmt::format("phone {} paired", id));
        return phone;
      }
      case pairing::Entry::wrong:
      case pairing::Entry::burned:
        log_(fmt::format("phone {} refused: wrong code (burned={})", id, entry == pairing::Entry::burned));
        return std::unexpected(std::string(pairing::reason_of(entry)));
      case pairing::Entry::expired_or_used:
        log_(fmt::format("phone {} refused: no live code", id));
        return std::unexpected(std::string(pairing::expired_reason));
    }
  }
  store::PairedPhone phone = *paired;
  // The desk is asked only if a code was sent. A wrong code doesn't refuse a paired phone; a right
  // one renews its pairing time.
  const bool used_code = hello.code && desk_.use_if_right(*hello.code, now);
  // Saves only on a change, so an ordinary reconnect writes nothing. Working on a copy of the
  // stored record keeps its other fields, such as scope.
  if (used_code || phone.name != name || phone.person != person) {
    phone.name = name;
    phone.person = person;
    if (used_code) phone.paired_unix_ms = unix_ms_now();
    try {
      store_->pair(phone);
    } catch (const qlm_base::Error& error) {
      log_(fmt::format("phone {}: not saved: {}", id, error.what()));
    }
  }
  log_(fmt::format("phone {} connected", id));
  return phone;
}

// Call with mutex_ held. The pointer leads into the members vector, so it must not be used after a
// member is added or erased.
Hub::Member* Hub::member_on(Room& room, std::uint64_t connection) {
  const auto found = std::ranges::find(room.members, connection, &Member::connection);
  return found == room.members.end() ? nullptr : &*found;
}

Hub::Member* Hub::member_with(Room& room, std::string_view phone_id) {
  const auto found = std::ranges::find_if(room.members, [&](const Member& m) { return m.view.id == phone_id; });
  return found == room.members.end() ? nullptr : &*found;
}

void Hub::drop_ask(Room& room, std::uint64_t connection) { std::erase(room.asks, connection); }

// Builds the state as this one connection sees it: driving differs from phone to phone, the rest
// is the same for all. A connection without a sender is passed over. Called under mutex_, so the
// messages are queued in the order of the changes.
void Hub::tell(const Room& room, std::uint64_t connection) const {
  const auto sender = room.senders.find(connection);
  if (sender == room.senders.end()) return;
  wire::State state;
  state.driving = room.driver == connection;
  const auto view_on = [&](std::uint64_t on) -> const wire::PhoneView* {
    const auto found = std::ranges::find(room.members, on, &Member::connection);
    return found == room.members.end() ? nullptr : &found->view;
  };
  if (room.driver) {
    if (const auto* view = view_on(*room.driver)) state.driver = *view;
  }
  for (const std::uint64_t ask : room.asks) {
    if (const auto* view = view_on(ask)) state.asks.push_back(*view);
  }
  state.joins_hotspot = room.joins_hotspot;
  state.ble = room.ble_offered;
  state.relay = room.relay_held;
  sender->second(wire::control(state.to_bytes()));
}

void Hub::tell_everyone(const Room& room) const {
  for (const Member& member : room.members) tell(room, member.connection);
}

std::uint64_t Hub::join(const wire::PhoneView& view, Layer layer, Sender sender) {
  const std::uint64_t id = next_connection_.fetch_add(1);
  const std::scoped_lock lock(mutex_);
  Room& room = room_;
  // A phone that connects again takes over its old place: the new id replaces the old one as
  // driver, among the asks and for the hotspot, so a dropped link costs it neither the wheel nor
  // its turn.
  if (Member* older = member_with(room, view.id)) {
    const std::uint64_t old = older->connection;
    older->view = view;
    older->connection = id;
    if (room.driver == old) room.driver = id;
    std::ranges::replace(room.asks, old, id);
    if (const auto hotspot = room.hotspots.find(old); hotspot != room.hotspots.end()) {
      room.hotspots[id] = hotspot->second;
      // Erased by key, since the insertion above may rehash the map and make the iterator invalid.
      room.hotspots.erase(old);
    }
    if (const auto queue = room.senders.find(old); queue != room.senders.end()) {
      // Taken out of the map before the call, so the close is the last thing the old session is
      // sent through the room.
      const Sender replaced = std::move(queue->second);
      room.senders.erase(queue);
      replaced(Close{1000, "replaced"});
    }
  } else {
    room.members.push_back({view, id});
    // The first phone in drives without asking, unless the operator holds the wheel.
    if (!room.driver && !room.held) room.driver = id;
  }
  // Stored before the round of messages, so the newcomer gets its first state too.
  room.senders[id] = std::move(sender);
  room.layers[id] = layer;
  tell_everyone(room);
  return id;
}

void Hub::leave(std::uint64_t connection) {
  const std::scoped_lock lock(mutex_);
  Room& room = room_;
  room.senders.erase(connection);
  room.layers.erase(connection);
  room.hotspots.erase(connection);
  const auto removed = std::erase_if(room.members, [&](const Member& m) { return m.connection == connection; });
  // A connection already replaced or forgotten has no member left. Its late leave clears what the
  // maps still hold for it and must not disturb the phone's newer connection.
  if (removed == 0) return;
  drop_ask(room, connection);
  if (room.driver == connection) {
    room.driver.reset();
    // The wheel isn't passed to the next in line: the asks are dropped, and the next phone to ask
    // or newly join gets it at once.
    room.asks.clear();
  }
  tell_everyone(room);
}

bool Hub::drives(std::uint64_t connection) {
  const std::scoped_lock lock(mutex_);
  return room_.driver == connection;
}

// Applies one message from a phone. If it changed the wheel or the asks, everyone gets the new
// state; otherwise the sender alone gets the current one, so a request without effect is answered
// too.
void Hub::control(std::uint64_t connection, const wire::ControlIn& message) {
  const std::scoped_lock lock(mutex_);
  Room& room = room_;
  const bool member = member_on(room, connection) != nullptr;
  const bool asks = std::ranges::find(room.asks, connection) != room.asks.end();
  bool everyone = false;
  if (std::holds_alternative<wire::Ask>(message)) {
    if (member && room.driver != connection && !asks) {
      if (!room.driver && !room.held) {
        room.driver = connection;
      } else {
        // Added at the back, so asks stand in the order they came; a second ask from the same
        // phone is not added.
        room.asks.push_back(connection);
      }
      everyone = true;
    }
  } else if (const auto* hand = std::get_if<wire::Hand>(&message)) {
    Member* to = member_with(room, hand->to);
    // Only the driver can hand the wheel on, and only to another connected phone. The other asks
    // stay, now waiting on the new driver.
    if (room.driver == connection && to != nullptr && to->connection != connection) {
      room.driver = to->connection;
      drop_ask(room, to->connection);
      everyone = true;
    }
  } else if (std::holds_alternative<wire::Release>(message)) {
    if (room.driver == connection) {
      room.driver.reset();
      room.asks.clear();
      everyone = true;
    } else if (asks) {
      drop_ask(room, connection);
      everyone = true;
    }
  } else if (const auto* hotspot = std::get_if<wire::Hotspot>(&message)) {
    const auto layer = room.layers.find(connection);
    const bool over_bluetooth = layer != room.layers.end() && layer->second == Layer::bluetooth;
    // Accepted over Bluetooth alone, with a name of 1 to 32 bytes and a password of at most 64;
    // the lengths are bytes, not characters. A later offer replaces the earlier one.
    if (over_bluetooth && !hotspot->wifi.empty() && hotspot->wifi.size() <= max_hotspot_name &&
        hotspot->pass.size() <= max_hotspot_password) {
      log_(fmt::format("conn {}: hotspot offered over Bluetooth", connection));
      room.hotspots[connection] = *hotspot;
    } else {
      log_(fmt::format("conn {}: hotspot refused on {}", connection,
                       layer == room.layers.end() ? std::string("None")
                                                  : fmt::format("Some({})", layer_name(layer->second))));
    }
  }
  if (everyone) {
    tell_everyone(room);
  } else {
    tell(room, connection);
  }
}

void Hub::set_flag(bool Room::*flag, bool value) {
  const std::scoped_lock lock(mutex_);
  // Setting the same value again sends nothing, so callers may repeat a setting freely.
  if (room_.*flag == value) return;
  room_.*flag = value;
  tell_everyone(room_);
}

void Hub::set_relay_held(bool held) { set_flag(&Room::relay_held, held); }
void Hub::set_ble_offered(bool offered) { set_flag(&Room::ble_offered, offered); }
void Hub::set_joins_hotspot(bool joins) { set_flag(&Room::joins_hotspot, joins); }

bool Hub::ble_offered() {
  const std::scoped_lock lock(mutex_);
  return room_.ble_offered;
}

bool Hub::relay_held() {
  const std::scoped_lock lock(mutex_);
  return room_.relay_held;
}

bool Hub::give_driving(std::string_view phone_id) {
  const std::scoped_lock lock(mutex_);
  Member* member = member_with(room_, phone_id);
  if (member == nullptr) return false;
  if (room_.driver == member->connection && !room_.held) return false;
  // Giving the wheel also ends the operator's hold, so if this phone later lets go, the next to
  // ask gets it directly.
  room_.held = false;
  room_.driver = member->connection;
  drop_ask(room_, member->connection);
  tell_everyone(room_);
  log_(fmt::format("phone {} given the wheel", phone_id));
  return true;
}

bool Hub::take_back_driving() {
  const std::scoped_lock lock(mutex_);
  // Worked out before the lines below overwrite both values. The hold lasts until give_driving;
  // meanwhile phones that ask are queued instead of getting the wheel.
  const bool changed = !room_.held || room_.driver.has_value();
  room_.driver.reset();
  room_.asks.clear();
  room_.held = true;
  if (!changed) return false;
  tell_everyone(room_);
  log_("the computer took the wheel back");
  return true;
}

bool Hub::decline_ask(std::string_view phone_id) {
  const std::scoped_lock lock(mutex_);
  Member* member = member_with(room_, phone_id);
  // Answers false for a phone that isn't connected or has no ask waiting, and then sends nothing.
  if (member == nullptr || std::ranges::find(room_.asks, member->connection) == room_.asks.end()) return false;
  drop_ask(room_, member->connection);
  tell_everyone(room_);
  return true;
}

bool Hub::forget_phone(std::string_view phone_id) {
  // The store comes first and outside the room's lock: if it throws, the phone keeps its place in
  // the room.
  const bool was_paired = store_->forget(phone_id);
  const std::scoped_lock lock(mutex_);
  Room& room = room_;
  if (Member* member = member_with(room, phone_id); was_paired && member != nullptr) {
    const std::uint64_t connection = member->connection;
    if (const auto queue = room.senders.find(connection); queue != room.senders.end()) {
      const Sender forgotten = std::move(queue->second);
      // Removed before the state goes round, so the forgotten phone gets the close and no state
      // after it. Its session's own leave later finds no member and changes nothing.
      room.senders.erase(queue);
      forgotten(Close{4401, "forgotten"});
    }
    room.layers.erase(connection);
    room.hotspots.erase(connection);
    std::erase_if(room.members, [&](const Member& m) { return m.connection == connection; });
    drop_ask(room, connection);
    if (room.driver == connection) {
      room.driver.reset();
      room.asks.clear();
    }
    tell_everyone(room);
  }
  if (was_paired) log_(fmt::format("phone {} forgotten", phone_id));
  return was_paired;
}

std::optional<std::string> Hub::connected_driver() {
  const std::scoped_lock lock(mutex_);
  if (!room_.driver) return std::nullopt;
  const Member* member = member_on(room_, *room_.driver);
  return member ? std::optional(member->view.id) : std::nullopt;
}

std::vector<std::string> Hub::asking() {
  const std::scoped_lock lock(mutex_);
  std::vector<std::string> ids;
  // Oldest ask first, as phone ids; a phone that reconnected has kept its place.
  for (const std::uint64_t ask : room_.asks) {
    if (const Member* member = member_on(room_, ask)) ids.push_back(member->view.id);
  }
  return ids;
}

std::vector<ConnectedView> Hub::connected() {
  const std::scoped_lock lock(mutex_);
  std::vector<ConnectedView> views;
  for (const Member& member : room_.members) {
    const auto layer = room_.layers.find(member.connection);
    views.push_back({member.view, room_.driver == member.connection ? Role::driver : Role::watcher,
                     layer == room_.layers.end() ? Layer::same_network : layer->second});
  }
  return views;
}

// The offer is stored by connection, so the phone's id is first turned into its present
// connection. It is gone once the phone leaves or is forgotten.
std::optional<wire::Hotspot> Hub::hotspot(std::string_view phone_id) {
  const std::scoped_lock lock(mutex_);
  const Member* member = member_with(room_, phone_id);
  if (member == nullptr) return std::nullopt;
  const auto found = room_.hotspots.find(member->connection);
  return found == room_.hotspots.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace qlm_net::remote
