// Church sync's figures: an 8 MiB pull answer read and kept, a 30-item gathering landed in a
// 5,000-song library, the status with 100 gatherings, the changes of 20 landed gatherings, an
// upload of 5,000 unchanged songs, a live change reaching the server, and the event bus's tap.
#include <fmt/core.h>

#include <chrono>
#include <thread>

#include "benchmarks/budget.h"
#include "core/qlm-base/clock.h"
#include "core/qlm-ffi/events/event_bus.h"
#include "core/qlm-ffi/sync/live_tap.h"
#include "core/qlm-sync/client/link.h"
#include "core/qlm-sync/gatherings/pull.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/net/church_server.h"
#include "tests/support/net/private_keyring.h"
#include "tests/support/temp_dir.h"

namespace {

using qlm_test::net::ChurchServer;

// Signs request bodies from the link code alone. The builder is given the code's key id and the
// current Unix time in seconds, and the body it returns is signed with the code's secret. The code
// must be one that parse_link_code accepts.
class CodeSigner final : public qlm_sync::client::Signer {
 public:
  explicit CodeSigner(const std::string& code) : code_(*qlm_sync::client::parse_link_code(code)) {}
  std::optional<qlm_base::Json> sign(const qlm_sync::client::BodyBuilder& build) override {
    return qlm_sync::client::signed_body(build(code_.key_id, qlm_base::unix_seconds()), code_.secret);
  }

 private:
  qlm_sync::client::LinkCode code_;
};

// Returns JSON objects joined by commas without the enclosing brackets, so that callers can put
// other items beside them. Prefix "g0" and title "Item" with a count of 2 give ids g0-0 and g0-1,
// titled "Item 0" and "Item 1". The texts go in unescaped, so they must need no JSON escaping.
std::string placeholder_items(std::string_view prefix, int count, std::string_view title) {
  std::string items;
  for (int i = 0; i < count; ++i) {
    if (i != 0) items += ',';
    items += fmt::format(R"({{"id":"{}-{}","type":"notices","title":"{} {}","ready":false}})", prefix, i,
                         title, i);
  }
  return items;
}

// Ids and start times depend only on the position, one hour apart (g2 starts at 1800007200). Two
// calls with the same counts and different titles therefore describe the same gatherings with
// renamed items.
std::string gatherings(int count, int items, std::string_view title = "Item") {
  std::string out = "[";
  for (int g = 0; g < count; ++g) {
    if (g != 0) out += ',';
    out += fmt::format(
        R"({{"id":"g{}","kind":"service","name":"Service {}","starts_at":{},"due_at":1,"items":[{}]}})", g, g,
        1800000000 + g * 3600, placeholder_items(fmt::format("g{}", g), items, title));
  }
  return out + "]";
}

// A core linked to the church's server, on a private keyring.
struct Linked {
  // The order of these members matters: the keyring is in place before the core is built, and the
  // core is destroyed before the server and the keyring.
  qlm_test::net::PrivateKeyring keyring;
  ChurchServer church;
  qlm_test::TestCore core;

