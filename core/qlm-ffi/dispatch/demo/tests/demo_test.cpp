/*
 * Exercises the demo content from load to removal against a real core in a temporary library. The
 * first test goes through the core's own requests; the others build a service over the same
 * dispatcher, so that they can choose its folder or give it none. Loads finish on another thread,
 * so the tests wait for the status event that ends one and then look at songs, media and
 * playlists. The download tests add a local host that serves the manifest and the files.
 */
#include "core/qlm-ffi/dispatch/demo/demo.h"

#include <gmock/gmock.h>

#include "core/qlm-base/hash.h"
#include "core/qlm-base/format.h"
#include "core/qlm-ffi/core.h"
#include "core/qlm-packs/demo.h"
#include "core/qlm-packs/envelope.h"
#include "tests/support/net/pack_host.h"
#include "tests/support/engine/library_test.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;

class Demo : public LibraryTest {
 protected:
  // Waits for the event that ends a load, whether it succeeded or not. The final event of an
  // earlier load fits the condition too, so the events are cleared before another load is started.
  pb::DemoStatus settled() {
    const auto event = core.events().wait_until([](const pb::Event& event) {
      return event.has_demo_status_changed() && event.demo_status_changed().status().state() != pb::DemoStatus::STATE_LOADING;
    });
    return event.demo_status_changed().status();
  }

  std::vector<std::string> song_titles() const {
    std::vector<std::string> titles;
    for (const auto& song : core.call<pb::ListSongsRequest>().songs()) titles.push_back(song.title());
    // Sorted, so that the expectations do not depend on the order in which the library lists
    // songs.
    std::ranges::sort(titles);
    return titles;
  }

  // A copy of the installed set in a folder of the test's own, with `pack` in place of its pack.json and
  // as many extra bytes as asked listed beside it.
  fs::path own_set(const std::optional<std::string>& pack, std::uint64_t extra_bytes = 0) {
    const auto installed = qlm_ffi::DemoService::installed_set();
    EXPECT_TRUE(installed);
    const fs::path folder = core.folder() / "set";
    fs::create_directories(folder);
    // The installed files.json is left out, since the list is written anew below to match this
    // folder.
    for (const auto* name : {"pack.json", "glow.mp4", "welcome.mp4", "dawn.jpg"}) fs::copy_file(*installed / name, folder / name);
    if (pack) qlm_base::write_atomic(folder / "pack.json", *pack);
    std::vector<std::string> names{"pack.json", "glow.mp4", "welcome.mp4", "dawn.jpg"};
    if (extra_bytes > 0) {
      qlm_base::File big = qlm_base::File::create(folder / "padding.bin");
      const std::string chunk(1 << 20, 'p');
      // Written in steps of 1 MiB, so a request that is not a multiple is rounded up. The list
      // takes the size from the finished file and stays right either way.
      for (std::uint64_t written = 0; written < extra_bytes; written += chunk.size()) big.write(chunk);
      names.emplace_back("padding.bin");
    }
    std::string list = R"({"files": [)";
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string bytes = qlm_base::read_file(folder / names[i]);
      // Hashed after pack.json was replaced, so a broken pack passes the digest check and fails
      // only when it is parsed.
      list += fmt::format(R"({}{{"name": "{}", "size": {}, "sha256": "{}"}})", i ? "," : "", names[i], bytes.size(),
                          qlm_base::to_hex(qlm_base::sha256(bytes)));
    }
    qlm_base::write_atomic(folder / "files.json", list + "]}");
    return folder;
  }

  qlm_ffi::LiveDispatcher& dispatcher() const { return core.handle()->dispatcher; }
};

