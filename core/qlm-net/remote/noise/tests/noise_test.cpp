/*
 * Checks the Noise primitives against published vectors, then runs whole handshakes between two
 * ends in one process, and last against a Python phone in a child process. Each handshake keeps
 * one order: the initiator writes message 1, the responder reads it and writes message 2, the
 * initiator reads that, and an end splits into transport ciphers only once it is finished. The
 * ends of a session stay in step through nonce counters, so the order of encrypt and decrypt calls
 * inside a test matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "core/qlm-base/format.h"
#include "core/qlm-net/remote/noise/noise.h"
#include "tests/support/phone/noise_phone_script.h"
#include "tests/support/temp_dir.h"

namespace qlm_net::remote::noise {
namespace {

// The parse result is dereferenced unchecked, so the argument must be valid hex.
std::string bytes(std::string_view hex) { return *qlm_base::from_hex(hex); }

// Needs exactly 64 hex digits, since every decoded byte is copied into an array of 32.
Key key(std::string_view hex) {
  Key out;
  const std::string raw = bytes(hex);
  std::copy(raw.begin(), raw.end(), out.begin());
  return out;
}

std::string hex(std::string_view raw) {
  return qlm_base::to_hex({reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()});
}
std::string hex(const Key& k) { return qlm_base::to_hex(k); }

TEST(NoisePrimitives, MatchTheirPublishedVectors) {
  // X25519, RFC 7748 sections 5.2 and 6.1.
  EXPECT_EQ(hex(*dh(key("a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4"),
                    key("e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c"))),
            "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552");
  // Both public halves are derived from the secrets, so the agreement checked below also covers
  // the derivation.
  const KeyPair alice = KeyPair::from_secret(key("7707424a079a42c75475c4f8a03391df5bd0a774af47a81c34a6d18b90bf13eb"));
  const KeyPair bob = KeyPair::from_secret(key("5dafade0eaed6963904de9d7bc9a6208e7f665b912b9747ce6c2049c571ebee6"));
  EXPECT_EQ(hex(alice.public_key), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
  EXPECT_EQ(hex(bob.public_key), "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
  EXPECT_EQ(hex(*dh(alice.secret, bob.public_key)), "4a5a2c0d4eaf78d3bb62920725a17ba97daac1fa1ee86fda5540968d09d91c47");
  EXPECT_FALSE(dh(alice.secret, Key{}));  // a low-order point gives no shared key

  // HMAC-SHA-256, RFC 4231 test cases 1 and 2.
  EXPECT_EQ(hex(hmac_sha256(std::string(20, '\x0b'), "Hi There")),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(hex(hmac_sha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

  // ChaCha20-Poly1305, RFC 8439 section 2.8.2.
  const Key aead_key = key("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
  // This nonce starts with 07, while a session's nonces start with four zero bytes, so the vector
  // goes to the primitive directly and not through a CipherState.
  const std::string nonce = bytes("070000004041424344454647");
  const std::string ad = bytes("50515253c0c1c2c3c4c5c6c7");
  const std::string plaintext =
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen would "
      "be it.";
  const std::string sealed = aead_encrypt(aead_key, nonce, ad, plaintext);
  // The last 32 hex digits are the 16-byte tag, which follows the ciphertext in the same string.
  EXPECT_EQ(hex(sealed),
            "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92728b1a71de0a9e0"
            "60b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc3ff4def08e4b7a9de576d"
            "26586cec64b6116"
            "1ae10b594f09e26a7e902ecbd0600691");
  EXPECT_EQ(aead_decrypt(aead_key, nonce, ad, sealed), plaintext);
  std::string tampered = sealed;
  // One flipped bit in the ciphertext breaks the tag, so the result is none and not an altered
  // plaintext.
  tampered[3] ^= 1;
  EXPECT_FALSE(aead_decrypt(aead_key, nonce, ad, tampered));
}

struct Pair {
  Handshake phone;
  Handshake computer;
};

TEST(NoiseHandshake, AdmitsAPhoneThatKnowsTheComputersKeyAndCarriesFramesBothWays) {
  const KeyPair computer = KeyPair::generate();
  const KeyPair phone = KeyPair::generate();
  // The initiator is given only the computer's public half; the responder is told nothing of the
  // phone and learns its static key from message 1.
  Handshake initiator = Handshake::initiator(phone, computer.public_key);
  Handshake responder = Handshake::responder(computer);

  const std::string first = initiator.write_message(R"({"name":"A"})");
  // The ephemeral public key (32), the encrypted static key with its tag (32 + 16), the 12-byte
  // payload and the payload's tag: 108 bytes.
  EXPECT_EQ(first.size(), 32u + 48u + 12u + 16u);
  EXPECT_EQ(responder.read_message(first), R"({"name":"A"})");
  EXPECT_EQ(responder.remote_static(), phone.public_key);
  const std::string second = responder.write_message(R"({"ok":true})");
  EXPECT_EQ(initiator.read_message(second), R"({"ok":true})");
  // An assertion that stops the test, because split may be called only on a finished handshake.
  ASSERT_TRUE(initiator.finished() && responder.finished());

  Transport at_phone = initiator.split();
  Transport at_computer = responder.split();
  // Repeating the exchange shows that both ends advance their counters together; afterwards each
  // direction stands at nonce 3.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(at_computer.decrypt(at_phone.encrypt("call " + std::to_string(i))), "call " + std::to_string(i));
    EXPECT_EQ(at_phone.decrypt(at_computer.encrypt("answer")), "answer");
  }
  // A message replayed, or delivered out of order, does not decrypt under the next nonce.
  const std::string once = at_phone.encrypt("once");
  // This moves the computer's receive nonce from 3 to 4. The replay then fails under 4 and leaves
  // the counter where it is.
  EXPECT_TRUE(at_computer.decrypt(once));
  EXPECT_FALSE(at_computer.decrypt(once));
  // One byte less than a tag, then one byte more than the largest message.
  EXPECT_FALSE(at_computer.decrypt(std::string(15, 'x')));
  EXPECT_FALSE(at_computer.decrypt(std::string(max_message + 1, 'x')));
  // The largest frame is 65519 bytes, which the tag brings to 65535. Its message is dropped, so
  // the phone's send nonce is now ahead of the computer's receive nonce, and the checks below use
  // only the other direction.
  EXPECT_NO_THROW((void)at_phone.encrypt(std::string(max_frame, 'f')));
  EXPECT_THROW((void)at_phone.encrypt(std::string(max_frame + 1, 'f')), NoiseError);

  // A frame built and encrypted in one buffer is the message that encrypting the whole frame gives,
  // nonce for nonce, and has the same bound.
  Transport twin = at_computer;
  // The twin copied the key and send nonce 3, so both produce the same bytes as long as each
  // encrypts the same frames in the same order. The bodies cover an ordinary size, an empty one,
  // and the largest, which the kind byte brings to exactly max_frame.
  for (const std::string& body : {std::string(8 * 1024, 'e'), std::string(), std::string(max_frame - 1, 'm')}) {
    const std::string message = at_computer.encrypt_frame(4, body);
    EXPECT_EQ(message, twin.encrypt("\x04" + body));
    EXPECT_EQ(at_phone.decrypt(message), "\x04" + body);
  }
  // The kind byte counts towards the limit, so this body makes a frame one byte too long.
  EXPECT_THROW((void)at_computer.encrypt_frame(4, std::string(max_frame, 'f')), NoiseError);
}

TEST(NoiseHandshake, RefusesAFirstMessageForAnotherKeyOrPrologueOrThatIsGarbage) {
  const KeyPair computer = KeyPair::generate();
  const KeyPair phone = KeyPair::generate();
  // Builds a new initiator for each message, since a handshake writes its first message once.
  const auto first_for = [&](const Key& computer_key, std::string_view prologue_bytes) {
    return Handshake::initiator(phone, computer_key, prologue_bytes).write_message(R"({"name":"A"})");
  };
  const std::string good = first_for(computer.public_key, prologue);
  std::string flipped = good;
  // Byte 40 lies in the encrypted static key, bytes 32 to 79, so that part's tag no longer
  // matches.
  flipped[40] ^= 0x20;
  // The 79-byte cut ends one byte short of the encrypted static key, and the all-zero message
  // carries a zero ephemeral key, for which dh gives no result.
  const std::string cases[] = {
      first_for(KeyPair::generate().public_key, prologue),
      first_for(computer.public_key, "quillmere remote v2"),
      flipped,
      good.substr(0, 79),
      std::string(good.size(), '\0'),
      "",
  };
  for (const std::string& message : cases) {
    // A failed read ends a handshake, so each case needs its own responder.
    Handshake responder = Handshake::responder(computer);
    EXPECT_FALSE(responder.read_message(message)) << hex(message.substr(0, 8));
    EXPECT_FALSE(responder.remote_static() && responder.finished());
  }
  // The unaltered message is accepted, so the refusals above come from the changes made to it.
  Handshake responder = Handshake::responder(computer);
  EXPECT_TRUE(responder.read_message(good));
}

TEST(NoiseHandshake, AReplayedFirstMessageCannotSpeakTheNewSessionsTransport) {
  const KeyPair computer = KeyPair::generate();
  const KeyPair phone = KeyPair::generate();
  Handshake real = Handshake::initiator(phone, computer.public_key);
  const std::string first = real.write_message(R"({"name":"A"})");

  // The copy reaches a fresh responder, which reads it as the phone's: only the phone's own
  // ephemeral secret can derive the transport keys of the answer it gets.
  Handshake fooled = Handshake::responder(computer);
  // Message 1 depends on nothing the responder sends, so any responder with the same static key
  // can read a copy of it.
  ASSERT_TRUE(fooled.read_message(first));
  const std::string answer = fooled.write_message(R"({"ok":true})");
  Transport at_computer = fooled.split();
  // This initiator has its own static and ephemeral keys. It writes a first message only to reach
  // its reading turn, and its derived keys differ from those that sealed the answer.
  Handshake attacker = Handshake::initiator(KeyPair::generate(), computer.public_key);
  (void)attacker.write_message(R"({"name":"A"})");
  EXPECT_FALSE(attacker.read_message(answer));
  // At 32 bytes the garbage passes the length check, so it is the tag that refuses it.
  EXPECT_FALSE(at_computer.decrypt(std::string(32, 'g')));
}

// Returns all of the command's standard output, or an empty string when the pipe cannot be opened.
// The exit status is not reported, so callers judge by the output.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

TEST(NoiseHandshake, SpeaksWithAnIndependentImplementationAsThePhone) {
  const qlm_test::TempDir folder;
  const std::filesystem::path script = folder.write("noise_phone.py", qlm_test::noise_phone_script);
  if (std::system("/usr/bin/python3 -c 'import dissononce' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-dissononce is not installed";
  }
  const KeyPair computer = KeyPair::generate();
  const KeyPair phone = KeyPair::generate();
  // The script runs twice as separate processes. A fixed ephemeral secret lets the second run
  // rebuild the handshake state that message 1 came from.
  const KeyPair phone_ephemeral = KeyPair::generate();
  // The prologue contains spaces and so is quoted; the keys are plain hex. The timeout keeps a
  // stuck script from hanging the test.
  const std::string base = "timeout 30 /usr/bin/python3 " + script.string() + " " + hex(computer.public_key) + " " +
                           hex(phone.secret) + " " + hex(phone_ephemeral.secret) + " '" + std::string(prologue) + "'";
  std::string first = run(base);
  ASSERT_FALSE(first.empty());
  // Drops the trailing newline, which is not hex; the assertion above makes sure there is a
  // character to drop.
  first.pop_back();

  Handshake responder = Handshake::responder(computer);
  EXPECT_EQ(responder.read_message(bytes(first)), R"({"name":"Python phone","code":"123456"})");
  EXPECT_EQ(responder.remote_static(), phone.public_key);
  const std::string second = responder.write_message(R"({"ok":true,"machine":"Hall"})");
  Transport transport = responder.split();
  const std::string frame = transport.encrypt("from the computer");

  // The second run gets message 2 and a transport message together, and prints three lines: the
  // handshake payload, the decrypted frame, and its own transport message in hex.
  std::istringstream lines(run(base + " " + hex(second) + " " + hex(frame)));
  std::string welcome, heard, reply;
  std::getline(lines, welcome);
  std::getline(lines, heard);
  std::getline(lines, reply);
  EXPECT_EQ(welcome, R"({"ok":true,"machine":"Hall"})");
  EXPECT_EQ(heard, "from the computer");
  EXPECT_EQ(transport.decrypt(bytes(reply)), "from the phone");
}

}  // namespace
}  // namespace qlm_net::remote::noise
