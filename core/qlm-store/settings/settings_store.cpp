/*
 * Reads and writes rows of the settings table, with the typed record under one key and overrides
 * under the others. The typed record passes through read(), which decodes the row or reports why
 * it cannot; get() turns that report into an exception. The last decoding is shared by all stores
 * in the process, behind a lock.
 */
#include "core/qlm-store/settings/settings_store.h"

#include <fmt/core.h>

#include <utility>

#include "core/qlm-base/guarded.h"

namespace qlm_store {
namespace {

std::optional<std::string> read_key(Db& db, std::string_view key) {
  return in_context(fmt::format("read setting {}", key), [&] {
    return db.query("SELECT value FROM settings WHERE key = ?1", key).first([](const Row& row) { return row.text(0); });
  });
}

void write_key(Db& db, std::string_view key, std::string_view value) {
  in_context(fmt::format("write setting {}", key), [&] {
    db.execute("INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = ?2", key, value);
  });
}

}  // namespace

Settings SettingsStore::get() const {
  SettingsReading reading = read();
  // Throwing here also stops update() before it can write defaults over a broken row.
  if (reading.unreadable) throw StoreError::corrupt("settings row is not valid settings: " + *reading.unreadable);
  return std::move(reading.settings);
}

SettingsReading SettingsStore::read() const {
  const auto text = read_key(db_, settings_key);
  // No row is not a fault: the reading holds the defaults and unreadable stays empty.
  if (!text) return {};
  // Every resolve of a slide reads the settings, and the row rarely changes: the last decoding is
  // kept against the text it came from.
  struct Decoded {
    std::string text;
    SettingsReading reading;
  };
  static qlm_base::Guarded<std::optional<Decoded>> last;
  // Comparing the text keeps the shared copy right across writes and across databases. The lock is
  // released before decoding, so two threads may decode the same text, each to the same result.
  if (auto kept = last.lock(); *kept && (*kept)->text == *text) return (*kept)->reading;
  SettingsReading reading;
  if (auto settings = decode_settings(*text)) {
    reading.settings = std::move(*settings);
  } else {
    reading = {.unreadable = settings.error(), .stored_text = *text};
  }
  *last.lock() = Decoded{*text, reading};
  return reading;
}

void SettingsStore::set(const Settings& settings) { write_key(db_, settings_key, encode_settings(settings)); }

bool SettingsStore::reset_unreadable() {
  // Uses read(), as get() would throw on the very row to be reset.
  if (!read().unreadable) return false;
  set({});
  return true;
}

std::optional<std::string> SettingsStore::get_override(std::string_view key) const { return read_key(db_, key); }

void SettingsStore::set_override(std::string_view key, std::string_view value) { write_key(db_, key, value); }

std::map<std::string, std::string> SettingsStore::overrides() const {
  return in_context("list settings", [&] {
    std::map<std::string, std::string> values;
    for (auto row = db_.query("SELECT key, value FROM settings WHERE key <> ?1", settings_key); row.step();) {
      values.emplace(row.text(0), row.text(1));
    }
    return values;
  });
}

}  // namespace qlm_store
