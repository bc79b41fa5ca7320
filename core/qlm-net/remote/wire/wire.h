// The phone remote's messages inside the encrypted session: the phone's Hello, the computer's
// Welcome, and the frames of both sides, whose first byte names their kind. Pure; any thread.
// Everything a phone sends is read strictly: what is not accepted gives nothing, never a throw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm_net::remote::wire {

enum class FrameKind : std::uint8_t { call = 1, answer = 2, refusal = 3, event = 4, control = 5 };

// The largest Hello read; a handshake payload is bounded by its Noise message anyway.
inline constexpr std::size_t max_hello_bytes = 65535;

struct Hello {
  std::string name;
  std::optional<std::string> person;
  std::optional<std::string> code;
};

// Only a JSON object with a text "name", optional text-or-null "person" and "code", nothing after
// it and no key twice.
[[nodiscard]] std::optional<Hello> parse_hello(std::string_view payload);

struct Welcome {
  bool ok = false;
  std::string text;  // the machine name when admitted, else the reason

  [[nodiscard]] static Welcome admitted(std::string machine) { return {true, std::move(machine)}; }
  [[nodiscard]] static Welcome refused(std::string reason) { return {false, std::move(reason)}; }
  // {"ok":true,"machine":...} or {"ok":false,"reason":...}
  [[nodiscard]] std::string to_bytes() const;
};

struct PhoneView {
  std::string id;
  std::string name;
  std::optional<std::string> person;
};

struct State {
  bool driving = false;
  std::optional<PhoneView> driver;
  std::vector<PhoneView> asks;
  bool joins_hotspot = false;
  bool ble = false;
  bool relay = false;

  // The control frame's JSON, without its kind byte.
  [[nodiscard]] std::string to_bytes() const;
};

struct Ask {};
struct Hand {
  std::string to;
};
struct Release {};
struct Hotspot {
  std::string wifi;
  std::string pass;
};
using ControlIn = std::variant<Ask, Hand, Release, Hotspot>;

struct Call {
  std::uint32_t id = 0;
  pb::Request request;
};
using PhoneFrame = std::variant<Call, ControlIn>;

// A decrypted frame from a phone: a call or a control, or nothing for any other bytes.
[[nodiscard]] std::optional<PhoneFrame> parse_from_phone(std::string_view frame);

// The computer's frames.
[[nodiscard]] std::string reply(std::uint32_t id, const pb::Response& response);
[[nodiscard]] std::string refusal(std::uint32_t id, std::string_view sentence);
[[nodiscard]] std::string event(std::string_view encoded_event);
[[nodiscard]] std::string control(std::string_view json);

}  // namespace qlm_net::remote::wire
