// The real program in a process of its own, on the test's desktop and a test core's library, worked
// from outside through the X server. Main thread only.
#pragma once

#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/process/child_program.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/qt_test.h"

namespace qlm_test {

// Runs a desktop tool such as xdotool to its end and answers what it printed.
QString runTool(const QString& tool, const QStringList& arguments);

// The audience has the screen of the two that the console, at this frame, is not on. This process's
// idea of the screens may be out of date, so the picture comes from the root window, whose place
// never changes.
QImage audienceScreen(const QRect& console);

class RunningProgram {
 public:
  // Its library and preferences lie in the core's folder. Close the core first, unless the library
  // is meant to be in use. `variables` are "NAME=value"; `arguments` follow the program's name.
  // `program` is the build's own unless another copy, such as an unpacked release, is named.
  explicit RunningProgram(const TestCore& library, const QStringList& variables = {},
                          const QStringList& arguments = {}, const std::filesystem::path& program = {});
  ~RunningProgram();

  [[nodiscard]] qint64 pid() const { return process_ ? process_->pid() : 0; }
  // Waits for the console or the failure window and answers its frame. Throws if none comes.
  QRect waitForWindow();
  [[nodiscard]] bool hasKeyboard() const;
  [[nodiscard]] QImage screenshot() const;
  // Standard error so far.
  [[nodiscard]] QString log();

  // In xdotool's words: "ctrl+q", "space".
  void press(const QString& keys) const;
  void type(const QString& text) const;
  // In the window's coordinates.
  void click(QPoint point) const;
  void resize(QSize size) const;
  void signal(int number) const;

  // Puts a question to the probe inside it (see probe.cpp). Throws if no answer comes.
  [[nodiscard]] QJsonObject ask(const QJsonObject& question);

  // The exit code; nothing if it crashed or is still running by then. One whose main thread has
  // ended by then is waited for while the system takes it down.
  [[nodiscard]] std::optional<int> waitForExit(std::chrono::milliseconds timeout = patience);
  // When `waitForExit` saw the program's main thread end, to within a look every 20 ms: the moment
  // its windows are gone and its files written, which is what a quit's time is measured to.
  [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> endedAt() const { return endedAt_; }

  // How many frames each output has put on its screen so far, by output, from the frame trace that
  // the program writes for the test.
  [[nodiscard]] std::map<std::string, std::uint64_t> framesShown();
  // The audience screen once it has stopped changing: the same in three looks, between any two of
  // which every output that draws has shown a few frames. A screen that is slow to draw, or waits
  // for new glyphs, can stand still before or halfway through a transition; counting the frames
  // tells that from its end. Throws if it never settles.
  [[nodiscard]] QImage settledAudience(const QRect& console);

 private:
  std::unique_ptr<ChildProgram> process_;
  QString window_;
  QString log_;
  std::filesystem::path frameTrace_;
  std::uintmax_t frameTraceRead_ = 0;
  std::string unfinishedLine_;
  std::map<std::string, std::uint64_t> framesShown_;
  std::optional<std::chrono::steady_clock::time_point> endedAt_;
};

}  // namespace qlm_test
