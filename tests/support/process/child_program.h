// A program that a test starts in a process of its own (the real program, a sound server, the
// assistant's bridge), with its standard streams on pipes. A thread of its own reads the output and
// the error as they come, so a child that writes much is never held up by a full pipe, whether or
// not the test reads it. Owned and called on one thread.
//
// It is started with posix_spawn, not QProcess: QProcess starts a child with a clone that shares the
// parent's memory until the child runs its program, and ThreadSanitizer's runtime, which takes that
// clone for a fork, then finds its own state changed under it and aborts the test program.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

namespace qlm_test {

class ChildProgram {
 public:
  // Starts `program` (found on PATH when it names no folder) with `arguments` after its name, in
  // `environment` ("NAME=value", the whole of it). Throws with the system's words if it cannot.
  ChildProgram(const QString& program, const QStringList& arguments, const QStringList& environment);
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;
  // Kills it if it still runs, and collects it.
  ~ChildProgram();

  // Its process id until it has ended and been collected, 0 then.
  [[nodiscard]] pid_t pid() const { return pid_; }
  // Whether it still runs; collects it once it has ended.
  [[nodiscard]] bool running();
  // Waits until it has ended, at most `timeout`; whether it has.
  bool waitForFinished(std::chrono::milliseconds timeout);
  // How it ended: the exit code if it returned or called exit, nothing while it runs or if a signal
  // ended it.
  [[nodiscard]] std::optional<int> exitCode() const;
  // Sends it SIGKILL; `running` and `waitForFinished` see it end.
  void kill();

  // Its standard error since the last call.
  [[nodiscard]] QByteArray takeError();
  // Whether a whole line of its standard output has come, and that line with its newline.
  [[nodiscard]] bool canReadLine() const;
  [[nodiscard]] QByteArray readLine();
  // Writes to its standard input; throws if it takes none of it within `timeout`, or has closed it.
  void write(const QByteArray& bytes, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Closes its standard input, as at the end of a file.
  void closeInput();

 private:
  struct Reader;

  pid_t pid_ = 0;
  std::optional<int> status_;
  int input_ = -1;
  std::unique_ptr<Reader> reader_;
};

}  // namespace qlm_test
