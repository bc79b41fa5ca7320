/*
 * Drives the update requests through a core whose feed is a local HTTPS server with one listing
 * and one tarball. The fixture builds the feed first and the core second, because the core learns
 * the feed's address and key from the environment. The tests send requests, wait for status events
 * where work runs in the background, and check the states, refusal texts and saved choice.
 */
#include <gmock/gmock.h>

#include "core/qlm-base/version.h"
#include "core/qlm-update/tests/maker.h"
#include "tests/support/engine/live_test.h"
#include "tests/support/net/https_test_server.h"
#include "tests/support/net/pack_host.h"

namespace qlm_test {
namespace {

using net::Reply;

// A feed of the test's own, named to the core through the environment before it is made.
struct TestFeed {
  // Members are built from top to bottom: the trust and the addresses need the server, the release
  // also needs `tarball`, and `key` needs `maker`. Moving one above what it uses would read an
  // object not yet built.
  net::HttpsTestServer server;
  net::TrustAuthority trust{server.authority()};
  update::Maker maker;
  std::string tarball = std::string(200'000, 'q');
  qlm_update::Release release = update::release_of("99.0.0", server.url("/q-99.0.0.tar.zst"), tarball);
  net::ScopedEnvironment feed{"QLM_UPDATE_FEED", server.url("/feed")};
  net::ScopedEnvironment key{"QLM_UPDATE_KEY", maker.key()};

  TestFeed() {
    // This path must stay the one named in the release above, or the download finds nothing.
    server.route("/q-99.0.0.tar.zst", Reply{.body = tarball});
    server.route("/feed/latest.json", Reply::text(maker.listing(release)));
  }
};

class Updates : public testing::Test {
 protected:
  // Declared before `live`, so the environment is set when the core is made and the server is
  // still there while the core is destroyed.
  TestFeed feed;
  struct Live : LiveTest {
    using LiveTest::core;
    using LiveTest::start_show;
    // LiveTest serves as a member here and is not run as a test; the empty body only makes the
    // type concrete.
    void TestBody() override {}
  } live;
  TestCore& core = live.core;

  pb::UpdateStatus until(pb::UpdateStatus::State state) {
    return core.events()
        .wait_until([&](const pb::Event& e) {
          return e.has_update_status_changed() && e.update_status_changed().status().state() == state;
        })
        .update_status_changed()
        .status();
  }
};

TEST_F(Updates, RefusesUntilTheBuildIsKnownAndOnlyADirectBuildUpdates) {
  // No build has been configured yet, which is a different refusal from the development build
  // below.
  const Refusal off = core.refusal<pb::CheckForUpdatesRequest>();
  EXPECT_EQ(off.status, pb::Response::QLM_ERR_INVALID_ARG);
  EXPECT_EQ(off.message, "updates are off in this build (NotConfigured)");
  for (const char* build : {"UPDATE_BUILD_UNSPECIFIED", "UPDATE_BUILD_DEV"}) {
    const auto status = core.call<pb::ConfigureUpdatesRequest>("build: {}", build).status();
    EXPECT_EQ(status.state(), pb::UpdateStatus::STATE_OFF);
    EXPECT_EQ(status.off_reason(), pb::UPDATE_OFF_REASON_DEV);
  }
  pb::ConfigureUpdatesRequest unknown;
  // 77 is no named value of the enum. It takes the default branch of the build mapping and counts
  // as a development build.
  unknown.set_build(static_cast<pb::UpdateBuild>(77));
  EXPECT_EQ(core.call(unknown).status().off_reason(), pb::UPDATE_OFF_REASON_DEV);
  EXPECT_EQ(core.call<pb::ConfigureUpdatesRequest>("build: UPDATE_BUILD_STORE").status().off_reason(),
            pb::UPDATE_OFF_REASON_STORE);
  // Being off must also mean being silent: the feed has seen no request from the builds tried so
  // far.
  EXPECT_EQ(feed.server.requests().size(), 0U);

  const auto direct = core.call<pb::ConfigureUpdatesRequest>("build: UPDATE_BUILD_DIRECT").status();
  EXPECT_EQ(direct.state(), pb::UpdateStatus::STATE_NONE);
  EXPECT_EQ(direct.current_version(), qlm_base::version_text);
  // A direct build is on but has not checked yet, so there is no release to download or install.
  EXPECT_EQ(core.refusal<pb::UpdateNowRequest>().message, "no update is offered");
  EXPECT_EQ(core.refusal<pb::RestartAndInstallRequest>("at_quit: true").message,
            "no update is downloaded yet");
}

TEST_F(Updates, OffersDownloadsAndNamesTheTarballButNotWhileLive) {
  core.call<pb::ConfigureUpdatesRequest>("build: UPDATE_BUILD_DIRECT");
  core.call<pb::CheckForUpdatesRequest>();
  const auto offered = until(pb::UpdateStatus::STATE_AVAILABLE);
  EXPECT_EQ(
      offered.release().ShortDebugString(),
      "version: \"99.0.0\" bytes: 200000 size: \"1 KB\" notes: \"Faster slides.\" published_at: 1700000000");

  EXPECT_EQ(core.call<pb::UpdateNowRequest>().status().state(), pb::UpdateStatus::STATE_DOWNLOADING);
  until(pb::UpdateStatus::STATE_READY);
  EXPECT_TRUE(core.call<pb::InstallUpdateOnQuitRequest>("on: true").status().install_on_quit());

  // The show starts only after the download is ready, so the live output is the one thing left
  // that can refuse the restart.
  live.start_show({"abc"});
  const Refusal busy = core.refusal<pb::RestartAndInstallRequest>("at_quit: false");
  EXPECT_EQ(busy.status, pb::Response::QLM_ERR_BUSY);
  EXPECT_EQ(busy.message, "an output is live; restart after the service");
  // The output is still live, but installing at quit does not depend on that.
  const auto at_quit = core.call<pb::RestartAndInstallRequest>("at_quit: true");
  EXPECT_THAT(at_quit.installer_path(), testing::EndsWith("/updates/99.0.0/q-99.0.0.tar.zst"));
  EXPECT_EQ(at_quit.status().state(), pb::UpdateStatus::STATE_READY);
}

TEST_F(Updates, KeepsTheEarlyAccessChoiceInTheSettings) {
  core.call<pb::ConfigureUpdatesRequest>("build: UPDATE_BUILD_DIRECT");
  EXPECT_TRUE(core.call<pb::SetEarlyAccessRequest>("on: true").status().early_access());
  // The choice now has to come back from the stored settings, which are read when the updater is
  // made again.
  core.reopen();
  EXPECT_TRUE(core.call<pb::ConfigureUpdatesRequest>("build: UPDATE_BUILD_DIRECT").status().early_access());
}

}  // namespace
}  // namespace qlm_test
