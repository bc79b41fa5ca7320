/*
 * Lists passages and finds those with a given translation, book and range, by querying the index.
 * Both queries name their errors through in_context, and the row reader relies on the column order
 * of the SELECT in rows.
 */
#include "core/qlm-store/queries/passages.h"

#include <fmt/core.h>

#include <utility>

#include "core/qlm-store/index/columns.h"

namespace qlm_store::passages {
namespace {

using qlm_domain::PassageId;

PassageRow read_passage_row(const Row& row) {
  const auto id = id_at<PassageId>(row, 0);
  const std::int64_t book = row.integer(3);
  // Checked before the cast below, which would turn 256 into 0 and so name another book.
  if (!std::in_range<std::uint8_t>(book)) throw StoreError::corrupt(fmt::format("a passage's book is {}", book));
  return {id, row.text(1), row.text(2), static_cast<std::uint8_t>(book), row.integer(4)};
}

}  // namespace

std::vector<PassageRow> rows(Db& db, PassageOrder order, std::uint32_t limit, std::uint32_t offset) {
  const std::string_view order_by =
      order == PassageOrder::Canonical ? layout_of(DocKind::Passage).list_order : "updated_at DESC, id";
  // A sort order cannot be bound as a parameter, so it is formatted in from fixed texts; the limit
  // and offset are bound.
  const std::string select = fmt::format(
      "SELECT id, reference, translation, book, updated_at FROM passages ORDER BY {} LIMIT ?1 OFFSET ?2", order_by);
  return in_context("list passages", [&] { return db.query(select, limit, offset).all(read_passage_row); });
}

std::vector<PassageId> matching(Db& db, std::string_view translation, std::uint8_t book, std::string_view range_key) {
  return in_context("match passages", [&] {
    // All three columns must match exactly, and several passages may do so.
    return db
        .query("SELECT id FROM passages WHERE translation = ?1 AND book = ?2 AND reference = ?3 ORDER BY path",
               translation, book, range_key)
        .all([](const Row& row) { return id_at<PassageId>(row, 0); });
  });
}

}  // namespace qlm_store::passages
