/*
 * Drives the core through its C functions as a shell would, checking statuses and the text of
 * qlm_last_error. Raw bytes go through call_with, well-formed requests through TestCore, and tests
 * that need a core open their own. The error text has to be read right after the call it belongs
 * to, since later calls replace or clear it. The last tests put the core under load with mangled
 * bytes and parallel callers.
 */
#include <gmock/gmock.h>

#include <future>
#include <random>

#include "core/qlm-base/files.h"
#include "core/qlm-ffi/c_api/boundary.h"
#include "tests/support/engine/sample_library.h"

namespace qlm_test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Releases the same buffer twice, so each use also exercises a repeated release, after failed
// calls and with a null core too. Callers read the last error afterwards, so the releases must
// leave that text alone.
QlmStatus call_with(QlmCore* core, std::string_view bytes) {
  QlmBuf answer{};
  const QlmStatus status =
      qlm_core_call(core, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &answer);
  qlm_buf_release(core, answer);
  qlm_buf_release(core, answer);
  return status;
}

TEST(CInterface, SaysWhyACoreWasNotCreated) {
  // Stays open to the end, because the last attempt below must find the library in use.
  const TestCore first;
  const std::string root = first.root();
  const std::string base = first.install_base();

  // The message spells out both numbers, so this text has to follow when the ABI version changes.
  EXPECT_EQ(qlm_core_create_in(root.c_str(), base.c_str(), 18), nullptr);
  EXPECT_STREQ(qlm_last_error(), "ABI mismatch: shell compiled for 18, library provides 19");
  EXPECT_EQ(qlm_core_create(nullptr, QLM_ABI_VERSION), nullptr);
  EXPECT_STREQ(qlm_last_error(), "library_root is null");
  EXPECT_EQ(qlm_core_create_in(root.c_str(), nullptr, QLM_ABI_VERSION), nullptr);
  EXPECT_STREQ(qlm_last_error(), "install_base is null");
  EXPECT_EQ(qlm_core_create_in(root.c_str(), base.c_str(), QLM_ABI_VERSION), nullptr);
  EXPECT_THAT(qlm_last_error(), StartsWith("this library is already open in another copy of Quillmere"));
}

TEST(CInterface, FailsCallsThatCarryNoRequestAndClearsTheErrorAfterwards) {
  const TestCore core;
  // The requests fail at successive stages: no bytes at all, bytes that don't decode, and bytes
  // that decode but name no command.
  EXPECT_EQ(call_with(core.handle(), ""), QLM_ERR_INVALID_ARG);
  EXPECT_STREQ(qlm_last_error(), "null argument or empty request");
  EXPECT_EQ(call_with(nullptr, "\x08\x01"), QLM_ERR_INVALID_ARG);
  EXPECT_EQ(call_with(core.handle(), "\xff\xff"), QLM_ERR_INVALID_ARG);
  EXPECT_THAT(qlm_last_error(), StartsWith("undecodable request: "));
  EXPECT_EQ(call_with(core.handle(), "\x08\x01"), QLM_ERR_INVALID_ARG);
  EXPECT_STREQ(qlm_last_error(), "request carries no command");

  // The request names no song, but it is carried and answered with its own seq, and that is enough
  // to clear the error.
  EXPECT_EQ(core.send(message<pb::Request>("seq: 41 get_song { }")).seq(), 41);
  EXPECT_STREQ(qlm_last_error(), "");
}

TEST(CInterface, CutsALongErrorBetweenCharacters) {
  // The last letter before the space takes two bytes in UTF-8, and neither may remain: a lone
  // first byte would make the text invalid.
  qlm_ffi::set_last_error(std::string(4095, 'a') + "é and more");
  EXPECT_EQ(qlm_last_error(), std::string(4095, 'a'));
}

TEST(CInterface, RefusesToBeReenteredFromACallback) {
  struct Probe {
    QlmCore* core;
    // Several events may arrive, but a promise can be fulfilled only once.
    std::once_flag once;
    std::promise<std::vector<std::string>> complaints;
  };
  // Captures nothing, so that it converts to a plain C callback; its state comes in through the
  // user pointer.
  const QlmEventCallback reenter = [](void* user, QlmBuf) {
    auto& probe = *static_cast<Probe*>(user);
    std::call_once(probe.once, [&] {
      std::vector<std::string> complaints;
      const auto note = [&](QlmStatus status) {
        // Copies the text at once, before the next refused call replaces it.
        complaints.emplace_back(status == QLM_ERR_BUSY ? qlm_last_error() : "not refused");
      };
      note(call_with(probe.core, "\x08\x01"));
      note(qlm_core_subscribe(probe.core, nullptr, nullptr, nullptr));
      note(qlm_core_unsubscribe(probe.core, 1));
      // Gives no status to check, so the error text is the sole sign that it was refused.
      qlm_core_destroy(probe.core);
      complaints.emplace_back(qlm_last_error());
      probe.complaints.set_value(complaints);
    });
  };

  const TestCore core;
  Probe probe{core.handle()};
  std::uint64_t id = 0;
  ASSERT_EQ(qlm_core_subscribe(core.handle(), reenter, &probe, &id), QLM_OK);
  add_song(core, "Wakes the subscriber");
  // Waits until the callback has run on the event thread; if no event came, the test would hang
  // here.
  EXPECT_THAT(probe.complaints.get_future().get(),
              testing::ElementsAre("qlm_core_call called from event thread",
                                   "qlm_core_subscribe called from event thread", "called from event thread",
                                   "qlm_core_destroy called from event thread"));
  // The probe lives on this stack, so the subscription has to end before it goes.
  EXPECT_EQ(qlm_core_unsubscribe(core.handle(), id), QLM_OK);
}

