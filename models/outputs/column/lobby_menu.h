// The menu of the lobby band, which chooses, steps and stops the lobby's loop. Pure.
#pragma once

#include <vector>

#include "models/live/playlists/playlist_catalogue.h"

namespace qlm {

enum class LobbyAction : std::uint8_t { nominate, next, stop, note };

struct LobbyMenuEntry {
  QString title;
  LobbyAction action = LobbyAction::note;
  // The one to nominate.
  std::uint64_t playlist = 0;
  bool isChecked = false;
  bool ruleAbove = false;
  bool operator==(const LobbyMenuEntry&) const = default;
};

inline const QString lobbyNominationNote = "The lobby loop is not remembered after a restart yet.";
inline const QString lobbyTooltip =
    "The Lobby screen. Choose a playlist to run as the lobby loop — it then plays by itself. " + lobbyNominationNote;

// `running` is the playlist that loops now, or zero.
[[nodiscard]] std::vector<LobbyMenuEntry> lobbyMenu(const std::vector<PlaylistSummary>& playlists, std::uint64_t running);

}  // namespace qlm
