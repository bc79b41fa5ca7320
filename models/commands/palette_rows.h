// What the command palette offers: rows in groups, and what each row does. Plain values; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/chrome/settings_search.h"
#include "models/commands/keymap.h"

namespace qlm::Palette {

enum class Scope : std::uint8_t { all, playlist, songs, scripture };
inline constexpr int scopeCount = 4;

// Held with Return or a click.
enum class Modifier : std::uint8_t { none, shift, command };

// Selects the item in the service list; nothing goes on air.
struct GoToCue {
  int itemIndex = 0;
};
struct OpenSong {
  std::uint64_t song = 0;
};
struct AddSong {
  std::uint64_t song = 0;
};
struct FireScripture {
  pb::ScriptureRef reference;
};
struct PreviewScripture {
  QString label;
  QString text;
};
struct AddScripture {
  pb::ScriptureRef reference;
};
struct OpenSettings {
  SettingsSearchRow entry;
};
struct StageMessage {};
struct RescanLibrary {};
struct OpenThemes {};
// Opens the assistant drawer.
struct OpenAssistant {};

using Action = std::variant<QlmCommand, GoToCue, OpenSong, AddSong, FireScripture, PreviewScripture,
                            AddScripture, OpenSettings, StageMessage, RescanLibrary, OpenThemes, OpenAssistant>;

struct Row {
  // Begins with its kind: "cmd:", "local:", "setting:", "verse:", "cue:" or "song:".
  QString id;
  QString name;
  QString detail;
  Action action;
  // Shown by the preview column in place of the detail.
  QString previewLine;

  // Such a row changes the outputs the moment it is chosen. Null for any other.
  [[nodiscard]] const QlmCommand* command() const { return std::get_if<QlmCommand>(&action); }
  // Null unless the row is a setting.
  [[nodiscard]] const SettingsSearchRow* setting() const {
    const auto* open = std::get_if<OpenSettings>(&action);
    return open ? &open->entry : nullptr;
  }
};

struct Group {
  QString label;
  std::vector<Row> rows;
  // Its rows are tiles, side by side.
  bool isStrip = false;
  // Stands in for the rows when there are none.
  QString note;
};

}  // namespace qlm::Palette
