// The settings a closed test engine left in its library's index, read and changed as the next start
// will find them. Header-only: the programs that use it link the store through the engine.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "core/qlm-store/index/db.h"
#include "core/qlm-store/settings/settings_store.h"
#include "tests/support/engine/test_core.h"

namespace qlm_test {

// The library's index, where the settings are kept between runs; the core must be closed.
inline qlm_store::Db index_of(const TestCore& core) {
  for (const auto& entry : std::filesystem::directory_iterator(core.install_base())) {
    if (std::filesystem::exists(entry.path() / "library.sqlite"))
      return qlm_store::Db::open(entry.path() / "library.sqlite");
  }
  throw std::runtime_error("the library has no index");
}

inline qlm_store::Settings stored_settings(const TestCore& core) {
  auto db = index_of(core);
  return qlm_store::SettingsStore(db).get();
}

template <class Change>
void change_stored_settings(const TestCore& core, Change&& change) {
  auto db = index_of(core);
  qlm_store::SettingsStore(db).update(std::forward<Change>(change));
}

}  // namespace qlm_test
