/*
 * Checks the table of open documents and the history of each one, without files or threads. The
 * clock is a plain number that the tests advance, so the limits of merging, saving and eviction
 * are tested to the nanosecond. Every helper reaches the document through open(), which loads the
 * sample song if it is not in the table.
 */
#include "core/qlm-store/open/open_documents.h"

#include <gtest/gtest.h>

#include "tests/support/store/documents.h"

namespace qlm_store {
namespace {

constexpr std::uint64_t ms = 1'000'000;
constexpr std::uint64_t second = 1000 * ms;

class OpenDocumentsTest : public testing::Test {
 protected:
  OpenDocument& open() { return table.open(key, edit::samples::song); }
  void retitle(const std::string& title, const std::string& coalesce_key = "") {
    open().apply({{edit::set_on_document("title", title)}, "Title " + title, coalesce_key}, now);
  }
  std::string title() { return std::get<qlm_domain::Song>(*open().edited()).title; }

  std::uint64_t now = 0;
  OpenDocuments table{[this] { return now; }};
  const DocumentKey key = key_of(edit::samples::song().id);
};

TEST_F(OpenDocumentsTest, TypingMergesUntilAPauseOrAnUndo) {
  for (const char* typed : {"a", "ab", "abc"}) {
    retitle(typed, "title");
    now += 500 * ms;
  }
  // The three edits came at 0, 500 and 1000 ms, each exactly one merge window apart, and so form
  // one step. Now the gap is 500 ms and 1 ns, which starts another.
  ++now;
  retitle("abcd", "title");
  EXPECT_EQ(open().undo(now), "Title abcd");
  EXPECT_EQ(open().undo_state(), (UndoState{"Title a", "Title abcd", 1, 1}));

  retitle("abcx", "title");
  // The new edit drops the undone "abcd" and stands as a second step.
  EXPECT_EQ(open().undo_state(), (UndoState{"Title abcx", "", 2, 0}));
  open().undo(now);
  open().undo(now);
  EXPECT_EQ(title(), "Grace");
}

TEST_F(OpenDocumentsTest, TheHistoryIsBounded) {
  // These are 201 steps, one more than the history holds. The first, from the sample's title to
  // "0", is dropped, so undoing ends at "0".
  for (int step = 0; step <= 200; ++step) retitle(std::to_string(step));
  while (open().undo(now)) {
  }
  EXPECT_EQ(title(), "0");
}

TEST_F(OpenDocumentsTest, FallsDueAfterAPauseOrTenSecondsOfEdits) {
  retitle("a");
  EXPECT_EQ(table.next_due_ns(), 2 * second);
  for (; now < 10 * second; now += second) {
    EXPECT_TRUE(table.take_due().empty());
    retitle("b");
  }
  // The last edit was at 9 s, so the pause alone would give 11 s; the document is due because its
  // first unsaved edit is ten seconds old.
  EXPECT_EQ(table.take_due(), std::vector{key});
  EXPECT_TRUE(table.take_due().empty());

  // An edit made during the save is still unsaved after it.
  const SaveTicket ticket = open().ticket().value();
  retitle("c");
  open().mark_saved(ticket);
  // The ticket predates "c", so that edit stays unsaved and falls due 2 s after it was made.
  EXPECT_EQ(table.next_due_ns(), 12 * second);
}

TEST_F(OpenDocumentsTest, FailedSavesBackOffUntilRetried) {
  retitle("a");
  for (const std::uint64_t delay : {1, 4, 16, 16}) {
    open().mark_save_failed(now);
    // An edit between failures does not replace the back-off with the usual 2 s pause.
    retitle("b");
    EXPECT_EQ(table.next_due_ns(), now + delay * second);
  }
  EXPECT_EQ(table.retry_save_now(key), SaveState::Failed);
  EXPECT_EQ(table.next_due_ns(), now);
}

TEST_F(OpenDocumentsTest, OnlyCleanIdleDocumentsAreEvicted) {
  retitle("a");
  const std::uint64_t revision = open().revision();
  now += 2 * OpenDocuments::idle_ns;
  EXPECT_TRUE(table.evict_idle().empty());
  EXPECT_EQ(table.unsaved().get<qlm_domain::Song>(edit::samples::song().id)->title, "a");

  open().mark_saved(*open().ticket());
  // The idle time must be exceeded, not just reached, hence the one extra nanosecond below.
  now += OpenDocuments::idle_ns;
  EXPECT_TRUE(table.evict_idle().empty());
  ++now;
  EXPECT_EQ(table.evict_idle(), std::vector{key});
  // Opening the document again after eviction does not start its revisions over.
  EXPECT_GT(open().revision(), revision);
}

}  // namespace
}  // namespace qlm_store