  Linked() {
    pb::ConnectChurchSyncRequest request;
    request.set_server(church.address());
    request.set_link_code(church.link_code());
    core.call(request);
  }
  // The call only returns the job's id, so the clock runs on until the job's event arrives. The
  // figure covers the request, the work and the wait for that event.
  double job_ms(auto request) {
    const auto started = std::chrono::steady_clock::now();
    const auto job = core.call(request).job();
    core.events().wait_for_job(job);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  }
};

QLM_BENCHMARK(pull_answer_of_8_mib) {
  ChurchServer church;
  std::string lyrics(900, 'l');
  std::string out = "[";
  std::size_t size = 0;
  // Gatherings of eight songs, each with a 900-letter line, are added until the next would pass
  // 8,368,608 bytes, which is 20,000 short of 8 MiB. `size` counts each gathering and one comma,
  // but not the outer brackets.
  for (int g = 0; size < 8 * 1024 * 1024 - 20'000; ++g) {
    std::string songs;
    for (int s = 0; s < 8; ++s) {
      if (s != 0) songs += ',';
      songs += fmt::format(
          R"({{"id":"s{}","title":"Song {}","author":"A","sections":[{{"label":"Verse 1","lines":["{}"]}}]}})",
          s, s, lyrics);
    }
    std::string one = fmt::format(
        R"({{"id":"g{}","kind":"service","name":"S","starts_at":1,"due_at":1,"items":[{{"id":"i","type":"song","title":"Worship","ready":true,"content":{{"songs":[{}]}}}}]}})",
        g, songs);
    // Checked before appending, so a gathering that would cross the limit is dropped whole and the
    // JSON stays well formed.
    if (size + one.size() > 8 * 1024 * 1024 - 20'000) break;
    if (g != 0) out += ',';
    size += one.size() + 1;
    out += one;
  }
  church.set_gatherings("v1", out + "]");
  qlm_sync::client::SyncClient client(
      std::make_shared<qlm_sync::client::HttpsTransport>(church.address(), nullptr), std::chrono::seconds(60),
      std::make_shared<CodeSigner>(church.link_code()));
  qlm_test::TempDir dir;
  const auto timings = qlm_bench::time_runs(5, [&] {
    // Every run gets a new directory, named by the time in nanoseconds, so nothing kept by the run
    // before can shorten the pull.
    const qlm_sync::memory::Memory memory(dir.path() / fmt::format("sync-{}", qlm_base::now_ns()));
    const auto pulled = qlm_sync::gatherings::pull(client, memory, 1, {});
    // An answer that failed or was not fresh would be timed as a quick success, so the benchmark
    // stops instead.
    if (!pulled || !pulled->fresh) std::abort();
  });
  qlm_bench::report(fmt::format("sync/pull answer of {:.1f} MiB read and kept", size / 1048576.0),
                    timings.median_ms(), "ms", 400);
}

QLM_BENCHMARK(landing_in_5000_songs) {
  Linked linked;
  for (int i = 0; i < 5000; ++i) qlm_test::add_song(linked.core, fmt::format("Library song {}", i));
  std::string songs;
  for (int s = 0; s < 10; ++s) {
    if (s != 0) songs += ',';
    // Steps of 400 give the titles "Library song 0" to "Library song 3600", so all ten songs bear
    // the title of one already in the library.
    songs += fmt::format(R"({{"id":"s{}","title":"Library song {}","author":"","sections":[]}})", s, s * 400);
  }
  // The song item ends in a comma because the 29 placeholders follow it directly, which makes 30
  // items.
  std::string items = fmt::format(
      R"({{"id":"w","type":"song","title":"Worship","ready":true,"content":{{"songs":[{}]}}}},)", songs);
  items += placeholder_items("p", 29, "Part");
  linked.church.set_gatherings(
      "v1",
      fmt::format(R"([{{"id":"g","kind":"service","name":"Sunday","starts_at":1,"due_at":1,"items":[{}]}}])",
                  items));
  const double ms = linked.job_ms(pb::PullGatheringsRequest{});
  // Makes sure that the gathering really landed, as waiting for the job does not check its outcome
  // here.
  if (linked.core.call<pb::GetSyncStatusRequest>().status().landed_size() != 1) std::abort();
  qlm_bench::report("sync/a 30-item gathering landed in a 5,000-song library", ms, "ms", 300);

  const auto page = qlm_bench::time_runs(5, [&] {
    benchmark::DoNotOptimize(
        linked.core.call<pb::ListSongsRequest>("page { offset: 0 limit: 500 } sort: SONG_SORT_TITLE"));
  });
  qlm_bench::report("sync/one page of 500 songs listed (for reference)", page.median_ms(), "ms", 1000);
  // Despite its name, `again` holds the time of the first upload. The one that repeats it is
  // `unchanged`.
  const double again = linked.job_ms(pb::UploadSongsRequest{});
  const std::size_t calls = linked.church.count("songs/index");
  const double unchanged = linked.job_ms(pb::UploadSongsRequest{});
  // The count of index requests must be the same after the second upload, which proves that none
  // was sent for unchanged songs.
  if (linked.church.count("songs/index") != calls) std::abort();
  qlm_bench::report(fmt::format("sync/first upload of 5,000 songs ({} calls)", calls), again, "ms", 10'000);
  qlm_bench::report("sync/re-upload of 5,000 unchanged songs, no request", unchanged, "ms", 200);
}

QLM_BENCHMARK(status_and_changes) {
  Linked linked;
  linked.church.set_gatherings("v1", gatherings(100, 3));
  linked.job_ms(pb::PullGatheringsRequest{});
  const auto status = qlm_bench::time_runs(
      50, [&] { benchmark::DoNotOptimize(linked.core.call<pb::GetSyncStatusRequest>()); });
  qlm_bench::report("sync/get_sync_status with 100 gatherings", status.median_ms(), "ms", 5);

  Linked twenty;
  twenty.church.set_gatherings("v1", gatherings(20, 40));
  twenty.job_ms(pb::PullGatheringsRequest{});
  // Same ids and start times, but "Item 0" becomes "Renamed 0" and so on, so all 800 items differ
  // from what the first pull landed.
  twenty.church.set_gatherings("v2", gatherings(20, 40, "Renamed"));
  twenty.job_ms(pb::PullGatheringsRequest{});
  const auto changes = qlm_bench::time_runs(20, [&] {
    // Every run must find all 20 gatherings changed, so the benchmark also relies on this request
    // leaving the changes in place.
    if (twenty.core.call<pb::GetGatheringChangesRequest>().gatherings_size() != 20) std::abort();
  });
  qlm_bench::report("sync/changes of 20 gatherings of 40 items", changes.median_ms(), "ms", 30);
}

QLM_BENCHMARK(live_change_reaches_server) {
  Linked linked;
  const auto hymn =
      qlm_test::add_song(linked.core, qlm_test::sample_song("Hymn", {"one", "two", "three", "four"}));
  const auto service = qlm_test::add_playlist(linked.core, "Now", {qlm_test::song_item(hymn)});
  linked.core.call<pb::SetLivePlaylistRequest>("playlist: {}", service);
  qlm_bench::Timings timings;
  for (unsigned slide = 0; slide < 8; ++slide) {
    // Counted before the move, so that the publish it causes shows up as growth however soon it
    // arrives.
    const std::size_t before = linked.church.bodies("live/publish").size();
    const auto started = std::chrono::steady_clock::now();
    // The remainder walks the song's four slides twice, 0 to 3 and again 0 to 3, so each step goes
    // to a different slide from the last.
    linked.core.call<pb::GoToRequest>("item_index: 0 slide_index: {}", slide % 4);
    while (linked.church.bodies("live/publish").size() == before) {
      if (std::chrono::steady_clock::now() - started > std::chrono::seconds(5)) std::abort();
      // Looking every 500 µs adds about that much to a figure at most, little beside the 20 ms
      // that the budget leaves above the settle time.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    timings.add(std::chrono::steady_clock::now() - started);
    // Longer than the 250 ms settle time named in the report, so the next step starts after this
    // one has settled and does not count its publish.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  qlm_bench::report("sync/a live change reaches the server (settle 250 ms)", timings.median_ms(), "ms", 270);
}

QLM_BENCHMARK(forward_on_the_bus) {
  ChurchServer church;
  auto client = std::make_shared<qlm_sync::client::SyncClient>(
      std::make_shared<qlm_sync::client::HttpsTransport>(church.address(), nullptr), std::chrono::seconds(60),
      std::make_shared<CodeSigner>(church.link_code()));
  auto bus = std::make_shared<qlm_ffi::EventBus>();
  const auto tap = qlm_ffi::sync::Tap::start(bus, client, {}, [](std::string) {}, {}, std::nullopt,
                                             {.clock = qlm_sync::runlog::unix_now});
  if (!tap) std::abort();
  pb::Event event;
  auto& live = *event.mutable_live_state_changed();
  live.mutable_on_air()->set_song(7);
  live.mutable_on_air()->set_playlist(3);
  live.mutable_on_air()->set_item_index(2);
  // Adds the four layers before layer 1 is given its kind; that index has to exist by then.
  for (int i = 0; i < 4; ++i) live.add_layers()->set_summary("Amazing Grace · Verse 1");
  live.mutable_layers(1)->set_kind(pb::LAYER_KIND_SLIDE);
  const std::string bytes = event.SerializeAsString();
  // Only points into `bytes`, which must stay alive and unchanged through all the runs.
  const QlmBuf buffer{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  // The event was serialized once beforehand and forward is called directly, so neither the
  // encoding nor the bus's own delivery is in the figure.
  const auto timings = qlm_bench::time_runs(2000, [&] { qlm_ffi::sync::Tap::forward(&tap->listeners(), buffer); });
  qlm_bench::report("sync/forward one live state on the bus thread", timings.median_us(), "µs", 20);
}

}  // namespace
