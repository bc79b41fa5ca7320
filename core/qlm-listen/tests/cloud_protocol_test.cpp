/*
 * Checks the text and bytes exchanged with the cloud recogniser, from fixed inputs: the
 * connection's query, the PCM audio, and the messages that come back. `read_message` sorts each
 * message into one type of a variant, with `Ignored` for what it cannot use, and `TurnOrder` then
 * decides which turns still count.
 */
#include "core/qlm-listen/cloud/protocol.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/qlm-listen/cloud/cloud.h"

namespace qlm_listen::cloud {
namespace {

TEST(CloudProtocol, TheQueryEncodesEveryValueAndNamesOnlyTheOptionsThatAreSet) {
  // The é is two bytes in UTF-8 and so gives two escapes; a space becomes %20, not a plus sign.
  EXPECT_EQ(encode("a-Z_0.~ é/+"), "a-Z_0.~%20%C3%A9%2F%2B");
  CloudOptions options = CloudOptions::defaults("speech.example");
  EXPECT_EQ(options.url, "wss://speech.example/v3/ws");
  // Without a host there is no address at all, rather than one with a gap in it.
  EXPECT_TRUE(CloudOptions::defaults("").url.empty());
  EXPECT_EQ(query(options, "t/k"),
            "sample_rate=16000&encoding=pcm_s16le&speech_model=universal-streaming-english&format_turns=false&token=t%2Fk");
  options.min_turn_silence = 160;
  // The terms go out as one JSON array, ["John 3","Psalm"], which is then percent-encoded whole.
  options.keyterms = {"John 3", "Psalm"};
  EXPECT_EQ(query(options, "t"),
            "sample_rate=16000&encoding=pcm_s16le&speech_model=universal-streaming-english&format_turns=false&"
            "min_turn_silence=160&keyterms_prompt=%5B%22John%203%22%2C%22Psalm%22%5D&token=t");
}

TEST(CloudProtocol, SamplesBecomeClampedLittleEndianPcm) {
  std::string pcm;
  // The scale is 32767 on both sides: 1.5 clamps to 32767 (ff 7f) and -1.5 to -32767 (01 80).
  // 0.00002 gives 0.66, cut to 0; NaN gives 0; and 0.5 gives 16383.5, cut to 16383 (ff 3f).
  append_pcm(pcm, std::vector<float>{1.5F, -1.5F, 0.00002F, std::numeric_limits<float>::quiet_NaN(), 0.5F});
  // The length is given because the literal holds zero bytes, which would otherwise end the string
  // early.
  const std::string expected{"\xff\x7f\x01\x80\x00\x00\x00\x00\xff\x3f", 10};
  EXPECT_EQ(pcm, expected);
}

TEST(CloudProtocol, TurnsCarryTheirFinalWordsAndTimesAndMalformedOnesAreIgnored) {
  const auto turn = [](std::string_view text) {
    const Message message = read_message(text);
    return std::holds_alternative<Turn>(message) ? std::optional<Turn>(std::get<Turn>(message)) : std::nullopt;
  };
  // Three words for three rules: a final one, a final one with no text, and one that is not final
  // and ends before it starts.
  const std::string words =
      R"("words": [{"text": "john", "word_is_final": true, "start": 1200, "end": 1300},
                   {"text": "", "word_is_final": true, "start": 1300, "end": 1350},
                   {"text": "three", "word_is_final": false, "start": 1400, "end": 1100}])";
  const auto partial = turn(R"({"type": "Turn", "turn_order": 2, "end_of_turn": false, )" + words + "}");
  ASSERT_TRUE(partial);
  // While the turn goes on, just its final words count. The empty word adds neither text nor time,
  // so the end is 1300 ms and not 1350.
  EXPECT_EQ(partial->text, "john");
  EXPECT_EQ(partial->order, 2U);
  EXPECT_EQ(partial->end_ns, 1'300'000'000U);
  const auto finished = turn(R"({"type": "Turn", "end_of_turn": true, )" + words + "}");
  ASSERT_TRUE(finished);
  // The end of the turn takes in the word that was not marked final.
  EXPECT_EQ(finished->text, "john three");
  // The end below the start is raised to it.
  EXPECT_EQ(finished->start_ns, 1'200'000'000U);
  // The last word ends at 1100 ms, before the turn's start at 1200 ms.
  EXPECT_EQ(finished->end_ns, 1'200'000'000U);

  // Times too large for nanoseconds saturate instead of wrapping.
  const auto huge = turn(
      R"({"type": "Turn", "end_of_turn": true, "words": [{"text": "x", "start": 18446744073709551615, "end": 18446744073709551615}]})");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->start_ns, std::numeric_limits<std::uint64_t>::max());

  // Each text breaks one rule: not JSON, not an object, a type that is no string, words that are
  // no list, no final word yet, a negative time, a fractional time, over 1 MiB of text, and an
  // unknown type.
  for (const std::string& text : {
           std::string("not json"),
           std::string(R"(["Turn"])"),
           std::string(R"({"type": 7})"),
           std::string(R"({"type": "Turn", "words": "john"})"),
           std::string(R"({"type": "Turn", "end_of_turn": false, "words": [{"text": "john", "word_is_final": false,
               "start": 0, "end": 1}]})"),
           std::string(R"({"type": "Turn", "end_of_turn": true, "words": [{"text": "john", "start": -5, "end": 1}]})"),
           std::string(R"({"type": "Turn", "end_of_turn": true, "words": [{"text": "john", "start": 1.5, "end": 2}]})"),
           std::string(R"({"type": "Turn", "end_of_turn": true, "words": [{"text": ")") + std::string(1 << 20, 'a') +
               R"(", "start": 0, "end": 1}]})",
           std::string(R"({"type": "Surprise"})"),
       }) {
    // One of the texts is over 1 MiB long, so a failure prints just its beginning.
    EXPECT_TRUE(std::holds_alternative<Ignored>(read_message(text))) << text.substr(0, 120);
  }
}

