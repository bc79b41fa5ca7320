// Secrets that must not lie on disk in the clear (a private key, a link's token), kept in the
// desktop's Secret Service through libsecret.
//
// Ownership and threads: a `SecretStore` owns one worker thread, on which every call to the Secret
// Service runs; its methods may be called from any thread, the main one included, and answer with
// a future. Making a store talks to nobody, so creating the core never waits for the desktop or
// prompts. The destructor cancels what is under way and joins the worker; futures still pending then
// get a `stopped` failure.
//
// The store never unlocks anything and never opens a prompt: with no Secret Service, no keyring or a
// locked one, the call fails with a sentence for the operator and nothing is stored.
#pragma once

#include <expected>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qlm_net::secrets {

// What an item is looked up by. Visible to `secret-tool search`; every item of ours also carries
// application=quillmere, which the store adds. Keys and values are UTF-8.
using Attributes = std::map<std::string, std::string>;

enum class SecretFailureKind {
  no_service,  // nobody answers for the Secret Service on the session bus, or there is no bus
  no_keyring,  // the service has no default keyring, and making one would need a prompt
  locked,      // the keyring, or the item, is locked
  failed,      // the service refused or failed the call
  stopped,     // the store was destroyed before the call ran
};

struct SecretFailure {
  SecretFailureKind kind;
  std::string sentence;
};

template <typename Value>
using SecretResult = std::future<std::expected<Value, SecretFailure>>;

class SecretStore {
 public:
  SecretStore();
  SecretStore(const SecretStore&) = delete;
  SecretStore& operator=(const SecretStore&) = delete;
  ~SecretStore();

  // Stores `secret` (any bytes) under the attributes in the default keyring, replacing the item that
  // has exactly these attributes. `label` is what a keyring manager shows.
  SecretResult<void> write(Attributes attributes, std::string label, std::string secret);

  // The secret of the item with these attributes, or nothing when there is none.
  SecretResult<std::optional<std::string>> read(Attributes attributes);

  // Removes the items with these attributes; answers whether there was one.
  SecretResult<bool> remove(Attributes attributes);

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

}  // namespace qlm_net::secrets
