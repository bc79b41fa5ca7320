// Any request at all, against a library that holds a service.
#include <google/protobuf/stubs/logging.h>

#include <algorithm>

#include "tests/fuzz/support/fuzzing.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"

namespace {

struct Library {
  Library() {
    qlm_test::install_bibles(core);
    const auto sample = qlm_test::add_sample_service(core);
    ids = {sample.amazing_grace, sample.notices,  sample.reading,
           sample.picture,       sample.video,    sample.playlist,
           qlm_test::add_theme(core, "Evening")};
  }

  qlm_test::TestCore core{qlm_test::TestCore::Start::closed};
  std::vector<std::uint64_t> ids;
};

// Requests delete and break things, so the library is laid out afresh every so often.
constexpr int requests_per_library = 2'000;
std::unique_ptr<Library> library;

// These read or write wherever their paths point, which is their job and not for a fuzzer to try.
bool names_a_path(const pb::Request& request) {
  const auto* kind = pb::Request::descriptor()->FindFieldByNumber(request.kind_case());
  constexpr std::string_view words[] = {"import", "export", "relink", "hot_folder", "add_logo", "optimize"};
  return kind && std::ranges::any_of(words, [&](std::string_view word) { return kind->name().contains(word); });
}

// One empty request of each kind, so that every handler is reached from the start.
void seed_every_kind() {
  const auto* kinds = pb::Request::descriptor()->FindOneofByName("kind");
  for (int index = 0; index < kinds->field_count(); ++index) {
    const auto* kind = kinds->field(index);
    if (kind->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) continue;
    pb::Request request;
    request.GetReflection()->MutableMessage(&request, kind);
    if (!names_a_path(request)) qlm_fuzz::add_seed(request.SerializeAsString());
  }
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  google::protobuf::SetLogHandler(nullptr);
  seed_every_kind();
  library = std::make_unique<Library>();
  std::atexit([] { library.reset(); });
  return 0;
}

std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size, unsigned seed) {
  return qlm_fuzz::mutate_message(pb::Request(), library->ids, {data, max_size}, size, seed);
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int requests = 0;
  if (++requests % requests_per_library == 0) library = std::make_unique<Library>();
  if (pb::Request request; request.ParseFromArray(data, static_cast<int>(size)) && names_a_path(request)) return -1;

  QlmBuf answer{};
  const QlmStatus status = qlm_core_call(library->core.handle(), data, size, &answer);
  if (status != QLM_OK) {
    if (std::string_view(qlm_last_error()).contains("panic inside")) std::abort();
    return 0;
  }
  if (pb::Response response; !response.ParseFromArray(answer.data, static_cast<int>(answer.len))) std::abort();
  qlm_buf_release(library->core.handle(), answer);
  return 0;
}
