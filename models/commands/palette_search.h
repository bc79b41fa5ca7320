// Turns what was typed in the command palette into groups of rows. Main thread only.
#pragma once

#include <functional>

#include "models/commands/palette_rows.h"

namespace qlm::Palette {

struct Cue {
  QString title;
  QString meta;
  int itemIndex = 0;
};

struct SongHit {
  std::uint64_t id = 0;
  QString title;
  QString detail;
};

struct VerseHit {
  QString label;
  QString text;
  pb::ScriptureRef reference;
};

struct Passage {
  pb::ScriptureRef reference;
  // "John 3"; empty when unknown.
  QString title;
  // None when the passage is not installed.
  std::vector<VerseHit> verses;
};

// A settings model whose entries can be found.
struct SettingsSource {
  std::function<std::vector<SettingsSearchRow>()> rows;
  // Flips a switch; answers the words of a refusal.
  std::function<std::optional<QString>(const QString& id)> flip;
};

// Where the rows come from. Each is asked at most once a keystroke; an unset one offers nothing.
inline constexpr auto assistantRowId = "local:assistant";

struct Sources {
  std::function<std::vector<Cue>()> cues;
  std::function<QString()> playlistName;
  std::function<std::vector<SongHit>(const QString& query)> songs;
  std::function<std::vector<SongHit>()> browseSongs;
  // Nothing when the query is not a reference.
  std::function<std::optional<Passage>(const QString& query)> scripture;
  std::function<bool()> isRescanning;
  std::vector<SettingsSource> settings;
};

// The query is trimmed and not empty.
[[nodiscard]] std::vector<Group> search(const Sources& sources, const QString& query, Scope scope);
// What a scope offers before anything is typed.
[[nodiscard]] std::vector<Group> browse(const Sources& sources, Scope scope, const std::vector<Row>& recents);

}  // namespace qlm::Palette
