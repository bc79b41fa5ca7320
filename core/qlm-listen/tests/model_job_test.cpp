/*
 * Runs real model jobs against a local HTTPS server or an import folder and checks what they
 * report and what they leave on disk. The fixture makes the file contents and builds entries whose
 * size and digest match them; run spawns a job, reads its messages from a queue until a final
 * state arrives, and returns them as a Told. The tests then look at the model folder, the partial
 * files and the requests that the server counted. Routes must be set before run, and a test that
 * swaps the archive must do so before serving it.
 */
#include "core/qlm-listen/models/job.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "tests/support/net/https_test_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace qlm_listen::models {
namespace {

using namespace std::chrono_literals;
using qlm_test::net::HttpsTestServer;
using qlm_test::net::RecordedRequest;
using qlm_test::net::Reply;
using qlm_test::net::TrustAuthority;

std::string sha256_hex(std::string_view bytes) { return qlm_base::to_hex(qlm_base::sha256(bytes)); }

// Gives the same bytes for the same size and seed, so a test can rebuild the expected content.
// With seed 0 it starts 0, 31, 62, and byte 9 is 279 & 255 = 23. As 31 is odd, the values repeat
// only after 256 bytes, so shifted or missing data shows up.
std::string pattern(std::size_t size, char seed = 0) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(seed)) & 0xff);
  return bytes;
}

// A bzip2-compressed tar archive of these paths and contents, in this order.
std::string tar_bz2(const std::vector<std::pair<std::string, std::string>>& members) {
  archive* writer = archive_write_new();
  archive_write_add_filter_bzip2(writer);
  archive_write_set_format_pax_restricted(writer);
  // The finished archive must fit in this 1 MiB buffer; libarchive writes into it and keeps the
  // length in used.
  std::string out(1 << 20, '\0');
  std::size_t used = 0;
  archive_write_open_memory(writer, out.data(), out.size(), &used);
  for (const auto& [path, content] : members) {
    archive_entry* item = archive_entry_new();
    // Paths are stored as given, which lets a test include ones that climb out of the folder or
    // start at the root.
    archive_entry_set_pathname(item, path.c_str());
    // A tar header carries the size ahead of the data, so it has to be set before the header is
    // written.
    archive_entry_set_size(item, static_cast<la_int64_t>(content.size()));
    archive_entry_set_filetype(item, AE_IFREG);
    archive_entry_set_perm(item, 0644);
    archive_write_header(writer, item);
    archive_write_data(writer, content.data(), content.size());
    archive_entry_free(item);
  }
  // Closing flushes the compressor and writes the end of the archive. Before that, used is not the
  // final length, so the resize must come after it.
  archive_write_close(writer);
  archive_write_free(writer);
  out.resize(used);
  return out;
}

// What a job told the listener, in order.
struct Told {
  // One value for each time the job said whether the speech files are installed.
  std::vector<bool> speech;
  std::vector<Models> progress;
  Models final_state;
};

