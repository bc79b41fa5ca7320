// The song search, over an index that the store has written.
#include "core/qlm-search/library_search.h"
#include "tests/support/store/store_fixture.h"

namespace qlm_store {
namespace {

using namespace std::string_literals;
using namespace testing;

class SongSearch : public StoreTest {
 protected:
  SongSearch() {
    save(stored_song(1, "Amazing Grace", {"How sweet the sound", "That saved a wretch like me"}));
    save(stored_song(UINT64_MAX, "Grace Alone", {"Every promise we can make"}));
    save(stored_song(3, "Nearer", {"Grace upon grace upon grace", "He said \"come\" - 100% NEAR me*"}));
  }

  std::vector<std::string> found(std::string_view text) {
    std::vector<std::string> titles;
    for (const auto& hit : qlm_search::search_songs(db, text, 10)) titles.push_back(hit.title);
    return titles;
  }
};

TEST_F(SongSearch, ATitleThatBeginsWithTheTextComesFirst) {
  EXPECT_THAT(found("grace"),
              AllOf(SizeIs(3), ResultOf([](const auto& titles) { return titles.at(0); }, "Grace Alone")));
  EXPECT_THAT(found("al"), ElementsAre("Grace Alone"));
  EXPECT_THAT(qlm_search::search_songs(db, "retch", 1),
              ElementsAre(Field(&qlm_search::SongHit::snippet, HasSubstr("wretch"))));
}

TEST_F(SongSearch, AMisspellingFindsTheSong) {
  EXPECT_THAT(found("grce"), Contains("Amazing Grace"));
  EXPECT_THAT(found("amazng grce"), ElementsAre("Amazing Grace"));
}

TEST_F(SongSearch, WhatIsTypedIsOnlyData) {
  for (const std::string text : {"\"come\"", "me*", "- 100%", "NEAR me"})
    EXPECT_THAT(found(text), ElementsAre("Nearer")) << text;
  for (const std::string& text : {"%"s, "_"s, "\"\"\""s, "swe*"s, "sweet OR promise"s, "NEAR(sweet sound)"s,
                                  "title:grace"s, "-grace"s, "grace\0 x"s, "'); DROP TABLE songs; --"s}) {
    EXPECT_THAT(found(text), IsEmpty()) << text;
  }
}

TEST_F(SongSearch, FollowsEditsAndTheTrash) {
  save(stored_song(1, "Amazing Grace", {"Through many dangers"}));
  Songs::trash(root, db, qlm_domain::SongId{3});
  EXPECT_THAT(found("wretch"), IsEmpty());
  EXPECT_THAT(found("upon"), IsEmpty());
  EXPECT_THAT(found("dangers"), ElementsAre("Amazing Grace"));
}

}  // namespace
}  // namespace qlm_store
