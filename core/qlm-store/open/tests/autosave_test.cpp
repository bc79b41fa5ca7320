/*
 * Runs the autosaver against a real temporary library, with a hand-moved clock in place of the
 * system's. Each test retitles the one stored song through the open-documents table, then lets the
 * autosaver act, by nudge or by flush, and compares the events heard with what the file holds. The
 * events may come from another thread, so the list is guarded and the tests wait for it.
 */
#include "core/qlm-store/open/autosave.h"

#include <gmock/gmock.h>

#include "core/qlm-base/file_faults.h"
#include "core/qlm-proto/wire.h"
#include "tests/support/stored_documents.h"
#include "tests/support/wait_for.h"

namespace qlm_store {
namespace {

using qlm_domain::SongId;
using testing::ElementsAre;

constexpr std::uint64_t second = 1'000'000'000;
constexpr SongId song{7};

struct HeardEvents final : StoreEvents {
  void library_changed(LibraryKind, std::span<const std::uint64_t>) override {
    heard.lock()->emplace_back("library");
  }
  void autosave_completed(DocKind, std::uint64_t) override { heard.lock()->emplace_back("autosave"); }
  // A failure is recorded by its error text, so a test can tell which failure was announced.
  void save_state_changed(DocKind, std::uint64_t, SaveState state, std::string_view error) override {
    heard.lock()->emplace_back(state == SaveState::Saved ? "saved" : error);
  }
  void rescanned(qlm_domain::JobId, const RescanReport&) override {}
  void media(const MediaEvent&) override {}

  qlm_base::Guarded<std::vector<std::string>> heard;
};

class AutosaveTest : public testing::Test, public qlm_test::TempLibrary {
 protected:
  AutosaveTest() {
    // The stored song starts out with a field the schema lacks, so that a save which drops it
    // shows.
    auto stored = qlm_test::stored_song(song.value, "Stored");
    stored.unknown = unknown_field;
    save(stored);
  }

  void retitle(const std::string& title) {
    const auto load = [&] { return qlm_proto::from_wire(on_disk().payload()); };
    open.lock()->open(key_of(song), load).apply({{edit::set_on_document("title", title)}}, now);
  }
  SaveTicket ticket() { return open.lock()->find(key_of(song))->ticket().value(); }
  Stored<pb::SongDocument> on_disk() { return Songs::get(root, db, song); }

  // The count is the total since the test began, not the number of new events.
  [[nodiscard]] bool hears_after(std::uint64_t elapsed_ns, std::size_t count) {
    now += elapsed_ns;
    autosaver.nudge();
    return qlm_test::wait_for([&] { return events->heard.lock()->size() == count; });
  }

  // Field 3 of the wrapper, which this build does not know.
  const std::string unknown_field = "\x18\x2a";
  std::atomic<std::uint64_t> now = 0;
  qlm_base::Guarded<Db> index{library.connect()};
  qlm_base::Guarded<OpenDocuments> open{std::in_place, [this] { return now.load(); }};
  std::shared_ptr<HeardEvents> events = std::make_shared<HeardEvents>();
  JobRunner jobs;
  // Declared last, so that it is destroyed before the clock, tables and job runner it was given.
  Autosaver autosaver{library, index, open, events, jobs};
};

TEST_F(AutosaveTest, SavesAfterAPauseAndKeepsWhatANewerBuildWrote) {
  retitle("Edited");
  ASSERT_TRUE(hears_after(2 * second, 3));
  EXPECT_THAT(events->heard.copy(), ElementsAre("saved", "autosave", "library"));
  EXPECT_EQ(on_disk().payload().title(), "Edited");
  EXPECT_EQ(on_disk().unknown, unknown_field);
}

TEST_F(AutosaveTest, AFailedSaveSaysSoOnceAndSucceedsWhenTheDiskDoes) {
  retitle("Edited");
  {
    // Fails the rename step alone, and only inside this block; the other steps return 0 and go
    // ahead.
    const qlm_base::ScopedFileFault full(
        [](qlm_base::FileStep step, const auto&) { return step == qlm_base::FileStep::rename ? ENOSPC : 0; });
    ASSERT_TRUE(hears_after(2 * second, 1));
    // The flush tries again at once and fails again, yet no second event is heard: the count below
    // goes from 1 to 4 with the three of a good save.
    EXPECT_EQ(autosaver.flush().size(), 1);
    EXPECT_EQ(on_disk().payload().title(), "Stored");
  }
  // The second failure, at 2 s, set a delay of 4 s, so the next try falls due at 6 s, which is
  // where this moves the clock.
  ASSERT_TRUE(hears_after(4 * second, 4));
  EXPECT_THAT(events->heard.copy(), ElementsAre("the disk is full", "saved", "autosave", "library"));
  EXPECT_EQ(on_disk().payload().title(), "Edited");
}

TEST_F(AutosaveTest, ASaveThatWasOvertakenOrDiscardedWritesNothing) {
  retitle("Older");
  const SaveTicket older = ticket();
  retitle("Newer");
  EXPECT_TRUE(autosaver.flush().empty());
  // The flush saved the newer revision, which put the floor above the older ticket.
  EXPECT_FALSE(save_edited(library, db, older));

  retitle("Discarded");
  const SaveTicket discarded = ticket();
  // Discarding is enough to make the ticket stale; no later save is needed. The file keeps the
  // last flushed title.
  open.lock()->discard(key_of(song));
  EXPECT_FALSE(save_edited(library, db, discarded));
  EXPECT_EQ(on_disk().payload().title(), "Newer");
}

TEST_F(AutosaveTest, ADeletedDocumentIsNotWrittenBack) {
  retitle("Edited");
  Songs::remove(root, db, song);
  // The flush reports the one document it could not save.
  EXPECT_EQ(autosaver.flush().size(), 1);
  EXPECT_FALSE(exists(Songs::path_of(root, song)));
}

}  // namespace
}  // namespace qlm_store
