/*
 * Feeds timed pieces of speech to a ReferenceDetector and compares the suggestions, spelt out as
 * one string, with the expected text; an empty string means nothing was suggested. The helpers
 * take times in seconds and scale them to nanoseconds. Each test starts with a fresh detector, but
 * the calls inside a test share its passage, its recent suggestions and any book still waiting for
 * a number, so their order and times matter. The verse counts are those of the KJV, which sets the
 * limits on chapters and verses.
 */
#include "core/qlm-listen/reference/detector.h"

#include <gtest/gtest.h>

#include "core/qlm-listen/tests/kjv_counts.h"

namespace qlm_listen::reference {
namespace {

constexpr std::uint64_t s = 1'000'000'000;

// Each suggestion as "John 3:19 follow-up narrows John 3 «verse nineteen»".
std::string spelt(const std::vector<Detected>& detections) {
  std::string out;
  for (const Detected& detection : detections) {
    if (!out.empty()) out += "; ";
    // Only the first candidate is compared, and each detection must have at least one, since
    // front() on an empty list is undefined.
    out += detection.candidates.front().text;
    if (detection.follow_up) out += " follow-up";
    if (detection.low_confidence) out += " low";
    if (detection.narrows_text) out += " narrows " + *detection.narrows_text;
    out += " «" + detection.heard + "»";
  }
  return out;
}

class Detector : public testing::Test {
 protected:
  std::string observe(std::string_view text, std::uint64_t at) {
    return spelt(detector.observe(text, at * s));
  }
  std::string partial(std::string_view text, std::uint64_t at) {
    return spelt(detector.observe_partial(text, at * s));
  }

