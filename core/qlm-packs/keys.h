// The public keys that signed documents from the download host are checked against, and the
// refusal of a signed envelope or a translation list. Immutable once built; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/qlm-base/signature.h"

namespace qlm_packs {

class Keyring {
 public:
  struct Entry {
    std::string kid;
    qlm_base::Ed25519PublicKey key;
  };

  Keyring() = default;

  // One entry per pair, in order. A pair whose bytes are not a point of the curve is left out.
  [[nodiscard]] static Keyring from_public(const std::vector<std::pair<std::string, qlm_base::Ed25519PublicKey>>& pairs);
  // The keys of a build setting: "KID:KEY" pairs separated by commas, each key the unpadded base64url
  // of its 32 bytes. A pair that does not read is left out.
  [[nodiscard]] static Keyring from_setting(std::string_view setting);

  [[nodiscard]] bool empty() const { return entries_.empty(); }
  // The first entry with exactly this key id.
  [[nodiscard]] const Entry* find(std::string_view kid) const;
  [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// Whether 32 bytes are the compressed form of a point of Ed25519's curve.
[[nodiscard]] bool is_curve_point(const qlm_base::Ed25519PublicKey& key);

// Why a signed envelope or a translation list was refused. `what()` is the operator's sentence.
class CatalogueError : public std::runtime_error {
 public:
  enum class Kind { NotEnvelope, EnvelopeVersion, KeyNotTrusted, NotBase64url, BadSignature, NotPayload, PayloadFormat, Pack };

  [[nodiscard]] static CatalogueError not_envelope(std::string_view fault);
  [[nodiscard]] static CatalogueError envelope_version(std::uint32_t found);
  [[nodiscard]] static CatalogueError key_not_trusted(std::string_view kid);
  [[nodiscard]] static CatalogueError not_base64url(std::string_view member);
  [[nodiscard]] static CatalogueError bad_signature();
  [[nodiscard]] static CatalogueError not_payload(std::string_view fault);
  [[nodiscard]] static CatalogueError payload_format(std::uint32_t found);
  [[nodiscard]] static CatalogueError pack(std::string_view code, std::string_view reason);

  [[nodiscard]] Kind kind() const { return kind_; }

 private:
  CatalogueError(Kind kind, const std::string& sentence) : std::runtime_error(sentence), kind_(kind) {}
  Kind kind_;
};

}  // namespace qlm_packs
