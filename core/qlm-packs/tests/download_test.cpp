/*
 * Runs downloads against an HTTPS test server whose routes each test sets, and counts the requests
 * to tell failures that are tried again from those that are final. The Download fixture covers
 * plain fetching; Demo adds a signing key, a keyring and a staging folder. A demo download reads
 * the signed manifest first and then each file it lists, so a test serves its files, publishes the
 * manifest built from the returned entries, and only then downloads.
 */
#include <gmock/gmock.h>

#include "core/qlm-base/files.h"
#include "core/qlm-packs/demo.h"
#include "core/qlm-packs/install/fetch.h"
#include "tests/support/net/pack_host.h"
#include "tests/support/temp_dir.h"

namespace qlm_packs {
namespace {

namespace fs = std::filesystem;
using qlm_test::net::HttpsTestServer;
using qlm_test::net::Reply;
using qlm_test::net::TrustAuthority;

class Download : public testing::Test {
 protected:
  HttpsTestServer server;
  // Declared after the server because it takes the server's authority as it is built. Members are
  // destroyed in reverse, so the server also outlives it.
  TrustAuthority trust{server.authority()};
  std::atomic<bool> cancel = false;
};

TEST_F(Download, FetchHoldsToItsLimitAndAsksThreeTimes) {
  server.route("/ten", Reply::text("0123456789"));
  std::vector<float> fractions;
  EXPECT_EQ(install::fetch(server.url("/ten"), 10, cancel, [&](float f) { fractions.push_back(f); }), "0123456789");
  EXPECT_EQ(fractions.back(), 1.0F);
  // The limit is inclusive: ten bytes pass a limit of 10 and fail one of 9.
  EXPECT_EQ(install::fetch(server.url("/ten"), 9, cancel, {}).error(), "the server sent more than 9 bytes");
  // Zero is a limit like the others and does not mean unlimited.
  EXPECT_EQ(install::fetch(server.url("/ten"), 0, cancel, {}).error(), "the server sent more than 0 bytes");

  server.route("/gone", Reply::text("no", 404));
  EXPECT_EQ(install::fetch_retrying(server.url("/gone"), 10, cancel, {}).error(), "the server answered 404");
  EXPECT_EQ(server.count("/gone"), 3U);

  cancel = true;
  EXPECT_EQ(install::fetch_retrying(server.url("/ten"), 10, cancel, {}).error(), "cancelled");
  // The three requests are the plain fetches above with limits 10, 9 and 0, one each; the
  // cancelled call added none.
  EXPECT_EQ(server.count("/ten"), 3U) << "a set flag asks nobody";
}

class Demo : public Download {
 protected:
  void publish(const demo::Manifest& manifest) {
    server.route("/demo/manifest.json", Reply::text(envelope::seal("k", demo::write_manifest(manifest), keys)));
  }
  // Returns the manifest entry with the true size and digest of the bytes. The route has v3 in it,
  // so the manifest that lists the file must carry version 3 for the download to find it.
  demo::DemoFile serve(std::string name, const std::string& bytes) {
    server.route("/demo/v3/" + name, Reply{.body = bytes});
    return {name, bytes.size(), install::hex_digest(bytes)};
  }
  auto download() { return demo::download(server.url("/demo/manifest.json"), keyring, staging.path() / "stage", cancel, {}); }