// Covers the ordinary round trip together with the two things that a removal must leave alone:
// media that was there before the load, and a demo song that the operator has put to use.
TEST_F(Demo, LoadsTheInstalledSetAndRemovesOnlyWhatItMade) {
  // The operator already has the demo's still, and will add a demo song to a service of their own.
  const auto installed = qlm_ffi::DemoService::installed_set();
  ASSERT_TRUE(installed);
  // Imported before the load, so the load finds it already present and does not record it as its
  // own.
  const auto picture = core.call<pb::ImportMediaRequest>("source_paths: '{}'", (*installed / "dawn.jpg").string());
  const auto theirs = picture.imported(0).media();

  EXPECT_EQ(core.call<pb::GetDemoStatusRequest>().status().state(), pb::DemoStatus::STATE_ABSENT);
  EXPECT_EQ(core.call<pb::LoadDemoRequest>().status().state(), pb::DemoStatus::STATE_LOADING);
  const auto loaded = settled();
  ASSERT_EQ(loaded.state(), pb::DemoStatus::STATE_LOADED) << loaded.detail();
  const auto playlist = this->playlist(loaded.playlist());
  EXPECT_EQ(playlist.name(), "Sample Deruru");
  ASSERT_EQ(playlist.items_size(), 6);
  EXPECT_EQ(playlist.items(0).group().name(), "Before we begin");
  EXPECT_THAT(song_titles(), ElementsAre("Amazing Grace", "Doxology", "Holy, Holy, Holy"));
  // The two videos and the still; the still is the operator's copy and was not imported a second
  // time.
  EXPECT_EQ(core.call<pb::ListMediaRequest>().media_size(), 3);
  EXPECT_EQ(core.refusal<pb::LoadDemoRequest>().status, invalid_arg);

  // Indices start at 0: the third entry of the playlist, and the second item in its group.
  const auto grace = playlist.items(2).group().items(1).song().song();
  // A playlist outside the demo record now names this song, which is what spares it below.
  add_playlist(core, "Sunday", {song_item(grace)});

  // Removal is done when the call returns, so there is no event to wait for.
  EXPECT_EQ(core.call<pb::RemoveDemoRequest>().status().state(), pb::DemoStatus::STATE_ABSENT);
  EXPECT_THAT(song_titles(), ElementsAre("Amazing Grace"));
  EXPECT_EQ(core.call<pb::GetMediaRequest>("media: {}", theirs).media().id(), theirs);
  // Only the operator's still is left of the three.
  EXPECT_EQ(core.call<pb::ListMediaRequest>().media_size(), 1);
  EXPECT_EQ(core.refusal<pb::RemoveDemoRequest>().status, not_found);
  EXPECT_FALSE(fs::exists(core.root() / "demo.json"));
}

TEST_F(Demo, AFailedOrCancelledLoadLeavesNothingBehind) {
  // The text stops inside the playlists array, so it is not valid JSON.
  const auto broken = own_set(R"({"format": 1, "media": [], "themes": [], "songs": [], "shows": [], "playlists": [)");
  {
    // The block ends the service, and its destructor joins the load thread before the folder is
    // deleted.
    qlm_ffi::DemoService service(dispatcher(), broken);
    service.load();
    const auto ended = settled();
    // Failure is told by the detail and not by a state of its own: the content is simply absent.
    EXPECT_EQ(ended.state(), pb::DemoStatus::STATE_ABSENT);
    EXPECT_THAT(ended.detail(), StartsWith("not a demo pack: "));
  }
  // own_set copies into the same folder, and copy_file fails when the target already exists.
  fs::remove_all(core.folder() / "set");
  core.events().clear();

  // 64 MiB of padding is 1024 chunks of 64 KiB to hash, with a cancel check after each, so the
  // cancel arrives while the load is still at work.
  const auto slow = own_set(std::nullopt, 64 << 20);
  {
    qlm_ffi::DemoService service(dispatcher(), slow);
    service.load();
    service.cancel();
    const auto ended = settled();
    EXPECT_EQ(ended.state(), pb::DemoStatus::STATE_ABSENT);
    // An empty detail is what sets a cancel apart from a failure.
    EXPECT_EQ(ended.detail(), "");
  }
  EXPECT_THAT(song_titles(), IsEmpty());
  EXPECT_EQ(core.call<pb::ListMediaRequest>().media_size(), 0);
  EXPECT_EQ(core.call<pb::ListPlaylistsRequest>().playlists_size(), 0);
}

// The maker's host on loopback, set up before the library so that the core reads its address and key.
struct HostFirst {
  net::PackHost host;
};

