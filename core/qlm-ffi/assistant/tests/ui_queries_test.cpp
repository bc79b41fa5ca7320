/*
 * Checks how the engine puts questions to the shell and takes the answers, first through a whole
 * core and then on UiQueries alone. In the second part a call to ask() publishes a question and
 * blocks its thread, Questions records what was published, and the test thread plays the shell by
 * passing answer() the question's number. One question is out at a time and later calls stand in
 * line. An ask ends with an answer, a time limit or shut(), and an answer whose question has ended
 * is refused.
 */
#include "core/qlm-ffi/assistant/ui_queries.h"

#include <gmock/gmock.h>

#include <future>
#include <thread>

#include "core/qlm-ffi/errors.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "tests/support/engine/test_core.h"

namespace qlm_test {
namespace {

using namespace std::chrono_literals;

TEST(UiQueryAnswers, TheShellCannotAskTheAssistantsToolsAndItsStrayAnswersChangeNothing) {
  TestCore core;
  const std::string words =
      "Seeing and using the app is the assistant's; Quillmere's own windows do not ask it.";
  for (const Refusal& refusal :
       {core.refusal<pb::UiSnapshotRequest>(), core.refusal<pb::UiScreenshotRequest>(),
        core.refusal<pb::UiActRequest>(), core.refusal<pb::UiWaitRequest>(),
        core.refusal<pb::UiHighlightRequest>("ref: '@e1'")}) {
    EXPECT_EQ(refusal.status, pb::Response::QLM_ERR_INVALID_ARG);
    EXPECT_EQ(refusal.message, words);
  }
  // No question was asked, so the numbers match nothing. The last one has no result either and
  // gets the same refusal, so the number is looked at first.
  for (const Refusal& refusal : {core.refusal<pb::AnswerUiQueryRequest>("query: 1 done { }"),
                                 core.refusal<pb::AnswerUiQueryRequest>("query: 0 done { }"),
                                 core.refusal<pb::AnswerUiQueryRequest>("query: 1")}) {
    EXPECT_EQ(refusal.status, pb::Response::QLM_ERR_NOT_FOUND);
    EXPECT_EQ(refusal.message, "That query is no longer waiting.");
  }
}

// Stands in for the event bus: keeps what was asked, for a thread that plays the shell.
class Questions final : public qlm_ffi::EventPublisher {
 public:
  void publish_event(pb::Event event) override {
    {
      const std::scoped_lock lock(mutex_);
      // Takes each event to be a question; any other kind would be kept as an empty one.
      asked_.push_back(event.ui_query_requested());
    }
    arrived_.notify_all();
  }

