// A call that the engine could not carry out, as opposed to a command that it refused. Any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/include/quillmere.h"

namespace qlm {

// what() is the whole description, such as "Core busy: …"; message() is the engine's own sentence.
class CoreError : public std::runtime_error {
 public:
  enum class Kind : std::uint8_t {
    abiMismatch,
    nullCore,
    invalidArgument,
    notFound,
    io,
    corrupt,
    version,
    busy,
    pending,
    superseded,
    internalError,
    serializationError,
    deserializationError,
    unknown,
  };

  CoreError(Kind kind, const std::string& message);
  [[nodiscard]] static CoreError abiMismatch(std::uint32_t expected, std::uint32_t actual);
  [[nodiscard]] static CoreError fromStatus(QlmStatus status, const std::string& message);

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] const QString& message() const { return message_; }

 private:
  CoreError(Kind kind, const std::string& message, const std::string& description);

  Kind kind_;
  QString message_;
};

namespace LaunchFailure {

// The one sentence that the failure window shows when the library cannot be opened.
[[nodiscard]] QString message(const std::exception& error);

}  // namespace LaunchFailure

}  // namespace qlm
