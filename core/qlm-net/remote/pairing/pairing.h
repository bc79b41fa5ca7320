// Pairing a new phone: the one-time code, the link a QR code carries, and the desk that keeps the
// live code and judges what a phone presents. Functions are pure; a `PairingDesk` has its own lock
// and may be used from any thread.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qlm_net::remote::pairing {

inline constexpr std::string_view code_alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr std::size_t code_length = 10;
inline constexpr std::uint32_t wrong_entries_allowed = 5;

inline constexpr std::string_view not_paired_reason =
    "This phone isn't paired with this computer. Scan the code on the computer to pair it.";
inline constexpr std::string_view not_saved_reason = "This computer couldn't save the pairing. Try again.";
inline constexpr std::string_view wrong_code_reason =
    "That code isn't right. Check the code on the computer and try again.";
inline constexpr std::string_view burned_reason =
    "That code was entered wrongly too many times. Show a new code on the computer.";
inline constexpr std::string_view expired_reason =
    "That code has expired or has already been used. Show a new code on the computer.";

// The code of a random value's low 50 bits, least significant symbol first.
[[nodiscard]] std::string code_from(std::uint64_t value);
// Drops spaces and hyphens, raises a-z, and reads I and L as 1 and O as 0.
[[nodiscard]] std::string normalize(std::string_view entered);
// Unreserved ASCII stays; every other byte is %XX in upper-case hex.
[[nodiscard]] std::string percent_encode(std::string_view bytes);

// "quillmere://pair?v=1&host=...&key=...&code=...&name=..."; `host` is "a.b.c.d:port" or "[v6]:port".
[[nodiscard]] std::string qr_string(std::string_view host, std::span<const std::uint8_t, 32> public_key,
                                    std::string_view code, std::string_view machine_name);

// The address a phone on the local network should use: the first private IPv4 address, else the
// first that is not link-local, else the first, else 127.0.0.1. Addresses are host-order.
[[nodiscard]] std::uint32_t lan_address(std::span<const std::uint32_t> addresses);
[[nodiscard]] std::string dotted(std::uint32_t address);

enum class Entry {
  right,          // the code is used up; pair the phone
  wrong,          // the code stays live
  burned,         // the fifth wrong entry; the code is dead
  expired_or_used,
};

// The reason a phone is refused with for an entry other than right.
[[nodiscard]] std::string_view reason_of(Entry entry);

class PairingDesk {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PairingDesk(std::chrono::milliseconds lifetime) : lifetime_(lifetime) {}

  // Makes a new code live, replacing any other, and answers it.
  std::string offer(Clock::time_point now);
  // Judges an entered code against the live one, in constant time over the code's bytes.
  Entry present(std::string_view entered, Clock::time_point now);
  // For a phone already paired: a right, live code is used up; anything else changes nothing.
  bool use_if_right(std::string_view entered, Clock::time_point now);

 private:
  std::chrono::milliseconds lifetime_;
  std::mutex mutex_;
  std::optional<std::string> code_;
  Clock::time_point deadline_{};
  std::uint32_t wrong_ = 0;
};

}  // namespace qlm_net::remote::pairing
