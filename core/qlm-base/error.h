// The root of the engine's typed failures. Plain values; any thread.
#pragma once

#include <stdexcept>
#include <string>

namespace qlm_base {

// What went wrong, in the terms that a caller across the C interface can act on.
enum class ErrorKind {
  invalid_argument,
  not_found,
  io,
  corrupt,
  version,
  busy,
  internal,
  unimplemented,
  pending,
  superseded,
};

// A failure that carries its whole sentence. Each module derives its own type from this one.
class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& sentence);

  [[nodiscard]] ErrorKind kind() const noexcept { return kind_; }

 private:
  ErrorKind kind_;
};

// An `errno` value as messages show it: "No such file or directory (os error 2)".
[[nodiscard]] std::string os_error_text(int error_number);

}  // namespace qlm_base
