/*
 * Exercises the reading, writing and fitting of the sync records, mostly by comparing exact
 * strings. JSON text goes through the readers into plain structs, and many cases write the struct
 * back out, so key order, omitted keys and nulls are pinned along with the values. The fitting
 * cases sit right at each limit, one value that passes beside one that does not. Two helpers carry
 * the round trips: one collects what a writer appends, the other reads a lone item by wrapping it
 * in a gathering.
 */
#include <gmock/gmock.h>

#include "core/qlm-sync/wire/records.h"

namespace qlm_sync::wire {
namespace {

using testing::HasSubstr;

// Picks the write overload by the record's type. Starting from an empty string is fine, because a
// record's writer appends its opening brace before any key.
std::string written(const auto& record) {
  std::string out;
  write(out, record);
  return out;
}

// The header offers no reader for a lone item, so the JSON is placed in the items list of an
// otherwise valid gathering. A refusal then comes from the item itself.
Item read_item(std::string_view json) {
  const auto gatherings = read_gatherings_text(
      std::string(R"([{"id":"g","kind":"service","name":"Sunday","starts_at":1,"due_at":2,"items":[)") +
      std::string(json) + "]}]");
  EXPECT_TRUE(gatherings.has_value()) << gatherings.error();
  return gatherings->at(0).items.at(0);
}

// An object with both reference and text reads as Scripture, which is tried before Text, and its
// text key is not kept. A song without a title makes Songs refuse, the other shapes lack their
// keys too, and Other takes the object and writes its keys sorted, author before id.
TEST(Wire, ContentTakesTheFirstShapeThatReads) {
  const auto both = read_item(
      R"({"id":"1","type":"x","title":"t","ready":true,"content":{"reference":"John 3:16","text":"w"}})");
  EXPECT_TRUE(std::holds_alternative<Scripture>(*both.content));
  const auto untitled = read_item(
      R"({"id":"1","type":"song","title":"t","ready":true,"content":{"songs":[{"id":"s","author":"a","sections":[]}]}})");
  ASSERT_TRUE(std::holds_alternative<Other>(*untitled.content));
  EXPECT_EQ(
      written(untitled),
      R"({"id":"1","type":"song","title":"t","ready":true,"content":{"songs":[{"author":"a","id":"s","sections":[]}]}})");
  for (const auto* odd : {"[1,2]", "7", "\"words\""}) {
    const auto item =
        read_item(std::string(R"({"id":"1","type":"x","title":"t","ready":false,"content":)") + odd + "}");
    EXPECT_TRUE(std::holds_alternative<Other>(*item.content)) << odd;
  }
}

// A missing content key and an explicit null read alike, so both inputs give the same output.
TEST(Wire, MissingContentIsWrittenAsNullAndAbsentOwnerIsLeftOut) {
  for (const auto* json : {R"({"id":"1","type":"x","title":"t","ready":false})",
                           R"({"id":"1","type":"x","title":"t","ready":false,"content":null})"}) {
    const auto item = read_item(json);
    EXPECT_FALSE(item.content);
    EXPECT_EQ(written(item), R"({"id":"1","type":"x","title":"t","ready":false,"content":null})");
  }
}

// 5000000000 is above the largest 32-bit value and is capped at 4294967295, while a negative,
// fractional or quoted number leaves the count absent without refusing the song.
TEST(Wire, LinesPerSlideIsReadLeniently) {
  const struct {
    std::string value;
    std::optional<std::uint32_t> read;
  } cases[] = {{"-1", std::nullopt},
               {"2.5", std::nullopt},
               {"\"4\"", std::nullopt},
               {"5000000000", 4294967295u},
               {"4", 4u}};
  for (const auto& [value, read] : cases) {
    const auto item = read_item(
        R"({"id":"1","type":"song","title":"t","ready":true,"content":{"songs":[{"id":"s","title":"A","author":"b","sections":[],"linesPerSlide":)" +
        value + "}]}}");
    const auto& song = std::get<Songs>(*item.content).songs.at(0);
    EXPECT_EQ(song.lines_per_slide, read) << value;
    EXPECT_EQ(written(item).contains("linesPerSlide"), read.has_value()) << value;
    EXPECT_THAT(written(item), HasSubstr(R"("ccli":null,"key":null)"));
  }
}

// Where a sentence is checked, the input has a single fault, as the reader stops at the first one.
// The unknown key later is accepted, but a second id is refused.
TEST(Wire, RefusalsSayWhatIsWrong) {
  const auto missing = read_gatherings_text(R"([{"id":"g","kind":"k","name":"n","starts_at":1,"items":[]}])");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "missing field `due_at`");
  const auto typed =
      read_gatherings_text(R"([{"id":7,"kind":"k","name":"n","starts_at":1,"due_at":1,"items":[]}])");
  ASSERT_FALSE(typed);
  EXPECT_THAT(typed.error(), HasSubstr("invalid type: integer `7`"));
  EXPECT_TRUE(read_gatherings_text(
      R"([{"id":"g","kind":"k","name":"n","starts_at":1,"due_at":1,"items":[],"later":true}])"));
  const auto twice = read_gatherings_text(
      R"([{"id":"g","id":"h","kind":"k","name":"n","starts_at":1,"due_at":1,"items":[]}])");
  EXPECT_FALSE(twice);
  const auto kind = read_run_logs_text(
      R"([{"started_at":1,"finished_at":2,"slides_shown":1,"items":1,"unplanned":[{"at":1,"kind":"video","label":"","text":""}]}])");
  ASSERT_FALSE(kind);
  EXPECT_EQ(kind.error(), "unknown variant `video`, expected one of `passage`, `song`, `other`");
}

// The emoji takes two UTF-16 units, so the text is 121 units long. A limit of 120 would fall
// inside the emoji, and the whole character is dropped.
TEST(Wire, ClipCountsUtf16AndCutsBetweenCharacters) {
  const std::string text = std::string(119, 'a') + "\U0001F600";
  EXPECT_EQ(clip(text, 120), std::string(119, 'a'));
  EXPECT_EQ(clip(text, 121), text);
  EXPECT_EQ(clip(std::string(200, 'b'), 200), std::string(200, 'b'));
  EXPECT_EQ(clip("abc", 0), "");
}

// An id of 101 units is refused, not cut, whereas a title of 130 letters is trimmed and cut to
// 120. The blank author vanishes from the output.
TEST(Wire, SongsAreFittedOrRefused) {
  const auto song = [](std::string id, std::string title) {
    return Song{.library_id = std::move(id), .title = std::move(title)};
  };
  EXPECT_FALSE(Song::fitted(song("1", "   ")));
  EXPECT_FALSE(Song::fitted(song("", "A")));
  EXPECT_FALSE(Song::fitted(song(std::string(101, '1'), "A")));
  EXPECT_TRUE(Song::fitted(song(std::string(100, '1'), "A")));
  auto spaced = song("1", "  " + std::string(130, 't') + "  ");
  spaced.author = "   ";
  const auto fitted = Song::fitted(spaced);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->title, std::string(120, 't'));
  EXPECT_FALSE(fitted->author);
  EXPECT_EQ(written(*fitted),
            R"({"library_id":"1","title":")" + std::string(120, 't') + R"(","lyrics":"","times_sung":0})");
}