class ModelJob : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
      // The server is local, so a proxy taken from the environment would send the requests
      // elsewhere.
      unsetenv(name);
    }
  }

  // One plain file and, with `archive`, one archive of two members; both served.
  void serve(bool ranges = true) {
    server.route("/vad.onnx", Reply{.body = vad, .ranges = ranges});
    server.route("/asr.tar.bz2", Reply{.body = archive, .ranges = ranges});
  }

  [[nodiscard]] Entry vad_entry() const {
    // Size and digest are computed from the current content, so the entry agrees with it unless a
    // test alters one of them.
    return {.model = "vad", .role = Role::speech, .file = "vad.onnx", .url = server.url("/vad.onnx"),
            .size = vad.size(), .sha256 = sha256_hex(vad), .licence = "MIT"};
  }
  [[nodiscard]] Entry asr_entry() const {
    return {.model = "asr", .role = Role::speech, .file = "asr.tar.bz2", .url = server.url("/asr.tar.bz2"),
            .size = archive.size(), .sha256 = sha256_hex(archive), .licence = "MIT",
            .extract = {"model.onnx", "tokens.txt"}};
  }

  // Without a folder the job downloads; with one it imports from there. The callback runs on the
  // test's thread between messages, so it can act on the job while that is still working.
  Told run(std::vector<Entry> entries, std::optional<std::filesystem::path> folder = std::nullopt,
           const std::function<void(Job&, const Models&)>& on_progress = {}) {
    auto manifest = std::make_shared<Manifest>(Manifest{.files = std::move(entries)});
    auto queue = std::make_shared<MessageQueue>(MessageQueue::unbounded);
    auto job = Job::spawn(base.path(), manifest, std::move(folder), Sender(queue), Role::speech, timings);
    EXPECT_TRUE(job);
    Told told;
    for (;;) {
      // The limit applies to each message, so a silent job becomes a test failure and not a hang.
      auto message = queue->receive_for(qlm_test::patience);
      if (!message) {
        ADD_FAILURE() << "the job said nothing more";
        return told;
      }
      if (const auto* speech = std::get_if<Msg::Speech>(&message->body)) {
        told.speech.push_back(speech->installed);
        continue;
      }
      // The job may send only these two kinds of message; std::get throws on any other.
      const Models models = std::get<Msg::SetModels>(message->body).models;
      // Any state but downloading is final: installed, invalid or failed.
      if (models.kind != Models::Kind::downloading) {
        told.final_state = models;
        (*job)->cancel_and_join();
        EXPECT_FALSE((*job)->is_running());
        // The job has been joined and can send nothing further, so an empty queue proves that
        // nothing followed the final state.
        EXPECT_FALSE(queue->try_receive().has_value()) << "the final state comes last";
        return told;
      }
      told.progress.push_back(models);
      if (on_progress) on_progress(**job, models);
    }
  }

  [[nodiscard]] std::filesystem::path folder(std::string_view model) const { return model_dir(base.path(), model); }

  HttpsTestServer server;
  // Made from the server's authority, so the server must be declared first.
  TrustAuthority trust{server.authority()};
  qlm_test::TempDir base;
  // Short waits keep the failure tests quick. The stall limit also appears in an expected message
  // as 1 s, so the two must change together.
  JobTimings timings{.stall = 1s, .retry_wait = 10ms, .retries = 5};
  std::string vad = pattern(300000);
  // Five members for two wanted names: the ones that climb out or start at the root must be passed
  // over, and of the two remaining tokens.txt the earlier one wins.
  std::string archive = tar_bz2({{"bundle/model.onnx", pattern(200000, 3)},
                                 {"../model.onnx", "climbs out"},
                                 {"/tokens.txt", "from the root"},
                                 {"bundle/tokens.txt", "<blk> 0\n"},
                                 {"other/tokens.txt", "a second one"}});
};

TEST_F(ModelJob, ADownloadFetchesVerifiesUnpacksAndPinsEachFileWithRisingProgress) {
  serve();
  const Told told = run({vad_entry(), asr_entry()});
  EXPECT_EQ(told.final_state.kind, Models::Kind::installed) << told.final_state.detail;
  // The job reports at the start that the speech files are missing, and once more when they are in
  // place.
  EXPECT_EQ(told.speech, (std::vector<bool>{false, true}));
  ASSERT_FALSE(told.progress.empty());
  EXPECT_EQ(told.progress.front().detail, "Downloading vad.onnx");
  EXPECT_EQ(told.progress.back().progress, 1.0F);
  for (std::size_t i = 1; i < told.progress.size(); ++i) {
    // Progress may repeat a value but must not fall, even when the job moves from one file to the
    // next.
    EXPECT_GE(told.progress[i].progress, told.progress[i - 1].progress);
  }

  EXPECT_EQ(qlm_base::read_file(folder("vad") / "vad.onnx"), vad);
  EXPECT_EQ(qlm_base::read_file(folder("vad") / ".vad.onnx.pin"), sha256_hex(vad));
  // Members land side by side, the first of each name, nothing from outside the archive's folders.
  EXPECT_EQ(qlm_base::read_file(folder("asr") / "model.onnx"), pattern(200000, 3));
  EXPECT_EQ(qlm_base::read_file(folder("asr") / "tokens.txt"), "<blk> 0\n");
  EXPECT_FALSE(std::filesystem::exists(folder("asr") / "asr.tar.bz2.part"));
  // This is where ../model.onnx would land if its path were followed from the asr folder.
  EXPECT_FALSE(std::filesystem::exists(base.path() / "listen" / "model.onnx"));
  EXPECT_TRUE(entry_installed(base.path(), asr_entry()));

  // Everything is installed now: the next job touches no network and ends at once.
  const std::size_t requests = server.requests().size();
  const Told again = run({vad_entry(), asr_entry()});
  EXPECT_EQ(again.final_state.kind, Models::Kind::installed);
  // A single report, because the speech files were there from the beginning.
  EXPECT_EQ(again.speech, std::vector<bool>{true});
  EXPECT_EQ(again.progress.back().progress, 1.0F);
  EXPECT_EQ(server.requests().size(), requests);
}

