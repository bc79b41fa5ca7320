/*
 * Runs JobRunner through its scheduling, reporting and shutdown rules. Tests on the fixture have a
 * single worker, so jobs run strictly one after another and their effects can be compared as exact
 * sequences. Where order matters, a test parks that worker on a latch, queues jobs behind it and
 * then opens the latch. Whatever the jobs wrote is read only after the runner is idle or stopped.
 */
#include "core/qlm-store/jobs/job_runner.h"

#include <gmock/gmock.h>

#include <latch>
#include <thread>

#include "core/qlm-store/error.h"
#include "tests/support/wait_for.h"

namespace qlm_store {
namespace {

using qlm_domain::JobId;
using testing::ElementsAre;
using State = JobOutcome::State;

// Written by the one worker, and read once it is idle.
struct Heard : JobEvents {
  void progress(JobId, std::uint32_t done, std::uint32_t, std::string_view) override {
    steps.push_back(done);
  }
  void completed(JobId, const JobOutcome& outcome) override { outcomes.push_back(outcome); }

  std::vector<std::uint32_t> steps;
  std::vector<JobOutcome> outcomes;
};

class Jobs : public testing::Test {
 protected:
  // Returns only once the blocking job is running, so later submissions must queue behind it. The
  // caller has to count `release` down, or the worker never gets free.
  void occupy_the_worker() {
    jobs.submit("block", Priority::Low, [this](JobCtx&) {
      started.count_down();
      release.wait();
    });
    started.wait();
  }

