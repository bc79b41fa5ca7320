/*
 * Tests the functions that compute an edited playlist from a given one, and the outline built from
 * a list. Lists are written as text, parsed into items, edited and written back, so a case reads
 * as before and after; an edit that returns nothing reads "refused". A position is a parent path
 * of indices plus an index within that parent, as the list stood before the edit, while rows
 * number the leaf items alone, skipping groups.
 */
#include <sstream>

#include "models/live/editing/service_list_editing.h"
#include "tests/support/models/live_test.h"

namespace qlm {
namespace {

namespace Editing = ServiceListEditing;
using Drop = ServiceDropPosition;

// "a G( b ) c": a word is a placeholder, and "G(" opens a group.
PlaylistItems parse(std::istringstream& words) {
  PlaylistItems items;
  // A recursive call reads from the same stream and stops at its own ")", so the caller goes on
  // right after the group.
  for (std::string word; words >> word && word != ")";) {
    pb::PlaylistItem& item = *items.Add();
    item = word.ends_with('(') ? Editing::group(qs(word).chopped(1)) : Editing::placeholder(qs(word));
    if (item.has_group()) *item.mutable_group()->mutable_items() = parse(words);
  }
  return items;
}

PlaylistItems list(const std::string& text) {
  std::istringstream words(text);
  return parse(words);
}

QString written(const Editing::Edited& items) {
  // A group's items come through here as well; an empty group gives no text, which joinNonEmpty
  // leaves out to write "E( )".
  if (!items) return "refused";
  QStringList words;
  for (const pb::PlaylistItem& item : *items) {
    const auto& group = item.group();
    words << (item.has_group() ? joinNonEmpty({qs(group.name()) + '(', written(group.items()), ")"}, " ")
                               : qs(item.placeholder().hint()));
  }
  return words.join(' ');
}

TEST(ServiceListEditing, DropsLandBesideRowsInsideGroupsOrAtTheEnd) {
  const PlaylistItems items = list("a G( b ) E( )");
  // Rows are a 0 and b 1; E has none, so it takes a path to reach it. Path {0} names a, which is
  // no group, and the drop falls to the end.
  for (const auto& [drop, expected] : {std::pair{Drop::above(1), "a G( x b ) E( )"},
                                       {Drop::on(1), "a G( b x ) E( )"},
                                       {Drop::on(-1), "x a G( b ) E( )"},
                                       {Drop::inside({2}), "a G( b ) E( x )"},
                                       {Drop::inside({0}), "a G( b ) E( ) x"},
                                       {Drop::inside({}), "a G( b ) E( ) x"},
                                       {Drop::end(), "a G( b ) E( ) x"}}) {
    EXPECT_EQ(written(Editing::inserting(Editing::placeholder("x"), Editing::insertionPosition(drop, items),
                                         items)),
              expected);
  }
}

TEST(ServiceListEditing, StepsPassNeighboursAndEnterAndLeaveGroups) {
  using enum ServiceListStep;
  const PlaylistItems items = list("a G( b c ) d");
  // Crossing a group's edge keeps the row, as when a enters G and stays 0; passing a neighbour
  // changes it by one.
  const std::tuple<int, ServiceListStep, const char*, std::optional<int>> cases[] = {
      {0, down, "G( a b c ) d", 0}, {3, up, "a G( b c d )", 3},   {1, up, "a b G( c ) d", 1},
      {2, down, "a G( b ) c d", 2}, {1, down, "a G( c b ) d", 2}, {2, up, "a G( c b ) d", 1},
      {0, up, "refused", {}},       {3, down, "refused", {}},     {4, up, "refused", {}}};
  for (const auto& [row, step, expected, landing] : cases) {
    EXPECT_EQ(written(Editing::stepping(items, row, step)), expected);
    EXPECT_EQ(Editing::steppedRow(items, row, step), landing) << expected;
  }
}

TEST(ServiceListEditing, MovesRemovalsAndWrapsAllowForShiftingIndices) {
  const PlaylistItems items = list("a G( b H( c ) ) d");
  // The target path {1, 1} is H while a is still there. Taking a out moves G to index 0, so the
  // path must become {0, 1} before the insertion.
  EXPECT_EQ(written(Editing::moving({{}, 0}, {{1, 1}, 1}, items)), "G( b H( c a ) ) d");
  EXPECT_EQ(written(Editing::moving({{1}, 1}, {{}, 0}, items)), "H( c ) a G( b ) d");
  EXPECT_EQ(written(Editing::moving({{}, 1}, {{1, 1}, 0}, items)), "refused");
  // Positions may come unsorted and twice; a goes once and d survives. H is left empty, not
  // removed.
  EXPECT_EQ(written(Editing::removing({{{}, 0}, {{1, 1}, 0}, {{}, 0}, {{1}, 0}}, items)), "G( H( ) ) d");
  // Path {0} leads into a placeholder, and one bad position refuses the whole removal.
  EXPECT_EQ(written(Editing::removing({{{}, 0}, {{0}, 0}}, items)), "refused");
  EXPECT_EQ(written(Editing::wrapping({{{}, 0}, {{1}, 0}}, "N", items)), "N( a b ) G( H( c ) ) d");
  EXPECT_EQ(written(Editing::renamingGroup({0}, "N", items)), "refused");
  EXPECT_EQ(Editing::groupPath({.firstRow = 2, .depth = 2, .itemCount = 1}, items), (IndexPath{1, 1}));
  EXPECT_FALSE(Editing::groupPath({.firstRow = 1, .depth = 2, .itemCount = 1}, items));
}

TEST(ServiceListEditing, SettingsRefuseOtherItemsAndNonChanges) {
  PlaylistItems items;
  *items.Add() = Editing::song(7);
  *items.Add() = Editing::media(9);
  items[1].mutable_media()->set_end(pb::PlaylistItem::MediaItemRef::END_ACTION_NEXT);

  EXPECT_EQ(Editing::settingSongMaxLines({{}, 0}, 7, 2, items).value()[0].song().max_lines(), 2);
  EXPECT_FALSE(Editing::settingSongMaxLines({{}, 0}, 7, 0, items));
  EXPECT_FALSE(Editing::settingSongMaxLines({{}, 0}, 8, 2, items));
  // Moving to the background also turns the end action from next into loop.
  EXPECT_EQ(Editing::settingMediaLayer({{}, 1}, 9, pb::LAYER_KIND_BACKGROUND, items).value()[1].media().end(),
            pb::PlaylistItem::MediaItemRef::END_ACTION_LOOP);
  EXPECT_FALSE(Editing::settingMediaLayer({{}, 1}, 9, pb::LAYER_KIND_SLIDE, items));
  EXPECT_FALSE(Editing::settingMediaLayer({{}, 1}, 9, pb::LAYER_KIND_PROP, items));
}

// What the engine's resolution would make of the list.
std::vector<ServiceListRowNode> outlineOf(const PlaylistItems& items,
                                          const std::set<QStringList>& collapsed = {}) {
  pb::ResolvedPlaylist resolved;
  for (const ServiceItemPosition& position : Editing::leafPositions(items)) {
    pb::ResolvedItem& row = *resolved.add_items();
    *row.mutable_source() = *Editing::item(position, items);
    // The path grows as the names are read: for c under {1, 1} it gives the name at {1}, then the
    // one at {1, 1}.
    for (IndexPath path; const int index : position.parentPath) {
      row.add_group_path(Editing::item({path, index}, items)->group().name());
      path.push_back(index);
    }
  }
  // Empty groups have no leaf to name them, so they are handed over separately.
  return outlineRows(itemNodes(resolved), {Editing::emptyGroups(items), Editing::groupColors(items)},
                     collapsed, {});
}

TEST(ServiceOutlineRows, EmptySectionsStandWhereTheyWereWrittenAndFoldWithTheirParents) {
  const PlaylistItems items = list("E( F( ) ) A( X( ) a B( b Y( ) ) Z( ) ) c W( )");
  EXPECT_EQ(describe(outlineOf(items)), "[E] [E/F] [A] [A/X] a [A/B] b [A/B/Y] [A/Z] c [W]");
  EXPECT_EQ(describe(outlineOf(items, {{"A", "B"}})), "[E] [E/F] [A] [A/X] a [A/B] [A/Z] c [W]");
  EXPECT_EQ(describe(outlineOf(items, {{"A"}, {"E"}})), "[E] [A] c [W]");
}

TEST(ServiceOutlineRows, ASectionCountsItsNestedRowsAndCarriesItsColour) {
  PlaylistItems items = list("a G( b H( c ) ) d");
  items[1].mutable_group()->mutable_color()->set_r(1);
  // Outline row 1 is G, after a. Its count of 2 is b plus c, which is in H.
  EXPECT_EQ(std::get<ServiceListSectionNode>(outlineOf(items)[1]),
            (ServiceListSectionNode{
                .groupPath = {"G"}, .itemCount = 2, .firstRow = 1, .color = RowColor{.red = 1}}));
}

}  // namespace
}  // namespace qlm
