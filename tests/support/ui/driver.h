// Works the application's windows as an operator would, finding controls and painted rows by their
// element identifiers. Input enters Qt where the window system's does, so focus, hover, popovers
// and the key router all take part. Main thread only.
//
//   UiDriver ui;
//   ui.show(libraryPane(model));
//   ui.click("library-search").type("grace").press(Qt::Key_Return);
//   EXPECT_TRUE(ui.waitForText("library-count", "1 song"));
//
// An action waits for its control to appear, and throws, naming what is on screen, if it never does.
#pragma once

#include <QImage>
#include <QKeyCombination>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "tests/support/elements/element_tree.h"
#include "tests/support/qt_test.h"

namespace qlm_test {

class UiDriver {
 public:
  // Installs the kit and turns motion off.
  UiDriver();
  ~UiDriver();

  // Shows a view in a window of its own, which ends with the driver: declare the driver after the
  // models that its views read.
  QWidget* show(QWidget* view, QSize size = {900, 640});
  // Brings a window that something else made to the front and waits until it has the keyboard.
  void activate(QWidget* window);

  UiDriver& click(const Target& target, Qt::KeyboardModifiers modifiers = {});
  UiDriver& doubleClick(const Target& target);
  UiDriver& rightClick(const Target& target);
  UiDriver& hover(const Target& target);
  UiDriver& scroll(const Target& target, int notchesDown);
  UiDriver& drag(const Target& from, const Target& to);
  UiDriver& dragBy(const Target& from, QPoint distance);
  // The steps of a drag, to look at what shows on the way.
  UiDriver& mouseDown(const Target& target);
  UiDriver& mouseUp();
  // As from a file manager. Answers whether the drop was taken.
  bool dropFiles(const Target& target, const QStringList& paths);

  // These go to whatever has the keyboard.
  UiDriver& type(const QString& text);
  UiDriver& press(QKeyCombination key);
  // Clicks a field and types over what it holds.
  UiDriver& fill(const Target& field, const QString& text);
  // Answers the open file dialog.
  UiDriver& chooseFile(const QString& path);

  // Each of these first lets pending refreshes and layouts run. The first three do not wait.
  [[nodiscard]] bool exists(const Target& target);
  [[nodiscard]] int count(const Target& target);
  [[nodiscard]] QStringList identifiers(const QString& prefix = {});
  // What a field holds, or else the label, or else all the texts inside joined by ", ".
  [[nodiscard]] QString text(const Target& target);
  [[nodiscard]] QString value(const Target& target);
  [[nodiscard]] bool isEnabled(const Target& target);
  [[nodiscard]] bool isSelected(const Target& target);
  [[nodiscard]] bool hasKeyboard(const Target& target);
  // In its window's coordinates.
  [[nodiscard]] QRect rect(const Target& target);
  [[nodiscard]] QWidget* widget(const Target& target);

  // Runs the event loop until the condition holds; false if it never does.
  [[nodiscard]] bool waitUntil(const std::function<bool()>& condition);
  [[nodiscard]] bool waitFor(const Target& target);
  [[nodiscard]] bool waitForGone(const Target& target);
  [[nodiscard]] bool waitForText(const Target& target, const QString& expected);
  // Runs what is pending, without waiting for anything.
  void settle();

  // The window as it looks. With $QLM_SCREENSHOTS set to a folder it is also saved there as NAME.png.
  QImage screenshot(const QString& name);

 private:
  [[nodiscard]] std::vector<QAccessibleInterface*> matches(const Target& target);
  QAccessibleInterface* require(const Target& target);
  void moveTo(const Target& target);
  void movePointer(QPoint point);
  UiDriver& glideTo(QPoint point);
  [[nodiscard]] QWidget* currentWindow() const;

  std::vector<QPointer<QWidget>> ownWindows_;
  QPointer<QWidget> window_;
  QPoint pointer_;
  bool isButtonDown_ = false;
};

}  // namespace qlm_test
