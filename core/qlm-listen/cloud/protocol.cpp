/*
 * Shapes what a cloud session sends and interprets what it reads back. A session builds its query
 * when it connects, gathers audio through append_pcm, and hands each text frame to read_message.
 * What cannot be used comes back as Ignored, so the caller needs no separate error path. Turns
 * then pass a TurnOrder, the one piece of state kept between messages.
 */
#include "core/qlm-listen/cloud/protocol.h"

#include <fmt/format.h>

#include <cmath>

#include "core/qlm-base/json/json.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-listen/cloud/cloud.h"

namespace qlm_listen::cloud {
namespace {

using qlm_base::Json;

constexpr std::uint64_t ns_per_ms = 1'000'000;

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::optional<bool> boolean(const Json& value) {
  if (!value.is_boolean()) return std::nullopt;
  return value.get<bool>();
}

// Takes the times from the first and last words kept, so skipped words never widen the span.
Message read_turn(const Json& message) {
  const Json& words = qlm_base::member(message, "words");
  if (!words.is_array()) return Ignored{};
  const bool end_of_turn = boolean(qlm_base::member(message, "end_of_turn")).value_or(false);
  Turn turn{.end_of_turn = end_of_turn};
  const Json* first = nullptr;
  const Json* last = nullptr;
  for (const Json& word : words) {
    const Json& text = qlm_base::member(word, "text");
    if (!text.is_string() || text.get_ref<const std::string&>().empty()) continue;
    // An unfinished turn keeps only words marked final: from a final "hello" and a non-final
    // "wor", a partial reads "hello", a finished turn "hello wor".
    if (!end_of_turn && !boolean(qlm_base::member(word, "word_is_final")).value_or(false)) continue;
    if (!turn.text.empty()) turn.text.push_back(' ');
    turn.text += text.get_ref<const std::string&>();
    if (turn.text.size() > max_turn_text_bytes) return Ignored{};
    if (first == nullptr) first = &word;
    last = &word;
  }
  if (first == nullptr) return Ignored{};
  const auto start = qlm_base::as_u64(qlm_base::member(*first, "start"));
  const auto end = qlm_base::as_u64(qlm_base::member(*last, "end"));
  if (!start || !end) return Ignored{};
  // A server's huge times saturate rather than wrap.
  turn.start_ns = qlm_base::saturating_mul(*start, ns_per_ms);
  // Keeps the end from preceding the start: 1200 ms and 1100 ms give 1,200,000,000 ns for both.
  turn.end_ns = qlm_base::saturating_mul(std::max(*start, *end), ns_per_ms);
  const Json& order = qlm_base::member(message, "turn_order");
  if (!order.is_null()) {
    const auto number = qlm_base::as_u64(order);
    if (!number) return Ignored{};
    turn.order = *number;
  }
  return turn;
}

}  // namespace

std::string encode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char raw : text) {
    // A plain char may be signed; as unsigned bytes, the UTF-8 "é" comes out as %C3%A9.
    const auto c = static_cast<unsigned char>(raw);
    if (unreserved(c)) {
      out.push_back(raw);
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

std::string query(const CloudOptions& options, std::string_view token) {
  std::vector<std::pair<std::string_view, std::string>> pairs{
      {"sample_rate", "16000"},
      {"encoding", "pcm_s16le"},
      {"speech_model", "universal-streaming-english"},
      {"format_turns", "false"},
  };
  if (options.min_turn_silence) pairs.emplace_back("min_turn_silence", std::to_string(*options.min_turn_silence));
  if (options.max_turn_silence) pairs.emplace_back("max_turn_silence", std::to_string(*options.max_turn_silence));
  if (!options.keyterms.empty()) pairs.emplace_back("keyterms_prompt", qlm_base::to_json_text(Json(options.keyterms)));
  pairs.emplace_back("token", std::string(token));
  std::string out;
  for (const auto& [key, value] : pairs) {
    if (!out.empty()) out.push_back('&');
    out += key;
    out.push_back('=');
    out += encode(value);
  }
  return out;
}

void append_pcm(std::string& buffer, std::span<const float> samples) {
  for (const float sample : samples) {
    std::int16_t value = 0;
    // Clamping lets NaN through, and casting NaN to an integer is undefined, hence the test. 0.5
    // gives 16383, stored as bytes FF 3F.
    if (!std::isnan(sample)) value = static_cast<std::int16_t>(std::clamp(sample, -1.0F, 1.0F) * 32767.0F);
    const auto bits = static_cast<std::uint16_t>(value);
    buffer.push_back(static_cast<char>(bits & 0xff));
    buffer.push_back(static_cast<char>(bits >> 8));
  }
}

Message read_message(std::string_view text) {
  const auto parsed = qlm_base::parse_json(text);
  if (!parsed || !parsed->is_object()) return Ignored{};
  const Json& type = qlm_base::member(*parsed, "type");
  if (!type.is_string()) return Ignored{};
  const auto& kind = type.get_ref<const std::string&>();
  if (kind == "Begin") return Begin{};
  if (kind == "Turn") return read_turn(*parsed);
  if (kind == "Termination") {
    const Json& duration = qlm_base::member(*parsed, "session_duration_seconds");
    // Without a number the seconds stay unset and the session falls back on its own clock; a 0 is
    // reported as 0.
    if (!duration.is_number()) return Termination{};
    const double seconds = duration.get<double>();
    // Negated so that NaN lands here too. Above zero, a started second counts whole: 2.1 becomes
    // 3.
    if (!(seconds > 0.0)) return Termination{0};
    return Termination{qlm_base::saturating_cast<std::uint64_t>(std::ceil(seconds))};
  }
  return Ignored{};
}

bool TurnOrder::admit(const Turn& turn) {
  // Only finished turns move the mark, so partials of a turn may repeat until it ends: after final
  // 3, orders 2 and 3 are refused and 4 passes.
  if (last_final_ && turn.order <= *last_final_) return false;
  if (turn.end_of_turn) last_final_ = turn.order;
  return true;
}

}  // namespace qlm_listen::cloud