  qlm_base::Ed25519KeyPair keys = qlm_test::net::test_signing_keys(4);
  Keyring keyring = Keyring::from_public({{"k", keys.public_key}});
  qlm_test::TempDir staging;
};

TEST_F(Demo, DownloadsEveryListedFileWithItsProgress) {
  const demo::Manifest manifest{.format = 1, .version = 3, .issued = "2026-12-01",
                                .files = {serve("pack.json", std::string(10, 'p')), serve("media/a-1.png", std::string(20, 'm'))}};
  publish(manifest);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> steps;
  const auto done = demo::download(server.url("/demo/manifest.json"), keyring, staging.path() / "stage", cancel,
                                   [&](std::uint64_t a, std::uint64_t b) { steps.emplace_back(a, b); });
  ASSERT_TRUE(done) << done.error().what();
  EXPECT_EQ(done->version, 3U);
  // The second number is the total, 10 + 20. The running sums 10 and 30 are each reported twice,
  // so a receiver must accept a step that adds nothing.
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected{{0, 30}, {10, 30}, {10, 30}, {30, 30}, {30, 30}};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(qlm_base::read_file(staging / "stage/media/a-1.png"), std::string(20, 'm'));
}

TEST_F(Demo, RefusesAManifestByItsFirstFault) {
  const auto file = [](std::string name, std::uint64_t size = 1, std::string sha = std::string(64, 'a')) {
    return demo::DemoFile{std::move(name), size, std::move(sha)};
  };
  // Several rows hold more than one fault to fix the order of the checks. The first has a wrong
  // format, version 0 and no files, and is refused for its format. In the fourth, file a has size
  // 0 and b a bad digest, and a is named because files are checked in listed order.
  const struct {
    demo::Manifest manifest;
    std::string refusal;
  } cases[] = {
      {{.format = 2, .version = 0, .files = {}}, "demo manifest format 2, this build reads 1"},
      {{.format = 1, .version = 0, .files = {file("pack.json")}}, "demo manifest: version 0"},
      {{.format = 1, .version = 1, .files = {}}, "demo manifest: no pack.json"},
      {{.format = 1, .version = 1, .files = {file("pack.json"), file("a", 0), file("b", 1, "bad")}}, "demo file \"a\": size is 0"},
      {{.format = 1, .version = 1, .files = {file("pack.json"), file("pack.json")}}, "demo file \"pack.json\": listed twice"},
      {{.format = 1, .version = 1, .files = {file("pack.json", 1, std::string(64, 'A'))}},
       "demo file \"pack.json\": sha256 is not 64 lowercase hex digits"},
      {{.format = 1, .version = 1, .files = {file("pack.json", 536'870'911), file("b", 2)}},
       "demo manifest: 536870913 bytes, more than 536870912"},
  };
  for (const auto& c : cases) {
    const auto refused = demo::verify(envelope::seal("k", demo::write_manifest(c.manifest), keys), keyring);
    ASSERT_FALSE(refused) << c.refusal;
    EXPECT_EQ(refused.error().what(), c.refusal);
  }
  // The other side of the last row: 536870911 + 1 is exactly the limit of 536870912 and passes,
  // where 536870911 + 2 was refused.
  EXPECT_TRUE(demo::verify(envelope::seal("k", demo::write_manifest({.format = 1, .version = 1,
                                                                      .files = {file("pack.json", 536'870'911), file("b", 1)}}),
                                          keys),
                           keyring));
  EXPECT_EQ(demo::verify(envelope::seal("k", "[]", keys), keyring).error().kind(), demo::ManifestError::Kind::NotManifest);
  // The payload "{}" is no manifest either, but the unknown key is reported, since the signature
  // is settled before the payload is read.
  EXPECT_EQ(demo::verify(envelope::seal("other", "{}", keys), keyring).error().what(),
            std::string("signed with \"other\", a key this build does not trust"));

  // A name becomes both part of an address and a path below the staging folder. Empty segments, a
  // leading dot, two dots in a row, capitals and spaces are refused; single slashes between
  // segments are allowed.
  for (const std::string_view name : {"", "/a", "a/", "a//b", "A", ".a", "a..b", "a b"}) EXPECT_FALSE(demo::is_file_name(name)) << name;
  EXPECT_TRUE(demo::is_file_name("media/a_1-2.png"));
}

TEST_F(Demo, RefusesEachFileThatIsNotAsListed) {
  const std::string bytes(100, 'x');
  const demo::DemoFile listed = serve("pack.json", bytes);
  publish({.format = 1, .version = 3, .files = {listed}});
  const struct {
    std::string name;
    Reply reply;
    std::string refusal;
    // How many requests the file should cost. A 404 or a body cut off at 60 of 100 bytes is tried
    // three times; a body that is too long or has the wrong digest is refused at once.
    std::size_t asked;
  } cases[] = {
      {"absent", Reply::text("no", 404), "demo file \"pack.json\": the server answered 404", 3},
      {"one byte long", Reply{.body = bytes + "y"}, "demo file \"pack.json\": the server sent more than its 100 bytes", 1},
      {"short", Reply{.body = bytes, .close_after = 60}, "demo file \"pack.json\": 60 of its 100 bytes arrived", 3},
      {"flipped", Reply{.body = bytes, .flip_byte_at = 5}, "demo file \"pack.json\": its SHA-256 is ", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The server's count runs on across the cases, so each case is judged by the difference.
    const std::size_t before = server.count("/demo/v3/pack.json");
    server.route("/demo/v3/pack.json", c.reply);
    const auto refused = download();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), demo::DownloadError::Kind::File);
    EXPECT_THAT(refused.error().what(), testing::StartsWith(c.refusal));
    EXPECT_EQ(server.count("/demo/v3/pack.json") - before, c.asked);
  }
  // One byte above the manifest's limit of 262144.
  server.route("/demo/manifest.json", Reply::long_body(262'145));
  EXPECT_EQ(std::string(download().error().what()),
            "the demo manifest could not be fetched: the server sent more than 262144 bytes");
  // The oversized manifest is still being served, yet the result is Cancelled: the flag is
  // honoured before that fault can be met.
  cancel = true;
  EXPECT_EQ(download().error().kind(), demo::DownloadError::Kind::Cancelled);
}

}  // namespace
}  // namespace qlm_packs
