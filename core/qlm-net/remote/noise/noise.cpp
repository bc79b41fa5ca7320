/*
 * Runs the Noise IK handshake and the encrypted messages after it on libsodium. The initiator
 * knows the responder's static key beforehand and writes the first message; the responder reads it
 * and answers, and once that is read both sides split into a Transport with one key for each
 * direction. Both must feed the same bytes and shared secrets, in the same order, into the running
 * hash and chaining key, or the next decryption fails. Misuse by the caller throws NoiseError,
 * while bad input from the peer gives no value.
 */
#include "core/qlm-net/remote/noise/noise.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace qlm_net::remote::noise {
namespace {

constexpr std::size_t key_size = 32;

// libsodium must be initialised before its other functions are used. The static runs this once,
// even with several threads, and a library already started counts as ready.
void ensure_sodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw NoiseError("the cryptography library could not start");
}

const unsigned char* bytes_of(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// A view into the key's own bytes, so the key must outlive it.
std::string_view as_view(const Key& key) { return {reinterpret_cast<const char*>(key.data()), key.size()}; }

// Shorter input leaves zeros at the end and longer input is cut; the callers here pass exactly 32
// bytes.
Key key_from(std::string_view bytes) {
  Key key{};
  std::memcpy(key.data(), bytes.data(), std::min(bytes.size(), key.size()));
  return key;
}

// Hashes the two parts as if joined, without building the joined string.
Key sha256(std::string_view a, std::string_view b) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  crypto_hash_sha256_update(&state, bytes_of(a), a.size());
  crypto_hash_sha256_update(&state, bytes_of(b), b.size());
  Key out;
  crypto_hash_sha256_final(&state, out.data());
  return out;
}

// HKDF as Noise defines it, with two outputs.
std::pair<Key, Key> hkdf(const Key& chaining, std::string_view input) {
  const Key temp = hmac_sha256(as_view(chaining), input);
  const Key first = hmac_sha256(as_view(temp), std::string_view("\x01", 1));
  // The second output covers the first followed by the byte 2, as HKDF chains its blocks.
  std::string second_input(as_view(first));
  second_input += '\x02';
  return {first, hmac_sha256(as_view(temp), second_input)};
}

}  // namespace

KeyPair KeyPair::generate() {
  ensure_sodium();
  KeyPair pair;
  randombytes_buf(pair.secret.data(), pair.secret.size());
  crypto_scalarmult_base(pair.public_key.data(), pair.secret.data());
  return pair;
}

// The public half is computed rather than taken from the caller, so the two halves always match.
KeyPair KeyPair::from_secret(const Key& secret) {
  ensure_sodium();
  KeyPair pair{.secret = secret};
  crypto_scalarmult_base(pair.public_key.data(), pair.secret.data());
  return pair;
}

std::optional<Key> dh(const Key& secret, const Key& public_key) {
  ensure_sodium();
  Key shared;
  // libsodium reports failure when the result is all zeros, which some malformed public keys
  // produce; such a secret must not be used.
  if (crypto_scalarmult(shared.data(), secret.data(), public_key.data()) != 0) return std::nullopt;
  return shared;
}

Key hmac_sha256(std::string_view key, std::string_view data) {
  ensure_sodium();
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, bytes_of(key), key.size());
  crypto_auth_hmacsha256_update(&state, bytes_of(data), data.size());
  Key out;
  crypto_auth_hmacsha256_final(&state, out.data());
  return out;
}

// The result is the ciphertext followed by its tag. The nonce must be 12 bytes long, since the
// library reads that many whatever the view's size.
std::string aead_encrypt(const Key& key, std::string_view nonce12, std::string_view ad, std::string_view plaintext) {
  ensure_sodium();
  std::string out(plaintext.size() + tag_size, '\0');
  unsigned long long written = 0;
  crypto_aead_chacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(out.data()), &written,
                                            bytes_of(plaintext), plaintext.size(), bytes_of(ad), ad.size(), nullptr,
                                            bytes_of(nonce12), key.data());
  out.resize(written);
  return out;
}

std::optional<std::string> aead_decrypt(const Key& key, std::string_view nonce12, std::string_view ad,
                                        std::string_view ciphertext) {
  ensure_sodium();
  // Without this check the subtraction below would wrap round to a huge size.
  if (ciphertext.size() < tag_size) return std::nullopt;
  std::string out(ciphertext.size() - tag_size, '\0');
  unsigned long long written = 0;
  if (crypto_aead_chacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(out.data()), &written, nullptr,
                                                bytes_of(ciphertext), ciphertext.size(), bytes_of(ad), ad.size(),
                                                bytes_of(nonce12), key.data()) != 0) {
    // The tag did not match the key, nonce, associated data and ciphertext, so no plaintext is
    // given out.
    return std::nullopt;
  }
  out.resize(written);
  return out;
}

