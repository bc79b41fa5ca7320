#include <gtest/gtest.h>

#include <set>

#include "core/qlm-net/capability/capability.h"
#include "core/qlm-proto/messages.h"

namespace qlm_test {
namespace {

// The assistant's table must name every kind a Request can carry, and nothing else.
TEST(CapabilityTable, HasOneRowForEveryKindOfRequest) {
  const auto* kinds = pb::Request::descriptor()->FindOneofByName("kind");
  ASSERT_NE(kinds, nullptr);
  std::set<std::string, std::less<>> arms;
  for (int i = 0; i < kinds->field_count(); ++i) arms.insert(kinds->field(i)->name());
  std::set<std::string, std::less<>> rows;
  for (const auto& row : qlm_net::capability::capability_table()) rows.emplace(row.name);
  EXPECT_EQ(rows, arms);
}

}  // namespace
}  // namespace qlm_test
