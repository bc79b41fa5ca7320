/*
 * Turns bytes from a phone into typed values, and the computer's answers into bytes. Incoming
 * frames are sorted by their first byte: a call carries an id and a protobuf request, a control
 * carries JSON whose "t" member selects the type. Any step that fails returns an empty optional,
 * which the callers pass straight on. No state is kept between calls.
 */
#include "core/qlm-net/remote/wire/wire.h"

#include "core/qlm-base/json/json.h"

namespace qlm_net::remote::wire {
namespace {

using qlm_base::Json;

std::optional<Json> object_of(std::string_view text) {
  auto parsed = qlm_base::parse_json(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return std::move(*parsed);
}

// Absent and null are none; any other type than text is a fault, reported as false.
bool optional_text(const Json& object, std::string_view key, std::optional<std::string>& out) {
  const Json& value = qlm_base::member(object, key);
  if (value.is_null()) return true;
  if (!value.is_string()) return false;
  // `out` is set only here; for null it keeps what it held, so callers pass an empty optional.
  out = value.get<std::string>();
  return true;
}

// Absent, null and any type other than text all give nothing.
std::optional<std::string> wire_required_text(const Json& object, std::string_view key) {
  const Json& value = qlm_base::member(object, key);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

Json view_json(const PhoneView& view) {
  Json json = Json::object();
  json["id"] = view.id;
  json["name"] = view.name;
  json["person"] = view.person ? Json(*view.person) : Json(nullptr);
  return json;
}

// Starts a frame with its kind and the id, highest byte first: 0x01020304 is appended as 01 02 03
// 04.
std::string with_id(FrameKind kind, std::uint32_t id) {
  std::string frame(1, static_cast<char>(kind));
  for (int shift = 24; shift >= 0; shift -= 8) frame += static_cast<char>((id >> shift) & 0xff);
  return frame;
}

// Reads only the members its tag calls for, so additional ones do no harm. An unknown tag falls
// through to nothing.
std::optional<ControlIn> parse_control(std::string_view text) {
  const auto object = object_of(text);
  if (!object) return std::nullopt;
  const auto tag = wire_required_text(*object, "t");
  if (!tag) return std::nullopt;
  if (*tag == "ask") return Ask{};
  if (*tag == "release") return Release{};
  if (*tag == "hand") {
    auto to = wire_required_text(*object, "to");
    if (!to) return std::nullopt;
    return Hand{std::move(*to)};
  }
  if (*tag == "hotspot") {
    auto wifi = wire_required_text(*object, "wifi");
    auto pass = wire_required_text(*object, "pass");
    if (!wifi || !pass) return std::nullopt;
    return Hotspot{std::move(*wifi), std::move(*pass)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<Hello> parse_hello(std::string_view payload) {
  // Checked before parsing, so an oversized payload costs no parsing work.
  if (payload.size() > max_hello_bytes) return std::nullopt;
  const auto object = object_of(payload);
  if (!object) return std::nullopt;
  Hello hello;
  auto name = wire_required_text(*object, "name");
  if (!name) return std::nullopt;
  hello.name = std::move(*name);
  if (!optional_text(*object, "person", hello.person) || !optional_text(*object, "code", hello.code)) {
    return std::nullopt;
  }
  return hello;
}

std::string Welcome::to_bytes() const {
  Json json = Json::object();
  json["ok"] = ok;
  // The same text goes out under a different key depending on the outcome.
  json[ok ? "machine" : "reason"] = text;
  return qlm_base::to_json_text(json);
}

std::string State::to_bytes() const {
  Json json = Json::object();
  json["t"] = "state";
  json["you"] = driving ? "driver" : "watcher";
  json["driver"] = driver ? view_json(*driver) : Json(nullptr);
  Json list = Json::array();
  for (const PhoneView& ask : asks) list.push_back(view_json(ask));
  json["asks"] = std::move(list);
  // Written only when true; a reader must take its absence as false.
  if (joins_hotspot) json["hotspot"] = true;
  Json ways = Json::object();
  ways["ble"] = ble;
  ways["relay"] = relay;
  json["ways"] = std::move(ways);
  return qlm_base::to_json_text(json);
}

std::optional<PhoneFrame> parse_from_phone(std::string_view frame) {
  if (frame.empty()) return std::nullopt;
  switch (static_cast<std::uint8_t>(frame[0])) {
    case static_cast<std::uint8_t>(FrameKind::call): {
      // Exactly five bytes pass, leaving an empty body that parses as a request with no field set.
      if (frame.size() < 5) return std::nullopt;
      Call call;
      // Shifts the bytes in, highest first, starting from the id's default of 0. The cast matters:
      // where char is signed, 0xff would widen to all ones and overwrite the bytes already read.
      for (std::size_t i = 1; i < 5; ++i) call.id = (call.id << 8) | static_cast<std::uint8_t>(frame[i]);
      const std::string_view body = frame.substr(5);
      if (!call.request.ParseFromArray(body.data(), static_cast<int>(body.size()))) return std::nullopt;
      return call;
    }
    case static_cast<std::uint8_t>(FrameKind::control): {
      auto control = parse_control(frame.substr(1));
      if (!control) return std::nullopt;
      return std::move(*control);
    }
    // Kinds that only the computer sends end here too, along with unknown ones.
    default: return std::nullopt;
  }
}

std::string reply(std::uint32_t id, const pb::Response& response) {
  return with_id(FrameKind::answer, id) + response.SerializeAsString();
}

std::string refusal(std::uint32_t id, std::string_view sentence) {
  return with_id(FrameKind::refusal, id) + std::string(sentence);
}

std::string event(std::string_view encoded_event) {
  // Carries no id, unlike an answer or a refusal, because it belongs to no call.
  return static_cast<char>(FrameKind::event) + std::string(encoded_event);
}

std::string control(std::string_view json) { return static_cast<char>(FrameKind::control) + std::string(json); }

}  // namespace qlm_net::remote::wire
