/*
 * Tests the pack reader through its public functions. One test takes a pack that reads, adds a
 * single fault at a time and compares the message that parse() gives; the other tries the small
 * value readers on accepted and refused spellings. Both the accepted shape of the document and the
 * wording of its errors are held here, so a change to either in the reader shows up as a failing
 * case.
 */
#include "core/qlm-import/demo/pack.h"

#include <gmock/gmock.h>

namespace qlm_import::demo {
namespace {

// Folds both outcomes into one string, so that success can be compared like a message: "read"
// stands for a pack that passed.
std::string fault_of(std::string_view json) {
  const auto pack = parse(json);
  return pack ? std::string("read") : pack.error().text();
}

// A pack that holds together, with `{}` for one more playlist entry.
std::string pack_with(std::string_view extra_item, std::string_view song_extra = "") {
  // Doubled braces come out of fmt as single ones; the two single pairs are the insertion points.
  // The song's place comes first in the text, hence `song_extra` before `extra_item`. Each extra
  // must bring its own leading comma, as it follows an existing member or entry.
  return fmt::format(R"({{"format": 1,
    "media": [["bg.jpg", "Dawn"]],
    "themes": [{{"key": "warm", "name": "Warm", "background": "bg.jpg", "background_dim": 0.2, "max_lines": 4,
                 "verses_per_slide": 2, "transition": ["dissolve", 300], "background_transition": ["dissolve", 500],
                 "next_item_transition": ["through_black", 800],
                 "roles": {{"lyrics": {{"family": "Inter", "weight": 600, "size": 0.06, "color": "#FFFFFF",
                                        "align": "centre", "valign": "middle", "line_height": 1.2,
                                        "frame": [0.05, 0.1, 0.9, 0.8]}}}}}}],
    "songs": [{{"key": "grace", "title": "Amazing Grace", "authors": ["John Newton"],
                "sections": [["V1", ["Amazing grace"]], ["R", ["How sweet"]]], "arrangement": ["V1", "R", "V1"]{}}}],
    "shows": [{{"key": "lobby", "title": "Lobby", "slides": [{{"label": "Soon", "color": "#3C7FD9",
                "elements": [{{"role": "title", "countdown_ms": 300000}}, {{"role": "header", "text": "Welcome"}}],
                "builds": [1, 0]}}]}}],
    "playlists": [{{"key": "sunday", "name": "Sample Deruru", "items": [
        {{"group": ["Sing", "#FF8800", [{{"song": "grace"}}]]}}, {{"show": "lobby"}},
        {{"scripture": ["kjv", 45, 8, 28, 39, 2]}}{}]}}]}})",
                     song_extra, extra_item);
}

TEST(DemoPack, AWholePackReadsAndEachFaultIsTheFirstOneFound) {
  // The unaltered pack has to read, or the cases below could fail for a reason other than the one
  // each adds. ASSERT ends the test at that point.
  ASSERT_EQ(fault_of(pack_with("")), "read");
  // Most cases change one thing: "Grace" differs from the key "grace" in case alone, and "bg.jpg"
  // is a listed file put on a wrongly spelt layer. In the nested case the outer group is accepted
  // and the inner "x" is reported.
  const std::pair<std::string, std::string> cases[] = {
      {pack_with(R"(, {"song": "Grace"})"), R"(playlist "sunday": names song "Grace")"},
      {pack_with(R"(, {"media": ["bg.jpg", "Background"]})"), R"(playlist "sunday": media "bg.jpg" on "Background")"},
      {pack_with(R"(, {"scripture": ["KJV", 43, 3, 16, 17, 0]})"), R"(playlist "sunday": scripture KJV 43 3:16-17)"},
      {pack_with(R"(, {"group": ["Inner", "#FFFFFF", [{"group": ["x", "#FFFFFF", []]}]]})"),
       R"(playlist "sunday": group "x": a named, coloured group at the top level)"},
      {pack_with(R"(, {"hymn": "grace"})"),
       "not a demo pack: unknown variant `hymn`, expected one of `group`, `song`, `show`, `media`, `scripture`"},
      {pack_with("", R"(, "theme": "cold")"), R"(song "grace": names theme "cold", which the pack does not hold)"},
      {R"({"format": 2, "media": [], "themes": [], "songs": [], "shows": [], "playlists": []})",
       "demo pack format 2, this build reads 1"},
      {R"({"media": []})", "not a demo pack: missing field `format`"},
      {R"({"format": 1, "media": [["Bg.jpg", "x"]], "themes": [], "songs": [], "shows": [], "playlists": []})",
       R"(media "Bg.jpg": not a pack file name)"},
      {"", "not a demo pack: "},
  };
  // Matching the start is enough for the empty document, where just the fixed prefix is pinned and
  // the JSON reader's own words stay free.
  for (const auto& [json, sentence] : cases) EXPECT_THAT(fault_of(json), testing::StartsWith(sentence)) << json;
}

TEST(DemoPack, ValuesReadAsTheirTablesSay) {
  for (const auto* good : {"bg.jpg", "images/bg.jpg", "a.b.c", "x-y_z.mp4"}) EXPECT_TRUE(is_file_name(good)) << good;
  for (const auto* bad : {"Bg.jpg", "a..b.jpg", "/bg.jpg", "bg.jpg/", "a//b", ".hidden", "-x.jpg", "_x", "a b", ""})
    EXPECT_FALSE(is_file_name(bad)) << bad;
  // Leading zeros and a plus sign are part of the accepted spelling. The refused list holds both
  // ends of the range, 0 and 256.
  EXPECT_EQ(section_label("V007")->number, 7);
  EXPECT_EQ(section_label("V+3")->number, 3);
  for (const auto* bad : {"V0", "V256", "V-1", "V", "v1", "C", "Chorus"}) EXPECT_FALSE(section_label(bad)) << bad;
  EXPECT_EQ(section_label("R")->kind, qlm_domain::SectionKind::Chorus);
  // Hex 80 is 128, so the fourth byte must come back as 128/255.
  EXPECT_FLOAT_EQ(color("#FFFFFF80")->a, 128.0F / 255.0F);
  EXPECT_EQ(color("#0d1424"), color("#0D1424"));
  for (const auto* bad : {"#0D142", "0D1424", "#0D1424FF00", "#GG0000", " #0D1424"}) EXPECT_FALSE(color(bad)) << bad;
  EXPECT_FALSE(role("clock"));
}

}  // namespace
}  // namespace qlm_import::demo
