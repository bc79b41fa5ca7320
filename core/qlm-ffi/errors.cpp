/*
 * Builds the errors that a command answers with, and tells a refusal of the request from other
 * failures.
 */
#include "core/qlm-ffi/errors.h"

#include <fmt/format.h>

namespace qlm_ffi {

CommandError CommandError::invalid_arg(const std::string& message) {
  return {ErrorKind::invalid_argument, message};
}

CommandError CommandError::not_found(std::string_view what) {
  return {ErrorKind::not_found, fmt::format("not found: {}", what)};
}

CommandError CommandError::refusal(ErrorKind kind, const std::string& sentence) { return {kind, sentence}; }

CommandError CommandError::busy(const std::string& message) { return {ErrorKind::busy, message}; }

CommandError CommandError::unimplemented(const std::string& message) {
  return {ErrorKind::unimplemented, message};
}

// Works on a temporary and moves it out again, so calls can be chained onto a factory in one throw
// expression.
CommandError CommandError::with_code(std::string code) && {
  code_ = std::move(code);
  return std::move(*this);
}

CommandError CommandError::with_references(std::vector<std::uint64_t> ids) && {
  referenced_by_ = std::move(ids);
  return std::move(*this);
}

bool is_refusal(const qlm_base::Error& error) {
  // A CommandError is a refusal whatever its kind, busy included. A plain QlmError is not, even as
  // invalid_argument, as with the router's request without a command. Other errors go by kind.
  if (dynamic_cast<const CommandError*>(&error)) return true;
  if (dynamic_cast<const QlmError*>(&error)) return false;
  return error.kind() == ErrorKind::invalid_argument || error.kind() == ErrorKind::not_found ||
         error.kind() == ErrorKind::unimplemented;
}

}  // namespace qlm_ffi
