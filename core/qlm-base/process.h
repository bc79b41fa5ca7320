// Starting an outside program without a shell, and ending it. Any thread.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qlm_base {

// Where the child's standard streams go: a descriptor of ours, or nothing (-1 opens /dev/null).
struct ChildStreams {
  int input = -1;
  int output = -1;
  int error = -1;
};

// Starts `program` with `arguments` after its own name. `environment` replaces ours when given, as
// "NAME=value" texts. The error is the system's error number.
[[nodiscard]] std::expected<pid_t, int> spawn_process(const std::filesystem::path& program,
                                                      const std::vector<std::string>& arguments,
                                                      const ChildStreams& streams,
                                                      const std::vector<std::string>* environment = nullptr);

// The wait status once the child has ended, nothing while it runs; the error is the system's.
[[nodiscard]] std::expected<std::optional<int>, int> poll_exit(pid_t child);

// Kills it and collects it, so that no zombie stays.
void kill_and_collect(pid_t child);

// Whether a process of this id is running, whoever owns it.
[[nodiscard]] bool process_exists(pid_t process);

// "exit status: 1", or the signal that ended it.
[[nodiscard]] std::string exit_text(int status);

// Our environment with each variable of `removed` taken out and `added` ("NAME=value") put in.
[[nodiscard]] std::vector<std::string> environment_with(const std::vector<std::string>& removed,
                                                        const std::vector<std::string>& added);

}  // namespace qlm_base
