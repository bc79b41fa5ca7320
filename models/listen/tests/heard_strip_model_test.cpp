/*
 * Drives the strip of heard scripture suggestions with a scripted engine and checks its rows,
 * captions, arming, ageing and hand-over. A suggestion published by the core reaches the strip's
 * handler, and the strip asks for the passage to caption it; the tests then read suggestions() or
 * act on a row by id. Going live, queueing and previewing end in callbacks that record what they
 * were given. The translation and the clock are plain variables, so a test changes them between
 * calls.
 */
#include "models/listen/heard_strip_model.h"

#include <gtest/gtest.h>

#include "models/listen/tests/listen_fixture.h"

namespace qlm {
namespace {

class HeardStrip : public testing::Test {
 protected:
  HeardStrip() {
    // The KJV names its books; a passage it does not hold is not found.
    core.answers[pb::Request::kGetPassage] = [](const pb::Request& request) {
      pb::Response response;
      const auto& reference = request.get_passage().reference();
      // Only book 43 is held, so a reference to book 45 exercises the caption made without a
      // passage.
      if (reference.book() != 43) {
        response.set_status(pb::Response::QLM_ERR_NOT_FOUND);
        return response;
      }
      auto& passage = *response.mutable_get_passage();
      // The name differs by translation, so a caption shows which one was looked up.
      passage.set_book_name(reference.translation() == "web" ? "John (WEB)" : "John");
      auto& verse = *passage.add_verses();
      verse.set_chapter(reference.chapter());
      verse.set_verse(reference.from_verse());
      verse.set_text("For God so loved the world");
      return response;
    };
    strip.fire = [this](const pb::ScriptureRef& reference) {
      fired.push_back(reference);
      return fireAnswer;
    };
    strip.add = [this](const pb::ScriptureRef& reference) {
      added.push_back(reference);
      // Answers go by the number of calls since `added` was last cleared, refused ones included.
      // An empty list accepts everything; a list with entries needs one for each call.
      return addAnswers.empty() || addAnswers[added.size() - 1];
    };
    strip.preview = [this](const pb::ScriptureRef& reference, const QString& caption) {
      previewed.emplace_back(reference, caption);
    };
    strip.start();
  }

  // `candidates` is protobuf text joined to the message, so it may hold several candidates or
  // none, and `source` must be the name of an enum value.
  void suggest(std::uint64_t id, const std::string& candidates,
               const std::string& source = "SOURCE_SPOKEN_REFERENCE") {
    pb::Event event;
    *event.mutable_scripture_suggested() = qlm_test::message<pb::ScriptureSuggested>(
        "id: {} source: {} heard: 'John three sixteen' " + candidates, id, source);
    core.publish(event);
  }
  void suggestJohn(std::uint64_t id, const std::string& source = "SOURCE_SPOKEN_REFERENCE") {
    suggest(id, "candidates { reference { book: 43 chapter: 3 from_verse: 16 to_verse: 16 } score: 1 }",
            source);
  }
  QStringList captions() const {
    QStringList all;
    for (const auto& row : strip.suggestions())
      for (const auto& candidate : row.candidates) all << candidate.caption;
    return all;
  }
  std::vector<std::uint64_t> ids() const {
    std::vector<std::uint64_t> all;
    for (const auto& row : strip.suggestions()) all.push_back(row.id);
    return all;
  }

