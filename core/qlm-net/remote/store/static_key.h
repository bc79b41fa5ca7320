// The computer's long-term identity towards phones: one X25519 key pair. "static_key.json" in the
// phone store's folder holds its public half; the private half lies only in the desktop's secret
// store, under the computer's id, so no file of ours can give it away.
//
// Failures throw `StoreError`, of the kind corrupt for a key that exists but cannot be used (which is
// never replaced behind the paired phones' backs) or the keyring refusing or not answering in time.
#pragma once

#include <chrono>
#include <filesystem>

#include "core/qlm-net/remote/store/store.h"

namespace qlm_net::secrets {
class SecretStore;
}

namespace qlm_net::remote::store {

struct StaticKey {
  Key secret{};
  Key public_key{};
};

// The longest wait for the keyring, so that a slow Secret Service never holds up a start.
inline constexpr std::chrono::seconds keyring_wait{5};

// Reads the key, or makes and keeps one when "static_key.json" does not exist.
[[nodiscard]] StaticKey load_or_create_key(const std::filesystem::path& folder, secrets::SecretStore& secrets,
                                           std::chrono::milliseconds wait = keyring_wait);

}  // namespace qlm_net::remote::store
