/*
 * Starts a child process with its three standard streams on pipes and gathers what it prints while
 * the caller's thread carries on. The constructor spawns the child and hands the output and error
 * pipes to a reader thread, which appends to two buffers under a mutex; `takeError`, `canReadLine`
 * and `readLine` use those buffers under the same lock. Input goes the other way, straight from
 * the calling thread through a non-blocking pipe. An exit status is recorded only when `running`
 * finds the child ended, so `exitCode` depends on an earlier call to it or to `waitForFinished`.
 */
#include "tests/support/process/child_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/qlm-base/process.h"
#include "platform/strings.h"

namespace qlm_test {

namespace {

// Writes as `write` does, but a reader that has gone makes it fail with EPIPE rather than end this
// process with SIGPIPE. The signal is held back on this thread for the call and then taken.
ssize_t writeWithoutSigpipe(int descriptor, const char* bytes, std::size_t size) {
  sigset_t pipeSignal, before;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  const ssize_t sent = ::write(descriptor, bytes, size);
  const int error = errno;
  // If the caller already had SIGPIPE blocked, a pending one may be its own, so it is left alone.
  if (sent < 0 && error == EPIPE && !sigismember(&before, SIGPIPE)) {
    const timespec now{};
    while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) continue;
  }
  // Must come after the pending signal is taken, since unblocking it first would deliver it.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return sent;
}

std::runtime_error systemFault(const std::string& what, int error) {
  return std::runtime_error(what + ": " + std::strerror(error));
}

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe openPipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw systemFault("a pipe for the child could not be made", errno);
  return {ends[0], ends[1]};
}

// Resetting to -1 makes a second call harmless; the number may by then belong to another
// descriptor.
void closeOnce(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

}  // namespace

// Drains the child's output and error into buffers until both end or it is told to stop.
struct ChildProgram::Reader {
  Reader(int output, int error) : output_(output), error_(error), wake_(eventfd(0, EFD_CLOEXEC)) {
    if (wake_ < 0) throw systemFault("the child's reader could not be made", errno);
    thread_ = std::thread([this] { run(); });
  }
  // The thread is woken and joined before anything closes, or it could poll a number already
  // reused.
  ~Reader() {
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    thread_.join();
    closeOnce(output_);
    closeOnce(error_);
    closeOnce(wake_);
  }

  void run() {
    constexpr std::size_t chunk = 64 * 1024;
    std::vector<char> bytes(chunk);
    bool outputOpen = true, errorOpen = true;
    while (outputOpen || errorOpen) {
      // `poll` skips negative descriptors, so an ended stream keeps its slot without its hang-up
      // waking the loop again and again.
      pollfd ends[3] = {{outputOpen ? output_ : -1, POLLIN, 0}, {errorOpen ? error_ : -1, POLLIN, 0}, {wake_, POLLIN, 0}};
      if (::poll(ends, 3, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (ends[2].revents != 0) return;
      const auto drain = [&](const pollfd& end, bool& open, QByteArray& into) {
        // Any event leads to a read, a hang-up included: the read returns what is left, then 0 at
        // the end.
        if (end.revents == 0) return;
        const ssize_t got = ::read(end.fd, bytes.data(), bytes.size());
        if (got > 0) {
          const std::scoped_lock lock(mutex);
          into.append(bytes.data(), got);
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
          open = false;
        }
      };
      drain(ends[0], outputOpen, output);
      drain(ends[1], errorOpen, error);
    }
  }

  mutable std::mutex mutex;
  QByteArray output;  // guarded by mutex
  QByteArray error;   // guarded by mutex

 private:
  int output_;
  int error_;
  int wake_;
  std::thread thread_;
};

ChildProgram::ChildProgram(const QString& program, const QStringList& arguments, const QStringList& environment) {
  const QString path = program.contains('/') ? program : QStandardPaths::findExecutable(program);
  if (path.isEmpty()) throw std::runtime_error(qlm::utf8(program) + " is not on PATH");
  std::vector<std::string> argumentTexts, variables;
  for (const QString& argument : arguments) argumentTexts.push_back(qlm::utf8(argument));
  for (const QString& variable : environment) variables.push_back(qlm::utf8(variable));

  Pipe input = openPipe(), output = openPipe(), error = openPipe();
  const auto started = qlm_base::spawn_process(qlm::toPath(path), argumentTexts,
                                               {.input = input.read, .output = output.write, .error = error.write},
                                               &variables);
  // The child's ends are closed here because the reader sees no end of output while this process
  // still holds a write end.
  closeOnce(input.read);
  closeOnce(output.write);
  closeOnce(error.write);
  if (!started) {
    closeOnce(input.write);
    closeOnce(output.read);
    closeOnce(error.read);
    throw systemFault(qlm::utf8(path) + " could not be started", started.error());
  }
  pid_ = *started;
  // Made non-blocking next, so that a full pipe gives EAGAIN and `write` can keep its deadline.
  input_ = input.write;
  (void)::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) | O_NONBLOCK);
  reader_ = std::make_unique<Reader>(output.read, error.read);
}

ChildProgram::~ChildProgram() {
  closeOnce(input_);
  if (pid_ > 0) {
    qlm_base::kill_and_collect(pid_);
    pid_ = 0;
  }
  // A grandchild may still hold the pipes open; the reader is stopped rather than waited out.
  reader_.reset();
}

bool ChildProgram::running() {
  if (pid_ <= 0) return false;
  const auto ended = qlm_base::poll_exit(pid_);
  // A successful poll with no status inside means still running. A failed poll counts as ended,
  // with no status kept.
  if (ended && !*ended) return true;
  if (ended) status_ = **ended;
  pid_ = 0;
  return false;
}

bool ChildProgram::waitForFinished(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Looks before checking the time, so a zero timeout still tests once. With 12 ms it looks at
  // about 0, 5, 10 and 15 ms, then gives up.
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::optional<int> ChildProgram::exitCode() const {
  if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
  return WEXITSTATUS(*status_);
}

void ChildProgram::kill() {
  // The guard matters: `kill` with pid 0 would signal this process's own group.
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

QByteArray ChildProgram::takeError() {
  const std::scoped_lock lock(reader_->mutex);
  return std::exchange(reader_->error, {});
}

bool ChildProgram::canReadLine() const {
  const std::scoped_lock lock(reader_->mutex);
  return reader_->output.contains('\n');
}

QByteArray ChildProgram::readLine() {
  const std::scoped_lock lock(reader_->mutex);
  const qsizetype end = reader_->output.indexOf('\n');
  // Without a newline, everything buffered is returned, perhaps nothing. From "ab\ncd", `end` is 2
  // and `length` 3: "ab\n" is returned and "cd" stays.
  const qsizetype length = end < 0 ? reader_->output.size() : end + 1;
  QByteArray line = reader_->output.left(length);
  reader_->output.remove(0, length);
  return line;
}

void ChildProgram::write(const QByteArray& bytes, std::chrono::milliseconds timeout) {
  if (input_ < 0) throw std::runtime_error("the child's input is closed");
  // One deadline covers all the bytes, so a timeout can leave part of them written.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t sent =
        writeWithoutSigpipe(input_, bytes.data() + written, static_cast<std::size_t>(bytes.size() - written));
    if (sent > 0) {
      written += sent;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) throw systemFault("the child did not take its input", errno);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw std::runtime_error("the child did not take its input in time");
    pollfd end{input_, POLLOUT, 0};
    (void)::poll(&end, 1, static_cast<int>(left.count()));
  }
}

void ChildProgram::closeInput() { closeOnce(input_); }

}  // namespace qlm_test