  ListenCore core;
  QString deck = "kjv";
  double now = 1000;
  // Reads `deck` and `now` through the lambdas when it needs them, and is declared after them and
  // the core so that it is destroyed first.
  HeardStripModel strip{core, [this] { return deck; }, {}, {}, [this] { return now; }};
  std::vector<pb::ScriptureRef> fired;
  std::vector<pb::ScriptureRef> added;
  std::vector<std::pair<pb::ScriptureRef, QString>> previewed;
  bool fireAnswer = true;
  std::vector<bool> addAnswers;
};

TEST_F(HeardStrip, SuggestionsArriveCaptionedNewestFirst) {
  // The constructor has already started the strip. A second start must not subscribe again, or
  // events would be handled twice.
  strip.start();
  EXPECT_EQ(core.handlers.size(), 1U);
  suggestJohn(1);
  ASSERT_EQ(strip.suggestions().size(), 1U);
  const HeardSuggestion& row = strip.suggestions().front();
  EXPECT_EQ(row.sourceChip, "Said");
  EXPECT_EQ(row.heard, "John three sixteen");
  EXPECT_EQ(row.age, "now");
  ASSERT_EQ(row.candidates.size(), 1U);
  EXPECT_EQ(row.candidates[0].caption, "John 3:16");
  EXPECT_EQ(row.candidates[0].text, "For God so loved the world");
  // Book 45 is not found, so the caption falls back to the book's number.
  suggest(2, "candidates { reference { book: 45 chapter: 8 from_verse: 28 to_verse: 28 } }",
          "SOURCE_FOLLOW_UP");
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{2, 1}));
  EXPECT_EQ(captions(), (QStringList{"Book 45 8:28", "John 3:16"}));
  EXPECT_EQ(strip.suggestions().front().sourceChip, "Follow-up");
  // An event with no candidates, or of another kind, changes nothing.
  suggest(3, "");
  pb::Event other;
  other.mutable_listen_status_changed();
  core.publish(other);
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{2, 1}));
}

TEST_F(HeardStrip, CaptionsAndTheirLookups) {
  // A to_verse that is missing or equal to from_verse gives a single verse, 1 to 65535 drops the
  // verses, and a translation in the reference wins over the deck's.
  const std::pair<std::string, QString> cases[] = {
      {"book: 43 chapter: 3 from_verse: 16", "John 3:16"},
      {"book: 43 chapter: 3 from_verse: 16 to_verse: 18", "John 3:16-18"},
      {"book: 43 chapter: 3 from_verse: 1 to_verse: 65535", "John 3"},
      {"translation: 'web' book: 43 chapter: 3 from_verse: 16 to_verse: 16", "John (WEB) 3:16"},
  };
  std::uint64_t id = 1;
  for (const auto& [reference, caption] : cases) {
    suggest(id, "candidates { reference { " + reference + " } }");
    EXPECT_EQ(strip.suggestions().front().candidates[0].caption, caption) << reference;
    ++id;
  }
  // Verse 16 was looked up above without a to_verse, yet 16 to 16 costs one more request. Id 11
  // repeats that reference and costs none.
  const auto lookups = core.sent.size();
  suggestJohn(10);
  EXPECT_EQ(core.sent.size(), lookups + 1);
  suggestJohn(11);
  EXPECT_EQ(core.sent.size(), lookups + 1);
  // Not found is remembered too.
  suggest(12, "candidates { reference { book: 45 chapter: 8 from_verse: 28 } }");
  suggest(13, "candidates { reference { book: 45 chapter: 8 from_verse: 28 } }");
  EXPECT_EQ(core.sent.size(), lookups + 2);
  // Without a translation nothing is looked up and the book goes unnamed.
  deck.clear();
  suggestJohn(14);
  EXPECT_EQ(strip.suggestions().front().candidates[0].caption, "3:16");
  EXPECT_EQ(core.sent.size(), lookups + 2);
}

TEST_F(HeardStrip, KeepsTenRowsOfThreeCandidates) {
  suggest(1,
          "candidates { reference { book: 43 chapter: 3 from_verse: 16 } } "
          "candidates { reference { book: 43 chapter: 3 from_verse: 17 } } "
          "candidates { reference { book: 43 chapter: 3 from_verse: 18 } } "
          "candidates { reference { book: 43 chapter: 3 from_verse: 19 } }");
  EXPECT_EQ(strip.suggestions().front().candidates.size(), 3U);
  strip.select(1);
  // Ten more rows push out row 1, the oldest, and its arming goes with it.
  for (std::uint64_t id = 2; id <= 11; ++id) suggestJohn(id);
  EXPECT_EQ(strip.suggestions().size(), 10U);
  EXPECT_EQ(strip.suggestions().back().id, 2U);
  EXPECT_FALSE(strip.armedID());
  // The same id again replaces its row, on top, and stays armed.
  strip.select(5);
  suggestJohn(5);
  EXPECT_EQ(ids().front(), 5U);
  EXPECT_EQ(strip.suggestions().size(), 10U);
  EXPECT_EQ(strip.armedID(), 5U);
}

