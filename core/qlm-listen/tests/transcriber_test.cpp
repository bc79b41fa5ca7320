/*
 * Drives transcribers through a real factory with fake models, then checks the WAV parser and the
 * lazily made clip. The loader, both fakes and the test share one ModelScript: the test sets its
 * flags, and the counters show how often models were loaded, used and destroyed. Work happens on
 * the transcribers' own threads, so the tests wait for a readiness or an event before they assert.
 * Opening, dropping and reopening transcribers in a set order shows when models and the speed
 * verdict are reused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "core/qlm-listen/tests/listen_fakes.h"
#include "core/qlm-listen/transcribe/factory.h"
#include "core/qlm-listen/transcribe/transcriber.h"
#include "tests/support/wait_for.h"

namespace qlm_listen::transcribe {
namespace {

using namespace std::chrono_literals;
using testing::RecordedEvents;

// What the fake models do, shared with the test.
struct ModelScript {
  // These are atomic because the loader and the models touch them on transcriber threads while the
  // test reads and sets them.
  std::atomic<int> loads{0};
  std::atomic<int> alive{0};
  std::atomic<int> recognitions{0};
  std::atomic<bool> fail_load{false};
  std::atomic<bool> slow{false};
  std::atomic<bool> dies{false};
  std::atomic<bool> hold_delivery{false};
  // While set, loading the models waits (for at most ten seconds), so a test can see it under way.
  std::atomic<bool> hold_load{false};
};

// Counts itself in `alive` from constructor to destructor, so a test can tell when the loaded
// models are really gone and not just given back. Only the first sample of a window decides
// speech, so a window that begins at 1.0 and ends in zeros still counts.
struct FakeDetector final : SpeechDetector {
  explicit FakeDetector(std::shared_ptr<ModelScript> script) : script(std::move(script)) { ++this->script->alive; }
  ~FakeDetector() override { --script->alive; }
  bool is_speech(std::span<const float> window) override { return window.front() > 0.5F; }
  void reset() override {}
  std::optional<std::string> broken() const override {
    // Read on each call, so a test can break a detector that has already been loaded and lent.
    if (script->dies) return "silero-vad: the model could not be loaded";
    return std::nullopt;
  }
  std::shared_ptr<ModelScript> script;
};

struct FakeRecognizer final : Recognizer {
  explicit FakeRecognizer(std::shared_ptr<ModelScript> script) : script(std::move(script)) {}
  std::vector<Token> recognize(std::span<const float> samples) override {
    ++script->recognitions;
    // When slow, recognition takes 0.7 of real time, past the limit.
    if (script->slow) std::this_thread::sleep_for(std::chrono::microseconds(samples.size() * 700 / 16));
    // The leading space marks a new word and is trimmed off, which is why the tests expect
    // "heard".
    return {{" heard", 0.0F, 0.1F}};
  }
  std::shared_ptr<ModelScript> script;
};

Options quick_options() {
  Options options;
  options.benchmark = std::make_shared<const std::vector<float>>(16000, 0.0F);
  return options;
}

struct TranscriberTest : ::testing::Test {
  // The loader holds its own shared pointer to the script, so a thread still loading does not
  // depend on the fixture's member.
  std::shared_ptr<Factory> factory(Options options = quick_options()) {
    return std::make_shared<Factory>(
        [script = script]() -> std::expected<LoadedModels, std::string> {
          ++script->loads;
          for (int waited = 0; script->hold_load && waited < 10000; ++waited) std::this_thread::sleep_for(1ms);
          if (script->fail_load) return std::unexpected("silero-vad: silero_vad.onnx is missing");
          return LoadedModels{std::make_unique<FakeDetector>(script), std::make_unique<FakeRecognizer>(script)};
        },
        std::move(options));
  }
  static bool await(Consumer& consumer, Readiness::Kind kind) {
    return qlm_test::wait_for([&] { return consumer.readiness().kind == kind; });
  }
  // A second of speech then a second of silence.
  static std::vector<float> utterance() {
    // The silence must outlast the hangover for the segment to close. With 4800 samples of
    // hangover and windows of 512, ten silent windows (5120 samples) are enough, and 16000 are
    // given.
    std::vector<float> samples(16000, 1.0F);
    samples.resize(32000, 0.0F);
    return samples;
  }

  std::shared_ptr<ModelScript> script = std::make_shared<ModelScript>();
  std::shared_ptr<RecordedEvents> events = std::make_shared<RecordedEvents>();
};

TEST_F(TranscriberTest, HearsSegmentsAndSharesTheModelsAndTheVerdictBetweenTranscribers) {
  auto consumers = factory();
  // Set before `open`, or the load could finish before the loading state is looked at.
  script->hold_load = true;
  auto first = consumers->open();
  EXPECT_EQ(first->readiness().kind, Readiness::Kind::loading);
  script->hold_load = false;
  ASSERT_TRUE(await(*first, Readiness::Kind::ready));
  first->process(utterance(), events);
  ASSERT_TRUE(qlm_test::wait_for([&] { return events->heard().size() == 1; }));
  EXPECT_EQ(events->heard()[0].text, "heard");
  EXPECT_EQ(events->heard()[0].start_ns, 0U);
  EXPECT_FALSE(events->heard()[0].partial);

  // The second waits for the first to give the models back, and does not measure again.
  auto second = consumers->open();
  // Gives the second transcriber time to become ready wrongly; it must still be loading while the
  // first holds the models.
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(second->readiness().kind, Readiness::Kind::loading);
  // Taken before the models change hands. An equal count once the second is ready proves that the
  // benchmark was not run again.
  const int recognitions = script->recognitions;
  first.reset();
  ASSERT_TRUE(await(*second, Readiness::Kind::ready));
  EXPECT_EQ(script->loads, 1);
  EXPECT_EQ(script->recognitions, recognitions);

  // Switched off while lent: the models go when they come back, and the next one loads afresh.
  consumers->disabled();
  second.reset();
  ASSERT_TRUE(qlm_test::wait_for([&] { return script->alive == 0; }));
  auto third = consumers->open();
  ASSERT_TRUE(await(*third, Readiness::Kind::ready));
  EXPECT_EQ(script->loads, 2);
  // Disabling also ended the old speed verdict, so the third transcriber had to run the benchmark
  // and the count rose.
  EXPECT_GT(script->recognitions, recognitions);
}

TEST_F(TranscriberTest, SaysWhyItCannotHear) {
  script->fail_load = true;
  auto consumers = factory();
  auto transcriber = consumers->open();
  ASSERT_TRUE(await(*transcriber, Readiness::Kind::models_invalid));
  EXPECT_EQ(transcriber->readiness().detail, "silero-vad: silero_vad.onnx is missing");
  // A failed load leaves the shelf empty, so the next one tries again.
  script->fail_load = false;
  auto again = consumers->open();
  ASSERT_TRUE(await(*again, Readiness::Kind::ready));
  again.reset();

  Options no_clip = quick_options();
  // An empty clip gives nothing to measure, and that is reported as invalid models, not as a slow
  // computer.
  no_clip.benchmark = std::make_shared<const std::vector<float>>();
  auto clipless = factory(no_clip);
  auto without = clipless->open();
  ASSERT_TRUE(await(*without, Readiness::Kind::models_invalid));
  EXPECT_EQ(without->readiness().detail, "The speech benchmark clip is missing");

  // The clip is 4000 samples, a quarter of a second, and the fake sleeps 175 ms over it: a factor
  // of 0.7 against the limit of 0.5.
  script->slow = true;
  Options long_clip = quick_options();
  long_clip.benchmark = std::make_shared<const std::vector<float>>(16000 / 4, 0.0F);
  auto slow = factory(long_clip);
  auto too_slow = slow->open();
  ASSERT_TRUE(await(*too_slow, Readiness::Kind::below_hardware_floor));
  // However late the sleeps come back on a busy machine, the factor shown is the one measured, past 0.5.
  const std::string detail = too_slow->readiness().detail;
  EXPECT_THAT(detail, ::testing::MatchesRegex("Speech recognition ran at [0-9]+\\.[0-9][0-9]x real time on this "
                                              "computer; Listen needs 0\\.50x or faster"));
  // The prefix is cut off and `stod` stops at the "x", leaving the number. `sleep_for` never
  // returns early, so 0.7 is a firm lower bound, while a busy machine can only raise it.
  EXPECT_GE(std::stod(detail.substr(std::string_view("Speech recognition ran at ").size())), 0.7);
  // The verdict stands for the generation: the next fails at once, without measuring.
  const int recognitions = script->recognitions;
  auto next = slow->open();
  ASSERT_TRUE(await(*next, Readiness::Kind::below_hardware_floor));
  EXPECT_EQ(script->recognitions, recognitions);
}

TEST_F(TranscriberTest, AHelperThatDiesIsReportedAndItsModelsAreNotKept) {
  auto consumers = factory();
  auto transcriber = consumers->open();
  ASSERT_TRUE(await(*transcriber, Readiness::Kind::ready));
  // Set only after ready, so the failure comes from models in use and not from loading. Audio is
  // then sent to make the transcriber use them.
  script->dies = true;
  transcriber->process(utterance(), events);
  ASSERT_TRUE(await(*transcriber, Readiness::Kind::models_invalid));
  EXPECT_EQ(transcriber->readiness().detail, "silero-vad: the model could not be loaded");
  // Both checks are needed: the detector must be destroyed, and the shelf must hold nothing for
  // the next transcriber to borrow.
  ASSERT_TRUE(qlm_test::wait_for([&] { return script->alive == 0; }));
  EXPECT_FALSE(consumers->shelf()->stored());
}

TEST_F(TranscriberTest, ABacklogPastItsCapKeepsTheNewestAudioAndCountsTheRest) {
  script->slow = false;
  Options options = quick_options();
  auto consumers = factory(options);
  // Lend the models to a transcriber that is never given audio, so the next one waits.
  auto holder = consumers->open();
  ASSERT_TRUE(await(*holder, Readiness::Kind::ready));
  auto waiting = consumers->open();
  // 40 s offered before the models are ready: speech from 30 s to 31 s, silence around it.
  std::vector<float> offered(40 * 16000, 0.0F);
  std::fill(offered.begin() + 30 * 16000, offered.begin() + 31 * 16000, 1.0F);
  // Offered in half-second pieces, 80 in all, so the cap is passed step by step. The backlog holds
  // 512000 of the 640000 samples, which leaves 128000, or 8 s, to drop.
  for (std::size_t at = 0; at < offered.size(); at += 8000) {
    waiting->process(std::span(offered).subspan(at, 8000), events);
  }
  // Giving the models back is what lets the waiting transcriber start on its backlog.
  holder.reset();
  ASSERT_TRUE(qlm_test::wait_for([&] { return events->heard().size() == 1; }));
  // Times stay true to the offered stream: the first 8 s were dropped, not shifted.
  EXPECT_GE(events->heard()[0].start_ns, 29ULL * 1'000'000'000);
  // The segment begins a lead-in of 10400 samples (0.65 s) before the detected speech, so about
  // 29.35 s and not exactly 30 s.
  EXPECT_LE(events->heard()[0].start_ns, 30ULL * 1'000'000'000);
  EXPECT_EQ(waiting->readiness().kind, Readiness::Kind::ready);
}

TEST_F(TranscriberTest, NoTranscriptArrivesOnceTheTranscriberIsDropped) {
  auto consumers = factory();
  auto transcriber = consumers->open();
  ASSERT_TRUE(await(*transcriber, Readiness::Kind::ready));
  // Queues far more than can be expected to finish at once, so the transcriber is likely dropped
  // with work still pending.
  for (int k = 0; k < 20; ++k) transcriber->process(utterance(), events);
  transcriber.reset();
  // Counted after the destructor has returned. Anything delivered during the following 100 ms
  // would change the count and fail the test.
  const auto heard = events->heard().size();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(events->heard().size(), heard);
}

TEST(WaveFiles, OnlySixteenKilohertzMonoSixteenBitPcmIsRead) {
  // Builds a small WAV file in memory. The defaults give a well-formed file, and each later
  // argument spoils or varies one thing: chunk order, an extra odd-sized chunk, or the size the
  // data chunk claims.
  const auto wav = [](std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                      bool data_first = false, bool odd_chunk = false, std::uint32_t data_size = 4) {
    std::vector<std::byte> out;
    const auto put = [&](const void* data, std::size_t size) {
      const auto* bytes = static_cast<const std::byte*>(data);
      out.insert(out.end(), bytes, bytes + size);
    };
    // Copies the integer's bytes as they lie in memory, so the file is little-endian only on a
    // little-endian machine.
    const auto u16 = [&](std::uint16_t v) { put(&v, 2); };
    const auto u32 = [&](std::uint32_t v) { put(&v, 4); };
    put("RIFF", 4);
    // The RIFF size may stay zero because the parser does not read it.
    u32(0);
    put("WAVE", 4);
    const auto fmt = [&] {
      put("fmt ", 4);
      u32(16);
      u16(format);
      u16(channels);
      u32(rate);
      // The byte rate and the block size after it are not read by the parser either, so the stereo
      // and 8-bit cases can leave them unadjusted.
      u32(rate * 2);
      u16(2);
      u16(bits);
    };
    const auto data = [&] {
      put("data", 4);
      u32(data_size);
      const std::int16_t samples[2] = {-32768, 16384};
      put(samples, 4);
    };
    if (data_first) {
      data();
      fmt();
    } else {
      fmt();
      if (odd_chunk) {
        put("LIST", 4);
        // The chunk claims three bytes but four are written, the last being padding. A parser that
        // forgot the padding would look for the next chunk one byte early and miss "data".
        u32(3);
        put("abc\0", 4);
      }
      data();
    }
    return out;
  };
  auto samples = parse_wav(wav(1, 1, 16000, 16, false, true));
  ASSERT_TRUE(samples);
  // Dividing by 32768 turns -32768 into exactly -1.0 and 16384 into 0.5, so exact comparison is
  // fine.
  EXPECT_EQ(*samples, (std::vector<float>{-1.0F, 0.5F}));
  // From here each file has one thing wrong: two channels, 8 bits, 44100 Hz, format 3, data ahead
  // of its format, and a data size of 400 with only four bytes present.
  EXPECT_FALSE(parse_wav(wav(1, 2, 16000, 16)));
  EXPECT_FALSE(parse_wav(wav(1, 1, 16000, 8)));
  EXPECT_FALSE(parse_wav(wav(1, 1, 44100, 16)));
  EXPECT_FALSE(parse_wav(wav(3, 1, 16000, 16)));
  EXPECT_FALSE(parse_wav(wav(1, 1, 16000, 16, true)));
  EXPECT_FALSE(parse_wav(wav(1, 1, 16000, 16, false, false, 400)));

  // The built-in clip is ten seconds of it.
  const auto options = Options::defaults();
  // A clip that was absent or did not parse would come back empty, so this also proves that the
  // embedded file is readable.
  EXPECT_EQ(options.benchmark->size(), 160000U);
}

TEST(BenchmarkClip, IsMadeOnceOnFirstUseAndSharedByItsCopies) {
  std::atomic<int> made = 0;
  const Clip clip([&] {
    ++made;
    return std::vector<float>{0.25F, -0.5F};
  });
  // Copied before first use, so the reads through the copy and the later one through the original
  // must share a single making.
  const Clip copy = clip;
  EXPECT_EQ(made.load(), 0);
  // Transcribers of one factory may ask for it at once.
  std::vector<std::thread> readers;
  for (int k = 0; k < 4; ++k) readers.emplace_back([&] { EXPECT_EQ(copy->size(), 2U); });
  // Joined before the counter is checked, and while the clip and `made`, which the threads use,
  // still exist.
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(*clip, (std::vector<float>{0.25F, -0.5F}));
  EXPECT_EQ(made.load(), 1);
  // Neither a default clip nor one given a null pointer has samples, yet both can be dereferenced
  // and answer an empty vector.
  EXPECT_TRUE(Clip()->empty());
  EXPECT_TRUE(Clip(std::shared_ptr<const std::vector<float>>())->empty());
}

}  // namespace
}  // namespace qlm_listen::transcribe
