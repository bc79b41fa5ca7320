// The index's `settings` table: one row holds the typed record, and every other row is an override,
// a text that the store does not interpret. A short-lived view of a connection:
//   SettingsStore(*index.lock()).update([](Settings& settings) { settings.updates.early_access = true; });
// Holding the connection throughout is what keeps two edits from losing one another. Failures throw
// StoreError.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-store/index/db.h"
#include "core/qlm-store/settings/settings.h"

namespace qlm_store {

// The typed record's key, which is never an override's.
inline constexpr std::string_view settings_key = "settings";

struct SettingsReading {
  Settings settings;
  // Why the row does not decode, in which case `settings` holds the defaults.
  std::optional<std::string> unreadable;
  // The row's text, kept only when it does not decode.
  std::string stored_text;
};

class SettingsStore {
 public:
  explicit SettingsStore(Db& db) : db_(db) {}

  // The defaults when nothing is stored. Corrupt when the row does not decode.
  [[nodiscard]] Settings get() const;
  // For a caller that must be served even while the row is broken.
  [[nodiscard]] SettingsReading read() const;
  void set(const Settings& settings);

  template <typename Change>
  void update(Change&& change) {
    Settings settings = get();
    change(settings);
    set(settings);
  }

  // Writes the defaults over a row that does not decode. True when it did.
  bool reset_unreadable();

  [[nodiscard]] std::optional<std::string> get_override(std::string_view key) const;
  void set_override(std::string_view key, std::string_view value);
  [[nodiscard]] std::map<std::string, std::string> overrides() const;

 private:
  Db& db_;
};

}  // namespace qlm_store
