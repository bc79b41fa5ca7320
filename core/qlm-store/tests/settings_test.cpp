/*
 * Pins the JSON form of the settings and the rules for storing them. The first tests encode and
 * decode without a database, and the next works on a plain list of recent readings. The last two
 * go through SettingsStore, where an unreadable row is served as defaults, survives an edit and is
 * cleared by reset_unreadable.
 */
#include "core/qlm-store/settings/settings_store.h"
#include "tests/support/store/store_fixture.h"

namespace qlm_store {
namespace {

using namespace testing;

TEST(SettingsJson, TheStoredFormIsReadAndWrittenExactly) {
  const std::string edid = fmt::format("[{}]", fmt::join(std::vector(32, 255), ","));
  const std::string text =
      R"({"outputs":[{"id":18446744073709551615,"slot":3,"name":"Stage","kind":"Stage","screen":{"edid_hash":)" +
      edid +
      R"(,"name":"HDMI-1","position":[-1920,0],"size":[1920,1080]},"resolution":[1280,720],"canvas_fit":"Cover",)"
      R"("audio":true,"routing":{"layers":5,"stage_theme":2},"key_of":null}],"slots_ever_used":9,"logo":null,)"
      R"("first_run_completed":true,"clear_transitions":{"clear_words":null,"to_black":{"kind":"ThroughBlack",)"
      R"("duration_ns":5,"direction":"Up","softness":1000},"logo":null},"output_transitions":{"words":null,)"
      R"("background":null,"next_item":null},"item_type_themes":{"song":7,"scripture":null,"show":null,"media":null},)"
      R"("assistant":{"enabled":true,"permissions":3,"port":47861},"timers":[{"id":4,"running":true,"elapsed_ns":1,)"
      R"("started_unix_ns":2,"deadline_unix_ns":3,"stopped_unix_ns":null,"name":"Sermon","length_ns":6,)"
      R"("at_zero":"CountOver","format":"Minutes"}],"recent_scripture":[{"label":"John 3:16","reference":)"
      R"({"translation":"kjv","book":43,"chapter":3,"from_verse":16,"to_verse":16},"went_live_unix_ms":8}],)"
      R"("remote":{"enabled":false,"port":null},"sync":{"publish_live":false},"updates":{"early_access":true}})";
  // Comparing text fixes the order of keys and the nulls that are written out. The output id is
  // the largest 64-bit number, which would be rounded if it passed through a double.
  EXPECT_EQ(encode_settings(decode_settings(text).value()), text);
  // The key logo_media is written only when set: the text above has none and still comes back
  // unchanged.
  EXPECT_THAT(encode_settings({.logo_media = qlm_domain::MediaId{5}}),
              HasSubstr(R"("logo":null,"logo_media":5,)"));
}

TEST(SettingsJson, WhatIsAbsentTakesItsDefault) {
  EXPECT_EQ(decode_settings(R"({"assistant":{},"sync":{},"from_a_later_build":[1]})").value(), Settings{});
  const qlm_domain::Transition wipe{.kind = qlm_domain::TransitionKind::Wipe, .duration_ns = 5};
  // A transition may be an object or an array of its fields in order. Both forms here stop after
  // the duration, and the rest take their defaults.
  const auto read = decode_settings(
      R"({"output_transitions":{"words":{"kind":"Wipe","duration_ns":5},"background":["Wipe",5]}})");
  EXPECT_EQ(read.value().output_transitions, (OutputTransitionSettings{wipe, wipe, std::nullopt}));
}

TEST(SettingsJson, AnyFaultMakesTheWholeRowUnreadable) {
  // A list may be absent but not null, and an id may not be 0. The last case gives an output as an
  // array of nine values, one short of the ten it needs.
  const std::pair<std::string, std::string> cases[] = {
      {"7", "expected struct Settings"},
      {R"({"logo":0})", "expected a nonzero u64"},
      {R"({"timers":null})", "invalid type: null"},
      {R"({"timers":[{"id":null}]})", "invalid type: null"},
      {R"({"timers":[{"id":1,"running":true,"elapsed_ns":0}]})", "missing field `started_unix_ns`"},
      {R"({"remote":{"port":70000}})", "expected u16"},
      {R"({"slots_ever_used":-1})", "expected u64"},
      {R"({"clear_transitions":{"logo":{"kind":"dissolve"}}})",
       "unknown variant `dissolve`, expected one of `None`, "},
      {R"({"outputs":[{"id":1,"slot":0,"name":"","kind":"Stage","screen":{"edid_hash":[1]}}]})",
       "invalid length 1"},
      {R"({"outputs":[[1,0,"","Stage",null,[1,1],"Cover",true,{"layers":1}]]})",
       "invalid length 9, expected struct Output with 10 elements"},
  };
  for (const auto& [text, fault] : cases) {
    const auto read = decode_settings(text);
    ASSERT_FALSE(read.has_value()) << text;
    EXPECT_THAT(read.error(), HasSubstr(fault));
  }
}

TEST(RecentReadings, TheNewestOfEachLabelIsKeptUpToTwenty) {
  std::vector<RecentReading> list;
  for (std::uint64_t n = 1; n <= 21; ++n)
    EXPECT_TRUE(RecentReading::note(list, {fmt::format("Psalm {}", n), {}, n * 10}));
  // The times run from 10 to 210. The 21st reading pushed out the oldest, "Psalm 1".
  EXPECT_EQ(list.back().label, "Psalm 2");
  EXPECT_FALSE(RecentReading::note(list, {"Too old", {}, 5}));
  // Time 85 is newer than the oldest entry, so a new label would get in. It is refused because
  // "Psalm 9" is already there with time 90, and case does not count.
  EXPECT_FALSE(RecentReading::note(list, {"psalm 9", {}, 85}));
  // Spaces around the label do not count either. The newer reading replaces the old one, keeps its
  // own spelling and pushes nothing out.
  EXPECT_TRUE(RecentReading::note(list, {" PSALM 9 ", {}, 500}));
  EXPECT_THAT(list, SizeIs(20));
  EXPECT_EQ(list.front().label, " PSALM 9 ");
  EXPECT_EQ(list.back().label, "Psalm 2");
}

using SettingsTable = StoreTest;

TEST_F(SettingsTable, OverridesLiveBesideTheTypedRow) {
  SettingsStore store(db);
  store.update([](Settings& settings) { settings.updates.early_access = true; });
  store.set_override("listen.cloud", "on");
  store.set_override("listen.channel", "2");
  store.set_override("listen.cloud", "off");
  // The later value for a key replaces the earlier, and the list is sorted by key, not by time of
  // writing.
  EXPECT_THAT(store.overrides(), ElementsAre(Pair("listen.channel", "2"), Pair("listen.cloud", "off")));
  EXPECT_FALSE(store.reset_unreadable());
  EXPECT_TRUE(store.get().updates.early_access);
}

TEST_F(SettingsTable, AnUnreadableRowIsServedAsDefaultsAndNeverOverwrittenByAnEdit) {
  db.execute("INSERT INTO settings VALUES ('settings', '{} x')");
  SettingsStore store(db);
  // Even an edit that changes nothing is refused, and the reads below still find the row
  // unreadable.
  EXPECT_THAT([&] { store.update([](Settings&) {}); },
              fails_with("settings row is not valid settings: trailing characters"));
  EXPECT_EQ(store.read().settings, Settings{});
  EXPECT_TRUE(store.read().unreadable);
  EXPECT_TRUE(store.reset_unreadable());
  EXPECT_FALSE(store.read().unreadable);
}

}  // namespace
}  // namespace qlm_store