// Four zero bytes, then the counter with its lowest byte first: 258 gives 2 in byte 4 and 1 in
// byte 5.
std::string CipherState::nonce() const {
  std::string bytes(12, '\0');
  for (int i = 0; i < 8; ++i) bytes[4 + i] = static_cast<char>((nonce_ >> (8 * i)) & 0xff);
  return bytes;
}

std::string CipherState::encrypt(std::string_view ad, std::string_view plaintext) {
  // Before the first mix_key there is no key, and the text passes through as it is.
  if (!has_key_) return std::string(plaintext);
  // The last nonce is Noise's own reserve; a session never comes near it.
  if (nonce_ == UINT64_MAX) throw NoiseError("the session has used every nonce");
  std::string out = aead_encrypt(key_, nonce(), ad, plaintext);
  // One key must never encrypt two messages under the same nonce, so the counter moves on with
  // each.
  ++nonce_;
  return out;
}

// The caller leaves room for the tag at the end of the message. With no key that room is cut off
// again, which gives the same result as encrypt with empty associated data.
void CipherState::encrypt_in_place(std::string& message) {
  if (message.size() < tag_size) throw NoiseError("a message has no room for its tag");
  const std::size_t length = message.size() - tag_size;
  if (!has_key_) {
    message.resize(length);
    return;
  }
  if (nonce_ == UINT64_MAX) throw NoiseError("the session has used every nonce");
  ensure_sodium();
  auto* bytes = reinterpret_cast<unsigned char*>(message.data());
  const std::string nonce12 = nonce();
  // The library encrypts in place when the ciphertext and the plaintext are the same bytes.
  crypto_aead_chacha20poly1305_ietf_encrypt_detached(bytes, bytes + length, nullptr, bytes, length, nullptr, 0,
                                                     nullptr, bytes_of(nonce12), key_.data());
  ++nonce_;
}

std::optional<std::string> CipherState::decrypt(std::string_view ad, std::string_view ciphertext) {
  if (!has_key_) return std::string(ciphertext);
  if (nonce_ == UINT64_MAX) return std::nullopt;
  auto out = aead_decrypt(key_, nonce(), ad, ciphertext);
  // The counter moves only on success, so a message that fails its check leaves it in step with
  // the sender's. The nonce is not sent, so messages must be read in the order they were written.
  if (out) ++nonce_;
  return out;
}

std::string Transport::encrypt(std::string_view frame) {
  if (frame.size() > max_frame) throw NoiseError("a frame is too large for one message");
  return send.encrypt({}, frame);
}

std::string Transport::encrypt_frame(std::uint8_t kind, std::string_view body) {
  // The kind byte counts towards the frame, so a body of exactly max_frame is already one too
  // many.
  if (body.size() >= max_frame) throw NoiseError("a frame is too large for one message");
  // The layout is kind, body, tag: a body of 10 bytes makes a message of 1 + 10 + 16 = 27.
  const std::size_t length = 1 + body.size() + tag_size;
  std::string message;
  message.resize_and_overwrite(length, [&](char* out, std::size_t) {
    out[0] = static_cast<char>(kind);
    std::memcpy(out + 1, body.data(), body.size());
    return length;
  });
  send.encrypt_in_place(message);
  return message;
}

std::optional<std::string> Transport::decrypt(std::string_view message) {
  // Sizes that cannot be valid are turned away before the cipher, and its counter, are touched.
  if (message.size() < tag_size || message.size() > max_message) return std::nullopt;
  return receive.decrypt({}, message);
}

// An ephemeral pair given here is used as it stands; otherwise write_message makes one. The
// prologue is never sent, but both sides must pass the same bytes to end up with the same hash.
Handshake::Handshake(bool initiator, const KeyPair& local, std::string_view prologue_bytes,
                     std::optional<KeyPair> ephemeral)
    : initiator_(initiator), local_(local), ephemeral_(std::move(ephemeral)) {
  static_assert(protocol_name.size() == key_size, "the name fills the hash exactly, with no padding or digest");
  hash_ = key_from(protocol_name);
  chaining_ = hash_;
  mix_hash(prologue_bytes);
}

Handshake Handshake::initiator(const KeyPair& local, const Key& remote_static, std::string_view prologue_bytes,
                               std::optional<KeyPair> ephemeral) {
  Handshake state(true, local, prologue_bytes, std::move(ephemeral));
  state.remote_static_ = remote_static;
  // The responder mixes in its own public key at this same point, so the two hashes agree before
  // anything is sent.
  state.mix_hash(as_view(remote_static));  // <- s
  return state;
}

Handshake Handshake::responder(const KeyPair& local, std::string_view prologue_bytes,
                               std::optional<KeyPair> ephemeral) {
  Handshake state(false, local, prologue_bytes, std::move(ephemeral));
  state.mix_hash(as_view(local.public_key));  // <- s
  return state;
}

void Handshake::mix_hash(std::string_view data) { hash_ = sha256(as_view(hash_), data); }

// Replaces the chaining key and the cipher together, so each shared secret affects every key that
// follows.
void Handshake::mix_key(std::string_view input) {
  const auto [chaining, key] = hkdf(chaining_, input);
  chaining_ = chaining;
  cipher_ = CipherState(key);
}