// A log that ends at 50 but starts at 100 gets 100 as its end. An empty library id is cleared and
// its entry stays.
TEST(Wire, RunLogsAreFitted) {
  RunLog log{.started_at = 100, .finished_at = 50};
  log.unplanned.resize(150, Unplanned{.label = std::string(300, 'l'), .library_id = ""});
  const auto fitted = RunLog::fitted(log);
  EXPECT_EQ(fitted.unplanned.size(), 100u);
  EXPECT_EQ(fitted.finished_at, 100);
  EXPECT_EQ(fitted.unplanned[0].label.size(), 200u);
  EXPECT_FALSE(fitted.unplanned[0].library_id);
}

// Both time bounds are inclusive: 1577836800 passes and one second less does not, now passes and
// now + 1 does not.
TEST(Wire, LandedStatesFitOnlyWithinTheirBounds) {
  const std::int64_t now = 1'800'000'000;
  const auto fits = [&](std::string id, std::int64_t at) {
    return LandedState::fits({.gathering_id = std::move(id), .landed_at = at}, now);
  };
  EXPECT_FALSE(fits("g", 1577836799));
  EXPECT_TRUE(fits("g", 1577836800));
  EXPECT_FALSE(fits("g", now + 1));
  EXPECT_FALSE(fits("", now));
  EXPECT_FALSE(fits(std::string(65, 'g'), now));
  EXPECT_TRUE(fits(std::string(64, 'g'), now));
}

// The letter é is two bytes in UTF-8, hence two escapes. A blank code leaves the bare prefix.
TEST(Wire, TranslationCodesAndJoinAddressesHaveOneForm) {
  EXPECT_EQ(translation_code("  KJV "), "kjv");
  EXPECT_EQ(translation_code("en-gb"), "");
  EXPECT_EQ(translation_code(std::string(17, 'a')), "");
  EXPECT_EQ(join_url("web.example", " a b/c "), "https://web.example/j/a%20b%2Fc");
  EXPECT_EQ(join_url("web.example", "é"), "https://web.example/j/%C3%A9");
  EXPECT_EQ(join_url("web.example", "  "), "https://web.example/j/");
}

// The hex escape \x01 ends at the slash, which is no hex digit. The slash and é come out
// unchanged.
TEST(Wire, StringsEscapeOnlyWhatJsonNeeds) {
  std::string out;
  write_string(out, "a\"b\\c\n\x01/é");
  EXPECT_EQ(out, R"("a\"b\\c\n\u0001/é")");
}

}  // namespace
}  // namespace qlm_sync::wire