  std::latch started{1};
  std::latch release{1};
  std::uint64_t now_ms = 0;
  std::shared_ptr<Heard> heard = std::make_shared<Heard>();
  // Declared last and so destroyed first, while the latches and the clock value that its callbacks
  // use still exist.
  JobRunner jobs{{.workers = 1, .events = heard, .now_ns = [this] { return now_ms * 1'000'000; }}};
};

TEST(JobPool, UpkeepLeavesAWorkerForWhatSomebodyWaitsOn) {
  std::latch release{1};
  std::atomic<int> upkeep_done = 0;
  std::atomic<bool> cued = false;
  JobRunner jobs;
  for (int count = 0; count < 3; ++count) {
    jobs.submit("hash", Priority::Low, [&](JobCtx&) {
      release.wait();
      ++upkeep_done;
    });
  }
  // `release` is still closed, so a cue can run only if the three Low jobs have not taken every
  // worker.
  for (int count = 0; count < 2; ++count) {
    jobs.submit("cue", Priority::High, [&](JobCtx&) { cued = true; });
    // Taking the flag back to false keeps the second round from passing on the first round's cue.
    EXPECT_TRUE(qlm_test::wait_for([&] { return cued.exchange(false); }));
  }
  release.count_down();
  // Stopping lets all three upkeep jobs finish, including one that was still queued.
  jobs.stop();
  EXPECT_EQ(upkeep_done, 3);
}

TEST_F(Jobs, StoppingRunsWhatIsQueuedHighPriorityFirst) {
  occupy_the_worker();
  std::string order;
  for (const char name : std::string_view("aBcD")) {
    // Capitals sort before 'a' in ASCII, so B and D go in as High, a and c as Low: "aBcD" runs as
    // "BDac".
    jobs.submit("note", name < 'a' ? Priority::High : Priority::Low,
                [&order, name](JobCtx&) { order += name; });
  }
  EXPECT_FALSE(jobs.wait_until_idle(std::chrono::milliseconds(1)));
  release.count_down();
  jobs.stop();
  // A job handed in after the stop is dropped: no '!' is added, and even a wait of zero finds the
  // runner idle.
  jobs.submit("late", Priority::High, [&](JobCtx&) { order += '!'; });
  EXPECT_TRUE(jobs.wait_until_idle({}));
  EXPECT_EQ(order, "BDac");
}

TEST_F(Jobs, EveryEndingIsReportedAndNoneEndsTheWorker) {
  occupy_the_worker();
  jobs.submit("fail", Priority::Low, [](JobCtx&) { throw StoreError::not_found("media 7"); });
  jobs.submit("fault", Priority::Low, [](JobCtx&) { throw std::logic_error("oops"); });
  jobs.submit("odd", Priority::Low, [](JobCtx&) { throw 7; });
  const JobId cancelled = jobs.submit("unwanted", Priority::Low, [](JobCtx&) { ADD_FAILURE(); });
  // Cancelled while still queued, so its body must not run. Its outcome still arrives in its queue
  // place, after the three failures.
  EXPECT_TRUE(jobs.cancel(cancelled));
  release.count_down();

  ASSERT_TRUE(jobs.wait_until_idle(qlm_test::patience));
  // The first outcome, a default one, is that of the blocking job.
  EXPECT_THAT(heard->outcomes, ElementsAre(JobOutcome{}, JobOutcome{State::Failed, "not found: media 7"},
                                           JobOutcome{State::Failed, "panicked: oops"},
                                           JobOutcome{State::Failed, "panicked: unknown panic payload"},
                                           JobOutcome{State::Cancelled}));
  EXPECT_FALSE(jobs.cancel(cancelled));
}

TEST_F(Jobs, ProgressIsPublishedAtMostEveryHundredMilliseconds) {
  jobs.submit("count", Priority::Low, [this](JobCtx& job) {
    // After 0 is published, 50 and 99 come too early and 120 passes. 219 is only 99 after 120, and
    // 220 is exactly 100 after it. The last step turns the clock back to 10 and is not published.
    for (const std::uint32_t ms : {0, 50, 99, 120, 219, 220, 10}) {
      now_ms = ms;
      job.progress(ms, 220, "counting");
    }
  });
  ASSERT_TRUE(jobs.wait_until_idle(qlm_test::patience));
  EXPECT_THAT(heard->steps, ElementsAre(0, 120, 220));
}

TEST_F(Jobs, AWorkerKeepsWhatItsJobsMadeUntilTheRunnerStops) {
  struct Tally {
    std::vector<std::thread::id>& ended_on;
    int uses = 0;
    // Records each destruction, so a temporary copy made while storing the tally would be noticed
    // too.
    ~Tally() { ended_on.push_back(std::this_thread::get_id()); }
  };
  int made = 0;
  std::vector<std::thread::id> ended_on;
  const auto count = [&](bool fails) {
    jobs.submit("count", Priority::High, [&, fails](JobCtx& job) {
      ++job.worker_keep()
            .get_or_make<Tally>("tally",
                                [&] {
                                  // A maker that throws leaves nothing kept, so the next job
                                  // starts with a fresh attempt.
                                  if (fails) throw StoreError::busy("open the tally");
                                  ++made;
                                  return Tally{ended_on};
                                })
            .uses;
    });
  };
  int last_uses = 0;
  const auto uses_now = [&] {
    jobs.submit("read", Priority::High, [&](JobCtx& job) {
      // This maker throws, so the job can only read a tally that exists and cannot quietly make
      // one.
      last_uses = job.worker_keep()
                      .get_or_make<Tally>("tally", []() -> Tally { throw std::logic_error("gone"); })
                      .uses;
    });
    EXPECT_TRUE(jobs.wait_until_idle(qlm_test::patience));
    return last_uses;
  };

  count(true);
  for (int times = 0; times < 3; ++times) count(false);
  EXPECT_EQ(uses_now(), 3);
  EXPECT_EQ(made, 1);
  EXPECT_THAT(ended_on, testing::IsEmpty());

  // Dropping ends the first tally at once, and the next count makes a second whose uses start
  // again from one.
  jobs.submit("drop", Priority::High, [](JobCtx& job) { job.worker_keep().drop<Tally>("tally"); });
  count(false);
  EXPECT_EQ(uses_now(), 1);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(ended_on.size(), 1U);

  jobs.stop();
  EXPECT_EQ(ended_on.size(), 2U);
  // Both tallies, the dropped one and the one kept until the stop, must end on the worker's thread
  // and not on the test's.
  EXPECT_THAT(ended_on, testing::Each(testing::Ne(std::this_thread::get_id())));
  EXPECT_EQ(heard->outcomes.front().state, State::Failed);
}

}  // namespace
}  // namespace qlm_store
