/*
 * Checks loading of the speech models and listening with them, on model files installed into a
 * temporary folder. The models run in a helper process, so files the runtime cannot take must come
 * back as an error text while this program goes on. Later tests send espeak-ng speech through a
 * transcriber, which loads in the background: they wait until its readiness has left loading
 * before they give it samples. The last test needs no model and checks only how the recogniser's
 * JSON becomes timed tokens.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/qlm-listen/speech/recognisers.h"
#include "core/qlm-listen/speech/speech.h"
#include "core/qlm-listen/tests/listen_fakes.h"
#include "core/qlm-listen/tests/speech_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace qlm_listen::speech {
namespace {

namespace fs = std::filesystem;
using testing::RecordedEvents;

// Folds both outcomes into one string, so a test can compare the exact error or "loaded". The
// models themselves are dropped on return.
std::string loaded(const fs::path& base) {
  auto models = load(base, HelperProcess::installed_program(), HelperProcess::installed_runtime());
  return models ? "loaded" : models.error();
}

void write(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

TEST(SpeechModels, AMissingFileIsNamedBeforeAnythingIsLoaded) {
  const qlm_test::TempDir base;
  // Both model folders are absent here; the voice model is checked first, so it is the one named.
  EXPECT_EQ(loaded(base.path()), "silero-vad: silero_vad.onnx is missing");
  testing::install_speech_fixtures(base.path());
  const fs::path asr = base / "listen" / asr_model;
  fs::remove(asr / "joiner.int8.onnx");
  EXPECT_EQ(loaded(base.path()), "parakeet-tdt-0.6b-v3-int8: joiner.int8.onnx is missing");
  // Puts the joiner back, so that tokens.txt is the only fault in the next check.
  testing::install_speech_fixtures(base.path());
  fs::remove(asr / "tokens.txt");
  // A folder with the right name still counts as missing, so it is not enough that the path
  // exists.
  fs::create_directory(asr / "tokens.txt");
  EXPECT_EQ(loaded(base.path()), "parakeet-tdt-0.6b-v3-int8: tokens.txt is missing");
}

TEST(SpeechModels, FilesTheRuntimeCannotTakeEndTheHelperAndNotThisProgram) {
  const qlm_test::TempDir base;
  testing::install_speech_fixtures(base.path());
  const fs::path vad = base / "listen" / vad_model / vad_file;
  const fs::path tokens = base / "listen" / asr_model / "tokens.txt";

  // Another model where Silero's should be.
  fs::copy_file(base / "listen" / asr_model / "joiner.int8.onnx", vad, fs::copy_options::overwrite_existing);
  // The file is present and is a real model, so the check for missing files passes and the fault
  // appears only on loading. The error then names the model and not a file.
  EXPECT_EQ(loaded(base.path()), "silero-vad: the model could not be loaded");

  testing::install_speech_fixtures(base.path());
  write(tokens, "\u2581three 0\n\u2581sixteen 1\n\u2581john 2\nend 3\n");
  EXPECT_EQ(loaded(base.path()), "parakeet-tdt-0.6b-v3-int8: the model could not be loaded");

  testing::install_speech_fixtures(base.path());
  // Loading good files after two failures shows that neither left anything behind in this process
  // that hinders the next attempt.
  EXPECT_EQ(loaded(base.path()), "loaded");
}

TEST(SpeechModels, TheModelsOutliveTheThreadThatLoadedThem) {
  const qlm_test::TempDir base;
  testing::install_speech_fixtures(base.path());
  // Loaded on one transcriber's thread, which then ends; the next one uses them.
  std::optional<std::expected<transcribe::LoadedModels, std::string>> models;
  std::thread([&] { models = load(base.path(), HelperProcess::installed_program(), HelperProcess::installed_runtime()); })
      .join();
  ASSERT_TRUE(models && *models) << (models ? models->error() : "");
  auto& loaded = **models;
  loaded.detector->reset();
  EXPECT_FALSE(loaded.detector->is_speech(std::vector<float>(transcribe::detector_window, 0.0F)));
  // No speech in silence is also what a dead model might seem to say, so both are asked whether
  // they broke.
  EXPECT_EQ(loaded.detector->broken(), std::nullopt);
  EXPECT_EQ(loaded.recognizer->broken(), std::nullopt);
}

TEST(SpeechModels, TheTestTransducerHearsSpokenWordsOnThisComputer) {
  const qlm_test::TempDir base;
  testing::install_speech_fixtures(base.path());
  const auto words = testing::spoken("Turn with me to John chapter three verse sixteen");
  // The fixture adds a second of silence at each end, which is 32000 samples by itself, and
  // returns nothing if espeak-ng or sox fails; only a longer result holds speech.
  ASSERT_GT(words.size(), 32000U);

  auto factory = consumer_factory(base.path());
  auto transcriber = factory->open();
  ASSERT_TRUE(qlm_test::wait_for([&] { return transcriber->readiness().kind != Readiness::Kind::loading; }));
  ASSERT_EQ(transcriber->readiness().kind, Readiness::Kind::ready) << transcriber->readiness().detail;
  auto events = std::make_shared<RecordedEvents>();
  // Pieces of 8192 samples are about half a second each, and the last one is shorter.
  for (std::size_t at = 0; at < words.size(); at += 8192) {
    transcriber->process(std::span(words).subspan(at, std::min<std::size_t>(8192, words.size() - at)), events);
  }
  ASSERT_TRUE(qlm_test::wait_for([&] { return !events->heard().empty(); }));
  const auto heard = events->heard().front();
  // The test transducer does not write down the sentence as spoken; this is the fixed text it
  // gives for these sounds.
  EXPECT_EQ(heard.text, "three sixteen john three sixteen");
  // The segment begins in the lead-in before the first word, which espeak says after a second.
  EXPECT_GT(heard.start_ns, 250'000'000U);
  EXPECT_LT(heard.start_ns, 1'000'000'000U);
  EXPECT_GT(heard.end_ns, heard.start_ns);
}

TEST(SpeechModels, ListeningKeepsUpWhileOtherWorkKeepsTheProcessorBusy) {
  // Judging a window takes the helper about a thirtieth of the window's length in work; three busy
  // threads of ordinary priority on the one processor leave it, at its lower priority, a few
  // percent of that processor, so most of the time that passes is spent waiting for it.
  const qlm_test::TempDir base;
  testing::install_speech_fixtures(base.path());
  // Longer than the two seconds over which the pace is judged here.
  const auto words = testing::spoken("Turn with me to John chapter three verse sixteen");
  ASSERT_GT(words.size(), 3 * sample_rate);

  auto options = transcribe::Options::defaults();
  // Shortened so that speech of a few seconds is long enough for the pace to be judged.
  options.lag_window = std::chrono::seconds(2);
  // Has to stand before the factory: only threads and programs started after the pinning inherit
  // the one processor, and the helper must be among them.
  const testing::BusyProcessor busy(3);
  // Without the pinning the helper could run on an idle processor and the test would pass without
  // proving anything.
  ASSERT_TRUE(busy.pinned());
  transcribe::Factory factory(
      [&] { return load(base.path(), HelperProcess::installed_program(), HelperProcess::installed_runtime()); },
      options);
  auto transcriber = factory.open();
  const auto settled = [&] { return transcriber->readiness().kind != Readiness::Kind::loading; };
  ASSERT_TRUE(qlm_test::wait_for(settled, std::chrono::minutes(1)));
  ASSERT_EQ(transcriber->readiness().kind, Readiness::Kind::ready) << transcriber->readiness().detail;

  // The words are published only once the pace of the pass that heard them was found fast enough.
  auto events = std::make_shared<RecordedEvents>();
  transcriber->process(words, events);
  // Also ends on failure, so a transcriber that gives up is reported at once with its detail and
  // not after the full minute.
  const auto done = [&] { return !events->heard().empty() || transcriber->readiness().failed(); };
  ASSERT_TRUE(qlm_test::wait_for(done, std::chrono::minutes(1)));
  EXPECT_EQ(transcriber->readiness().kind, Readiness::Kind::ready) << transcriber->readiness().detail;
  ASSERT_FALSE(events->heard().empty());
  EXPECT_EQ(events->heard().front().text, "three sixteen john three sixteen");
}

// Without durations a token ends where the next one starts, and the last ends at its own start:
// 0.0 to 0.4, 0.4 to 0.9, 0.9 to 0.9. With durations the end is start plus duration, so 0.4 and
// 0.3 give 0.7. A token that has no timestamp gets 0 for both. JSON of the wrong shape, or text
// that is not JSON, gives no tokens.
TEST(SpeechModels, ResultsBecomeTimedTokens) {
  struct Case {
    std::string json;
    std::vector<std::pair<float, float>> times;
  };
  const std::vector<Case> cases{
      {R"({"tokens":[" a"," b"," c"],"timestamps":[0.0,0.4,0.9]})", {{0.0F, 0.4F}, {0.4F, 0.9F}, {0.9F, 0.9F}}},
      {R"({"tokens":[" a"," b"," c"],"timestamps":[0.0,0.4,0.9],"durations":[0.2,0.3,0.1]})",
       {{0.0F, 0.2F}, {0.4F, 0.7F}, {0.9F, 1.0F}}},
      {R"({"tokens":[" a"," b"],"timestamps":[0.5]})", {{0.5F, 0.5F}, {0.0F, 0.0F}}},
      {R"({"tokens":" a"})", {}},
      {"not json", {}},
  };
  for (const auto& c : cases) {
    const auto tokens = tokens_of(c.json);
    // Stops the test on a wrong count, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(tokens.size(), c.times.size()) << c.json;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      EXPECT_FLOAT_EQ(tokens[k].start, c.times[k].first) << c.json;
      EXPECT_FLOAT_EQ(tokens[k].end, c.times[k].second) << c.json;
    }
  }
}

}  // namespace
}  // namespace qlm_listen::speech