TEST(CloudProtocol, AFinishedTurnShutsOutItselfAndEarlierTurns) {
  TurnOrder order;
  // A turn may be admitted repeatedly until it is finished; after that even a second finish with
  // its number is refused, while a higher number passes.
  EXPECT_TRUE(order.admit(Turn{.order = 3, .end_of_turn = false}));
  EXPECT_TRUE(order.admit(Turn{.order = 3, .end_of_turn = true}));
  EXPECT_FALSE(order.admit(Turn{.order = 3, .end_of_turn = false}));
  EXPECT_FALSE(order.admit(Turn{.order = 3, .end_of_turn = true}));
  EXPECT_TRUE(order.admit(Turn{.order = 4, .end_of_turn = false}));
}

TEST(CloudProtocol, TerminationSaysHowManyWholeSecondsToReport) {
  // std::get throws for any other message type, so a misread message fails the test.
  const auto seconds = [](std::string_view text) { return std::get<Termination>(read_message(text)).seconds; };
  // A part of a second counts as a whole one: 12.2 becomes 13, while 12 stays 12.
  EXPECT_EQ(seconds(R"({"type": "Termination", "session_duration_seconds": 12.2})"), 13U);
  EXPECT_EQ(seconds(R"({"type": "Termination", "session_duration_seconds": 12})"), 12U);
  EXPECT_EQ(seconds(R"({"type": "Termination", "session_duration_seconds": -3})"), 0U);
  // A missing duration stays distinct from 0, which is what a negative one becomes.
  EXPECT_EQ(seconds(R"({"type": "Termination"})"), std::nullopt);
  EXPECT_TRUE(std::holds_alternative<Begin>(read_message(R"({"type": "Begin", "id": "x"})")));
}

}  // namespace
}  // namespace qlm_listen::cloud
