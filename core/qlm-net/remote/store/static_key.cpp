/*
 * Loads the computer's key pair or creates it on the first start, keeping the public half in a
 * file and the private half in the keyring. The file decides the path: without one a pair is
 * generated; with one its public key leads to the keyring entry, and the two halves are checked
 * against each other before use. Keyring calls return futures, which are waited on here with a
 * limit.
 */
#include "core/qlm-net/remote/store/static_key.h"

#include <fmt/format.h>

#include "core/qlm-base/files.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-net/remote/noise/noise.h"
#include "core/qlm-net/secrets/secret_store.h"

namespace qlm_net::remote::store {
namespace fs = std::filesystem;
using qlm_base::ErrorKind;
using qlm_base::Json;

namespace {

constexpr std::string_view key_file_name = "static_key.json";
constexpr std::size_t max_key_file_bytes = 64 * 1024;

[[noreturn]] void key_corrupt(const std::string& sentence) { throw StoreError(ErrorKind::corrupt, sentence); }

// Writing and reading both look the secret up by these attributes, so changing them would leave
// secrets already stored unfound.
secrets::Attributes attributes_of(const Key& public_key) {
  return {{"kind", "remote-static-key"}, {"computer", fingerprint(public_key)}};
}

template <typename Value>
Value waited(secrets::SecretResult<Value> result, std::chrono::milliseconds wait) {
  // The limit applies to one keyring call; running out of time ends the load just as a refusal
  // does.
  if (result.wait_for(wait) != std::future_status::ready) key_corrupt("the keyring did not answer in time");
  auto answer = result.get();
  if (!answer) key_corrupt(answer.error().sentence);
  // A write has no value to hand back, so for void the function ends here.
  if constexpr (!std::is_void_v<Value>) return std::move(*answer);
}

// Returns only once the keyring has confirmed the write, which lets callers write the key file
// straight after it.
void keep_secret(secrets::SecretStore& secrets, const StaticKey& key, std::chrono::milliseconds wait) {
  waited(secrets.write(attributes_of(key.public_key), "Quillmere phone remote key", key_text(key.secret)), wait);
}

void write_key_file(const fs::path& folder, const Key& public_key) {
  Json file = Json::object();
  file["v"] = 1;
  file["public"] = key_text(public_key);
  write_atomically(folder / key_file_name, qlm_base::to_pretty_json_text(file));
}

// Derives the public half again from the secret, so a mismatched pair is refused here and not
// later in a handshake with a phone.
StaticKey checked(const Key& secret, const Key& public_key) {
  const auto pair = noise::KeyPair::from_secret(secret);
  if (pair.public_key != public_key)
    key_corrupt("the remote key in the keyring does not match its public half");
  return {.secret = secret, .public_key = public_key};
}

}  // namespace

StaticKey load_or_create_key(const fs::path& folder, secrets::SecretStore& secrets, std::chrono::milliseconds wait) {
  const fs::path path = folder / key_file_name;
  const auto info = qlm_base::file_info(path);
  if (!info) {
    const auto pair = noise::KeyPair::generate();
    const StaticKey key{.secret = pair.secret, .public_key = pair.public_key};
    // The secret first: a key file whose private half went nowhere would be an identity lost.
    keep_secret(secrets, key, wait);
    write_key_file(folder, key.public_key);
    return key;
  }
  // The size is checked before reading, so an oversized file is never loaded into memory.
  if (info->size > max_key_file_bytes) key_corrupt("the remote key file does not parse");
  const auto parsed = qlm_base::parse_json(qlm_base::read_file(path));
  if (!parsed || !parsed->is_object()) key_corrupt("the remote key file does not parse");
  if (qlm_base::as_u64(qlm_base::member(*parsed, "v")) != 1)
    key_corrupt("the remote key file is of an unknown version");
  const Json& public_text = qlm_base::member(*parsed, "public");
  if (!public_text.is_string()) key_corrupt("the remote key file does not parse");
  const Key public_key = decode_key(public_text.get<std::string>());

  // A file that still holds its private half moves it into the keyring and forgets it.
  const Json& private_text = qlm_base::member(*parsed, "private");
  if (private_text.is_string()) {
    const StaticKey key = checked(decode_key(private_text.get<std::string>()), public_key);
    // The keyring comes first here too: if it fails, the exception leaves the file untouched with
    // its private half, and the next start can try the move again.
    keep_secret(secrets, key, wait);
    write_key_file(folder, key.public_key);
    return key;
  }
  const auto stored = waited(secrets.read(attributes_of(public_key)), wait);
  // The keyring answered but holds no such entry, unlike a refusal or a timeout, which `waited`
  // has already thrown for.
  if (!stored) key_corrupt("the private half of the remote key is not in the keyring");
  return checked(decode_key(*stored), public_key);
}

}  // namespace qlm_net::remote::store
