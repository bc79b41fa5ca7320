// A walk over the top-level fields of an encoded protobuf message. Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace qlm_store::wire {

struct WireError {
  std::string_view message;
  std::size_t position = 0;

  [[nodiscard]] std::string text() const;
};

// The exact bytes, in order, of the fields whose numbers are not `known`.
[[nodiscard]] std::expected<std::string, WireError> unknown_fields(std::string_view message,
                                                                   std::span<const std::uint32_t> known);

}  // namespace qlm_store::wire