TEST_F(ModelJob, APartialFileIsResumedByRangeOrStartedAgainWhenTheServerIgnoresTheRange) {
  for (const bool ranges : {true, false}) {
    SCOPED_TRACE(ranges);
    // Each round has its own path and model folder, so the second neither finds the first one's
    // installed file nor shares its request count.
    const std::string path = ranges ? "/ranges.onnx" : "/whole.onnx";
    server.route(path, Reply{.body = vad, .ranges = ranges});
    Entry entry = vad_entry();
    entry.model = ranges ? "ranges" : "whole";
    entry.url = server.url(path);
    qlm_base::make_directories(folder(entry.model));
    // A correct beginning of the file, as an interrupted download would leave it.
    qlm_base::write_atomic(folder(entry.model) / "vad.onnx.part", vad.substr(0, 1000));

    const Told told = run({entry});
    EXPECT_EQ(told.final_state.kind, Models::Kind::installed) << told.final_state.detail;
    ASSERT_EQ(server.count(path), 1U);
    // Both rounds ask for the rest from byte 1000. In the second the whole body comes back, and
    // appending it would give 301000 bytes instead of 300000, so the job has to start the file
    // over.
    EXPECT_EQ(server.requests().back().header("Range"), "bytes=1000-");
    EXPECT_EQ(qlm_base::read_file(folder(entry.model) / "vad.onnx"), vad);
  }
}

TEST_F(ModelJob, AConnectionThatEndsEarlyIsContinuedFromWhereItStopped) {
  server.route("/vad.onnx", Reply{.body = vad, .ranges = true, .close_after = 100000});
  const Told told = run({vad_entry()});
  EXPECT_EQ(told.final_state.kind, Models::Kind::installed) << told.final_state.detail;
  const auto requests = server.requests();
  // The body is 300000 bytes and a reply ends after 100000, so at least three requests are needed.
  // The first has no range because there is no partial file yet.
  ASSERT_GE(requests.size(), 3U);
  EXPECT_FALSE(requests[0].header("Range"));
  EXPECT_EQ(requests[1].header("Range"), "bytes=100000-");
  EXPECT_EQ(qlm_base::read_file(folder("vad") / "vad.onnx"), vad);
}

TEST_F(ModelJob, AnErrorStatusStopsAtOnceAndAStalledServerOnceTheRetriesRunOut) {
  server.route("/vad.onnx", Reply::text("gone", 404));
  Told told = run({vad_entry()});
  EXPECT_EQ(told.final_state.kind, Models::Kind::failed);
  EXPECT_EQ(told.final_state.detail,
            "The download of vad.onnx stopped (the server answered 404). Partial files are kept, so download again to "
            "resume.");
  // A 404 is not retried, although five retries are configured.
  EXPECT_EQ(server.count("/vad.onnx"), 1U);

  server.route("/vad.onnx", Reply{.body = vad, .stall_before_head = true});
  timings.retries = 1;
  const auto started = std::chrono::steady_clock::now();
  told = run({vad_entry()});
  EXPECT_EQ(told.final_state.detail,
            "The download of vad.onnx stopped (no data for 1 s). Partial files are kept, so download again to resume.");
  // The count includes the 404 request: one from before, then the first attempt and its single
  // retry, which makes three.
  EXPECT_EQ(server.count("/vad.onnx"), 3U);
  // Two attempts that each wait out the one-second stall take at least two seconds.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 2s);
}

TEST_F(ModelJob, AWrongDigestDeletesTheFileAndALeftoverPartialIsFetchedOnceMoreFromTheStart) {
  // The length stays right and one byte is changed, so only the digest can reveal it.
  server.route("/vad.onnx", Reply{.body = vad, .ranges = true, .flip_byte_at = 10});
  Told told = run({vad_entry()});
  EXPECT_EQ(told.final_state.kind, Models::Kind::invalid);
  EXPECT_EQ(told.final_state.detail,
            "vad.onnx does not match its pinned SHA-256, so it was deleted. Download it again.");
  EXPECT_FALSE(std::filesystem::exists(folder("vad") / "vad.onnx.part"));

  // A wrong leftover from an earlier job costs one more download, which then passes.
  server.route("/vad.onnx", Reply{.body = vad, .ranges = true});
  std::string wrong = vad.substr(0, 5000);
  // Flipping one bit makes the leftover wrong while its length still looks like a normal partial
  // file.
  wrong[0] = static_cast<char>(wrong[0] ^ 1);
  qlm_base::write_atomic(folder("vad") / "vad.onnx.part", wrong);
  const std::size_t before = server.count("/vad.onnx");
  told = run({vad_entry()});
  EXPECT_EQ(told.final_state.kind, Models::Kind::installed) << told.final_state.detail;
  // The first request continues after the 5000 wrong bytes and ends in a mismatch; the second
  // fetches the whole file.
  EXPECT_EQ(server.count("/vad.onnx"), before + 2);
}

