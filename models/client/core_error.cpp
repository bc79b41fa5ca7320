/*
 * Builds the exceptions for failed engine calls and picks the sentence shown when opening the
 * library fails. One table ties kinds to prefixes and, where the engine has a status for them, to
 * that status: fromStatus() searches it by status, the public constructor by kind. Both paths end
 * in the private constructor, which keeps the full description for what() and the bare sentence
 * for message().
 */
#include "models/client/core_error.h"

#include <algorithm>

#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {
namespace {

using Kind = CoreError::Kind;

struct KindRow {
  Kind kind;
  const char* prefix;
  // Empty where no engine status leads to the kind. fromStatus() searches with a filled optional,
  // which never equals an empty one, so it cannot land on such a row.
  std::optional<QlmStatus> status;
};

constexpr KindRow kinds[] = {
    {Kind::nullCore, "Failed to initialize core: "},
    {Kind::invalidArgument, "Invalid argument: ", QLM_ERR_INVALID_ARG},
    {Kind::notFound, "Not found: ", QLM_ERR_NOT_FOUND},
    {Kind::io, "IO error: ", QLM_ERR_IO},
    {Kind::corrupt, "Corrupt data: ", QLM_ERR_CORRUPT},
    {Kind::version, "Version error: ", QLM_ERR_VERSION},
    {Kind::busy, "Core busy: ", QLM_ERR_BUSY},
    {Kind::pending, "Still working: ", QLM_ERR_PENDING},
    {Kind::superseded, "This library was replaced: ", QLM_ERR_SUPERSEDED},
    {Kind::internalError, "Internal core error: ", QLM_ERR_INTERNAL},
    {Kind::serializationError, "Serialization error: "},
    {Kind::deserializationError, "Deserialization error: "},
};

// Kinds without a row, abiMismatch and unknown, get an empty prefix here; their factories pass a
// complete description instead.
std::string prefixOf(Kind kind) {
  const auto* row = std::ranges::find(kinds, kind, &KindRow::kind);
  return row == std::end(kinds) ? "" : row->prefix;
}

}  // namespace

CoreError::CoreError(Kind kind, const std::string& message, const std::string& description)
    : std::runtime_error(description), kind_(kind), message_(qs(message)) {}

CoreError::CoreError(Kind kind, const std::string& message)
    : CoreError(kind, message, prefixOf(kind) + message) {}

CoreError CoreError::abiMismatch(std::uint32_t expected, std::uint32_t actual) {
  return {Kind::abiMismatch, "",
          fmt::format("ABI mismatch: shell expected {}, library provides {}", expected, actual)};
}

// A listed status takes its row's kind and prefix: QLM_ERR_BUSY with "try later" gives what()
// "Core busy: try later". An unlisted one, say 99, becomes unknown and keeps its number in the
// description.
CoreError CoreError::fromStatus(QlmStatus status, const std::string& message) {
  const auto* row = std::ranges::find(kinds, std::optional(status), &KindRow::status);
  if (row != std::end(kinds)) return {row->kind, message};
  return {Kind::unknown, message,
          fmt::format("Unknown error ({}): {}", static_cast<unsigned>(status), message)};
}

// The pointer cast gives null for an exception of another type, so these, other kinds and a blank
// nullCore message all fall through to the general sentence.
QString LaunchFailure::message(const std::exception& error) {
  const auto* failure = dynamic_cast<const CoreError*>(&error);
  if (failure && failure->kind() == Kind::nullCore && !failure->message().trimmed().isEmpty()) {
    return failure->message();
  }
  return worded("Quillmere could not open its library. See Console for the reason.");
}

}  // namespace qlm
