// The signed envelope that the translation list and the demo manifest arrive in: a key id, the
// payload in base64url and an Ed25519 signature of the payload's bytes. Pure; any thread.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/qlm-packs/keys.h"

namespace qlm_packs::envelope {

struct Opened {
  std::string kid;
  std::string payload;
};

// The payload once its signature verifies under the keyring's key of that id.
[[nodiscard]] std::expected<Opened, CatalogueError> open(std::string_view bytes, const Keyring& keyring);

// An envelope of `payload` signed by `keys` under `kid`: for tools and tests that play the host.
[[nodiscard]] std::string seal(std::string_view kid, std::string_view payload, const qlm_base::Ed25519KeyPair& keys);

}  // namespace qlm_packs::envelope