// Bases are constructed in the order they are listed and destroyed in reverse, so the host is up
// before the library and outlasts it.
class DownloadedDemo : protected HostFirst, public Demo {
 protected:
  // The installed set's files, served where a signed manifest names them.
  qlm_packs::demo::Manifest serve_installed_set() {
    const auto installed = qlm_ffi::DemoService::installed_set();
    EXPECT_TRUE(installed);
    qlm_packs::demo::Manifest manifest{.format = 1, .version = 2, .issued = "2026-12-01"};
    for (const auto* name : {"pack.json", "glow.mp4", "welcome.mp4", "dawn.jpg"}) {
      const std::string bytes = qlm_base::read_file(*installed / name);
      // The path carries v2 to agree with the manifest's version of 2.
      host.server.route(fmt::format("/demo/v2/{}", name), net::Reply{.body = bytes});
      manifest.files.push_back({name, bytes.size(), qlm_base::to_hex(qlm_base::sha256(bytes))});
    }
    return manifest;
  }

  // The key id is the host's whichever signer is passed, so another signer gives a known id with a
  // signature that does not match it.
  void publish(const qlm_packs::demo::Manifest& manifest, const qlm_base::Ed25519KeyPair& signer) {
    host.server.route("/demo/manifest.json",
                      net::Reply::text(qlm_packs::envelope::seal(host.kid, qlm_packs::demo::write_manifest(manifest), signer)));
  }

  // A load from the host alone, as a build without an installed set makes it.
  pb::DemoStatus load_downloaded() {
    core.events().clear();
    // No source folder, which sends the load through the download. The service is joined when this
    // function returns.
    qlm_ffi::DemoService service(dispatcher(), std::nullopt);
    service.load();
    return settled();
  }

  // Holds as soon as the final event has arrived, because the load deletes the folder before it
  // publishes.
  [[nodiscard]] bool staging_is_gone() const { return !fs::exists(core.handle()->dispatcher.library().cache_dir() / "demo-download"); }
};

// Walks through the refusals in the order a download meets them, namely no manifest, a wrong
// signature and a wrong digest, and then loads from the same host to show that none of them left
// anything in the way.
TEST_F(DownloadedDemo, ASignedManifestOverHttpsLoadsTheSetAndEachRefusalLeavesNothing) {
  const auto manifest = serve_installed_set();

  // Each refusal names its cause, and the library and the download's folder stay empty.
  host.server.route("/demo/manifest.json", net::Reply::text("gone", 404));
  auto refused = load_downloaded();
  EXPECT_EQ(refused.state(), pb::DemoStatus::STATE_ABSENT);
  EXPECT_THAT(refused.detail(), HasSubstr("404"));

  // The manifest is unchanged and only the signer differs, so the signature alone can be the
  // cause.
  publish(manifest, net::test_signing_keys(77));
  refused = load_downloaded();
  EXPECT_EQ(refused.state(), pb::DemoStatus::STATE_ABSENT);
  EXPECT_THAT(refused.detail(), HasSubstr("the signature does not verify"));

  auto wrong = manifest;
  // Entry 1 is glow.mp4, the second name served. The manifest is properly signed this time, so the
  // refusal comes from the file.
  wrong.files[1].sha256 = std::string(64, '0');
  publish(wrong, host.keys);
  refused = load_downloaded();
  EXPECT_EQ(refused.state(), pb::DemoStatus::STATE_ABSENT);
  EXPECT_THAT(refused.detail(), HasSubstr("glow.mp4"));

  EXPECT_THAT(song_titles(), IsEmpty());
  EXPECT_EQ(core.call<pb::ListMediaRequest>().media_size(), 0);
  EXPECT_EQ(core.call<pb::ListPlaylistsRequest>().playlists_size(), 0);
  EXPECT_TRUE(staging_is_gone());

  publish(manifest, host.keys);
  const auto loaded = load_downloaded();
  ASSERT_EQ(loaded.state(), pb::DemoStatus::STATE_LOADED) << loaded.detail();
  EXPECT_EQ(this->playlist(loaded.playlist()).name(), "Sample Deruru");
  EXPECT_THAT(song_titles(), ElementsAre("Amazing Grace", "Doxology", "Holy, Holy, Holy"));
  EXPECT_EQ(core.call<pb::ListMediaRequest>().media_size(), 3);
  // The missing manifest and the bad signature end before any file is asked for, so the count is 0
  // + 0 + 1 + 1.
  EXPECT_EQ(host.server.count("/demo/v2/glow.mp4"), 2U) << "once refused by its digest, once loaded";
  EXPECT_TRUE(staging_is_gone());
}

}  // namespace
}  // namespace qlm_test
