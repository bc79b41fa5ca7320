// Listen hearing the room on this computer, through the whole engine: its speech files imported
// from a folder against a model list of their own, the room's monitor opened, spoken words heard by
// the test transducer and the reference they name suggested; then the room taken away and given
// back, and heard again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-listen/tests/sound_server.h"
#include "core/qlm-listen/tests/speech_fixtures.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/test_core.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;
using qlm_listen::testing::SoundServer;
using pb::ListenStatus;

std::string entry(std::string_view model, const fs::path& file, std::string_view extract) {
  const std::string bytes = qlm_base::read_file(file);
  return fmt::format(R"({{"model": "{}", "role": "speech", "file": "{}", "url": "https://127.0.0.1/{}", "size": {},
      "sha256": "{}", "licence": "test", "extract": [{}]}})",
                     model, file.filename().string(), file.filename().string(), bytes.size(),
                     qlm_base::to_hex(qlm_base::sha256(bytes)), extract);
}

bool has_state(const pb::Event& event, ListenStatus::State state) {
  return event.has_listen_status_changed() && event.listen_status_changed().status().state() == state;
}

class ListenHearing : public testing::Test {
 protected:
  ListenHearing() {
    const fs::path import = work / "import";
    fs::create_directories(import);
    const fs::path fixtures = qlm_listen::testing::fixtures_folder();
    fs::copy_file(fixtures / "silero_vad.onnx", import / "silero_vad.onnx");
    const std::string pack = "tar -cjf '" + (import / "parakeet.tar.bz2").string() + "' -C '" + fixtures.string() +
                             "' encoder.int8.onnx decoder.int8.onnx joiner.int8.onnx tokens.txt";
    EXPECT_EQ(std::system(pack.c_str()), 0);
    const std::string list = R"({"schema": 1, "pinned": "test", "files": [)" +
                             entry("silero-vad", import / "silero_vad.onnx", "") + ", " +
                             entry("parakeet-tdt-0.6b-v3-int8", import / "parakeet.tar.bz2",
                                   R"("encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt")") +
                             "]}";
    qlm_base::write_atomic(work / "models.json", list);
    setenv("QLM_LISTEN_MANIFEST", (work / "models.json").c_str(), 1);
    install_bibles(core);
  }
  ~ListenHearing() override { unsetenv("QLM_LISTEN_MANIFEST"); }

  SoundServer server;
  TempDir work;
  TestCore core{TestCore::Start::closed};
};

TEST_F(ListenHearing, TheRoomIsHeardOnThisComputerAndItsReferenceSuggested) {
  ASSERT_TRUE(server.ready());
  core.call<pb::ImportListenModelsRequest>("folder: '{}'", (work / "import").string());
  core.events().wait_until([](const pb::Event& event) {
    return event.has_listen_status_changed() && event.listen_status_changed().status().speech_files_installed();
  });
  const auto answer = core.call<pb::SetListenRequest>("enabled: true");
  EXPECT_EQ(answer.status().state(), ListenStatus::STATE_READY) << answer.status().detail();
  // With no cloud account the room is heard here.
  core.events().wait_until([](const pb::Event& event) {
    return event.has_listen_status_changed() &&
           event.listen_status_changed().status().engine() == ListenStatus::ENGINE_THIS_COMPUTER;
  });

  ASSERT_TRUE(SoundServer::run("espeak-ng --stdout 'Turn with me to John chapter three verse sixteen' | "
                               "paplay --device=room"));
  const auto heard = core.events().wait_for(pb::Event::kTranscriptSegment).transcript_segment();
  EXPECT_EQ(heard.text(), "three sixteen john three sixteen");
  EXPECT_LT(heard.start_ns(), heard.end_ns());
  const auto suggested = core.events().wait_for(pb::Event::kScriptureSuggested).scripture_suggested();
  ASSERT_GE(suggested.candidates_size(), 1);
  const auto& verse = suggested.candidates(0).reference();
  EXPECT_EQ(verse.book(), 43U);
  EXPECT_EQ(verse.chapter(), 3U);
  EXPECT_EQ(verse.from_verse(), 16U);
  EXPECT_EQ(suggested.source(), pb::ScriptureSuggested::SOURCE_SPOKEN_REFERENCE);
  // Sound says "listening" only once the recogniser is ready, which on a slow build can be after the
  // words have ended (they wait for it, and are heard above). Once they are heard it is ready, so a
  // quiet tone, well above the hearing floor and no speech, shows it if the words did not.
  ASSERT_TRUE(SoundServer::run("sox -V1 -q -n -r 44100 -c 1 -b 16 -t wav - synth 0.5 sine 440 vol 0.01 | "
                               "paplay --device=room"));
  core.events().wait_until([](const pb::Event& event) { return has_state(event, ListenStatus::STATE_LISTENING); });

  // The room's sink unloaded takes its monitor: lost, and ready again once it is back.
  ASSERT_TRUE(SoundServer::run("pactl unload-module module-null-sink"));
  const auto lost = core.events().wait_until([](const pb::Event& event) {
    return has_state(event, ListenStatus::STATE_UNAVAILABLE);
  });
  EXPECT_EQ(lost.listen_status_changed().status().reason(), ListenStatus::REASON_INPUT_LOST);
  ASSERT_TRUE(SoundServer::run("pactl load-module module-null-sink sink_name=room norewinds=1"));
  core.events().wait_until([](const pb::Event& event) { return has_state(event, ListenStatus::STATE_READY); });

  // The models loaded for the first hearing are kept, and still hear once the room is back.
  ASSERT_TRUE(SoundServer::run("espeak-ng --stdout 'Turn with me to John chapter three verse sixteen' | "
                               "paplay --device=room"));
  EXPECT_EQ(core.events().wait_for(pb::Event::kTranscriptSegment).transcript_segment().text(),
            "three sixteen john three sixteen");
}

}  // namespace
}  // namespace qlm_test
