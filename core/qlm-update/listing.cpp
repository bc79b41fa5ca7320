/*
 * Turns the bytes of a listing into a checked release, and orders versions. The outer JSON holds
 * the payload as a string beside its signature; the key is decoded and tested, the signature is
 * verified over that string, and only then is the string parsed as a release and its fields
 * checked. Each stage has its own error kind, so a damaged key is told apart from a bad signature.
 * Version parsing serves both the field check and the beta test.
 */
#include "core/qlm-update/listing.h"

#include <fmt/core.h>
#include <sodium.h>

#include <charconv>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/json/json_record.h"
#include "core/qlm-base/signature.h"
#include "core/qlm-base/text/text.h"

namespace qlm_update {
namespace {

// The payload stays text and not a nested object, so the bytes that were signed are the very bytes
// verified and then parsed.
struct Listing {
  std::string payload;
  std::string signature;
};

// Takes ASCII digits only, with no sign or space, and only a value that fits 64 bits. "007" gives
// 7; "", "+1" and "18446744073709551616" give nothing.
std::optional<std::uint64_t> digits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The version quoted as a JSON string would be, so that stray bytes show.
std::string quoted_version(std::string_view text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      out += fmt::format("\\u{{{:x}}}", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + '"';
}

}  // namespace
}  // namespace qlm_update

template <>
struct qlm_base::JsonRecord<qlm_update::Listing> {
  static constexpr std::string_view name = "Listing";
  static constexpr std::tuple fields{required("payload", &qlm_update::Listing::payload),
                                     required("signature", &qlm_update::Listing::signature)};
};

template <>
struct qlm_base::JsonRecord<qlm_update::Release> {
  using R = qlm_update::Release;
  static constexpr std::string_view name = "Release";
  // `notes` alone may be absent; a payload without one of the others doesn't read as a release.
  static constexpr std::tuple fields{
      required("version", &R::version), required("url", &R::url),
      required("bytes", &R::bytes),     required("size", &R::size),
      required("sha256", &R::sha256),   required("published_at", &R::published_at),
      defaulted("notes", &R::notes)};
};

namespace qlm_update {

std::optional<Version> Version::parse(std::string_view text) {
  Version version;
  std::string_view core = text;
  // Splits at the first hyphen: "1.4.0-beta.2" gives the core "1.4.0" and beta number 2.
  // "1.4.0-rc.1" fails on the word, and "1.4.0-beta." on the empty number.
  if (const auto hyphen = text.find('-'); hyphen != std::string_view::npos) {
    constexpr std::string_view beta = "beta.";
    const std::string_view rest = text.substr(hyphen + 1);
    if (!rest.starts_with(beta)) return std::nullopt;
    version.pre = digits(rest.substr(beta.size()));
    if (!version.pre) return std::nullopt;
    core = text.substr(0, hyphen);
  }
  const auto parts = qlm_base::split(core, ".");
  if (parts.size() != 3) return std::nullopt;
  std::uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto number = digits(parts[i]);
    if (!number) return std::nullopt;
    *fields[i] = *number;
  }
  return version;
}

std::strong_ordering operator<=>(const Version& a, const Version& b) {
  // The three numbers decide first, so 1.3.1-beta.1 is newer than 1.3.0. Only when they are equal
  // does the beta part count, which puts 1.3.0-beta.9 before 1.3.0.
  if (const auto order = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
      order != 0) {
    return order;
  }
  if (a.pre.has_value() != b.pre.has_value()) {
    return a.pre.has_value() ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  // Both sides agree on having a beta number by now, so testing one is enough before both are
  // dereferenced.
  if (!a.pre) return std::strong_ordering::equal;
  return *a.pre <=> *b.pre;
}

// A text that isn't a version answers false, the same as a full release.
bool is_beta(std::string_view version) {
  const auto parsed = Version::parse(version);
  return parsed && parsed->is_beta();
}

std::string ListingError::text() const {
  switch (kind) {
    case Kind::unreadable: return "the update listing isn't readable";
    case Kind::key_damaged: return "this build's update key is damaged";
    case Kind::not_signed: return "the update listing isn't signed by Quillmere";
    case Kind::wrong: return "the update listing is wrong: " + detail;
  }
  return {};
}

namespace listing {

std::expected<Release, ListingError> verify(std::string_view bytes, std::string_view key_text) {
  using Kind = ListingError::Kind;
  const auto read = qlm_base::parse_json_as<Listing>(bytes);
  if (!read) return std::unexpected(ListingError{Kind::unreadable, {}});

  // Trimmed first, so a line break after the key does no harm. The length is checked before the
  // copy, which fills a fixed array.
  const auto key = qlm_base::base64_decode(qlm_base::trim(key_text));
  qlm_base::Ed25519PublicKey public_key{};
  if (!key || key->size() != public_key.size()) return std::unexpected(ListingError{Kind::key_damaged, {}});
  std::copy(key->begin(), key->end(), reinterpret_cast<char*>(public_key.data()));
  // A key that is no point of the curve (or of small order) could never verify: that is the build's
  // fault, not the listing's.
  if (crypto_core_ed25519_is_valid_point(public_key.data()) != 1)
    return std::unexpected(ListingError{Kind::key_damaged, {}});

  // A signature that can't be decoded or has the wrong length is reported as not signed, just like
  // one that fails verification.
  const auto signature = qlm_base::base64_decode(qlm_base::trim(read->signature));
  qlm_base::Ed25519Signature signature_bytes{};
  if (!signature || signature->size() != signature_bytes.size()) {
    return std::unexpected(ListingError{Kind::not_signed, {}});
  }
  std::copy(signature->begin(), signature->end(), reinterpret_cast<char*>(signature_bytes.data()));
  if (!qlm_base::ed25519_verify_strict(public_key, read->payload, signature_bytes)) {
    return std::unexpected(ListingError{Kind::not_signed, {}});
  }

  auto release = qlm_base::parse_json_as<Release>(read->payload);
  if (!release) return std::unexpected(ListingError{Kind::wrong, release.error()});
  // A valid signature proves who wrote the payload, not that its values make sense, so the fields
  // are still checked.
  if (auto fault = check(*release)) return std::unexpected(ListingError{Kind::wrong, std::move(*fault)});
  return std::move(*release);
}

std::optional<std::string> check(const Release& release) {
  if (!Version::parse(release.version)) return quoted_version(release.version) + " isn't a version";
  // The limit itself is allowed: 4,294,967,296 bytes pass and one more is refused.
  if (release.bytes == 0 || release.bytes > max_release_bytes) {
    return fmt::format("{} bytes isn't a release", release.bytes);
  }
  // Letter case matters because `verify_file` compares this text directly with the digest it
  // computes.
  const bool hex_digits = release.sha256.size() == 64 && std::ranges::all_of(release.sha256, [](char c) {
                            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                          });
  if (!hex_digits) return "the checksum isn't 64 lowercase hex digits";
  // Only an empty address is refused here; which schemes are accepted is decided in `fetch::open`.
  if (release.url.empty()) return "no address";
  return std::nullopt;
}

// Writes through the same field table that `verify` reads with, so the names agree on both sides.
// The signature has to cover this exact text.
std::string payload_of(const Release& release) {
  return qlm_base::to_json_text(qlm_base::write_json(release));
}

}  // namespace listing
}  // namespace qlm_update
