// The document file: a 16-byte header (magic, format version, kind) and then a wrapper message.
// Any thread. Failures throw StoreError; a `label` names the bytes in its sentence.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/qlm-base/format.h"
#include "core/qlm-store/document/traits.h"

namespace qlm_store {

// The format version that this build writes, and the newest that it reads.
inline constexpr std::uint32_t QLM_DOC_VERSION = 1;

struct Header {
  static constexpr std::size_t size = 16;

  std::uint32_t version = 0;
  std::uint32_t kind = 0;

  // Checks the length and the magic, and nothing else.
  [[nodiscard]] static Header parse(std::string_view bytes, std::string_view label);
  [[nodiscard]] std::optional<DocKind> doc_kind() const { return doc_kind_from_u32(kind); }
  [[nodiscard]] std::string to_bytes() const;
};

// A decoded document. `unknown` holds the wrapper's fields that a newer build wrote, byte for byte,
// so that saving here does not lose them; `document` itself holds no unknown field at any depth.
template <typename Document>
struct Stored {
  Document document;
  std::string unknown;

  [[nodiscard]] bool has_payload() const { return DocTraits<Document>::has_payload(document); }
  [[nodiscard]] const PayloadOf<Document>& payload() const { return DocTraits<Document>::payload(document); }
  [[nodiscard]] PayloadOf<Document>& mutable_payload() {
    return DocTraits<Document>::mutable_payload(document);
  }
};

// This build's format version and the wall clock.
[[nodiscard]] pb::DocumentMeta meta_of_now();

// A payload as a document that is being saved now. Pass the `unknown` of the file it replaces.
template <typename Document>
[[nodiscard]] Stored<Document> stamped(PayloadOf<Document> payload, std::string unknown = {}) {
  Stored<Document> stored{.unknown = std::move(unknown)};
  *stored.document.mutable_meta() = meta_of_now();
  stored.mutable_payload() = std::move(payload);
  return stored;
}

// The untyped halves of the three templates below. `decode_wrapper` answers the unknown fields.
[[nodiscard]] std::string encode_wrapper(DocKind kind, const google::protobuf::Message& wrapper,
                                         std::string_view unknown);
[[nodiscard]] std::string decode_wrapper(DocKind kind, std::string_view bytes, std::string_view label,
                                         google::protobuf::Message& wrapper);
[[nodiscard]] std::string read_document_bytes(const std::filesystem::path& path);

template <typename Document>
[[nodiscard]] std::string encode_document(const Stored<Document>& stored) {
  return encode_wrapper(DocTraits<Document>::kind, stored.document, stored.unknown);
}

template <typename Document>
[[nodiscard]] Stored<Document> decode_document(std::string_view bytes, std::string_view label) {
  Stored<Document> stored;
  stored.unknown = decode_wrapper(DocTraits<Document>::kind, bytes, label, stored.document);
  return stored;
}

template <typename Document>
[[nodiscard]] Stored<Document> read_document(const std::filesystem::path& path) {
  return decode_document<Document>(read_document_bytes(path), qlm_base::display(path));
}

}  // namespace qlm_store
