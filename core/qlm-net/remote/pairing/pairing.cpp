/*
 * Makes one-time pairing codes, builds the link that carries one, and judges what a phone enters.
 * PairingDesk keeps one code at a time with its deadline and wrong-entry count under one mutex:
 * offer sets all three together, and the two checking methods normalise the entry before they lock
 * and compare. An empty code_ means that nothing can match until the next offer.
 */
#include "core/qlm-net/remote/pairing/pairing.h"

#include <fmt/format.h>
#include <sodium.h>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/signature.h"

namespace qlm_net::remote::pairing {

std::string code_from(std::uint64_t value) {
  std::string code;
  // Five bits pick one of 32 symbols, so 33 gives "1100000000".
  for (std::size_t i = 0; i < code_length; ++i) code += code_alphabet[(value >> (5 * i)) & 31];
  return code;
}

std::string normalize(std::string_view entered) {
  std::string out;
  for (char c : entered) {
    if (c == ' ' || c == '-') continue;
    // Raising case first lets l and o reach the replacements below: "o1l-2" becomes "0112".
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'I' || c == 'L') c = '1';
    if (c == 'O') c = '0';
    out += c;
  }
  return out;
}

std::string percent_encode(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += c;
    } else {
      // The cast keeps bytes above 7F from formatting as negative numbers; C3 becomes %C3.
      out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return out;
}

std::string qr_string(std::string_view host, std::span<const std::uint8_t, 32> public_key, std::string_view code,
                      std::string_view machine_name) {
  const std::string key =
      qlm_base::base64url_encode({reinterpret_cast<const char*>(public_key.data()), public_key.size()});
  return fmt::format("quillmere://pair?v=1&host={}&key={}&code={}&name={}", host, key, code,
                     percent_encode(machine_name));
}

std::uint32_t lan_address(std::span<const std::uint32_t> addresses) {
  const auto in = [](std::uint32_t address, std::uint32_t network, int bits) {
    return (address >> (32 - bits)) == (network >> (32 - bits));
  };
  for (const std::uint32_t a : addresses) {
    if (in(a, 0x0a000000, 8) || in(a, 0xac100000, 12) || in(a, 0xc0a80000, 16)) return a;
  }
  for (const std::uint32_t a : addresses) {
    if (!in(a, 0xa9fe0000, 16)) return a;
  }
  return addresses.empty() ? 0x7f000001 : addresses.front();
}

std::string dotted(std::uint32_t address) {
  return fmt::format("{}.{}.{}.{}", address >> 24, (address >> 16) & 0xff, (address >> 8) & 0xff, address & 0xff);
}

std::string_view reason_of(Entry entry) {
  switch (entry) {
    case Entry::right: return {};
    case Entry::wrong: return wrong_code_reason;
    case Entry::burned: return burned_reason;
    case Entry::expired_or_used: return expired_reason;
  }
  return expired_reason;
}

std::string PairingDesk::offer(Clock::time_point now) {
  // A repeated sodium_init returns 1, so only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("the random generator could not start");
  std::uint64_t value = 0;
  randombytes_buf(&value, sizeof value);
  const std::scoped_lock lock(mutex_);
  code_ = code_from(value);
  deadline_ = now + lifetime_;
  // Wrong entries against the previous code do not count towards the new one.
  wrong_ = 0;
  return *code_;
}

Entry PairingDesk::present(std::string_view entered, Clock::time_point now) {
  const std::string typed = normalize(entered);
  const std::scoped_lock lock(mutex_);
  // An entry exactly at the deadline still counts.
  if (!code_ || now > deadline_) {
    code_.reset();
    return Entry::expired_or_used;
  }
  if (qlm_base::equal_in_constant_time(typed, *code_)) {
    // Cleared under the same lock as the comparison, so two phones cannot both use one code.
    code_.reset();
    return Entry::right;
  }
  if (++wrong_ >= wrong_entries_allowed) {
    code_.reset();
    return Entry::burned;
  }
  return Entry::wrong;
}

bool PairingDesk::use_if_right(std::string_view entered, Clock::time_point now) {
  const std::string typed = normalize(entered);
  const std::scoped_lock lock(mutex_);
  // Unlike present, a miss here neither counts as a wrong entry nor clears an expired code.
  if (!code_ || now > deadline_) return false;
  if (!qlm_base::equal_in_constant_time(typed, *code_)) return false;
  code_.reset();
  return true;
}

}  // namespace qlm_net::remote::pairing
