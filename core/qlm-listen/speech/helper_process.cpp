/*
 * Runs the speech models in a child process and talks to it over a socket pair, whose other end is
 * the child's standard input and output. Starting spawns the child and hands it out only after a
 * hello exchange has returned the expected runtime version. Each later question sends one frame
 * and reads one back. An exchange that fails midway closes the socket and reaps the child, because
 * the stream could no longer be matched to later questions; from then on the closed socket marks
 * the helper as gone.
 */
#include "core/qlm-listen/speech/helper_process.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace qlm_listen::speech {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long a helper may take to end by itself, once its socket is closed, before it is killed.
constexpr auto exit_wait = std::chrono::seconds(1);

// Waits until the socket is ready for `events` or the deadline passes.
bool ready_for(int socket, short events, Clock::time_point deadline) {
  for (;;) {
    // Worked out afresh on each pass, so interruptions do not extend the wait. It is cut to whole
    // milliseconds: with less than one left, the deadline counts as passed.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd entry{socket, events, 0};
    // Waits in slices of at most a second, which also keeps the value within an int. With 2.5 s
    // left it polls for about 1000, 1000 and 500 ms.
    const int result = poll(&entry, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (result < 0 && errno == EINTR) continue;
    if (result < 0) return false;
    // A hang-up or socket error also counts as ready; the send or recv that follows then reports
    // it.
    if (result > 0) return true;
  }
}

bool send_all(int socket, const void* data, std::size_t size, Clock::time_point deadline) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    if (!ready_for(socket, POLLOUT, deadline)) return false;
    // Without MSG_NOSIGNAL, writing to a helper that has died would raise SIGPIPE, which by
    // default ends the whole program.
    const ssize_t put = send(socket, at, size, MSG_NOSIGNAL);
    if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (put <= 0) return false;
    at += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool receive_all(int socket, void* data, std::size_t size, Clock::time_point deadline) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    if (!ready_for(socket, POLLIN, deadline)) return false;
    const ssize_t got = recv(socket, at, size, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero means that the helper closed its end, which is a failure here even if part of the data
    // has arrived.
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Must mirror the helper's own le32: 2048 becomes 00 08 00 00.
void put_le32(unsigned char* bytes, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes[k] = static_cast<unsigned char>(value >> (8 * k));
}

std::uint32_t le32(const unsigned char* bytes) {
  return bytes[0] | (bytes[1] << 8U) | (bytes[2] << 16U) | (static_cast<std::uint32_t>(bytes[3]) << 24U);
}

// The prefix this library was installed under: <prefix>/lib/libQuillmereCore.so, or a test
// program in <build>/tests.
fs::path install_prefix() {
  Dl_info info{};
  // Asks the loader which file holds this very function, so the result follows the library to
  // wherever it is installed.
  if (dladdr(reinterpret_cast<const void*>(&install_prefix), &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code unresolved;
  const fs::path module = fs::weakly_canonical(fs::absolute(info.dli_fname), unresolved);
  // The first parent drops the file name and the second its directory:
  // /opt/q/lib/libQuillmereCore.so gives /opt/q.
  return unresolved ? fs::path() : module.parent_path().parent_path();
}

}  // namespace

fs::path HelperProcess::installed_program() { return install_prefix() / "bin" / "quillmere-speech"; }

fs::path HelperProcess::installed_runtime() {
  return install_prefix() / "lib" / "sherpa-onnx" / "libsherpa-onnx-c-api.so";
}

std::expected<std::unique_ptr<HelperProcess>, std::string> HelperProcess::start(const fs::path& program,
                                                                                const fs::path& runtime) {
  std::array<int, 2> sockets{};
  // Close-on-exec keeps these two descriptors out of the child; the copies made by dup2 below lack
  // the flag and survive. A child that held our end too would never see it close.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets.data()) != 0) {
    return std::unexpected("Speech recognition could not start its helper");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
  const std::string program_text = program.string();
  const std::string runtime_text = runtime.string();
  // The pointers borrow from the two strings above, which must outlive the spawn call. The helper
  // insists on exactly one argument after its name.
  std::array<char*, 3> arguments{const_cast<char*>(program_text.c_str()), const_cast<char*>(runtime_text.c_str()),
                                 nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program_text.c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Only the child may hold this end; otherwise its death would not show as end of input on ours.
  close(sockets[1]);
  if (failed != 0) {
    close(sockets[0]);
    return std::unexpected("Speech recognition could not start its helper");
  }
  // Owns the socket and the process from here on, so each failed return below closes the one and
  // reaps the other through the destructor.
  std::unique_ptr<HelperProcess> helper(new HelperProcess(sockets[0], pid));
  auto version = helper->ask(wire::Kind::hello, {});
  if (!version) return std::unexpected("Speech recognition's helper did not start");
  const std::string answer(reinterpret_cast<const char*>(version->data()), version->size());
  if (answer != wire::runtime_version) {
    // "!" and the helper's own words, or a version we were not built for.
    return std::unexpected(answer.starts_with('!') ? "Speech recognition cannot run: " + answer.substr(1)
                                                   : "Speech recognition cannot run: the speech runtime is version " +
                                                         answer + ", not " + wire::runtime_version);
  }
  return helper;
}

std::optional<std::vector<std::byte>> HelperProcess::ask(wire::Kind kind, std::span<const std::byte> body,
                                                         std::chrono::nanoseconds wait) {
  // An oversized body is turned away before a byte is sent, so the helper stays usable; it would
  // have ended itself on reading such a header.
  if (gone() || body.size() > wire::max_request) return std::nullopt;
  const auto deadline = Clock::now() + wait;
  std::array<unsigned char, wire::header_size> header{};
  put_le32(header.data(), static_cast<std::uint32_t>(kind));
  put_le32(header.data() + 4, static_cast<std::uint32_t>(body.size()));
  std::vector<std::byte> reply;
  const bool answered = [&] {
    if (!send_all(socket_, header.data(), header.size(), deadline)) return false;
    if (!body.empty() && !send_all(socket_, body.data(), body.size(), deadline)) return false;
    if (!receive_all(socket_, header.data(), header.size(), deadline)) return false;
    const std::uint32_t size = le32(header.data() + 4);
    // The size is checked before the buffer grows, and a reply of another kind means that the two
    // sides are out of step.
    if (le32(header.data()) != static_cast<std::uint32_t>(kind) || size > wire::max_reply) return false;
    reply.resize(size);
    return size == 0 || receive_all(socket_, reply.data(), size, deadline);
  }();
  if (!answered) {
    // After a timeout the answer could still arrive and be taken for that of the next question, so
    // the helper is not kept.
    end();
    return std::nullopt;
  }
  return reply;
}

void HelperProcess::end() {
  if (socket_ >= 0) {
    // Closing comes first, because end of input is what makes an idle helper leave its loop and
    // exit.
    close(socket_);
    socket_ = -1;
  }
  if (pid_ <= 0) return;
  const auto deadline = Clock::now() + exit_wait;
  int status = 0;
  // Zero means still running. The child's id or an error ends the loop, and collecting the status
  // leaves no zombie behind.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      // Can block without a limit of its own, because SIGKILL cannot be caught or ignored.
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Once reaped, the number may be given to another process, so it must not be waited for or
  // killed again.
  pid_ = -1;
}

HelperProcess::~HelperProcess() { end(); }

}  // namespace qlm_listen::speech
