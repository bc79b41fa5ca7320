/*
 * Sends requests to a whole engine held by TestCore and checks the answers, refusals and events
 * that come back. Request bodies are protobuf text in which an empty pair of braces is a slot for
 * the next argument. Tests about what lasts reopen the same TestCore, so that what they read next
 * has come through storage. Work that runs in the background is awaited through core.events()
 * before its results are looked at.
 */
#include <gmock/gmock.h>

#include "core/qlm-base/file_faults.h"
#include "core/qlm-base/files.h"
#include "core/qlm-ffi/core.h"
#include "core/qlm-store/index/db.h"
#include "tests/support/engine/sample_library.h"

namespace qlm_test {
namespace {

using testing::StartsWith;

// The whole answer is compared as text, so a changed version number or an added field that is set
// has to be matched here.
TEST(EngineRequests, ReportsItsVersions) {
  EXPECT_EQ(TestCore().call<pb::GetVersionRequest>().ShortDebugString(),
            R"(abi_version: 19 doc_version: 1 proto_version: 1 version_string: "1.0.0-beta.3")");
}

TEST(EngineRequests, DeferredKindsSayWhy) {
  const Refusal refusal = TestCore().refusal<pb::RethemePlaylistRequest>();
  EXPECT_EQ(refusal.status, pb::Response::QLM_ERR_UNIMPLEMENTED);
  EXPECT_EQ(refusal.message,
            "retheme_playlist: this build does not implement it yet -- the editor and library land it in "
            "Phase 4");
}

// Each refused request puts a good entry, a = 2, ahead of the bad one. If entries were written one
// by one as they were checked, a would end as 2; it is still 1 after the reopen, so a refusal
// writes nothing.
TEST(EngineRequests, SettingsLastAndABadEntryRefusesAllOfThem) {
  TestCore core;
  core.call<pb::SetSettingsRequest>("settings { key: 'a' value: '1' }");

  const std::array<std::array<std::string_view, 3>, 3> refused{{
      {"settings", "x",
       "`settings` is the row the typed settings occupy and cannot be written as an override"},
      {"listen.cloud", "On", "`listen.cloud` is `on` or `off`, not `On`"},
      {"listen.sensitivity", "max", "`listen.sensitivity` is `low`, `normal` or `high`, not `max`"},
  }};
  for (const auto& [key, value, sentence] : refused) {
    const Refusal refusal = core.refusal<pb::SetSettingsRequest>(
        "settings { key: 'a' value: '2' } settings { key: '{}' value: '{}' }", key, value);
    EXPECT_EQ(refusal.message, sentence);
  }

  core.reopen();
  const auto settings = core.call<pb::GetSettingsRequest>();
  EXPECT_EQ(settings.settings().at("a"), "1");
  // No request here sets this transition, so the half second is the engine's own default.
  EXPECT_EQ(settings.to_black_transition().duration_ns(), 500'000'000);
  EXPECT_FALSE(settings.has_settings_unreadable());
  // With nothing unreadable stored there is nothing to reset, and the answer says so rather than
  // failing.
  EXPECT_FALSE(core.call<pb::ResetUnreadableSettingsRequest>().reset());
}

TEST(EngineRequests, UnreadableSettingsAreReportedAndResetOnRequest) {
  TestCore core;
  // A lone brace is not a complete settings document. It goes straight into the database because a
  // request would refuse the `settings` key, and the reopen makes the engine read the row afresh.
  core.handle()->dispatcher.db()->execute_script(
      "INSERT OR REPLACE INTO settings (key, value) VALUES ('settings', '{')");
  core.reopen();
  EXPECT_NE(core.call<pb::GetSettingsRequest>().settings_unreadable().error(), "");

  EXPECT_TRUE(core.call<pb::ResetUnreadableSettingsRequest>().reset());
  EXPECT_FALSE(core.call<pb::GetSettingsRequest>().has_settings_unreadable());
}

TEST(EngineRequests, ANewIdentityEndsTheCoreAndARescanBringsTheDocumentsBack) {
  TestCore core;
  const std::uint64_t song = add_song(core, "Kept");
  EXPECT_EQ(core.call<pb::MintNewIdentityRequest>().root(), core.root());
  // Once the identity is replaced, even a version request fails with the library's own status
  // code, not with a refusal inside a response. Only the reopen below makes the core usable again.
  EXPECT_EQ(core.failure<pb::GetVersionRequest>().status, QLM_ERR_SUPERSEDED);

  core.reopen();
  core.events().wait_for_job(core.call<pb::RescanLibraryRequest>().job());
  // The song is found under the id it had before the new identity.
  EXPECT_EQ(core.call<pb::GetSongRequest>("song: {}", song).song().title(), "Kept");
}

TEST(EngineRequests, ARescanReportsBadFilesAndDropsStaleOpenCopies) {
  const TestCore core;
  const std::uint64_t song = add_song(core, "Replaced outside");
  const auto file = document_file(core, "songs", song);
  // The text is kept from before the edit, so that writing it back later looks like another
  // program replacing the file.
  const std::string original = qlm_base::read_file(file);
  core.call<pb::ApplySongTextRequest>("song: {} text: 'Verse\\nEdited'", song);
  // The autosave has to finish first; a save still pending could land after the replacement and
  // overwrite it.
  core.events().wait_for(pb::Event::kAutosaveCompleted);
  qlm_base::write_atomic(file, original);
  // The byte 0xff cannot occur in UTF-8, while a protobuf string must be UTF-8. The report
  // therefore shows U+FFFD in its place, as checked below.
  core.folder().write("Library/songs/bad\xff.qlmsong", "junk");

  core.events().wait_for_job(core.call<pb::RescanLibraryRequest>().job());
  const auto report = core.events().wait_for(pb::Event::kRescanReport).rescan_report();
  EXPECT_EQ(report.updated(), 1);
  EXPECT_TRUE(report.has_adopted());
  ASSERT_EQ(report.corrupt_size(), 1);
  EXPECT_THAT(report.corrupt(0).path(), testing::EndsWith("bad\uFFFD.qlmsong"));
  // The edit above gave the open copy an undo step. A depth of 0 shows that the copy was dropped
  // and the document read again from the file.
  EXPECT_EQ(core.call<pb::GetUndoStateRequest>("document { song: {} }", song).undo_depth(), 0);
}

TEST(EngineRequests, ClosingNamesTheEditsThatCouldNotBeWritten) {
  TestCore core;
  const std::uint64_t song = add_song(core, "Doomed");
  // Only the renaming of a song file fails; 0 lets the other steps and files through. The fault
  // lasts as long as this object, so it comes after add_song, which must succeed, and is still in
  // force when the core closes.
  const qlm_base::ScopedFileFault full_disk([](qlm_base::FileStep step, const std::filesystem::path& path) {
    return step == qlm_base::FileStep::rename && path.extension() == ".qlmsong" ? ENOSPC : 0;
  });
  core.call<pb::ApplySongTextRequest>("song: {} text: 'Verse\\nEdited'", song);

  // The message continues with the cause of the failure, which is left unchecked; hence only its
  // beginning is compared.
  EXPECT_THAT(core.close(), StartsWith(fmt::format("qlm_core_destroy: 1 dirty document(s) could not be "
                                                   "written and their edits are lost: Song {}: ",
                                                   song)));
}

TEST(EngineRequests, ACopiedLibraryKeepsItsRowsUntilItsPlaceIsAdopted) {
  TestCore core;
  const std::uint64_t song = add_song(core, "Left behind");
  const auto rescanned = [&](std::uint64_t job) {
    core.events().wait_for_job(job);
    return core.events().wait_for(pb::Event::kRescanReport).rescan_report();
  };
  EXPECT_TRUE(rescanned(core.call<pb::RescanLibraryRequest>().job()).has_adopted());
  const auto file = document_file(core, "songs", song);
  core.close();
  // The library moves to Original and a copy takes its old place, less the song's file. With the
  // recorded path pointed at Original, which still exists, the rescan sees a copy and not a
  // library that was moved.
  std::filesystem::rename(core.root(), core.folder() / "Original");
  std::filesystem::copy(core.folder() / "Original", core.root(), std::filesystem::copy_options::recursive);
  std::filesystem::remove(file);
  core.open();
  core.handle()->dispatcher.db()->execute("UPDATE library_root SET path = ?1",
                                          (core.folder() / "Original").string());

  EXPECT_TRUE(rescanned(core.call<pb::RescanLibraryRequest>().job()).has_copied());
  // The row outlives its missing file while the place is not adopted. Adopting starts a job of its
  // own, and after that rescan the row is gone.
  EXPECT_EQ(core.call<pb::ListSongsRequest>().songs_size(), 1);
  EXPECT_TRUE(rescanned(core.call<pb::AdoptRootRequest>().job()).has_adopted());
  EXPECT_EQ(core.call<pb::ListSongsRequest>().songs_size(), 0);
}

}  // namespace
}  // namespace qlm_test
