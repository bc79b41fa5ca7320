// The relay's texts as the keeper reads them. What arrives is the relay's and is read with care:
// a text past the limit, not JSON or of another kind is passed over.
#include "core/qlm-base/base64.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-net/remote/relay/relay.h"

namespace qlm_net::remote::relay {

std::variant<Challenge, std::string> read_challenge(std::string_view text) {
  auto parsed = qlm_base::parse_json(text);
  if (!parsed) return parsed.error();
  const auto& kind = qlm_base::member(*parsed, "t");
  const auto& e = qlm_base::member(*parsed, "e");
  const auto& n = qlm_base::member(*parsed, "n");
  // The types are checked before any value is read as a string, so a field that is missing or of
  // another type gives a reason rather than an exception.
  if (!kind.is_string() || kind.get<std::string>() != "challenge" || !e.is_string() || !n.is_string()) {
    return std::string("not a challenge");
  }
  const auto relay_key = qlm_base::base64url_decode(e.get<std::string>());
  auto nonce = qlm_base::base64url_decode(n.get<std::string>());
  if (!relay_key || !nonce) return std::string("not a challenge");
  // The copy below fills a 32-byte array, so a longer key would run past its end and a shorter one
  // would leave zeros.
  if (relay_key->size() != 32) return std::string("a bad key");
  Challenge challenge;
  std::copy(relay_key->begin(), relay_key->end(), reinterpret_cast<char*>(challenge.relay_key.data()));
  challenge.nonce = std::move(*nonce);
  return challenge;
}

std::optional<RelayText> read_relay_text(std::string_view text) {
  // Compared byte for byte. The same text with a space after the colon goes on to the parser and
  // gives none, as it has no "ch".
  if (text == R"({"t":"pong"})") return RelayText{};
  if (text.size() > max_text) return std::nullopt;
  const auto parsed = qlm_base::parse_json(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const auto ch = qlm_base::as_u64(qlm_base::member(*parsed, "ch"));
  // Refused rather than cut down: 4294967296 would otherwise become stream 0.
  if (!ch || *ch > 0xFFFFFFFFu) return std::nullopt;
  const auto& kind = qlm_base::member(*parsed, "t");
  if (!kind.is_string()) return std::nullopt;
  const auto& name = kind.get_ref<const std::string&>();
  RelayText read;
  read.stream = static_cast<std::uint32_t>(*ch);
  if (name == "open") {
    read.kind = RelayText::Kind::open;
  } else if (name == "closed") {
    // A pong that carries a stream number comes from a phone, as in {"t":"pong","ch":7}; the
    // relay's own was matched above.
    read.kind = RelayText::Kind::closed;
  } else if (name == "pong") {
    read.kind = RelayText::Kind::stream_pong;
  } else {
    return std::nullopt;
  }
  return read;
}

}  // namespace qlm_net::remote::relay
