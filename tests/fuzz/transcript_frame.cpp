// Listen's streaming transcript frames, as its cloud session reads each text frame and orders the
// turns it gets.
#include "core/qlm-listen/cloud/protocol.h"
#include "tests/fuzz/support/fuzzing.h"

namespace {

namespace cloud = qlm_listen::cloud;

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  qlm_fuzz::add_seed(R"({"type":"Begin","id":"s1","expires_at":1700000000})");
  qlm_fuzz::add_seed(
      R"({"type":"Turn","turn_order":3,"end_of_turn":true,"transcript":"John chapter three verse sixteen",)"
      R"("words":[{"start":120,"end":480,"text":"John"}]})");
  qlm_fuzz::add_seed(R"({"type":"Termination","audio_duration_seconds":12.5,"session_duration_seconds":13})");
  return 0;
}

// The input is several frames, one a line, read in turn by one session.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cloud::TurnOrder order;
  std::string_view rest = qlm_fuzz::bytes_of(data, size);
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const auto frame = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const auto message = cloud::read_message(frame);
    if (const auto* turn = std::get_if<cloud::Turn>(&message)) {
      (void)order.admit(*turn);
    }
  }
  return 0;
}
