/*
 * Checks where a long-lived key pair ends up: the public half in "static_key.json", the private
 * half in the keyring and nowhere else. Every test sets up a private keyring, a SecretStore and a
 * temporary folder, calls load_or_create_key on them, then looks at the file, the keyring or both.
 * The keyring is declared before the store, so it outlives the store's worker thread.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/qlm-base/files.h"
#include "core/qlm-net/remote/noise/noise.h"
#include "core/qlm-net/remote/store/static_key.h"
#include "core/qlm-net/secrets/secret_store.h"
#include "tests/support/net/private_keyring.h"

namespace qlm_net::remote::store {
namespace {

using qlm_test::TempDir;
using qlm_test::net::KeyringKind;
using qlm_test::net::PrivateKeyring;

// Gives the message of the StoreError, or "loaded" when nothing was thrown. An exception of
// another type passes through and fails the test.
std::string corrupt_sentence(const std::filesystem::path& folder, secrets::SecretStore& secrets) {
  try {
    (void)load_or_create_key(folder, secrets);
  } catch (const StoreError& error) {
    EXPECT_EQ(error.kind(), qlm_base::ErrorKind::corrupt);
    return error.what();
  }
  return "loaded";
}

TEST(StaticKey, IsMadeOnceAndItsPrivateHalfLiesOnlyInTheKeyring) {
  PrivateKeyring keyring;
  secrets::SecretStore secrets;
  const TempDir folder;
  const StaticKey made = load_or_create_key(folder.path(), secrets);
  EXPECT_EQ(noise::KeyPair::from_secret(made.secret).public_key, made.public_key);

  const std::string file = qlm_base::read_file(folder / "static_key.json");
  // Compares the whole text, which pins the key order, the indentation and the absence of a final
  // newline.
  EXPECT_EQ(file, "{\n  \"v\": 1,\n  \"public\": \"" + key_text(made.public_key) + "\"\n}");
  EXPECT_EQ(file.find(key_text(made.secret)), std::string::npos);
  struct stat info{};
  ASSERT_EQ(::stat((folder / "static_key.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A second call on the same folder must find the stored pair; a newly generated one would differ
  // in both halves.
  const StaticKey again = load_or_create_key(folder.path(), secrets);
  EXPECT_EQ(again.secret, made.secret);
  EXPECT_EQ(again.public_key, made.public_key);
  // Asks through a separate program, so the attributes the secret is filed under are checked as
  // well as its text.
  const auto found = keyring.run({"secret-tool", "lookup", "application", "quillmere", "kind", "remote-static-key",
                                  "computer", fingerprint(made.public_key)});
  EXPECT_EQ(found.output, key_text(made.secret));
  EXPECT_FALSE(keyring.prompted());
}

TEST(StaticKey, AKeyFileThatCannotBeUsedIsRefusedAndLeftInPlace) {
  PrivateKeyring keyring;
  secrets::SecretStore secrets;
  const auto other = noise::KeyPair::generate();
  // Each case gets one step further than the one before: parsing, version, key length, keyring.
  // The cut key has 40 characters, which carry 40 * 6 / 8 = 30 bytes. The last file is well
  // formed, but the private half of `other` was never stored.
  const std::pair<std::string, std::string> cases[] = {
      {"{", "the remote key file does not parse"},
      {R"({"v":2,"public":")" + key_text(other.public_key) + "\"}", "the remote key file is of an unknown version"},
      {R"({"v":1,"public":")" + key_text(other.public_key).substr(0, 40) + "\"}", "a key is not 32 bytes"},
      {R"({"v":1,"public":")" + key_text(other.public_key) + "\"}",
       "the private half of the remote key is not in the keyring"},
  };
  for (const auto& [text, sentence] : cases) {
    const TempDir folder;
    folder.write("static_key.json", text);
    EXPECT_EQ(corrupt_sentence(folder.path(), secrets), sentence);
    EXPECT_EQ(qlm_base::read_file(folder / "static_key.json"), text);
  }
}

TEST(StaticKey, APrivateHalfLeftInTheFileMovesIntoTheKeyring) {
  PrivateKeyring keyring;
  secrets::SecretStore secrets;
  const TempDir folder;
  const auto pair = noise::KeyPair::generate();
  folder.write("static_key.json",
               R"({"v":1,"private":")" + key_text(pair.secret) + R"(","public":")" + key_text(pair.public_key) + "\"}");
  const StaticKey key = load_or_create_key(folder.path(), secrets);
  EXPECT_EQ(key.secret, pair.secret);
  EXPECT_EQ(qlm_base::read_file(folder / "static_key.json").find(key_text(pair.secret)), std::string::npos);
  // The file no longer holds the private half, so this load can succeed only from the keyring.
  EXPECT_EQ(load_or_create_key(folder.path(), secrets).secret, pair.secret);
}

TEST(StaticKey, ALockedKeyringMakesNoKeyAndNoFile) {
  PrivateKeyring keyring;
  keyring.lock();
  secrets::SecretStore secrets;
  const TempDir folder;
  EXPECT_NE(corrupt_sentence(folder.path(), secrets), "loaded");
  EXPECT_FALSE(std::filesystem::exists(folder / "static_key.json"));
  EXPECT_FALSE(keyring.prompted());
}

}  // namespace
}  // namespace qlm_net::remote::store
