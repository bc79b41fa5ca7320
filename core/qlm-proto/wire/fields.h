// Field checks that several of this module's conversions share. Pure: any thread.
#pragma once

#include <fmt/format.h>

#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-proto/wire.h"

namespace qlm_proto {

// A float from 0 to 1. Refusals spell those bounds in two ways, depending on the field.
inline float unit_float(float value, std::string_view field, std::string_view bounds) {
  if (!qlm_base::is_within(value, 0, 1)) {
    refuse(field, fmt::format("expected {}, got {}", bounds, qlm_base::shortest_float(value)));
  }
  return value;
}
inline float dim(float value, std::string_view field) { return unit_float(value, field, "0 to 1"); }
inline float fraction(float value, std::string_view field) { return unit_float(value, field, "0.0 to 1.0"); }

inline std::optional<qlm_base::Digest> optional_digest(const std::string& bytes, std::string_view field,
                                                       std::string_view of = "BLAKE3") {
  if (bytes.empty()) return std::nullopt;
  qlm_base::Digest digest{};
  if (bytes.size() != digest.size()) {
    refuse(field, fmt::format("expected 32 bytes of {} or none at all, got {}", of, bytes.size()));
  }
  std::ranges::copy(bytes, digest.begin());
  return digest;
}

inline std::string digest_bytes(const std::optional<qlm_base::Digest>& digest) {
  return digest ? std::string(qlm_base::as_bytes(*digest)) : std::string();
}

// The wire spells "none" as zero or as the empty string.
template <typename T>
std::optional<T> unless_default(T value) {
  return value == T{} ? std::nullopt : std::optional<T>(std::move(value));
}

// Completes a box that has a role from that role's built-in look.
void fill_role_defaults(pb::TextElement& text);

}  // namespace qlm_proto