// On false nothing has been mixed in, and the callers give up the handshake.
bool Handshake::mix_dh(const Key& secret, const Key& public_key) {
  const auto shared = dh(secret, public_key);
  if (!shared) return false;
  mix_key(as_view(*shared));
  return true;
}

std::string Handshake::encrypt_and_hash(std::string_view plaintext) {
  // The hash so far is the associated data, which ties this ciphertext to everything before it.
  // The ciphertext is mixed in afterwards, being what the reader can hash too.
  std::string ciphertext = cipher_.encrypt(as_view(hash_), plaintext);
  mix_hash(ciphertext);
  return ciphertext;
}

std::optional<std::string> Handshake::decrypt_and_hash(std::string_view ciphertext) {
  auto plaintext = cipher_.decrypt(as_view(hash_), ciphertext);
  // Must follow the decryption, which needs the hash as it was before this ciphertext.
  if (plaintext) mix_hash(ciphertext);
  return plaintext;
}

std::string Handshake::write_message(std::string_view payload) {
  // The initiator writes at step 0 and the responder at step 1. By then the responder has read the
  // first message, which set the remote keys used below.
  const bool my_turn = (initiator_ && step_ == 0) || (!initiator_ && step_ == 1);
  if (!my_turn) throw NoiseError("a handshake message was written out of turn");
  if (!ephemeral_) ephemeral_ = KeyPair::generate();
  std::string message(as_view(ephemeral_->public_key));
  mix_hash(as_view(ephemeral_->public_key));  // e
  if (initiator_) {
    // This first secret gives the cipher its key, so the static key that follows travels
    // encrypted.
    if (!mix_dh(ephemeral_->secret, *remote_static_)) throw NoiseError("the computer's key is not usable");  // es
    message += encrypt_and_hash(as_view(local_.public_key));                                                  // s
    if (!mix_dh(local_.secret, *remote_static_)) throw NoiseError("the computer's key is not usable");      // ss
  } else {
    if (!mix_dh(ephemeral_->secret, *remote_ephemeral_)) throw NoiseError("the phone's key is not usable");  // ee
    // This is the responder's own half of se: its ephemeral secret with the phone's static key.
    // The reader reaches the same value from its static secret and this ephemeral key.
    if (!mix_dh(ephemeral_->secret, *remote_static_)) throw NoiseError("the phone's key is not usable");     // se
  }
  message += encrypt_and_hash(payload);
  if (message.size() > max_message) throw NoiseError("a handshake message is too large");
  ++step_;
  return message;
}

std::optional<std::string> Handshake::read_message(std::string_view message) {
  const bool their_turn = (!initiator_ && step_ == 0) || (initiator_ && step_ == 1);
  if (!their_turn || message.size() > max_message) {
    // No turn matches -1, so after any failure this handshake can neither read nor write again.
    step_ = -1;
    return std::nullopt;
  }
  const auto fail = [&] {
    step_ = -1;
    return std::nullopt;
  };
  // Only the first message carries an encrypted static key, 32 + 16 = 48 bytes. The responder thus
  // needs at least 32 + 48 + 16 = 96 bytes and the initiator 48, which keeps the cuts below in
  // range.
  const std::size_t static_part = initiator_ ? 0 : key_size + tag_size;
  if (message.size() < key_size + static_part + tag_size) return fail();
  remote_ephemeral_ = key_from(message.substr(0, key_size));
  mix_hash(message.substr(0, key_size));  // e
  std::string_view rest = message.substr(key_size);
  if (initiator_) {
    if (!mix_dh(ephemeral_->secret, *remote_ephemeral_)) return fail();  // ee
    if (!mix_dh(local_.secret, *remote_ephemeral_)) return fail();       // se
  } else {
    // Mirrors the writer's es from the other side and gives the key that opens the static key
    // next.
    if (!mix_dh(local_.secret, *remote_ephemeral_)) return fail();  // es
    const auto phone_static = decrypt_and_hash(rest.substr(0, static_part));  // s
    if (!phone_static) return fail();
    remote_static_ = key_from(*phone_static);
    rest.remove_prefix(static_part);
    if (!mix_dh(local_.secret, *remote_static_)) return fail();  // ss
  }
  // The key now depends on ss or se, so a payload that opens shows that the peer holds the secret
  // behind its static key. An empty payload still carries a tag to check.
  auto payload = decrypt_and_hash(rest);
  if (!payload) return fail();
  ++step_;
  return payload;
}

Transport Handshake::split() const {
  if (!finished()) throw NoiseError("the handshake is not finished");
  // The first key is for what the initiator sends and the second for what the responder sends, so
  // the responder takes them the other way round.
  const auto [first, second] = hkdf(chaining_, {});
  if (initiator_) return {.send = CipherState(first), .receive = CipherState(second)};
  return {.send = CipherState(second), .receive = CipherState(first)};
}

}  // namespace qlm_net::remote::noise
