// What the editor's navigator decides in place of the console while it has the dock. An action that
// is not set leaves the deck to behave as in the console. Main thread only.
#pragma once

#include <QStringList>
#include <functional>
#include <map>
#include <optional>

#include "core/qlm-proto/messages.h"
#include "models/library/library_kind.h"

namespace qlm {

struct MediaRow;

struct DeckHostActions {
  bool verseDrivesPreview = true;
  // Whether a picked show opens on its slides, and a selected song on its sections.
  bool listsShowSlides = true;

  std::function<void(const MediaRow&)> pickMedia;
  // Each "commit" is a double click or Return, which in the console goes on air.
  std::function<void(const MediaRow&)> commitMedia;
  // Also makes the media deck offer its import tile.
  std::function<void(const QStringList& paths)> importFiles;

  std::function<void()> commitVerses;
  std::function<void(const pb::ScriptureRef&)> commitHit;
  std::function<void()> scriptureReturn;
  std::function<void()> addSelection;

  std::function<void(std::optional<std::uint64_t> show)> pickShow;
  std::function<void(std::uint64_t show)> commitShow;

  // The new-item button of these decks.
  std::map<LibraryKind, std::function<void()>> newItem;
};

}  // namespace qlm
