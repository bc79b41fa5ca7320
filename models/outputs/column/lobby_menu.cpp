/*
 * Builds the whole menu anew at each call: an entry per playlist, or a note in their place when
 * there are none, and after them the fixed entries for stepping, stopping and the closing note.
 */
#include "models/outputs/column/lobby_menu.h"

#include "models/commands/keymap.h"

namespace qlm {

std::vector<LobbyMenuEntry> lobbyMenu(const std::vector<PlaylistSummary>& playlists, std::uint64_t running) {
  using enum LobbyAction;
  std::vector<LobbyMenuEntry> entries;
  for (const auto& playlist : playlists) {
    // A `running` of zero checks no entry, as long as no playlist has zero for its id.
    entries.push_back({playlist.name, nominate, playlist.playlist, playlist.playlist == running});
  }
  if (playlists.empty()) entries.push_back({"No playlists in the library", note});
  const QString stopCaption = QlmKeymap::binding(QlmCommand::announcementStop).label + "  " +
                              QlmKeymap::caption(QlmCommand::announcementStop);
  entries.insert(entries.end(), {{.title = "Next announcement", .action = next, .ruleAbove = true},
                                 {.title = stopCaption, .action = stop},
                                 {.title = lobbyNominationNote, .action = note, .ruleAbove = true}});
  return entries;
}

}  // namespace qlm
