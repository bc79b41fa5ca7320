/*
 * Runs a program without a shell and returns the first line of its output, trimmed. Failing to
 * start, a non-zero exit, death by a signal, a blank first line or invalid UTF-8 all give
 * `nullopt`.
 */
#include "core/qlm-ffi/remote_door/command_line.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/qlm-base/text/utf8.h"

extern char** environ;

namespace qlm_ffi::remote_door {

std::optional<std::string> command_line(const std::string& program, const std::vector<std::string>& arguments) {
  int pipe_ends[2];
  // Close-on-exec keeps both pipe ends out of the child, except the copy made as its standard
  // output.
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (spawned != 0) {
    ::close(pipe_ends[0]);
    return std::nullopt;
  }
  std::string output;
  char buffer[512];
  // The limit is tested before each read, so the output may pass it by up to 511 bytes. The pipe
  // is closed before the wait, so a child with more to write cannot block on it.
  while (output.size() < max_command_output) {
    const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  std::string_view line = std::string_view(output).substr(0, output.find('\n'));
  const auto first = line.find_first_not_of(" \t\r\f\v");
  if (first == std::string_view::npos) return std::nullopt;
  // For "  host-a " the first is 2 and the last 7, giving six characters.
  line = line.substr(first, line.find_last_not_of(" \t\r\f\v") - first + 1);
  if (qlm_base::clean_utf8(line) != line) return std::nullopt;
  return std::string(line);
}

}  // namespace qlm_ffi::remote_door
