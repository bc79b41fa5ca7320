// Finds the documents and media that a stored document names, by walking it through the schema, so a
// document that does not convert still gives them up. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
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

// What a field names, by its full name ("quillmere.domain.Song.theme"), when it names another document
// or a media item. The one table of such fields: every walk over references asks it.
[[nodiscard]] std::optional<LibraryKind> reference_kind(const google::protobuf::FieldDescriptor& field);

// Each once, depth first in field order. The document's own id is not one of them.
[[nodiscard]] std::vector<Ref> references(const google::protobuf::Message& document);

}  // namespace qlm_store
