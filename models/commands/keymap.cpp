/*
 * Holds the one table that ties each command to its keys, its context and the words shown for it,
 * and answers lookups in it. makeBindings writes the table, all builds it on first use and keeps
 * it, and the other functions read it through all. A command is found by its position and a chord
 * by a scan within one context, so both the order of the rows and the context of each row carry
 * meaning.
 */
#include "models/commands/keymap.h"

#include <algorithm>
#include <utility>

#include "platform/strings.h"

namespace qlm::QlmKeymap {
namespace {

// Builds the row for one digit key. number counts from 1 as the operator sees it, while the
// argument counts from 0 and goes into the request unchanged: 3 gives the command two after
// goToSlide1, the key two after digit1, the label "Go to slide 3" and the argument 2. This needs
// the nine commands, and the nine digit keys, to be consecutive in their enums.
QlmKeyBinding goToSlide(int number) {
  const int index = number - 1;
  return {.command = QlmCommand(std::to_underlying(QlmCommand::goToSlide1) + index),
          .identifier = qformat("GoToSlide{}", number),
          .context = QlmKeyContext::live,
          .chords = {{QlmKey(std::to_underlying(QlmKey::digit1) + index)}},
          .label = qformat("Go to slide {}", number),
          .help = qformat("Jump to slide {} of the current item.", number),
          .argument = index};
}

std::vector<QlmKeyBinding> makeBindings() {
  using enum QlmCommand;
  using enum QlmKeyContext;
  using enum QlmKeyModifiers;
  // The first chord of a row is the one that caption shows, so the order within a row matters too,
  // and no row may be without a chord.
  return {
      {next,
       "Next",
       live,
       {{QlmKey::arrowRight}, {QlmKey::space}, {QlmKey::pageDown}},
       "Next",
       "Advance one slide, moving to the next item at the end of the current one."},
      {previous,
       "Previous",
       live,
       {{QlmKey::arrowLeft}, {QlmKey::pageUp}},
       "Previous",
       "Step back one slide, moving to the previous item at the start of the current one."},
      {nextItem,
       "NextItem",
       live,
       {{QlmKey::arrowDown}},
       "Next item",
       "Jump to the first slide of the next playlist item."},
      {previousItem,
       "PreviousItem",
       live,
       {{QlmKey::arrowUp}},
       "Previous item",
       "Jump to the first slide of the previous playlist item."},
      goToSlide(1),
      goToSlide(2),
      goToSlide(3),
      goToSlide(4),
      goToSlide(5),
      goToSlide(6),
      goToSlide(7),
      goToSlide(8),
      goToSlide(9),
      {blank, "Blank", live, {{QlmKey::keyB}}, "Black", "Toggle black on every audience-routed layer."},
      {logo, "Logo", live, {{QlmKey::keyL}}, "Cover", "Toggle the cover over the audience output."},
      {freeze,
       "Freeze",
       live,
       {{QlmKey::keyF}},
       "Freeze",
       "Toggle holding the current frame on every output."},
      {clearAll, "ClearAll", live, {{QlmKey::escape}}, "Clear all", "Clear every layer at once."},
      {clearLayerSlide,
       "ClearLayerSlide",
       live,
       {{QlmKey::f1}},
       "Clear slide layer",
       "Clear the slide layer, leaving the background in place."},
      {clearLayerBackground,
       "ClearLayerBackground",
       live,
       {{QlmKey::f2}},
       "Clear background layer",
       "Clear the background layer."},
      {clearLayerProp,
       "ClearLayerProp",
       live,
       {{QlmKey::f3}},
       "Clear overlay",
       "Removes the lower third or overlay. The slide underneath stays."},
      {announcementStop,
       "AnnouncementStop",
       live,
       {{QlmKey::keyA}},
       "Stop announcements",
       "Clear the announcement layer and cancel its auto-advance."},
      {searchFocus,
       "SearchFocus",
       global,
       {{QlmKey::keyF, meta}},
       "Search",
       "Move focus to the search field of the workspace on screen."},
      {commandBarFocus,
       "CommandBarFocus",
       global,
       {{QlmKey::keyK, meta}},
       "Command bar",
       "Move focus to the command bar in the title bar."},
      {outputsDrawer,
       "OutputsDrawer",
       global,
       {{QlmKey::keyO, shift | meta}},
       "Outputs",
       "Open or close the outputs drawer."},
      {previewRole,
       "PreviewRole",
       global,
       {{QlmKey::keyP, shift | meta}},
       "Audience / Stage",
       "In the editor, switch the preview between the audience picture and the stage screen's."},
      {switchPlaylist,
       "SwitchPlaylist",
       global,
       {{QlmKey::keyO, meta}},
       "Switch playlist",
       "Open the playlist switcher to find, pick or create a playlist."},
      {newPlaylist,
       "NewPlaylist",
       global,
       {{QlmKey::keyN, alt | meta}},
       "New playlist",
       "Create an undated playlist and name it."},
      {addToPlaylist,
       "AddToPlaylist",
       global,
       {{QlmKey::keyA, shift | meta}},
       "Add to the playlist",
       "Open the playlist's + Add menu."},
      {details,
       "Details",
       global,
       {{QlmKey::keyI, meta}},
       "Details",
       "In the song editor, show or hide the details under the title."},
      {allKeys, "AllKeys", global, {{QlmKey::slash, meta}}, "All keys", "Show every key and what it does."},
      {bold,
       "Bold",
       words,
       {{QlmKey::keyB, meta}},
       "Bold",
       "In the words box, make the selected words bold, or not."},
      {italic,
       "Italic",
       words,
       {{QlmKey::keyI, meta}},
       "Italic",
       "In the words box, make the selected words italic, or not."},
      {underline,
       "Underline",
       words,
       {{QlmKey::keyU, meta}},
       "Underline",
       "In the words box, underline the selected words, or not."},
      {strikethrough,
       "Strikethrough",
       words,
       {{QlmKey::keyX, shift | meta}},
       "Strikethrough",
       "In the words box, strike through the selected words, or not."},
      {clearFormatting,
       "ClearFormatting",
       words,
       {{QlmKey::space, meta}},
       "Clear formatting",
       "In the words box, take every style off the selected words."},
      {formatBarFocus,
       "FormatBarFocus",
       words,
       {{QlmKey::f10, alt}},
       "Focus the format bar",
       "In the words box, move the keyboard to the selection's format bar."},
      {bringForward,
       "BringForward",
       stage,
       {{QlmKey::bracketRight, meta}},
       "Bring forward",
       "On the stage, bring the selected box forward one place."},
      {sendBackward,
       "SendBackward",
       stage,
       {{QlmKey::bracketLeft, meta}},
       "Send backward",
       "On the stage, send the selected box back one place."},
      {bringToFront,
       "BringToFront",
       stage,
       {{QlmKey::bracketRight, alt | meta}},
       "Bring to front",
       "On the stage, bring the selected box in front of every other."},
      {sendToBack,
       "SendToBack",
       stage,
       {{QlmKey::bracketLeft, alt | meta}},
       "Send to back",
       "On the stage, send the selected box behind every other, over the background."},
  };
}

}  // namespace

// Built on the first call and never changed after that, so the references and pointers that the
// lookups hand out stay valid while the program runs.
std::span<const QlmKeyBinding> all() {
  static const std::vector<QlmKeyBinding> bindings = makeBindings();
  return bindings;
}

// Uses the command's numeric value as the row number, unchecked. Each command must therefore stand
// in the table at its place in the enum: next is row 0 and goToSlide1 is row 4, so their values
// must be 0 and 4. A row inserted out of step would give every later command its neighbour's keys
// and texts.
const QlmKeyBinding& binding(QlmCommand command) { return all()[std::to_underlying(command)]; }

// Compares the whole chord, modifiers included: bare F finds Freeze in live, and Meta+F finds
// Search in global. Modifiers that only choose a take style must be stripped first, as
// KeyRouter::takeChord does. Null when the context has no such chord.
const QlmKeyBinding* binding(QlmKeyChord chord, QlmKeyContext context) {
  for (const QlmKeyBinding& candidate : all()) {
    if (candidate.context == context && std::ranges::count(candidate.chords, chord) > 0) return &candidate;
  }
  return nullptr;
}

QString caption(QlmCommand command) { return chordCaption(binding(command).chords.front()); }

// Lists the chords in table order, so next gives the captions of the right arrow, Space and Page
// Down, separated by commas.
QString captions(QlmCommand command) {
  QStringList captions;
  for (const QlmKeyChord chord : binding(command).chords) captions << chordCaption(chord);
  return captions.join(", ");
}

}  // namespace qlm::QlmKeymap