TEST_F(HeardStrip, SelectArmsAndPreviews) {
  suggest(1,
          "candidates { reference { book: 43 chapter: 3 from_verse: 16 } } "
          "candidates { reference { book: 43 chapter: 3 from_verse: 17 } }");
  // Picks count from 0, so 1 is verse 17. The previewed reference carries the deck's translation,
  // which the suggestion did not name.
  strip.select(1, 1);
  EXPECT_EQ(strip.armedID(), 1U);
  EXPECT_EQ(strip.suggestions().front().pick, 1);
  ASSERT_EQ(previewed.size(), 1U);
  EXPECT_EQ(previewed[0].first.translation(), "kjv");
  EXPECT_EQ(previewed[0].second, "John 3:17");
  // The row has two candidates, so a pick of 3 is ignored and previews nothing.
  strip.select(1, 3);
  EXPECT_EQ(previewed.size(), 1U);
  // Without a pick the row keeps its last one, so verse 17 is previewed again.
  strip.select(1);
  EXPECT_EQ(previewed.back().first.from_verse(), 17U);
  strip.disarm();
  EXPECT_FALSE(strip.armedID());
  // With no translation the row arms, but nothing is previewed.
  deck.clear();
  strip.select(1, 0);
  EXPECT_EQ(strip.armedID(), 1U);
  EXPECT_EQ(strip.notice(), "Choose a translation first.");
  EXPECT_EQ(previewed.size(), 2U);
}

TEST_F(HeardStrip, TakingAndQueueing) {
  suggestJohn(1);
  suggestJohn(2);
  strip.select(2);
  // A refused take leaves the row in place and armed, so the same call can succeed afterwards and
  // clear the notice.
  fireAnswer = false;
  EXPECT_FALSE(strip.takeArmed());
  EXPECT_EQ(strip.notice(), "That passage could not go live. Try again.");
  fireAnswer = true;
  EXPECT_TRUE(strip.takeArmed());
  EXPECT_FALSE(strip.notice());
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{1}));
  EXPECT_FALSE(strip.armedID());
  // Nothing is armed now, so the callback is not reached and `fired` stays at two: one refusal and
  // one success.
  EXPECT_FALSE(strip.takeArmed());
  EXPECT_EQ(fired.size(), 2U);
  EXPECT_EQ(fired.back().translation(), "kjv");

  addAnswers = {false};
  EXPECT_FALSE(strip.queue(1));
  EXPECT_EQ(strip.notice(), "That passage could not be added to the playlist. Try again.");
  // `added` already holds the refused call, so the retry reads the second entry.
  addAnswers = {false, true};
  EXPECT_TRUE(strip.queue(1));
  EXPECT_TRUE(strip.suggestions().empty());
  EXPECT_FALSE(strip.queue(1));
  EXPECT_FALSE(strip.takePick(7));
  EXPECT_FALSE(strip.dismiss(7));
  EXPECT_FALSE(strip.handleEscape());
}

