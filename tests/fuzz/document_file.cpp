// A document file of any kind: decoded, converted, and converted back.
#include <google/protobuf/stubs/logging.h>

#include "core/qlm-proto/conversion_error.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/document/codec.h"
#include "tests/fuzz/support/fuzzing.h"

namespace {

using qlm_store::Header;

// Calls `use` for the wrapper type that the file's header names, if it names one.
template <typename Use>
void with_type_of(std::string_view file, Use use) {
  qlm_fuzz::allowing_refusal([&] {
    if (const auto kind = Header::parse(file, "input").doc_kind()) qlm_store::with_document_type(*kind, use);
  });
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  google::protobuf::SetLogHandler(nullptr);
  for (std::uint32_t kind = 0; kind < 8; ++kind) {
    qlm_fuzz::add_seed(Header{qlm_store::QLM_DOC_VERSION, kind}.to_bytes());
  }
  return 0;
}

std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size, unsigned seed) {
  with_type_of(qlm_fuzz::bytes_of(data, size), [&]<typename Document> {
    const auto body = std::span(data, max_size).subspan(Header::size);
    size = Header::size + qlm_fuzz::mutate_message(Document(), {}, body, size - Header::size, seed);
  });
  return size;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file = qlm_fuzz::bytes_of(data, size);
  with_type_of(file, [&]<typename Document> {
    const auto value = qlm_proto::from_wire(qlm_store::decode_document<Document>(file, "input").payload());
    // What was accepted once must be accepted again after a save.
    try {
      (void)qlm_proto::from_wire(qlm_proto::to_wire(value));
    } catch (const qlm_proto::ConversionError&) {
      std::abort();
    }
  });
  return 0;
}
