#include "models/editor/filmstrip/preview_source.h"

#include "core/qlm-proto/canonical.h"

namespace qlm {

void PreviewKey::add(const google::protobuf::Message& message) {
  append('y', message.GetTypeName());
  append('m', qlm_proto::canonical_bytes(message));
}

// The length keeps neighbouring values from running into each other.
void PreviewKey::append(char kind, const std::string& content) {
  bytes_ += kind + std::to_string(content.size()) + ':';
  bytes_ += content;
}

}  // namespace qlm