TEST_F(HeardStrip, QueueAllLeavesTheNumbersToCheck) {
  suggestJohn(1, "SOURCE_SPOKEN_REFERENCE");
  suggestJohn(2, "SOURCE_LOW_CONFIDENCE_REFERENCE");
  suggestJohn(3, "SOURCE_FOLLOW_UP");
  // Only rows 1 and 3 count. The low-confidence row stays behind for checking, though queue()
  // still accepts it by id.
  EXPECT_EQ(strip.queueableCount(), 2);
  EXPECT_TRUE(strip.suggestions()[1].isCheck);
  EXPECT_EQ(strip.suggestions()[1].sourceChip, "Check number");
  EXPECT_EQ(strip.queueAll(), 2);
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{2}));
  EXPECT_TRUE(strip.queue(2));

  suggestJohn(4);
  suggestJohn(5);
  suggestJohn(6);
  // Restarts the index into `addAnswers`. The refusal falls on the middle one of three rows, so
  // row 5 is kept whichever end queueing starts from, and the row after it is still tried.
  added.clear();
  addAnswers = {true, false, true};
  EXPECT_EQ(strip.queueAll(), 2);
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{5}));
  EXPECT_EQ(strip.notice(), "That passage could not be added to the playlist. Try again.");

  deck.clear();
  EXPECT_EQ(strip.queueAll(), 0);
  EXPECT_EQ(strip.notice(), "Choose a translation first.");
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{5}));
}

TEST_F(HeardStrip, RowsAgeAndExpire) {
  suggestJohn(1);
  // The row arrived at 1000, so the ages tested are 59.9, 119.9 and 120 seconds. It survives the
  // second prune and goes at the third, taking its arming with it.
  now += 59.9;
  strip.prune();
  EXPECT_EQ(strip.suggestions().front().age, "now");
  now += 60;
  EXPECT_EQ(strip.prune(), 0);
  EXPECT_EQ(strip.suggestions().front().age, "1 min");
  strip.select(1);
  now = 1120;
  EXPECT_EQ(strip.prune(), 1);
  EXPECT_TRUE(strip.suggestions().empty());
  EXPECT_FALSE(strip.armedID());
  EXPECT_EQ(HeardStripModel::ageText(-5), "now");
  // Minutes are cut, not rounded: 150 seconds is 2.5 minutes and reads as 2.
  EXPECT_EQ(HeardStripModel::ageText(150), "2 min");
}

TEST_F(HeardStrip, EscapeDismissAndClear) {
  suggestJohn(1);
  suggestJohn(2);
  strip.select(1);
  // Escape removes the armed row and leaves the other one.
  EXPECT_TRUE(strip.handleEscape());
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{2}));
  EXPECT_TRUE(strip.dismiss(2));
  suggestJohn(3);
  deck.clear();
  // Selecting without a translation raises a notice, which gives clear() one to remove.
  strip.select(3);
  strip.clear();
  EXPECT_TRUE(strip.suggestions().empty());
  EXPECT_FALSE(strip.notice());
}

TEST_F(HeardStrip, AFollowUpNarrowsItsChapterWhereItStands) {
  suggest(1, "candidates { reference { book: 43 chapter: 3 from_verse: 1 to_verse: 65535 } }");
  suggestJohn(2);
  strip.select(1);
  // Row 3 takes the place of row 1, below the newer row 2, and inherits its arming.
  suggest(3, "narrows: 1 candidates { reference { book: 43 chapter: 3 from_verse: 19 to_verse: 19 } }",
          "SOURCE_FOLLOW_UP");
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{2, 3}));
  EXPECT_EQ(captions(), (QStringList{"John 3:16", "John 3:19"}));
  EXPECT_EQ(strip.suggestions().back().sourceChip, "Follow-up");
  EXPECT_EQ(strip.armedID(), 3U);
  // Nothing left to narrow: it arrives on top like any other.
  suggest(4, "narrows: 9 candidates { reference { book: 43 chapter: 3 from_verse: 20 to_verse: 20 } }",
          "SOURCE_FOLLOW_UP");
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{4, 2, 3}));
}

TEST_F(HeardStrip, ANewTranslationCaptionsEveryRowAgain) {
  suggestJohn(1);
  deck = "web";
  // The passage is asked for again, this time in the new translation; the stored caption is not
  // reused.
  strip.translationChanged();
  EXPECT_EQ(captions(), (QStringList{"John (WEB) 3:16"}));
  const std::string sent = core.sent.back().get_passage().reference().translation();
  EXPECT_EQ(sent, "web");
}

}  // namespace
}  // namespace qlm
