// A document file of any kind: decoded and indexed as a rescan would, converted, and converted back.
#include <google/protobuf/stubs/logging.h>

#include "core/qlm-proto/conversion_error.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/document/codec.h"
#include "core/qlm-store/index/columns.h"
#include "tests/fuzz/support/fuzzing.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"

namespace {

namespace fs = std::filesystem;
using qlm_store::Header;

// Calls `use` for the wrapper type that the file's header names, if it names one.
template <typename Use>
void with_type_of(std::string_view file, Use use) {
  qlm_fuzz::allowing_refusal([&] {
    if (const auto kind = Header::parse(file, "input").doc_kind()) qlm_store::with_document_type(*kind, use);
  });
}

// Every document that a library holding a service has saved.
void seed_with_a_service() {
  qlm_test::TestCore core{qlm_test::TestCore::Start::closed};
  qlm_test::install_bibles(core);
  (void)qlm_test::add_sample_service(core);
  (void)qlm_test::add_theme(core, "Evening");
  const fs::path root = core.root();
  (void)core.close();
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().filename().native();
    for (const auto kind : qlm_store::all_doc_kinds) {
      if (entry.is_regular_file() && qlm_store::has_extension_of(kind, name)) {
        qlm_fuzz::add_seed(qlm_base::read_file(entry.path()));
      }
    }
  }
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  google::protobuf::SetLogHandler(nullptr);
  if (std::getenv("QLM_FUZZ_CORPUS") == nullptr) return 0;
  for (std::uint32_t kind = 0; kind < 8; ++kind) {
    qlm_fuzz::add_seed(Header{qlm_store::QLM_DOC_VERSION, kind}.to_bytes());
  }
  seed_with_a_service();
  return 0;
}

std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size, unsigned seed) {
  bool typed = false;
  with_type_of(qlm_fuzz::bytes_of(data, size), [&]<typename Document> {
    const auto body = std::span(data, max_size).subspan(Header::size);
    size = Header::size + qlm_fuzz::mutate_message(Document(), {}, body, size - Header::size, seed);
    typed = true;
  });
  // A header that names no kind is changed byte by byte until it does.
  return typed ? size : LLVMFuzzerMutate(data, size, max_size);
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file = qlm_fuzz::bytes_of(data, size);
  with_type_of(file, [&]<typename Document> {
    const auto stored = qlm_store::decode_document<Document>(file, "input");
    qlm_fuzz::allowing_refusal([&] { (void)qlm_store::index_values(stored.payload()); });
    const auto value = qlm_proto::from_wire(stored.payload());
    // What was accepted once must be accepted again after a save.
    try {
      (void)qlm_proto::from_wire(qlm_proto::to_wire(value));
    } catch (const qlm_proto::ConversionError&) {
      std::abort();
    }
  });
  return 0;
}