TEST(CInterface, LogsIntoTheLibrary) {
  const TestCore core;
  qlm_log(core.handle(), 7, nullptr, "bad \xff byte");
  core.call<pb::LogRequest>("level: 3 target: 'shell' message: 'careful'");

  const std::string log = qlm_base::read_file(core.root() / "logs/quillmere.log");
  // An unknown level is written as its number, a null target as nothing, and the invalid byte as
  // the replacement character. The match begins at the Z, which leaves out the changing text
  // before it.
  EXPECT_THAT(log, HasSubstr("Z level=7 : bad \uFFFD byte\n"));
  EXPECT_THAT(log, HasSubstr("Z warn shell: careful\n"));
}

TEST(CInterface, AnswersOrClearlyRefusesEveryKindSentEmpty) {
  const TestCore core;
  const auto* kinds = pb::Request::descriptor()->FindOneofByName("kind");
  // Fails when a command is added or removed, so that whoever does it looks at the exceptions
  // below.
  ASSERT_EQ(kinds->field_count(), 198);

  for (int index = 0; index < kinds->field_count(); ++index) {
    const auto* kind = kinds->field(index);
    // It would end the core for the kinds after it.
    if (kind->number() == pb::Request::kMintNewIdentity) continue;
    // It would fetch the built-in speech models from the Internet.
    if (kind->number() == pb::Request::kDownloadListenModels) continue;
    SCOPED_TRACE(kind->name());
    pb::Request request;
    // Creating the empty submessage is what selects the kind, though none of its fields is set.
    request.GetReflection()->MutableMessage(&request, kind);
    try {
      const pb::Response response = core.send(request);
      if (response.status() == pb::Response::QLM_OK) {
        // Holds because a request and its answer use the same field number for a kind; a new pair
        // must keep to that.
        EXPECT_EQ(response.kind_case(), kind->number());
      } else {
        EXPECT_NE(response.error().message(), "");
      }
    } catch (const CallFailed& failure) {
      // A busy machine may keep the live thread past the time that a caller waits.
      EXPECT_EQ(failure.status, QLM_ERR_PENDING) << failure.what();
    }
  }
}

TEST(CInterface, SurvivesMangledRequests) {
  const TestCore core;
  const std::uint64_t song = add_song(core, "Seed");
  pb::UpsertSongRequest upsert;
  *upsert.mutable_song() = sample_song("Seed");
  // Valid requests, so that one changed byte often gets past decoding and reaches the code behind
  // it.
  const std::array seeds{
      pb::envelope(upsert),
      message<pb::Request>("apply_song_text { song: {} text: 'Chorus\\nla la' paste: true }", song),
      message<pb::Request>("upsert_show { show { slides { elements { text { role: 1 } } } } }"),
      message<pb::Request>("upsert_playlist { playlist { items { group { items { song { song: {} } } } } } }",
                           song)};

  // A fixed seed repeats the same changes on each run, so a failing round can be found again. The
  // 600 rounds give each of the four seeds 150.
  std::mt19937 random(1);
  for (int round = 0; round < 600; ++round) {
    std::string bytes = seeds[round % seeds.size()].SerializeAsString();
    bytes[random() % bytes.size()] = static_cast<char>(random());
    // Any status but an internal error will do, success included, as a changed byte may still make
    // a valid request.
    EXPECT_NE(call_with(core.handle(), bytes), QLM_ERR_INTERNAL) << round << ": " << qlm_last_error();
  }
}

TEST(CInterface, ServesEightThreadsDuringRescansAndClosesWithWorkInFlight) {
  TestCore core;
  constexpr int callers = 8;
  constexpr int songs_each = 6;
  const auto work = [&] {
    for (int round = 0; round < songs_each; ++round) {
      const std::uint64_t song = add_song(core, "Busy");
      add_playlist(core, "Sunday", {song_item(song)});
      core.call<pb::RescanLibraryRequest>();
      // Replaces the song's text, which gives the first line that is checked after reopening.
      core.call<pb::ApplySongTextRequest>("song: {} text: 'Verse\\nEdited'", song);
      core.call<pb::SearchSongsRequest>("query: 'line'");
    }
  };
  std::vector<std::future<void>> running;
  for (int caller = 0; caller < callers; ++caller) running.push_back(std::async(std::launch::async, work));
  // get() rethrows what a caller threw, so a failed call on another thread fails the test.
  for (auto& caller : running) caller.get();

  // Reopening follows at once, so the core may have to close while this rescan is still under way.
  core.call<pb::RescanLibraryRequest>();
  core.reopen();
  const auto listed = core.call<pb::ListSongsRequest>();
  // 8 callers with 6 songs each make 48: the rescans may neither lose a song nor list one twice.
  EXPECT_EQ(listed.songs_size(), callers * songs_each);
  for (const auto& song : listed.songs()) EXPECT_EQ(song.first_line(), "Edited");
}

}  // namespace
}  // namespace qlm_test
