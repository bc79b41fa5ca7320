/*
 * Runs an Updater against an HTTPS server on loopback, with listings signed by a key made for the
 * test. A test sets routes for the listing and the release file, calls start(), asks for a check
 * through checked(), and then calls update_now() and waits for the state it expects. Statuses
 * reach the tests through Heard, which keeps them under a lock so that a test can wait while the
 * updater works. Since Heard remembers old statuses, a test clears it before waiting for something
 * new.
 */
#include "core/qlm-update/updater.h"

#include <gmock/gmock.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/qlm-update/tests/maker.h"
#include "tests/support/net/https_test_server.h"

namespace qlm_update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qlm_test::net::HttpsTestServer;
using qlm_test::net::Reply;
using testing::HasSubstr;
using testing::StartsWith;

// Every status the updater published, and a wait for one that fits.
class Heard {
 public:
  // The updater is given this object by std::ref, so what it publishes lands in the same list the
  // test reads.
  void operator()(const Status& status) {
    const std::lock_guard lock(mutex_);
    seen_.push_back(status);
    changed_.notify_all();
  }
  // Looks through every status since the last clear(), not just new ones, so one that arrived
  // before the call still counts. The loop doesn't stop at the first match: if several fit, the
  // latest is returned. Gives nullopt when the limit passes without a match.
  template <typename Fits>
  std::optional<Status> wait(Fits fits, std::chrono::milliseconds limit = 20s) {
    std::unique_lock lock(mutex_);
    std::optional<Status> found;
    changed_.wait_for(lock, limit, [&] {
      for (const Status& status : seen_) {
        if (fits(status)) found = status;
      }
      return found.has_value();
    });
    return found;
  }
  // Returns a copy of the state itself, or nullopt once the default 20 seconds are over.
  template <typename S>
  std::optional<S> wait_for() {
    const auto status = wait([](const Status& s) { return std::holds_alternative<S>(s.state); });
    if (!status) return std::nullopt;
    return std::get<S>(status->state);
  }
  // Returns a copy, so a test can go through the list while more statuses arrive.
  std::vector<Status> seen() const {
    const std::lock_guard lock(mutex_);
    return seen_;
  }
  void clear() {
    const std::lock_guard lock(mutex_);
    seen_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Status> seen_;
};

// Polls what no status announces, such as a request reaching the server.
template <typename Condition>
bool eventually(Condition condition) {
  // 2000 rounds of 10 ms make about 20 seconds, the same patience as Heard::wait.
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// A download host on loopback with the maker's listings, and a staging folder of the test's own.
class UpdaterTest : public testing::Test {
 protected:
  UpdaterTest() {
    fs::create_directories(staging);
    // A million bytes is long enough for many progress reports. The content depends on the
    // position alone, so it is the same in each run.
    tarball.resize(1'000'000);
    for (std::size_t i = 0; i < tarball.size(); ++i) tarball[i] = qlm_test::net::pattern_byte(i);
  }
  ~UpdaterTest() override {
    // The updater must go before its folder does, or a running download could still be writing
    // there.
    updater.reset();
    fs::remove_all(staging);
  }

  // Serves the bytes and returns a record whose size and checksum match them. Tests that need a
  // mismatch change the record or the route after this call. The path is built first because
  // version is moved from in the last line.
  Release release(std::string version, std::string_view bytes) {
    const std::string path = "/files/quillmere-" + version + "-linux-x86_64.tar.zst";
    server.route(path, Reply{.body = std::string(bytes)});
    return qlm_test::update::release_of(version, server.url(path), bytes);
  }
  Release release(std::string version) { return release(std::move(version), tarball); }
  // Signs the release and puts it on the channel's route, replacing what that route answered
  // before.
  void publish(const Release& offered, std::string_view channel = "latest") {
    server.route(listing_path(channel), Reply::text(maker.listing(offered)));
  }
  static std::string listing_path(std::string_view channel) {
    return "/desktop/linux/" + std::string(channel) + ".json";
  }

  // The running version 1.2.0 is what makes 1.3.0 an update and 1.1.9 none. With scheduled off,
  // the tests decide when a check begins.
  UpdateSetup setup() {
    UpdateSetup made;
    made.feed = Feed::production(server.url(""));
    made.key = maker.key();
    made.version = "1.2.0";
    made.scheduled = false;
    return made;
  }
  // Without configure() the updater stays off and refuses every request, so this call is part of
  // starting it. Any updater from earlier in the test is destroyed by emplace.
  Updater& start(UpdateSetup with, bool early_access = false) {
    updater.emplace(staging, early_access, std::move(with), std::ref(heard));
    updater->configure(Build::direct);
    return *updater;
  }
  Updater& start() { return start(setup()); }

  // Asks for a check and waits for it to end.
  Status checked() {
    // Clearing first matters: a None or Available left from an earlier check would otherwise end
    // the wait at once.
    heard.clear();
    EXPECT_TRUE(updater->check_now());
    const auto ended =
        heard.wait([](const Status& s) { return !std::holds_alternative<state::Checking>(s.state); });
    EXPECT_TRUE(ended) << "the check never ended";
    // After a timeout the caller gets a default Status, so its own expectations run without
    // reading an empty optional.
    return ended ? *ended : Status{};
  }
  // Gives a text for other states too, so a failed comparison prints something readable.
  std::string failure_of(const Status& status) {
    const auto* failed = std::get_if<state::Failed>(&status.state);
    return failed ? failed->message : "not failed";
  }

  // The process id and the test's name keep runs side by side out of each other's folders.
  const fs::path staging =
      fs::temp_directory_path() / ("qlm-updater-" + std::to_string(getpid()) + "-" +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
  HttpsTestServer server;
  // Takes the server's authority, so it has to be declared after the server.
  qlm_test::net::TrustAuthority trust{server.authority()};
  qlm_test::update::Maker maker;
  std::string tarball;
  Heard heard;
  // Declared last and so destroyed first, while the server it reads from and the Heard it holds a
  // reference to still exist.
  std::optional<Updater> updater;
};

// The whole way from no offer to a staged file: None, Checking, Available, Downloading, Ready. It
// ends with the calls that are open to a ready release.
TEST_F(UpdaterTest, OffersDownloadsWithProgressAndNamesTheVerifiedTarball) {
  const Release offered = release("1.3.0");
  publish(offered);
  Updater& u = start();
  EXPECT_TRUE(std::holds_alternative<state::None>(u.status().state));
  EXPECT_EQ(u.status().current_version, "1.2.0");

  const Status found = checked();
  ASSERT_EQ(found.state, State(state::Available{offered}));
  // Checking is published before the outcome, which checked() relies on when it waits for the
  // first state that is something else.
  ASSERT_TRUE(std::holds_alternative<state::Checking>(heard.seen().front().state));

  heard.clear();
  const auto started = u.update_now();
  ASSERT_TRUE(started);
  // The status returned is already Downloading, and its total is the size from the listing.
  EXPECT_EQ(std::get<state::Downloading>(started->state).total_bytes, tarball.size());
  const auto ready = heard.wait_for<state::Ready>();
  ASSERT_TRUE(ready) << failure_of(u.status());
  EXPECT_EQ(ready->path, staging / "1.3.0" / "quillmere-1.3.0-linux-x86_64.tar.zst");
  std::vector<std::uint64_t> progress;
  for (const Status& s : heard.seen()) {
    if (const auto* d = std::get_if<state::Downloading>(&s.state)) progress.push_back(d->done_bytes);
  }
  // 1 MB reports every 65 536 bytes, rising, and never the whole before Ready.
  EXPECT_GE(progress.size(), 10U);
  EXPECT_TRUE(std::ranges::is_sorted(progress));
  // The highest multiple of 65 536 below 1 000 000 is 15 times it, 983 040, so the last report
  // stays short of the total.
  EXPECT_LT(progress.back(), tarball.size());
  // The version's folder holds one entry, so no .part file is left beside the finished tarball.
  EXPECT_EQ(std::distance(fs::directory_iterator(staging / "1.3.0"), fs::directory_iterator()), 1);

  // True says that an output is live, and the request is refused. The refusal leaves the state
  // alone: the same call with false then names the staged file.
  EXPECT_EQ(u.restart_and_install(true).error().text(), "an output is live; restart after the service");
  EXPECT_EQ(u.restart_and_install(false)->path, ready->path);
  EXPECT_EQ(u.install_at_quit()->path, ready->path);
  EXPECT_TRUE(u.install_on_quit(true)->install_on_quit);
  EXPECT_EQ(u.update_now()->state, State(*ready)) << "a ready release is not fetched again";
  // Puts /files/ before the address's last segment to get the path the server counted. One request
  // in all shows that the second update_now() fetched nothing.
  EXPECT_EQ(server.count(fs::path(offered.url).filename().string().insert(0, "/files/")), 1U);
}

TEST_F(UpdaterTest, IsOffUntilConfiguredAndForEveryOtherBuild) {
  // Builds the updater directly, because start() would configure it at once.
  updater.emplace(staging, false, setup(), std::ref(heard));
  EXPECT_EQ(updater->status().state, State(state::Off{OffReason::not_configured}));
  EXPECT_EQ(updater->check_now().error().text(), "updates are off in this build (NotConfigured)");
  EXPECT_EQ(updater->update_now().error().text(), "updates are off in this build (NotConfigured)");
  EXPECT_EQ(updater->install_at_quit().error().text(), "updates are off in this build (NotConfigured)");
  updater->configure(Build::store);
  EXPECT_EQ(updater->check_now().error().text(), "updates are off in this build (Store)");
  updater->configure(Build::not_installed);
  EXPECT_EQ(updater->status().state, State(state::Off{OffReason::not_installed}));
  // The refused calls didn't reach the server either.
  EXPECT_EQ(server.requests().size(), 0U);
}

// One updater goes through all the cases, so each check has to replace the outcome of the one
// before. An outcome of "none" means the check succeeded and found nothing to offer; any other is
// the exact failure message. A 404 is of the first kind and a 503 of the second.
TEST_F(UpdaterTest, SaysWhyAListingOrItsReleaseWasNotTaken) {
  Release offered = release("1.3.0");
  const qlm_test::update::Maker stranger;
  const std::string none = "none";
  const struct {
    std::string name;
    std::function<Reply()> listing;
    std::string outcome;
  } cases[] = {
      {"another key", [&] { return Reply::text(stranger.listing(offered)); },
       "Couldn't check for updates: the update listing isn't signed by Quillmere"},
      {"unsigned", [&] { return Reply::text(R"({"payload":")" + std::string("{}") + "\"}"); },
       "Couldn't check for updates: the update listing isn't readable"},
      {"404", [] { return Reply::text("gone", 404); }, none},
      {"503", [] { return Reply::text("busy", 503); }, "Couldn't check for updates: the server answered 503"},
      {"too long", [] { return Reply{.generated = 65'537}; },
       "Couldn't check for updates: more than 65536 bytes arrived"},
      {"plain redirect", [&] { return Reply::redirect("http://127.0.0.1:9/latest.json"); },
       "Couldn't check for updates: the server redirected to \"http://127.0.0.1:9/latest.json\", which is "
       "not an https address"},
      {"plain release",
       [&] {
         // The listing is properly signed and the release is newer, so the plain http address is
         // the one reason to refuse it.
         Release r = offered;
         r.url = "http://127.0.0.1:9/q.tar.zst";
         return Reply::text(maker.listing(r));
       },
       "Couldn't check for updates: the update listing names an address this build won't read"},
      {"older",
       [&] {
         // 1.1.9 is below the running 1.2.0, so a signed listing can't lead to a downgrade.
         Release r = offered;
         r.version = "1.1.9";
         return Reply::text(maker.listing(r));
       },
       none},
      {"same",
       [&] {
         Release r = offered;
         r.version = "1.2.0";
         return Reply::text(maker.listing(r));
       },
       none},
      {"beta without early access",
       [&] {
         // This beta is newer than 1.2.0, but without early access it isn't offered.
         Release r = offered;
         r.version = "1.3.0-beta.1";
         return Reply::text(maker.listing(r));
       },
       none},
      {"wrong record", [&] { return Reply::text(maker.listing_of(R"({"version":"1.3.0"})")); },
       "Couldn't check for updates: the update listing is wrong: missing field `url`"},
  };
  Updater& u = start();
  for (const auto& c : cases) {
    server.route(listing_path("latest"), c.listing());
    const Status ended = checked();
    if (c.outcome == none) {
      EXPECT_TRUE(std::holds_alternative<state::None>(ended.state)) << c.name << ": " << failure_of(ended);
    } else {
      EXPECT_EQ(failure_of(ended), c.outcome) << c.name;
    }
  }

  // A failed check never loses an offer.
  publish(offered);
  ASSERT_EQ(checked().state, State(state::Available{offered}));
  server.route(listing_path("latest"), Reply::text("busy", 503));
  // checked() cleared the record first, so this Available was published by the failed check itself
  // and isn't left over from the one before.
  EXPECT_EQ(checked().state, State(state::Available{offered}));
  (void)u;
}

TEST_F(UpdaterTest, GivesUpOnAStalledListingAtItsTimeLimit) {
  // The server takes the request and sends nothing, not even the head, so the time limit has to
  // end the check.
  server.route(listing_path("latest"), Reply{.stall_before_head = true});
  UpdateSetup quick = setup();
  // One second keeps the test short and well inside the 20 seconds that checked() waits.
  quick.timeout = 1s;
  start(quick);
  EXPECT_THAT(failure_of(checked()), StartsWith("Couldn't check for updates: the server took too long"));
}

// Each case offers a release whose download goes wrong in its own way. The check still succeeds
// each time, because the listing is valid and the fault shows up in the file. Afterwards the
// version's folder must be gone.
TEST_F(UpdaterTest, SaysWhyADownloadWasNotStagedAndLeavesNothingBehind) {
  const struct {
    std::string name;
    std::function<Release()> offer;
    std::string failure;
  } cases[] = {
      {"short",
       [&] {
         Release r = release("1.3.0");
         // The listing now says 1 000 001 bytes and the server has 1 000 000, which is known once
         // the body ends.
         ++r.bytes;
         return r;
       },
       "Couldn't get 1.3.0: the file's size is wrong: 1000000 bytes, the listing says 1000001"},
      {"long",
       [&] {
         Release r = release("1.3.0");
         // Here the file has one byte more than the listing allows. The message names the listed
         // size alone, not how much the server would have sent.
         --r.bytes;
         return r;
       },
       "Couldn't get 1.3.0: the file is larger than the 999999 bytes the listing says"},
      {"other bytes",
       [&] {
         Release r = release("1.3.0");
         // The size stays right and one byte differs, so the checksum is what catches it. The
         // route is set after release(), which would otherwise put the good file back.
         server.route("/files/quillmere-1.3.0-linux-x86_64.tar.zst",
                      Reply{.body = tarball, .flip_byte_at = 500});
         return r;
       },
       "Couldn't get 1.3.0: the file's checksum is wrong"},
      {"404",
       [&] {
         Release r = release("1.3.0");
         r.url = server.url("/files/missing.tar.zst");
         return r;
       },
       "Couldn't get 1.3.0: the server answered 404"},
      {"cut",
       [&] {
         Release r = release("1.3.0");
         // The connection closes after 70 000 of the 1 000 000 bytes. The expected text stops
         // after the version, and StartsWith accepts whatever reason follows.
         server.route("/files/quillmere-1.3.0-linux-x86_64.tar.zst",
                      Reply{.body = tarball, .close_after = 70'000});
         return r;
       },
       "Couldn't get 1.3.0: "},
  };
  Updater& u = start();
  for (const auto& c : cases) {
    // Calling offer() also sets the file's route, so it has to come before the check and the
    // download.
    const Release offered = c.offer();
    publish(offered);
    ASSERT_EQ(checked().state, State(state::Available{offered})) << c.name;
    heard.clear();
    ASSERT_TRUE(u.update_now());
    const auto failed = heard.wait_for<state::Failed>();
    ASSERT_TRUE(failed) << c.name;
    EXPECT_THAT(failed->message, StartsWith(c.failure)) << c.name;
    // The failed state keeps its release, which is what makes the retry below possible without
    // another check.
    EXPECT_EQ(failed->release, offered);
    EXPECT_FALSE(fs::exists(staging / "1.3.0")) << c.name;
  }
  // A failed download may be tried again, from the failure.
  server.route("/files/quillmere-1.3.0-linux-x86_64.tar.zst", Reply{.body = tarball});
  heard.clear();
  // The last case left a correct record behind a broken route. With the route mended, the same
  // offer downloads and verifies.
  ASSERT_TRUE(u.update_now());
  EXPECT_TRUE(heard.wait_for<state::Ready>());
}

TEST_F(UpdaterTest, ReadsTheOtherListingWhenEarlyAccessChangesDuringACheck) {
  const Release stable = release("1.3.0");
  const Release beta = release("1.4.0-beta.2");
  std::mutex gate;
  std::condition_variable opened;
  bool open = false;
  // Holds back the stable listing until the test opens the gate, so the check is certainly still
  // running when early access changes. The 10 second limit keeps the server from waiting forever
  // if the test fails first.
  server.route(listing_path("latest"), [&](const qlm_test::net::RecordedRequest&) {
    std::unique_lock lock(gate);
    opened.wait_for(lock, 10s, [&] { return open; });
    return Reply::text(maker.listing(stable));
  });
  publish(beta, "beta");
  Updater& u = start();
  ASSERT_TRUE(u.check_now());
  // Waits until the stable listing has been asked for; a change made before that would not test a
  // switch in the middle of a check.
  ASSERT_TRUE(eventually([&] { return server.count(listing_path("latest")) == 1; }));
  EXPECT_TRUE(std::holds_alternative<state::Checking>(u.set_early_access(true).state));
  EXPECT_EQ(u.update_now().error().text(), "no update is offered") << "not while a check is running";
  {
    // The flag is set under the handler's own mutex, so the handler can't miss the change between
    // testing it and going to sleep.
    const std::lock_guard lock(gate);
    open = true;
  }
  opened.notify_all();
  const auto found = heard.wait_for<state::Available>();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->release, beta);
  // The stable listing did arrive, but its answer was out of date by then. It must not show up as
  // an offer, even for a moment.
  for (const Status& s : heard.seen()) {
    EXPECT_FALSE(std::holds_alternative<state::Available>(s.state) &&
                 std::get<state::Available>(s.state).release == stable);
  }
}

TEST_F(UpdaterTest, FailsAStagedTarballThatChangedAndRemovesIt) {
  publish(release("1.3.0"));
  Updater& u = start();
  checked();
  ASSERT_TRUE(u.update_now());
  const auto ready = heard.wait_for<state::Ready>();
  ASSERT_TRUE(ready);
  ASSERT_TRUE(u.install_on_quit(true));
  {
    // Opening for both reading and writing keeps the content, so '!' replaces the byte at offset
    // 10 and the size stays the same. That leaves the checksum to notice. The block closes the
    // file before the updater reads it again.
    std::fstream file(ready->path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(10);
    file.put('!');
  }
  // The file is verified again at this point, not just after the download. A mismatch turns Ready
  // into Failed, clears the wish to install on quit and removes the version's folder.
  const auto refused = u.restart_and_install(false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "Couldn't get 1.3.0: the downloaded file's checksum changed");
  const Status now = u.status();
  EXPECT_EQ(failure_of(now), refused.error().text());
  EXPECT_FALSE(now.install_on_quit);
  EXPECT_FALSE(fs::exists(staging / "1.3.0"));
  EXPECT_EQ(u.install_at_quit().error().text(), "no update is downloaded yet");
}

TEST_F(UpdaterTest, TakesAnAlreadyStagedReleaseAndCleansTheRest) {
  const Release offered = release("1.3.0");
  publish(offered);
  // The folder is filled before start(), since the cleaning happens while the updater is being set
  // up. The tarball has the name and bytes of the offered release.
  fs::create_directories(staging / "1.3.0");
  std::ofstream(staging / "1.3.0" / "quillmere-1.3.0-linux-x86_64.tar.zst", std::ios::binary) << tarball;
  std::ofstream(staging / "1.3.0" / "half.part") << "x";
  // The running version and an older one are both of no more use, and the third name can't be read
  // as a version.
  for (const char* old : {"1.2.0", "1.1.0", "not-a-version"}) fs::create_directories(staging / old);
  std::ofstream(staging / "stray") << "x";

  start();
  std::vector<std::string> kept;
  for (const auto& entry : fs::recursive_directory_iterator(staging))
    kept.push_back(fs::relative(entry.path(), staging));
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::ranges::sort(kept);
  EXPECT_THAT(kept, testing::ElementsAre("1.3.0", "1.3.0/quillmere-1.3.0-linux-x86_64.tar.zst"));
  // The check goes straight to Ready: the staged file matches the listing, so it is taken without
  // a download.
  EXPECT_TRUE(std::holds_alternative<state::Ready>(checked().state));
  EXPECT_EQ(server.count("/files/quillmere-1.3.0-linux-x86_64.tar.zst"), 0U);
}

TEST_F(UpdaterTest, DropsAStagedBetaWhenEarlyAccessIsTurnedOff) {
  const Release beta = release("1.3.0-beta.1");
  publish(beta, "beta");
  // With no stable release to fall back on, the check that follows the switch has to end in None.
  server.route(listing_path("latest"), Reply::text("none", 404));
  Updater& u = start(setup(), true);
  checked();
  ASSERT_TRUE(u.update_now());
  const auto ready = heard.wait_for<state::Ready>();
  ASSERT_TRUE(ready);
  ASSERT_TRUE(u.install_on_quit(true));
  heard.clear();
  // The wish to install on quit and the staged folder are both gone by the time this call returns,
  // so a beta can't be installed after early access is turned off.
  const Status off = u.set_early_access(false);
  EXPECT_FALSE(off.install_on_quit);
  EXPECT_FALSE(fs::exists(staging / "1.3.0-beta.1"));
  ASSERT_TRUE(heard.wait([](const Status& s) { return std::holds_alternative<state::None>(s.state); }));
  // Nobody called check_now() here: changing the setting starts a check of the stable listing by
  // itself.
  ASSERT_TRUE(eventually([&] { return server.count(listing_path("latest")) == 1; }));
  // The same value again changes nothing and publishes nothing.
  heard.wait([](const Status& s) { return std::holds_alternative<state::None>(s.state) && !s.early_access; });
  const auto before = heard.seen().size();
  u.set_early_access(false);
  EXPECT_EQ(heard.seen().size(), before);
}

TEST_F(UpdaterTest, DroppingTheUpdaterMidDownloadIsPromptAndSilent) {
  // The server stops after 300 000 bytes and keeps the connection open, so the download can
  // neither finish nor fail by itself.
  server.route("/files/quillmere-1.3.0-linux-x86_64.tar.zst", Reply{.body = tarball, .stall_after = 300'000});
  // Uses release_of directly, because release() would replace the stalling route with a complete
  // file.
  const Release offered = qlm_test::update::release_of(
      "1.3.0", server.url("/files/quillmere-1.3.0-linux-x86_64.tar.zst"), tarball);
  publish(offered);
  Updater& u = start();
  checked();
  ASSERT_TRUE(u.update_now());
  ASSERT_TRUE(heard.wait([](const Status& s) {
    const auto* d = std::get_if<state::Downloading>(&s.state);
    // 262 144 is four steps of 65 536. The fifth, 327 680, lies beyond the stall, so no further
    // progress can arrive and disturb the count taken next.
    return d != nullptr && d->done_bytes >= 262'144;
  }));
  const auto heard_before = heard.seen().size();
  const auto began = std::chrono::steady_clock::now();
  // The destructor has to break off the stalled read instead of waiting for it, and must remove
  // the unfinished file.
  updater.reset();
  const auto took = std::chrono::steady_clock::now() - began;
  EXPECT_LT(took, 1s);
  EXPECT_EQ(heard.seen().size(), heard_before) << "nothing is published once the updater goes";
  EXPECT_FALSE(fs::exists(staging / "1.3.0"));
}

TEST_F(UpdaterTest, AnOverriddenFeedMayBeLocalFilesAndPlainAddressesOnlyThere) {
  // The feed lies beside the staging folder and not in it, because starting the updater clears
  // strays from staging.
  const fs::path feed = staging.string() + "-feed";
  fs::create_directories(feed);
  std::ofstream(feed / "quillmere-1.3.0.tar.zst", std::ios::binary) << tarball;
  const Release local =
      qlm_test::update::release_of("1.3.0", "file://" + (feed / "quillmere-1.3.0.tar.zst").string(), tarball);
  std::ofstream(feed / "latest.json") << maker.listing(local);
  UpdateSetup plain = setup();
  // An overridden feed allows plain addresses, which covers both the listing and the release file
  // it names.
  plain.feed = Feed::overridden("file://" + feed.string() + "/");
  Updater& u = start(plain);
  ASSERT_EQ(checked().state, State(state::Available{local}));
  ASSERT_TRUE(u.update_now());
  const auto ready = heard.wait_for<state::Ready>();
  ASSERT_TRUE(ready) << failure_of(u.status());
  EXPECT_EQ(ready->path, staging / "1.3.0" / "quillmere-1.3.0.tar.zst");

  // The same file address under the maker's own feed is no address this build reads.
  updater.reset();
  Release remote = local;
  server.route(listing_path("latest"), Reply::text(maker.listing(remote)));
  start();
  // The listing comes over https and is signed with the right key, so the file address alone is at
  // fault.
  EXPECT_EQ(failure_of(checked()),
            "Couldn't check for updates: the update listing names an address this build won't read");
  // The fixture removes the staging folder but not this one.
  fs::remove_all(feed);
}

// Neither check_now() nor update_now() is called. With both rehearsal and scheduled set, the
// updater checks and downloads by itself, and reaching Ready within the wait is the proof.
TEST_F(UpdaterTest, RehearsalChecksAtOnceAndDownloadsWhatItFinds) {
  publish(release("1.3.0"));
  UpdateSetup rehearsing = setup();
  // The overridden feed with latest.json added is the same path that publish() serves.
  rehearsing.feed = Feed::overridden(server.url("/desktop/linux/"));
  rehearsing.rehearsal = true;
  rehearsing.scheduled = true;
  start(rehearsing);
  EXPECT_TRUE(heard.wait_for<state::Ready>());
}

}  // namespace
}  // namespace qlm_update
