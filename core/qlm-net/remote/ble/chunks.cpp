#include "core/qlm-net/remote/ble/chunks.h"

#include "core/qlm-base/json/json.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_net::remote::ble {
namespace {

constexpr std::uint8_t first = 0x80;
constexpr std::uint8_t last = 0x40;
constexpr std::uint8_t control = 0x20;
constexpr std::uint8_t sequence_bits = 0x1F;

void put_u16(std::string& out, std::size_t value) {
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

std::size_t u16_at(std::string_view bytes, std::size_t at) {
  return (static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[at])) << 8) |
         static_cast<std::uint8_t>(bytes[at + 1]);
}

}  // namespace

std::uint8_t Chunker::next() {
  const std::uint8_t taken = sequence_;
  sequence_ = static_cast<std::uint8_t>((sequence_ + 1) & sequence_bits);
  return taken;
}

std::expected<std::vector<std::string>, std::string> Chunker::message(std::string_view bytes, std::size_t chunk) {
  if (bytes.empty() || bytes.size() > max_message) return std::unexpected("a message of 1 to 65535 bytes");
  if (chunk < min_chunk || chunk > max_chunk) return std::unexpected("a chunk of 20 to 512 bytes");
  std::vector<std::string> chunks;
  std::size_t taken = std::min(bytes.size(), chunk - 3);
  std::string head(1, static_cast<char>(first | (taken == bytes.size() ? last : 0) | next()));
  put_u16(head, bytes.size());
  head.append(bytes.substr(0, taken));
  chunks.push_back(std::move(head));
  while (taken < bytes.size()) {
    const std::size_t part = std::min(bytes.size() - taken, chunk - 1);
    const bool ends = taken + part == bytes.size();
    std::string next_chunk(1, static_cast<char>((ends ? last : 0) | next()));
    next_chunk.append(bytes.substr(taken, part));
    chunks.push_back(std::move(next_chunk));
    taken += part;
  }
  return chunks;
}

std::string Chunker::close(std::uint16_t code, std::string_view reason, std::size_t chunk) {
  chunk = bounded_chunk(chunk);
  std::string out(1, static_cast<char>(first | last | control | next()));
  put_u16(out, code);
  out.append(qlm_base::truncate_utf8(reason, chunk - 3));
  return out;
}

Pushed Reassembler::push(std::string_view chunk) {
  if (chunk.empty() || chunk.size() > max_chunk || closed_) return Rejected{};
  const auto flags = static_cast<std::uint8_t>(chunk[0]);
  if ((flags & sequence_bits) != expected_) return Rejected{};
  expected_ = static_cast<std::uint8_t>((expected_ + 1) & sequence_bits);
  if ((flags & control) != 0) {
    if (chunk.size() < 3 || (flags & (first | last)) != (first | last)) return Rejected{};
    closed_ = true;
    message_.reset();
    return ClosedBy{static_cast<std::uint16_t>(u16_at(chunk, 1)), qlm_base::clean_utf8(chunk.substr(3))};
  }
  std::optional<std::string> message = std::exchange(message_, std::nullopt);
  std::string_view part;
  if ((flags & first) != 0) {
    if (message || chunk.size() < 4) return Rejected{};
    declared_ = u16_at(chunk, 1);
    if (declared_ == 0) return Rejected{};
    message.emplace();
    message->reserve(declared_);
    part = chunk.substr(3);
  } else {
    if (!message || chunk.size() == 1) return Rejected{};
    part = chunk.substr(1);
  }
  if (message->size() + part.size() > declared_) return Rejected{};
  message->append(part);
  const bool ends = (flags & last) != 0;
  if (message->size() == declared_) {
    if (!ends) return Rejected{};
    return Whole{std::move(*message)};
  }
  if (ends) return Rejected{};
  message_ = std::move(message);
  return NotYet{};
}

std::string info(std::string_view id, std::string_view name) {
  std::string_view kept = name;
  for (;;) {
    qlm_base::Json value = qlm_base::Json::object();
    value["id"] = std::string(id);
    value["name"] = std::string(kept);
    value["v"] = 1;
    std::string text = qlm_base::to_json_text(value);
    if (text.size() <= max_info || kept.empty()) return text;
    kept = qlm_base::truncate_utf8(kept, kept.size() - 1);  // the last whole character goes
  }
}

}  // namespace qlm_net::remote::ble
