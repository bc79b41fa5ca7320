#include "core/qlm-proto/canonical.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <memory>

namespace qlm_proto {

std::string canonical_bytes(const google::protobuf::Message& message) {
  std::string bytes;
  {
    google::protobuf::io::StringOutputStream sink(&bytes);
    google::protobuf::io::CodedOutputStream stream(&sink);
    stream.SetSerializationDeterministic(true);
    message.SerializeToCodedStream(&stream);
  }  // The stream gives back its spare room as it ends.
  return bytes;
}

std::string known_bytes(const google::protobuf::Message& message) {
  const std::unique_ptr<google::protobuf::Message> known(message.New());
  known->CopyFrom(message);
  known->DiscardUnknownFields();
  return canonical_bytes(*known);
}

bool same_message(const google::protobuf::Message& a, const google::protobuf::Message& b) {
  if (a.GetDescriptor() != b.GetDescriptor()) return false;
  // Equal bytes with every field kept mean equal known fields too, and that is the usual answer:
  // it spares the two copies that leaving out the unknown fields takes. Bytes that differ may
  // differ only in fields this build does not know, so only then are those left out.
  if (canonical_bytes(a) == canonical_bytes(b)) return true;
  return known_bytes(a) == known_bytes(b);
}

}  // namespace qlm_proto
