/*
 * Starts a child program through `posix_spawn`, then polls, kills or describes it by its process
 * id and wait status. A child stays the caller's to collect until `poll_exit` returns a status or
 * `kill_and_collect` returns. After that its id may be reused by the system and must not be passed
 * to either again. `environment_with` builds a list that `spawn_process` can take as its
 * environment.
 */
#include "core/qlm-base/process.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/qlm-base/scope_guard.h"

extern char** environ;

namespace qlm_base {

std::expected<pid_t, int> spawn_process(const std::filesystem::path& program,
                                        const std::vector<std::string>& arguments,
                                        const ChildStreams& streams,
                                        const std::vector<std::string>* environment) {
  std::vector<std::string> texts = arguments;
  texts.insert(texts.begin(), program.string());
  // `argv` points into `texts`, so it is filled only once the program's name is in place; a later
  // insertion would move the strings and leave the pointers dangling.
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  std::vector<std::string> variables;
  std::vector<char*> envp;
  if (environment != nullptr) {
    variables = *environment;
    for (std::string& variable : variables) envp.push_back(variable.data());
    // A given but empty list still gets its terminator, so the child starts with no variables at
    // all, whereas a null `environment` hands over ours.
    envp.push_back(nullptr);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const ScopeGuard release([&] { posix_spawn_file_actions_destroy(&actions); });
  const auto connect = [&](int ours, int theirs, int flags) {
    if (ours >= 0) {
      posix_spawn_file_actions_adddup2(&actions, ours, theirs);
    } else {
      posix_spawn_file_actions_addopen(&actions, theirs, "/dev/null", flags, 0);
    }
  };
  connect(streams.input, STDIN_FILENO, O_RDONLY);
  connect(streams.output, STDOUT_FILENO, O_WRONLY);
  connect(streams.error, STDERR_FILENO, O_WRONLY);
  pid_t child = 0;
  // `posix_spawn` returns its error number instead of setting `errno`, and takes the path as it
  // is, without searching PATH.
  if (const int fault = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(),
                                    environment != nullptr ? envp.data() : environ)) {
    return std::unexpected(fault);
  }
  return child;
}

std::expected<std::optional<int>, int> poll_exit(pid_t child) {
  int status = 0;
  pid_t collected = 0;
  do {
    // With WNOHANG, `waitpid` answers 0 while the child runs and the child's id once it has ended,
    // which also collects it.
    collected = waitpid(child, &status, WNOHANG);
  } while (collected < 0 && errno == EINTR);
  if (collected < 0) return std::unexpected(errno);
  return collected == child ? std::optional(status) : std::nullopt;
}

void kill_and_collect(pid_t child) {
  kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) continue;
}

// Signal 0 delivers nothing and only tests the target. EPERM means the process exists but belongs
// to someone else. Zero and negative ids would address process groups, so they are refused first.
bool process_exists(pid_t process) { return process > 0 && (kill(process, 0) == 0 || errno == EPERM); }

std::string exit_text(int status) {
  if (WIFEXITED(status)) return fmt::format("exit status: {}", WEXITSTATUS(status));
  // The abbreviation comes without its "SIG" and is null for real-time signals. A status of 9
  // reads "signal: 9 (SIGKILL)".
  const char* name = sigabbrev_np(WTERMSIG(status));
  return fmt::format("signal: {} (SIG{}){}", WTERMSIG(status), name != nullptr ? name : "RT",
                     WCOREDUMP(status) ? " (core dumped)" : "");
}

std::vector<std::string> environment_with(const std::vector<std::string>& removed,
                                          const std::vector<std::string>& added) {
  const auto named = [](std::string_view variable, std::string_view name) {
    // The "=" must follow directly, so removing "PATH" leaves "PATHEXT=x" alone.
    return variable.size() > name.size() && variable.starts_with(name) && variable[name.size()] == '=';
  };
  std::vector<std::string> result;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    bool drop = false;
    for (const std::string& name : removed) drop = drop || named(variable, name);
    for (const std::string& assignment : added) {
      // An added "LANG=C" also drops our own "LANG=...", so the child doesn't see the name twice.
      drop = drop || named(variable, std::string_view(assignment).substr(0, assignment.find('=')));
    }
    if (!drop) result.emplace_back(variable);
  }
  result.insert(result.end(), added.begin(), added.end());
  return result;
}

}  // namespace qlm_base
