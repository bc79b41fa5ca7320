/*
 * Decides what a key press does and sends the live commands to the engine. resolve offers a press
 * to the Escape and editor hooks, looks up its binding and passes the command to perform, which
 * sends a request or calls a window hook. The toggles depend on mirror_: requestFor reads it to
 * work out the new state, noteAccepted flips it once the engine agrees, and apply corrects it from
 * the engine's events, which arrive only after start.
 */
#include "models/commands/key_router.h"

#include <algorithm>

namespace qlm {
namespace {

bool repeatsWhileHeld(QlmCommand command) {
  using enum QlmCommand;
  return command == next || command == previous || command == nextItem || command == previousItem;
}

// Tests whether an argument is present, not its value, so slide 1, whose argument is 0, counts
// too.
bool takesASlide(const QlmKeyBinding& binding) {
  return repeatsWhileHeld(binding.command) || binding.argument;
}

const QlmKeyBinding* consoleBinding(QlmKeyChord chord) {
  const QlmKeyBinding* live = QlmKeymap::binding(chord, QlmKeyContext::live);
  return live ? live : QlmKeymap::binding(chord, QlmKeyContext::global);
}

// Answers true even with no hook set, so the command counts as consumed; offer lets an unset or
// declining hook pass the key on.
bool tell(const std::function<void()>& hook) {
  if (hook) hook();
  return true;
}

bool offer(const std::function<bool()>& hook) { return hook && hook(); }

}  // namespace

void KeyRouter::start() {
  if (subscription_.isConnected()) return;
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) {
    if (event.has_live_state_changed()) apply(event.live_state_changed());
  });
}

KeyRouter::Take KeyRouter::takeChord(QlmKeyChord pressed) {
  using enum QlmKeyModifiers;
  // A chord bound as it stands wins over reading its modifiers as a style.
  if (consoleBinding(pressed) || !pressed.has(shift | alt) || pressed.has(control | meta)) return {pressed};
  const QlmKeyChord bare{pressed.key};
  const QlmKeyBinding* binding = QlmKeymap::binding(bare, QlmKeyContext::live);
  if (!binding || !takesASlide(*binding)) return {pressed};
  // Shift+Right becomes Right with a slow take and Alt+3 becomes 3 with a cut; with both held, Alt
  // wins.
  return {bare, pressed.has(alt) ? pb::TAKE_STYLE_CUT : pb::TAKE_STYLE_SLOW};
}

bool KeyRouter::resolve(const Press& press) {
  if (press.chord == QlmKeyChord{QlmKey::escape}) {
    // An Escape held a moment too long must not go on to clear the screens, nor close a second thing.
    if (press.isARepeat && !press.textHasKeyboard) return true;
    if (offer(onEscape)) return true;
  }
  if (onEditorKey && onEditorKey(press.chord, press.isARepeat)) return true;

  // While text has the keyboard the modifiers stay in the chord and the live keys are not looked
  // up, so typing a b does not black the screens.
  const Take take = press.textHasKeyboard ? Take{press.chord} : takeChord(press.chord);
  const QlmKeyBinding* binding = press.textHasKeyboard ? QlmKeymap::binding(take.chord, QlmKeyContext::global)
                                                       : consoleBinding(take.chord);
  if (!binding) return false;
  // Consumed without acting, so that holding B does not flip black on and off.
  if (press.isARepeat && !repeatsWhileHeld(binding->command)) return true;
  return perform(binding->command, take.style);
}

bool KeyRouter::perform(QlmCommand command, pb::TakeStyle take) {
  const QlmKeyBinding& binding = QlmKeymap::binding(command);
  if (binding.context != QlmKeyContext::live) return performInWindow(command);
  // The request is built from the mirror before noteAccepted flips it; a refused toggle leaves the
  // mirror alone.
  if (core_.callFoldingRefusal(requestFor(binding, take), onRefusal)) noteAccepted(command);
  return true;
}

