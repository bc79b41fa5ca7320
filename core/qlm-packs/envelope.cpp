/*
 * Wraps a payload and its Ed25519 signature in a small JSON object, and unwraps it again once the
 * signature verifies. open finds the public key by the key id in the envelope, decodes both
 * base64url fields and hands out the payload last, after verification. seal does the reverse with
 * a key pair.
 */
#include "core/qlm-packs/envelope.h"

#include <algorithm>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/json/json_record.h"

namespace qlm_packs::envelope {
namespace {

struct Envelope {
  std::uint32_t v = 0;
  std::string kid;
  std::string payload;
  std::string sig;
};

}  // namespace
}  // namespace qlm_packs::envelope

template <>
struct qlm_base::JsonRecord<qlm_packs::envelope::Envelope> {
  using E = qlm_packs::envelope::Envelope;
  static constexpr std::string_view name = "Envelope";
  static constexpr std::tuple fields{required("v", &E::v), required("kid", &E::kid), required("payload", &E::payload),
                                     required("sig", &E::sig)};
};

namespace qlm_packs::envelope {

std::expected<Opened, CatalogueError> open(std::string_view bytes, const Keyring& keyring) {
  auto read = qlm_base::parse_json_as<Envelope>(bytes);
  if (!read) return std::unexpected(CatalogueError::not_envelope(read.error()));
  if (read->v != 1) return std::unexpected(CatalogueError::envelope_version(read->v));
  const Keyring::Entry* entry = keyring.find(read->kid);
  // The key id is not covered by the signature; it merely chooses a key. An id the keyring does
  // not hold ends here, before anything is decoded.
  if (entry == nullptr) return std::unexpected(CatalogueError::key_not_trusted(read->kid));
  auto payload = qlm_base::base64url_decode(read->payload);
  if (!payload) return std::unexpected(CatalogueError::not_base64url("payload"));
  const auto sig = qlm_base::base64url_decode(read->sig);
  // The length is tested before the copy below, because the signature's array has a fixed size and
  // a longer text would run past its end.
  if (!sig || sig->size() != 64) return std::unexpected(CatalogueError::not_base64url("sig"));
  qlm_base::Ed25519Signature signature{};
  std::copy(sig->begin(), sig->end(), signature.begin());
  // The signature covers the decoded bytes, not their base64url text, which is also what seal
  // signs.
  if (!qlm_base::ed25519_verify_strict(entry->key, *payload, signature)) {
    return std::unexpected(CatalogueError::bad_signature());
  }
  return Opened{std::move(read->kid), std::move(*payload)};
}

std::string seal(std::string_view kid, std::string_view payload, const qlm_base::Ed25519KeyPair& keys) {
  const auto signature = qlm_base::ed25519_sign(keys, payload);
  qlm_base::Json json = qlm_base::Json::object();
  json["v"] = 1;
  json["kid"] = std::string(kid);
  json["payload"] = qlm_base::base64url_encode(payload);
  json["sig"] = qlm_base::base64url_encode(
      std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
  return qlm_base::to_json_text(json);
}

}  // namespace qlm_packs::envelope