  ReferenceDetector detector{kjv()};
};

TEST_F(Detector, SuggestsAReferenceOnceIn30Seconds) {
  EXPECT_EQ(observe("turn with me to John chapter three verse sixteen", 100),
            "John 3:16 «John chapter three verse sixteen»");
  EXPECT_EQ(observe("John three sixteen", 110), "");
  EXPECT_EQ(observe("John three sixteen", 129), "");
  // 130 is exactly 30 seconds after the suggestion at 100, so the bound itself is free again. The
  // silent repeats at 110 and 129 did not restart the wait.
  EXPECT_EQ(observe("John three sixteen", 130), "John 3:16 «John three sixteen»");
  // A time before the stored one counts as no time at all.
  EXPECT_EQ(observe("John three sixteen", 5), "");
}

TEST_F(Detector, AFollowUpNarrowsTheChapterJustHeard) {
  EXPECT_EQ(observe("John chapter three", 100), "John 3 «John chapter three»");
  EXPECT_EQ(observe("verse nineteen", 105), "John 3:19 follow-up narrows John 3 «verse nineteen»");
  // Narrowed once only; later follow-ups read against the same passage.
  EXPECT_EQ(observe("and verse twenty", 107), "John 3:20 follow-up «and verse twenty»");
  // A follow-up may bring its own chapter; only the book is then taken from the passage.
  EXPECT_EQ(observe("chapter four verse two", 108), "John 4:2 follow-up «chapter four verse two»");
}

TEST_F(Detector, NarrowingEndsAfter15SecondsOrAnotherReference) {
  EXPECT_EQ(observe("John chapter three", 100), "John 3 «John chapter three»");
  // Twenty seconds have passed, so nothing is narrowed, yet John 3 is still the passage the verse
  // is read against.
  EXPECT_EQ(observe("verse nineteen", 120), "John 3:19 follow-up «verse nineteen»");

  // A new detector is needed because the first has already suggested John 3 and holds it as its
  // passage.
  ReferenceDetector other{kjv()};
  EXPECT_EQ(spelt(other.observe("John chapter three", 100 * s)), "John 3 «John chapter three»");
  EXPECT_EQ(spelt(other.observe("Romans 8 28", 102 * s)), "Romans 8:28 «Romans 8 28»");
  EXPECT_EQ(spelt(other.observe("verse thirty", 104 * s)), "Romans 8:30 follow-up «verse thirty»");
}

TEST_F(Detector, FollowUpsNeedAPassage) {
  EXPECT_EQ(observe("verse four", 100), "");
  EXPECT_EQ(observe("John 3:16", 100), "John 3:16 «John 3:16»");
  // Ten minutes after John 3:16 its passage no longer serves follow-ups.
  EXPECT_EQ(observe("verse four", 700), "");
  detector.took_live(45, 8);
  EXPECT_EQ(observe("verse four", 710), "Romans 8:4 follow-up «verse four»");
  EXPECT_EQ(observe("verse five", 711), "Romans 8:5 follow-up «verse five»");
  // Past the chapter's verses: nothing.
  EXPECT_EQ(observe("verse ninety", 712), "");
  // A new confident reference becomes the passage.
  EXPECT_EQ(observe("Genesis 1:1", 720), "Genesis 1:1 «Genesis 1:1»");
  EXPECT_EQ(observe("verse four", 721), "Genesis 1:4 follow-up «verse four»");
}

TEST_F(Detector, TookLiveIgnoresWhatIsNoPassage) {
  // Books run from 1 to 66 and John, book 43, has 21 chapters, so each pair is just outside one
  // bound. The pairs hold int so that a failure prints the book as a number and not as a
  // character.
  for (const auto& [book, chapter] : {std::pair<int, int>{0, 1}, {67, 1}, {43, 0}, {43, 22}}) {
    detector.took_live(static_cast<std::uint8_t>(book), static_cast<std::uint16_t>(chapter));
    EXPECT_EQ(observe("verse four", 100), "") << book << " " << chapter;
  }
}

TEST_F(Detector, ABookNamedAloneJoinsTheNextSegment) {
  EXPECT_EQ(observe("turn with me to Mark", 100), "");
  EXPECT_EQ(observe("chapter two verse one", 103), "Mark 2:1 «chapter two verse one»");

  EXPECT_EQ(observe("turn to Romans", 300), "");
  EXPECT_EQ(observe("3 verse 1", 303), "Romans 3:1 «3 verse 1»");
}

TEST_F(Detector, AnUncuedAmbiguousBookDoesNotJoinABareNumber) {
  EXPECT_EQ(observe("turn with me to Mark", 100), "");
  // The same words with "chapter" in front do join Mark in the test above.
  EXPECT_EQ(observe("two verse one", 103), "");
}

TEST_F(Detector, APendingBookLivesForOneSegment) {
  EXPECT_EQ(observe("turn to Romans", 400), "");
  // A segment without a number uses up the waiting book, though only a second has passed.
  EXPECT_EQ(observe("and so we pray", 401), "");
  EXPECT_EQ(observe("chapter five verse one", 402), "");
}

TEST_F(Detector, NamedBooksWithNumbersGiveNoFollowUps) {
  EXPECT_EQ(observe("John 3:16", 100), "John 3:16 «John 3:16»");
  // Naming Romans keeps "verse 4" from being read as John 3:4, although John 3 was heard a second
  // before.
  EXPECT_EQ(observe("turn to Romans then verse 4", 101), "");
}

TEST_F(Detector, PartialsWaitUntilTheReferenceIsWhole) {
  EXPECT_EQ(partial("turn to John three", 100), "");
  EXPECT_EQ(partial("turn to John three sixteen and", 101), "");
  EXPECT_EQ(partial("turn to John 3:16 with", 101), "John 3:16 «John 3:16»");
  // The finished segment does not suggest it again.
  EXPECT_EQ(observe("turn to John 3:16 with me", 102), "");
  EXPECT_EQ(partial("John 3:16", 103), "");
  EXPECT_EQ(partial("", 103), "");
  EXPECT_EQ(partial("   ", 103), "");
}

TEST_F(Detector, APartialChapterWaitsForWhatFollowsIt) {
  EXPECT_EQ(partial("turn to John three, please, and", 100), "");
  // Two words after the chapter are too few here; the next call has three and the chapter is
  // suggested.
  EXPECT_EQ(partial("turn to John three, please then", 100), "");
  EXPECT_EQ(partial("turn to John three, please, and then", 101), "John 3 «John three»");
}

TEST_F(Detector, APartialEndingInWhatMayGrowIsHeld) {
  // No call in the loop suggests anything, so the 30 second rule cannot hide a result from the
  // calls after it. The last check shows that the reference itself is readable and that only the
  // final word held it back.
  for (const auto* last : {"3", "3rd", "three", "third", "twentyone", "verse", "chapter", "and", "to",
                           "hundred", "oh", "(three)"}) {
    EXPECT_EQ(partial(std::string("Romans 8 28 ") + last, 100), "") << last;
  }
  EXPECT_EQ(partial("Romans 8 28 says", 100), "Romans 8:28 «Romans 8 28»");
}

}  // namespace
}  // namespace qlm_listen::reference
