// Finds the documents and media that a stored document names, by walking it through the schema, so a
// document that does not convert still gives them up. Pure; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "core/qlm-store/document/kind.h"

namespace qlm_store {

struct Ref {
  LibraryKind kind = LibraryKind::Song;
  // Never 0.
  std::uint64_t id = 0;

  bool operator==(const Ref&) const = default;
};

// Each once, depth first in field order. The document's own id is not one of them.
[[nodiscard]] std::vector<Ref> references(const google::protobuf::Message& document);

}  // namespace qlm_store
