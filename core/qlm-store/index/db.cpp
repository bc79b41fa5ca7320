#include "core/qlm-store/index/db.h"

#include <chrono>

#include "core/qlm-base/format.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-store/index/migrations.h"

namespace qlm_store {
namespace {

constexpr std::chrono::seconds busy_timeout{5};

// SQLite ignores a pragma that it cannot honour, so the two that correctness rests on are read back.
void configure(Db& db, const std::string& context) {
  db.set_busy_timeout(busy_timeout);
  in_context(context + ": journal_mode", [&] {
    const std::string mode = db.query("PRAGMA journal_mode = WAL").value<std::string>().value_or("");
    if (!qlm_base::equals_ignoring_ascii_case(mode, "wal"))
      throw StoreError::pragma("journal_mode", "wal", mode);
  });
  in_context(context + ": synchronous", [&] { db.execute_script("PRAGMA synchronous = NORMAL"); });
  // In KiB when negative: room for the pages that a search of a large library walks at each keystroke.
  in_context(context + ": cache_size", [&] { db.execute_script("PRAGMA cache_size = -16384"); });
  in_context(context + ": foreign_keys", [&] {
    db.execute_script("PRAGMA foreign_keys = 1");
    const auto enforced = db.query("PRAGMA foreign_keys").value<std::int64_t>().value_or(0);
    if (enforced != 1) throw StoreError::pragma("foreign_keys", "on", std::to_string(enforced));
  });
}

}  // namespace

Db Db::open(const std::filesystem::path& path) {
  const std::string context = "open " + qlm_base::display(path);
  if (path.native().contains('\0')) throw StoreError::io(context, "the path holds a NUL byte");
  Db db = in_context(context, [&] { return Db(path, qlm_base::sqlite::OpenMode::create); });
  configure(db, context);
  apply_migrations(db);
  return db;
}

}  // namespace qlm_store
