// The engine's log: "logs/quillmere.log" under a library's root. Any thread.
// Each line opens and closes the file, so this is for rare events, never for a frame or a request.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>

namespace qlm_base {

// The shell may send any number; one that is not listed is written as "level=N".
enum class LogLevel : std::uint32_t { trace, debug, info, warn, error };

class LogSink {
 public:
  // A sink that drops every line.
  LogSink() = default;
  explicit LogSink(std::filesystem::path library_root) : library_root_(std::move(library_root)) {}

  // Appends one line. A line that cannot be written is lost, and nothing else.
  void write(LogLevel level, std::string_view target, std::string_view message) const;

  void info(std::string_view target, std::string_view message) const {
    write(LogLevel::info, target, message);
  }
  void warn(std::string_view target, std::string_view message) const {
    write(LogLevel::warn, target, message);
  }
  void error(std::string_view target, std::string_view message) const {
    write(LogLevel::error, target, message);
  }

 private:
  std::filesystem::path library_root_;
};

}  // namespace qlm_base
