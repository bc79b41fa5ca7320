/*
 * Lists the shows from the index, by title or by latest edit, with the id to settle ties.
 * read_show_row relies on the column order of the SELECT.
 */
#include "core/qlm-store/queries/shows.h"

#include <fmt/core.h>

#include <utility>

namespace qlm_store::shows {
namespace {

ShowRow read_show_row(const Row& row) {
  ShowRow show{.id = id_at<qlm_domain::ShowId>(row, 0), .title = row.text(1), .updated_at = row.integer(3)};
  // A null count leaves slide_count empty, which differs from a show with 0 slides. A count of -1
  // is reported as corrupt.
  if (const auto count = row.get<std::optional<std::int64_t>>(2)) {
    if (!std::in_range<std::uint32_t>(*count)) {
      throw StoreError::corrupt(fmt::format("show {} counts {} slides", show.id, *count));
    }
    show.slide_count = static_cast<std::uint32_t>(*count);
  }
  return show;
}

}  // namespace

std::vector<ShowRow> list_rows(Db& db, ShowOrder order) {
  const std::string_view order_by = order == ShowOrder::Title ? "title, id" : "updated_at DESC, id";
  return in_context("list show rows", [&] {
    return db.query(fmt::format("SELECT id, title, slide_count, updated_at FROM shows ORDER BY {}", order_by))
        .all(read_show_row);
  });
}

}  // namespace qlm_store::shows
