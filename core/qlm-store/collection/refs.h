// What a stored document names, what its bytes become when ids are renumbered, and a digest of its
// content that ignores its own id and its save time. Works on a document wrapper's bytes (a file's
// bytes after its header), for any of the six kinds, without knowing the kind's type in code.
// Pure; any thread. Failures are answered as texts, never thrown.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-store/document/kind.h"
#include "core/qlm-store/document/references.h"

namespace qlm_store::collection {

using Failure = std::string;

// Each once, in the order first met.
[[nodiscard]] std::expected<std::vector<Ref>, Failure> references(DocKind kind, std::string_view wrapper);

// Called for every reference occurrence, in walk order; nothing leaves the id as it is.
using MapId = std::function<std::optional<std::uint64_t>(std::uint64_t id, LibraryKind kind)>;

// The wrapper re-encoded with its references renumbered and, with `new_id`, the payload's own id
// set. Fields this build does not know pass through unchanged.
[[nodiscard]] std::expected<std::string, Failure> rewrite(DocKind kind, std::string_view wrapper,
                                                          std::optional<std::uint64_t> new_id, const MapId& map_id);

// The payload's id; 0 when there is no payload.
[[nodiscard]] std::expected<std::uint64_t, Failure> payload_id(DocKind kind, std::string_view wrapper);

// SHA-256 of the payload with its id cleared, in field order: equal for two copies of one document.
[[nodiscard]] std::expected<std::string, Failure> payload_digest(DocKind kind, std::string_view wrapper);

}  // namespace qlm_store::collection
