/*
 * Works on a document whose kind is known only at run time, through protobuf reflection. Each
 * entry point first parses the bytes into the message type of that kind and returns the failure
 * text if they do not parse. Renumbering then walks the whole message tree, while the id and
 * digest work goes straight to the payload, the wrapper's field number 2, and its `id` field.
 */
#include "core/qlm-store/collection/refs.h"

#include <fmt/format.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/reflection.h>

#include <memory>

#include "core/qlm-store/collection/format.h"
#include "core/qlm-store/document/references.h"
#include "core/qlm-store/document/traits.h"

namespace qlm_store::collection {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

std::unique_ptr<Message> fresh_wrapper(DocKind kind) {
  return with_document_type(kind, []<typename Document> { return std::unique_ptr<Message>(new Document); });
}

// Generated messages keep the fields they do not know, so a rewrite hands them back as they came.
std::expected<std::unique_ptr<Message>, Failure> decoded(DocKind kind, std::string_view bytes) {
  auto wrapper = fresh_wrapper(kind);
  if (!wrapper->ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
    return std::unexpected(fmt::format("a {} will not read: it is not well-formed protobuf", info_of(kind).noun));
  return wrapper;
}

// Goes depth first and in place, over set fields alone, so the walk creates no absent submessage.
// Only a singular uint64 that `reference_kind` recognises reaches `map_id`, and an id of 0 counts
// as naming nothing.
void renumber(Message& message, const MapId& map_id) {
  const auto& reflection = *message.GetReflection();
  std::vector<const FieldDescriptor*> set_fields;
  reflection.ListFields(message, &set_fields);
  for (const FieldDescriptor* field : set_fields) {
    if (field->message_type() == nullptr) {
      if (field->cpp_type() != FieldDescriptor::CPPTYPE_UINT64 || field->is_repeated()) continue;
      const auto kind = reference_kind(*field);
      if (!kind) continue;
      const std::uint64_t id = reflection.GetUInt64(message, field);
      if (id == 0) continue;
      // Each occurrence is mapped once, so a map of 1 to 2 and 2 to 3 turns 1 into 2, not 3.
      if (const auto replacement = map_id(id, *kind)) reflection.SetUInt64(&message, field, *replacement);
    } else if (field->is_repeated()) {
      for (int i = 0; i < reflection.FieldSize(message, field); ++i)
        renumber(*reflection.MutableRepeatedMessage(&message, field, i), map_id);
    } else {
      renumber(*reflection.MutableMessage(&message, field), map_id);
    }
  }
}

// With `create`, a missing payload is added empty; without it, null says there is none. Null also
// comes back when field 2 is not a message.
Message* payload_field(Message& wrapper, bool create) {
  const FieldDescriptor* field = wrapper.GetDescriptor()->FindFieldByNumber(2);
  if (field == nullptr || field->message_type() == nullptr) return nullptr;
  const auto& reflection = *wrapper.GetReflection();
  if (!create && !reflection.HasField(wrapper, field)) return nullptr;
  return reflection.MutableMessage(&wrapper, field);
}

}  // namespace

std::expected<std::vector<Ref>, Failure> references(DocKind kind, std::string_view wrapper) {
  auto message = decoded(kind, wrapper);
  if (!message) return std::unexpected(message.error());
  // Qualified, because the plain name would find this namespace's own two-argument function.
  return qlm_store::references(**message);
}

std::expected<std::string, Failure> rewrite(DocKind kind, std::string_view wrapper,
                                            std::optional<std::uint64_t> new_id, const MapId& map_id) {
  auto message = decoded(kind, wrapper);
  if (!message) return std::unexpected(message.error());
  if (map_id) renumber(**message, map_id);
  // Done after the renumbering, so `new_id` stands whatever `map_id` did. A wrapper without a
  // payload gains one here.
  if (new_id) {
    Message* payload = payload_field(**message, true);
    const FieldDescriptor* id = payload == nullptr ? nullptr : payload->GetDescriptor()->FindFieldByName("id");
    if (id != nullptr && id->cpp_type() == FieldDescriptor::CPPTYPE_UINT64)
      payload->GetReflection()->SetUInt64(payload, id, *new_id);
  }
  std::string bytes;
  (*message)->SerializeToString(&bytes);
  return bytes;
}

std::expected<std::uint64_t, Failure> payload_id(DocKind kind, std::string_view wrapper) {
  auto message = decoded(kind, wrapper);
  if (!message) return std::unexpected(message.error());
  const Message* payload = payload_field(**message, false);
  if (payload == nullptr) return 0;
  const FieldDescriptor* id = payload->GetDescriptor()->FindFieldByName("id");
  return id == nullptr ? 0 : payload->GetReflection()->GetUInt64(*payload, id);
}

std::expected<std::string, Failure> payload_digest(DocKind kind, std::string_view wrapper) {
  auto message = decoded(kind, wrapper);
  if (!message) return std::unexpected(message.error());
  Message* payload = payload_field(**message, true);
  // Unknown fields are dropped at every depth, so they do not affect the digest. A missing payload
  // digests like an empty one.
  payload->DiscardUnknownFields();
  if (const FieldDescriptor* id = payload->GetDescriptor()->FindFieldByName("id"))
    payload->GetReflection()->SetUInt64(payload, id, 0);
  std::string bytes;
  {
    // The inner scope matters: the coded stream gives back its unused buffer when destroyed, and
    // only then does `bytes` have its true length.
    google::protobuf::io::StringOutputStream stream(&bytes);
    google::protobuf::io::CodedOutputStream coded(&stream);
    // Map fields otherwise have no fixed order, and equal payloads could give different digests.
    coded.SetSerializationDeterministic(true);
    payload->SerializeToCodedStream(&coded);
  }
  return sha256(bytes);
}

}  // namespace qlm_store::collection
