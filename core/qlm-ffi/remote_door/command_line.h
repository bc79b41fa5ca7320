// The first line a small system tool prints, such as a computer's name. Blocking; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qlm_ffi::remote_door {

// The most read of the program's output; more is not waited for.
inline constexpr std::size_t max_command_output = 4096;

// Runs the program (looked up on the path) with the arguments and no shell, and answers the first
// line of its output trimmed at both ends; none when it cannot run, exits other than with 0, prints
// text that is not UTF-8, or that line is empty.
[[nodiscard]] std::optional<std::string> command_line(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace qlm_ffi::remote_door