TEST_F(ModelJob, ABodyLongerThanThePinnedLengthIsCutOffAndFailsAsAMismatch) {
  // A server that would send far more than the pinned length.
  server.route("/vad.onnx", Reply::long_body(std::uint64_t{1} << 34));
  Entry entry = vad_entry();
  entry.size = 1000;
  const Told told = run({entry});
  EXPECT_EQ(told.final_state.kind, Models::Kind::invalid);
  EXPECT_FALSE(std::filesystem::exists(folder("vad") / "vad.onnx.part"));
}

TEST_F(ModelJob, CancellingKeepsThePartialFileForTheNextDownload) {
  // The server stalls at half of the 300000 bytes, so the download cannot complete before the
  // cancel takes effect.
  server.route("/vad.onnx", Reply{.body = vad, .ranges = true, .stall_after = 150000});
  const Told told = run({vad_entry()}, std::nullopt, [](Job& job, const Models&) { job.cancel(); });
  EXPECT_EQ(told.final_state.kind, Models::Kind::failed);
  EXPECT_EQ(told.final_state.detail,
            "Cancelled. Partial files are kept, so the next download picks up where this one stopped.");
  const auto kept = qlm_base::file_info(folder("vad") / "vad.onnx.part");
  ASSERT_TRUE(kept);
  // Only some content is required, because how much has arrived at the moment of cancelling
  // depends on timing.
  EXPECT_GT(kept->size, 0U);
}

TEST_F(ModelJob, AnImportCopiesFromTheFolderAndNamesWhatIsMissingOrWrong) {
  const qlm_test::TempDir source;
  Told told = run({vad_entry()}, source.path());
  EXPECT_EQ(told.final_state.kind, Models::Kind::failed);
  EXPECT_EQ(told.final_state.detail, "The folder has no vad.onnx.");

  // A directory of the right name is reported as missing, just like no file at all.
  std::filesystem::create_directory(source / "vad.onnx");
  EXPECT_EQ(run({vad_entry()}, source.path()).final_state.detail, "The folder has no vad.onnx.");
  std::filesystem::remove(source / "vad.onnx");

  std::string wrong = vad;
  // Byte 7 of the pattern is 7 * 31 = 217 and x is 120, so the content really changes while the
  // length stays the same.
  wrong[7] = 'x';
  qlm_base::write_atomic(source / "vad.onnx", wrong);
  EXPECT_EQ(run({vad_entry()}, source.path()).final_state.kind, Models::Kind::invalid);

  qlm_base::write_atomic(source / "vad.onnx", vad);
  qlm_base::write_atomic(source / "asr.tar.bz2", archive);
  told = run({vad_entry(), asr_entry()}, source.path());
  EXPECT_EQ(told.final_state.kind, Models::Kind::installed) << told.final_state.detail;
  // All of the imports in this test got by without the network.
  EXPECT_EQ(server.requests().size(), 0U);
}

TEST_F(ModelJob, AnArchiveWithoutAListedMemberStaysForTheNextJobToUnpackAgain) {
  // Replaced before serve and asr_entry are called, so the served body, size and digest all
  // describe this archive. It passes verification and fails only when unpacked.
  archive = tar_bz2({{"bundle/model.onnx", "weights"}});
  serve();
  Told told = run({asr_entry()});
  EXPECT_EQ(told.final_state.kind, Models::Kind::invalid);
  EXPECT_EQ(told.final_state.detail, "asr.tar.bz2 could not be unpacked: tokens.txt is not in the archive");
  // Unlike a file with a wrong digest, which is deleted, the verified archive is kept.
  EXPECT_TRUE(std::filesystem::exists(folder("asr") / "asr.tar.bz2.part"));

  // The archive was verified, so the next job unpacks it again without asking the server.
  const std::size_t requests = server.requests().size();
  told = run({asr_entry()});
  EXPECT_EQ(told.final_state.kind, Models::Kind::invalid);
  EXPECT_EQ(server.requests().size(), requests);
}

TEST_F(ModelJob, AnEntryWithoutADigestIsNamedWithItsWaiverInTheFinalState) {
  serve();
  // It has neither size nor digest, only the reason why, and that reason ends up in the final
  // message.
  Entry waived{.model = "big", .role = Role::speech, .file = "big.bin", .url = "https://h/b", .licence = "MIT",
               .waiver = "not published yet"};
  const Told told = run({vad_entry(), waived});
  EXPECT_EQ(told.final_state.kind, Models::Kind::failed);
  EXPECT_EQ(told.final_state.detail, "Not every model can be installed here. big: not published yet");
  // The waived entry makes the final state a failure but does not keep the other entry from being
  // installed.
  EXPECT_TRUE(entry_installed(base.path(), vad_entry()));
}

}  // namespace
}  // namespace qlm_listen::models
