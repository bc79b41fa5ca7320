/*
 * Checks the conversions that adapt the shell to this platform, from Mac wording and key events to
 * stored preferences. Each test feeds plain values in and needs no window.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTemporaryDir>

#include "platform/desktop/preferences.h"
#include "platform/key_chord.h"
#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {
namespace {

TEST(Wording, GivesTheLocalFormOfPlatformWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"Show in Finder", "Show in Folder"},
      {"Stop Using This Mac's Screen", "Stop Using This Computer's Screen"},
      {"Can't play on this Mac", "Can't play on this computer"},
      {"Audience (⇧⌘P)", "Audience (Ctrl+Shift+P)"},
      {"a frame, ⇧ a second", "a frame, Shift a second"},
      {"⌘⌫", "Ctrl+Backspace"},
      {"Console", "Console"},
  };
  for (const auto& [written, here] : cases) EXPECT_EQ(utf8(worded(written)), here);
}

TEST(KeyChord, FollowsKeyPositionsAndIgnoresTheKeypad) {
  // The event carries the X that a Dvorak layout types at this position; the scan code wins, so
  // the chord is B. Events without a scan code, as below, go by their Qt key.
  constexpr quint32 positionOfB = 56;
  const QKeyEvent dvorak(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier, positionOfB, 0, 0);
  EXPECT_EQ(chordOf(dvorak), (QlmKeyChord{QlmKey::keyB, QlmKeyModifiers::meta}));
  EXPECT_EQ(chordOf(QKeyEvent(QEvent::KeyPress, Qt::Key_1, {})), QlmKeyChord{QlmKey::digit1});
  EXPECT_FALSE(chordOf(QKeyEvent(QEvent::KeyPress, Qt::Key_1, Qt::KeypadModifier)));
  EXPECT_FALSE(chordOf(QKeyEvent(QEvent::KeyPress, Qt::Key_F13, {})));
}

TEST(KeyChord, Captions) {
  using enum QlmKeyModifiers;
  EXPECT_EQ(utf8(chordCaption({QlmKey::keyO, shift | meta})), "Ctrl+Shift+O");
  EXPECT_EQ(utf8(chordCaption({QlmKey::arrowRight, none})), "→");
}

TEST(Preferences, SurviveARestartWithTheirTypes) {
  const QTemporaryDir folder;
  // The `new` folder does not exist yet, so saving has to create it.
  const auto file = folder.filePath("new/preferences.json");
  {
    Preferences preferences(file);
    preferences.set("width", 451.5);
    preferences.set("name", "12");
    preferences.set("gone", true);
    preferences.remove("gone");
  }
  // The block above has destroyed the first object, so these values come from the file. The string
  // "12" must stay a string and not read as a number.
  const Preferences reopened(file);
  EXPECT_EQ(reopened.number("width"), 451.5);
  EXPECT_EQ(reopened.number("name"), std::nullopt);
  EXPECT_EQ(reopened.flag("gone"), std::nullopt);
}

}  // namespace
}  // namespace qlm
