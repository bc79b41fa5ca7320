/*
 * Checks the lookup against known names and near misses, then the capability table itself, whose
 * byte order the binary search depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/qlm-net/capability/capability.h"

namespace qlm_net::capability {
namespace {

TEST(Capability, NamesAreFoundExactlyAndByteForByte) {
  // The misses differ from a real name by one capital or a trailing space, so a lookup that folded
  // case or trimmed would fail here.
  const std::pair<std::string_view, int> cases[] = {
      {"next", run_service},          {"Next", 0},           {"next ", 0},          {"", 0},
      {"get_song", read_library},     {"upsert_playlist", build_playlists},
      {"upsert_song", edit_content},  {"trash_document", delete_documents},
      {"ui_wait", use_app},           {"apply_edit", by_target},
      {"undo", by_target},            {"set_remote_enabled", not_offered},
      {"configure_assistant", not_offered}, {"zzz", 0},    {"add_hot_folder", not_offered},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(permission_of(name), expected) << name;
}

TEST(Capability, TheTableIsSortedByBytesWithOneRowAName) {
  const auto rows = capability_table();
  EXPECT_TRUE(std::ranges::is_sorted(rows, [](const Row& a, const Row& b) { return a.name < b.name; }));
  // The sort check accepts equal neighbours, so a repeated name needs this second look.
  EXPECT_EQ(std::ranges::adjacent_find(rows, {}, &Row::name), rows.end());
  const auto offered = std::ranges::count_if(rows, [](const Row& row) { return row.permission != 0; });
  // The codec's tests expect the same number of descriptions, so offering another tool means
  // changing both.
  EXPECT_EQ(offered, 77);
  EXPECT_EQ(std::ranges::count(rows, full_size_frames, &Row::permission), 0);
  for (const Row& row : rows) EXPECT_EQ(permission_of(row.name), row.permission) << row.name;
}

TEST(Capability, PermissionInSearchesTheListItIsGiven) {
  const Row rows[] = {{"a", 1}, {"b", 5}, {"c", 3}};
  EXPECT_EQ(permission_in(rows, "b"), 5);
  EXPECT_EQ(permission_in(rows, "bb"), 0);
  // With no rows the search returns the end at once, which must not be read.
  EXPECT_EQ(permission_in({}, "a"), 0);
}

}  // namespace
}  // namespace qlm_net::capability
