// Protobuf has no equality and writes maps in any order, so messages are compared, hashed and
// stored through these. Pure: any thread.
#pragma once

#include <google/protobuf/message.h>

#include <string>

namespace qlm_proto {

// Fields in number order and map entries in key order: equal messages give equal bytes. Unknown
// fields are kept.
std::string canonical_bytes(const google::protobuf::Message& message);

// Whether every field that this build knows is equal. Floats compare by their bits.
bool same_message(const google::protobuf::Message& a, const google::protobuf::Message& b);

// The canonical bytes of the fields that this build knows, at every depth.
std::string known_bytes(const google::protobuf::Message& message);

}  // namespace qlm_proto
