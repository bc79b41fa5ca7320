// The signed release listing and the version order. The maker publishes, for each channel, a small
// JSON document naming one release (its version, where its tarball is, its size and SHA-256, when it
// came out and its notes), signed with the maker's Ed25519 key. Nothing here touches the network, the
// disk or a lock. Pure functions; any thread.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>


namespace qlm_update {

// MAJOR.MINOR.PATCH, optionally followed by "-beta." and a beta number; nothing else.
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  // Present for a beta.
  std::optional<std::uint64_t> pre;

  [[nodiscard]] static std::optional<Version> parse(std::string_view text);
  [[nodiscard]] bool is_beta() const { return pre.has_value(); }

  // A release is newer than its betas; betas compare by their numbers. "01.3.00" equals "1.3.0".
  friend std::strong_ordering operator<=>(const Version& a, const Version& b);
  friend bool operator==(const Version& a, const Version& b) { return (a <=> b) == 0; }
};

// Whether a version text reads as a beta.
[[nodiscard]] bool is_beta(std::string_view version);

// The release that a listing names.
struct Release {
  std::string version;
  std::string url;
  std::uint64_t bytes = 0;
  std::string size;  // the listing's own words for the size, shown as they are
  std::string sha256;
  std::int64_t published_at = 0;
  std::string notes;

  friend bool operator==(const Release&, const Release&) = default;
};

// The largest installer a listing may name.
inline constexpr std::uint64_t max_release_bytes = std::uint64_t{1} << 32;

struct ListingError {
  enum class Kind { unreadable, key_damaged, not_signed, wrong };
  Kind kind;
  std::string detail;  // for `wrong`

  // The fixed words of each kind, as the operator reads them.
  [[nodiscard]] std::string text() const;
};

namespace listing {

// Reads the listing, proves it with `key` (the standard base64 of a 32-byte Ed25519 public key) by
// strict verification, and only then reads and checks the release from the signed text.
[[nodiscard]] std::expected<Release, ListingError> verify(std::string_view listing, std::string_view key);

// What is wrong with a release that reads, if anything.
[[nodiscard]] std::optional<std::string> check(const Release& release);

// The payload text and its listing, for the maker's release tool and for tests that play the maker.
[[nodiscard]] std::string payload_of(const Release& release);

}  // namespace listing
}  // namespace qlm_update
