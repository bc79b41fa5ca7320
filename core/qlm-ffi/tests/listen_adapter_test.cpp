/*
 * Exercises the Listen adapter with fake audio inputs and consumers, a local HTTPS server for its
 * model file and a Recorder for what it publishes. A test calls make() and then either makes
 * requests of the adapter or feeds words to its sink, as a recogniser would. Downloads finish in
 * the background and are awaited through the recorded status. Suggestions are read straight after
 * the transcript that causes them, so they must be published before that call returns.
 */
#include "core/qlm-ffi/adapters/listen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-listen/models/manifest.h"
#include "core/qlm-listen/tests/listen_fakes.h"
#include "core/qlm-search/bible/bible.h"
#include "tests/support/bundled_bibles.h"
#include "tests/support/net/https_test_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace qlm_ffi::listen {
namespace {

using qlm_test::net::HttpsTestServer;
using qlm_test::net::Reply;
using qlm_test::net::TrustAuthority;

// Keeps published events in order. The adapter may publish from a background job while the test
// reads, so both sides take the mutex and readers get copies.
class Recorder final : public EventPublisher {
 public:
  void publish_event(pb::Event event) override {
    const std::scoped_lock lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::vector<pb::Event> events() {
    const std::scoped_lock lock(mutex_);
    return events_;
  }
  std::vector<pb::ScriptureSuggested> suggestions() {
    std::vector<pb::ScriptureSuggested> out;
    for (const auto& event : events()) {
      if (event.has_scripture_suggested()) out.push_back(event.scripture_suggested());
    }
    return out;
  }
  // Later statuses overwrite earlier ones; the result is empty if none was published.
  std::optional<pb::ListenStatus> last_status() {
    std::optional<pb::ListenStatus> last;
    for (const auto& event : events()) {
      if (event.has_listen_status_changed()) last = event.listen_status_changed().status();
    }
    return last;
  }

 private:
  std::mutex mutex_;
  std::vector<pb::Event> events_;
};

class ListenAdapter : public testing::Test {
 protected:
  ListenAdapter() {
    // A proxy set in the environment could draw the requests meant for the local test server, so
    // the variables are cleared for this process.
    for (const char* name : {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
      unsetenv(name);
    }
    server.route("/vad.onnx", Reply{.body = vad, .ranges = true});
    backend->inputs = {{.id = "Room", .name = "Room", .channels = 2, .is_default = true}};
  }

  // Builds the adapter over a list of two models. The first is really served, with its true size
  // and hash, so its download can be verified. The second has the retrieval role and an address
  // that nothing serves; it is there to show that speech requests leave other models alone.
  Listen& make() {
    auto manifest = std::make_shared<qlm_listen::models::Manifest>(qlm_listen::models::Manifest{
        .files = {{.model = "vad", .file = "vad.onnx", .url = server.url("/vad.onnx"), .size = vad.size(),
                   .sha256 = qlm_base::to_hex(qlm_base::sha256(vad)), .licence = "MIT"},
                  {.model = "big", .role = qlm_listen::models::Role::retrieval, .file = "big.gguf",
                   .url = "https://h/b", .size = 10, .sha256 = std::string(64, 'a'), .licence = "MIT"}}});
    listen.emplace(publisher, ListenSetup{.install_base = base.path(), .backend = backend, .manifest = manifest,
                                          .consumers = consumers},
                   shelf);
    return *listen;
  }

  // Requires the state to be off again as well as the files to be present, so the wait ends after
  // the job and not in the middle of it. Only the newest status counts.
  bool installed_event() {
    return qlm_test::wait_for([&] {
      const auto status = publisher->last_status();
      return status && status->state() == pb::ListenStatus::STATE_OFF && status->speech_files_installed();
    });
  }

  HttpsTestServer server;
  // Built from the server's authority, so the server has to be declared before it.
  TrustAuthority trust{server.authority()};
  qlm_test::TempDir base;
  std::string vad = std::string(200000, 'v');
  std::shared_ptr<qlm_listen::testing::FakeBackend> backend = std::make_shared<qlm_listen::testing::FakeBackend>();
  std::shared_ptr<qlm_listen::testing::FakeConsumers> consumers =
      std::make_shared<qlm_listen::testing::FakeConsumers>();
  std::shared_ptr<Recorder> publisher = std::make_shared<Recorder>();
  qlm_search::BibleSet shelf = qlm_search::BibleSet::load_dir(qlm_test::bundled_bibles());
  // Declared last and so destroyed first, while the server, the folder and the fakes it works with
  // still exist.
  std::optional<Listen> listen;
};

TEST_F(ListenAdapter, RunsOneModelJobAtATimeAndRemovesOnlyTheSpeechFiles) {
  Listen& adapter = make();
  const pb::ListenStatus starting = adapter.download_listen_models();
  EXPECT_EQ(starting.detail(), "Starting");
  // The total is the 200000 bytes of the speech file alone; the 10 bytes of the retrieval model
  // are not counted.
  EXPECT_EQ(starting.speech_files_bytes(), 200000U);
  (void)adapter.download_listen_models();
  ASSERT_TRUE(installed_event());
  // Two requests were made but the file was fetched once: the second found the first job running
  // and started no other.
  EXPECT_EQ(server.count("/vad.onnx"), 1U);

  // Installed already: nothing starts.
  EXPECT_TRUE(adapter.download_listen_models().speech_files_installed());
  EXPECT_EQ(server.count("/vad.onnx"), 1U);

  // The retrieval model is never downloaded here, so its folder is made by hand to see whether the
  // removal spares it.
  qlm_base::make_directories(qlm_listen::models::model_dir(base.path(), "big"));
  const pb::ListenStatus removed = adapter.remove_listen_models();
  EXPECT_EQ(removed.state(), pb::ListenStatus::STATE_OFF);
  EXPECT_FALSE(removed.speech_files_installed());
  EXPECT_FALSE(std::filesystem::exists(qlm_listen::models::model_dir(base.path(), "vad")));
  EXPECT_TRUE(std::filesystem::exists(qlm_listen::models::model_dir(base.path(), "big")));

  EXPECT_EQ(adapter.import_listen_models("relative/folder").detail(), "The folder must be given as an absolute path.");
  EXPECT_EQ(adapter.import_listen_models("").detail(), "The folder must be given as an absolute path.");
}

TEST_F(ListenAdapter, AChannelPastTheLargestMixesThemAllAndTheInputsAreListed) {
  Listen& adapter = make();
  const auto inputs = adapter.list_audio_inputs();
  ASSERT_EQ(inputs.inputs_size(), 1);
  EXPECT_EQ(inputs.inputs(0).channels(), 2U);
  EXPECT_TRUE(inputs.inputs(0).is_default());

  pb::SetListenRequest request;
  request.set_input_id("Room");
  // 70000 does not fit in 16 bits and would turn into channel 4464 if simply cut down. The adapter
  // falls back to 0, which means all channels mixed.
  request.set_channel(70000);
  (void)adapter.set_listen(request);
  EXPECT_EQ(adapter.get_listen_status().channel(), 0U);
  EXPECT_EQ(adapter.get_listen_status().input_id(), "Room");
}

TEST_F(ListenAdapter, HeardReferencesBecomeSuggestionsAndAFollowUpNarrowsTheChapterJustSuggested) {
  Listen& adapter = make();
  const auto sink = adapter.sink();
  sink->transcript("turn with me to john chapter three verse sixteen", 1000, 2000);
  std::vector<pb::ScriptureSuggested> heard = publisher->suggestions();
  ASSERT_EQ(heard.size(), 1U);
  EXPECT_EQ(heard[0].id(), 1U);
  EXPECT_EQ(heard[0].source(), pb::ScriptureSuggested::SOURCE_SPOKEN_REFERENCE);
  ASSERT_GE(heard[0].candidates_size(), 1);
  // Books are numbered in Bible order from 1, which makes John 43. The translation stays empty
  // because the speaker named none.
  EXPECT_EQ(heard[0].candidates(0).reference().book(), 43U);
  EXPECT_EQ(heard[0].candidates(0).reference().chapter(), 3U);
  EXPECT_EQ(heard[0].candidates(0).reference().from_verse(), 16U);
  EXPECT_EQ(heard[0].candidates(0).reference().translation(), "");
  // The suggestion carries the start of the words, not their end at 2000.
  EXPECT_EQ(heard[0].at_ns(), 1000U);

  sink->transcript("romans chapter eight", 3'000'000'000, 4'000'000'000);
  // A verse alone names no place. Coming one second after the chapter was heard, it is read as
  // Romans 8:28, and the suggestion points back to the chapter's by its id.
  sink->transcript("verse twenty eight", 5'000'000'000, 6'000'000'000);
  heard = publisher->suggestions();
  ASSERT_EQ(heard.size(), 3U);
  EXPECT_EQ(heard[2].source(), pb::ScriptureSuggested::SOURCE_FOLLOW_UP);
  EXPECT_EQ(heard[2].narrows(), heard[1].id());

  // Once the input is open, times count from that moment, saturating rather than wrapping.
  sink->status(qlm_listen::status::with_state(qlm_listen::status::State::ready, "open"));
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  // The start becomes 5 plus the moment of opening. The end, one below the largest value, would
  // overflow with the same addition and so stops at the largest.
  sink->transcript("amen", 5, most - 1);
  const auto events = publisher->events();
  // The word names no reference, so no suggestion follows and the segment is the last event.
  const auto& segment = events.back();
  ASSERT_TRUE(segment.has_transcript_segment());
  EXPECT_EQ(segment.transcript_segment().text(), "amen");
  EXPECT_GT(segment.transcript_segment().start_ns(), 5U);
  EXPECT_EQ(segment.transcript_segment().end_ns(), most);
}

TEST_F(ListenAdapter, TheDetectorReadsTheVerseCountsOfKjvOrElseOfTheFirstTranslation) {
  EXPECT_EQ(counts_over(shelf).translation, "kjv");
  EXPECT_TRUE(counts_over(qlm_search::BibleSet{}).counts.empty());
  Listen& adapter = make();
  // An empty shelf gives the detector no verse counts, and without them even a full reference
  // yields nothing. The same words after the shelf is put back give exactly one suggestion, so the
  // adapter takes up a new shelf while in use.
  adapter.shelf_follower(qlm_search::BibleSet{});
  adapter.sink()->transcript("john chapter three verse sixteen", 0, 1);
  EXPECT_TRUE(publisher->suggestions().empty());
  adapter.shelf_follower(shelf);
  adapter.sink()->transcript("john chapter three verse sixteen", 0, 1);
  EXPECT_EQ(publisher->suggestions().size(), 1U);
}

}  // namespace
}  // namespace qlm_ffi::listen
