/*
 * Holds the direct JSON reader to the behaviour of the slower route through a parsed tree. Two
 * helpers run the same text through each route and give back a string, either the value written
 * out again or the refusal, so that one comparison covers both success and failure. Hand-written
 * cases then fix which fault is reported when there are several, and thousands of randomly damaged
 * copies of one sample look for differences nobody thought of. The record types exist only for
 * these tests and are described to the reader by the `JsonRecord` specializations.
 */
#include <gmock/gmock.h>

#include <random>

#include "core/qlm-base/json/json_record.h"

namespace qlm_base {
namespace {

struct Inner {
  std::string name;
  std::uint32_t count = 0;
  bool flag = false;
  std::optional<std::string> note;
  // The default is not empty so that a missing list, which keeps "preset", can be told from a list
  // given as [].
  std::vector<std::string> tags{"preset"};
};

struct Outer {
  std::uint64_t serial = 0;
  std::string title;
  std::vector<Inner> items;
  Inner head{.name = "preset"};
  std::optional<std::uint32_t> limit;
  std::int32_t offset = 0;
};

struct Aliased {
  std::string hint;
  std::uint8_t small = 0;
};

}  // namespace

template <>
struct JsonRecord<Inner> {
  // Appears in refusals, as in "expected struct Inner".
  static constexpr std::string_view name = "Inner";
  // The order counts twice: a record given as an array fills its fields by position, and when
  // several fields are wrong, the first in this order is the one reported. Reordering the entries
  // changes what existing arrays mean.
  static constexpr std::tuple fields{required("name", &Inner::name), required("count", &Inner::count),
                                     defaulted("flag", &Inner::flag), nullable("note", &Inner::note),
                                     defaulted("tags", &Inner::tags)};
};

template <>
struct JsonRecord<Outer> {
  static constexpr std::string_view name = "Outer";
  static constexpr std::tuple fields{required("serial", &Outer::serial), required("title", &Outer::title),
                                     required("items", &Outer::items),   defaulted("head", &Outer::head),
                                     sparse("limit", &Outer::limit),     defaulted("offset", &Outer::offset)};
};

template <>
struct JsonRecord<Aliased> {
  static constexpr std::string_view name = "Aliased";
  // "path" is accepted on input as another name for `hint`; writing uses "hint".
  static constexpr std::tuple fields{required("hint", &Aliased::hint).or_named("path"), defaulted("small", &Aliased::small)};
};

namespace {

// What reading the tree gives: the value written back, or the refusal.
template <typename T>
std::string through_tree(std::string_view text) {
  // The whole text is parsed before its shape is looked at, so a syntax error anywhere wins over a
  // wrong type earlier in the text. The direct reader must give the same preference although it
  // meets the wrong type first.
  const auto json = parse_json(text);
  if (!json) return "refused: " + json.error();
  try {
    return to_json_text(write_json(read_json<T>(*json)));
  } catch (const JsonShapeError& error) {
    return std::string("refused: ") + error.what();
  }
}

// The same result by the direct route, with the same writer and the same "refused: " prefix as
// `through_tree`, so that equal strings mean equal outcomes.
template <typename T>
std::string straight(std::string_view text) {
  const auto read = parse_json_as<T>(text);
  return read ? to_json_text(write_json(*read)) : "refused: " + read.error();
}

// Packs many forms into one text: the largest 64-bit number, escapes with a surrogate pair, an
// unknown member with nested content, and items both as an object and as arrays. In
// ["b",2,false,"n"] the elements become name, count, flag and note, and the tags keep their
// default. The members of "head" come in another order than its fields.
const std::string sample =
    R"({"serial":18446744073709551615,"title":"Psalms \u00e9\ud83d\ude00","items":[)"
    R"({"name":"a","count":1,"flag":true,"note":null,"tags":["x","y"],"extra":{"deep":[1,2,{"k":null}]}},)"
    R"(["b",2,false,"n"],)"
    R"(["c",3,true,null]],"head":{"count":7,"name":"h","tags":[]},"limit":null,"offset":-5})";

TEST(JsonRecords, ReadStraightFromTheTextAsFromTheTree) {
  ASSERT_EQ(straight<Outer>(sample), through_tree<Outer>(sample));
  const auto read = parse_json_as<Outer>(sample);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->serial, UINT64_MAX);
  ASSERT_EQ(read->items.size(), 3U);
  EXPECT_EQ(read->items[2].tags, std::vector<std::string>{"preset"});  // absent keeps the default
  EXPECT_EQ(read->items[1].note, "n");
  EXPECT_EQ(read->offset, -5);

