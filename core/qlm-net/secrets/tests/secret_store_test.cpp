/*
 * Exercises the secret store from outside against a private desktop keyring: write, read, replace
 * and remove on a working one, then refusals when the service, the default keyring or the unlocked
 * state is missing, and last the destruction of a store with calls pending. Each test makes its
 * keyring before its store, so the store is destroyed first, while its desktop still stands. Calls
 * are waited for through their futures, and the refusal tests share one helper that puts all three
 * operations through the same checks.
 */
#include "core/qlm-net/secrets/secret_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/net/private_keyring.h"

namespace qlm_net::secrets {
namespace {

using qlm_test::net::KeyringKind;
using qlm_test::net::PrivateKeyring;

const Attributes link{{"kind", "church-sync-link"}, {"church", "st-mary"}};

// Reads each regular file whole and in binary, so a match may span lines or follow a NUL byte. It
// finds only the plain bytes, not an encoded form, and an empty `secret` would match the first
// file read.
bool appears_in_a_file_under(const std::filesystem::path& folder, std::string_view secret) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.find(secret) != std::string::npos) return true;
  }
  return false;
}

TEST(SecretStore, WritesReadsBackAndRemovesASecretThatNoFileHolds) {
  PrivateKeyring keyring;
  SecretStore store;
  // The NUL is added as a counted string, since a literal would end there; with the 0xff byte,
  // which is never valid UTF-8, it shows that secrets are kept as bytes and not as text.
  const std::string secret = std::string("s3cr3t-link-") + std::string(1, '\0') + "\xff-bytes";

  ASSERT_TRUE(store.write(link, "Church sync link", secret).get());
  EXPECT_EQ(store.read(link).get().value(), secret);
  // One attribute of two agrees here, which must not be enough for a match.
  EXPECT_EQ(store.read({{"kind", "church-sync-link"}, {"church", "other"}}).get().value(), std::nullopt);
  ASSERT_TRUE(store.write(link, "Church sync link", "replaced").get());
  EXPECT_EQ(store.read(link).get().value(), "replaced");

  // The desktop's own tool finds it by the same attributes.
  const auto found = keyring.run({"secret-tool", "lookup", "application", "quillmere", "kind", "church-sync-link"});
  EXPECT_EQ(found.output, "replaced");
  EXPECT_FALSE(appears_in_a_file_under(keyring.home(), "replaced"));

  EXPECT_EQ(store.remove(link).get().value(), true);
  EXPECT_EQ(store.read(link).get().value(), std::nullopt);
  EXPECT_EQ(store.remove(link).get().value(), false);
  EXPECT_FALSE(keyring.prompted());
}

// The session bus is chosen once in a process, so each desktop below is a test of its own.
void expect_refused_everywhere(PrivateKeyring& keyring, SecretStore& store, SecretFailureKind kind,
                               std::string_view sentence) {
  const auto written = store.write(link, "Church sync link", "refused secret").get();
  const auto read = store.read(link).get();
  const auto removed = store.remove(link).get();
  for (const SecretFailure& failure : {written.error(), read.error(), removed.error()}) {
    EXPECT_EQ(failure.kind, kind) << failure.sentence;
    // Only the start is compared, so a sentence may go on with details after it.
    EXPECT_TRUE(failure.sentence.starts_with(sentence)) << failure.sentence;
  }
  EXPECT_FALSE(keyring.prompted());
  EXPECT_FALSE(appears_in_a_file_under(keyring.home(), "refused secret"));
}

TEST(SecretStore, SaysSoWhenTheDesktopHasNoSecretService) {
  PrivateKeyring keyring(KeyringKind::without_service);
  SecretStore store;
  expect_refused_everywhere(keyring, store, SecretFailureKind::no_service,
                            "there is no Secret Service on this desktop to keep secrets in");
}

TEST(SecretStore, SaysSoWhenTheServiceHasNoKeyringAndMakesNone) {
  PrivateKeyring keyring(KeyringKind::without_keyring);
  SecretStore store;
  expect_refused_everywhere(keyring, store, SecretFailureKind::no_keyring,
                            "the desktop's keyring has no default collection to keep secrets in");
  // The refused write used the secret "refused secret", so a listing that showed it would contain
  // this word.
  EXPECT_EQ(keyring.run({"secret-tool", "search", "--all", "application", "quillmere"}).output.find("secret"),
            std::string::npos);
}

TEST(SecretStore, RefusesALockedKeyringWithoutPromptingAndReadsAgainOnceItIsUnlocked) {
  PrivateKeyring keyring;
  SecretStore store;
  ASSERT_TRUE(store.write(link, "Church sync link", "before the lock").get());
  keyring.lock();
  expect_refused_everywhere(keyring, store, SecretFailureKind::locked,
                            "the desktop's keyring is locked; unlock it and try again");
  // The same store, with no new connection, finds the secret kept through the lock.
  keyring.unlock();
  const auto read = store.read(link).get();
  ASSERT_TRUE(read) << read.error().sentence;
  EXPECT_EQ(read->value_or(""), "before the lock");
}

TEST(SecretStore, AnswersPendingCallsWhenItIsDestroyed) {
  PrivateKeyring keyring(KeyringKind::without_service);
  std::future<std::expected<std::optional<std::string>, SecretFailure>> pending;
  {
    SecretStore store;
    // Each assignment lets go of the future before it, so only the fifth read's answer is looked
    // at below.
    for (int call = 0; call < 5; ++call) pending = store.read(link);
  }
  const auto answer = pending.get();
  ASSERT_FALSE(answer);
  // Both kinds are right: the worker may reach the last read before the destructor stops it, and
  // then finds no service.
  EXPECT_TRUE(answer.error().kind == SecretFailureKind::stopped || answer.error().kind == SecretFailureKind::no_service);
}

}  // namespace
}  // namespace qlm_net::secrets
