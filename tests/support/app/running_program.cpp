/*
 * Runs the program as a child process whose data, settings and home lie by default in the
 * library's folder, then works it through xdotool and xwininfo and puts questions to it as lines
 * of JSON. waitForWindow must come before the calls that use window_, since only it finds the id.
 * Frames are counted from a trace that the child writes, and settledAudience sets those counts
 * beside grabs of the screen to tell a finished picture from a slow one.
 */
#include "tests/support/app/running_program.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/strings.h"
#include "tests/support/media_fixtures.h"

namespace qlm_test {

using qlm::fromPath;

QString runTool(const QString& tool, const QStringList& arguments) {
  std::vector<std::string> command{qlm::utf8(tool)};
  for (const QString& argument : arguments) command.push_back(qlm::utf8(argument));
  return QString::fromStdString(program_output(command)).trimmed();
}

QImage audienceScreen(const QRect& console) {
  constexpr int screenWidth = 1920;
  // Asked once, since the root window stays the same. With -int the id is printed in decimal,
  // which toULongLong reads; the usual 0x form would come out as 0.
  static const WId root =
      runTool("xwininfo", {"-root", "-int"}).section("Window id: ", 1).section(' ', 0, 0).toULongLong();
  // A console centred at x = 960 puts the audience at 1920; one centred at 2880 puts it at 0.
  const int left = console.center().x() < screenWidth ? screenWidth : 0;
  return QGuiApplication::primaryScreen()->grabWindow(root, left, 0, screenWidth, 1080).toImage();
}

RunningProgram::RunningProgram(const TestCore& library, const QStringList& variables, const QStringList& arguments,
                               const std::filesystem::path& program) {
  const auto data = library.folder() / "data";
  // True only when the folder is new: a second program on this library finds the link in place,
  // and making it again would throw. The link leads from Quillmere under XDG_DATA_HOME back to the
  // library's folder.
  if (std::filesystem::create_directory(data)) {
    std::filesystem::create_directory_symlink(library.folder().path(), data / "Quillmere");
  }
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_DATA_HOME", fromPath(data));
  environment.insert("XDG_CONFIG_HOME", fromPath(library.folder() / "config"));
  // The AI apps whose settings the assistant changes are looked for here, never in the user's own home.
  std::filesystem::create_directories(library.folder() / "home");
  environment.insert("HOME", fromPath(library.folder() / "home"));
  environment.insert("LD_PRELOAD", QCoreApplication::applicationDirPath() + "/libprobe.so");
  // Each program that a test starts on this library writes a trace of its own.
  static int started = 0;
  environment.insert("QLM_RENDER_TRACE",
                     fromPath(library.folder() / fmt::format("frames-{}.csv", ++started)));
  // Set last, so that a test's variable replaces a default above. Only the first = divides: A=b=c
  // sets A to b=c.
  for (const QString& variable : variables) {
    environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
  }
  // Read back from the environment, as the test may have named another trace file.
  frameTrace_ = qlm::toPath(environment.value("QLM_RENDER_TRACE"));
  process_ = std::make_unique<ChildProgram>(
      program.empty() ? QCoreApplication::applicationDirPath() + "/../bin/quillmere" : fromPath(program), arguments,
      environment.toStringList());
}

RunningProgram::~RunningProgram() = default;

QRect RunningProgram::waitForWindow() {
  const QStringList search{"search", "--all",      "--onlyvisible", "--pid", QString::number(pid()),
                           "--name", "^Quillmere$"};
  if (!eventually([&] { return !(window_ = runTool("xdotool", search).section('\n', 0, 0)).isEmpty(); })) {
    throw std::runtime_error("the program showed no window:\n" + qlm::utf8(log()));
  }
  const QString facts = runTool("xwininfo", {"-id", window_});
  const auto fact = [&](const QString& name) {
    return QRegularExpression(name + R"(:\s+(-?\d+))").match(facts).captured(1).toInt();
  };
  return {fact("Absolute upper-left X"), fact("Absolute upper-left Y"), fact("Width"), fact("Height")};
}

bool RunningProgram::hasKeyboard() const { return runTool("xdotool", {"getactivewindow"}) == window_; }

QImage RunningProgram::screenshot() const {
  return QGuiApplication::primaryScreen()->grabWindow(window_.toULongLong()).toImage();
}

QString RunningProgram::log() {
  QCoreApplication::processEvents();
  return log_ += QString::fromUtf8(process_->takeError());
}

void RunningProgram::press(const QString& keys) const { runTool("xdotool", {"key", keys}); }

void RunningProgram::type(const QString& text) const { runTool("xdotool", {"type", text}); }

void RunningProgram::click(QPoint point) const {
  runTool("xdotool", {"mousemove", "--window", window_, QString::number(point.x()),
                      QString::number(point.y()), "click", "1"});
}

void RunningProgram::resize(QSize size) const {
  runTool("xdotool", {"windowsize", window_, QString::number(size.width()), QString::number(size.height())});
}

void RunningProgram::signal(int number) const {
  // kill with a pid of 0 would signal the test's own process group, so without a child nothing is
  // sent.
  if (pid() > 0) kill(static_cast<pid_t>(pid()), number);
}

QJsonObject RunningProgram::ask(const QJsonObject& question) {
  const auto hasEnded = [&] { return !process_->running(); };
  try {
    process_->write(QJsonDocument(question).toJson(QJsonDocument::Compact) + '\n');
  } catch (const std::runtime_error&) {
    // An input that is closed or full is a program that has ended or does not answer, said below.
  }
  // The end is looked at again after the wait, so an answer left by a program that has ended
  // counts as none.
  if (!eventually([&] { return process_->canReadLine() || hasEnded(); }) || hasEnded()) {
    throw std::runtime_error("the program does not answer:\n" + qlm::utf8(log()));
  }
  return QJsonDocument::fromJson(process_->readLine()).object();
}

namespace {

// Whether the process's main thread has ended while the process is still being taken down. Its exit
// code is decided by then. The last of its threads to go frees its memory, at that thread's
// priority: when that is one of the lowered drawing threads and every core is busy, this takes the
// kernel many seconds, which is the machine's time and not the program's.
bool isEnding(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (pid <= 0 || !std::getline(stat, line)) return false;
  // The name stands in parentheses and may itself hold spaces or a parenthesis, so the state
  // letter is sought after the last one: in "41 (a) b) Z 1" it is the Z, a zombie; X is dead.
  const auto name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() &&
         (line[name_end + 2] == 'Z' || line[name_end + 2] == 'X');
}

}  // namespace

std::optional<int> RunningProgram::waitForExit(std::chrono::milliseconds timeout) {
  using namespace std::chrono;
  constexpr auto look = milliseconds(20);
  constexpr auto takingDown = minutes(2);
  const auto deadline = steady_clock::now() + timeout;
  const auto noteEnd = [&] {
    if (!endedAt_ && (!process_->running() || isEnding(pid())))
      endedAt_ = steady_clock::now();
  };
  while (process_->running() && !isEnding(pid()) && steady_clock::now() < deadline) {
    process_->waitForFinished(look);
  }
  noteEnd();
  // A fresh limit, begun only now: a program whose main thread ends just inside the timeout still
  // gets two minutes to be taken down. endedAt_ already holds the earlier moment, and the second
  // noteEnd does not move it.
  const auto giveUp = steady_clock::now() + takingDown;
  while (process_->running() && isEnding(pid()) && steady_clock::now() < giveUp) {
    process_->waitForFinished(look);
  }
  noteEnd();
  return process_->running() ? std::nullopt : process_->exitCode();
}

std::map<std::string, std::uint64_t> RunningProgram::framesShown() {
  std::ifstream trace(frameTrace_, std::ios::binary);
  if (!trace) return framesShown_;
  // Reads only what was added since the last call, so no row is counted twice.
  trace.seekg(static_cast<std::streamoff>(frameTraceRead_));
  std::string fresh{std::istreambuf_iterator<char>(trace), {}};
  frameTraceRead_ += fresh.size();
  unfinishedLine_ += fresh;
  // A row: output, seq, target_ns, actual_ns, ... dropped, visible, ...; the writer may be halfway
  // through the last one.
  std::size_t start = 0;
  for (std::size_t end; (end = unfinishedLine_.find('\n', start)) != std::string::npos; start = end + 1) {
    const QStringList fields =
        QString::fromUtf8(unfinishedLine_.data() + start, qsizetype(end - start)).split(',');
    constexpr int actualPresent = 3, visible = 11;
    // Skips comment lines, the heading and rows of fewer than twelve fields, which have no visible
    // field to read.
    if (fields.size() <= visible || fields[0].startsWith('#') || fields[0] == "output") continue;
    if (fields[actualPresent] != "0" && fields[visible] == "1") ++framesShown_[qlm::utf8(fields[0])];
  }
  // Drops the finished rows and keeps the start of an unfinished one, which the next call
  // completes with the bytes it reads.
  unfinishedLine_.erase(0, start);
  return framesShown_;
}

QImage RunningProgram::settledAudience(const QRect& console) {
  constexpr std::uint64_t framesBetweenLooks = 3;
  constexpr int looksAlike = 3;
  // Every output must have gained three frames: from 10, 12 is too few and 13 enough. One that was
  // not there before counts from 0. With no outputs at all the answer is false, so a program that
  // draws nothing never settles.
  const auto drawnSince = [](const std::map<std::string, std::uint64_t>& before,
                             const std::map<std::string, std::uint64_t>& now) {
    return !now.empty() && std::ranges::all_of(now, [&](const auto& output) {
      const auto was = before.find(output.first);
      return output.second >= (was == before.end() ? 0 : was->second) + framesBetweenLooks;
    });
  };
  QImage last = audienceScreen(console);
  auto lookedAt = framesShown();
  int same = 1;
  const bool settled = eventually([&] {
    if (!drawnSince(lookedAt, framesShown())) return false;
    QImage now = audienceScreen(console);
    // Counted after the grab, so frames shown while it was taken do not count towards the next
    // look.
    lookedAt = framesShown();
    // Pictures A, B, B, B give 1, 1, 2, 3: a change starts the count again, with the new picture
    // as the first.
    same = now == last ? same + 1 : 1;
    last = std::move(now);
    return same == looksAlike;
  });
  if (!settled) throw std::runtime_error("the audience screen never settled");
  return last;
}

}  // namespace qlm_test
