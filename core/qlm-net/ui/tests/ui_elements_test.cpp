/*
 * Holds the catalogue of surfaces and elements to its own rules and pins the lookups made on it.
 * The first test walks the tables, so a new entry is checked without being named here; the others
 * name particular entries and fail if those are renamed or change their mark or permission.
 * Elements are found by id or family, surfaces by id, and panels by the id of their root.
 */
#include <gmock/gmock.h>

#include <set>
#include <string>

#include "core/include/ui_catalogue.h"

namespace {

using qlm_ui::Mark;
using qlm_ui::Permission;

// One set collects the ids of surfaces and elements together, so an element may not reuse a
// surface's id either. The equality checks state rules that hold in both directions.
TEST(UiCatalogue, EveryIdentifierIsKebabCaseAndNamedOnce) {
  std::set<std::string_view> seen;
  for (const auto& surface : qlm_ui::surfaces) {
    EXPECT_TRUE(qlm_ui::is_kebab(surface.id)) << surface.id;
    // A panel has a root and a surface that is not a panel has none.
    EXPECT_EQ(surface.root.empty(), !surface.panel) << surface.id;
    if (surface.panel) EXPECT_TRUE(qlm_ui::is_kebab(surface.root)) << surface.root;
    EXPECT_TRUE(seen.insert(surface.id).second) << surface.id;
  }
  for (const auto& element : qlm_ui::elements) {
    EXPECT_TRUE(qlm_ui::is_kebab(element.id)) << element.id;
    EXPECT_TRUE(seen.insert(element.id).second) << element.id;
    EXPECT_NE(qlm_ui::surface(element.surface), nullptr) << element.id;
    EXPECT_NE(element.mark, Mark::none) << element.id;
    // A summary is present exactly when the mark is on_air, and a permission other than none
    // exactly when it is needs. A record breaking either would give an empty question or a
    // permission nobody reads.
    EXPECT_EQ(element.summary.empty(), element.mark != Mark::on_air) << element.id;
    EXPECT_EQ(element.permission == Permission::none, element.mark != Mark::needs) << element.id;
  }
}

TEST(UiCatalogue, KebabCaseIsLowerCaseWordsJoinedBySingleHyphens) {
  for (const std::string_view good : {"a", "console-go-live", "layer-chip-2", "x9-y"}) {
    EXPECT_TRUE(qlm_ui::is_kebab(good)) << good;
  }
  // Covers an empty text, a hyphen at either end or doubled, capitals, other punctuation, a space
  // and non-ASCII bytes.
  for (const std::string_view bad : {"", "-a", "a-", "a--b", "library-menu-moveToTrash", "song-page-key-Ebm",
                                     "render:1", "a b", "a_b", "caf\xc3\xa9"}) {
    EXPECT_FALSE(qlm_ui::is_kebab(bad)) << bad;
  }
}

// A family entry matches ids that continue it: "console-slide-12" finds the record
// "console-slide".
TEST(UiCatalogue, AnElementIsFoundExactlyOrByTheLongestFamilyItContinues) {
  const auto* slide = qlm_ui::element("console-slide-12");
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->id, "console-slide");
  EXPECT_EQ(slide->summary, "Show a slide");
  // A family's bare name does not match, nor does the name with a hyphen and nothing after it.
  // Lookup is case-sensitive.
  for (const std::string_view none : {"console-slide", "console-slide-", "output-column-transport",
                                      "CONSOLE-GO-LIVE", "layer-chip", "unknown"}) {
    EXPECT_EQ(qlm_ui::element(none), nullptr) << none;
  }
  const auto* live = qlm_ui::element("console-go-live");
  ASSERT_NE(live, nullptr);
  EXPECT_FALSE(live->family);
  EXPECT_EQ(live->mark, Mark::on_air);
  ASSERT_NE(qlm_ui::element("layer-chip-2"), nullptr);
  EXPECT_EQ(qlm_ui::element("layer-chip-2")->id, "layer-chip");
  EXPECT_EQ(qlm_ui::element("library-trash-show")->permission, Permission::deleting);
}

// Guards ids whose loss or change of mark would let a deletion or a playlist change be classified
// by its surroundings instead.
TEST(UiCatalogue, EveryControlThatDeletesOrChangesAPlaylistSaysSo) {
  for (const std::string_view id :
       {"trash-delete", "trash-empty-trash", "trash-sheet-confirm", "library-menu-move-to-trash",
        "library-song-trash", "library-trash-passage"}) {
    const auto* facts = qlm_ui::element(id);
    ASSERT_NE(facts, nullptr) << id;
    EXPECT_EQ(facts->mark, Mark::needs) << id;
    EXPECT_EQ(facts->permission, Permission::deleting) << id;
  }
  for (const std::string_view id : {"library-menu-add-to-playlist", "editor-page-add"}) {
    ASSERT_NE(qlm_ui::element(id), nullptr) << id;
    EXPECT_EQ(qlm_ui::element(id)->permission, Permission::build_playlists) << id;
  }
}

// Ids and panel roots are separate keys: "settings" and "settings-drawer" reach the same record,
// each through its own lookup only.
TEST(UiCatalogue, SurfacesAreFoundByTheirIdOrByTheRootOfTheirPanel) {
  const auto* settings = qlm_ui::surface("settings");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->panel);
  EXPECT_FALSE(settings->on_air);
  EXPECT_EQ(qlm_ui::panel_rooted_at("settings-drawer"), settings);
  EXPECT_EQ(qlm_ui::surface("settings-drawer"), nullptr);
  EXPECT_EQ(qlm_ui::panel_rooted_at("settings"), nullptr);
  // Surfaces that are not panels have an empty root, so an empty id must not match one of them.
  EXPECT_EQ(qlm_ui::panel_rooted_at(""), nullptr);
  EXPECT_EQ(qlm_ui::panel_rooted_at("console"), nullptr);
  EXPECT_EQ(qlm_ui::surface("unknown"), nullptr);
  EXPECT_EQ(qlm_ui::surface("phones")->mark, Mark::operator_only);
  EXPECT_EQ(qlm_ui::surface("assistant")->name, "Assistant settings");
}

}  // namespace
