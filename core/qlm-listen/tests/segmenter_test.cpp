/*
 * Checks how a stream of 16 kHz samples is cut into segments of speech with times and text.
 * Samples pushed in are judged by the detector in windows of 512; a run of speech, with a lead-in
 * before it and a hangover after it, goes to the recognizer, and the tokens that come back are
 * joined into words. Speech too long for one recognition is cut at pauses. Both fakes are
 * scripted, so boundaries can be checked to the sample; one sample lasts 62500 ns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "core/qlm-listen/transcribe/segmenter.h"

namespace qlm_listen::transcribe {
namespace {

// Speech wherever the window's first sample is positive: tests draw speech as 1 and silence as 0.
struct LevelDetector final : SpeechDetector {
  bool is_speech(std::span<const float> window) override { return window.front() > 0.5F; }
  void reset() override {}
};

// Answers what the test scripts; records each range it was given, by length.
struct ScriptedRecognizer final : Recognizer {
  std::vector<Token> recognize(std::span<const float> samples) override {
    calls.push_back(samples.size());
    heard.assign(samples.begin(), samples.end());
    // Without a script each call yields one word; its leading space marks the start of a word and
    // is gone from the segment's text.
    return answer ? answer(samples.size()) : std::vector<Token>{{" word", 0.0F, 0.1F}};
  }
  std::function<std::vector<Token>(std::size_t)> answer;
  std::vector<std::size_t> calls;
  // The samples of the last call.
  std::vector<float> heard;
};

// One window is 512 samples, or 32 ms, so nine windows are 288 ms of speech.
std::vector<float> speech(std::size_t windows) { return std::vector<float>(windows * 512, 1.0F); }
std::vector<float> silence(std::size_t windows) { return std::vector<float>(windows * 512, 0.0F); }

struct SegmenterTest : ::testing::Test {
  LevelDetector detector;
  ScriptedRecognizer recognizer;
  // Members are built in the order they are declared, so the segmenter has to stay below the two
  // it is given.
  Segmenter segmenter{detector, recognizer, {}};
  std::vector<Segment> out;
};

TEST_F(SegmenterTest, AShortBurstBecomesOneSegmentWithItsLeadInAndHangover) {
  segmenter.push(silence(40), out);
  segmenter.push(speech(9), out);
  // Nine quiet windows are one short of the hangover; the tenth, pushed below, closes the segment.
  segmenter.push(silence(9), out);
  EXPECT_TRUE(out.empty());
  segmenter.push(silence(1), out);
  ASSERT_EQ(out.size(), 1U);
  const std::uint64_t first_speech = 40 * 512;
  // The lead-in is 10400 samples, or 650 ms. Speech starts at sample 20480, so the segment starts
  // at 10080, which is 630 ms.
  EXPECT_EQ(out[0].start_ns, (first_speech - 10400) * 62500);
  // Nine windows of speech and ten of hangover make the 19.
  EXPECT_EQ(out[0].end_ns, (first_speech + 19 * 512) * 62500);
  EXPECT_EQ(out[0].text, "word");
  EXPECT_EQ(recognizer.calls, (std::vector<std::size_t>{10400 + 19 * 512}));

  // While idle only the lead-in and the unjudged samples stay.
  segmenter.push(silence(200), out);
  EXPECT_LE(segmenter.buffered(), 10400U + 512U);
  out.clear();
  // Finishing while idle must not turn the buffered silence into a segment.
  segmenter.finish(out);
  EXPECT_TRUE(out.empty());
}

TEST_F(SegmenterTest, AfterALongQuietRoomFedInCaptureSizedPiecesTheSegmentHoldsExactlyItsOwnSamples) {
  std::vector<float> stream = silence(300);
  const std::vector<float> words = speech(9);
  stream.insert(stream.end(), words.begin(), words.end());
  const std::vector<float> after = silence(10);
  stream.insert(stream.end(), after.begin(), after.end());
  // Pieces of 320 samples do not divide into windows of 512, so windows straddle the pushes and a
  // remainder waits for the next one.
  for (std::size_t at = 0; at < stream.size(); at += 320) {
    segmenter.push(std::span(stream).subspan(at, std::min<std::size_t>(320, stream.size() - at)), out);
    // At most the lead-in, the speech, the hangover, one piece and a window short of one sample
    // are held, 20959 samples in all, however long the quiet before was.
    EXPECT_LE(segmenter.buffered(), 10400U + 9U * 512U + 10U * 512U + 320U + 511U);
  }
  ASSERT_EQ(out.size(), 1U);
  EXPECT_EQ(out[0].start_ns, std::uint64_t{300 * 512 - 10400} * 62500);
  std::vector<float> expected(10400, 0.0F);
  expected.insert(expected.end(), words.begin(), words.end());
  expected.insert(expected.end(), after.begin(), after.end());
  EXPECT_EQ(recognizer.heard, expected);
}

TEST_F(SegmenterTest, SpeechAtTheStartBeginsAtTheFirstSampleAndUnderEightSecondsIsRecognisedWhole) {
  segmenter.push(speech(234), out);  // 7.5 s, with its hangover still under 8 s
  segmenter.push(silence(10), out);
  ASSERT_EQ(out.size(), 1U);
  // There is nothing before the first sample, so the lead-in is cut off at 0 instead of running
  // below it.
  EXPECT_EQ(out[0].start_ns, 0U);
  EXPECT_EQ(recognizer.calls.size(), 1U);
}

TEST_F(SegmenterTest, LongSpeechIsHeardWindowByWindowAndEachWordOnce) {
  // Every 0.5 s of the stream holds one word, named by its absolute half-second.
  std::uint64_t window_start = 0;
  // Stands in for a model that hears an 8 s window: tokens are timed from the start of the window
  // but named by their place in the stream. In the second call, 4 s on, the word at 1.5 s is at
  // 5.5 s in the stream and is named w11.
  recognizer.answer = [&](std::size_t length) {
    std::vector<Token> tokens;
    for (std::uint64_t half = 0; half < 64; ++half) {
      const double at = static_cast<double>(half) * 0.5;
      const double absolute = static_cast<double>(window_start) / 16000.0 + at;
      // Each word lasts 0.25 s, or 4000 samples, and one that would run past the end of the range
      // is left out.
      if (at * 16000.0 + 4000 > static_cast<double>(length)) break;
      tokens.push_back({" w" + std::to_string(static_cast<int>(absolute * 2)), static_cast<float>(at),
                        static_cast<float>(at + 0.25)});
    }
    // Assumes that each recognition starts 4 s after the one before; words heard twice in the
    // overlap carry the same name, so a repeat shows up in the count below.
    window_start += 64000;
    return tokens;
  };
  segmenter.push(speech(625), out);  // 20 s
  segmenter.push(silence(10), out);
  ASSERT_GE(out.size(), 4U);
  std::vector<std::string> words;
  for (const auto& segment : out) {
    std::string::size_type from = 0;
    while (from < segment.text.size()) {
      const auto space = segment.text.find(' ', from);
      words.push_back(segment.text.substr(from, space - from));
      if (space == std::string::npos) break;
      from = space + 1;
    }
  }
  // Each word of the first sixteen seconds lands in exactly one segment, in order.
  for (int k = 0; k < 32; ++k) {
    EXPECT_EQ(std::count(words.begin(), words.end(), "w" + std::to_string(k)), 1) << k;
  }
  // Windows are cut between 4.4 s and 6.8 s into them, at a pause.
  EXPECT_GE(out[0].end_ns, 70400ULL * 62500);
  EXPECT_LE(out[0].end_ns, 108800ULL * 62500);
}

TEST_F(SegmenterTest, AWindowWithoutAPauseInItsMiddleIsCutSixSecondsIn) {
  recognizer.answer = [](std::size_t) { return std::vector<Token>{{" early", 0.1F, 0.2F}, {" also", 0.3F, 0.4F}}; };
  // 250 windows are exactly 8 s, so this is the first whole number of windows beyond it.
  segmenter.push(speech(251), out);
  ASSERT_EQ(out.size(), 1U);
  EXPECT_EQ(out[0].end_ns, 96000ULL * 62500);
}

TEST_F(SegmenterTest, OfTwoEqualPausesTheLaterIsTheCut) {
  // Pauses of 0.5 s centred at 5 s and 6.5 s into the window.
  recognizer.answer = [](std::size_t) {
    return std::vector<Token>{{" a", 4.0F, 4.75F}, {" b", 5.25F, 6.25F}, {" c", 6.75F, 7.0F}};
  };
  segmenter.push(speech(251), out);
  ASSERT_EQ(out.size(), 1U);
  // The gaps run from 4.75 to 5.25 and from 6.25 to 6.75 s. The cut falls in the middle of the
  // second, at 6.5 s or sample 104000, and "c" is left for the next window.
  EXPECT_EQ(out[0].end_ns, 104000ULL * 62500);
  EXPECT_EQ(out[0].text, "a b");
}

TEST(SegmenterWords, TokensJoinIntoWordsAndTimesSaturate) {
  LevelDetector detector;
  ScriptedRecognizer recognizer;
  Segmenter segmenter(detector, recognizer, {});
  std::vector<Segment> out;
  segmenter.push(std::vector<float>(32000, 0.0F), out);
  // Silence leaves only about the last 10400 samples in the buffer, so the range has to lie within
  // those.
  const std::uint64_t from = segmenter.fed() - 10000;

  recognizer.answer = [](std::size_t) {
    return std::vector<Token>{{" the", 0, 0.1F}, {" qu", 0.2F, 0.3F}, {"ick", 0.3F, 0.4F}, {" fox", 0.5F, 0.6F}};
  };
  auto words = segmenter.recognize(from, from + 10000);
  ASSERT_EQ(words.size(), 3U);
  EXPECT_EQ(words[1].text, "quick");
  // "qu" and "ick" join because the second has no leading space, and the word ends with its last
  // token, at 0.4 s or 6400 samples.
  EXPECT_EQ(words[1].end, from + 6400);

  recognizer.answer = [](std::size_t) {
    return std::vector<Token>{{"John", 0, 0.1F}, {" ", 0.1F, 0.1F}, {"3", 0.2F, 0.3F}, {"16", 0.3F, 0.4F}};
  };
  words = segmenter.recognize(from, from + 10000);
  ASSERT_EQ(words.size(), 2U);
  EXPECT_EQ(words[0].text, "John");
  // The lone space opens a word, and "3" and "16" then both attach to it.
  EXPECT_EQ(words[1].text, "316");

  recognizer.answer = [](std::size_t) {
    return std::vector<Token>{{" early", -0.2F, -0.1F}, {" back", 0.5F, 0.2F},
                              {" odd", std::numeric_limits<float>::quiet_NaN(), 0.1F}};
  };
  words = segmenter.recognize(from, from + 10000);
  ASSERT_EQ(words.size(), 3U);
  // A time before the range is held at its start, an end before its own start is moved up to that
  // start, and a time that is not a number counts as 0.
  EXPECT_EQ(words[0].start, from);
  EXPECT_EQ(words[1].end, from + 8000);
  EXPECT_EQ(words[2].start, from);
  EXPECT_EQ(position_of(1e30F), std::numeric_limits<std::uint64_t>::max());

  const std::size_t calls = recognizer.calls.size();
  // The range lies beyond everything fed so far, so the recognizer must not be called at all.
  EXPECT_TRUE(segmenter.recognize(from + 20000, from + 30000).empty());
  EXPECT_EQ(recognizer.calls.size(), calls);
}

}  // namespace
}  // namespace qlm_listen::transcribe
