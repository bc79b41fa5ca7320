/*
 * Checks themes and transitions as library items: listing, copying, use as a default, resolving
 * and deletion. Themes 1 and 2 are built in and can be copied but not changed. A theme can be
 * deleted once no playlist names it and no item kind has it as its default, so the tests remove
 * such users one at a time. Transitions are simpler: they are stored under a cleaned-up name, and
 * an upsert that changes nothing is not announced.
 */
#include "tests/support/engine/library_test.h"

namespace qlm_test {
namespace {

class Themes : public LibraryTest {
 protected:
  // Theme 0 clears the kind's default.
  void make_default(std::string_view kind, std::uint64_t theme) const {
    core.call<pb::SetItemTypeThemeRequest>("item_kind: ITEM_KIND_{} theme: {}", kind, theme);
  }
};

TEST_F(Themes, BuiltInAreListedFirstReadOnlyAndCopyable) {
  const std::uint64_t copy = core.call<pb::DuplicateThemeRequest>("theme: 2 new_name: '  '").theme();
  const auto listed = core.call<pb::ListThemesRequest>("include_built_ins: true");
  // Two built-in themes and the copy. The blank name sent above falls back to the original's name
  // plus " copy".
  ASSERT_EQ(listed.themes_size(), 3);
  EXPECT_TRUE(listed.themes(1).built_in());
  EXPECT_EQ(listed.themes(2).theme(), copy);
  EXPECT_EQ(listed.themes(2).name(), "Default Stage copy");
  EXPECT_EQ(listed.themes(2).kind(), pb::THEME_KIND_STAGE);

  const auto read_only = IsRefusal(
      invalid_arg, StartsWith("theme 0000000000000001 is the built-in \"Default\", which is read-only"));
  EXPECT_THAT(core.refusal<pb::DeleteThemeRequest>("theme: 1"), read_only);
  // Being read-only is what refuses this upsert, even though it also asks for another kind of
  // theme.
  EXPECT_THAT(core.refusal<pb::UpsertThemeRequest>("theme { id: 1 kind: THEME_KIND_STAGE }"), read_only);
  EXPECT_THAT(core.refusal<pb::UpsertThemeRequest>("theme { }"),
              IsRefusal(invalid_arg, HasSubstr("no kind")));
}

TEST_F(Themes, InUseAreListedWithTheirUsersAndNotDeleted) {
  const std::uint64_t theme = add_theme(core, "Advent");
  make_default("SCRIPTURE", theme);
  const std::uint64_t list = core.call<pb::UpsertPlaylistRequest>("playlist { theme: {} }", theme).playlist();

  // Built-in themes are not asked for here, so index 0 is the theme under test.
  const auto users = core.call<pb::ListThemesRequest>("include_users: true").themes(0).users();
  ASSERT_EQ(users.size(), 2);
  EXPECT_EQ(users[0].id(), list);
  // For an item type the id is the number of the kind, 2 for Scripture, and not that of a
  // document.
  EXPECT_EQ(users[1].ShortDebugString(), R"(kind: USER_KIND_ITEM_TYPE id: 2 name: "Scripture")");

  const auto refusal = [&] { return core.refusal<pb::DeleteThemeRequest>("theme: {}", theme); };
  // Playlists are reported before defaults, so the default comes to light only once the playlist
  // is gone. referenced_by carries the playlist and leaves out the item type, which has no
  // document.
  EXPECT_THAT(refusal(), IsRefusal(busy, HasSubstr("is still in use by 1 playlist(s), by id: ")));
  EXPECT_THAT(refusal().referenced_by, ElementsAre(list));
  core.call<pb::DeletePlaylistRequest>("playlist: {}", list);
  EXPECT_THAT(refusal(), IsRefusal(busy, HasSubstr("is still the default for Scripture")));

  make_default("SCRIPTURE", 0);
  // An edit made just before does not hold up the delete, nor does it bring the theme back.
  edit_text_field("theme", theme, "name", "Edited");
  core.call<pb::DeleteThemeRequest>("theme: {}", theme);
  EXPECT_EQ(core.refusal<pb::GetThemeRequest>("theme: {}", theme).status, not_found);
}

TEST_F(Themes, AreNotDeletedWhileAPossibleUserWillNotRead) {
  const std::uint64_t theme = add_theme(core, "Maybe used");
  // A song that cannot be read might name the theme. Listing still works and marks its users as
  // incomplete, but deleting fails, since the theme cannot be shown to be unused.
  qlm_base::write_atomic(document_file(core, "songs", add_song(core, "Damaged")), "junk");

  EXPECT_TRUE(core.call<pb::ListThemesRequest>("include_users: true").users_incomplete());
  EXPECT_EQ(core.failure<pb::DeleteThemeRequest>("theme: {}", theme).status, QLM_ERR_CORRUPT);
}

TEST_F(Themes, AsAKindsDefaultJoinItsCascade) {
  const std::uint64_t theme = add_theme(core, "Slides");
  const std::uint64_t deck = add_show(core, "Notices");
  const auto resolve = [&] { return core.call<pb::ResolveThemeRequest>("document { show: {} }", deck); };
  // With no default set, the show resolves to built-in theme 1.
  EXPECT_EQ(resolve().resolved().id(), 1);

  core.events().clear();
  make_default("SHOW", theme);
  // Setting the same default again changes nothing, so the two calls give one announcement.
  make_default("SHOW", theme);
  EXPECT_THAT(announced(pb::LibraryChanged::KIND_THEME), ElementsAre(theme));

  const auto resolved = resolve();
  // The built-in starting point is not counted among the contributors.
  EXPECT_THAT(resolved.contributing_ids(), ElementsAre(theme));
  EXPECT_EQ(resolved.style().slides_size(), 2);
  // One entry has no colour set and another does, so unset must stay distinct from a real value.
  // Channels run from 0 to 1, hence 90 / 255.
  EXPECT_FALSE(resolved.style().text_colors(0).has_color());
  EXPECT_FLOAT_EQ(resolved.style().text_colors(9).color().g(), 90.0F / 255);
}

TEST_F(Themes, ThatCannotBeADefaultAreRefused) {
  const auto refusal = [&](int kind, std::uint64_t theme) {
    return core.refusal<pb::SetItemTypeThemeRequest>("item_kind: {} theme: {}", kind, theme);
  };
  // Theme 0 would otherwise clear a default, so it is the kind that gets this refused.
  EXPECT_THAT(refusal(5, 0), IsRefusal(invalid_arg, StartsWith("item_kind 5 holds no default theme")));
  // The kind is valid here; the built-in theme is refused because it already underlies each kind.
  EXPECT_THAT(refusal(1, 1), IsRefusal(invalid_arg, HasSubstr("which every kind already starts from")));
  EXPECT_THAT(refusal(1, add_theme(core, "Band", pb::THEME_KIND_STAGE)),
              IsRefusal(invalid_arg, HasSubstr("is a stage theme")));
  EXPECT_EQ(refusal(1, 404).status, not_found);
}

using Transitions = LibraryTest;

TEST_F(Transitions, AreKeptUnderATidyNameAndDeleted) {
  const auto upsert = [&](std::uint64_t id, std::string_view name, double softness) {
    return core
        .call<pb::UpsertTransitionRequest>(
            "transition { id: {} name: '{}' transition { kind: TRANSITION_KIND_WIPE softness: {} } }", id,
            name, softness)
        .transition();
  };
  // Leading spaces go before the length is cut, since counting them would have left fewer than 79
  // x's. The cut is at 80 characters and not bytes: 79 + 1 keeps one whole "é", although that
  // makes 81 bytes in UTF-8.
  const std::uint64_t id = upsert(0, "  " + std::string(79, 'x') + "éé", 0);
  const std::string name = core.call<pb::GetTransitionRequest>("transition: {}", id).transition().name();
  EXPECT_EQ(name, std::string(79, 'x') + "é");

  // Saving the same values again is silent. The two announcements below are for the creation and
  // for the new softness.
  upsert(id, name, 0);
  upsert(id, name, 0.5);
  EXPECT_THAT(announced(pb::LibraryChanged::KIND_TRANSITION), ElementsAre(id, id));
  // A name of nothing but spaces counts as missing.
  EXPECT_THAT(core.refusal<pb::UpsertTransitionRequest>("transition { name: ' ' }"),
              IsRefusal(invalid_arg, HasSubstr("needs a name")));

  // The later upserts carried the id, so they replaced the transition and did not add to the list.
  EXPECT_EQ(core.call<pb::ListTransitionsRequest>().transitions_size(), 1);
  core.call<pb::DeleteTransitionRequest>("transition: {}", id);
  EXPECT_EQ(core.refusal<pb::DeleteTransitionRequest>("transition: {}", id).status, not_found);
}

}  // namespace
}  // namespace qlm_test
