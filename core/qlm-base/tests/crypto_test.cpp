/*
 * Checks hashing, signing, base64 and the reading of build settings against answers known
 * beforehand. The fixed vectors are written in hex, which small helpers turn into raw bytes or
 * fixed-size arrays, and results are turned back into hex so that a failed comparison prints
 * readably. The signature and base64 tests spend as much effort on input that must be refused as
 * on input that must pass. Build settings are read through a lookup function handed in by the
 * test, so the real environment plays no part in what it overrides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/build_settings.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/signature.h"

namespace qlm_base {
namespace {

std::string bytes(std::string_view hex) { return from_hex(hex).value(); }

template <std::size_t N>
std::array<std::uint8_t, N> fixed(std::string_view hex) {
  // A vector of the wrong length is reported but does not stop the test, so the copy below is
  // bounded by the shorter of the two sizes, and whatever it does not fill stays zero.
  const std::string raw = bytes(hex);
  EXPECT_EQ(raw.size(), N);
  std::array<std::uint8_t, N> out{};
  std::memcpy(out.data(), raw.data(), std::min(N, raw.size()));
  return out;
}

std::string hex_of(const Digest& digest) { return to_hex(digest); }

TEST(Sha256, MatchesTheStandardsVectorsWholeAndInPieces) {
  // The lengths matter as much as the contents: 56 bytes leave no room for SHA-256's padding and
  // length in the same 64-byte block, so that message needs a second one.
  const std::pair<std::string, std::string_view> vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {bytes("d3"), "28969cdfa74a12c82f3bad960b0b000aca2ac329deea5c2328ebc6f2ba9802c1"},
      {bytes("11af"), "5ca7133fa735326081558ac312c620eeca9970d1e70a4b95533d956f072d1f98"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [message, digest] : vectors) {
    EXPECT_EQ(hex_of(sha256(message)), digest);
    Sha256 pieces;
    // 997 is 15 blocks of 64 bytes and 37 more, so successive pieces start at shifting places
    // within a block and the hash has to carry partial blocks over. The million-byte message takes
    // 1003 full pieces and a last one of 9 bytes. The empty message skips the loop, so `finish` is
    // also tried with no update before it.
    for (std::size_t at = 0; at < message.size(); at += 997) pieces.update(std::string_view(message).substr(at, 997));
    EXPECT_EQ(hex_of(pieces.finish()), digest);
    EXPECT_EQ(hex_of(pieces.finish()), digest) << "finishing twice gives the same digest";
  }
}

TEST(HmacSha256, MatchesTheStandardsVectors) {
  EXPECT_EQ(hex_of(hmac_sha256(std::string(20, '\x0b'), "Hi There")),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  EXPECT_EQ(hex_of(hmac_sha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // HMAC hashes a key longer than the 64-byte block before using it. This key of 131 bytes takes
  // that path; the two above, of 20 and 4 bytes, are padded instead.
  EXPECT_EQ(hex_of(hmac_sha256(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  EXPECT_TRUE(equal_in_constant_time("same", "same"));
  EXPECT_FALSE(equal_in_constant_time("same", "sane"));
  // Here the shorter text is a prefix of the longer one, so comparing only the common length would
  // wrongly call them equal.
  EXPECT_FALSE(equal_in_constant_time("same", "same!"));
}

// Each member is hex, the message included, so "72" stands for a single byte. Seed and public key
// are 32 bytes, the signature 64.
struct SignatureVector {
  std::string_view seed, public_key, message, signature;
};

// RFC 8032, section 7.1, tests 1 to 3.
constexpr SignatureVector rfc8032[] = {
    {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
    {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
};

TEST(Ed25519, SignsAndVerifiesTheRfcVectors) {
  for (const SignatureVector& vector : rfc8032) {
    const auto seed = fixed<32>(vector.seed);
    const auto keys = ed25519_key_pair_from_seed(seed);
    EXPECT_EQ(to_hex(keys.public_key), vector.public_key);
    const std::string message = bytes(vector.message);
    const auto signature = fixed<64>(vector.signature);
    // Ed25519 derives its nonce from the key and the message instead of drawing it at random, so
    // signing can be compared byte for byte with the expected signature.
    EXPECT_EQ(to_hex(ed25519_sign(keys, message)), vector.signature);
    EXPECT_TRUE(ed25519_verify_strict(keys.public_key, message, signature));

    auto flipped = signature;
    // Byte 10 lies in the first half of the signature, which encodes R; S fills bytes 32 to 63.
    flipped[10] ^= 1;
    EXPECT_FALSE(ed25519_verify_strict(keys.public_key, message, flipped));
    EXPECT_FALSE(ed25519_verify_strict(keys.public_key, message + "x", signature));
  }
}

TEST(Ed25519, RefusesWhatOnlyALaxVerifierWouldTake) {
  // Test 1's signature with the group order added to S: the same point equation holds, but S is not
  // below the order.
  const auto key = fixed<32>(rfc8032[0].public_key);
  // The first 32 bytes, R, are those of test 1. Only S differs: it is little-endian, and the
  // order's top byte is 0x10, so the last byte goes from 0x0b to 0x1b.
  const auto high_s = fixed<64>(
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
      "4c8c7872aa064e049dbb3013fbf29380d25bf5f0595bbe24655141438e7a101b");
  EXPECT_FALSE(ed25519_verify_strict(key, "", high_s));

  // The neutral point as the key and as R, with S = 0, satisfies sB = R + hA for every message: a
  // forgery that only the small-order checks refuse.
  const auto neutral = fixed<32>("0100000000000000000000000000000000000000000000000000000000000000");
  // Zero-filled, so S is 0 without further work. Setting the first byte to 1 makes R the encoding
  // of y = 1, the neutral point, the same 32 bytes as `neutral`.
  Ed25519Signature forged{};
  forged[0] = 1;
  for (std::string_view message : {"", "any message at all"}) {
    EXPECT_FALSE(ed25519_verify_strict(neutral, message, forged));
  }
  // A small-order R under a sound key.
  EXPECT_FALSE(ed25519_verify_strict(key, "", forged));
}

TEST(Base64, WritesBothAlphabetsAndReadsOnlyCanonicalText) {
  // The lengths 0 to 4 cover each padding case. The bytes fb ff are there for the alphabets: their
  // bits split into 62, 63 and 60, which the standard alphabet writes as "+/8" and the URL one as
  // "-_8".
  const std::pair<std::string_view, std::string_view> standard[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="}};
  for (const auto& [plain, text] : standard) {
    EXPECT_EQ(base64_encode(plain), text);
    EXPECT_EQ(base64_decode(text), plain) << text;
  }
  EXPECT_EQ(base64url_encode("\xfb\xff"), "-_8");
  EXPECT_EQ(base64url_encode("f"), "Zg");
  EXPECT_EQ(base64url_decode("-_8"), "\xfb\xff");
  EXPECT_EQ(base64url_decode(""), "");

  // "Zh==" would decode to "f" just as "Zg==" does, but leaves a 1 among the four unused bits;
  // accepting it would give one value two spellings. The others have missing, surplus or misplaced
  // padding, whitespace, or letters of the URL alphabet.
  for (std::string_view refused : {"Zg", "Zg=", "Zg===", "Zh==", "Zm9v\n", " Zm9v", "Zm9v=", "-_8=", "Zm9vYg=a"}) {
    EXPECT_EQ(base64_decode(refused), std::nullopt) << refused;
  }
  // Padding is refused here, since this form is written without it. "A" and "Zm9vY" leave one
  // character over, which carries 6 bits and cannot make a byte.
  for (std::string_view refused : {"Zg==", "Zh", "A", "Zm9vY", "+/8", "Zm9v ", "Zm9v\n"}) {
    EXPECT_EQ(base64url_decode(refused), std::nullopt) << refused;
  }
}

TEST(BuildSettings, AreEmptyUntilConfiguredAndTakeTheirOverrides) {
  const auto lookup = [](std::map<std::string, std::string> environment) {
    return [environment = std::move(environment)](const char* name) -> const char* {
      const auto found = environment.find(name);
      return found == environment.end() ? nullptr : found->second.c_str();
    };
  };
  const BuildSettings plain = read_build_settings(lookup({}));
  EXPECT_EQ(plain.download_base, compiled_build_settings().download_base);
  EXPECT_EQ(plain.update_feed, "");

  const BuildSettings overridden = read_build_settings(lookup({{"QLM_DOWNLOAD_BASE", "https://127.0.0.1:4443"},
                                                               {"QLM_PACKS_KEYS", "test:AAAA"},
                                                               {"QLM_UPDATE_KEY", "ignored without a feed"},
                                                               {"QLM_FFMPEG_HELPER", "/usr/bin/ffmpeg"}}));
  EXPECT_EQ(overridden.download_base, "https://127.0.0.1:4443");
  EXPECT_EQ(overridden.packs_keys, "test:AAAA");
  EXPECT_EQ(overridden.ffmpeg_helper, "/usr/bin/ffmpeg");
  // The key given above has no effect because no feed was given with it; the compiled key stays.
  // The next case sets both, and then the key is taken.
  EXPECT_EQ(overridden.update_key, compiled_build_settings().update_key);

  const BuildSettings rehearsal = read_build_settings(
      lookup({{"QLM_UPDATE_FEED", "https://127.0.0.1:4443/listing.json"}, {"QLM_UPDATE_KEY", "dGVzdA=="}}));
  EXPECT_EQ(rehearsal.update_key, "dGVzdA==");
}

}  // namespace
}  // namespace qlm_base
