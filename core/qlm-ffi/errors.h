// The two ways a request can go wrong. A refusal travels inside the Response of a call that
// succeeded; a failure ends the call itself, with a C status and a sentence in the last error.
//
// Any other qlm_base::Error that leaves a handler takes the road of its kind: invalid_argument,
// not_found and unimplemented are refusals, and the rest are failures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-base/error.h"

namespace qlm_ffi {

using qlm_base::ErrorKind;

// Always a refusal.
class CommandError : public qlm_base::Error {
 public:
  static CommandError invalid_arg(const std::string& message);
  // Reads "not found: {what}".
  static CommandError not_found(std::string_view what);
  static CommandError busy(const std::string& message);
  static CommandError unimplemented(const std::string& message);
  // A refusal of any kind, with its sentence as it stands.
  static CommandError refusal(ErrorKind kind, const std::string& sentence);

  // A stable dotted name, for a refusal that the shell explains in its own words.
  [[nodiscard]] CommandError with_code(std::string code) &&;
  // The documents whose references made the refusal necessary.
  [[nodiscard]] CommandError with_references(std::vector<std::uint64_t> ids) &&;

  [[nodiscard]] const std::string& code() const { return code_; }
  [[nodiscard]] const std::vector<std::uint64_t>& referenced_by() const { return referenced_by_; }

 private:
  CommandError(ErrorKind kind, const std::string& message) : Error(kind, message) {}

  std::string code_;
  std::vector<std::uint64_t> referenced_by_;
};

// Always a failure.
class QlmError : public qlm_base::Error {
 public:
  using Error::Error;
};

[[nodiscard]] bool is_refusal(const qlm_base::Error& error);

}  // namespace qlm_ffi
