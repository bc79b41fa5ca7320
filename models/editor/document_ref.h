// Making and comparing the engine's references to documents. Pure; any thread.
#pragma once

#include <cstdint>

#include "core/qlm-proto/messages.h"

namespace qlm {

[[nodiscard]] pb::DocumentRef songRef(std::uint64_t id);
[[nodiscard]] pb::DocumentRef showRef(std::uint64_t id);
[[nodiscard]] pb::DocumentRef passageRef(std::uint64_t id);
[[nodiscard]] pb::DocumentRef playlistRef(std::uint64_t id);

// The id of whichever kind is named; zero for none.
[[nodiscard]] std::uint64_t documentId(const pb::DocumentRef& document);
// References without an id are all the same, whatever their kind.
[[nodiscard]] bool sameDocument(const pb::DocumentRef& left, const pb::DocumentRef& right);

}  // namespace qlm