bool KeyRouter::performInWindow(QlmCommand command) const {
  using enum QlmCommand;
  switch (command) {
    case searchFocus: return tell(onSearchFocus);
    case commandBarFocus: return tell(onCommandBarFocus);
    case outputsDrawer: return tell(onOutputsDrawer);
    case previewRole: return tell(onPreviewRole);
    case switchPlaylist: return tell(onSwitchPlaylist);
    case newPlaylist: return tell(onNewPlaylist);
    case allKeys: return tell(onAllKeys);
    case addToPlaylist: return offer(onAddToPlaylist);
    case details: return offer(onDetails);
    default: return true;
  }
}

pb::Request KeyRouter::requestFor(const QlmKeyBinding& binding, pb::TakeStyle take) const {
  pb::Request request;
  if (binding.argument) {
    pb::GoToRequest& goTo = *request.mutable_go_to();
    goTo.set_item_index(mirror_.currentItemIndex);
    goTo.set_slide_index(static_cast<std::uint32_t>(*binding.argument));
    goTo.set_take(take);
    return request;
  }
  using enum QlmCommand;
  switch (binding.command) {
    case next: request.mutable_next()->set_take(take); break;
    case previous: request.mutable_previous()->set_take(take); break;
    case nextItem: request.mutable_next_item()->set_take(take); break;
    case previousItem: request.mutable_previous_item()->set_take(take); break;
    // Toggles send the state wanted, not a flip: with blanked false in the mirror, the request
    // says true.
    case blank: request.mutable_blank()->set_blanked(!mirror_.blanked); break;
    case logo: request.mutable_logo()->set_logo_shown(!mirror_.logoShown); break;
    case freeze: request.mutable_freeze()->set_frozen(!mirror_.frozen); break;
    case clearAll: request.mutable_clear_all(); break;
    case clearLayerSlide: request.mutable_clear_layer()->set_kind(pb::LAYER_KIND_SLIDE); break;
    case clearLayerBackground: request.mutable_clear_layer()->set_kind(pb::LAYER_KIND_BACKGROUND); break;
    case clearLayerProp: request.mutable_clear_layer()->set_kind(pb::LAYER_KIND_PROP); break;
    case announcementStop: request.mutable_announcement_stop(); break;
    default: break;
  }
  return request;
}

void KeyRouter::noteAccepted(QlmCommand command) {
  const auto flip = [this](bool& flag) {
    flag = !flag;
    mirror_.pendingSnapshotSeq = mirror_.lastAcceptedSnapshotSeq;
  };
  switch (command) {
    case QlmCommand::blank: flip(mirror_.blanked); break;
    case QlmCommand::logo: flip(mirror_.logoShown); break;
    case QlmCommand::freeze: flip(mirror_.frozen); break;
    case QlmCommand::announcementStop: tell(onAnnouncementStopped); break;
    default: break;
  }
}

void KeyRouter::apply(const pb::LiveStateChanged& state) {
  // Taken even from an event that is then skipped, since go-to requests need the current item and
  // no toggle here sets it.
  if (state.has_item_index()) mirror_.currentItemIndex = state.item_index();
  // After a toggle at snapshot 41, an event numbered 41 or lower is dropped; 42 ends the wait, and
  // the flags of its slide layer replace the believed ones.
  if (mirror_.pendingSnapshotSeq && *mirror_.pendingSnapshotSeq >= state.snapshot_seq()) return;
  mirror_.pendingSnapshotSeq.reset();
  mirror_.lastAcceptedSnapshotSeq = state.snapshot_seq();

  const auto slide = std::ranges::find_if(
      state.layers(), [](const auto& layer) { return layer.kind() == pb::LAYER_KIND_SLIDE; });
  // Without a slide layer the flags keep their last values.
  if (slide == state.layers().end()) return;
  mirror_.blanked = slide->blanked();
  mirror_.logoShown = slide->logo_shown();
  mirror_.frozen = slide->frozen();
}

}  // namespace qlm
