// The updater's figures: a listing answered to an offer over loopback HTTPS, a 200 MB download and
// its check with memory held flat, a 100 MB release unpacked and checked beside the running one,
// and telling the build's kind at start.
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "benchmarks/budget.h"
#include "core/qlm-update/tests/maker.h"
#include "core/qlm-update/updater.h"
#include "platform/update/build_detector.h"
#include "platform/update/installer.h"
#include "platform/update/tests/release_fixture.h"
#include "tests/support/net/https_test_server.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qlm_test::net::Reply;
using qlm_update::Status;

// Waits for the updater to publish a state of one kind.
class Waiter {
 public:
  // Keeps just the latest status, so a state that is replaced before wait() looks is missed. The
  // benchmarks therefore wait for states in which the updater comes to rest.
  void operator()(const Status& status) {
    const std::lock_guard lock(mutex_);
    last_ = status;
    changed_.notify_all();
  }
  // Returns at once if the latest status already holds S, and false once the limit has passed. A
  // failed download is not noticed early: the wait for Ready then lasts the full 120 s.
  template <typename S>
  bool wait(std::chrono::seconds limit = 120s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return std::holds_alternative<S>(last_.state); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  Status last_;
};

struct Feed {
  qlm_test::net::HttpsTestServer server;
  // Built from the server's authority, so it must stay declared after the server.
  qlm_test::net::TrustAuthority trust{server.authority()};
  qlm_test::update::Maker maker;

