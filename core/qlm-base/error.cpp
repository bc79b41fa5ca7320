#include "core/qlm-base/error.h"

#include <fmt/format.h>

#include <system_error>

#include "core/qlm-base/text/utf8.h"

namespace qlm_base {

// Sentences quote file names and system messages, and end up in protobuf strings.
Error::Error(ErrorKind kind, const std::string& sentence)
    : std::runtime_error(clean_utf8(sentence)), kind_(kind) {}

std::string os_error_text(int error_number) {
  return fmt::format("{} (os error {})", std::generic_category().message(error_number), error_number);
}

}  // namespace qlm_base