  // The n-th question (from 0), once it has been asked.
  pb::UiQueryRequested nth(std::size_t n) {
    std::unique_lock lock(mutex_);
    // Waits for a limited time, so a question that never comes fails the test instead of hanging
    // it.
    EXPECT_TRUE(arrived_.wait_for(lock, 10s, [&] { return asked_.size() > n; })) << n;
    // After a timeout this gives an empty question with number 0, which avoids reading past the
    // end.
    return asked_.size() > n ? asked_[n] : pb::UiQueryRequested();
  }
  std::size_t count() {
    const std::scoped_lock lock(mutex_);
    return asked_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<pb::UiQueryRequested> asked_;
};

pb::UiQueryRequested tree_question() {
  pb::UiQueryRequested question;
  question.mutable_tree()->set_windows(pb::UI_WINDOWS_ALL);
  return question;
}

pb::AnswerUiQueryRequest done(std::uint64_t query) {
  pb::AnswerUiQueryRequest answer;
  answer.set_query(query);
  answer.mutable_done();
  return answer;
}

class UiRoundTrip : public ::testing::Test {
 protected:
  std::shared_ptr<Questions> questions = std::make_shared<Questions>();
  // Short limits let a test sit through a timeout. Declared after questions, because members are
  // initialised in order and this one uses it.
  qlm_ffi::assistant::UiQueries queries{qlm_base::LogSink(), questions, 300ms, 600ms};
};

TEST_F(UiRoundTrip, AsksOneQuestionAtATimeInTheOrderTheCallsCame) {
  auto first = std::async(std::launch::async, [&] { return queries.ask(tree_question()); });
  EXPECT_EQ(questions->nth(0).query(), 1U);
  auto second = std::async(std::launch::async, [&] { return queries.ask(tree_question()); });
  // The second stays in line while the first is out.
  EXPECT_EQ(second.wait_for(50ms), std::future_status::timeout);
  // The second call has published nothing; it goes out only once the first is answered.
  EXPECT_EQ(questions->count(), 1U);
  queries.answer(done(1));
  ASSERT_TRUE(first.get().has_value());
  EXPECT_EQ(questions->nth(1).query(), 2U);
  queries.answer(done(2));
  const auto answered = second.get();
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(answered->query(), 2U);
}

TEST_F(UiRoundTrip, AnAnswerAfterTheTimeLimitIsRefusedAndChangesNothing) {
  auto asked = std::async(std::launch::async, [&] { return queries.ask(tree_question()); });
  const std::uint64_t id = questions->nth(0).query();
  // get() returns when the ask has given up, so the answer below is sure to be late.
  EXPECT_EQ(asked.get().error(), "Quillmere did not answer in time. Try again.");
  try {
    queries.answer(done(id));
    ADD_FAILURE() << "a late answer was taken";
  } catch (const qlm_ffi::CommandError& error) {
    EXPECT_EQ(error.kind(), qlm_base::ErrorKind::not_found);
    EXPECT_STREQ(error.what(), "That query is no longer waiting.");
  }
  // The next question is a new one, and a second answer to it is refused.
  auto next = std::async(std::launch::async, [&] { return queries.ask(tree_question()); });
  // The refused answer neither used up a number nor settled this new question.
  EXPECT_EQ(questions->nth(1).query(), id + 1);
  queries.answer(done(id + 1));
  // Refused even if the asking thread has not yet woken to collect the first answer.
  EXPECT_THROW(queries.answer(done(id + 1)), qlm_ffi::CommandError);
  EXPECT_TRUE(next.get().has_value());
}

TEST_F(UiRoundTrip, TurningTheAssistantOffAnswersTheQuestionOutAndEveryCallInLineAtOnce) {
  // Limits of 20 seconds, so a quick return can only come from shut(). It publishes to the same
  // Questions as the fixture's own.
  qlm_ffi::assistant::UiQueries slow{qlm_base::LogSink(), questions, 20s, 20s};
  std::vector<std::future<std::expected<pb::AnswerUiQueryRequest, std::string>>> calls;
  for (int i = 0; i < 3; ++i)
    calls.push_back(std::async(std::launch::async, [&] { return slow.ask(tree_question()); }));
  questions->nth(0);
  // nth(0) shows that one question is out; the pause lets the other two calls get in line.
  std::this_thread::sleep_for(50ms);
  const auto started = std::chrono::steady_clock::now();
  slow.shut();
  for (auto& call : calls) EXPECT_EQ(call.get().error(), "The assistant was turned off.");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  EXPECT_EQ(questions->count(), 1U);
  // Stays shut: a new call is refused without being published, until reopen().
  EXPECT_EQ(slow.ask(tree_question()).error(), "The assistant was turned off.");
  slow.reopen();
  auto again = std::async(std::launch::async, [&] { return slow.ask(tree_question()); });
  // Number 2, since the calls that were turned away in line never took one.
  EXPECT_EQ(questions->nth(1).query(), 2U);
  slow.answer(done(2));
  EXPECT_TRUE(again.get().has_value());
}

TEST_F(UiRoundTrip, AnAnswerWithoutAResultIsRefusedAndTheQuestionStillWaits) {
  auto asked = std::async(std::launch::async, [&] { return queries.ask(tree_question()); });
  pb::AnswerUiQueryRequest empty;
  empty.set_query(questions->nth(0).query());
  // The number is right but no result is set. The throw leaves the question open, so the proper
  // answer after it is still taken.
  EXPECT_THROW(queries.answer(empty), qlm_ffi::CommandError);
  queries.answer(done(1));
  EXPECT_TRUE(asked.get().has_value());
}

}  // namespace
}  // namespace qlm_test