  // A key with an escape names its field as plainly as one without.
  const std::string escaped = R"({"ser\u0069al":7,"title":"t","items":[]})";
  EXPECT_EQ(straight<Outer>(escaped), through_tree<Outer>(escaped));
  EXPECT_EQ(parse_json_as<Outer>(escaped)->serial, 7U);
}

// Each case has a fault of shape and often one of syntax, so that which of them wins, and which
// of several shape faults, is the tree's.
TEST(JsonRecords, RefuseWithTheTreesReasonWhicheverFaultComesFirst) {
  // In the first case "title" is wrong earlier in the text, but "serial" is reported because it is
  // declared first. In the third, title 2 wins over the bad count inside "items" for the same
  // reason. The "trailing" and [1,] cases have a bad serial as well, yet the syntax error is what
  // must come out.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"title":5,"serial":"x","items":[]})", "invalid type: string \"x\", expected u64"},
      {R"({"items":[],"title":"t"})", "missing field `serial`"},
      {R"({"serial":1,"items":[{"count":-1}],"title":2})", "2, expected a string"},
      {R"({"serial":1,"title":"t","items":[{"name":"a","count":1.5},{"name":3,"count":1}]})",
       "1.5, expected u32"},
      {R"({"serial":1,"title":"t","items":[{"name":"a","count":4294967296}]})", "4294967296, expected u32"},
      {R"({"serial":1,"title":"t","items":[],"serial":2})", "duplicate field `serial`"},
      {R"({"serial":1,"title":"t","items":[],"x":1,"x":2})", "duplicate field `x`"},
      {R"({"serial":1,"title":"t","items":[],"s\u0065rial":2})", "duplicate field `serial`"},
      {R"({"serial":"bad","title":"t","items":[]} trailing)", "trailing characters at line 1"},
      {R"({"serial":"bad","title":"t","items":[{"name":"a","count":1,"x":[1,]}]})", "expected a value at line 1"},
      {R"({"serial":1,"title":"t","items":[["a",1,false,null,[],9]]})", "trailing characters"},
      {R"({"serial":1,"title":"t","items":[["a"]]})", "invalid length 1, expected struct Inner with 5 elements"},
      {R"({"serial":1,"title":"t","items":{}})", "invalid type: object, expected a sequence"},
      {R"({"serial":1,"title":"t","items":[],"head":"h"})", "invalid type: string \"h\", expected struct Inner"},
      {R"({"serial":1,"title":"t","items":[],"limit":-1})", "-1, expected u32"},
      {R"({"serial":1,"title":null,"items":[]})", "invalid type: null, expected a string"},
      {R"([1,"t",[],null])", "invalid type: null, expected struct Inner"},
      {"\"\xC0\xAF\"", "ill-formed UTF-8"},
      {"7", "7, expected struct Outer"},
  };
  for (const auto& [text, reason] : cases) {
    const std::string read = straight<Outer>(text);
    // Comparing the two routes alone would pass if both gave the same wrong reason, so the
    // expected words are checked as well.
    EXPECT_THAT(read, testing::HasSubstr(reason)) << text;
    EXPECT_EQ(read, through_tree<Outer>(text)) << text;
  }
  // The text is 10 characters long; the length 11 takes in the NUL after it, which must be refused
  // and not taken for the end of the input.
  EXPECT_EQ(straight<Outer>(std::string_view("[1,\"t\",[]]\0", 11)), "refused: unexpected NUL character");
  // Nesting is counted as the tree counts it, also inside members that are passed over.
  const std::string deep = R"({"serial":1,"title":"t","items":[],"x":)";
  // The arrays sit inside the record's own object, so the texts nest 127, 128 and 129 deep. Member
  // "x" is unknown to the record and is skipped, but its depth must still count.
  for (const int levels : {126, 127, 128}) {
    const std::string text = deep + std::string(levels, '[') + std::string(levels, ']') + "}";
    EXPECT_EQ(straight<Outer>(text), through_tree<Outer>(text)) << levels;
  }
  // A record whose field has a second name is read through the tree.
  EXPECT_EQ(straight<Aliased>(R"({"path":"p","small":3})"), R"({"hint":"p","small":3})");
  // 300 does not fit the 8-bit field, so this compares refusals.
  EXPECT_EQ(straight<Aliased>(R"({"small":300,"hint":"p"})"), through_tree<Aliased>(R"({"small":300,"hint":"p"})"));
}

// Thousands of damaged copies of the sample: every byte changed, dropped or doubled somewhere.
TEST(JsonRecords, DamagedTextIsReadAsTheTreeReadsIt) {
  // Mostly characters that mean something in JSON, so that an edit is likely to alter structure,
  // numbers, literals or escapes. The bytes 80 and E9 bring in ill-formed UTF-8.
  const std::string bytes = "\"{}[],:01-9.eEtfnul\\ \x80\xE9x";
  // A fixed seed makes each run produce the same texts, so a failure can be repeated.
  std::mt19937 random(7);
  int differing = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text = sample;
    // One, two or three edits, in turn by round. At most three bytes can be erased, far fewer than
    // the sample has, so the text cannot become empty and the modulo below cannot divide by zero.
    for (int edits = 1 + round % 3; edits > 0; --edits) {
      const std::size_t at = random() % text.size();
      const char with = bytes[random() % bytes.size()];
      switch (random() % 3) {
        case 0: text[at] = with; break;
        case 1: text.erase(at, 1); break;
        default: text.insert(at, 1, with); break;
      }
    }
    const std::string read = straight<Outer>(text);
    const std::string expected = through_tree<Outer>(text);
    // Counts each difference but prints only the first five, so that one fault does not flood the
    // output. The check after the loop reports the total.
    if (read != expected && ++differing <= 5) ADD_FAILURE() << text << "\n  straight: " << read << "\n  tree: " << expected;
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace qlm_base
