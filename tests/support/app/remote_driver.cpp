/*
 * Works a running program from outside: questions about its controls go through
 * RunningProgram::ask, while pointer and keyboard input goes through xdotool. Waits repeat a
 * question until it holds or time runs out; those that answer a bool leave failure to the caller,
 * while actions end in giveUp, which throws. A click first waits for its control to lie still
 * under the pointer, then asks whether the press landed. Keys go to whatever has the keyboard, so
 * the order of focus, typing and closing matters.
 */
#include "tests/support/app/remote_driver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPixmap>
#include <QScreen>
#include <utility>

#include "models/outputs/column/output_column_model.h"
#include "platform/strings.h"

namespace qlm_test {
namespace {

// Each look costs the program a walk of its windows. It is also longer than a frame, so a control
// that is in one place for two looks has stopped moving.
constexpr std::chrono::milliseconds betweenLooks{30};

// Sleeps only after a look that failed, so a condition that already holds costs no delay. The look
// may run many times and must bear repeating.
bool keepLooking(const std::function<bool()>& look) {
  return eventually([&] {
    if (look()) return true;
    std::this_thread::sleep_for(betweenLooks);
    return false;
  });
}

}  // namespace

RemoteDriver::RemoteDriver(RunningProgram& program) : program_(program) {
  program_.waitForWindow();
  // xdotool's keys go to the focused window, so no driver exists until the program has the
  // keyboard.
  if (!keepLooking([&] { return program_.hasKeyboard(); })) {
    throw std::runtime_error("the window never got the keyboard");
  }
}

std::optional<RemoteElement> RemoteDriver::ask(const Target& target, bool reveal, bool aim) {
  const QJsonObject found = program_.ask({{"name", target.name},
                                          {"index", target.index},
                                          {"isLabel", target.isLabel},
                                          {"scope", target.scope},
                                          {"reveal", reveal},
                                          {"aim", aim}});
  // An empty answer means no such control. Otherwise the rectangle comes as four numbers: left,
  // top, width and height.
  if (found.isEmpty()) return std::nullopt;
  const QJsonValue rect = found["rect"];
  return RemoteElement{.rect = {rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt()},
                       .text = found["text"].toString(),
                       .value = found["value"].toString(),
                       .isEnabled = found["isEnabled"].toBool(),
                       .isSelected = found["isSelected"].toBool(),
                       .hasKeyboard = found["hasKeyboard"].toBool()};
}

std::optional<RemoteElement> RemoteDriver::find(const Target& target) { return ask(target, false, false); }

QStringList RemoteDriver::identifiers() {
  return program_.ask({}).value("identifiers").toVariant().toStringList();
}

// Always throws, which clickOn relies on: it has no return after its last call here. The picture
// is taken first, before further questions to the program.
void RemoteDriver::giveUp(const Target& target, const QString& why) {
  screenshot("failure");
  // The end of what the program wrote tells, say, why it shows its failure window.
  constexpr int lastLines = 20;
  const QStringList said = program_.log().split('\n', Qt::SkipEmptyParts);
  // Starting at the larger of 0 and size less 20 keeps short logs whole: 50 lines start at 30, 5
  // lines at 0.
  throw std::runtime_error(fmt::format("\"{}\" {}; on screen are: {}\nThe program wrote, at the end:\n{}",
                                       target.name, why, identifiers().join(' '),
                                       said.mid(std::max<qsizetype>(0, said.size() - lastLines)).join('\n')));
}

RemoteElement RemoteDriver::element(const Target& target) {
  std::optional<RemoteElement> found;
  // Keeps the element from the look that succeeded, since asking again could find it gone.
  if (!keepLooking([&] { return (found = find(target)).has_value(); })) giveUp(target, "is missing");
  return *found;
}

bool RemoteDriver::waitUntil(const Target& target, const std::function<bool(const RemoteElement&)>& holds) {
  // A control that is missing counts as not holding yet, so the wait goes on until it appears and
  // passes.
  return keepLooking([&] { return find(target).transform(holds).value_or(false); });
}

bool RemoteDriver::waitFor(const Target& target) {
  return keepLooking([&] { return find(target).has_value(); });
}

bool RemoteDriver::waitForGone(const Target& target) {
  return keepLooking([&] { return !find(target); });
}

bool RemoteDriver::waitForText(const Target& target, const QString& expected) {
  return waitUntil(target, [&](const RemoteElement& found) { return found.text == expected; });
}

bool RemoteDriver::waitForTextContaining(const Target& target, const QString& part) {
  return waitUntil(target, [&](const RemoteElement& found) { return found.text.contains(part); });
}

// Returns once the program has handled the input.
RemoteDriver& RemoteDriver::send(const QStringList& input) {
  runTool("xdotool", input);
  // The list is thrown away; the round trip is what makes the wait.
  std::ignore = identifiers();
  return *this;
}

RemoteDriver& RemoteDriver::hover(const Target& target) {
  approach(target, false);
  return *this;
}

void RemoteDriver::approach(const Target& target, bool aim) {
  QRect pointedAt;
  const bool hasArrived = keepLooking([&] {
    const auto found = ask(target, true, aim);
    if (!found || !found->isEnabled || found->rect.isEmpty()) return false;
    // The first rectangle never matches the empty start, so the pointer is always moved at least
    // once. A control seen at y 10, then 40, then 40 is pointed at twice and accepted on the third
    // look, with the pointer already on it.
    if (std::exchange(pointedAt, found->rect) == found->rect) return true;
    const QPoint point = target.pointIn(pointedAt);
    runTool("xdotool", {"mousemove", QString::number(point.x()), QString::number(point.y())});
    return false;
  });
  if (!hasArrived) giveUp(target, "is missing, disabled or never still");
}

// A control that was still for two looks may yet move before the click arrives, when an answer
// lands or the first click of two scrolls it. The probe holds back a press that misses it, and the
// click is aimed again.
RemoteDriver& RemoteDriver::clickOn(const Target& target, const QStringList& buttons) {
  constexpr int aims = 10;
  for (int aimed = 0; aimed < aims; ++aimed) {
    approach(target, true);
    runTool("xdotool", QStringList{"click"} + buttons);
    // An answer without "missed" reads as false and counts as landed. A miss goes back to
    // approach, which finds the control's new place.
    if (!program_.ask({{"landed", true}})["missed"].toBool()) return *this;
  }
  giveUp(target, "kept moving away from the pointer");
}

RemoteDriver& RemoteDriver::click(const Target& target) { return clickOn(target, {"1"}); }

RemoteDriver& RemoteDriver::doubleClick(const Target& target) {
  // No delay between the presses, so they count as one double click; the probe is asked once,
  // after both.
  return clickOn(target, {"--repeat", "2", "--delay", "0", "1"});
}

RemoteDriver& RemoteDriver::rightClick(const Target& target) { return clickOn(target, {"3"}); }

RemoteDriver& RemoteDriver::press(const QString& keys) { return send({"key", keys}); }

// The dashes end the options, so text that begins with a dash is typed and not read as one.
RemoteDriver& RemoteDriver::type(const QString& text) { return send({"type", "--", text}); }

RemoteDriver& RemoteDriver::paste(const QString& text) {
  // The clipboard belongs to this process, so its new owner must be known to the window system
  // before the key press makes the program ask for the text.
  QGuiApplication::clipboard()->setText(text);
  QGuiApplication::sync();
  return press("ctrl+v");
}

RemoteDriver& RemoteDriver::fill(const Target& field, const QString& text) {
  // Selecting everything first lets the typed text replace what the field held.
  return click(field).press("ctrl+a").type(text);
}

RemoteDriver& RemoteDriver::chooseFile(const QString& path) {
  const Target nameField("fileNameEdit");
  // The paste goes to the focused field, so the chooser being visible is not enough.
  if (!waitUntil(nameField, &RemoteElement::hasKeyboard)) giveUp(nameField, "never got the keyboard");
  paste(path).press("Return");
  // The chooser takes the keyboard with it, and keys sent before the program has it back would be
  // lost.
  if (!waitForGone("file-chooser") || !keepLooking([&] { return program_.hasKeyboard(); })) {
    giveUp("file-chooser", "did not close");
  }
  return *this;
}

bool RemoteDriver::goLive() {
  click("console-go-live");
  // The state alone is not enough: the output column must also name something on air.
  return waitForTextContaining("wall-pill-state", "LIVE") &&
         waitUntil("output-column-now-name",
                   [](const RemoteElement& now) { return now.text != qlm::OutputColumnModel::nothingOnAir; });
}

QImage RemoteDriver::screenshot(const QString& name) {
  // The virtual geometry spans every screen of the desktop, so an output on a second one is in the
  // picture.
  const QImage picture = grabDesktop(QGuiApplication::primaryScreen()->virtualGeometry());
  keepScreenshot(picture, name);
  return picture;
}

}  // namespace qlm_test