  qlm_update::UpdateSetup setup() {
    qlm_update::UpdateSetup made;
    made.feed = qlm_update::Feed::production(server.url(""));
    made.key = maker.key();
    // Older than the 2.0.0 that the listings carry, so a check ends in an offer.
    made.version = "1.0.0";
    made.scheduled = false;
    return made;
  }
};

QLM_BENCHMARK(listing_to_offer) {
  Feed feed;
  // The archive has no route in this benchmark, since each run ends at the offer; the body is
  // there for release_of() to describe.
  const std::string body(50'000, 'q');
  const auto release = qlm_test::update::release_of("2.0.0", feed.server.url("/q.tar.zst"), body);
  feed.server.route("/desktop/linux/latest.json", Reply::text(feed.maker.listing(release)));
  const qlm_test::TempDir staging;
  const auto timings = qlm_bench::time_runs(30, [&] {
    // Declared before the updater, which holds it by reference, so that it is destroyed after it.
    // Building and tearing down both is part of each timed run.
    Waiter waiter;
    qlm_update::Updater updater(staging.path(), false, feed.setup(), std::ref(waiter));
    updater.configure(qlm_update::Build::direct);
    (void)updater.check_now();
    if (!waiter.wait<qlm_update::state::Available>()) throw std::runtime_error("no offer came");
  });
  qlm_bench::report("updates/listing answered to an offer", timings.median_ms(), "ms", 20);
}

QLM_BENCHMARK(download_and_verify_200_mb) {
  Feed feed;
  constexpr std::uint64_t size = 200'000'000;
  std::string body(size, '\0');
  // The server generates the archive from its size alone, so the release has to be described from
  // the same pattern, or the download would not match its listing.
  for (std::uint64_t i = 0; i < size; ++i) body[i] = qlm_test::net::pattern_byte(i);
  const auto release = qlm_test::update::release_of("2.0.0", feed.server.url("/q.tar.zst"), body);
  feed.server.route("/q.tar.zst", Reply{.generated = size});
  feed.server.route("/desktop/linux/latest.json", Reply::text(feed.maker.listing(release)));
  body = {};
  // Gives the 200 MB back before the baseline is read; memory still held then and released later
  // would hide growth.
  body.shrink_to_fit();
  const qlm_test::TempDir staging;
  Waiter waiter;
  qlm_update::Updater updater(staging.path(), false, feed.setup(), std::ref(waiter));
  updater.configure(qlm_update::Build::direct);
  (void)updater.check_now();
  if (!waiter.wait<qlm_update::state::Available>()) throw std::runtime_error("no offer came");

  // Read once the offer is in, so that the updater's start and its first check do not count as
  // growth.
  const double before = qlm_bench::resident_mib();
  const double download_ms = qlm_bench::time_once_ms([&] {
    (void)updater.update_now();
    if (!waiter.wait<qlm_update::state::Ready>()) throw std::runtime_error("the download did not finish");
  });
  const double after_download = qlm_bench::resident_mib();
  const auto path = qlm_update::staged_path(staging.path(), release);
  const double verify_ms = qlm_bench::time_once_ms([&] {
    // A value here is the description of a fault; an empty result means that the file matches the
    // release.
    if (auto fault = qlm_update::verify_file(path, release)) throw std::runtime_error(*fault);
  });
  const double after_verify = qlm_bench::resident_mib();
  // The download itself has no budget of its own: loopback TLS sets its pace, not the updater.
  std::printf("%-68s%9.1f MB/s\n", "updates/200 MB downloaded, hashed and staged over loopback",
              size / 1e6 / (download_ms / 1000));
  // Higher is better here, hence at_least: 200 MB checked in 500 ms gives 200 / 0.5 = 400 MB/s,
  // which just meets the budget.
  qlm_bench::report("updates/200 MB staged file verified", size / 1e6 / (verify_ms / 1000), "MB/s", 400,
                    qlm_bench::Bound::at_least);
  qlm_bench::report("updates/memory grown by the download and its check",
                    std::max(after_download, after_verify) - before, "MiB", 16);
}

QLM_BENCHMARK(stage_100_mb_release) {
  const qlm_test::TempDir root;
  const auto keys = qlm_test::update::freshKeys();
  const fs::path made = root / "made";
  // Ten files of 10 MB that compress as little as a program does.
  std::string piece(10'000'000, '\0');
  for (int file = 0; file < 10; ++file) {
    // Filled anew for each file, so that no two of the ten are alike.
    randombytes_buf(piece.data(), piece.size());
    qlm_test::update::writeFile(made / "lib" / ("part" + std::to_string(file)), piece);
  }
  const auto manifest = qlm::update::describeTree(made, std::string(qlm_base::app_id), "2.0.0");
  // Written after the tree is described, so the manifest does not list itself, but before
  // entriesOf() gathers the tarball's entries, so the archive contains it.
  qlm_test::update::writeFile(made / qlm::update::manifestPath,
                              qlm::update::signedManifestText(manifest, keys));
  qlm_test::update::writeTarball(root / "release.tar.zst",
                                 qlm_test::update::entriesOf(made, "quillmere-2.0.0"));
  fs::create_directories(root / "apps/quillmere");

  const qlm::update::UpdateInstaller installer(root / "apps/quillmere", root / "handoff",
                                               qlm_test::update::keyText(keys));
  // Nothing here clears the staged folder between the three runs, and the last one is left for the
  // detection below.
  const auto timings = qlm_bench::time_runs(3, [&] {
    const auto staged = installer.stage(root / "release.tar.zst", "2.0.0");
    if (!staged) throw std::runtime_error(staged.error());
  });
  qlm_bench::report("updates/100 MB release unpacked and checked", timings.median_ms(), "ms", 2000);

  // Telling the kind of a release folder of that size at start: its manifest's signature, no hashing.
  const fs::path folder = installer.stagedPath("2.0.0");
  const auto detect = qlm_bench::time_runs(50, [&] {
    // Keeps the compiler from dropping a result that nothing else uses.
    benchmark::DoNotOptimize(
        qlm::update::decideBuild(qlm::update::gatherFacts(folder, qlm_test::update::keyText(keys))));
  });
  qlm_bench::report("updates/build kind told at start", detect.median_ms(), "ms", 5);
}

}  // namespace
