// The passage list, from the index alone. Used on the connection's thread. Failures throw StoreError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-domain/id.h"
#include "core/qlm-store/index/db.h"

namespace qlm_store::passages {

struct PassageRow {
  qlm_domain::PassageId id;
  // The range key, not the title, which needs the translation's name for the book.
  std::string reference;
  std::string translation;
  std::uint8_t book = 0;
  std::int64_t updated_at = 0;
};

enum class PassageOrder { Canonical, RecentlyEdited };

[[nodiscard]] std::vector<PassageRow> rows(Db& db, PassageOrder order, std::uint32_t limit,
                                           std::uint32_t offset);
// The passages that already hold exactly these verses.
[[nodiscard]] std::vector<qlm_domain::PassageId> matching(Db& db, std::string_view translation,
                                                          std::uint8_t book, std::string_view range_key);

}  // namespace qlm_store::passages
