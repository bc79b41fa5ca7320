// Works the real program as an operator would: controls are found by their element identifiers, as
// with UiDriver, but every click and key goes through the X server. Main thread only.
//
//   RunningProgram program(home);
//   RemoteDriver ui(program);
//   ui.click("console-go-live").press("space");
//   EXPECT_TRUE(ui.waitForText("wall-pill-state", "LIVE"));
//
// An action waits for its control to appear, and throws, naming what is on screen, if it never does.
#pragma once

#include <QImage>
#include <functional>
#include <optional>

#include "tests/support/app/running_program.h"
#include "tests/support/elements/element_tree.h"
#include "tests/support/screenshots.h"

namespace qlm_test {

struct RemoteElement {
  QRect rect;  // On the desktop.
  // What a field holds, or else the label, or else all the texts inside joined by ", ".
  QString text;
  QString value;
  bool isEnabled = false;
  bool isSelected = false;
  bool hasKeyboard = false;
};

class RemoteDriver {
 public:
  // Waits until the program's window has the keyboard.
  explicit RemoteDriver(RunningProgram& program);

  RemoteDriver& hover(const Target& target);
  RemoteDriver& click(const Target& target);
  RemoteDriver& doubleClick(const Target& target);
  RemoteDriver& rightClick(const Target& target);

  // These go to whatever has the keyboard. Keys are in xdotool's words: "ctrl+k", "Return".
  RemoteDriver& press(const QString& keys);
  RemoteDriver& type(const QString& text);
  RemoteDriver& paste(const QString& text);
  // Clicks a field and types over what it holds.
  RemoteDriver& fill(const Target& field, const QString& text);
  // Answers the open file dialog.
  RemoteDriver& chooseFile(const QString& path);
  // Presses the console's Go live and waits until the take has come back. The wall's pill reads
  // "LIVE" as soon as the playlist is on the wall, before its item is taken, so the column's
  // Now row, which names what is up, is what says that the take has landed. False if it never does.
  [[nodiscard]] bool goLive();

  // These two do not wait.
  [[nodiscard]] std::optional<RemoteElement> find(const Target& target);
  [[nodiscard]] QStringList identifiers();
  [[nodiscard]] RemoteElement element(const Target& target);

  // False if it never happens.
  [[nodiscard]] bool waitFor(const Target& target);
  [[nodiscard]] bool waitForGone(const Target& target);
  [[nodiscard]] bool waitForText(const Target& target, const QString& expected);
  [[nodiscard]] bool waitForTextContaining(const Target& target, const QString& part);

  // Both screens as they look. With $QLM_SCREENSHOTS set to a folder it is also saved there as NAME.png.
  QImage screenshot(const QString& name);

 private:
  // With `aim`, the presses that follow must land on the target (see probe.cpp).
  [[nodiscard]] std::optional<RemoteElement> ask(const Target& target, bool reveal, bool aim);
  // Brings the pointer over the target once it has stopped moving.
  void approach(const Target& target, bool aim);
  RemoteDriver& clickOn(const Target& target, const QStringList& buttons);
  [[nodiscard]] bool waitUntil(const Target& target, const std::function<bool(const RemoteElement&)>& holds);
  [[noreturn]] void giveUp(const Target& target, const QString& why);
  RemoteDriver& send(const QStringList& input);

  RunningProgram& program_;
};

}  // namespace qlm_test
