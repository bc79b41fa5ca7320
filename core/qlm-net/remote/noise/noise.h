// The Noise IK handshake and its transport ciphers for the phone remote, over X25519,
// ChaCha20-Poly1305 (IETF) and SHA-256. The phone initiates, knowing the computer's static key; the
// computer responds. Values of one session: a thread at a time. Failures throw `NoiseError`; a
// message that does not decrypt is a plain "no", not an exception.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-base/error.h"

namespace qlm_net::remote::noise {

using Key = std::array<std::uint8_t, 32>;

inline constexpr std::string_view protocol_name = "Noise_IK_25519_ChaChaPoly_SHA256";
// Both ends mix these bytes in; a phone that speaks another version fails at its first message.
inline constexpr std::string_view prologue = "quillmere remote v1";
// The largest Noise message, handshake or transport.
inline constexpr std::size_t max_message = 65535;
inline constexpr std::size_t tag_size = 16;
// The largest plaintext of one transport message.
inline constexpr std::size_t max_frame = max_message - tag_size;

class NoiseError : public qlm_base::Error {
 public:
  explicit NoiseError(const std::string& sentence) : Error(qlm_base::ErrorKind::internal, sentence) {}
};

struct KeyPair {
  Key secret{};
  Key public_key{};

  [[nodiscard]] static KeyPair generate();
  [[nodiscard]] static KeyPair from_secret(const Key& secret);
};

// The primitives, exposed for their published test vectors.
// X25519; none when the result is all zeros (a low-order point).
[[nodiscard]] std::optional<Key> dh(const Key& secret, const Key& public_key);
[[nodiscard]] Key hmac_sha256(std::string_view key, std::string_view data);
// ChaCha20-Poly1305 with a 96-bit nonce of 4 zero bytes and the counter little-endian.
[[nodiscard]] std::string aead_encrypt(const Key& key, std::string_view nonce12, std::string_view ad,
                                       std::string_view plaintext);
[[nodiscard]] std::optional<std::string> aead_decrypt(const Key& key, std::string_view nonce12, std::string_view ad,
                                                      std::string_view ciphertext);

// One direction of a session: a key and the next nonce, counted from 0 and never reused.
class CipherState {
 public:
  CipherState() = default;
  explicit CipherState(const Key& key) : key_(key), has_key_(true) {}

  // Without a key, plaintext passes unchanged.
  [[nodiscard]] std::string encrypt(std::string_view ad, std::string_view plaintext);
  // None when it does not decrypt under the next nonce; the nonce moves on only on success.
  [[nodiscard]] std::optional<std::string> decrypt(std::string_view ad, std::string_view ciphertext);
  // Encrypts, with no associated data, the plaintext that fills `message` but for its last
  // `tag_size` bytes, and writes the tag there: the same message as `encrypt`, without a copy.
  void encrypt_in_place(std::string& message);

 private:
  [[nodiscard]] std::string nonce() const;

  Key key_{};
  bool has_key_ = false;
  std::uint64_t nonce_ = 0;
};

// Both directions once the handshake is done.
struct Transport {
  CipherState send;
  CipherState receive;

  // Throws NoiseError for a frame over `max_frame`.
  [[nodiscard]] std::string encrypt(std::string_view frame);
  // The message of the frame made of `kind` and then `body`, built and encrypted in one buffer:
  // what `encrypt` gives for that frame, without making the frame first.
  [[nodiscard]] std::string encrypt_frame(std::uint8_t kind, std::string_view body);
  // None for a message under a tag's length, over `max_message`, or that does not decrypt.
  [[nodiscard]] std::optional<std::string> decrypt(std::string_view message);
};

class Handshake {
 public:
  // The phone's side: its own static key and the computer's.
  [[nodiscard]] static Handshake initiator(const KeyPair& local, const Key& remote_static,
                                           std::string_view prologue_bytes = prologue,
                                           std::optional<KeyPair> ephemeral = std::nullopt);
  // The computer's side. A fixed ephemeral key is for tests only.
  [[nodiscard]] static Handshake responder(const KeyPair& local, std::string_view prologue_bytes = prologue,
                                           std::optional<KeyPair> ephemeral = std::nullopt);

  // The next message of this side, carrying `payload`. Throws NoiseError out of turn or when a key
  // agreement fails.
  [[nodiscard]] std::string write_message(std::string_view payload);
  // The payload of the other side's next message, or none when it is not a message of this
  // handshake (a wrong key or prologue, garbage, a bad length). A failed read ends the handshake.
  [[nodiscard]] std::optional<std::string> read_message(std::string_view message);

  [[nodiscard]] bool finished() const { return step_ == 2; }
  // The other side's static key, known to the responder once message 1 is read.
  [[nodiscard]] const std::optional<Key>& remote_static() const { return remote_static_; }
  // The transport ciphers; only once finished.
  [[nodiscard]] Transport split() const;

 private:
  Handshake(bool initiator, const KeyPair& local, std::string_view prologue_bytes, std::optional<KeyPair> ephemeral);

  void mix_hash(std::string_view data);
  void mix_key(std::string_view input);
  [[nodiscard]] bool mix_dh(const Key& secret, const Key& public_key);
  [[nodiscard]] std::string encrypt_and_hash(std::string_view plaintext);
  [[nodiscard]] std::optional<std::string> decrypt_and_hash(std::string_view ciphertext);

  bool initiator_;
  KeyPair local_;
  std::optional<KeyPair> ephemeral_;
  std::optional<Key> remote_static_;
  std::optional<Key> remote_ephemeral_;
  Key chaining_{};
  Key hash_{};
  CipherState cipher_;
  int step_ = 0;  // messages done; -1 once a read has failed
};

}  // namespace qlm_net::remote::noise
