/*
 * Tests the SQLite wrapper on an in-memory database with one table of a single untyped column,
 * which lets a test store a value of one type and ask for another. Each test gets a fresh
 * connection, and rows are read back in the order they went in.
 */
#include <gmock/gmock.h>

#include "core/qlm-base/sqlite/connection.h"

namespace qlm_base::sqlite {
namespace {

using testing::ElementsAre;

class Sqlite : public testing::Test {
 protected:
  Sqlite() { db.execute_script("CREATE TABLE t (v)"); }

  void insert(const auto& value) { db.execute("INSERT INTO t VALUES (?1)", value); }
  Statement select() { return db.query("SELECT v FROM t ORDER BY rowid"); }

  Connection db = Connection::in_memory();
};

TEST_F(Sqlite, ValuesComeBackAsTheyWentIn) {
  insert(UINT64_MAX);
  insert(std::string("a\0b", 3));
  insert(std::string_view{});
  insert(std::optional<int>{});
  Statement rows = select();
  // Stored by bit pattern, UINT64_MAX is -1 in the table. Each `value` moves on one row, so these
  // calls read successive rows and `values` takes what remains.
  EXPECT_EQ(rows.value<std::uint64_t>(), UINT64_MAX);
  EXPECT_EQ(rows.value<std::string>(), std::string("a\0b", 3));
  EXPECT_EQ(rows.value<std::string>(), "");
  EXPECT_THAT(rows.values<std::optional<int>>(), ElementsAre(std::nullopt));
}

TEST_F(Sqlite, AValueOfTheWrongTypeOrRangeIsDamage) {
  insert(256);
  const auto is_damage = testing::Throws<SqliteError>(testing::Property(&Error::kind, ErrorKind::corrupt));
  EXPECT_THAT([&] { (void)select().value<std::uint8_t>(); }, is_damage);
  EXPECT_THAT([&] { (void)select().value<std::string>(); }, is_damage);
}

TEST_F(Sqlite, AStatementCanRunInsideItself) {
  insert(1);
  insert(2);
  // The inner query has the same SQL while the outer one is still between rows. Sharing one handle
  // would disturb the outer loop's position.
  const auto sizes = select().all([&](const Statement&) { return select().values<int>().size(); });
  EXPECT_THAT(sizes, ElementsAre(2U, 2U));
}

TEST_F(Sqlite, WhatIsNotCommittedOrReleasedIsUndone) {
  {
    const Transaction abandoned(db);
    insert(1);
  }
  // Opened outside a transaction, this savepoint starts one, and releasing it commits. The inner
  // one undoes only the 3.
  Savepoint outer(db);
  insert(2);
  {
    const Savepoint abandoned(db);
    insert(3);
  }
  outer.release();
  EXPECT_FALSE(db.in_transaction());
  EXPECT_THAT(select().values<int>(), ElementsAre(2));
}

}  // namespace
}  // namespace qlm_base::sqlite
