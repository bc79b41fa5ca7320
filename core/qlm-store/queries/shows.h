// The show list, from the index alone. Used on the connection's thread. Failures throw StoreError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-domain/id.h"
#include "core/qlm-store/index/db.h"

namespace qlm_store::shows {

struct ShowRow {
  qlm_domain::ShowId id;
  std::string title;
  // Absent until it is read from the document.
  std::optional<std::uint32_t> slide_count;
  std::int64_t updated_at = 0;
};

enum class ShowOrder { Title, RecentlyEdited };

[[nodiscard]] std::vector<ShowRow> list_rows(Db& db, ShowOrder order);

}  // namespace qlm_store::shows
