/*
 * Builds the keyring and words the refusals of signed documents. A setting's text is split into
 * pairs by `from_setting`, which hands them to `from_public`, so both ways in end at the same
 * curve test, done with OpenSSL's big numbers. Pairs that fail are dropped without an error, so a
 * keyring may come out empty. The order of the pairs is kept and decides which of two equal key
 * ids `find` answers.
 */
#include "core/qlm-packs/keys.h"

#include <fmt/format.h>
#include <openssl/bn.h>

#include <algorithm>
#include <memory>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/text/text.h"

namespace qlm_packs {
namespace {

struct BnFree {
  void operator()(BIGNUM* number) const { BN_free(number); }
};
struct CtxFree {
  void operator()(BN_CTX* context) const { BN_CTX_free(context); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn number() { return Bn(BN_new()); }

// With a null pointer given, BN_dec2bn allocates the number itself; on failure the pointer stays
// null, which the caller must test.
Bn from_decimal(const char* digits) {
  BIGNUM* made = nullptr;
  BN_dec2bn(&made, digits);
  return Bn(made);
}

}  // namespace

// Decompression as RFC 8032 5.1.3 describes it: y below p, and (y² - 1) / (d·y² + 1) a square, with
// x = 0 taking no sign bit.
bool is_curve_point(const qlm_base::Ed25519PublicKey& key) {
  // The top bit of the last byte is the sign of x, not part of y, so it is taken out before y is
  // read. The bytes are then reversed because BN_bin2bn expects the most significant byte first.
  std::array<std::uint8_t, 32> little = key;
  const bool sign = (little[31] & 0x80) != 0;
  little[31] &= 0x7f;
  std::array<std::uint8_t, 32> big{};
  std::reverse_copy(little.begin(), little.end(), big.begin());

  const std::unique_ptr<BN_CTX, CtxFree> context(BN_CTX_new());
  const Bn p = from_decimal("57896044618658097711785492504343953926634992332820282019728792003956564819949");
  const Bn d = from_decimal("37095705934669439343138083508754565189542113879843219016388785533085940283555");
  Bn y(BN_bin2bn(big.data(), static_cast<int>(big.size()), nullptr));
  // p is 2^255 - 19, so 255 bits can still hold 19 values from p upwards. They are refused here;
  // otherwise p + 1 would be reduced to 1 and pass as a second form of the same y.
  if (!context || !p || !d || !y || BN_cmp(y.get(), p.get()) >= 0) return false;

  const Bn y2 = number(), u = number(), v = number(), x2 = number(), exponent = number(), one = number(), check = number();
  BN_one(one.get());
  BN_mod_sqr(y2.get(), y.get(), p.get(), context.get());
  BN_mod_sub(u.get(), y2.get(), one.get(), p.get(), context.get());
  BN_mod_mul(v.get(), d.get(), y2.get(), p.get(), context.get());
  BN_mod_add(v.get(), v.get(), one.get(), p.get(), context.get());
  // Division modulo p is multiplication by the inverse, so `x2` below becomes u / v, the square of
  // x.
  if (BN_mod_inverse(v.get(), v.get(), p.get(), context.get()) == nullptr) return false;
  BN_mod_mul(x2.get(), u.get(), v.get(), p.get(), context.get());
  // Zero must be settled before the power test, which would give 0 and refuse it. For y = 1, u is
  // 0 and so is x: the key passes with the sign bit clear and fails with it set.
  if (BN_is_zero(x2.get())) return !sign;
  // Euler's criterion: a square to the power (p - 1) / 2 is 1.
  BN_sub(exponent.get(), p.get(), one.get());
  // p is odd, so p - 1 is even and the shift halves it exactly. A number that is no square gives p
  // - 1 in the test below, not 1.
  BN_rshift1(exponent.get(), exponent.get());
  BN_mod_exp(check.get(), x2.get(), exponent.get(), p.get(), context.get());
  return BN_is_one(check.get());
}

Keyring Keyring::from_public(const std::vector<std::pair<std::string, qlm_base::Ed25519PublicKey>>& pairs) {
  Keyring keyring;
  for (const auto& [kid, key] : pairs) {
    if (is_curve_point(key)) keyring.entries_.push_back({kid, key});
  }
  return keyring;
}

Keyring Keyring::from_setting(std::string_view setting) {
  std::vector<std::pair<std::string, qlm_base::Ed25519PublicKey>> pairs;
  for (const std::string_view item : qlm_base::split(setting, ",")) {
    const std::string_view pair = qlm_base::trim(item);
    // Base64url has no colon, so the last one ends the key id: "a:b:KEY" has the id "a:b". A pair
    // with an empty id is skipped.
    const auto colon = pair.rfind(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    const auto bytes = qlm_base::base64url_decode(pair.substr(colon + 1));
    // The length must be tested before the copy, since `key` has room for exactly 32 bytes.
    if (!bytes || bytes->size() != 32) continue;
    qlm_base::Ed25519PublicKey key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    pairs.emplace_back(std::string(pair.substr(0, colon)), key);
  }
  return from_public(pairs);
}

// The pointer leads into this keyring's own vector, so it must not be used after the keyring is
// destroyed or assigned to.
const Keyring::Entry* Keyring::find(std::string_view kid) const {
  const auto found = std::ranges::find(entries_, kid, &Entry::kid);
  return found == entries_.end() ? nullptr : &*found;
}

CatalogueError CatalogueError::not_envelope(std::string_view fault) {
  return {Kind::NotEnvelope, fmt::format("not a catalogue envelope: {}", fault)};
}
CatalogueError CatalogueError::envelope_version(std::uint32_t found) {
  return {Kind::EnvelopeVersion, fmt::format("envelope version {}, this build reads {}", found, 1)};
}
CatalogueError CatalogueError::key_not_trusted(std::string_view kid) {
  return {Kind::KeyNotTrusted, fmt::format("signed with {}, a key this build does not trust", qlm_base::quote(kid))};
}
CatalogueError CatalogueError::not_base64url(std::string_view member) {
  return {Kind::NotBase64url, fmt::format("{} is not valid base64url", member)};
}
CatalogueError CatalogueError::bad_signature() { return {Kind::BadSignature, "the signature does not verify"}; }
CatalogueError CatalogueError::not_payload(std::string_view fault) {
  return {Kind::NotPayload, fmt::format("not a catalogue payload: {}", fault)};
}
CatalogueError CatalogueError::payload_format(std::uint32_t found) {
  return {Kind::PayloadFormat, fmt::format("catalogue format {}, this build reads {}", found, 1)};
}
CatalogueError CatalogueError::pack(std::string_view code, std::string_view reason) {
  return {Kind::Pack, fmt::format("pack {}: {}", qlm_base::quote(code), reason)};
}

}  // namespace qlm_packs
