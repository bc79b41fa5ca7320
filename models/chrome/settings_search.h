// The settings drawer's panes, and the rows through which the palette finds a single setting.
// Plain values; any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace qlm {

enum class SettingsPane : std::uint8_t { listen, phones, churchSync, updates, assistant };

[[nodiscard]] QString idOf(SettingsPane pane);
[[nodiscard]] QString titleOf(SettingsPane pane);

// What the drawer's sidebar shows beside a pane.
struct SettingsBadge {
  enum class Kind : std::uint8_t { none, count, attention, waiting };

  Kind kind = Kind::none;
  int count = 0;

  bool operator==(const SettingsBadge&) const = default;
};

struct SettingsBadges {
  int pairingAsks = 0;
  bool churchSyncIsUnreachable = false;
  bool updateIsWaiting = false;

  [[nodiscard]] SettingsBadge badge(SettingsPane pane) const;
  bool operator==(const SettingsBadges&) const = default;
};

struct SettingsSearchRow {
  QString id;
  QString name;
  SettingsPane pane = SettingsPane::listen;
  // The identifier of the control that the row leads to.
  QString target;
  QString value;
  // Set for a switch only.
  std::optional<bool> isOn;
  // Further words that find it.
  QStringList words;

  [[nodiscard]] QString path() const { return "Settings › " + titleOf(pane); }
  [[nodiscard]] QString shownValue() const { return !isOn ? value : *isOn ? "On" : "Off"; }
  [[nodiscard]] bool nameStartsWith(const QString& query) const;
  // The name begins with the query, or each of the query's words begins one of the row's.
  [[nodiscard]] bool matches(const QString& query) const;

  bool operator==(const SettingsSearchRow&) const = default;
};

// What came of flipping a switch from the settings search.
struct SettingsFlip {
  enum class Kind : std::uint8_t { flipped, refused, notHere };

  Kind kind = Kind::notHere;
  QString reason;

  bool operator==(const SettingsFlip&) const = default;
};

inline constexpr const char* didNotChangeText = "Didn't change";

}  // namespace qlm
