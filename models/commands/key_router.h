// Turns chords into commands and runs them: a live command is one request to the engine, and a global
// one is handed to the window through a hook. Buttons and palette rows run commands here too, so a click
// and a key always do the same. The keyboard surface owns it. Main thread only.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>

#include "models/client/core_client.h"
#include "models/commands/keymap.h"

namespace qlm {

class KeyRouter : public QObject {
 public:
  struct Press {
    QlmKeyChord chord;
    bool isARepeat = false;
    // Leaves the live keys to the text; global ones still apply.
    bool textHasKeyboard = false;
  };

  struct Take {
    QlmKeyChord chord;
    pb::TakeStyle style = pb::TAKE_STYLE_UNSPECIFIED;
  };

  explicit KeyRouter(CoreClient& core) : core_(core) {}

  RefusalHandler onRefusal;
  std::function<void()> onCommandBarFocus;
  std::function<void()> onOutputsDrawer;
  std::function<void()> onPreviewRole;
  std::function<void()> onSwitchPlaylist;
  std::function<void()> onNewPlaylist;
  std::function<void()> onAllKeys;
  std::function<void()> onSearchFocus;
  std::function<void()> onAnnouncementStopped;
  // These answer whether they took the key; if not, it goes on.
  std::function<bool()> onAddToPlaylist;
  std::function<bool()> onDetails;
  // Asked before anything else, so that Escape closes what is open rather than clearing the screens.
  std::function<bool()> onEscape;
  // Asked before the key map, for an editor that has keys of its own.
  std::function<bool(QlmKeyChord chord, bool isARepeat)> onEditorKey;

  void start();
  void stop() { subscription_.disconnect(); }

  // Both answer whether the key or command was consumed, even if the engine then refused it.
  bool resolve(const Press& press);
  bool perform(QlmCommand command, pb::TakeStyle take = pb::TAKE_STYLE_UNSPECIFIED);

  // Shift (slow) and Alt (cut) on a key that takes a slide are no part of its chord.
  [[nodiscard]] static Take takeChord(QlmKeyChord pressed);

 private:
  // What the toggles toggle. An accepted toggle is believed at once, ahead of the engine's event.
  struct Mirror {
    std::uint32_t currentItemIndex = 0;
    bool blanked = false;
    bool logoShown = false;
    bool frozen = false;
    std::uint64_t lastAcceptedSnapshotSeq = 0;
    // Events up to this one were on their way before the last toggle and must not undo it.
    std::optional<std::uint64_t> pendingSnapshotSeq;
  };

  bool performInWindow(QlmCommand command) const;
  [[nodiscard]] pb::Request requestFor(const QlmKeyBinding& binding, pb::TakeStyle take) const;
  void noteAccepted(QlmCommand command);
  void apply(const pb::LiveStateChanged& state);

  CoreClient& core_;
  Connection subscription_;
  Mirror mirror_;
};

}  // namespace qlm
